// The audio callback reads a queue of tones and writes a square wave; the
// program's thread appends to the queue once the tone before has (nearly)
// been played out, so tones join without a gap.
#include "platform/window/sdl_tone_player.h"

#include "platform/window/quiet_audio_libraries.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>

namespace knifeedge {

namespace {

constexpr long double ticks_per_second = 18.2L;
constexpr long double max_ticks = 65535.0L;
constexpr std::int16_t amplitude = 6000;
constexpr int wanted_rate_hz = 44100;
// 23 ms at 44.1 kHz: the audio thread wakes 43 times a second.
constexpr int buffer_samples = 1024;
constexpr Uint32 wait_step_ms = 5;

// At 44100 Hz a 441 Hz tone has step 0.01, one cycle in 100 samples.
struct QueuedTone {
    long double step = 0;  // cycles per sample; 0 is silence
    long long samples_left = 0;
};

}  // namespace

// One tick at 44100 Hz is 44100 / 18.2 = 2423.08, so 2423 samples.
long long tone_samples(float duration_ticks, int sample_rate_hz) {
    long double ticks = duration_ticks;
    if (std::isnan(ticks) || ticks <= 0) return 0;
    // Infinity is cut here too, so llround gets a finite value: at most about an hour of sound.
    if (ticks > max_ticks) ticks = max_ticks;
    return std::llround(ticks / ticks_per_second * sample_rate_hz);
}

// The callback holds a raw pointer to this object, so it must stay at one address while the device
// is open. An id of 0 means no device, and the methods then keep time by the clock.
struct SdlTonePlayer::Device {
    SDL_AudioDeviceID id = 0;
    int rate_hz = wanted_rate_hz;
    // Two buffers, 2048 samples or about 46 ms at 44.1 kHz, leave ample time for a waiter that
    // wakes every 5 ms.
    int lead_samples = 2 * buffer_samples;
    bool subsystem_up = false;

    // Shared with the callback; guarded by SDL_LockAudioDevice.
    std::deque<QueuedTone> queue;
    // Sum of samples_left over the queue; every change to the queue must keep it in step.
    long long queued_samples = 0;
    // Position within the cycle, from 0 up to 1, carried from one tone to the next so the wave
    // does not restart at the join.
    long double phase = 0;

    // Without a device: the moment the last tone ends.
    std::chrono::steady_clock::time_point silent_until{};

    // Runs on SDL's audio thread with the device lock already held by SDL, so it takes no lock
    // itself.
    static void SDLCALL fill(void* user, Uint8* stream, int len) {
        auto& d = *static_cast<Device*>(user);
        auto* out = reinterpret_cast<std::int16_t*>(stream);
        int n = len / static_cast<int>(sizeof(std::int16_t));
        while (n > 0) {
            if (d.queue.empty()) {
                // SDL expects the whole buffer to be written, so the rest is filled with silence.
                SDL_memset(out, 0, static_cast<size_t>(n) * sizeof(std::int16_t));
                d.phase = 0;
                return;
            }
            QueuedTone& tone = d.queue.front();
            // With 1024 samples wanted and 300 left in this tone, 300 are written and the next
            // tone supplies the other 724.
            const long long count = std::min<long long>(n, tone.samples_left);
            for (long long k = 0; k < count; ++k) {
                if (tone.step <= 0) {
                    out[k] = 0;
                    continue;
                }
                out[k] = d.phase < 0.5L ? amplitude : static_cast<std::int16_t>(-amplitude);
                d.phase += tone.step;
                d.phase -= std::floor(d.phase);
            }
            out += count;
            n -= static_cast<int>(count);
            tone.samples_left -= count;
            d.queued_samples -= count;
            // The reference `tone` dangles after the pop, so this stays last in the loop.
            if (tone.samples_left <= 0) d.queue.pop_front();
        }
    }

    long long samples_still_queued() {
        SDL_LockAudioDevice(id);
        const long long left = queued_samples;
        SDL_UnlockAudioDevice(id);
        return left;
    }
};

SdlTonePlayer::SdlTonePlayer() : device_(std::make_unique<Device>()) {
    Device& d = *device_;
    quiet_audio_libraries();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "knifeedge: no sound (%s); the tones stay silent\n", SDL_GetError());
        return;
    }
    d.subsystem_up = true;
    SDL_AudioSpec want{};
    want.freq = wanted_rate_hz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = buffer_samples;
    want.callback = &Device::fill;
    want.userdata = &d;
    SDL_AudioSpec have{};
    // Only the rate may differ from the request; SDL converts the rest, so fill can count on
    // 16-bit mono.
    d.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (d.id == 0) {
        std::fprintf(stderr, "knifeedge: no sound (%s); the tones stay silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        d.subsystem_up = false;
        return;
    }
    d.rate_hz = have.freq > 0 ? have.freq : wanted_rate_hz;
    d.lead_samples = 2 * (have.samples > 0 ? have.samples : buffer_samples);
    // A device opens paused, and the queue would never drain without this call.
    SDL_PauseAudioDevice(d.id, 0);
}

SdlTonePlayer::~SdlTonePlayer() {
    Device& d = *device_;
    // Closing ends the callback before the queue it reads is destroyed.
    if (d.id != 0) SDL_CloseAudioDevice(d.id);
    if (d.subsystem_up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlTonePlayer::silent() const { return device_->id == 0; }

int SdlTonePlayer::sample_rate_hz() const { return device_->rate_hz; }

void SdlTonePlayer::play_tone(float freq_hz, float duration_ticks, const std::function<void()>& while_waiting) {
    Device& d = *device_;
    const long long samples = tone_samples(duration_ticks, d.rate_hz);

    if (d.id == 0) {
        while (std::chrono::steady_clock::now() < d.silent_until) {
            while_waiting();
            SDL_Delay(wait_step_ms);
        }
        // Only the end time is noted, so the call returns at once and the next tone does the
        // waiting. 2423 samples at 44100 Hz give 54943 microseconds.
        d.silent_until = std::chrono::steady_clock::now() +
                         std::chrono::microseconds(samples * 1000000LL / d.rate_hz);
        return;
    }

    // The earlier tone counts as ended once no more than the device's lead
    // is left of it: the callback then joins this one on without a gap.
    while (d.samples_still_queued() > d.lead_samples) {
        // Called without the device lock; if it throws, this tone has not been queued.
        while_waiting();
        SDL_Delay(wait_step_ms);
    }
    if (samples == 0) return;
    const long double f = freq_hz;
    // The limit is half the sample rate, 22050 Hz at 44100. Anything else is queued with step 0
    // and keeps its length.
    const bool audible = !std::isnan(f) && f > 0 && f < d.rate_hz / 2.0L;
    QueuedTone tone{audible ? f / d.rate_hz : 0.0L, samples};
    SDL_LockAudioDevice(d.id);
    d.queue.push_back(tone);
    // Added under the same lock as the push, so the callback cannot subtract samples not yet
    // counted.
    d.queued_samples += samples;
    SDL_UnlockAudioDevice(d.id);
}

void SdlTonePlayer::drain(const std::function<void()>& while_waiting) {
    Device& d = *device_;
    if (d.id == 0) {
        while (std::chrono::steady_clock::now() < d.silent_until) {
            while_waiting();
            SDL_Delay(wait_step_ms);
        }
        return;
    }
    // Unlike play_tone, this waits for 0 rather than the lead, as no tone follows to join on.
    while (d.samples_still_queued() > 0) {
        while_waiting();
        SDL_Delay(wait_step_ms);
    }
}

}  // namespace knifeedge
