// Whether a session holds work worth keeping and taking up again: a
// character typed after the title's key (a value into the first prompt or
// later).  A run that took nothing but the title's key, or Enter, Esc and
// other keys without a character at the first prompt, holds none; its
// file would only bury the sessions that hold work.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/key_script.h"

namespace knifeedge {

// A key text that types a character (a printable byte of code page 437).
bool types_character(std::string_view key);

// Whether the keys of `items` hold work.
bool holds_work(const ScriptItems& items);

// Holds back the records of a run (key-file text, one key each, as the
// RecordingKeySource writes them) until the keys hold work; then hands the
// held ones and every later one to `sink`, each as it was recorded.  A
// run that ends before that hands nothing on, so it makes no file.
class WorkGate {
public:
    explicit WorkGate(std::function<void(std::string_view)> sink) : sink_(std::move(sink)) {}

    void record(std::string_view text);

private:
    std::function<void(std::string_view)> sink_;
    std::vector<std::string> held_;
    std::size_t keys_ = 0;
    bool open_ = false;
};

}  // namespace knifeedge
