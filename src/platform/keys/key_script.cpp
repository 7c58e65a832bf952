// Reads a key file, bounded, and parses it into the keys it types and the
// dumps it asks for.
#include "platform/keys/key_script.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/files/user_files.h"
#include "platform/keys/key_file_check.h"
#include "platform/keys/key_texts.h"
#include "screen/cp437.h"

namespace knifeedge {

namespace {

// Turns key-file text into packed items and maps between key names and key texts. read_key_file
// bounds the file and passes its text to key_file_items, which first rejects content that is no
// key file and then runs the parser. Failures travel as a message in the caller's error string;
// inside the parser they also empty the item list. The table of named keys serves both directions:
// the parser looks up a key by name, key_name a name by key.
struct NamedKey {
    std::string_view name;
    std::string key;
};

// Built on first use and then kept, so the references and name views handed out stay valid. Its
// order is also the order key_names() returns.
const std::vector<NamedKey>& named_keys() {
    static const std::vector<NamedKey> keys = [] {
        using key_texts::Scan;
        std::vector<NamedKey> k = {
            {"Enter", std::string(key_texts::enter)},
            {"Esc", std::string(key_texts::escape)},
            {"Backspace", std::string(key_texts::backspace)},
            {"Tab", std::string(key_texts::tab)},
            {"lt", "<"},
            {"Up", key_texts::extended(Scan::up)},
            {"Down", key_texts::extended(Scan::down)},
            {"Left", key_texts::extended(Scan::left)},
            {"Right", key_texts::extended(Scan::right)},
            {"Home", key_texts::extended(Scan::home)},
            {"End", key_texts::extended(Scan::end)},
            {"Ins", key_texts::extended(Scan::insert)},
            {"Del", key_texts::extended(Scan::del)},
            {"PgUp", key_texts::extended(Scan::page_up)},
            {"PgDn", key_texts::extended(Scan::page_down)},
        };
        static const std::array<std::string_view, 12> f = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                           "F7", "F8", "F9", "F10", "F11", "F12"};
        // The table counts from 0 and function_key from 1, so index 10 is F11, scan code 133.
        for (int i = 0; i < 12; ++i) k.push_back({f[static_cast<std::size_t>(i)], key_texts::function_key(i + 1)});
        return k;
    }();
    return keys;
}

// Key names are ASCII; they match in any case.
bool same_name(std::string_view a, std::string_view b) {
    // Folds only A to Z, so the result does not depend on the locale.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

std::optional<std::string> key_of_name(std::string_view name) {
    for (const auto& k : named_keys())
        if (same_name(k.name, name)) return k.key;
    return std::nullopt;
}

// A single pass over the text, meant for one parse() call, which moves the items out. step() and
// name() each consume one element and return false once fail() has set the message.
class Parser {
public:
    Parser(std::string_view text, std::string_view file_name, std::string& error)
        : text_(text), file_name_(file_name), error_(error) {}

    ScriptItems parse() {
        // Every item takes at least one byte of the text.
        items_.reserve(text_.size());
        // The column stays at 1, so the mark does not shift the positions in messages.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;  // a byte order mark types nothing
        while (pos_ < text_.size()) {
            if (!step()) return {};
        }
        if (pending_ahead_) return fail(ahead_line_, ahead_column_, "<ahead> is not followed by a key");
        return std::move(items_);
    }

private:
    bool step() {
        const char c = text_[pos_];
        if (c == '\r' || c == '\n') {
            pos_ += (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ? 2 : 1;
            add_key("\r");
            ++line_;
            column_ = 1;
            return true;
        }
        if (c == '<') return name();
        // next_utf8 moves pos_ past the character, so the start is kept to quote its bytes in the
        // message below.
        const std::size_t start = pos_;
        const auto ch = next_utf8(text_, pos_);
        if (!ch) {
            fail(line_, column_, "the text is not UTF-8");
            return false;
        }
        const auto code = cp437_from_unicode(*ch);
        if (!code) {
            fail(line_, column_,
                 "the character \"" + std::string(text_.substr(start, pos_ - start)) + "\" is not in code page 437");
            return false;
        }
        // Key texts use a leading zero byte to announce a scan code, so a zero character would be
        // ambiguous.
        if (*code == 0) {
            fail(line_, column_, "a zero byte is no key");
            return false;
        }
        add_key(std::string(1, static_cast<char>(*code)));
        ++column_;
        return true;
    }

    bool name() {
        const std::size_t close = text_.find('>', pos_ + 1);
        // With no further "<" or line break the search gives npos, which min turns into the text's
        // length. For "<Esc>" alone, close is 4 and limit 5, so the name is accepted; for "<Esc"
        // followed by a line break it is not.
        const std::size_t limit = std::min(text_.find_first_of("<\r\n", pos_ + 1), text_.size());
        if (close == std::string_view::npos || close > limit) {
            fail(line_, column_, "\"<\" starts no key name (write <lt> for the character)");
            return false;
        }
        const std::string_view name = text_.substr(pos_ + 1, close - pos_ - 1);
        if (same_name(name, "shot")) {
            items_.push_back({ScriptItem::Kind::shot, {}, false});
        } else if (same_name(name, "ahead")) {
            // Only the first of several <ahead> tags sets the position that parse() reports if no
            // key follows.
            if (!pending_ahead_) {
                ahead_line_ = line_;
                ahead_column_ = column_;
            }
            pending_ahead_ = true;
        } else if (same_name(name, fixed_source_name)) {
            // A line break before the tag already counts as a key and a <shot> as an item, so
            // either makes it too late. A pending <ahead> and a second <FixedSource> are refused
            // too.
            if (!items_.empty() || pending_ahead_ || items_.fixed_source()) {
                fail(line_, column_, "<FixedSource> stands only at the start of a key file, before its first key");
                return false;
            }
            // Kept as a flag on the list, not as an item, so the list can still be empty after it.
            items_.set_fixed_source(true);
        } else if (auto key = key_of_name(name)) {
            add_key(*key);
        } else {
            fail(line_, column_, "unknown key name <" + std::string(name) + ">");
            return false;
        }
        // Counts the whole tag with its brackets in characters, not bytes, so that later columns
        // in the line stay right.
        column_ += static_cast<int>(screen_length(text_.substr(pos_, close + 1 - pos_)));
        pos_ = close + 1;
        return true;
    }

    void add_key(std::string key) {
        items_.push_back({ScriptItem::Kind::key, std::move(key), pending_ahead_});
        pending_ahead_ = false;
    }

    // Clearing the list also resets its fixed-source flag, so nothing of a failed parse remains.
    ScriptItems fail(int line, int column, const std::string& what) {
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
    ScriptItems items_;
};

}  // namespace

ScriptItems parse_key_script(std::string_view text, std::string_view file_name, std::string& error) {
    error.clear();
    return Parser(text, file_name, error).parse();
}

std::optional<ScriptItems> read_key_file(const std::string& path, std::string& error) {
    error.clear();
    bool larger = false;
    const std::optional<std::string> text = read_regular_file(path, max_key_file_bytes, larger, error);
    if (!text) {
        // The reader's own message is in error at this point and becomes the tail of the new one.
        error = "cannot read the key file " + error;
        return std::nullopt;
    }
    // Checked before parsing, so text over the bound never reaches the parser.
    if (larger) {
        error = path + ": a key file may hold at most 1 MiB (" + std::to_string(max_key_file_bytes) + " bytes)";
        return std::nullopt;
    }
    return key_file_items(*text, path, error);
}

// The whole-file check comes first, so a results file gets one message about what it is instead of
// a parse error at some character.
std::optional<ScriptItems> key_file_items(std::string_view text, const std::string& file_name, std::string& error) {
    if (const auto why = not_a_key_file(text)) {
        error = not_a_key_file_message(file_name, *why);
        return std::nullopt;
    }
    auto items = parse_key_script(text, file_name, error);
    // The message decides, not the list: an empty text parses without error to an empty list.
    if (!error.empty()) return std::nullopt;
    return items;
}

std::vector<std::string_view> key_names() {
    std::vector<std::string_view> names;
    for (const auto& k : named_keys()) names.push_back(k.name);
    // These three are handled by the parser itself and have no key text, so they are not in the
    // table and must be added here.
    names.push_back("shot");
    names.push_back("ahead");
    names.push_back(fixed_source_name);
    return names;
}

std::vector<std::string> script_keys(const ScriptItems& items) {
    std::vector<std::string> keys;
    // A copy, because the iterator builds each item from its packed form and returns it by value.
    for (const ScriptItem item : items)
        if (item.kind == ScriptItem::Kind::key) keys.push_back(item.key);
    return keys;
}

// Compares the key text byte for byte: "\r" gives "Enter", while "a" gives nullopt. The view
// returned points into the static table's literals, so it does not depend on the argument.
std::optional<std::string_view> key_name(std::string_view key) {
    for (const auto& k : named_keys())
        if (k.key == key) return k.name;
    return std::nullopt;
}

}  // namespace knifeedge
