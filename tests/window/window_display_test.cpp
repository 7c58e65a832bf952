// The real window under a private Xvfb, opened through the window module's
// C interface as the program opens it and driven through a Screen: what X
// shows must be the framebuffer through the palette at a whole factor, with
// the text mode letterboxed; keys typed with xdotool come back as key texts,
// in order, once each; a long drawing and the screen of a tone are shown
// without a wait for a key; F12 saves the screen; SIGINT ends the session;
// an error the X server reports after the fact is named in one line and
// the window goes on; and a window waiting for a key costs next to no
// processor time.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/window_loader.h"
#include "e2e/session.h"
#include "platform/keys/key_script.h"
#include "platform/window/window_platform.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "window/x_session.h"

namespace knifeedge {
namespace {

using namespace std::chrono_literals;
using testing::BackgroundCommand;
using testing::XPicture;

std::uint32_t rgb_of(const Palette& palette, int attr) {
    const Rgb6 c = palette[static_cast<std::size_t>(attr)];
    return (std::uint32_t{level_to_8bit(c.r)} << 16) | (std::uint32_t{level_to_8bit(c.g)} << 8) | level_to_8bit(c.b);
}

std::string hex(std::uint32_t rgb) {
    char s[16];
    std::snprintf(s, sizeof s, "%06x", rgb);
    return s;
}

// The items of a key file's text.
ScriptItems script(std::string_view text) {
    std::string error;
    auto items = parse_key_script(text, "keys", error);
    EXPECT_EQ(error, "");
    return items;
}

std::string key_bytes(const std::string& key) {
    std::string out;
    for (unsigned char c : key) out += (out.empty() ? "" : " ") + std::to_string(c);
    return "{" + out + "}";
}

class WindowOnXvfb : public ::testing::Test {
protected:
    explicit WindowOnXvfb(int desktop_w = 1024, int desktop_h = 768) : x_(desktop_w, desktop_h) {}

    void SetUp() override {
        if (!testing::have_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        for (const char* tool : {"xdotool", "xwd"})
            if (!testing::have_program(tool)) GTEST_SKIP() << tool << " is not installed (scripts/packages.sh)";
        ASSERT_TRUE(x_.running()) << "Xvfb did not start";
        setenv("SDL_AUDIODRIVER", "none", 1);
        std::string error;
        window_ = load_window_module(KNIFEEDGE_WINDOW_MODULE, error);
        ASSERT_NE(window_, nullptr) << error;
        screen_ = std::make_unique<Screen>(*window_, *window_, *window_);
        window_id_ = testing::find_window("knifeedge");
        ASSERT_FALSE(window_id_.empty()) << "no X window named knifeedge";
        settle();
    }
    void TearDown() override {
        screen_.reset();
        window_.reset();
    }

    // Polls for a while, so that the frame is presented and X has mapped and
    // exposed the window; the keys that came are returned.
    std::vector<std::string> settle(std::chrono::milliseconds how_long = 300ms) {
        std::vector<std::string> keys;
        const auto end = std::chrono::steady_clock::now() + how_long;
        while (std::chrono::steady_clock::now() < end)
            if (auto k = screen_->poll_key(); !k.empty()) keys.push_back(k);
        return keys;
    }

    // Runs an X tool in the background while polling the screen; the keys
    // that came meanwhile and shortly after.
    std::vector<std::string> poll_while(const std::vector<std::string>& argv) {
        BackgroundCommand command(argv);
        std::vector<std::string> keys;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!command.finished() && std::chrono::steady_clock::now() < deadline)
            if (auto k = screen_->poll_key(); !k.empty()) keys.push_back(k);
        EXPECT_EQ(command.exit_status(), 0) << argv[0] << " " << argv[1] << " failed";
        for (auto& k : settle()) keys.push_back(k);
        return keys;
    }

    XPicture shown() {
        auto picture = testing::read_window(window_id_);
        EXPECT_TRUE(picture.has_value()) << "xwd could not read the window";
        return picture.value_or(XPicture{});
    }

