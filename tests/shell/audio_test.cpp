/*
 * Checks how the audio controller sets volumes, clips and pitches on its sources, and which
 * one-shot sounds it plays. Calls to the sound system are recorded by the table and counted by
 * kind, source and clip name. Tests that need to see or prepare the wake itself build a table with
 * start off and then wake or start it; the others use the fixture's table.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "scenes/sounds.h"
#include "support/table.h"

namespace {

using plat::AudioCallKind;
using support::GameTable;
using support::GameTableTest;

TEST(AudioWake, NewPlayerHearsEverythingAt08) {
    scenes::HeadlessGameOptions options;
    options.start = false;
    GameTable t(options);
    // Waking stops the ball's loop, which plays the fall once (before the ball's own contacts).
    t.world.wake();
    // Counted straight after the wake, before any frame is run, so only the wake's own call is in
    // the record.
    EXPECT_EQ(t.sound().count(AudioCallKind::OneShot, "ballSource", "ball_fall"), 1);
    AudioController* audio = AudioController::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->musicSlider->value(), 0.8f);
    EXPECT_EQ(audio->soundSlider->value(), 0.8f);
    for (plat::AudioSource* s :
         {audio->musicSource, audio->soundSource, audio->ballSource, audio->luckySpinSource})
        EXPECT_EQ(s->volume(), 0.8f);
}

// The scene hands the controller the game's own sounds, the very clips every world shares.
TEST(AudioWake, EveryEffectIsTheGamesOwnSound) {
    scenes::HeadlessGameOptions options;
    options.start = false;
    GameTable t(options);
    t.world.wake();
    namespace sounds = scenes::sounds;
    const AudioController& a = *AudioController::Instance();
    // The first of each pair refers to the controller's own field, the second holds the shared
    // clip. They are compared as pointers, so an equal copy would fail.
    const std::pair<const plat::AudioClipPtr&, plat::AudioClipPtr> effects[] = {
        {a.ballFallSound, sounds::ball_fall()},
        {a.chipSound, sounds::chip_click()},
        {a.buttonSound, sounds::button_click()},
        {a.applauseSound, sounds::applause()},
        {a.jackPotApplauseSound, sounds::jackpot_applause()},
        {a.failSound, sounds::fail()},
        {a.ballRollingSound, sounds::ball_rolling()},
        {a.numberInSound, sounds::number_in()},
        {a.insufficientSound, sounds::insufficient()},
    };
    for (const auto& [clip, game] : effects) {
        // Without this, two null pointers would pass as equal.
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(clip, game) << game->name;
    }
    EXPECT_EQ(a.musicSource->clip(), sounds::music());
    EXPECT_EQ(a.luckySpinSource->clip(), sounds::lucky_spin());
}

TEST(AudioWake, TakesTheStoredVolumes) {
    scenes::HeadlessGameOptions options;
    options.start = false;
    GameTable t(options);
    // Stored before Start, because the volumes are read while the game starts. The two values
    // differ, so a mix-up of music and sound would show.
    t.world.prefs().set_float("MusicVolume", 0.25f);
    t.world.prefs().set_float("SoundVolume", 0.5f);
    t.Start();
    EXPECT_EQ(t.audio->musicSource->volume(), 0.25f);
    EXPECT_EQ(t.audio->musicSlider->value(), 0.25f);
    EXPECT_EQ(t.audio->ballSource->volume(), 0.5f);
    EXPECT_EQ(t.audio->soundSlider->value(), 0.5f);
}

TEST_F(GameTableTest, SetSoundVolume_SilencesEffectsButNotTheMusic) {
    t.audio->SetSoundVolume(0.0f);
    for (plat::AudioSource* s :
         {t.audio->soundSource, t.audio->ballSource, t.audio->luckySpinSource})
        EXPECT_EQ(s->volume(), 0.0f);
    EXPECT_EQ(t.audio->musicSource->volume(), 0.8f);
    // The fallback of 1 differs from the value expected, so a volume that was never stored can't
    // pass.
    EXPECT_EQ(t.world.prefs().get_float("SoundVolume", 1.0f), 0.0f);
    t.audio->SetMusicVolume(0.3f);
    EXPECT_EQ(t.audio->musicSource->volume(), 0.3f);
    EXPECT_EQ(t.world.prefs().get_float("MusicVolume", 1.0f), 0.3f);
}

TEST_F(GameTableTest, BallSound_LoopsWhileRollingAndFallsWhenStopped) {
    // Waking has already played a fall, so the test counts from here and expects exactly one more.
    const size_t fallsBefore =
        t.sound().calls_of(AudioCallKind::OneShot, "ballSource", "ball_fall").size();
    t.audio->ballSource->set_loop(true);
    t.audio->BallSound(true);
    EXPECT_TRUE(t.audio->ballSource->is_playing());
    EXPECT_EQ(t.audio->ballSource->clip(), t.audio->ballRollingSound);
    // A pitch other than 1 makes the reset visible. The recorded fall must have pitch 1 too, so
    // the reset has to come before the fall is played.
    t.audio->SetPitchOfBallSource(0.9f);
    t.audio->BallSound(false);
    EXPECT_FALSE(t.audio->ballSource->is_playing());
    EXPECT_EQ(t.audio->ballSource->clip(), nullptr);
    EXPECT_EQ(t.audio->ballSource->pitch(), 1.0f);
    const auto falls = t.sound().calls_of(AudioCallKind::OneShot, "ballSource", "ball_fall");
    ASSERT_EQ(falls.size(), fallsBefore + 1);
    EXPECT_EQ(falls.back().pitch, 1.0f);
}

// A pitch of 0.05 set beforehand must not carry over: once the source is shown, its pitch is 1.
TEST_F(GameTableTest, LuckySpinSource_SoundsWhileItsObjectIsShown) {
    t.audio->SetPitchOfLuckySpin(0.05f);
    t.audio->LuckySpinSource(true);
    EXPECT_TRUE(t.audio->luckySpinSource->object().active_self());
    EXPECT_EQ(t.audio->luckySpinSource->pitch(), 1.0f);
    t.audio->LuckySpinSource(false);
    EXPECT_FALSE(t.audio->luckySpinSource->object().active_self());
}

// The jackpot sound comes between two equal effects, and both of those must still be counted.
TEST_F(GameTableTest, Effects_PlayOnceOnTopOfTheirSource) {
    t.audio->PlayInsufficient();
    t.audio->PlayJackPot();
    t.audio->PlayInsufficient();
    EXPECT_EQ(t.sound().count(AudioCallKind::OneShot, "soundSource", "insufficient"), 2);
    EXPECT_EQ(t.sound().count(AudioCallKind::OneShot, "soundSource", "jackpot_applause"), 1);
}

}  // namespace
