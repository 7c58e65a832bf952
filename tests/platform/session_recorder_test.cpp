// The keys a run takes, recorded: every key once, in order, and <ahead>
// exactly for the keys that were waiting when the program polled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys/session_recorder.h"

namespace knifeedge {
namespace {

// Hands out a fixed list of poll results, then nothing.
class PollResults : public KeySource {
public:
    explicit PollResults(std::vector<std::string> results) : results_(std::move(results)) {}
    std::string poll_key() override { return next_ < results_.size() ? results_[next_++] : std::string(); }

private:
    std::vector<std::string> results_;
    std::size_t next_ = 0;
};

std::vector<std::string> recorded(const std::vector<std::string>& polls, std::size_t* taken = nullptr) {
    PollResults keys(polls);
    std::vector<std::string> records;
    RecordingKeySource recorder(keys, [&](std::string_view r) { records.emplace_back(r); });
    for (std::size_t i = 0; i < polls.size(); ++i) EXPECT_EQ(recorder.poll_key(), polls[i]) << "poll " << i;
    if (taken) *taken = recorder.keys_taken();
    return records;
}

using Records = std::vector<std::string>;

TEST(SessionRecorder, KeysAfterAnEmptyPollCameWhileTheProgramWaited) {
    struct Case {
        std::vector<std::string> polls;
        Records records;
    };
    const Case cases[] = {
        // Typed while waiting: no mark.
        {{"", "", "1", "", "", "\r"}, {"1", "\n"}},
        // The second key was waiting behind the first; the third was typed
        // during the reduction and found by its one poll.
        {{"", "4", "2", "", "", "\r", "x", "", "", "1"}, {"4", "<ahead>2", "\n", "<ahead>x", "1"}},
        // A key at the program's first poll was typed before it asked.
        {{"x", "", "y"}, {"<ahead>x", "y"}},
        {{"", "", ""}, {}},
        // Keys without a character and "<" in their key-file form.
        {{"", std::string{'\0', 59}, "", "<", "\x1b"}, {"<F1>", "<lt>", "<ahead><Esc>"}},
    };
    for (const auto& c : cases) EXPECT_EQ(recorded(c.polls), c.records);
}

TEST(SessionRecorder, CountsTheKeysTakenAndStartsAfreshOnRestart) {
    std::size_t taken = 0;
    recorded({"", "a", "", "b", "c", ""}, &taken);
    EXPECT_EQ(taken, 3u);

    PollResults keys({"", "a", "b"});
    Records records;
    RecordingKeySource recorder(keys, [&](std::string_view r) { records.emplace_back(r); });
    recorder.poll_key();
    recorder.poll_key();
    recorder.restart();
    // After a restart the next key is the first of a new run: typed ahead.
    EXPECT_EQ(recorder.poll_key(), "b");
    EXPECT_EQ(recorder.keys_taken(), 1u);
    EXPECT_EQ(records, (Records{"a", "<ahead>b"}));
}

// A fixed-source session's file begins with <FixedSource>: it goes to the
// record just before the first key, asked then, and again after a restart.
TEST(SessionRecorder, TheFirstRecordComesBeforeTheFirstKey) {
    PollResults keys({"", "", "a", "b", "", "c"});
    Records records;
    int asked = 0;
    RecordingKeySource recorder(
        keys, [&](std::string_view r) { records.emplace_back(r); },
        [&] {
            ++asked;
            return std::string("<FixedSource>");
        });
    recorder.poll_key();
    recorder.poll_key();
    EXPECT_EQ(asked, 0);
    recorder.poll_key();
    recorder.poll_key();
    recorder.restart();
    recorder.poll_key();
    recorder.poll_key();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(records, (Records{"<FixedSource>", "a", "<ahead>b", "<FixedSource>", "c"}));

    // Nothing is recorded when the first record is empty.
    PollResults more({"x"});
    records.clear();
    RecordingKeySource moving(more, [&](std::string_view r) { records.emplace_back(r); }, [] { return std::string(); });
    moving.poll_key();
    EXPECT_EQ(records, (Records{"<ahead>x"}));
}

}  // namespace
}  // namespace knifeedge
