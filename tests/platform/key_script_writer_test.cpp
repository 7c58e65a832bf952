// Keys written as key-file text: every key a platform hands the program
// reads back as the same key, typed ahead or not, and the texts are those
// of the key-file syntax a person writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys/key_script.h"
#include "platform/keys/key_script_writer.h"

namespace knifeedge {
namespace {

using K = ScriptItem::Kind;

std::string scan(int code) { return std::string{'\0', static_cast<char>(code)}; }

// Every key text the program can take: each byte of code page 437 but the
// zero byte (the control keys among them), the cursor block and F1 to F12.
std::vector<std::string> every_key() {
    std::vector<std::string> keys;
    for (int b = 1; b < 256; ++b) keys.emplace_back(1, static_cast<char>(b));
    for (int code : {71, 72, 73, 75, 77, 79, 80, 81, 82, 83}) keys.push_back(scan(code));
    for (int code = 59; code <= 68; ++code) keys.push_back(scan(code));
    keys.push_back(scan(133));
    keys.push_back(scan(134));
    return keys;
}

TEST(KeyScriptWriter, EveryKeyReadsBackAsItselfTypedAheadOrNot) {
    ScriptItems items;
    for (const auto& key : every_key()) {
        items.push_back({K::key, key, false});
        items.push_back({K::key, key, true});
        items.push_back({K::shot, "", false});
    }
    const std::string text = key_script_text(items);
    std::string error;
    EXPECT_EQ(parse_key_script(text, "session.keys", error), items) << error;
    // A fixed-source session's keys read back as one too.
    items.set_fixed_source(true);
    EXPECT_EQ(key_script_text(items), "<FixedSource>" + text);
    EXPECT_EQ(parse_key_script(key_script_text(items), "session.keys", error), items) << error;

    // One key at a time, as a session file is written.
    for (const auto& item : items) {
        if (item.kind != K::key) continue;
        const std::string one = key_file_text(item.key, item.ahead);
        const auto back = parse_key_script(one, "session.keys", error);
        ASSERT_EQ(back.size(), 1u) << "key {" << static_cast<int>(static_cast<unsigned char>(item.key[0])) << "}: "
                                   << one << " " << error;
        EXPECT_EQ(back[0], item) << one;
    }
}

TEST(KeyScriptWriter, KeysAreWrittenAsAPersonWritesAKeyFile) {
    struct Case {
        std::string key;
        bool ahead;
        std::string text;
    };
    const Case cases[] = {
        {"1", false, "1"},
        {".", false, "."},
        {"\r", false, "\n"},  // Enter ends the line: one value per line
        {"<", false, "<lt>"},
        {">", false, ">"},
        {"\x1b", false, "<Esc>"},
        {"\x08", false, "<Backspace>"},
        {"\t", false, "<Tab>"},
        {"\x84", false, "ä"},
        {"\xE1", false, "ß"},
        {scan(72), false, "<Up>"},
        {scan(83), false, "<Del>"},
        {scan(59), false, "<F1>"},
        {scan(133), false, "<F11>"},
        {"7", true, "<ahead>7"},
        {"\r", true, "<ahead>\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(key_file_text(c.key, c.ahead), c.text);
}

TEST(KeyScriptWriter, TextsThatAreNoKeyGiveNothing) {
    for (const std::string& text : {std::string(), std::string(1, '\0'), scan(1), scan(200), std::string("12")})
        EXPECT_EQ(key_file_text(text, true), "") << text.size() << " bytes";
}

}  // namespace
}  // namespace knifeedge
