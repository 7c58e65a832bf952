// The knifeedge binary run headless: when scripted keys reach the dialogue,
// the dumps and their numbering, the pictures, the tones and the exit
// statuses.
#include "e2e/session.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>

namespace knifeedge::e2e {
namespace {

// From the title to the main menu: any key, a 200 mm f/6 mirror with the
// recommended 4 zones, a sphere, the recommended radii, four readings and
// Enter at the magnification prompt.
constexpr std::string_view to_menu = "x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n";

std::string keys_after_menu(std::string_view more) { return std::string(to_menu) + std::string(more); }

int line_count(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

TEST(Headless, TitleScreenThenKeysRunOut) {
    const auto s = run_session("");
    EXPECT_EQ(s.exit_status, 3) << s.report();
    ASSERT_EQ(s.dumps.size(), 1u) << s.report();  // the final dump only
    const Dump& d = s.last();
    ASSERT_EQ(d.rows(), 25);
    EXPECT_TRUE(row_is(d, 3, "      P  R  O  G  R  A  M  M"));
    EXPECT_TRUE(colours_are(d, 3, 6, ".a..a"));
    EXPECT_TRUE(row_is(d, 6, "      von ohlen Objektivspiegeln,"));
    EXPECT_TRUE(colours_are(d, 6, 7, "777"));
    EXPECT_TRUE(row_is(d, 15, "      als auch auf dem Wellenfront für Lamda=5600 Å."));
    EXPECT_TRUE(s.tones_listed);
    EXPECT_TRUE(s.tones.empty());
}

TEST(Headless, TextModePictureShowsThePaletteColours) {
    const auto s = run_session("");
    ASSERT_EQ(s.dumps.size(), 1u) << s.report();
    std::string error;
    const auto png = read_png(s.last().png_path, &error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->width, 640);
    EXPECT_EQ(png->height, 400);
    // Every pixel of a cell is black or the colour of its character: the
    // "P" of row 3 (colour 10), the "v" of row 6 (colour 7); row 1 is blank.
    struct Case {
        int row, col;
        Rgb8 ink;
    };
    for (const Case c : {Case{3, 7, {85, 255, 85}}, Case{6, 7, {170, 170, 170}}, Case{1, 1, {0, 0, 0}}}) {
        int lit = 0;
        for (int y = (c.row - 1) * 16; y < c.row * 16; ++y)
            for (int x = (c.col - 1) * 8; x < c.col * 8; ++x) {
                const Rgb8 p = png->at(x, y);
                if (p == Rgb8{0, 0, 0}) continue;
                ++lit;
                EXPECT_EQ(p, c.ink) << "pixel " << x << "," << y;
            }
        EXPECT_EQ(lit > 0, c.ink != (Rgb8{0, 0, 0})) << "row " << c.row;
    }
}

TEST(Headless, ShotsAreNumberedInOrderAndTheFinalDumpComesLast) {
    const auto s = run_session("<shot>x<shot>");
    EXPECT_EQ(s.exit_status, 3) << s.report();
    ASSERT_EQ(s.dumps.size(), 3u) << s.report();
    EXPECT_EQ(s.dumps[0].rows(), 25);  // the title, waiting for its key
    EXPECT_TRUE(row_is(s.dumps[0], 3, "      P  R  O  G  R  A  M  M"));
    for (int i : {1, 2}) {  // the diameter prompt; the run ended there
        EXPECT_EQ(s.dumps[i].rows(), 30);
        EXPECT_TRUE(row_contains(s.dumps[i], 25, "      Spiegel Durchmesser = mm. ? "));
    }
    EXPECT_EQ(s.dumps[1].text, s.dumps[2].text);
    for (const auto& d : s.dumps) {
        for (int r = 1; r <= d.rows(); ++r) EXPECT_EQ(characters_of(d.row(r)).size(), 80u);
        EXPECT_EQ(d.colours.size(), d.text.size());
    }
}

TEST(Headless, AWholeSessionEndsWithChoiceFiveAndListsItsTones) {
    const auto s = run_session(keys_after_menu("<shot>9<shot>\n<shot>5"));
    EXPECT_EQ(s.exit_status, 0) << s.report();
    ASSERT_EQ(s.dumps.size(), 4u) << s.report();
    EXPECT_TRUE(row_contains(s.dumps[0], 3, "Hauptmenu"));
    EXPECT_TRUE(row_is(s.dumps[0], 17, ""));
    EXPECT_TRUE(row_contains(s.dumps[1], 17, "                               zwischen 1 und 5)"));
    EXPECT_TRUE(colours_are(s.dumps[1], 17, 32, "cccccccc"));
    // A wrong key, Enter, gives the message and tone again.
    EXPECT_EQ(s.tones, (std::vector<Tone>{{500, 4}, {500, 4}}));
    std::ifstream in(s.dir / "dump" / "tones.txt");
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "500 4\n500 4\n");
}

TEST(Headless, AKeyTypedAheadOfTheMenuIsSwallowedByTheReduction) {
    struct Case {
        std::string_view after_magnification;
        int exit_status;
    };
    const Case cases[] = {
        {"5", 0},                // typed when the menu waits: taken
        {"<ahead>5", 3},         // waiting during the reduction: discarded, then the keys run out
        {"<ahead>1<ahead>5", 0}, // the second pending key reaches the menu
        {"<ahead>9", 3},         // discarded without a message or a tone
    };
    for (const auto& c : cases) {
        const auto s = run_session(keys_after_menu(c.after_magnification));
        EXPECT_EQ(s.exit_status, c.exit_status) << c.after_magnification << "\n" << s.report();
        ASSERT_FALSE(s.dumps.empty());
        EXPECT_TRUE(row_contains(s.last(), 3, "Hauptmenu")) << c.after_magnification;
        EXPECT_TRUE(s.tones.empty()) << c.after_magnification;
    }
}

TEST(Headless, TheTitleWaitTakesExactlyOneKey) {
    // "xy": the title takes x; y is the diameter's first character.
    const auto s = run_session("xy<shot>");
    EXPECT_EQ(s.exit_status, 3) << s.report();
    ASSERT_EQ(s.dumps.size(), 2u) << s.report();
    EXPECT_TRUE(row_is(s.dumps[0], 25, "      Spiegel Durchmesser = mm. ? y"));
}

TEST(Headless, ABadKeyFileStopsBeforeTheRunWithFileLineAndColumn) {
    const auto s = run_session("200\n12<Foo>\n");
    EXPECT_EQ(s.exit_status, 2);
    EXPECT_EQ(line_count(s.stderr_text), 1) << s.stderr_text;
    EXPECT_NE(s.stderr_text.find("keys.txt:2:3:"), std::string::npos) << s.stderr_text;
    EXPECT_NE(s.stderr_text.find("<Foo>"), std::string::npos) << s.stderr_text;
    EXPECT_TRUE(s.dumps.empty());
    EXPECT_FALSE(s.tones_listed);
}

TEST(Headless, CommandLine) {
    struct Case {
        std::vector<std::string> args;
        int exit_status;
        std::string_view stdout_holds;
        std::string_view stderr_holds;
    };
    const Case cases[] = {
        {{"--help"}, 0, "--headless", ""},
        {{"--headless", "--frobnicate"}, 2, "", "--frobnicate"},
        {{"--headless", "--keys"}, 2, "", "--keys"},
        {{"--headless", "--keys", "no-such-file.txt"}, 2, "", "no-such-file.txt"},
        {{"--dump", "somewhere"}, 2, "", "--headless"},
        {{"--headless", "--keys", "a", "--keys", "b"}, 2, "", "--keys"},
    };
    const auto dir = detail::fresh_dir();
    for (const auto& c : cases) {
        std::string out, err;
        const int status = run_binary(c.args, dir, out, err);
        const std::string args = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(status, c.exit_status) << args << "\n" << err;
        EXPECT_NE(out.find(c.stdout_holds), std::string::npos) << args;
        EXPECT_NE(err.find(c.stderr_holds), std::string::npos) << args << "\n" << err;
        if (c.exit_status == 2) {
            EXPECT_EQ(line_count(err), 1) << args << "\n" << err;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(Headless, WithoutADumpFolderTheRunStillEnds) {
    const auto dir = detail::fresh_dir();
    { std::ofstream(dir / "keys.txt") << keys_after_menu("5"); }
    std::string out, err;
    EXPECT_EQ(run_binary({"--headless", "--keys", (dir / "keys.txt").string()}, dir, out, err), 0) << err;
    std::filesystem::remove_all(dir);
}

// What a key file must not be, and what the program says: one line on
// standard error that names the file, status 2, before anything runs.
TEST(Headless, KeyFilesThatAreNoKeyFilesAreRefusedInOneLine) {
    const auto dir = detail::fresh_dir();
    const auto big = dir / "big.txt";
    {
        // A valid key file, one byte longer than 1 MiB: the title key, then blanks.
        std::ofstream(big, std::ios::binary) << "x" << std::string(1024 * 1024, ' ');
    }
    const auto fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::vector<std::string> args;
        std::string names;       // in the message
        std::string_view holds;  // in the message too
    };
    const Case cases[] = {
        {{"--headless", "--keys", big.string()}, big.string(), "1 MiB"},
        {{"--headless", "--keys", "/dev/zero"}, "/dev/zero", "not a regular file"},
        {{"--headless", "--keys", dir.string()}, dir.string(), "folder"},
        {{"--headless", "--keys", fifo.string()}, fifo.string(), "not a regular file"},
        {{"--keys", dir.string()}, dir.string(), "folder"},  // before any window opens
        {{"--headless", "--keys", (dir / "missing.txt").string()}, "missing.txt", "No such file"},
        {{"--headless"}, "--keys", "--headless needs"},
    };
    for (const auto& c : cases) {
        std::string out, err;
        const int status = run_binary(c.args, dir, out, err, std::chrono::seconds(20));
        const std::string args = c.args.back();
        EXPECT_EQ(status, 2) << args << "\n" << err;
        EXPECT_EQ(line_count(err), 1) << args << "\n" << err;
        EXPECT_NE(err.find(c.names), std::string::npos) << args << "\n" << err;
        EXPECT_NE(err.find(c.holds), std::string::npos) << args << "\n" << err;
        EXPECT_EQ(out, "") << args;
    }
    std::filesystem::remove_all(dir);
}

TEST(Headless, AKeyFileOfExactly1MiBIsTyped) {
    // The title key, then blanks typed into the diameter (the line keeps
    // its first 255); the keys run out there.
    const auto s = run_session("x" + std::string(1024 * 1024 - 1, ' '));
    EXPECT_EQ(s.exit_status, 3) << s.report();
    EXPECT_TRUE(row_contains(s.last(), 25, "      Spiegel Durchmesser = mm. ? ")) << s.report();
}

TEST(Headless, AHugeKeyFileIsRefusedWithoutBeingReadIntoMemory) {
    const auto dir = detail::fresh_dir();
    std::string out, err;
    // What the program takes at its smallest, for comparison.
    ASSERT_EQ(run_binary({"--help"}, dir, out, err), 0);
    rusage small{};
    getrusage(RUSAGE_CHILDREN, &small);
    // 50 MB, sparse: the disk holds next to nothing of it.
    const auto huge = dir / "huge.txt";
    { std::ofstream(huge, std::ios::binary) << "x"; }
    std::filesystem::resize_file(huge, 50'000'000);
    EXPECT_EQ(run_binary({"--headless", "--keys", huge.string()}, dir, out, err), 2) << err;
    EXPECT_NE(err.find("1 MiB"), std::string::npos) << err;
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    // ru_maxrss (KiB) is the largest of the children so far: reading the
    // whole file would add 50 MB at least.
    EXPECT_LT(after.ru_maxrss, small.ru_maxrss + 8 * 1024) << after.ru_maxrss << " KiB against " << small.ru_maxrss;
    std::filesystem::remove_all(dir);
}

TEST(Headless, KeysThatRunOutSayWhereTheProgramWaited) {
    struct Case {
        std::string keys;
        std::string_view said;  // the rest of the one line after the key file's name
    };
    const Case cases[] = {
        // At the diameter prompt, "20" typed: the input row as the screen shows it.
        {"x20", ": the keys ran out at row 25, where the program waited for a typed line: "
                "\"Spiegel Durchmesser = mm. ? 20\""},
        // At the title and the menu: a single key, the screen by its first text.
        {"", ": the keys ran out while the program waited for a single key at the screen "
             "\"P  R  O  G  R  A  M  M\""},
        {std::string(to_menu), ": the keys ran out while the program waited for a single key at the screen "
                               "\"Hauptmenu\""},
    };
    for (const auto& c : cases) {
        const auto s = run_session(c.keys);
        EXPECT_EQ(s.exit_status, 3) << c.keys;
        const std::string expected = "knifeedge: " + (s.dir / "keys.txt").string() + std::string(c.said) + "\n";
        EXPECT_EQ(s.stderr_text, expected) << c.keys;
    }
}

TEST(Headless, HelpListsEveryKeyNameAndTheyAreTakenInAnyCase) {
    const auto dir = detail::fresh_dir();
    std::string out, err;
    ASSERT_EQ(run_binary({"--help"}, dir, out, err), 0);
    EXPECT_EQ(out.find("..."), std::string::npos) << out;
    EXPECT_EQ(out.find("\u2026"), std::string::npos) << out;
    const std::vector<std::string> names = {"Enter", "Esc", "Backspace", "Tab",  "lt",   "Up",    "Down", "Left",
                                            "Right", "Home", "End",      "Ins",  "Del",  "PgUp",  "PgDn", "F1",
                                            "F2",    "F3",  "F4",        "F5",   "F6",   "F7",    "F8",   "F9",
                                            "F10",   "F11", "F12",       "shot", "ahead"};
    for (const auto& name : names) EXPECT_NE(out.find("<" + name + ">"), std::string::npos) << name << "\n" << out;
    std::filesystem::remove_all(dir);

    // The same session in two spellings of its key names dumps the same.
    const auto a = run_session("x2<Backspace>3<shot><Esc>4<shot>");
    const auto b = run_session("x2<BACKSPACE>3<SHOT><esc>4<Shot>");
    ASSERT_EQ(a.dumps.size(), 3u) << a.report();
    ASSERT_EQ(b.dumps.size(), 3u) << b.report();
    EXPECT_TRUE(row_is(a.dumps[0], 25, "      Spiegel Durchmesser = mm. ? 3")) << a.report();
    EXPECT_TRUE(row_is(a.dumps[1], 25, "      Spiegel Durchmesser = mm. ? 4")) << a.report();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.dumps[i].text, b.dumps[i].text) << i;
}

}  // namespace
}  // namespace knifeedge::e2e
