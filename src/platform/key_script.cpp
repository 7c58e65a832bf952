// Parses a key file into the keys it types and the dumps it asks for.
#include "platform/key_script.h"

#include <array>
#include <optional>

#include "screen/cp437.h"

namespace knifeedge {

namespace {

// A key without a character: a zero byte and the IBM scan code.
std::string scan_key(int code) { return std::string{'\0', static_cast<char>(code)}; }

// The names are views of string literals, so they stay valid for the whole run. The key is an
// owned string because it may begin with a zero byte.
struct NamedKey {
    std::string_view name;
    std::string key;
};

// Built once, on the first call, and shared by every later lookup.
const std::vector<NamedKey>& named_keys() {
    static const std::vector<NamedKey> keys = [] {
        std::vector<NamedKey> k = {
            {"Enter", "\r"},           {"Esc", "\x1b"},           {"Backspace", "\x08"},
            {"Tab", "\t"},             {"lt", "<"},               {"Up", scan_key(72)},
            {"Down", scan_key(80)},    {"Left", scan_key(75)},    {"Right", scan_key(77)},
            {"Home", scan_key(71)},    {"End", scan_key(79)},     {"Ins", scan_key(82)},
            {"Del", scan_key(83)},     {"PgUp", scan_key(73)},    {"PgDn", scan_key(81)},
            {"F11", scan_key(133)},    {"F12", scan_key(134)},
        };
        static const std::array<std::string_view, 10> f = {"F1", "F2", "F3", "F4", "F5",
                                                           "F6", "F7", "F8", "F9", "F10"};
        // F1 to F10 have consecutive scan codes, 59 to 68. F11 and F12 do not continue that run,
        // so they stand in the list above.
        for (int i = 0; i < 10; ++i) k.push_back({f[i], scan_key(59 + i)});
        return k;
    }();
    return keys;
}

// The match is exact, case included: "Esc" is found, "esc" is not.
std::optional<std::string> key_of_name(std::string_view name) {
    for (const auto& k : named_keys())
        if (k.name == name) return k.key;
    return std::nullopt;
}

// Length in bytes of the UTF-8 character at the start of `s` (1 for a byte
// that does not start a well-formed character), and whether it is well formed.
std::size_t utf8_length(std::string_view s, bool& well_formed) {
    // Needs a non-empty s; step() calls it only while pos_ is inside the text.
    const auto b0 = static_cast<unsigned char>(s[0]);
    // The lead byte gives the length: 0xC3 means 2 bytes, 0xE2 means 3. Continuation bytes, 0xC0,
    // 0xC1 and anything above 0xF4 give 0, which is not well formed, as is a sequence cut off by
    // the end of the text.
    std::size_t n = b0 < 0x80 ? 1 : (b0 >= 0xC2 && b0 <= 0xDF) ? 2 : (b0 >= 0xE0 && b0 <= 0xEF) ? 3
                  : (b0 >= 0xF0 && b0 <= 0xF4) ? 4 : 0;
    well_formed = n != 0 && n <= s.size();
    if (!well_formed) return 1;
    // Overlong forms, surrogates and values above U+10FFFF become '?' in
    // to_cp437 and are caught there.
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) {
            well_formed = false;
            return 1;
        }
    return n;
}

// Walks the text once from pos_. step() takes one character or line break and hands "<" to name();
// both add to items_ and move pos_ past what they took, or call fail() and return false, which
// ends the parse. The views and the error reference must outlive the parser.
class Parser {
public:
    Parser(std::string_view text, std::string_view file_name, std::string& error)
        : text_(text), file_name_(file_name), error_(error) {}