    // Every frame pixel shows its palette colour as a scale x scale block
    // at (left, top) of the window; the first mismatch is reported.
    ::testing::AssertionResult shows_frame(const XPicture& picture, int left, int top, int scale) {
        const Frame f = screen_->frame();
        for (int y = 0; y < f.height_px; ++y)
            for (int x = 0; x < f.width_px; ++x) {
                const int attr = f.attrs[static_cast<std::size_t>(y) * f.width_px + x];
                const std::uint32_t want = rgb_of(*f.palette, attr);
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) {
                        const int wx = left + x * scale + dx, wy = top + y * scale + dy;
                        if (wx >= picture.width || wy >= picture.height)
                            return ::testing::AssertionFailure() << "window " << picture.width << " x "
                                                                 << picture.height << " too small";
                        if (picture.at(wx, wy) != want)
                            return ::testing::AssertionFailure()
                                   << "frame pixel (" << x << ", " << y << ") of attribute " << attr << " shows "
                                   << hex(picture.at(wx, wy)) << " at window (" << wx << ", " << wy << "), not "
                                   << hex(want);
                    }
            }
        return ::testing::AssertionSuccess();
    }

    // Rows [y0, y1) and columns [x0, x1) of the window are black.
    static ::testing::AssertionResult black(const XPicture& p, int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (p.at(x, y) != 0)
                    return ::testing::AssertionFailure() << "window (" << x << ", " << y << ") is " << hex(p.at(x, y));
        return ::testing::AssertionSuccess();
    }

    // A test card in mode 12: a box of every attribute, some text.
    void draw_test_card() {
        screen_->set_mode(12);
        for (int a = 0; a < 16; ++a)
            screen_->draw_line(Point{static_cast<float>(40 * a), 300}, Point{static_cast<float>(40 * a + 39), 479}, a,
                               LineKind::filled_box);
        screen_->draw_line(Point{0, 0}, Point{639, 479}, 14);
        screen_->move_cursor(2, 3);
        screen_->print_text("Spiegel Ø 200 mm", Ending::new_line);
    }

    testing::XvfbServer x_;
    std::unique_ptr<WindowPlatform> window_;
    std::unique_ptr<Screen> screen_;
    std::string window_id_;
};

TEST_F(WindowOnXvfb, ShowsTheFramebufferThroughThePaletteAndRecoloursWhatIsDrawn) {
    draw_test_card();
    settle();
    XPicture p = shown();
    // 1024 x 768 leaves room for the whole factor 1 only.
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    EXPECT_TRUE(shows_frame(p, 0, 0, 1));
    EXPECT_EQ(p.at(13 * 40 + 20, 400), 0xff55ffu) << "attribute 13 by default is 63,21,63";

    // Red 18, green 9, blue 0: 73, 36, 0 in 8 bits; nothing is redrawn.
    screen_->set_palette(13, 2322);
    settle();
    p = shown();
    EXPECT_EQ(p.at(13 * 40 + 20, 400), 0x492400u);
    EXPECT_TRUE(shows_frame(p, 0, 0, 1));
}

TEST_F(WindowOnXvfb, UncoveredWindowIsRepaintedWithoutTheProgramDrawing) {
    draw_test_card();
    settle();
    // Unmapped, the window loses its pixels (no backing store, no window
    // manager); mapped again, X asks for them.
    testing::run_command({"xdotool", "windowunmap", "--sync", window_id_});
    testing::run_command({"xdotool", "windowmap", "--sync", window_id_});
    const std::uint64_t generation = screen_->frame().generation;
    settle();
    ASSERT_EQ(screen_->frame().generation, generation);
    EXPECT_TRUE(shows_frame(shown(), 0, 0, 1));
}

TEST_F(WindowOnXvfb, TextModeIsLetterboxedInTheSameWindow) {
    screen_->set_mode(0);
    screen_->print_text("Foucault", Ending::new_line);
    screen_->move_cursor(25, 70);
    screen_->print_text("unten", Ending::stay);
    settle();
    const XPicture p = shown();
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 480);
    // 400 rows centred in 480: 40 black rows above and below.
    EXPECT_TRUE(black(p, 0, 0, 640, 40));
    EXPECT_TRUE(black(p, 0, 440, 640, 480));
    EXPECT_TRUE(shows_frame(p, 0, 40, 1));
}

struct TypedKey {
    const char* xdotool_name;
    std::string expected;  // empty: no key
};

