#include <gtest/gtest.h>

#include "table/table_fixture.h"

namespace {

using plat::AudioCallKind;
using table_test::TableScene;
using table_test::TableTest;

TEST_F(TableTest, Audio_NewPlayerHearsEverythingAt08) {
    EXPECT_EQ(t.audio->musicSlider->value(), 0.8f);
    EXPECT_EQ(t.audio->soundSlider->value(), 0.8f);
    for (plat::AudioSource* s : {t.audio->musicSource, t.audio->soundSource, t.audio->ballSource,
                                 t.audio->luckySpinSource})
        EXPECT_EQ(s->volume(), 0.8f);
    // Waking stops the ball's loop, which plays the fall once.
    EXPECT_EQ(t.sound().count(AudioCallKind::OneShot, "ballSource", "ball_fall"), 1);
    EXPECT_EQ(AudioController::Instance(), t.audio);
}

TEST(AudioWake, TakesTheStoredVolumes) {
    plat::World world;
    world.prefs().set_float("MusicVolume", 0.25f);
    world.prefs().set_float("SoundVolume", 0.5f);
    TableScene t(world);
    EXPECT_EQ(t.audio->musicSource->volume(), 0.25f);
    EXPECT_EQ(t.audio->musicSlider->value(), 0.25f);
    EXPECT_EQ(t.audio->ballSource->volume(), 0.5f);
    EXPECT_EQ(t.audio->soundSlider->value(), 0.5f);
}

TEST_F(TableTest, SetSoundVolume_SilencesEffectsButNotTheMusic) {
    t.audio->SetSoundVolume(0.0f);
    for (plat::AudioSource* s :
         {t.audio->soundSource, t.audio->ballSource, t.audio->luckySpinSource})
        EXPECT_EQ(s->volume(), 0.0f);
    EXPECT_EQ(t.audio->musicSource->volume(), 0.8f);
    EXPECT_EQ(world.prefs().get_float("SoundVolume", 1.0f), 0.0f);
    t.audio->SetMusicVolume(0.3f);
    EXPECT_EQ(t.audio->musicSource->volume(), 0.3f);
    EXPECT_EQ(world.prefs().get_float("MusicVolume", 1.0f), 0.3f);
}

TEST_F(TableTest, BallSound_LoopsWhileRollingAndFallsWhenStopped) {
    t.audio->ballSource->set_loop(true);
    t.audio->BallSound(true);
    EXPECT_TRUE(t.audio->ballSource->is_playing());
    EXPECT_EQ(t.audio->ballSource->clip(), t.audio->ballRollingSound);
    t.audio->SetPitchOfBallSource(0.9f);
    t.audio->BallSound(false);
    EXPECT_FALSE(t.audio->ballSource->is_playing());
    EXPECT_EQ(t.audio->ballSource->clip(), nullptr);
    EXPECT_EQ(t.audio->ballSource->pitch(), 1.0f);
    const auto falls = t.sound().calls_of(AudioCallKind::OneShot, "ballSource", "ball_fall");
    ASSERT_EQ(falls.size(), 2u);
    EXPECT_EQ(falls.back().pitch, 1.0f);
}

TEST_F(TableTest, LuckySpinSource_SoundsWhileItsObjectIsShown) {
    t.audio->SetPitchOfLuckySpin(0.05f);
    t.audio->LuckySpinSource(true);
    EXPECT_TRUE(t.audio->luckySpinSource->object().active_self());
    EXPECT_EQ(t.audio->luckySpinSource->pitch(), 1.0f);
    t.audio->LuckySpinSource(false);
    EXPECT_FALSE(t.audio->luckySpinSource->object().active_self());
}

TEST_F(TableTest, Effects_PlayOnceOnTopOfTheirSource) {
    t.audio->PlayInsufficient();
    t.audio->PlayJackPot();
    t.audio->PlayInsufficient();
    EXPECT_EQ(t.sound().count(AudioCallKind::OneShot, "soundSource", "insufficient"), 2);
    EXPECT_EQ(t.sound().count(AudioCallKind::OneShot, "soundSource", "jackpot_applause"), 1);
}

}  // namespace
