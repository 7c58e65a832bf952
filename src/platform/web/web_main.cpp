// The knifeedge program in a browser tab: the dialogue on a Screen over the
// web platform, from the title to the end, its results kept for the page;
// then the page says it has ended.
#include <memory>

#include "dialogue/dialogue.h"
#include "platform/web/web_page.h"
#include "platform/web/web_platform.h"
#include "platform/web/web_results.h"
#include "screen/screen.h"

int main() {
    using namespace knifeedge;
    {
        WebPlatform platform;
        // The framebuffer is large; it lives on the heap, not on the stack.
        auto screen = std::make_unique<Screen>(platform, platform, platform);
        WebResults results;
        run_dialogue(*screen, results.listener());
    }
    page_program_ended();
    return 0;
}