TEST_F(WindowOnXvfb, KeysArriveAsCodePage437OrScanCodesOnceEach) {
    const std::vector<TypedKey> keys = {
        {"a", "a"},
        {"shift+a", "A"},
        {"7", "7"},
        {"period", "."},
        {"minus", "-"},
        {"adiaeresis", "\x84"},
        {"udiaeresis", "\x81"},
        {"degree", "\xf8"},
        {"ssharp", "\xe1"},
        {"EuroSign", ""},  // not in code page 437
        {"Return", "\r"},
        {"KP_Enter", "\r"},
        {"BackSpace", "\x08"},
        {"Tab", "\t"},
        {"Escape", "\x1b"},
        {"Up", std::string("\0\x48", 2)},
        {"Down", std::string("\0\x50", 2)},
        {"Left", std::string("\0\x4b", 2)},
        {"Right", std::string("\0\x4d", 2)},
        {"Home", std::string("\0\x47", 2)},
        {"End", std::string("\0\x4f", 2)},
        {"Insert", std::string("\0\x52", 2)},
        {"Delete", std::string("\0\x53", 2)},
        {"Prior", std::string("\0\x49", 2)},
        {"Next", std::string("\0\x51", 2)},
        {"F1", std::string("\0\x3b", 2)},
        {"F10", std::string("\0\x44", 2)},
        {"F11", std::string("\0\x85", 2)},
        {"shift", ""},
    };
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "40"};
    std::vector<std::string> expected;
    for (const auto& k : keys) {
        argv.push_back(k.xdotool_name);
        if (!k.expected.empty()) expected.push_back(k.expected);
    }
    const std::vector<std::string> got = poll_while(argv);
    std::string got_text, expected_text;
    for (const auto& k : got) got_text += key_bytes(k);
    for (const auto& k : expected) expected_text += key_bytes(k);
    EXPECT_EQ(got_text, expected_text);
}

TEST_F(WindowOnXvfb, KeysTypedWhileBusyWaitInOrderBehindTheFirstOnes) {
    testing::run_command({"xdotool", "type", "--delay", "20", "12345"});
    std::this_thread::sleep_for(300ms);  // busy: nobody polls
    window_->type_first(script("xy"));
    const std::vector<std::string> got = settle();
    EXPECT_EQ(got, (std::vector<std::string>{"x", "y", "1", "2", "3", "4", "5"}));
}

TEST_F(WindowOnXvfb, AltEnterTwiceIsNoKeyAndLeavesTheWindowAsBefore) {
    // Full screen itself is the window manager's to carry out, and Xvfb
    // runs none here: checked is that the program never sees these Enters
    // and that twice toggled is the window as before.
    draw_test_card();
    settle();
    std::vector<std::string> keys = poll_while({"xdotool", "key", "alt+Return", "alt+KP_Enter"});
    EXPECT_TRUE(keys.empty()) << keys.size() << " keys came, the first " << key_bytes(keys.at(0));
    keys = poll_while({"xdotool", "key", "Return"});
    EXPECT_EQ(keys, std::vector<std::string>{"\r"});
    // Toggled twice: back in the window as before.
    EXPECT_TRUE(shows_frame(shown(), 0, 0, 1));
}

TEST_F(WindowOnXvfb, KeysGivenFirstReachTheProgramOnlyWhenItWaits) {
    settle();  // the program waits: its last poll found nothing
    window_->type_first(script("ab"));
    EXPECT_EQ(window_->poll_key(), "a");
    // A single poll after a key, such as the one that drops a key typed
    // ahead, finds nothing; the next one, a wait, finds the key.
    EXPECT_EQ(window_->poll_key(), "");
    EXPECT_EQ(window_->poll_key(), "b");
    EXPECT_EQ(window_->poll_key(), "");
    EXPECT_EQ(window_->poll_key(), "");
}

TEST_F(WindowOnXvfb, KeysGivenFirstTypedAheadComeAtTheVeryNextPoll) {
    settle();
    // As a run without a window delivers them: "b" and "d" were waiting
    // before the program asked, the shot is no key.
    window_->type_first(script("a<ahead>b<shot>c<ahead>d"));
    const std::vector<std::string> polls = {window_->poll_key(), window_->poll_key(), window_->poll_key(),
                                            window_->poll_key(), window_->poll_key(), window_->poll_key()};
    EXPECT_EQ(polls, (std::vector<std::string>{"a", "b", "", "c", "d", ""}));
}

TEST_F(WindowOnXvfb, EchoOfAKeyIsOnTheWindowBeforeTheNextPollReturns) {
    screen_->set_mode(12);
    settle();
    BackgroundCommand typing({"xdotool", "key", "q"});
    std::string key;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (key.empty() && std::chrono::steady_clock::now() < deadline) key = screen_->poll_key();
    ASSERT_EQ(key, "q");
    screen_->move_cursor(1, 1);
    screen_->put_chars(key);
    // One poll: the screen presents its frame, then looks at the keyboard.
    screen_->poll_key();
    EXPECT_TRUE(shows_frame(shown(), 0, 0, 1));
}

