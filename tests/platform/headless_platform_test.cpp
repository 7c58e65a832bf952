// The headless platform: when scripted keys reach the program, when the
// screen is dumped and what the dump files hold, the recorded tones.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "e2e/session.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_run_status.h"
#include "platform/keys/key_script.h"
#include "screen/cp437.h"
#include "screen/font.h"
#include "screen/palette.h"
#include "screen/types.h"

namespace knifeedge {
namespace {

// A text that fails to parse is noted as a failure, but the items are still returned, so the test
// runs on with whatever the parser gave.
ScriptItems script(std::string_view text) {
    std::string error;
    auto items = parse_key_script(text, "test", error);
    EXPECT_EQ(error, "");
    return items;
}

// Polls and writes what each poll gave: a key's text, "-" for nothing, and
// "end" when the session ended.
std::string polls(HeadlessPlatform& p, int n) {
    // The text can stand for fewer polls than n, because the loop stops at the first SessionEnded.
    // A script "ab" polled up to ten times gives "-a-b-end3": five polls that return and a sixth
    // that throws with status 3.
    std::string out;
    for (int i = 0; i < n; ++i) {
        try {
            const std::string k = p.poll_key();
            out += k.empty() ? "-" : k;
        } catch (const SessionEnded& e) {
            out += "end" + std::to_string(e.exit_status);
            break;
        }
    }
    return out;
}

TEST(HeadlessKeys, AKeyComesOnlyWhenTheProgramWaits) {
    HeadlessPlatform p(script("ab"), std::nullopt);
    EXPECT_EQ(polls(p, 10), "-a-b-end3");
}

TEST(HeadlessKeys, OneEmptyPollLeavesTheNextKeyForTheWait) {
    // A program that looks for a pending key once, finds none, then waits.
    HeadlessPlatform p(script("ab"), std::nullopt);
    // Exactly two polls, so the session stays open for the single calls below. Handing out "a"
    // starts the count of empty polls anew, which is why "b" again needs one empty poll before it.
    EXPECT_EQ(polls(p, 2), "-a");
    EXPECT_EQ(p.poll_key(), "");  // the discarding poll
    EXPECT_EQ(p.poll_key(), "b");  // the wait: second empty poll in a row
}

TEST(HeadlessKeys, KeysTypedAheadComeAtTheVeryNextPoll) {
    HeadlessPlatform first(script("<ahead>x"), std::nullopt);
    EXPECT_EQ(polls(first, 10), "x-end3");
    HeadlessPlatform later(script("a<ahead>b<ahead><Up>c"), std::nullopt);
    // <ahead> covers only the one key after it: b and Up come without an empty poll, while c waits
    // for one again. Up is two characters, a zero byte and 72, so it is joined as a std::string,
    // which keeps the zero byte.
    EXPECT_EQ(polls(later, 10), "-ab" + (std::string{'\0', 72}) + "-c-end3");
}

TEST(HeadlessKeys, NoKeysAtAllEndsAtTheFirstWait) {
    HeadlessPlatform p({}, std::nullopt);
    EXPECT_EQ(polls(p, 10), "-end3");
}

class DumpFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "knifeedge-headless-XXXXXX").string();
        // mkdtemp replaces the X's inside pattern itself, so the string must be writable and root
        // may be taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        dir = root / "new" / "dump";  // missing folders are created
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::optional<DumpFolder> folder() {
        // The folder is prepared before a platform gets it. A failure here is reported but does
        // not stop the test, since the method has to return a value.
        DumpFolder f(dir);
        std::string error;
        EXPECT_TRUE(f.prepare(error)) << error;
        return f;
    }
    // Reads in binary so that line ends are compared byte for byte. A file that is missing reads
    // as an empty text, not as an error of its own.
    std::string file(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path root;
    std::filesystem::path dir;
};

// A frame painted by hand: a text in one colour at row 1, column 1.
struct TextFrame {
    // The constructor sizes attrs through height(), which reads mode. Every pixel starts as colour
    // 0 and only the set bits of the letters get the given colour.
    TextFrame(int mode, std::string_view utf8, int colour) : mode(mode), attrs(640 * height(), 0) {
        int col = 0;
        for (char c : to_cp437(utf8)) {
            // Each character fills a cell 8 pixels wide and 16 high, its leftmost pixel in bit
            // 0x80. The second character starts at pixel 8. A text may have at most 80 characters,
            // as the next would start at pixel 640, which is already the following pixel line. The
            // cast keeps characters above 127 from becoming negative indexes.
            for (int dy = 0; dy < 16; ++dy)
                for (int dx = 0; dx < 8; ++dx)
                    if (cp437_font[static_cast<std::uint8_t>(c)][dy] & (0x80 >> dx))
                        attrs[static_cast<std::size_t>(dy) * 640 + col * 8 + dx] = static_cast<std::uint8_t>(colour);
            ++col;
        }
    }
    // With cells 16 pixels high, mode 12 has 480 / 16 = 30 text rows and any other mode 400 / 16 =
    // 25.
    int height() const { return mode == 12 ? 480 : 400; }
    // The frame points into attrs and palette and copies neither, so this object must live as long
    // as the frame is read.
    Frame frame() const { return Frame{640, height(), mode, attrs.data(), &palette, 1}; }

