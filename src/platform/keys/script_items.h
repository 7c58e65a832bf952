// The items of a key file held packed: each key or <shot> in two bytes, so
// that a key file of the full 1 MiB (up to a million keys) takes 2 MB, not
// a string and a flag per key.  Items go in and come out as ScriptItem
// values; what is stored is only the key's byte (or scan code), its length,
// <ahead> and whether it is a shot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace knifeedge {

struct ScriptItem {
    enum class Kind { key, shot };
    Kind kind = Kind::key;
    std::string key;     // for a key: the text poll_key returns for it
    bool ahead = false;  // for a key: waiting before the program asks
    friend bool operator==(const ScriptItem&, const ScriptItem&) = default;
};

class ScriptItems {
public:
    ScriptItems() = default;
    ScriptItems(std::initializer_list<ScriptItem> items) {
        for (const ScriptItem& item : items) push_back(item);
    }

    // A key's text must be a key text as poll_key returns it: empty, one
    // byte, or a zero byte and a scan code; any other throws
    // std::invalid_argument.
    void push_back(const ScriptItem& item);
    void reserve(std::size_t n) { packed_.reserve(n); }
    void clear() {
        packed_.clear();
        fixed_source_ = false;
    }
    // The session's readings come from a tester whose light source stands
    // fixed (a key file that begins with <FixedSource>); not an item.
    bool fixed_source() const { return fixed_source_; }
    void set_fixed_source(bool on) { fixed_source_ = on; }
    // Keeps only the keys, in order.
    void remove_shots();
    // Keeps the first n items (all when there are no more).
    void keep_first(std::size_t n) {
        if (n < packed_.size()) packed_.resize(n);
    }

    std::size_t size() const { return packed_.size(); }
    bool empty() const { return packed_.empty(); }
    ScriptItem operator[](std::size_t i) const;
    bool is_shot(std::size_t i) const { return (packed_[i] & shot_bit) != 0; }
    bool is_ahead(std::size_t i) const { return (packed_[i] & ahead_bit) != 0; }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ScriptItem;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = ScriptItem;
        const_iterator() = default;
        const_iterator(const ScriptItems* items, std::size_t i) : items_(items), i_(i) {}
        ScriptItem operator*() const { return (*items_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }

    private:
        const ScriptItems* items_ = nullptr;
        std::size_t i_ = 0;
    };
    using iterator = const_iterator;
    using value_type = ScriptItem;

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, packed_.size()}; }

    friend bool operator==(const ScriptItems&, const ScriptItems&) = default;

private:
    // Bits 0-7: the byte, or the scan code after the zero byte; 8-9: the
    // key's length in bytes (0 to 2); 10: <ahead>; 11: a shot.
    static constexpr std::uint16_t length_shift = 8;
    static constexpr std::uint16_t ahead_bit = 1u << 10;
    static constexpr std::uint16_t shot_bit = 1u << 11;
    std::vector<std::uint16_t> packed_;
    bool fixed_source_ = false;
};

}  // namespace knifeedge
