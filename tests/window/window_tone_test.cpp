// The window's tones, recorded through SDL's disk audio driver: the samples
// of a 500 Hz tone of 4 ticks (the menu's answer to a wrong key), tones
// joined back to back, play_tone's wait for the tone before, and the silent
// run without a device.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/window/sdl_tone_player.h"
#include "screen/platform.h"

namespace knifeedge {
namespace {

using Clock = std::chrono::steady_clock;

// A tone player on the disk driver; the samples it wrote once closed.
class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = std::filesystem::temp_directory_path() /
                ("knifeedge-tones-" + std::to_string(::getpid()) + ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        player_ = std::make_unique<SdlTonePlayer>();
        if (player_->silent()) GTEST_SKIP() << "SDL's disk audio driver did not open";
    }
    void TearDown() override {
        player_.reset();
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }

    // Plays out what was queued, closes the device, reads its 16-bit samples.
    std::vector<std::int16_t> recorded() {
        player_->drain([] {});
        rate_hz_ = player_->sample_rate_hz();
        player_.reset();
        std::ifstream in(path_, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }

    std::filesystem::path path_;
    std::unique_ptr<SdlTonePlayer> player_;
    int rate_hz_ = 0;
};

// The stretch from the first to the last sounding sample, as lengths of runs
// of one sign (0 counts as a run of its own).
struct Sounding {
    std::size_t first = 0, last = 0;
    std::vector<std::size_t> runs;
    std::size_t zeros = 0;
    std::size_t length() const { return last - first + 1; }
};

Sounding sounding_part(const std::vector<std::int16_t>& s) {
    Sounding out;
    std::size_t i = 0;
    while (i < s.size() && s[i] == 0) ++i;
    if (i == s.size()) return out;
    out.first = i;
    out.last = s.size() - 1;
    while (s[out.last] == 0) --out.last;
    std::size_t run = 0;
    for (std::size_t k = out.first; k <= out.last; ++k) {
        if (s[k] == 0) ++out.zeros;
        if (k > out.first && (s[k] > 0) != (s[k - 1] > 0)) {
            out.runs.push_back(run);
            run = 0;
        }
        ++run;
    }
    out.runs.push_back(run);
    return out;
}

TEST_F(DiskAudio, WrongKeyToneIsA500HzSquareWaveOfAboutAQuarterSecond) {
    player_->play_tone(500, 4, [] {});
    const auto samples = recorded();
    const Sounding part = sounding_part(samples);
    ASSERT_GT(part.length(), 0u) << "nothing sounded";

    // 4 ticks of 1/18.2 s are 0.2198 s.
    EXPECT_NEAR(static_cast<double>(part.length()) / rate_hz_, 4 / 18.2, 0.002);
    // A square wave: two levels, one the other's negative, no zero inside.
    EXPECT_EQ(part.zeros, 0u);
    for (std::size_t k = part.first; k <= part.last; ++k)
        ASSERT_EQ(std::abs(samples[k]), std::abs(samples[part.first])) << "sample " << k;
    // 500 Hz: a half period is rate / 1000 samples (44.1 at 44100 Hz), so
    // every inner run is one of the two whole numbers around it, and there
    // are about 220 of them.
    const double half_period = rate_hz_ / 1000.0;
    for (std::size_t r = 1; r + 1 < part.runs.size(); ++r) {
        ASSERT_GE(part.runs[r], static_cast<std::size_t>(std::floor(half_period))) << "run " << r;
        ASSERT_LE(part.runs[r], static_cast<std::size_t>(std::ceil(half_period))) << "run " << r;
    }
    EXPECT_NEAR(static_cast<double>(part.runs.size()), 2 * 500 * 4 / 18.2, 2);
}

TEST_F(DiskAudio, TonesFollowEachOtherWithoutGapInOrder) {
    player_->play_tone(500, 4, [] {});
    player_->play_tone(1000, 2, [] {});
    const auto samples = recorded();
    const Sounding part = sounding_part(samples);

    EXPECT_EQ(part.zeros, 0u) << "a gap between the tones";
    EXPECT_NEAR(static_cast<double>(part.length()) / rate_hz_, 6 / 18.2, 0.003);
    // First 500 Hz (half periods of rate/1000 samples), then 1000 Hz (rate/2000).
    ASSERT_GT(part.runs.size(), 20u);
    EXPECT_NEAR(static_cast<double>(part.runs[5]), rate_hz_ / 1000.0, 1.0);
    EXPECT_NEAR(static_cast<double>(part.runs[part.runs.size() - 5]), rate_hz_ / 2000.0, 1.0);
}

TEST_F(DiskAudio, PlayToneWaitsForTheToneBeforeAndLetsTheWaitEnd) {
    int waits = 0;
    const auto t0 = Clock::now();
    player_->play_tone(500, 4, [&] { ++waits; });
    const auto first_returned = Clock::now() - t0;
    player_->play_tone(700, 4, [&] { ++waits; });
    const auto second_returned = Clock::now() - t0;

    EXPECT_LT(first_returned, std::chrono::milliseconds(50)) << "the first tone starts at once";
    // The second starts when the first (0.22 s) has all but ended.
    EXPECT_GT(second_returned, std::chrono::milliseconds(150));
    EXPECT_LT(second_returned, std::chrono::milliseconds(400));
    EXPECT_GT(waits, 0) << "the wait gave the window no chance to look at its events";

    // Closing the window while a tone sounds ends the wait at once.
    const auto t1 = Clock::now();
    EXPECT_THROW(player_->play_tone(500, 18.2f, [] { throw SessionEnded{0}; }), SessionEnded);
    EXPECT_LT(Clock::now() - t1, std::chrono::milliseconds(100));
}

TEST(SilentTones, WithoutADeviceTheTonesKeepTheirTimeAndSaySoOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ::testing::internal::CaptureStderr();
    SdlTonePlayer player;
    const auto t0 = Clock::now();
    player.play_tone(500, 4, [] {});
    player.play_tone(500, 4, [] {});
    player.play_tone(500, 4, [] {});
    const auto elapsed = Clock::now() - t0;
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(player.silent());
    // Two tones of 0.22 s each had to end before the third started.
    EXPECT_GT(elapsed, std::chrono::milliseconds(400));
    EXPECT_LT(elapsed, std::chrono::milliseconds(700));
    EXPECT_NE(said.find("no sound"), std::string::npos) << said;
    EXPECT_EQ(said.find("no sound"), said.rfind("no sound")) << "said more than once: " << said;
}

TEST(ToneSamples, TicksOf1Over18Point2SecondsGuardedAgainstNonsense) {
    EXPECT_EQ(tone_samples(18.2f, 44100), 44100);
    EXPECT_EQ(tone_samples(4, 44100), 9692);  // 0.21978 s
    EXPECT_EQ(tone_samples(0, 44100), 0);
    EXPECT_EQ(tone_samples(-3, 44100), 0);
    EXPECT_EQ(tone_samples(NAN, 44100), 0);
    EXPECT_EQ(tone_samples(INFINITY, 44100), tone_samples(65535, 44100));
    EXPECT_EQ(tone_samples(1e30f, 44100), tone_samples(65535, 44100));
}

}  // namespace
}  // namespace knifeedge