    // Must stay declared before attrs: members are initialised in this order, and the size of
    // attrs depends on mode.
    int mode;
    std::vector<std::uint8_t> attrs;
    Palette palette = default_palette;
};

TEST_F(DumpFolderTest, ShotsDumpTheScreenAsItStandsWhenTheProgramWaits) {
    // Each frame carries its own word, so the first row of a dump tells which frame was on the
    // screen when it was written.
    const TextFrame first(0, "erste", 7), second(12, "zweite", 14), last(12, "Ende", 2);
    HeadlessPlatform p(script("<shot>a<shot><shot>b<shot>"), folder());
    p.present(first.frame());
    EXPECT_EQ(p.poll_key(), "");
    EXPECT_EQ(p.dumps_written(), 0);  // not waiting yet
    EXPECT_EQ(p.poll_key(), "a");
    EXPECT_EQ(p.dumps_written(), 1);
    p.present(second.frame());
    EXPECT_EQ(polls(p, 2), "-b");
    // Both shots before b are taken at the same wait, so the count goes from 1 to 3 and files 2
    // and 3 show the same screen.
    EXPECT_EQ(p.dumps_written(), 3);
    EXPECT_EQ(polls(p, 3), "-end3");  // the last shot still comes at the wait
    EXPECT_EQ(p.dumps_written(), 4);
    p.finish(last.frame());
    // finish writes one more dump, of the frame it is given, without any <shot> in the script.
    EXPECT_EQ(p.dumps_written(), 5);

    // Pads the number to four digits, 1 to "0001.txt" and 10 to "0010.txt", and keeps ten bytes of
    // the first line. Bytes equal characters here because the words painted are plain ASCII.
    const auto row_one = [&](int n) { return file((n < 10 ? "000" : "00") + std::to_string(n) + ".txt").substr(0, 10); };
    EXPECT_EQ(row_one(1), "erste     ");
    EXPECT_EQ(row_one(2), "zweite    ");
    EXPECT_EQ(row_one(3), "zweite    ");
    EXPECT_EQ(row_one(4), "zweite    ");
    EXPECT_EQ(row_one(5), "Ende      ");
    EXPECT_FALSE(std::filesystem::exists(dir / "0006.txt"));
}

TEST_F(DumpFolderTest, DumpFilesHaveOneLineOf80CharactersPerTextRow) {
    const TextFrame text_mode(0, "Größe", 7), graphics(12, "«ë»", 10);
    HeadlessPlatform p(script("<shot>"), folder());
    p.present(text_mode.frame());
    EXPECT_EQ(polls(p, 3), "-end3");
    p.finish(graphics.frame());
    struct Case {
        std::string stem;
        int rows;
        std::string first_text;
        std::string first_colours;
    };
    // The first dump comes from the <shot>, the second from finish. A colour is one hexadecimal
    // digit per cell, so colour 10 is written as "a", and blank cells show a dot.
    const Case cases[] = {
        {"0001", 25, "Größe", "77777"},
        {"0002", 30, "«ë»", "aaa"},
    };
    for (const auto& c : cases) {
        const std::string text = file(c.stem + ".txt");
        const std::string colours = file(c.stem + ".fg.txt");
        const auto text_lines = e2e::detail::lines_of(text);
        const auto colour_lines = e2e::detail::lines_of(colours);
        ASSERT_EQ(text_lines.size(), static_cast<std::size_t>(c.rows)) << c.stem;
        ASSERT_EQ(colour_lines.size(), static_cast<std::size_t>(c.rows)) << c.stem;
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(colours.back(), '\n');
        for (const auto& line : text_lines) EXPECT_EQ(screen_length(line), 80u) << c.stem;
        for (const auto& line : colour_lines) EXPECT_EQ(line.size(), 80u) << c.stem;
        // The padding counts characters, not bytes: "Größe" is 5 characters in 7 bytes, so 75
        // spaces must follow it. The colour line is plain ASCII, where size() will do.
        EXPECT_EQ(text_lines[0], c.first_text + std::string(80 - screen_length(c.first_text), ' '));
        EXPECT_EQ(colour_lines[0], c.first_colours + std::string(80 - c.first_colours.size(), '.'));
        EXPECT_EQ(text_lines[1], std::string(80, ' '));
        EXPECT_EQ(colour_lines[1], std::string(80, '.'));
    }
}

TEST_F(DumpFolderTest, PicturesShowEveryPixelInItsPaletteColour) {
    TextFrame text_mode(0, "", 0), graphics(12, "", 0);
    // Pixels lie row by row, 640 to a row. Index 0 is the top left corner and 640 * 400 - 1 the
    // bottom right; below, 640 * 479 is the start of the last row and 639 the end of the first.
    text_mode.attrs[0] = 1;
    text_mode.attrs[640 * 400 - 1] = 14;
    graphics.attrs[640 * 479] = 13;
    graphics.attrs[639] = 6;
    graphics.palette[13] = {18, 9, 0};  // a changed entry shows in what is drawn
    HeadlessPlatform p(script("<shot>"), folder());
    p.present(text_mode.frame());
    EXPECT_EQ(polls(p, 3), "-end3");
    p.finish(graphics.frame());

    std::string error;
    const auto a = e2e::read_png((dir / "0001.png").string(), &error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->width, 640);
    EXPECT_EQ(a->height, 400);
    EXPECT_EQ(a->at(0, 0), (e2e::Rgb8{0, 0, 170}));
    EXPECT_EQ(a->at(639, 399), (e2e::Rgb8{255, 255, 85}));
    EXPECT_EQ(a->at(1, 0), (e2e::Rgb8{0, 0, 0}));

    const auto b = e2e::read_png((dir / "0002.png").string(), &error);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(b->width, 640);
    EXPECT_EQ(b->height, 480);
    // Palette parts run from 0 to 63 and picture parts from 0 to 255: 18 * 255 / 63 is about 72.9,
    // giving 73, and 9 gives 36.
    EXPECT_EQ(b->at(0, 479), (e2e::Rgb8{73, 36, 0}));
    EXPECT_EQ(b->at(639, 0), (e2e::Rgb8{170, 85, 0}));
}

TEST_F(DumpFolderTest, TonesAreRecordedInOrderAndListedAtTheEnd) {
    HeadlessPlatform p({}, folder());
    p.play_tone(500, 4);
    p.play_tone(440.5f, 0.25f);
    p.play_tone(1000, 0.1f);
    EXPECT_EQ(p.tones(), (std::vector<RecordedTone>{{500, 4}, {440.5f, 0.25f}, {1000, 0.1f}}));
    p.finish(TextFrame(0, "", 0).frame());
    // Numbers are written in their short form: the float 0.1 must not appear as 0.100000001, nor
    // 500 with decimals.
    EXPECT_EQ(file("tones.txt"), "500 4\n440.5 0.25\n1000 0.1\n");
}

TEST(DumpFolder, AFolderThatCannotBeMadeIsReported) {
    // The process id in the name keeps test runs going on at the same time from sharing the file.
    const auto base = std::filesystem::temp_directory_path() / ("knifeedge-file-" + std::to_string(getpid()));
    { std::ofstream(base) << "x"; }
    DumpFolder f(base / "dump");  // below a plain file
    std::string error;
    EXPECT_FALSE(f.prepare(error));
    EXPECT_NE(error.find("dump"), std::string::npos) << error;
    std::filesystem::remove(base);
}

TEST(RunStatus, EachWayARunEndsHasItsExitStatus) {
    struct Case {
        std::function<void()> dialogue;
        int status;
        std::string err;
    };
    // A SessionEnded gives its own status and prints nothing, an IllegalFunctionCall prints its
    // bare message, and another exception is marked as an internal error. Each must be caught
    // inside run_to_exit_status, as one that escaped would fail the test.
    const Case cases[] = {
        {[] {}, 0, ""},
        {[] { throw SessionEnded{3}; }, 3, ""},
        {[] { throw SessionEnded{0}; }, 0, ""},
        {[] { throw IllegalFunctionCall{}; }, 1, "Illegal function call\n"},
        {[] { throw std::runtime_error("boom"); }, 1, "knifeedge: internal error: boom\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(run_to_exit_status(c.dialogue, err), c.status) << c.err;
        EXPECT_EQ(err.str(), c.err);
    }
}

}  // namespace
}  // namespace knifeedge
