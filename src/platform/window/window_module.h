/* The window module's interface, in plain C: the module (the shared object
 * that holds the window and everything it needs of SDL) exports one entry
 * point, which hands out a table of C function pointers.  Only C types cross:
 * an opaque handle, the frame as palette indices with its palette and cursor,
 * keys as integers, tones as two floats, errors as text in the caller's
 * buffers.  No exception and no C++ object passes either way, so the module
 * and the executable may each carry their own C++ runtime.
 *
 * The executable loads the module with dlopen only when it opens a window,
 * so that a run without a window maps no display or audio library; it checks
 * the table's version before it reads anything else of it. */
#ifndef KNIFEEDGE_WINDOW_MODULE_H
#define KNIFEEDGE_WINDOW_MODULE_H

#include <stddef.h>
#include <stdint.h>

/* The module's file name, and where it lies relative to the folder of the
 * executable: the same in the build tree and in an installed tree. */
#define KNIFEEDGE_WINDOW_MODULE_FILE "knifeedge-window.so"
#define KNIFEEDGE_WINDOW_MODULE_DIR_FROM_BIN "../lib/knifeedge"

/* The entry point's name, and the version of the table it returns: a new
 * number with every change of the table, of a type in it or of a contract
 * below, so that an executable never calls into a module built against
 * another interface. */
#define KNIFEEDGE_WINDOW_ENTRY_NAME "knifeedge_window_module"
#define KNIFEEDGE_WINDOW_INTERFACE_VERSION 2u

#ifdef __cplusplus
extern "C" {
#endif

/* The module's window; only the module knows what it holds. */
typedef struct knifeedge_window knifeedge_window;

/* The screen as it stands.  `attrs` points to height_px rows of width_px
 * palette indices (at most 640 x 480), the program's own framebuffer: it
 * stays valid while the window is open, and the window may show from it
 * until the next frame comes (the screen of a tone, F12).  `generation`
 * grows with every change of a pixel, the palette or the mode.  The cursor
 * is no part of the pixels: while `reading_line` is nonzero the window
 * draws it over them at cursor_row, cursor_col (from 1; column 81 means the
 * next character starts a new line), in the colour of cursor_attr. */
typedef struct knifeedge_window_frame {
    int32_t width_px;
    int32_t height_px;
    int32_t mode;
    const uint8_t* attrs;
    uint8_t palette_rgb6[16][3]; /* red, green, blue levels 0 .. 63 */
    uint64_t generation;
    int32_t cursor_row;
    int32_t cursor_col;
    int32_t reading_line;
    int32_t cursor_attr;
} knifeedge_window_frame;

/* A key as an integer: 1 .. 255 a key with a character (its code page 437
 * byte; the control keys are their control characters), 256 + scan code a
 * key without one (256 + 72 is Up); 0 is no key. */
#define KNIFEEDGE_WINDOW_EXTENDED_KEY 256

/* A key of a key file for the window to type before the keyboard's; `ahead`
 * is nonzero for a key typed before the program asks for it. */
typedef struct knifeedge_window_key {
    int32_t key;
    int32_t ahead;
} knifeedge_window_key;

/* What a call that may end the session returns. */
enum {
    KNIFEEDGE_WINDOW_OK = 0,
    KNIFEEDGE_WINDOW_CLOSED = 1, /* the user closed the window: the session ends with status 0 */
    KNIFEEDGE_WINDOW_FAILED = 2  /* the module failed; last_error says why */
};

/* Every function of the table returns without throwing.  Text is UTF-8 and
 * NUL-terminated; a function that writes text into `error` (`error_size`
 * bytes, at least 1) writes one line, cut to fit. */
typedef struct knifeedge_window_interface {
    /* KNIFEEDGE_WINDOW_INTERFACE_VERSION of the module's build; the first
     * member in every version. */
    uint32_t version;

    /* Opens the window: the handle, or NULL and the reason (no display, no
     * SDL video) in `error`.  The audio opens once the program first waits
     * for a key or sounds a tone; without an audio device the window runs
     * silently and says so once on standard error, and in its title while
     * no other problem stands there. */
    knifeedge_window* (*open)(char* error, size_t error_size);
    /* Closes the window and frees the handle. */
    void (*close)(knifeedge_window* window);

    /* Shows the frame before the program waits for a key or sounds a tone;
     * returns quickly when its generation is the one shown. */
    void (*present)(knifeedge_window* window, const knifeedge_window_frame* frame);
    /* Called now and then while the program draws; shows the frame when
     * the last one shown is older than a frame interval. */
    void (*still_drawing)(knifeedge_window* window, const knifeedge_window_frame* frame);
    /* Returns at once with one key in `*key`, or 0 when none is waiting; it
     * may wait briefly when the poll before found none.  CLOSED once the
     * user has closed the window. */
    int (*poll_key)(knifeedge_window* window, int32_t* key);
    /* Plays freq_hz for duration_ticks ticks of 1/18.2 s, first waiting for
     * the tone before to end.  CLOSED when the window was closed meanwhile. */
    int (*play_tone)(knifeedge_window* window, float freq_hz, float duration_ticks);
    /* Keys to deliver, in order, before the keyboard's and before those of
     * an earlier call still waiting: each when the program waits for a key,
     * one marked `ahead` at the very next poll.  Keys that are 0 are
     * passed over.  The keys are copied. */
    int (*type_first)(knifeedge_window* window, const knifeedge_window_key* keys, size_t count);
    /* The window's title: "knifeedge — " followed by `utf8`, a few words on
     * what is wrong, or plain "knifeedge" when it is empty. */
    void (*show_problem)(knifeedge_window* window, const char* utf8);
    /* The reason of the last call that returned FAILED. */
    void (*last_error)(knifeedge_window* window, char* error, size_t error_size);
} knifeedge_window_interface;

/* The entry point: the module's table, or NULL and the reason in `error`
 * when the module cannot work here (the SDL it finds is older than the one
 * it was built with, say).  The table lives as long as the module is
 * loaded. */
typedef const knifeedge_window_interface* knifeedge_window_module_fn(char* error, size_t error_size);

#ifdef __cplusplus
}
#endif

#endif