    std::vector<ScriptItem> parse() {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte order mark types nothing
        while (pos_ < text_.size()) {
            if (!step()) return {};
        }
        // Reported where the <ahead> stands, not at the end of the text where its lack of a key is
        // noticed.
        if (pending_ahead_) return fail(ahead_line_, ahead_column_, "<ahead> is not followed by a key");
        return std::move(items_);
    }

private:
    bool step() {
        const char c = text_[pos_];
        if (c == '\r' || c == '\n') {
            // CR LF is one line break and so one Enter, not two; a lone CR or a lone LF counts as
            // well.
            pos_ += (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ? 2 : 1;
            add_key("\r");
            ++line_;
            column_ = 1;
            return true;
        }
        if (c == '<') return name();
        bool well_formed = false;
        const std::size_t n = utf8_length(text_.substr(pos_), well_formed);
        const std::string_view ch = text_.substr(pos_, n);
        const std::string code = to_cp437(ch);
        if (!well_formed || code.size() != 1) {
            fail(line_, column_, "the text is not UTF-8");
            return false;
        }
        // A "?" comes back both for a real question mark and for a character the code page lacks,
        // so only comparing with the source text tells them apart.
        if (code == "?" && ch != "?") {
            fail(line_, column_, "the character \"" + std::string(ch) + "\" is not in code page 437");
            return false;
        }
        // A leading zero byte marks a key given by its scan code, so it cannot stand for a
        // character.
        if (code[0] == '\0') {
            fail(line_, column_, "a zero byte is no key");
            return false;
        }
        add_key(code);
        pos_ += n;
        ++column_;
        return true;
    }

    bool name() {
        const std::size_t close = text_.find('>', pos_ + 1);
        // The closing bracket must come before the next "<" or line break. In "a<b <Esc>" the
        // first "<" finds its ">" only after another "<", so it is refused rather than read as the
        // name "b <Esc".
        const std::size_t limit = std::min(text_.find_first_of("<\r\n", pos_ + 1), text_.size());
        if (close == std::string_view::npos || close > limit) {
            fail(line_, column_, "\"<\" starts no key name (write <lt> for the character)");
            return false;
        }
        const std::string_view name = text_.substr(pos_ + 1, close - pos_ - 1);
        if (name == "shot") {
            items_.push_back({ScriptItem::Kind::shot, {}, false});
        } else if (name == "ahead") {
            // In a run of <ahead> tags the first position is kept for the error message, and the
            // run still marks just one key.
            if (!pending_ahead_) {
                ahead_line_ = line_;
                ahead_column_ = column_;
            }
            pending_ahead_ = true;
        } else if (auto key = key_of_name(name)) {
            add_key(*key);
        } else {
            fail(line_, column_, "unknown key name <" + std::string(name) + ">");
            return false;
        }
        column_ += static_cast<int>(screen_length(text_.substr(pos_, close + 1 - pos_)));
        pos_ = close + 1;
        return true;
    }

    // Takes up a waiting <ahead> and clears it. A <shot> does not pass through here, so in
    // "<ahead><shot>a" the mark stays pending and lands on "a".
    void add_key(std::string key) {
        items_.push_back({ScriptItem::Kind::key, std::move(key), pending_ahead_});
        pending_ahead_ = false;
    }

    // Drops the items gathered so far, so a failed parse yields no partial list. The empty return
    // value lets parse() return the call directly; step() and name() ignore it.
    std::vector<ScriptItem> fail(int line, int column, const std::string& what) {
        error_ = std::string(file_name_) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
        items_.clear();
        return {};
    }

    std::string_view text_;
    std::string_view file_name_;
    std::string& error_;
    std::size_t pos_ = 0;
    int line_ = 1;
    int column_ = 1;
    bool pending_ahead_ = false;
    int ahead_line_ = 0;
    int ahead_column_ = 0;
    std::vector<ScriptItem> items_;
};

}  // namespace

std::vector<ScriptItem> parse_key_script(std::string_view text, std::string_view file_name, std::string& error) {
    // An empty list is also the result of an empty text, so callers must tell failure by a
    // non-empty error.
    error.clear();
    return Parser(text, file_name, error).parse();
}

std::vector<std::string> script_keys(const std::vector<ScriptItem>& items) {
    std::vector<std::string> keys;
    for (const auto& item : items)
        if (item.kind == ScriptItem::Kind::key) keys.push_back(item.key);
    return keys;
}

}  // namespace knifeedge
