// JSON written as it goes into one string, with no tree: objects and lists
// opened and closed in order, a comma put before each member but the first.
// Strings are escaped as RFC 8259 asks, bytes that are not UTF-8 become
// U+FFFD; a number that is not finite is null.  Doubles are written as the
// shortest text that reads back as the same double, stored floats as the
// shortest that reads back as the same float.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace knifeedge {

class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void begin_object();
    void end_object();
    void begin_list();
    void end_list();
    // The member's name; the value that follows is its value.
    void key(std::string_view name);
    // A line break before the next item, so that long lists read a line an item.
    void line_break() { out_ += '\n'; }

    void value(double v);
    void value(int v);
    void value(long long v);
    void value(bool v);
    void value(std::string_view v);
    void value(const char* v) { value(std::string_view(v)); }
    void stored(float v);
    void null();
    void value(const std::optional<double>& v) { v ? value(*v) : null(); }
    void value(const std::optional<int>& v) { v ? value(*v) : null(); }
    void stored(const std::optional<float>& v) { v ? stored(*v) : null(); }
    // A list of numbers; an empty one written as null when `empty_is_null`.
    void value(const std::vector<double>& v, bool empty_is_null = false);
    void value(const std::vector<int>& v);

    template <typename T>
    void member(std::string_view name, const T& v) {
        key(name);
        value(v);
    }

private:
    void item();  // the comma before an item that is not the first
    std::string& out_;
    std::vector<bool> first_;  // per open object or list: nothing in it yet
    bool after_key_ = false;
};

}  // namespace knifeedge
