// The knifeedge program in a browser tab: the dialogue on a Screen over the
// web platform, from the title to the end, every key it takes kept in the
// page's session and its results kept for the page; then the page says it
// has ended.  A replayed session that ended with choice 5 is taken up at the
// main menu instead: the dialogue starts again and the replay stops short of
// that key.  Each start of the dialogue takes the language the page's
// switch names at that moment, and the tester its switch "Fixed source"
// names, unless it replays a session, whose file names its own.
#include <memory>
#include <string>
#include <string_view>

#include "dialogue/dialogue.h"
#include "platform/keys/key_script_writer.h"
#include "platform/keys/session_recorder.h"
#include "platform/web/web_language.h"
#include "platform/web/web_page.h"
#include "platform/web/web_platform.h"
#include "platform/web/web_results.h"
#include "screen/screen.h"

int main() {
    using namespace knifeedge;
    {
        WebPlatform platform;
        bool switched_on = false;
        const auto fixed = [&] { return platform.replayed_fixed_source().value_or(switched_on); };
        RecordingKeySource keys(
            platform, [](std::string_view record) { page_session_record(record); },
            [&] { return fixed() ? fixed_source_record() : std::string(); });
        for (;;) {
            // The framebuffer is large; it lives on the heap, not on the stack.
            auto screen = std::make_unique<Screen>(platform, keys, platform);
            WebResults results;
            const Texts& texts = page_texts_at_start();
            switched_on = page_fixed_source_at_start();
            run_dialogue(*screen, results.listener(), texts,
                         [&] { return fixed() ? LightSource::fixed : LightSource::moving; });
            if (!platform.last_key_was_replayed()) break;
            platform.replay_again_without_last_key();
            keys.restart();
            page_session_restart();
        }
    }
    page_program_ended();
    return 0;
}