TEST_F(WindowOnXvfb, ALongDrawingIsShownAsItGrowsAndATonesScreenBeforeItSounds) {
    screen_->set_mode(12);
    settle();
    // Drawing for 150 ms without a poll, and for at least 200 drawings of a
    // millisecond or more each, however few of them a busy machine gets
    // through in that time (the screen offers its frame every 64 drawings,
    // and the window shows it once 16 ms have passed): what has been drawn
    // is on the window by the end, though the program has not waited for a
    // key.
    const auto t0 = std::chrono::steady_clock::now();
    for (int n = 0; n < 200 || std::chrono::steady_clock::now() - t0 < 150ms; ++n) {
        screen_->draw_line(Point{0, 0}, Point{static_cast<float>(n % 640), 479}, 12, LineKind::filled_box);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(shown().at(0, 240), 0xff5555u) << "attribute 12 by default is 63,21,21";

    // A tone: the screen it belongs to is on the window before it sounds.
    screen_->draw_line(Point{0, 0}, Point{639, 479}, 9, LineKind::filled_box);
    screen_->play_tone(500, 1);
    EXPECT_TRUE(shows_frame(shown(), 0, 0, 1));
}

TEST_F(WindowOnXvfb, F12SavesTheScreenAsShownAndIsNoKey) {
    const auto dir = std::filesystem::temp_directory_path() / ("knifeedge-f12-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto old_dir = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    draw_test_card();
    settle();
    ::testing::internal::CaptureStderr();
    const std::vector<std::string> keys = poll_while({"xdotool", "key", "F12"});
    const std::string said = ::testing::internal::GetCapturedStderr();
    std::filesystem::current_path(old_dir);

    EXPECT_TRUE(keys.empty()) << keys.size() << " keys came, the first " << key_bytes(keys.at(0));
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    const std::string name = saved[0].filename().string();
    // knifeedge-YYYYMMDD-HHMMSS.png
    EXPECT_EQ(name.size(), std::string("knifeedge-20261231-051500.png").size()) << name;
    EXPECT_EQ(name.rfind("knifeedge-", 0), 0u) << name;
    EXPECT_NE(said.find(name), std::string::npos) << "standard error: " << said;

    const auto png = e2e::read_png(saved[0].string());
    ASSERT_TRUE(png.has_value());
    ASSERT_EQ(png->width, 640);
    ASSERT_EQ(png->height, 480);
    const Frame f = screen_->frame();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t want = rgb_of(*f.palette, f.attrs[y * 640 + x]);
            const auto got = png->at(x, y);
            ASSERT_EQ((std::uint32_t{got[0]} << 16) | (got[1] << 8) | got[2], want) << "(" << x << ", " << y << ")";
        }
    std::filesystem::remove_all(dir);
}

TEST_F(WindowOnXvfb, InterruptEndsTheSessionWithStatus0FromPollAndTone) {
    raise(SIGINT);  // SDL turns it into a quit event, as closing the window does
    try {
        settle();
        FAIL() << "poll_key went on after the quit";
    } catch (const SessionEnded& ended) {
        EXPECT_EQ(ended.exit_status, 0);
    }
    EXPECT_THROW(screen_->play_tone(500, 4), SessionEnded);
}

// Standard error into a file while it lives.
class StandardErrorToFile {
public:
    explicit StandardErrorToFile(const std::filesystem::path& path)
        : path_(path), kept_(dup(2)) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    ~StandardErrorToFile() {
        dup2(kept_, 2);
        close(kept_);
    }
    std::string text() const {
        std::ifstream in(path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path path_;
    int kept_;
};

TEST_F(WindowOnXvfb, AnXErrorIsNamedInOneLineAndTheWindowGoesOn) {
    // Another client destroys the window; what the window asks of it from
    // then on, the server refuses with an error that comes back after the
    // fact, as Xlib's own handler would end the program for.
    draw_test_card();
    settle();
    const auto log = std::filesystem::temp_directory_path() / ("knifeedge-x-error-" + std::to_string(getpid()));
    std::string said;
    {
        const StandardErrorToFile to_file(log);
        ::Display* other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
        XDestroyWindow(other, std::stoul(window_id_));
        XSync(other, False);
        XCloseDisplay(other);
        // The window draws on; the first refusal comes within a frame or two.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        for (int row = 3; said.empty() && std::chrono::steady_clock::now() < deadline; row = row % 20 + 3) {
            screen_->move_cursor(row, 3);
            screen_->print_text("noch da", Ending::stay);
            settle(50ms);
            said = to_file.text();
        }
    }
    std::filesystem::remove(log);
    ASSERT_FALSE(said.empty()) << "no X error was reported";
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind("knifeedge: X error, the window goes on: ", 0), 0u) << line;
        EXPECT_NE(line.find(" in request "), std::string::npos) << line;
    }
    // Still here: the next key is asked for as before.
    EXPECT_EQ(window_->poll_key(), "");
}

