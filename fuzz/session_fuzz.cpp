// A whole headless session typed by the fuzzer: the first 2000 bytes are
// the keys (see fuzz_keys.h), handed out one per wait by the headless
// platform, which ends the session with status 3 when they run out.  The
// dialogue must end that way or by menu choice 5; a programming error, any
// other exception, a crash or a hang (libFuzzer's -timeout) is a fault.
// The cursor must stay on the text grid and the screen in a known mode.
// Inputs of an odd length run with the English texts, the others with the
// German ones; those whose length halved is odd take fixed-source
// readings, which the dialogue converts.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

#include "dialogue/dialogue.h"
#include "fuzz_keys.h"
#include "platform/headless/headless_platform.h"
#include "screen/screen.h"
#include "texts/texts.h"

namespace {

using namespace knifeedge;

constexpr std::size_t max_keys_bytes = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > max_keys_bytes) size = max_keys_bytes;
    ScriptItems script;
    script.reserve(size);
    fuzz::KeysOfBytes keys(data, size);
    for (ScriptItem item; keys.next(item.key);) script.push_back(item);

    // The platform is made anew in place for every input, in static
    // storage, and the screen on it, made once, restarts: no 300 KB screen
    // on the stack or the heap, nor zeroed whole, each time.
    static std::optional<HeadlessPlatform> platform_storage;
    HeadlessPlatform& platform = platform_storage.emplace(std::move(script), std::nullopt);
    static Screen screen(platform, platform, platform);
    screen.restart();
    try {
        const LightSource source = (size / 2) % 2 == 1 ? LightSource::fixed : LightSource::moving;
        run_dialogue(screen, {}, size % 2 == 1 ? english_texts : german_texts, [source] { return source; });
    } catch (const SessionEnded& ended) {
        FUZZ_CHECK(ended.exit_status == 3);
    } catch (const IllegalFunctionCall&) {
        fuzz::fault("Illegal function call from the dialogue");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exception: %s\n", e.what());
        fuzz::fault("exception from the dialogue");
    }
    FUZZ_CHECK(screen.mode() == 0 || screen.mode() == 12);
    FUZZ_CHECK(screen.cursor().row >= 1 && screen.cursor().row <= screen.text_rows());
    FUZZ_CHECK(screen.cursor().col >= 1 && screen.cursor().col <= Screen::columns + 1);
    return 0;
}
