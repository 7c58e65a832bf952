// Each key taken becomes one record of key-file text, <ahead> when nothing
// was waited for.
#include "platform/keys/session_recorder.h"

#include "platform/keys/key_script_writer.h"

namespace knifeedge {

std::string RecordingKeySource::poll_key() {
    std::string key = keys_.poll_key();
    if (key.empty()) {
        last_poll_empty_ = true;
        return key;
    }
    const std::string text = key_file_text(key, !last_poll_empty_);
    last_poll_empty_ = false;
    if (keys_taken_ == 0 && record_ && first_record_) {
        const std::string first = first_record_();
        if (!first.empty()) record_(first);
    }
    ++keys_taken_;
    if (record_ && !text.empty()) record_(text);
    return key;
}

}  // namespace knifeedge
