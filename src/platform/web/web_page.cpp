// The small pieces of JavaScript between the web platform and the page.
// Each calls into Module.knifeedge, which the page defines before the
// program starts.
#include "platform/web/web_page.h"

#include <emscripten.h>

namespace knifeedge {

namespace {

// Both arrays are views of the program's memory, not copies: the next frame overwrites them, so
// the page must be done with them, or have copied them, when showFrame returns. A 640 x 480 frame
// is 1,228,800 bytes. In the day view `shown` and `own` are the same address.
EM_JS(void, js_show_frame, (const std::uint8_t* shown, const std::uint8_t* own, int width_px, int height_px), {
    const bytes = width_px * height_px * 4;
    Module.knifeedge.showFrame(HEAPU8.subarray(shown, shown + bytes), width_px, height_px, HEAPU8.subarray(own, own + bytes));
});

// When this gives 0, `rgba16` is left unwritten. Otherwise the whole of the page's array is
// copied, so it must fit the caller's 16 x 4 bytes.
EM_JS(int, js_night_colours, (std::uint8_t* rgba16), {
    const colours = Module.knifeedge.nightColours ? Module.knifeedge.nightColours() : null;
    if (!colours) return 0;
    HEAPU8.set(colours, rgba16);
    return 1;
});

// slice copies the 64 bytes (16 colours of 4), so the page may keep them after the caller's array
// has gone.
EM_JS(void, js_show_palette, (const std::uint8_t* rgba16), {
    if (Module.knifeedge.showPalette) Module.knifeedge.showPalette(HEAPU8.slice(rgba16, rgba16 + 64));
});

// Reads and clears the request in one step, so that one request starts one session; an unset flag
// counts as no.
EM_JS(int, js_take_start_again, (), {
    const asked = Module.knifeedge.startAgainAsked === true;
    Module.knifeedge.startAgainAsked = false;
    return asked ? 1 : 0;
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

// `length` counts UTF-8 bytes, not characters: a line of 80 characters takes more than 80 bytes
// once it holds a character outside ASCII.
EM_JS(void, js_screen_text,
      (const char* lines, int length, int reading_line, int cursor_row, int cursor_col, int keys_taken), {
    if (!Module.knifeedge.showText) return;
    Module.knifeedge.showText(new TextDecoder().decode(HEAPU8.subarray(lines, lines + length)), reading_line !== 0,
                              cursor_row, cursor_col, keys_taken);
});

EM_JS(void, js_waiting_for_key, (int keys_taken), {
    Module.knifeedge.waitingForKey(keys_taken);
});

// The program's stack is unwound while it waits (ASYNCIFY).  A key from the
// page (js_key_arrived) or the timer resolves the wait; the program is
// rewound once the browser has finished the event at hand.
EM_ASYNC_JS(void, js_sleep_until_key, (int ms), {
    await new Promise(function (resolve) {
        // `done` can be named before its definition because function declarations are hoisted, and
        // the timer cannot fire before this block has finished.
        const timer = setTimeout(done, ms);
        function done() {
            // After a key the timer is still pending; left running, it would later clear the
            // wakeProgram of another wait and leave that one deaf to keys.
            clearTimeout(timer);
            Module.knifeedge.wakeProgram = null;
            resolve();
        }
        Module.knifeedge.wakeProgram = done;
    });
});

// Without a wait in progress this does nothing; the key is not lost, since key_typed has queued it
// before calling.
EM_JS(void, js_key_arrived, (), {
    if (Module.knifeedge.wakeProgram) Module.knifeedge.wakeProgram();
});

EM_JS(void, js_program_ended, (), {
    Module.knifeedge.programEnded();
});

// The text comes from a string_view, which need not end in a zero byte, hence the explicit length.
EM_JS(void, js_session_record, (const char* text, int length), {
    Module.knifeedge.sessionRecord(new TextDecoder().decode(HEAPU8.subarray(text, text + length)));
});

EM_JS(void, js_session_restart, (), {
    Module.knifeedge.sessionRestart();
});

EM_JS(void, js_session_problem, (const char* text, int length), {
    Module.knifeedge.sessionProblem(new TextDecoder().decode(HEAPU8.subarray(text, text + length)));
});

// A replay's name (part 0) and text (part 1) as UTF-8 bytes: the size of a
// part (-1 when no replay waits), then a copy of it into the program's
// memory, then the replay is taken.
EM_JS(int, js_replay_size, (int part), {
    const r = Module.knifeedge.pendingReplay;
    if (!r) return -1;
    if (!r.bytes) {
        // Text is encoded and bytes pass through as they are. The result is kept in `r.bytes`, so
        // that the size told and the bytes copied agree: "ä" has length 1 as a JavaScript string
        // but 2 as UTF-8.
        const utf8 = function (t) { return typeof t === 'string' ? new TextEncoder().encode(t) : t; };
        r.bytes = [utf8(r.name), utf8(r.text)];
    }
    return r.bytes[part].length;
});

// Needs an earlier js_replay_size, which makes `bytes`, and room at `dest` for the size it gave;
// no ending zero is written.
EM_JS(void, js_replay_copy, (int part, char* dest), {
    HEAPU8.set(Module.knifeedge.pendingReplay.bytes[part], dest);
});

EM_JS(void, js_replay_taken, (), {
    Module.knifeedge.pendingReplay = null;
});

// Gives an empty string both for an empty part and when no replay waits, so the caller must tell
// the two apart beforehand.
std::string replay_part(int part) {
    const int size = js_replay_size(part);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) js_replay_copy(part, bytes.data());
    return bytes;
}

}  // namespace

void page_show_frame(const std::uint8_t* shown, const std::uint8_t* own, int width_px, int height_px) {
    js_show_frame(shown, own, width_px, height_px);
}

bool page_night_colours(std::uint8_t* rgba16) { return js_night_colours(rgba16) != 0; }

void page_show_cursor(int x_px, int y_px, int width_px, int height_px, int red, int green, int blue,
                      int half_period_ms) {
    js_show_cursor(x_px, y_px, width_px, height_px, red, green, blue, half_period_ms);
}

void page_hide_cursor() { js_hide_cursor(); }

void page_show_palette(const std::uint8_t* rgba16) { js_show_palette(rgba16); }

bool page_take_start_again() { return js_take_start_again() != 0; }

void page_start_tone(float freq_hz, float duration_ticks, double duration_s) {
    js_start_tone(freq_hz, duration_ticks, duration_s);
}

void page_screen_text(const std::string& lines, bool reading_line, int cursor_row, int cursor_col, int keys_taken) {
    js_screen_text(lines.data(), static_cast<int>(lines.size()), reading_line ? 1 : 0, cursor_row, cursor_col,
                   keys_taken);
}

void page_waiting_for_key(int keys_taken) { js_waiting_for_key(keys_taken); }

void page_program_ended() { js_program_ended(); }

double page_now_ms() { return emscripten_get_now(); }

// A negative wait becomes 0 before the cast; as unsigned, -1 would be 4294967295 ms, about 49
// days.
void page_sleep_ms(int ms) { emscripten_sleep(static_cast<unsigned>(ms > 0 ? ms : 0)); }

// Even 0 goes through a timer, so the browser still gets its turn.
void page_sleep_until_key_ms(int ms) { js_sleep_until_key(ms > 0 ? ms : 0); }

void page_key_arrived() { js_key_arrived(); }

void page_session_record(std::string_view text) { js_session_record(text.data(), static_cast<int>(text.size())); }

void page_session_restart() { js_session_restart(); }

// Both parts are copied out before the replay is dropped, as dropping it discards their bytes too.
// A replay with an empty name or text still counts as one.
std::optional<PageReplay> page_take_replay() {
    if (js_replay_size(0) < 0) return std::nullopt;
    PageReplay replay{replay_part(0), replay_part(1)};
    js_replay_taken();
    return replay;
}

void page_session_problem(std::string_view text) { js_session_problem(text.data(), static_cast<int>(text.size())); }

}  // namespace knifeedge
