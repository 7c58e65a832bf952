// The keys a session takes, kept as key-file text while they are taken.
//
// A KeySource wraps the platform's own: every key the program takes (every
// non-empty poll_key) goes, as one record, to the sink at once, before the
// program sees it.  A key that was already waiting when the program polled
// (the poll before it also returned a key, or there was none) is written
// with <ahead>; every other key came while the program waited.  That is
// exactly how a run without a window delivers the keys of a key file, so
// `--headless --keys` of the records gives the same screens and tones:
// keys typed ahead of a wait, and the one the reduction discards on
// purpose, land on the same polls as they did here.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "screen/platform.h"

namespace knifeedge {

class RecordingKeySource final : public KeySource {
public:
    // `record` gets the key-file text of each key taken, one call per key;
    // before the first key it gets what `first_record` gives then, when that
    // is not empty (<FixedSource> for a fixed-source session).
    RecordingKeySource(KeySource& keys, std::function<void(std::string_view)> record,
                       std::function<std::string()> first_record = {})
        : keys_(keys), record_(std::move(record)), first_record_(std::move(first_record)) {}

    std::string poll_key() override;

    // Keys taken since the start (or the last restart).
    std::size_t keys_taken() const { return keys_taken_; }
    // The program starts afresh: the next key is its first.
    void restart() {
        last_poll_empty_ = false;
        keys_taken_ = 0;
    }

private:
    KeySource& keys_;
    std::function<void(std::string_view)> record_;
    std::function<std::string()> first_record_;
    bool last_poll_empty_ = false;
    std::size_t keys_taken_ = 0;
};

}  // namespace knifeedge
