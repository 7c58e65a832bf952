// The platform of a run without a window: the screen is kept as the last
// frame it showed, keys come from a key script, tones take no time and are
// recorded for the dump folder, and the screen is dumped to files where the
// script asks for it.
//
// A key reaches the program only when it waits for one: a poll finds nothing
// unless the poll before it also found nothing (two empty polls in a row mean
// the program waits).  A key typed ahead is found at the very next poll.  When
// the keys have run out and the program waits, the session ends (status 3).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/dump_files.h"
#include "platform/keys/key_script.h"
#include "screen/platform.h"

namespace knifeedge {

class HeadlessPlatform : public Display, public KeySource, public ToneSink {
public:
    // Without a dump folder, <shot> items are passed over.
    HeadlessPlatform(ScriptItems script, std::optional<DumpFolder> dumps);

    void present(const Frame& frame) override { frame_ = frame; }
    std::string poll_key() override;
    // Tones are kept for tones.txt, so only with a dump folder: a run of a
    // long key file without one keeps nothing that grows with its keys.
    void play_tone(float freq_hz, float duration_ticks) override {
        if (dumps_) tones_.push_back({freq_hz, duration_ticks});
    }

    // The end of the run: the frame as it stands, then tones.txt.
    void finish(const Frame& final_frame);

    // After the keys ran out (status 3), where the program waited, in one
    // line: the row of the text cursor (the input row) as the screen shows it,
    // e.g. `the keys ran out at row 25, where the program waited for a typed
    // line: "Spiegel Durchmesser = mm. ? 20"`, or the screen's first row of
    // text when it waited for a single key.
    std::string out_of_keys_message() const;

    const std::optional<Frame>& last_frame() const { return frame_; }
    const std::vector<RecordedTone>& tones() const { return tones_; }
    int dumps_written() const { return dumps_ ? dumps_->dumps_written() : 0; }

private:
    void dump();
    // Performs the <shot> items before the next key; true if a key follows.
    bool shots_before_next_key();

    ScriptItems script_;
    std::size_t next_ = 0;
    bool last_poll_empty_ = false;
    std::optional<DumpFolder> dumps_;
    std::optional<Frame> frame_;
    std::optional<Frame> waited_at_;  // where the keys ran out
    std::vector<RecordedTone> tones_;
    bool dump_error_reported_ = false;
};

}  // namespace knifeedge
