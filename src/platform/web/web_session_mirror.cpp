// The mirror of the running session, for the Camera panel, before any
// reduction has told it: the session's keys (key-file text in
// Module.knifeedge.cameraSession) replayed by typed_mirror
// (platform/keys/session_mirror.h), whose replay ends without a throw,
// which would stop the page's program.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/keys/key_script.h"
#include "platform/keys/session_mirror.h"

namespace knifeedge {
namespace {

EM_JS(int, js_session_mirror_size, (), { return lengthBytesUTF8(Module.knifeedge.cameraSession || ""); });

EM_JS(void, js_session_mirror_text, (char* text, int size), {
    stringToUTF8(Module.knifeedge.cameraSession || "", text, size);
});

EM_JS(void, js_session_mirror_found, (const char* json), {
    Module.knifeedge.cameraMirror = JSON.parse(UTF8ToString(json));
});

std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

}  // namespace
}  // namespace knifeedge

// Module.knifeedge.cameraMirror becomes { diameter, zones: [outer radius,
// ...] } of the running session, or null; 1 or 0.
extern "C" EMSCRIPTEN_KEEPALIVE int knifeedge_camera_session_mirror() {
    using namespace knifeedge;
    std::string text(static_cast<std::size_t>(js_session_mirror_size()), '\0');
    js_session_mirror_text(text.data(), static_cast<int>(text.size()) + 1);
    std::string error;
    const auto items = key_file_items(text, "session", error);
    const auto replay = items && !items->empty() ? typed_mirror(*items) : MirrorReplay{};
    if (!replay.mirror || !(replay.mirror->diameter_mm > 0)) {
        js_session_mirror_found("null");
        return 0;
    }
    std::string json = "{\"diameter\":" + number(replay.mirror->diameter_mm) + ",\"zones\":[";
    for (std::size_t i = 0; i < replay.mirror->zone_outer_mm.size(); ++i)
        json += (i > 0 ? "," : "") + number(replay.mirror->zone_outer_mm[i]);
    json += "]}";
    js_session_mirror_found(json.c_str());
    return 1;
}
