// What the web platform asks of the page around it: show a frame of RGBA
// pixels in the canvas, sound a square-wave tone, tell that the program has
// ended.  The page (web/index.html) provides these as Module.knifeedge.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace knifeedge {

// Puts width_px x height_px pixels (bytes red, green, blue, alpha, row by
// row) into the canvas, resizing it when the size changed: `shown` as the
// page shows them, `own` in the program's own colours (the same pixels
// unless the page's night view maps the colours).
void page_show_frame(const std::uint8_t* shown, const std::uint8_t* own, int width_px, int height_px);

// The palette's 16 colours as the page's night view shows them, into
// `rgba16` (red, green, blue, alpha each); false in the day view.
bool page_night_colours(std::uint8_t* rgba16);

// The 16 colours of the screen's palette (red, green, blue, alpha each) as
// the frames that follow show them; said before the first frame and
// whenever the palette changes.  The page maps them for its night view.
void page_show_palette(const std::uint8_t* rgba16);

// Shows the cursor over the canvas at a rectangle of screen pixels, in the
// colour red, green, blue 0..255, lit first and blinking with the half
// period; moves it if it is shown already.
void page_show_cursor(int x_px, int y_px, int width_px, int height_px, int red, int green, int blue,
                      int half_period_ms);
void page_hide_cursor();

// Starts a tone now, or right after the one the page is still sounding.
// Without audio (none yet before the first key, or none at all) it is
// silent; the page records it all the same.
void page_start_tone(float freq_hz, float duration_ticks, double duration_s);

// The program has returned: the page says so and how to start it again.
void page_program_ended();

// Whether the page has asked for a new session since the program ended;
// the request is taken.
bool page_take_start_again();

// The program waits for a key, having taken `keys_taken` keys so far; said
// once after each key, so that a driver of the page knows when to type on.
void page_waiting_for_key(int keys_taken);

// The text the screen shows, read back from its pixels as the headless
// dumps read it: one UTF-8 line of 80 characters per text row, each ended
// by a line break; whether the program reads a typed line, and the text
// cursor's row and column from 1, and the keys the program has taken.  The
// page shows the current prompt from it in large type.
void page_screen_text(const std::string& lines, bool reading_line, int cursor_row, int cursor_col, int keys_taken);

// Milliseconds of the page's clock.
double page_now_ms();

// Hands the browser its turn for `ms` milliseconds; the program continues
// afterwards where it was.
void page_sleep_ms(int ms);

// Hands the browser its turn until page_key_arrived is called, or at most
// `ms` milliseconds.
void page_sleep_until_key_ms(int ms);

// Ends a page_sleep_until_key_ms as soon as the browser is back in control.
void page_key_arrived();

// One key the program took, as key-file text: the page adds it to the
// session it keeps in the browser's storage.  The first key of a run
// starts a new session there.
void page_session_record(std::string_view text);

// The program starts afresh to replay a session: the next key is the first
// of the kept session again.
void page_session_restart();

// A session the user asked to take up (the last one kept, or a file
// opened): its name and its key-file text, handed over once.
struct PageReplay {
    std::string name;
    std::string text;
};
std::optional<PageReplay> page_take_replay();

// A short line under the screen about the kept session.
void page_session_problem(std::string_view text);

}  // namespace knifeedge
