// Tones of the window platform: frequency and duration in clock ticks in,
// a square wave out through the audio device, one tone after the other.
// Without an audio device the tones keep their timing and stay silent.
#pragma once

#include <functional>
#include <memory>

namespace knifeedge {

class SdlTonePlayer {
public:
    // Opens the audio device (16-bit mono); says once on standard error when
    // there is none.
    SdlTonePlayer();
    ~SdlTonePlayer();
    SdlTonePlayer(const SdlTonePlayer&) = delete;
    SdlTonePlayer& operator=(const SdlTonePlayer&) = delete;

    // Waits until the earlier tone has ended, calling `while_waiting` (which
    // may throw, and should not take long) between short sleeps; then starts
    // this tone and returns.  A frequency outside what the device can sound
    // is a silence of the same length.
    void play_tone(float freq_hz, float duration_ticks, const std::function<void()>& while_waiting);

    // Waits until every tone has been played out.
    void drain(const std::function<void()>& while_waiting);

    bool silent() const;
    int sample_rate_hz() const;

private:
    struct Device;
    std::unique_ptr<Device> device_;
};

// Samples of a tone of `duration_ticks` ticks of 1/18.2 s at the rate;
// NaN and negative durations are 0, durations beyond 65535 ticks are cut.
long long tone_samples(float duration_ticks, int sample_rate_hz);

}  // namespace knifeedge
