#include "scenes/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

struct SynthCase {
    const char* name;
    plat::AudioClipPtr (*make)();
    double min_seconds, max_seconds;
    bool loop;
};

const SynthCase kSynthCases[] = {
    {"button_click", scenes::sounds::button_click, 0.02, 0.2, false},
    {"chip_click", scenes::sounds::chip_click, 0.05, 0.4, false},
    {"ball_rolling", scenes::sounds::ball_rolling, 0.9, 1.1, true},
    {"ball_fall", scenes::sounds::ball_fall, 0.05, 0.4, false},
    {"applause", scenes::sounds::applause, 2.0, 3.0, false},
    {"jackpot_applause", scenes::sounds::jackpot_applause, 3.0, 6.0, false},
    {"fail", scenes::sounds::fail, 0.6, 1.0, false},
    {"number_in", scenes::sounds::number_in, 0.3, 2.0, false},
    {"insufficient", scenes::sounds::insufficient, 0.1, 0.6, false},
    {"lucky_spin", scenes::sounds::lucky_spin, 0.5, 2.0, true},
    {"music", scenes::sounds::music, 20.0, 30.0, true},
};

class SynthClips : public ::testing::TestWithParam<SynthCase> {};

TEST_P(SynthClips, AreAudibleUnclippedAndOfTheirLength) {
    const SynthCase& c = GetParam();
    const plat::AudioClipPtr clip = c.make();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, c.name);
    EXPECT_EQ(clip->sample_rate, 44100);
    EXPECT_GE(clip->duration(), c.min_seconds);
    EXPECT_LE(clip->duration(), c.max_seconds);
    int peak = 0;
    for (int16_t s : clip->samples()) peak = std::max(peak, std::abs(int{s}));
    EXPECT_GT(peak, 32767 / 10) << "too quiet";
    EXPECT_LT(peak, 32767 * 9 / 10) << "no headroom";
    if (!c.loop) {
        // A one-shot fades out: its end must not click.
        EXPECT_LT(std::abs(int{clip->samples().back()}), 100);
        return;
    }
    // A loop starts and ends near zero, and its end runs into its start without a step.
    const int first = clip->samples().front(), last = clip->samples().back();
    EXPECT_LT(std::abs(first), 330);
    EXPECT_LT(std::abs(last), 330);
    EXPECT_LT(std::abs(last - first), 330);
}

INSTANTIATE_TEST_SUITE_P(Audio, SynthClips, ::testing::ValuesIn(kSynthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sound's length is promised before it is made: the promise must match what its maker makes,
// and a deferred clip made from it must be the very same samples.
TEST(Sounds, DeferredClipsKeepTheirPromisedLengthAndSamples) {
    for (const scenes::sounds::Sound& s : scenes::sounds::All()) {
        SCOPED_TRACE(s.name);
        const auto made = s.make();
        EXPECT_EQ(made->frames(), s.frames);
    }
    const auto now = scenes::sounds::All()[2].make();
    const plat::AudioClipPtr later = scenes::sounds::chip_click();
    EXPECT_TRUE(later->is_deferred());
    EXPECT_EQ(later->samples(), now->samples());
    later->release_samples();
    EXPECT_EQ(later->frames(), now->frames());
    EXPECT_EQ(later->samples(), now->samples()) << "made again after being dropped";
}

}  // namespace
