// The small pieces of JavaScript between the web platform and the page.
// Each calls into Module.knifeedge, which the page defines before the
// program starts.
#include "platform/web/web_page.h"

#include <emscripten.h>

namespace knifeedge {

namespace {

EM_JS(void, js_show_frame, (const std::uint8_t* rgba, int width_px, int height_px), {
    Module.knifeedge.showFrame(HEAPU8.subarray(rgba, rgba + width_px * height_px * 4), width_px, height_px);
});

EM_JS(void, js_show_cursor,
      (int x_px, int y_px, int width_px, int height_px, int red, int green, int blue, int half_period_ms), {
    Module.knifeedge.showCursor(x_px, y_px, width_px, height_px, red, green, blue, half_period_ms);
});

EM_JS(void, js_hide_cursor, (), {
    Module.knifeedge.hideCursor();
});

EM_JS(void, js_start_tone, (float freq_hz, float duration_ticks, double duration_s), {
    Module.knifeedge.startTone(freq_hz, duration_ticks, duration_s);
});

EM_JS(void, js_waiting_for_key, (int keys_taken), {
    Module.knifeedge.waitingForKey(keys_taken);
});

// The program's stack is unwound while it waits (ASYNCIFY).  A key from the
// page (js_key_arrived) or the timer resolves the wait; the program is
// rewound once the browser has finished the event at hand.
EM_ASYNC_JS(void, js_sleep_until_key, (int ms), {
    await new Promise(function (resolve) {
        const timer = setTimeout(done, ms);
        function done() {
            clearTimeout(timer);
            Module.knifeedge.wakeProgram = null;
            resolve();
        }
        Module.knifeedge.wakeProgram = done;
    });
});

EM_JS(void, js_key_arrived, (), {
    if (Module.knifeedge.wakeProgram) Module.knifeedge.wakeProgram();
});

EM_JS(void, js_program_ended, (), {
    Module.knifeedge.programEnded();
});

}  // namespace

void page_show_frame(const std::uint8_t* rgba, int width_px, int height_px) { js_show_frame(rgba, width_px, height_px); }

void page_show_cursor(int x_px, int y_px, int width_px, int height_px, int red, int green, int blue,
                      int half_period_ms) {
    js_show_cursor(x_px, y_px, width_px, height_px, red, green, blue, half_period_ms);
}

void page_hide_cursor() { js_hide_cursor(); }

void page_start_tone(float freq_hz, float duration_ticks, double duration_s) {
    js_start_tone(freq_hz, duration_ticks, duration_s);
}

void page_waiting_for_key(int keys_taken) { js_waiting_for_key(keys_taken); }

void page_program_ended() { js_program_ended(); }

double page_now_ms() { return emscripten_get_now(); }

void page_sleep_ms(int ms) { emscripten_sleep(static_cast<unsigned>(ms > 0 ? ms : 0)); }

void page_sleep_until_key_ms(int ms) { js_sleep_until_key(ms > 0 ? ms : 0); }

void page_key_arrived() { js_key_arrived(); }

}  // namespace knifeedge
