// Numbers on the screen and from the keyboard: print_number, write_number,
// print_picture, and input_number with its line editor.
//
// The line editor of input_number: code page 437 bytes 0x20..0xFE are echoed
// at the cursor and kept; Backspace removes the last character, also across
// a wrapped row end; Escape removes the whole typed line from the screen and
// the buffer; Enter ends the line.  Tab, the other control bytes and the
// two-byte keys without a character (cursor keys, Insert, Delete, function
// keys) are ignored.  A line holds at most 255 characters; further ones are
// ignored.
#include <array>
#include <string>

#include "screen/number_text.h"
#include "screen/screen.h"

namespace knifeedge {
namespace {

constexpr std::size_t longest_typed_line = 255;
constexpr char backspace_key = '\x08';
constexpr char enter_key = '\r';
constexpr char escape_key = '\x1b';

// The typed characters and the cells where their echo stands.
class TypedLine {
public:
    explicit TypedLine(Screen& screen) : screen_(screen) {}

    void add(char c) {
        if (text_.size() >= longest_typed_line) return;
        const Cell before = screen_.cursor();
        // A character at column 81 first starts a new line, which scrolls
        // rows 1..last-1 when it leaves the row before the last or the last
        // row; the echo already shown moves up with them.
        if (before.col > Screen::columns && before.row >= screen_.text_rows() - 1) scroll_cells();
        screen_.put_char(static_cast<std::uint8_t>(c));
        const Cell after = screen_.cursor();
        cells_[text_.size()] = Where{after.row, after.col - 1};
        text_ += c;
    }

    void remove_last() {
        if (text_.empty()) return;
        text_.pop_back();
        const Where cell = cells_[text_.size()];
        if (cell.row < 1) {  // scrolled off the top: nothing left to blank
            screen_.move_cursor(1, 1);
            return;
        }
        screen_.move_cursor(cell.row, cell.col);
        screen_.put_char(' ');
        screen_.move_cursor(cell.row, cell.col);
    }

    void remove_all() {
        while (!text_.empty()) remove_last();
    }

    const std::string& text() const { return text_; }

private:
    void scroll_cells() {
        const int last = screen_.text_rows();
        for (std::size_t k = 0; k < text_.size(); ++k)
            if (cells_[k].row < last) --cells_[k].row;
    }

    Screen& screen_;
    std::string text_;
    // The cell of each typed character, kept in place (no allocation as the
    // line grows); only the first text_.size() are set.
    struct Where {
        int row;
        int col;
    };
    std::array<Where, longest_typed_line> cells_;
};

}  // namespace

void Screen::print_number(float v, Ending ending) {
    print_text(number_text(v) + " ", ending);
}

void Screen::write_number(float v) {
    std::string text = number_text(v);
    if (!text.empty() && text.front() == ' ') text.erase(0, 1);
    put_chars(text);
    new_line();
}

void Screen::print_picture(std::string_view picture_utf8, float v, Ending ending) {
    std::string converted;
    put_chars(picture_text(in_cp437(picture_utf8, converted), v));
    if (ending == Ending::new_line) new_line();
}

float Screen::input_number(std::string_view prompt_utf8, bool question_mark) {
    std::string converted;
    const std::string_view prompt = in_cp437(prompt_utf8, converted);
    for (;;) {
        put_chars(prompt);
        if (question_mark) put_chars("? ");

        TypedLine line(*this);
        {
            // The display may show a cursor while the keys of the line come.
            struct ReadingLine {
                bool& flag;
                explicit ReadingLine(bool& f) : flag(f) { flag = true; }
                ~ReadingLine() { flag = false; }
            } reading{reading_line_};
            for (;;) {
                const std::string key = wait_key();
                if (key.size() != 1) continue;  // a key without a character
                const char c = key[0];
                if (c == enter_key) break;
                if (c == backspace_key) {
                    line.remove_last();
                } else if (c == escape_key) {
                    line.remove_all();
                } else if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) <= 0xFE) {
                    line.add(c);
                }
            }
        }
        new_line();

        const TypedNumber typed = parse_typed_number(line.text());
        if (typed.status == TypedStatus::number) return typed.value;
        if (typed.status == TypedStatus::overflow) put_chars("Overflow");
        new_line();
        put_chars("Redo from start");
        new_line();
    }
}

}  // namespace knifeedge
