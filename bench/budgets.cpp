// The table of budgets.  A key leads to the next screen, so every screen,
// every costly operation a screen is built of and the reduction that runs
// between two screens must each fit in 5 ms; a whole ten-zone session in
// two and a half times the processor time of starting a process that does
// nothing, and in 30 MB, the program's start (--help) in one and a half;
// a key file of the full 1 MiB in 16 MB; the title text within 100 ms of
// the start; and a program that waits at its menu must leave the machine
// quiet.
#include "budgets.h"

namespace knifeedge::bench {

namespace {

constexpr double screen_ms = 5;

constexpr Budget table[] = {
    {"full-screen fill, colour", "fill_full_screen_colour", "write_full_screen", Figure::cpu_ms, {}, screen_ms, "ms"},
    {"full-screen fill, tile", "fill_full_screen_tile", "copy_tile_rows_full_screen", Figure::cpu_ms, {}, screen_ms, "ms"},
    {"scroll by one text row", "scroll_one_text_row", "move_scroll_area_one_row", Figure::cpu_ms, {}, screen_ms, "ms"},
    {"full screen of text", "print_full_text_screen", "write_full_screen", Figure::cpu_ms, {}, screen_ms, "ms"},
    {"reduction of ten zones", "reduction_ten_zones", "copy_of_zone_table", Figure::cpu_ms, {}, screen_ms, "ms"},
    {"title text", "screen_title_text", "write_full_screen", Figure::cpu_ms, {}, screen_ms, "ms"},
    {"intro picture", "screen_intro_picture", "write_full_screen", Figure::cpu_ms, {}, screen_ms, "ms"},
    {"parameter entry (5 screens)", "screen_parameter_entry", "write_full_screen", Figure::cpu_ms, {}, screen_ms, "ms"},
    {"readings entry", "screen_readings_entry", "write_full_screen", Figure::cpu_ms, {}, screen_ms, "ms"},
    {"main menu", "screen_main_menu", "write_full_screen", Figure::cpu_ms, {}, screen_ms, "ms"},
    {"results table", "screen_results_table", "write_full_screen", Figure::cpu_ms, {}, screen_ms, "ms"},
    {"curve of ten zones", "screen_curve_ten_zones", "write_full_screen", Figure::cpu_ms, {}, screen_ms, "ms"},
    {"headless session, processor", "session_ten_zones", "/bin/true, run by run", Figure::counter, "cpu_ms", 2.5, "ms",
     true, false, "true_cpu_ms"},
    // The start of the program before it draws anything: loading its
    // libraries, the streams.
    {"program start (--help)", "process_help", "/bin/true, run by run", Figure::counter, "cpu_ms", 1.5, "ms", true,
     false, "true_cpu_ms"},
    {"headless session, resident", "session_ten_zones", "process_true", Figure::counter, "max_rss_mb", 30, "MB"},
    {"1 MiB key file, resident", "session_largest_key_file", "process_true", Figure::counter, "max_rss_mb", 16, "MB"},
    {"start-up to the title", "window_start_to_title", "process_true", Figure::wall_ms, {}, 100, "ms"},
    {"idle at the menu", "window_idle_at_menu", {}, Figure::counter, "cpu_percent", 1, "%"},
    // The figuring report reads every byte of its files, as sort does: each
    // form against a sort run just before it.
    {"report of 10,000 tests, text", "report_text_ten_thousand_tests", "sort, run by run", Figure::counter, "wall_ms", 3,
     "ms", true, false, "sort_wall_ms"},
    {"report of 10,000 tests, JSON", "report_json_ten_thousand_tests", "sort, run by run", Figure::counter, "wall_ms", 3,
     "ms", true, false, "sort_wall_ms"},
    {"report of 10,000 tests, page", "report_html_ten_thousand_tests", "sort, run by run", Figure::counter, "wall_ms", 3,
     "ms", true, false, "sort_wall_ms"},
    {"report of 10,000 tests, text, resident", "report_text_ten_thousand_tests", "process_true", Figure::counter,
     "max_rss_mb", 100, "MB"},
    {"report of 10,000 tests, JSON, resident", "report_json_ten_thousand_tests", "process_true", Figure::counter,
     "max_rss_mb", 100, "MB"},
    {"report of 10,000 tests, page, resident", "report_html_ten_thousand_tests", "process_true", Figure::counter,
     "max_rss_mb", 100, "MB"},
    // The optics' pictures of one test: three times the FFTs they make.
    {"optics pictures of one test", "optics_picture_set", "optics_picture_set_ffts", Figure::cpu_ms, {}, 3, "ms", true},
    // The camera's readings: decoding the pictures is the floor.
    {"reading 15 phone pictures", "read_phone_series", "decode_phone_series", Figure::cpu_ms, {}, 1.5, "ms", true},
    {"FFT 512^2, Eigen / FFTW3", "fft_eigen_512", "fft_fftw_512", Figure::cpu_ms, {}, 0, "ms", true, true},
    {"FFT 1024^2, Eigen / FFTW3", "fft_eigen_1024", "fft_fftw_1024", Figure::cpu_ms, {}, 0, "ms", true, true},
};

}  // namespace

std::span<const Budget> budgets() { return table; }

}  // namespace knifeedge::bench
