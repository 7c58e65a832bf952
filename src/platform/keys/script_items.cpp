// Key items into two bytes each and back.
#include "platform/keys/script_items.h"

#include <algorithm>
#include <stdexcept>

namespace knifeedge {

// Packs an item into 16 bits, which operator[] unpacks again. The length is stored beside the byte
// because the byte alone is ambiguous: "H" becomes 0x148, while Up, a zero byte and 72, becomes
// 0x248, or 0x648 with <ahead>. A shot is just 0x800; its key and ahead flag are dropped.
void ScriptItems::push_back(const ScriptItem& item) {
    if (item.kind == ScriptItem::Kind::shot) {
        packed_.push_back(shot_bit);
        return;
    }
    const std::string& key = item.key;
    std::uint16_t bits = 0;
    if (key.size() == 1) {
        bits = static_cast<unsigned char>(key[0]) | (1u << length_shift);
    } else if (key.size() == 2 && key[0] == '\0') {
        bits = static_cast<unsigned char>(key[1]) | (2u << length_shift);
    } else if (!key.empty()) {
        throw std::invalid_argument("not a key text");
    }
    if (item.ahead) bits |= ahead_bit;
    packed_.push_back(bits);
}

void ScriptItems::remove_shots() {
    std::erase_if(packed_, [](std::uint16_t bits) { return (bits & shot_bit) != 0; });
}

// Needs i below size(), as the index is not checked. Length 0 falls to the default and gives back
// an empty key.
ScriptItem ScriptItems::operator[](std::size_t i) const {
    const std::uint16_t bits = packed_[i];
    if ((bits & shot_bit) != 0) return {ScriptItem::Kind::shot, {}, false};
    const char byte = static_cast<char>(bits & 0xFF);
    std::string key;
    switch ((bits >> length_shift) & 3) {
        case 1: key = std::string(1, byte); break;
        case 2: key = std::string{'\0', byte}; break;
        default: break;
    }
    return {ScriptItem::Kind::key, std::move(key), (bits & ahead_bit) != 0};
}

}  // namespace knifeedge