TEST_F(WindowOnXvfb, AProblemIsNamedInTheTitleUntilItIsGone) {
    window_->show_problem("Sitzungsdatei: Platte voll");
    settle(50ms);
    EXPECT_EQ(testing::title_once(window_id_, "knifeedge \u2014 Sitzungsdatei: Platte voll", 2s),
              "knifeedge \u2014 Sitzungsdatei: Platte voll");
    window_->show_problem("");
    settle(50ms);
    EXPECT_EQ(testing::title_once(window_id_, "knifeedge", 2s), "knifeedge");
}

TEST_F(WindowOnXvfb, WaitingForAKeySleepsInsteadOfSpinning) {
    screen_->set_mode(12);
    settle();
    timespec cpu0{}, cpu1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
    const auto t0 = std::chrono::steady_clock::now();
    int polls = 0;
    while (std::chrono::steady_clock::now() - t0 < 3s) {
        EXPECT_TRUE(screen_->poll_key().empty());
        ++polls;
    }
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
    const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu_s = (cpu1.tv_sec - cpu0.tv_sec) + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e9;
    // A poll loop that spins takes a whole core; waiting takes well under
    // one percent here, a bound with room for a loaded machine.
    EXPECT_LT(cpu_s / wall_s, 0.02) << cpu_s << " s of processor in " << wall_s << " s";
    // Each empty poll after an empty one waits 20 ms for events.
    EXPECT_LT(polls, 3000 / 15) << polls << " polls in 3 s";
    std::printf("idle: %.3f %% of a core, %d polls in %.1f s\n", 100 * cpu_s / wall_s, polls, wall_s);
}

// A desktop of 2000 x 1200: the first window takes the factor 2.
class BigDesktop : public WindowOnXvfb {
protected:
    BigDesktop() : WindowOnXvfb(2000, 1200) {}
};

TEST_F(BigDesktop, FirstWindowUsesTheLargestWholeFactorThatFits) {
    draw_test_card();
    settle();
    const XPicture p = shown();
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 960);
    EXPECT_TRUE(shows_frame(p, 0, 0, 2));
}

TEST_F(BigDesktop, ResizedWindowKeepsTheAspectWithWholeFactorsAndLetterbox) {
    draw_test_card();
    // xwd reads only what lies on the X screen: the window goes to its corner.
    testing::run_command({"xdotool", "windowmove", "--sync", window_id_, "0", "0"});
    settle();
    // 1000 x 700: factor 1, centred at (180, 110).
    testing::run_command({"xdotool", "windowsize", "--sync", window_id_, "1000", "700"});
    settle();
    XPicture p = shown();
    ASSERT_EQ(p.width, 1000);
    ASSERT_EQ(p.height, 700);
    EXPECT_TRUE(shows_frame(p, 180, 110, 1));
    EXPECT_TRUE(black(p, 0, 0, 1000, 110));
    EXPECT_TRUE(black(p, 0, 0, 180, 700));

    // 1300 x 1000: factor 2, 1280 x 960 at (10, 20), every pixel a 2 x 2 block.
    testing::run_command({"xdotool", "windowsize", "--sync", window_id_, "1300", "1000"});
    settle();
    p = shown();
    ASSERT_EQ(p.width, 1300);
    EXPECT_TRUE(shows_frame(p, 10, 20, 2));
    EXPECT_TRUE(black(p, 0, 980, 1300, 1000));

    // 320 x 300: smaller than the screen, shrunk to 320 x 240 at (0, 30).
    testing::run_command({"xdotool", "windowsize", "--sync", window_id_, "320", "300"});
    settle();
    p = shown();
    ASSERT_EQ(p.width, 320);
    EXPECT_TRUE(black(p, 0, 0, 320, 30));
    EXPECT_TRUE(black(p, 0, 270, 320, 300));
    EXPECT_EQ(p.at(13 * 20 + 10, 30 + 200), 0xff55ffu) << "the box of attribute 13, halved";
}

TEST(NoDisplay, GivesNoWindowAndAOneLineReason) {
    for (const char* display : {static_cast<const char*>(nullptr), ":"}) {
        if (display) setenv("DISPLAY", display, 1);
        else unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        std::string error;
        auto window = open_window_platform(error);
        EXPECT_EQ(window, nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace knifeedge
