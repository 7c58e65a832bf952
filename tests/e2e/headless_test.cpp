// The knifeedge binary run headless: when scripted keys reach the dialogue,
// the dumps and their numbering, the pictures, the tones and the exit
// statuses.
#include "e2e/session.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(run_binary({"--headless"}, dir, out, err), 3) << err;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace knifeedge::e2e
