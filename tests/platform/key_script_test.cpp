// Key files: characters, line breaks, key names, <shot> and <ahead>, and the
// messages for what is not a key.
#include <gtest/gtest.h>

#include "platform/keys/key_script.h"

namespace knifeedge {
namespace {

// A key without a character is two characters long, a zero byte and its code. The braces matter:
// with parentheses the zero would be taken as a count, and the string would be empty.
std::string scan(int code) { return std::string{'\0', static_cast<char>(code)}; }

// For texts made of keys alone: a <shot> among the items fails the check on their kind. Only the
// key texts are returned, so whether a key was typed ahead is not seen here.
std::vector<std::string> keys_of(std::string_view text) {
    std::string error;
    auto items = parse_key_script(text, "keys.txt", error);
    EXPECT_EQ(error, "") << "for " << text;
    for (const auto& item : items) EXPECT_EQ(item.kind, ScriptItem::Kind::key);
    return script_keys(items);
}

using Keys = std::vector<std::string>;

TEST(KeyScript, CharactersAndEveryKindOfLineBreak) {
    EXPECT_EQ(keys_of("12.5\n"), (Keys{"1", "2", ".", "5", "\r"}));
    EXPECT_EQ(keys_of("a\r\nb\rc\nd"), (Keys{"a", "\r", "b", "\r", "c", "\r", "d"}));
    EXPECT_EQ(keys_of("\n\n"), (Keys{"\r", "\r"}));
    // The first \r is followed by another \r and so is a line break by itself; the second forms
    // one break with the \n. That makes two Enter keys, not three.
    EXPECT_EQ(keys_of("\r\r\n"), (Keys{"\r", "\r"}));
    EXPECT_EQ(keys_of("äöüß«»Åë"), (Keys{"\x84", "\x94", "\x81", "\xE1", "\xAE", "\xAF", "\x8F", "\x89"}));
    EXPECT_EQ(keys_of(" >"), (Keys{" ", ">"}));
    EXPECT_EQ(keys_of(""), Keys{});
}

TEST(KeyScript, NamedKeysGiveTheirKeyTexts) {
    struct Case {
        std::string_view name;
        std::string key;
    };
    // The codes of F1 to F10 run on from 59 to 68, but F11 and F12 are 133 and 134, so they cannot
    // be had by counting further.
    const Case cases[] = {
        {"<Enter>", "\r"},       {"<Esc>", "\x1b"},       {"<Backspace>", "\x08"}, {"<Tab>", "\t"},
        {"<lt>", "<"},           {"<Up>", scan(72)},      {"<Down>", scan(80)},    {"<Left>", scan(75)},
        {"<Right>", scan(77)},   {"<Home>", scan(71)},    {"<End>", scan(79)},     {"<Ins>", scan(82)},
        {"<Del>", scan(83)},     {"<PgUp>", scan(73)},    {"<PgDn>", scan(81)},    {"<F1>", scan(59)},
        {"<F2>", scan(60)},      {"<F5>", scan(63)},      {"<F9>", scan(67)},      {"<F10>", scan(68)},
        {"<F11>", scan(133)},    {"<F12>", scan(134)},
    };
    for (const auto& c : cases) EXPECT_EQ(keys_of(c.name), Keys{c.key}) << c.name;
    EXPECT_EQ(keys_of("1<lt>2<Enter>"), (Keys{"1", "<", "2", "\r"}));
}

TEST(KeyScript, KeyNamesAreTakenInAnyCase) {
    struct Case {
        std::string_view text;
        Keys keys;
    };
    const Case cases[] = {
        {"<enter>", {"\r"}},       {"<ESC>", {"\x1b"}},        {"<bAcKsPaCe>", {"\x08"}},
        {"<LT>", {"<"}},            {"<pgdn>", {scan(81)}},     {"<f12>", {scan(134)}},
        {"<DEL><del>", {scan(83), scan(83)}},
    };
    for (const auto& c : cases) EXPECT_EQ(keys_of(c.text), c.keys) << c.text;
    std::string error;
    const auto items = parse_key_script("<SHOT><Ahead>1", "k", error);
    EXPECT_EQ(error, "");
    // Two items from three names and characters: <Ahead> makes no item of its own but sets the
    // flag on the key after it.
    const ScriptItems expected = {{ScriptItem::Kind::shot, "", false}, {ScriptItem::Kind::key, "1", true}};
    EXPECT_EQ(items, expected);
}

TEST(KeyScript, EveryListedNameIsAKeyName) {
    // The list the help shows: each one parses, as written and in capitals.
    const auto names = key_names();
    EXPECT_EQ(names.size(), 30u);  // 15 keys, F1 to F12, shot, ahead and FixedSource
    for (const auto name : names) {
        std::string upper(name);
        // Only the letters a to z are shifted, so the digits in names such as F12 stay as they
        // are.
        for (auto& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
        for (const std::string& written : {"<" + std::string(name) + ">", "<" + upper + ">"}) {
            std::string error;
            // <ahead> is an error without a key to follow it, so it alone gets a "1" behind it.
            const auto items = parse_key_script(written + (name == "ahead" ? "1" : ""), "k", error);
            EXPECT_EQ(error, "") << written;
            // <FixedSource> leaves the list of items empty and shows only in the flag, hence the
            // second condition.
            EXPECT_TRUE(!items.empty() || items.fixed_source()) << written;
        }
    }
}

// <FixedSource> opens the file of a fixed-source session: it is no key and
// no shot, and it stands only before the first of them, once.
TEST(KeyScript, FixedSourceStandsOnlyAtTheStart) {
    std::string error;
    // The three bytes of a byte order mark may stand before the name. The line break after the
    // name is still an Enter key, so the keys begin with "\r".
    const auto items = parse_key_script("\xEF\xBB\xBF<fixedsource>\n150\n", "k", error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(items.fixed_source());
    EXPECT_EQ(script_keys(items), (std::vector<std::string>{"\r", "1", "5", "0", "\r"}));
    EXPECT_FALSE(parse_key_script("\n150\n", "k", error).fixed_source());

    // Columns count from 1: <shot> has 6 characters, so the name after it stands at column 7, and
    // a second <FixedSource> follows the 13 of the first at 14. A line break counts as a key, and
    // <ahead> is in the way too.
    for (const auto& [text, column] : std::vector<std::pair<std::string, int>>{
             {"\n<FixedSource>", 1}, {"<shot><FixedSource>", 7}, {"<FixedSource><FixedSource>", 14},
             {"<ahead><FixedSource>1", 8}}) {
        const auto refused = parse_key_script(text, "k", error);
        // A refusal also clears the flag, even where a first <FixedSource> had been read
        // correctly.
        EXPECT_TRUE(refused.empty() && !refused.fixed_source()) << text;
        EXPECT_EQ(error, "k:" + std::string(text[0] == '\n' ? "2:" : "1:") + std::to_string(column) +
                             ": <FixedSource> stands only at the start of a key file, before its first key")
            << text;
    }
}

TEST(KeyScript, ShotsAndKeysTypedAhead) {
    std::string error;
    const auto items = parse_key_script("1<shot><ahead>2<ahead><shot>3\n", "k", error);
    EXPECT_EQ(error, "");
    using K = ScriptItem::Kind;
    // The second <ahead> passes over the shot and marks the 3. The mark is used up by that key, so
    // the Enter after it is an ordinary one.
    const ScriptItems expected = {
        {K::key, "1", false}, {K::shot, "", false}, {K::key, "2", true},
        {K::shot, "", false}, {K::key, "3", true},  {K::key, "\r", false},
    };
    EXPECT_EQ(items, expected);
}

TEST(KeyScript, WhatIsNoKeyIsReportedWithLineAndColumn) {
    struct Case {
        std::string_view text;
        std::string_view message_start;
        std::string_view mentions;
    };
    const Case cases[] = {
        {"ab\ncd<Foo>", "keys.txt:2:3: ", "<Foo>"},
        {"äö<x>", "keys.txt:1:3: ", "<x>"},                // columns count characters
        {"1\r\n2\r3\n 4 < 5", "keys.txt:4:4: ", "<"},     // a lone "<"
        {"<Enter", "keys.txt:1:1: ", "<"},                // never closed
        {"<Enter\n>", "keys.txt:1:1: ", "<"},             // a name does not span lines
        {"<Entr>", "keys.txt:1:1: ", "<Entr>"},           // a name as written
        {"<<Esc>", "keys.txt:1:1: ", "<"},
        {"12€", "keys.txt:1:3: ", "€"},                   // outside code page 437
        {"x\n\xC3", "keys.txt:2:1: ", "UTF-8"},
        {"x\xED\xA0\x80", "keys.txt:1:2: ", "UTF-8"},      // a surrogate
        {"1<ahead>", "keys.txt:1:2: ", "<ahead>"},        // no key after it
    };
    for (const auto& c : cases) {
        std::string error;
        const auto items = parse_key_script(c.text, "keys.txt", error);
        // One error drops everything, including the keys read correctly before it, so no half-read
        // script can be played.
        EXPECT_TRUE(items.empty()) << c.text;
        EXPECT_EQ(error.substr(0, c.message_start.size()), c.message_start) << error;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        // The message stays on one line even when the text it complains about holds a line break.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace knifeedge
