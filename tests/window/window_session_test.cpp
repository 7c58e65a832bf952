// A whole session of the program in its real window under a private Xvfb,
// typed with xdotool as a new user would: what the window shows at the
// table, the curve and the menu must be, pixel for pixel, what the headless
// run of the same keys dumps at the same points; the curve is shown while
// its tones still sound; a cursor blinks at a prompt and nowhere else;
// waiting at the menu costs under one percent of a core; choice 5 ends the
// program with status 0.  The session file of a run killed halfway replays
// to what was typed, and --resume of it takes the session up where it
// stopped.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/session.h"
#include "other_user.h"
#include "temp_files.h"
#include "window/x_session.h"

namespace knifeedge {
namespace {

using namespace std::chrono_literals;
using testing::contents;
using testing::XPicture;

// The program started without --headless, standard output and error in
// files of `dir`; killed if it outlives the test.
class WindowedProgram {
public:
    // `run_as` goes before the program (a command that starts it as
    // another user, say).
    explicit WindowedProgram(const std::filesystem::path& dir, std::vector<std::string> args = {},
                             std::vector<std::string> run_as = {})
        : err_path_(dir / "stderr.log") {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (dir / "stdout.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        args.insert(args.begin(), KNIFEEDGE_BINARY);
        args.insert(args.begin(), run_as.begin(), run_as.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~WindowedProgram() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }
    // The exit status once it has ended within `timeout`; -1 otherwise.
    int wait_exit(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }
    std::string standard_error() const {
        std::ifstream in(err_path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // User plus system time so far, in clock ticks.
    long cpu_ticks() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Fields after the command name in parentheses: state is field 3,
        // utime 14, stime 15.
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string f;
        long utime = 0, stime = 0;
        for (int n = 3; fields >> f; ++n) {
            if (n == 14) utime = std::stol(f);
            if (n == 15) {
                stime = std::stol(f);
                break;
            }
        }
        return utime + stime;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    std::filesystem::path err_path_;
};

// xdotool key names of typed text: one key a character, a line break is Enter.
std::vector<std::string> xdotool_keys(std::string_view typed) {
    std::vector<std::string> keys;
    for (char c : typed) {
        switch (c) {
            case '\n': keys.emplace_back("Return"); break;
            case ' ': keys.emplace_back("space"); break;
            case '.': keys.emplace_back("period"); break;
            case '-': keys.emplace_back("minus"); break;
            default: keys.emplace_back(1, c); break;
        }
    }
    return keys;
}

class WindowSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::have_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        for (const char* tool : {"xdotool", "xwd"})
            if (!testing::have_program(tool)) GTEST_SKIP() << tool << " is not installed (scripts/packages.sh)";
        ASSERT_TRUE(x_.running()) << "Xvfb did not start";
        // Tones keep their time but stay silent: no sound from a test.
        setenv("SDL_AUDIODRIVER", "none", 1);
        dir_ = std::filesystem::temp_directory_path() / ("knifeedge-window-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        // Session files go to the test's folder, never to the user's.
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    static void type(std::string_view typed) {
        std::vector<std::string> argv = {"xdotool", "key", "--delay", "30"};
        for (auto& k : xdotool_keys(typed)) argv.push_back(k);
        const auto r = testing::run_command(argv);
        ASSERT_EQ(r.exit_status, 0) << "xdotool could not type";
    }

    // The headless run of `keys` that dumps the screen they lead to, as
    // its last dump.
    static e2e::Session screen_after(const std::string& keys) {
        e2e::Session headless = e2e::run_session(keys + "<shot>");
        EXPECT_FALSE(headless.dumps.empty()) << headless.report();
        if (headless.dumps.empty()) headless.dumps.emplace_back();  // shown by no window
        return headless;
    }

    // The window shows the PNG of a headless dump, pixel for pixel.
    static ::testing::AssertionResult same_pixels(const XPicture& shown, const e2e::Dump& dump) {
        std::string error;
        const auto png = e2e::read_png(dump.png_path, &error);
        if (!png) return ::testing::AssertionFailure() << error;
        // A text screen of 400 rows stands in the middle of the window's
        // 480, between black bands.
        if (shown.width != png->width || shown.height < png->height)
            return ::testing::AssertionFailure() << "window " << shown.width << " x " << shown.height << ", dump "
                                                 << png->width << " x " << png->height;
        const int top = (shown.height - png->height) / 2;
        int differing = 0;
        std::string first;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                std::uint32_t want = 0;
                if (y >= top && y < top + png->height) {
                    const auto p = png->at(x, y - top);
                    want = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
                }
                if (shown.at(x, y) != want && differing++ == 0) {
                    char s[96];
                    std::snprintf(s, sizeof s, "first at (%d, %d): %06x, not %06x", x, y, shown.at(x, y), want);
                    first = s;
                }
            }
        if (differing == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differing << " pixels differ, " << first << "\nheadless screen:\n"
                                             << dump.grid();
    }

    // The window comes to show the dump within 20 s; else the last mismatch.
    static ::testing::AssertionResult comes_to_show(const std::string& window_id, const e2e::Dump& dump) {
        ::testing::AssertionResult result = ::testing::AssertionFailure() << "xwd could not read the window";
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (auto shown = testing::read_window(window_id)) {
                result = same_pixels(*shown, dump);
                if (result) return result;
            }
            std::this_thread::sleep_for(200ms);
        }
        return result;
    }

    testing::XvfbServer x_;
    std::filesystem::path dir_;
};

TEST_F(WindowSession, NewUserSessionShowsWhatTheHeadlessRunDumpsAndEndsWithStatus0) {
    // Title key, a 200 mm f/6 mirror, the recommended zones, a sphere, the
    // recommended radii, four readings, the magnification kept.
    const std::string to_menu = "x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n";
    // Each key goes once the window shows the screen that waits for it: a
    // key typed while the program still works is one typed ahead, which
    // some screens drop.
    const e2e::Session headless =
        e2e::run_session(to_menu + "<shot>1<shot> <shot>2<shot> \n<shot>5");
    ASSERT_EQ(headless.exit_status, 0) << headless.report();
    ASSERT_EQ(headless.dumps.size(), 6u) << headless.report();
    const e2e::Dump& first_menu = headless.dumps[0];
    const e2e::Dump& table = headless.dumps[1];
    const e2e::Dump& menu_after_table = headless.dumps[2];
    const e2e::Dump& curve = headless.dumps[3];
    const e2e::Dump& menu = headless.dumps[4];
    ASSERT_TRUE(e2e::row_contains(menu, 3, "Hauptmenu"));

    WindowedProgram program(dir_);
    ASSERT_GT(program.pid(), 0) << "cannot start " << KNIFEEDGE_BINARY;
    const std::string window_id = testing::find_window("knifeedge");
    ASSERT_FALSE(window_id.empty()) << "no window appeared\n" << program.standard_error();
    // The keyboard goes where the pointer is.
    testing::run_command({"xdotool", "mousemove", "--window", window_id, "320", "240"});
    // The title takes a key typed before it shows.
    ASSERT_TRUE(comes_to_show(window_id, screen_after("").last())) << "at the title";

    type(to_menu);
    ASSERT_TRUE(comes_to_show(window_id, first_menu)) << "at the menu";
    type("1");
    ASSERT_TRUE(comes_to_show(window_id, table)) << "at the table";
    type(" ");
    ASSERT_TRUE(comes_to_show(window_id, menu_after_table)) << "at the menu after the table";
    type("2");
    EXPECT_TRUE(comes_to_show(window_id, curve)) << "at the curve";
    type(" \n");
    ASSERT_TRUE(comes_to_show(window_id, menu)) << "at the menu";

    // Waiting at the menu for ten seconds.
    const long ticks_before = program.cpu_ticks();
    std::this_thread::sleep_for(10s);
    const long ticks = program.cpu_ticks() - ticks_before;
    const double share = static_cast<double>(ticks) / sysconf(_SC_CLK_TCK) / 10.0;
    std::printf("idle at the menu: %.2f %% of a core (%ld ticks in 10 s)\n", 100 * share, ticks);
    EXPECT_LT(share, 0.01) << ticks << " clock ticks of processor in 10 s";

    type("5");
    EXPECT_EQ(program.wait_exit(10s), 0) << program.standard_error();
    EXPECT_TRUE(testing::run_command({"xdotool", "search", "--name", "^knifeedge$"}).out.empty())
        << "the window is still there";
}

TEST_F(WindowSession, KeyFileRunsFirstThenTheKeyboardTakesOver) {
    // The session to the table from a file, as a headless run takes it: the
    // menu's "1" comes after the reduction has looked for a key typed ahead,
    // so it is not dropped there.  The rest comes from the keyboard.
    const std::string keys = "x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n1";
    const e2e::Session headless = e2e::run_session(keys + "<shot> <shot>5");
    ASSERT_EQ(headless.exit_status, 0) << headless.report();
    ASSERT_EQ(headless.dumps.size(), 3u) << headless.report();
    const e2e::Dump& table = headless.dumps[0];
    const e2e::Dump& menu = headless.dumps[1];
    ASSERT_FALSE(table.find_row("Hauptmenu")) << table.grid();

    const auto key_file = dir_ / "keys.txt";
    std::ofstream(key_file, std::ios::binary) << keys;
    WindowedProgram program(dir_, {"--keys", key_file.string()});
    ASSERT_GT(program.pid(), 0) << "cannot start " << KNIFEEDGE_BINARY;
    const std::string window_id = testing::find_window("knifeedge");
    ASSERT_FALSE(window_id.empty()) << "no window appeared\n" << program.standard_error();
    testing::run_command({"xdotool", "mousemove", "--window", window_id, "320", "240"});
    ASSERT_TRUE(comes_to_show(window_id, table)) << "at the table";

    type(" ");
    ASSERT_TRUE(comes_to_show(window_id, menu)) << "at the menu";
    type("5");
    EXPECT_EQ(program.wait_exit(10s), 0) << program.standard_error();
}

TEST_F(WindowSession, InEnglishTheWindowShowsWhatTheHeadlessRunShowsInEnglish) {
    const std::vector<std::string> english = {"--language", "en"};
    const e2e::Session headless = e2e::run_session("x200\n1200\n<shot>", english);
    ASSERT_EQ(headless.dumps.size(), 2u) << headless.report();
    const e2e::Dump& zones = headless.dumps[0];
    ASSERT_TRUE(zones.find_row("Recommended number of zones")) << zones.grid();

    WindowedProgram program(dir_, english);
    ASSERT_GT(program.pid(), 0) << "cannot start " << KNIFEEDGE_BINARY;
    const std::string window_id = testing::find_window("knifeedge");
    ASSERT_FALSE(window_id.empty()) << "no window appeared\n" << program.standard_error();
    testing::run_command({"xdotool", "mousemove", "--window", window_id, "320", "240"});
    type("x200\n1200\n");
    EXPECT_TRUE(comes_to_show(window_id, zones)) << "at the recommended zones";
    kill(program.pid(), SIGINT);
    EXPECT_EQ(program.wait_exit(10s), 0) << program.standard_error();
}

TEST_F(WindowSession, InterruptAtTheTitleEndsTheProgramWithStatus0) {
    WindowedProgram program(dir_);
    ASSERT_GT(program.pid(), 0) << "cannot start " << KNIFEEDGE_BINARY;
    ASSERT_FALSE(testing::find_window("knifeedge").empty()) << program.standard_error();
    // What Ctrl+C in the terminal sends; SDL makes it the window's quit.
    kill(program.pid(), SIGINT);
    EXPECT_EQ(program.wait_exit(10s), 0) << program.standard_error();
}

// The 16-bit samples SDL's disk audio driver has written so far.
std::vector<std::int16_t> audio_samples(const std::filesystem::path& path) {
    const std::string bytes = contents(path);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The device plays: its file has grown twice within 10 s, so its thread
// writes the silence before the tones as time goes by.
bool plays(const std::filesystem::path& audio) {
    std::error_code ec;
    std::uintmax_t seen = 0;
    int grown = 0;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (grown < 2 && std::chrono::steady_clock::now() < deadline) {
        const auto size = std::filesystem::file_size(audio, ec);
        if (!ec && size > seen) {
            seen = size;
            ++grown;
        } else {
            std::this_thread::sleep_for(10ms);
        }
    }
    return grown == 2;
}

TEST_F(WindowSession, TheCurveIsShownWithin100msOfItsKeyWhileItsTonesSound) {
    const std::string to_menu = "x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n";
    const e2e::Session headless = e2e::run_session(to_menu + "<shot>2<shot> \n<shot>5");
    ASSERT_EQ(headless.exit_status, 0) << headless.report();
    ASSERT_EQ(headless.dumps.size(), 4u) << headless.report();
    // The closed profile's ten tones of one tick each, 0.55 s in all.
    ASSERT_EQ(headless.tones.size(), 10u) << headless.report();

    // The tones go into a file as the device plays them, in real time.
    const auto audio = dir_ / "audio.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", audio.c_str(), 1);
    const auto key_file = dir_ / "keys.txt";
    std::ofstream(key_file, std::ios::binary) << to_menu;
    WindowedProgram program(dir_, {"--keys", key_file.string()});
    ASSERT_GT(program.pid(), 0) << "cannot start " << KNIFEEDGE_BINARY;
    const std::string window_id = testing::find_window("knifeedge");
    ASSERT_FALSE(window_id.empty()) << "no window appeared\n" << program.standard_error();
    testing::run_command({"xdotool", "mousemove", "--window", window_id, "320", "240"});
    ASSERT_TRUE(comes_to_show(window_id, headless.dumps[0])) << "at the menu";
    // The audio opens once the program waits with its screen shown.
    for (int tries = 0; tries < 100 && !std::filesystem::exists(audio); ++tries) std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(std::filesystem::exists(audio)) << "the disk audio driver did not open\n" << program.standard_error();
    ASSERT_TRUE(plays(audio)) << "the disk audio driver writes nothing\n" << program.standard_error();

    type("2");
    const auto key_sent = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(key_sent + 100ms);
    const auto shown = testing::read_window(window_id);
    const auto samples = audio_samples(audio);
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(same_pixels(*shown, headless.dumps[1])) << "100 ms after the key";

    // How far the tones had got once the window had been read: started, and
    // not all of them played.
    std::size_t first = 0;
    while (first < samples.size() && samples[first] == 0) ++first;
    ASSERT_LT(first, samples.size()) << "no tone had started";
    const double played_s = static_cast<double>(samples.size() - first) / 44100;
    std::printf("the window was read when %.0f ms of the tones had played\n", 1000 * played_s);
    EXPECT_LT(played_s, 10 / 18.2) << "all tones had been played";

    ASSERT_TRUE(comes_to_show(window_id, headless.dumps[1])) << "at the curve";
    type(" \n");
    ASSERT_TRUE(comes_to_show(window_id, headless.dumps[2])) << "at the menu again";
    type("5");
    EXPECT_EQ(program.wait_exit(10s), 0) << program.standard_error();
}

// What the window shows against a headless dump: the same pixels, or the
// same but for the cursor's underline, lit; or anything else.  The text
// mode's 400 rows stand in the middle of the window's 480.
enum class Look { dump, dump_with_cursor, other };

struct CursorBar {
    int x, y, w, h;
    std::uint32_t rgb;
};

Look look_of(const XPicture& shown, const e2e::Png& dump, const std::optional<CursorBar>& bar) {
    if (shown.width != dump.width || shown.height < dump.height) return Look::other;
    const int top = (shown.height - dump.height) / 2;
    bool cursor_lit = bar.has_value();
    bool any_difference = false;
    for (int y = 0; y < dump.height; ++y)
        for (int x = 0; x < dump.width; ++x) {
            const auto p = dump.at(x, y);
            const std::uint32_t want = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
            const bool in_bar = bar && x >= bar->x && x < bar->x + bar->w && y >= bar->y && y < bar->y + bar->h;
            const std::uint32_t got = shown.at(x, y + top);
            if (got != want) {
                any_difference = true;
                if (!in_bar) return Look::other;
            }
            if (in_bar && got != bar->rgb) cursor_lit = false;
        }
    if (!any_difference) return Look::dump;
    return cursor_lit ? Look::dump_with_cursor : Look::other;
}

TEST_F(WindowSession, ACursorBlinksWhereTheTypedLineGoesOnAndOnlyThere) {
    struct Case {
        std::string keys;
        bool reads_a_line;
        const char* where;
    };
    const Case cases[] = {
        {"", false, "the title"},
        {"x20", true, "the diameter prompt, 20 typed"},
        {"x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n", false, "the menu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const e2e::Session headless = e2e::run_session(c.keys);
        ASSERT_EQ(headless.exit_status, 3) << headless.report();
        const e2e::Dump& dump = headless.last();
        const auto png = e2e::read_png(dump.png_path);
        ASSERT_TRUE(png.has_value());

        std::optional<CursorBar> bar;
        if (c.reads_a_line) {
            // Row 25, after the typed "20"; the colour of its echo.
            const int row = 25;
            const std::string text = dump.row(row);
            const int col = static_cast<int>(text.find_last_not_of(' ')) + 2;
            ASSERT_EQ(dump.cells(row, col - 2, 2), "20");
            std::uint32_t ink = 0;
            for (int y = 16 * (row - 1); y < 16 * row; ++y)
                for (int x = 8 * (col - 2); x < 8 * (col - 1); ++x) {
                    const auto p = png->at(x, y);
                    if (p != e2e::Rgb8{0, 0, 0}) ink = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
                }
            ASSERT_NE(ink, 0u);
            bar = CursorBar{8 * (col - 1), 16 * (row - 1) + 13, 8, 2, ink};
        }

        const auto key_file = dir_ / "keys.txt";
        std::ofstream(key_file, std::ios::binary | std::ios::trunc) << c.keys;
        // F12 saves into the program's current folder.
        const auto old_dir = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        WindowedProgram program(dir_, {"--keys", key_file.string()});
        std::filesystem::current_path(old_dir);
        ASSERT_GT(program.pid(), 0) << "cannot start " << KNIFEEDGE_BINARY;
        const std::string window_id = testing::find_window("knifeedge");
        ASSERT_FALSE(window_id.empty()) << "no window appeared\n" << program.standard_error();
        testing::run_command({"xdotool", "mousemove", "--window", window_id, "320", "240"});

        // Until the window shows the screen, then for 2.5 s.
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        std::optional<std::chrono::steady_clock::time_point> end;
        int dark = 0, lit = 0, flips = 0, others_after_start = 0;
        Look last = Look::other;
        while (std::chrono::steady_clock::now() < (end ? *end : give_up)) {
            const auto shown = testing::read_window(window_id);
            if (!shown) continue;
            const Look look = look_of(*shown, *png, bar);
            if (!end) {
                if (look == Look::other) {
                    std::this_thread::sleep_for(50ms);
                    continue;
                }
                end = std::chrono::steady_clock::now() + 2500ms;
            }
            if (look == Look::other) ++others_after_start;
            if (look == Look::dump) ++dark;
            if (look == Look::dump_with_cursor) ++lit;
            if (look != Look::other && last != Look::other && look != last) ++flips;
            if (look != Look::other) last = look;
        }
        ASSERT_TRUE(end.has_value()) << "the window never showed the screen\n" << dump.grid();
        EXPECT_EQ(others_after_start, 0) << "something besides the cursor changed";
        std::printf("%s: %d dark, %d lit, %d flips in 2.5 s\n", c.where, dark, lit, flips);
        if (!c.reads_a_line) {
            EXPECT_EQ(lit, 0);
            continue;
        }
        // About two blinks a second: 10 flips in 2.5 s, fewer when the
        // window was read too seldom to see each one.
        EXPECT_GE(lit, 2);
        EXPECT_GE(dark, 2);
        EXPECT_GE(flips, 4);
        EXPECT_LE(flips, 12);

        // The F12 picture is the screen, without the cursor.
        testing::run_command({"xdotool", "key", "F12"});
        std::optional<std::filesystem::path> saved;
        for (int tries = 0; tries < 100 && !saved; ++tries) {
            for (const auto& entry : std::filesystem::directory_iterator(dir_))
                if (entry.path().extension() == ".png") saved = entry.path();
            if (!saved) std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(saved.has_value()) << program.standard_error();
        // The file is there from its first byte on: read until it is whole.
        auto picture = e2e::read_png(saved->string());
        for (int tries = 0; tries < 200 && !picture; ++tries) {
            std::this_thread::sleep_for(50ms);
            picture = e2e::read_png(saved->string());
        }
        ASSERT_TRUE(picture.has_value()) << "the F12 picture never became a whole PNG";
        EXPECT_EQ(picture->rgb, png->rgb) << "the F12 picture is not the screen as dumped";
        std::filesystem::remove(*saved);
    }
}

TEST(WindowlessDesktop, ProgramSaysSoInOneLineNamingHeadlessAndEndsWithStatus2) {
    const testing::TempFolder folder;
    const std::filesystem::path& dir = folder.path();
    const testing::SavedEnv display("DISPLAY"), wayland("WAYLAND_DISPLAY"), video("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    WindowedProgram program(dir);
    ASSERT_GT(program.pid(), 0) << "cannot start " << KNIFEEDGE_BINARY;
    EXPECT_EQ(program.wait_exit(10s), 2);
    const std::string err = program.standard_error();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}


// ---------------------------------------------------------------- kept sessions

// The session files the program has kept under the test's data folder.
std::vector<std::filesystem::path> kept_sessions(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir / "data" / "knifeedge" / "sessions", ec))
        if (e.path().extension() == ".keys") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Both dumps show the same screen: text, colours and every pixel.
::testing::AssertionResult same_screen(const e2e::Dump& a, const e2e::Dump& b) {
    if (a.text != b.text || a.colours != b.colours)
        return ::testing::AssertionFailure() << "the screens differ:\n" << a.grid() << "and\n" << b.grid();
    const auto pa = e2e::read_png(a.png_path), pb = e2e::read_png(b.png_path);
    if (!pa || !pb || pa->width != pb->width || pa->height != pb->height || pa->rgb != pb->rgb)
        return ::testing::AssertionFailure() << "the pictures differ: " << a.png_path << ", " << b.png_path;
    return ::testing::AssertionSuccess();
}

// Title key, a 200 mm f/6 sphere with the recommended zones and radii, and
// two of its four readings; the third one half typed.
constexpr std::string_view halfway = "x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.";
// The rest: the third and fourth reading, the magnification kept.
constexpr std::string_view rest_to_menu = "2\n0.3\n\n";

class KeptSession : public WindowSession {
protected:
    // Types `keys` into a new window, waits until it shows what the headless
    // run of the same keys ends on, and kills the program with SIGKILL.
    void type_then_kill(std::string_view keys) {
        const e2e::Session headless = e2e::run_session(keys);
        ASSERT_EQ(headless.exit_status, 3) << headless.report();
        WindowedProgram program(dir_);
        ASSERT_GT(program.pid(), 0) << "cannot start " << KNIFEEDGE_BINARY;
        const std::string window_id = testing::find_window("knifeedge");
        ASSERT_FALSE(window_id.empty()) << "no window appeared\n" << program.standard_error();
        testing::run_command({"xdotool", "mousemove", "--window", window_id, "320", "240"});
        ASSERT_TRUE(comes_to_show(window_id, screen_after("").last())) << "at the title";
        type(keys);
        ASSERT_TRUE(comes_to_show(window_id, headless.last())) << "before the kill";
        ASSERT_EQ(kill(program.pid(), SIGKILL), 0);
        EXPECT_EQ(program.wait_exit(10s), -1);
        EXPECT_EQ(program.standard_error().find("session"), std::string::npos) << program.standard_error();
        // A window started next must not be mistaken for this one.
        ASSERT_TRUE(testing::wait_window_gone("knifeedge")) << "the killed program's window stays";
    }
};

TEST_F(KeptSession, KilledInTheReadingsItsSessionFileReplaysToTheScreenTypedSoFar) {
    type_then_kill(halfway);
    const auto files = kept_sessions(dir_);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(),
                                 std::regex(R"([0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{6}\.keys)")))
        << files[0];
    // The keys in the file are those typed, whether they came while the
    // program waited or were typed ahead.
    std::string typed = contents(files[0]);
    typed = std::regex_replace(typed, std::regex("<ahead>"), "");
    EXPECT_EQ(typed, halfway);

    const e2e::Session replay = e2e::run_session(contents(files[0]));
    const e2e::Session typed_so_far = e2e::run_session(halfway);
    ASSERT_EQ(replay.exit_status, 3) << replay.report();
    ASSERT_EQ(replay.dumps.size(), 1u);
    EXPECT_TRUE(same_screen(replay.last(), typed_so_far.last()));
    EXPECT_EQ(replay.tones, typed_so_far.tones);
}

TEST_F(KeptSession, ALostDisplayEndsTheSessionAndItsFileKeepsEveryKeyTyped) {
    const e2e::Session headless = e2e::run_session(halfway);
    ASSERT_EQ(headless.exit_status, 3) << headless.report();
    WindowedProgram program(dir_);
    ASSERT_GT(program.pid(), 0) << "cannot start " << KNIFEEDGE_BINARY;
    const std::string window_id = testing::find_window("knifeedge");
    ASSERT_FALSE(window_id.empty()) << "no window appeared\n" << program.standard_error();
    testing::run_command({"xdotool", "mousemove", "--window", window_id, "320", "240"});
    ASSERT_TRUE(comes_to_show(window_id, screen_after("").last())) << "at the title";
    type(halfway);
    ASSERT_TRUE(comes_to_show(window_id, headless.last())) << "before the display is lost";
    x_.stop();
    // Xlib ends the program when its display is gone: not with status 0.
    const int status = program.wait_exit(10s);
    EXPECT_NE(status, 0) << program.standard_error();
    EXPECT_NE(status, -1) << "the program did not end without its display";
    const auto files = kept_sessions(dir_);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::regex_replace(contents(files[0]), std::regex("<ahead>"), ""), halfway);
}

TEST_F(KeptSession, ResumedAfterTheKillTheRestReachesTheTableAndCurveOfTheWholeSession) {
    type_then_kill(halfway);
    ASSERT_EQ(kept_sessions(dir_).size(), 1u);
    const std::filesystem::path killed = kept_sessions(dir_)[0];
    const std::string killed_text = contents(killed);
    const std::string whole = std::string(halfway) + std::string(rest_to_menu);
    const e2e::Session headless = e2e::run_session(whole + "<shot>1<shot> <shot>2<shot> \n<shot>5");
    ASSERT_EQ(headless.exit_status, 0) << headless.report();
    ASSERT_EQ(headless.dumps.size(), 6u) << headless.report();
    const e2e::Dump& first_menu = headless.dumps[0];
    const e2e::Dump& table = headless.dumps[1];
    const e2e::Dump& menu_after_table = headless.dumps[2];
    const e2e::Dump& curve = headless.dumps[3];
    const e2e::Dump& menu = headless.dumps[4];

    // A new file gets its own name even within the same second.
    WindowedProgram program(dir_, {"--resume"});
    ASSERT_GT(program.pid(), 0);
    const std::string window_id = testing::find_window("knifeedge");
    ASSERT_FALSE(window_id.empty()) << "no window appeared\n" << program.standard_error();
    testing::run_command({"xdotool", "mousemove", "--window", window_id, "320", "240"});
    ASSERT_TRUE(comes_to_show(window_id, e2e::run_session(killed_text).last())) << "where the killed run stopped";
    type(rest_to_menu);
    ASSERT_TRUE(comes_to_show(window_id, first_menu)) << "at the menu";
    type("1");
    ASSERT_TRUE(comes_to_show(window_id, table)) << "at the table";
    type(" ");
    ASSERT_TRUE(comes_to_show(window_id, menu_after_table)) << "at the menu after the table";
    type("2");
    ASSERT_TRUE(comes_to_show(window_id, curve)) << "at the curve";
    type(" \n");
    ASSERT_TRUE(comes_to_show(window_id, menu)) << "at the menu after the curve";
    type("5");
    EXPECT_EQ(program.wait_exit(10s), 0) << program.standard_error();
    EXPECT_EQ(program.standard_error().find("not kept"), std::string::npos) << program.standard_error();
    EXPECT_NE(program.standard_error().find("resuming " + killed.string() + ": readings"), std::string::npos)
        << program.standard_error();

    // The killed run's file is as it was; the new one holds the whole
    // session and replays to its end.
    const auto files = kept_sessions(dir_);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(contents(killed), killed_text);
    const std::filesystem::path resumed = files[0] == killed ? files[1] : files[0];
    const std::string resumed_text = contents(resumed);
    EXPECT_EQ(resumed_text.substr(0, killed_text.size()), killed_text);
    const e2e::Session replay = e2e::run_session(resumed_text);
    EXPECT_EQ(replay.exit_status, 0) << replay.report();
    EXPECT_TRUE(same_screen(replay.last(), headless.last()));

    // Beside it, the results of the session's one test: the curve left
    // with the magnification kept reduces the same inputs again, which is
    // no new test; the killed run took no test and has no results file.
    std::filesystem::path results = resumed;
    results.replace_extension(".csv");
    std::istringstream rows(contents(results));
    std::set<std::string> tests;
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row.rfind("test,time,", 0), 0u) << row;
    while (std::getline(rows, row)) tests.insert(row.substr(0, row.find(',')));
    EXPECT_EQ(tests, (std::set<std::string>{"1"}));
    std::filesystem::path killed_results = killed;
    killed_results.replace_extension(".csv");
    EXPECT_FALSE(std::filesystem::exists(killed_results));
}

TEST_F(KeptSession, AStartThatOnlyLeftTheTitleKeepsNothingAndResumeFindsTheKilledSession) {
    type_then_kill(halfway);
    const e2e::Session headless = e2e::run_session(halfway);
    {
        // Started once from the menu, Enter at the title, closed again.
        WindowedProgram glance(dir_);
        ASSERT_GT(glance.pid(), 0);
        const std::string window_id = testing::find_window("knifeedge");
        ASSERT_FALSE(window_id.empty()) << "no window appeared\n" << glance.standard_error();
        testing::run_command({"xdotool", "mousemove", "--window", window_id, "320", "240"});
        ASSERT_TRUE(comes_to_show(window_id, screen_after("").last())) << "at the title";
        type("\n");
        ASSERT_TRUE(comes_to_show(window_id, screen_after("\n").last())) << "after the title";
        kill(glance.pid(), SIGINT);
        EXPECT_EQ(glance.wait_exit(10s), 0) << glance.standard_error();
        ASSERT_TRUE(testing::wait_window_gone("knifeedge"));
    }
    ASSERT_EQ(kept_sessions(dir_).size(), 1u) << "a run without a typed value keeps no file";
    const std::filesystem::path killed = kept_sessions(dir_)[0];

    WindowedProgram program(dir_, {"--resume"});
    ASSERT_GT(program.pid(), 0);
    const std::string window_id = testing::find_window("knifeedge");
    ASSERT_FALSE(window_id.empty()) << "no window appeared\n" << program.standard_error();
    EXPECT_TRUE(comes_to_show(window_id, headless.last())) << "at the killed session's third reading";
    kill(program.pid(), SIGINT);
    EXPECT_EQ(program.wait_exit(10s), 0) << program.standard_error();
    EXPECT_NE(program.standard_error().find("resuming " + killed.string() + ": readings 2 of 4"), std::string::npos)
        << program.standard_error();
}

TEST_F(KeptSession, ASessionEndedByChoice5ResumesAtTheMainMenu) {
    const std::string to_menu = std::string(halfway) + std::string(rest_to_menu);
    const e2e::Session headless = e2e::run_session(to_menu + "1<shot> ");
    ASSERT_EQ(headless.exit_status, 3) << headless.report();
    ASSERT_TRUE(e2e::row_contains(headless.last(), 3, "Hauptmenu"));
    const auto file = dir_ / "ended.keys";
    std::ofstream(file, std::ios::binary) << to_menu << "1 5";
    // Its results, as the run that took the test wrote them, at its time.
    const auto first_log = dir_ / "first.csv";
    std::string out, err;
    ASSERT_EQ(e2e::run_binary({"--headless", "--keys", file.string(), "--log", first_log.string()}, dir_, out, err), 0)
        << err;
    const std::string earlier =
        std::regex_replace(contents(first_log), std::regex(",[0-9T:+-]{25},"), ",2020-02-03T04:05:06+01:00,");
    std::ofstream(dir_ / "ended.csv", std::ios::binary) << earlier;

    const auto log = dir_ / "mirror.csv";
    WindowedProgram program(dir_, {"--resume", file.string(), "--log", log.string()});
    ASSERT_GT(program.pid(), 0);
    const std::string window_id = testing::find_window("knifeedge");
    ASSERT_FALSE(window_id.empty()) << "no window appeared\n" << program.standard_error();
    EXPECT_TRUE(comes_to_show(window_id, headless.last())) << "at the menu";
    testing::run_command({"xdotool", "mousemove", "--window", window_id, "320", "240"});
    type("5");
    EXPECT_EQ(program.wait_exit(10s), 0) << program.standard_error();
    const auto files = kept_sessions(dir_);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(std::regex_replace(contents(files[0]), std::regex("<ahead>"), ""), to_menu + "1 5");

    // The replayed test is in the new session's results as the earlier
    // session's file holds it, time and all, but not again in the mirror's
    // log: the run that took it logged it.
    std::filesystem::path results = files[0];
    results.replace_extension(".csv");
    const std::string kept_results = contents(results);
    EXPECT_EQ(kept_results, earlier);
    const std::string header = kept_results.substr(0, kept_results.find('\n') + 1);
    EXPECT_EQ(header.rfind("test,time,", 0), 0u) << kept_results;
    EXPECT_NE(kept_results.find("\n1,"), std::string::npos) << kept_results;
    EXPECT_EQ(contents(log), header);

    // Reported together, the earlier session's results and the resumed
    // one's, which repeat them, hold the one test once.
    std::string report, report_err;
    ASSERT_EQ(e2e::run_binary({"report", "--json", (dir_ / "ended.csv").string(), results.string()}, dir_, report,
                              report_err),
              0)
        << report_err;
    const std::regex test_entry("\"same_set_as\"");
    EXPECT_EQ(std::distance(std::sregex_iterator(report.begin(), report.end(), test_entry), std::sregex_iterator()), 1)
        << report;
}

TEST_F(KeptSession, AnUnwritableSessionFolderCostsOneWarningLineAndTheSessionGoesOn) {
    const std::string keys = std::string(halfway) + std::string(rest_to_menu) + "1 5";
    const auto key_file = dir_ / "whole.keys";
    std::ofstream(key_file, std::ios::binary) << keys;
    const auto sessions = dir_ / "data" / "knifeedge" / "sessions";
    // Root may write anywhere: a read-only folder refuses only another user.
    const bool root = geteuid() == 0;
    if (root && !testing::have_program("setpriv")) GTEST_SKIP() << "setpriv is not installed (util-linux)";
    std::filesystem::permissions(dir_, std::filesystem::perms(0755));
    struct Case {
        std::string what;
        std::function<void()> make;
        std::vector<std::string> run_as;
    };
    const Case cases[] = {
        {"a file where the folder should be",
         [&] {
             std::filesystem::create_directories(sessions.parent_path());
             std::ofstream(sessions) << "not a folder";
         },
         {}},
        {"a read-only folder",
         [&] {
             std::filesystem::create_directories(sessions);
             std::filesystem::permissions(sessions, std::filesystem::perms(0555));
         },
         root ? std::vector<std::string>{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}
              : std::vector<std::string>{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.run_as.empty() && !testing::user_can_run(testing::nobody_uid, KNIFEEDGE_BINARY)) {
            std::cout << "passed over: " << c.what << ": user " << testing::nobody_uid << " cannot run "
                      << KNIFEEDGE_BINARY << '\n';
            continue;
        }
        std::filesystem::remove_all(dir_ / "data");
        c.make();
        WindowedProgram program(dir_, {"--keys", key_file.string()}, c.run_as);
        ASSERT_GT(program.pid(), 0);
        EXPECT_EQ(program.wait_exit(30s), 0) << program.standard_error();
        const std::string err = program.standard_error();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(sessions.string()), std::string::npos) << err;
        EXPECT_TRUE(kept_sessions(dir_).empty());
    }
}

TEST_F(KeptSession, AFolderThatCannotBeWrittenShowsInTheWindowsTitle) {
    const auto sessions = dir_ / "data" / "knifeedge" / "sessions";
    std::filesystem::create_directories(sessions.parent_path());
    std::ofstream(sessions) << "not a folder";
    // A sound device, so that the title has nothing else to say.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", (dir_ / "audio.raw").c_str(), 1);
    WindowedProgram program(dir_);
    ASSERT_GT(program.pid(), 0);
    const std::string window_id = testing::find_window("knifeedge");
    ASSERT_FALSE(window_id.empty()) << "no window appeared\n" << program.standard_error();
    testing::run_command({"xdotool", "mousemove", "--window", window_id, "320", "240"});
    ASSERT_TRUE(comes_to_show(window_id, screen_after("").last())) << "at the title";
    type("x");
    ASSERT_TRUE(comes_to_show(window_id, screen_after("x").last())) << "after the title";
    EXPECT_EQ(testing::window_title(window_id), "knifeedge") << "no problem before a value is typed";
    type("2");
    EXPECT_EQ(testing::title_once(window_id, "knifeedge \u2014 session not kept: is not a folder", 10s),
              "knifeedge \u2014 session not kept: is not a folder");
    kill(program.pid(), SIGINT);
    EXPECT_EQ(program.wait_exit(10s), 0);
    // Besides what the disk driver says of itself, one line of the program.
    const std::string err = program.standard_error();
    const auto own = std::regex_replace(err, std::regex("CRITICAL: [^\n]*\n"), "");
    EXPECT_EQ(std::count(own.begin(), own.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(sessions.string()), std::string::npos) << err;
}

TEST_F(WindowSession, TheSoundLibrariesSayNothingOnlyTheProgramsOwnLine) {
    // SDL's own choice of driver: on a machine without a sound device the
    // libraries it tries complain, unless told to keep quiet.
    unsetenv("SDL_AUDIODRIVER");
    WindowedProgram program(dir_, {"--no-session"});
    ASSERT_GT(program.pid(), 0);
    const std::string window_id = testing::find_window("knifeedge");
    ASSERT_FALSE(window_id.empty()) << "no window appeared\n" << program.standard_error();
    // The audio is opened once the first screen waits for a key; where it
    // finds no device, the line and the title say so.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (program.standard_error().empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    const std::string title = program.standard_error().empty()
                                  ? testing::window_title(window_id)
                                  : testing::title_once(window_id, "knifeedge \u2014 no sound", 10s);
    kill(program.pid(), SIGINT);
    EXPECT_EQ(program.wait_exit(10s), 0);
    const std::string err = program.standard_error();
    EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << err;
    if (!err.empty()) {
        EXPECT_EQ(err.rfind("knifeedge: no sound (", 0), 0u) << err;
        EXPECT_EQ(title, "knifeedge \u2014 no sound");
    }
}

TEST_F(KeptSession, NoSessionKeepsNothingAndSessionFileKeepsTheRunInThatFile) {
    const std::string keys = std::string(halfway) + std::string(rest_to_menu) + "1 5";
    const auto key_file = dir_ / "whole.keys";
    std::ofstream(key_file, std::ios::binary) << keys;
    {
        WindowedProgram program(dir_, {"--keys", key_file.string(), "--no-session"});
        ASSERT_GT(program.pid(), 0);
        EXPECT_EQ(program.wait_exit(30s), 0) << program.standard_error();
        EXPECT_FALSE(std::filesystem::exists(dir_ / "data")) << "--no-session kept a file";
    }
    const auto named = dir_ / "mirror.keys";
    WindowedProgram program(dir_, {"--keys", key_file.string(), "--session", named.string()});
    ASSERT_GT(program.pid(), 0);
    EXPECT_EQ(program.wait_exit(30s), 0) << program.standard_error();
    EXPECT_FALSE(std::filesystem::exists(dir_ / "data")) << "the sessions folder was used besides the named file";
    EXPECT_EQ(std::regex_replace(contents(named), std::regex("<ahead>"), ""), keys);
}

}  // namespace
}  // namespace knifeedge
