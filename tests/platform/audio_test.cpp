/*
 * Checks the audio source component against a recording backend, the OpenAL backend against a
 * driver without sound, and the synth's loop joining by measuring samples. In the component tests
 * the world's frames move playing time on, and the recorder shows which calls a source made and
 * with what gain and pitch. The OpenAL tests skip the component and drive voices by id, with
 * update() as the point where preloaded clips are handed to the device. A deferred clip that
 * counts its makings shows when samples are really produced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/openal/openal_audio.h"
#include "platform/audio/synth.h"
#include "platform/device/log.h"
#include "platform/loop/world.h"
#include "platform/scene/scene.h"

namespace {

using plat::AudioCallKind;

// Makes a sine at half of full scale. A step of 0.05 radians per sample at 44100 Hz is a tone of
// about 351 Hz, and one second gives 44100 samples.
std::shared_ptr<plat::AudioClip> tone(const char* name, double seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * 44100));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
    return plat::AudioClip::from_float(name, 44100, s);
}

struct AudioSourceTest : ::testing::Test {
    plat::World world;
    // The cast is unchecked, so it holds only while a default World is built with the recording
    // backend. The world must also be declared before this reference.
    plat::RecordingAudio& audio = static_cast<plat::RecordingAudio&>(world.audio());
    std::shared_ptr<plat::AudioClip> loop = tone("rolling", 1.0);
    std::shared_ptr<plat::AudioClip> click = tone("click", 0.05);
};

TEST_F(AudioSourceTest, PlayLoopsUntilStopped_WithItsVolumeAndPitch) {
    auto& src = world.scene()
                    .create("ballSource")
                    .add<plat::AudioSource>(plat::AudioSourceDef{.clip = loop, .loop = true});
    src.set_volume(0.8f);
    src.set_pitch(0.9f);
    src.play();
    // Three seconds is three times the length of the clip, so only looping can keep the source
    // playing.
    world.run_for(3.0);
    EXPECT_TRUE(src.is_playing());
    auto plays = audio.calls_of(AudioCallKind::Play, "ballSource", "rolling");
    // A single Play call in all that time means the repeats are left to the backend and the source
    // does not start the clip again itself.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_FLOAT_EQ(plays[0].gain, 0.8f);
    EXPECT_FLOAT_EQ(plays[0].pitch, 0.9f);
    EXPECT_TRUE(plays[0].looping);
    src.stop();
    EXPECT_FALSE(src.is_playing());
}

TEST_F(AudioSourceTest, ClipWithoutLoopEndsAfterItsDurationOverPitch) {
    auto& src = world.scene().create("s").add<plat::AudioSource>(
        plat::AudioSourceDef{.clip = loop, .pitch = 0.5f});
    src.play();
    // At pitch 0.5 the one-second clip lasts 1 / 0.5 = 2 s. The two checks sit on either side of
    // that, at 1.8 s and 2.2 s.
    world.run_for(1.8);
    EXPECT_TRUE(src.is_playing());
    world.run_for(0.4);
    EXPECT_FALSE(src.is_playing());
}

TEST_F(AudioSourceTest, OneShotPlaysOnTopWithoutStoppingTheLoop) {
    auto& src = world.scene()
                    .create("soundSource")
                    .add<plat::AudioSource>(
                        plat::AudioSourceDef{.clip = loop, .volume = 0.8f, .loop = true});
    src.play();
    src.play_one_shot(click);
    src.play_one_shot(click, 0.5f);
    EXPECT_TRUE(src.is_playing());
    auto shots = audio.calls_of(AudioCallKind::OneShot, "soundSource", "click");
    ASSERT_EQ(shots.size(), 2u);
    // A one-shot's gain is the source volume times its own scale: 0.8 * 1 for the first and 0.8 *
    // 0.5 = 0.4 for the second.
    EXPECT_FLOAT_EQ(shots[0].gain, 0.8f);
    EXPECT_FLOAT_EQ(shots[1].gain, 0.4f);
    EXPECT_EQ(audio.count(AudioCallKind::Stop, "soundSource"), 0);
}

TEST_F(AudioSourceTest, HidingStopsAndShowingStartsAPlayOnEnableSource) {
    auto& obj = world.scene().create("luckySpinSource");
    auto& src = obj.add<plat::AudioSource>(
        plat::AudioSourceDef{.clip = loop, .loop = true, .play_on_enable = true});
    // The object is already active when the source is added, so adding it counts as the enable and
    // starts the loop.
    EXPECT_TRUE(src.is_playing());
    obj.set_active(false);
    EXPECT_FALSE(src.is_playing());
    src.play();  // a hidden source stays silent
    src.play_one_shot(click);
    EXPECT_FALSE(src.is_playing());
    EXPECT_EQ(audio.count(AudioCallKind::OneShot), 0);
    src.set_pitch(0.05f);
    obj.set_active(true);
    EXPECT_TRUE(src.is_playing());
    // One Play comes from adding the source and one from showing the object again. The play() made
    // while hidden must not reach the backend, or there would be three.
    EXPECT_EQ(audio.count(AudioCallKind::Play, "luckySpinSource"), 2);
}

TEST_F(AudioSourceTest, SourceWithoutPlayOnEnableStaysSilentWhenShown) {
    auto& obj = world.scene().create("s");
    // The object is hidden before the source is added, so that showing it is the first enable the
    // source goes through.
    obj.set_active(false);
    auto& src = obj.add<plat::AudioSource>(plat::AudioSourceDef{.clip = loop, .loop = true});
    obj.set_active(true);
    EXPECT_FALSE(src.is_playing());
}

TEST_F(AudioSourceTest, ClearingTheClipStopsAndLeavesNothingToPlay) {
    auto& src = world.scene()
                    .create("ballSource")
                    .add<plat::AudioSource>(plat::AudioSourceDef{.clip = loop, .loop = true});
    src.play();
    src.set_clip(nullptr);
    EXPECT_FALSE(src.is_playing());
    // Playing without a clip does nothing, and does not bring back the clip that was removed.
    src.play();
    EXPECT_FALSE(src.is_playing());
    EXPECT_EQ(src.clip(), nullptr);
}

TEST_F(AudioSourceTest, VolumeAndPitchAreClampedToTheirRanges) {
    auto& src = world.scene().create("s").add<plat::AudioSource>();
    src.set_volume(1.5f);
    src.set_pitch(0.0f);
    EXPECT_FLOAT_EQ(src.volume(), 1.0f);
    EXPECT_FLOAT_EQ(src.pitch(), plat::AudioSource::kMinPitch);
    src.set_volume(-1.0f);
    EXPECT_FLOAT_EQ(src.volume(), 0.0f);
    // This reads the voice in the backend and not the getter, so clamping only what volume()
    // returns would not pass.
    EXPECT_FLOAT_EQ(audio.voice(src.voice())->gain, 0.0f);
}

TEST_F(AudioSourceTest, TemplateCopyGetsItsOwnSilentVoice) {
    auto& obj = world.scene().create("tmpl");
    auto& src = obj.add<plat::AudioSource>(
        plat::AudioSourceDef{.clip = loop, .volume = 0.3f, .loop = true, .play_on_enable = true});
    // The copy is created hidden, which holds back play_on_enable until set_active. It needs a
    // voice of its own, or stopping one source would silence the other, and that voice must be
    // given the copied volume of 0.3.
    auto& copy_obj = world.scene().instantiate_hidden(obj);
    auto* copy = copy_obj.get<plat::AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->voice(), src.voice());
    EXPECT_FALSE(copy->is_playing());
    copy_obj.set_active(true);
    EXPECT_TRUE(copy->is_playing());
    EXPECT_FLOAT_EQ(audio.voice(copy->voice())->gain, 0.3f);
}

}  // namespace

namespace {

// The null device of OpenAL Soft: a real mixer that plays to nowhere.
struct OpenAlNull : ::testing::Test {
    // OpenAL Soft reads this variable when it sets up its drivers, so it has to be set before a
    // test constructs the backend. The final 1 replaces a value already in the environment, and
    // the setting stays for the rest of the process.
    void SetUp() override { setenv("ALSOFT_DRIVERS", "null", 1); }
};

TEST_F(OpenAlNull, PlaysAndStopsAClipAndOneShotsWithoutError) {
    plat::RecordingLog log;
    plat::OpenAlAudio audio(&log);
    ASSERT_TRUE(audio.has_device()) << (log.lines().empty() ? "" : log.lines().back());
    auto clip = tone("rolling", 0.5);
    const plat::VoiceId v = audio.create_voice("ballSource");
    audio.set_clip(v, clip);
    audio.set_looping(v, true);
    audio.set_gain(v, 0.8f);
    audio.set_pitch(v, 0.75f);
    audio.play(v);
    EXPECT_TRUE(audio.is_playing(v));
    // More one-shots than the pool holds: the oldest are cut, nothing fails.
    for (int i = 0; i < plat::OpenAlAudio::kMaxOneShots + 5; ++i) audio.play_one_shot(v, clip);
    // The gains change while one-shots may still be sounding, and the looping voice must play on
    // through it.
    audio.set_gain(v, 0.2f);
    audio.set_master_gain(0.5f);
    EXPECT_TRUE(audio.is_playing(v));
    audio.stop(v);
    EXPECT_FALSE(audio.is_playing(v));
    // The clip is detached before the voice is destroyed, and the error count that follows covers
    // this teardown as well as the playing.
    audio.set_clip(v, nullptr);
    audio.destroy_voice(v);
    EXPECT_EQ(audio.error_count(), 0);
}

// A deferred tone that counts how often it is made.
std::shared_ptr<plat::AudioClip> counted_tone(int& made) {
    // The length is declared before anything is made: 22050 frames at 44100 Hz match the 0.5 s of
    // the tone. The counter is captured by reference, so it must still exist whenever the maker
    // runs.
    return plat::AudioClip::deferred("counted", 44100, 22050, [&made] {
        ++made;
        return tone("counted", 0.5)->samples();
    });
}

// A preloaded clip goes to the device the frame after it is made, and is then held there
// alone: it still plays, and a maker working ahead does not make it again.
TEST_F(OpenAlNull, APreloadedClipIsHeldByTheDeviceAloneAndStillPlays) {
    plat::RecordingLog log;
    plat::OpenAlAudio audio(&log);
    ASSERT_TRUE(audio.has_device());
    int made = 0;
    auto clip = counted_tone(made);
    audio.preload(clip);
    audio.update();
    EXPECT_EQ(made, 0) << "nothing waits for a clip not made yet";
    clip->make_ahead();
    EXPECT_TRUE(clip->has_samples());
    // This update hands the finished samples to the device and the clip drops its own. The second
    // make_ahead below must then see that there is nothing left to make.
    audio.update();
    EXPECT_FALSE(clip->has_samples());
    clip->make_ahead();
    EXPECT_FALSE(clip->has_samples());
    const plat::VoiceId v = audio.create_voice("musicSource");
    audio.set_clip(v, clip);
    audio.set_looping(v, true);
    audio.play(v);
    EXPECT_TRUE(audio.is_playing(v));
    audio.play_one_shot(v, clip);
    // Both the looping voice and the one-shot use what the device holds. A count of 2 would mean
    // that playing had made the samples again.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(audio.error_count(), 0);
}

// Without a device a preloaded clip is never made ahead, and one already made is let go.
TEST_F(OpenAlNull, WithoutADevicePreloadedClipsAreNotKept) {
    plat::RecordingLog log;
    plat::OpenAlAudio audio(&log, "no such device");
    int made_a = 0, made_b = 0;
    // The two clips cover both orders: one is preloaded before its samples exist, the other after
    // they were made.
    auto waiting = counted_tone(made_a), done = counted_tone(made_b);
    done->make_ahead();
    audio.preload(waiting);
    audio.preload(done);
    // Without a device the samples would serve nobody, so make_ahead has to leave a preloaded clip
    // unmade.
    waiting->make_ahead();
    audio.update();
    EXPECT_EQ(made_a, 0);
    EXPECT_FALSE(done->has_samples());
    const plat::VoiceId v = audio.create_voice("musicSource");
    audio.set_clip(v, waiting);
    // The backend reports the voice as playing without needing samples, which is why the count is
    // still 0 at the end.
    audio.play(v);
    EXPECT_TRUE(audio.is_playing(v));
    EXPECT_EQ(made_a, 0);
}

TEST_F(OpenAlNull, WithoutADeviceItLogsAndKeepsTrackSilently) {
    plat::RecordingLog log;
    plat::OpenAlAudio audio(&log, "no such device");
    EXPECT_FALSE(audio.has_device());
    EXPECT_TRUE(log.contains("audio: no sound device could be opened; playing silently"));
    const plat::VoiceId v = audio.create_voice("musicSource");
    audio.set_clip(v, tone("music", 0.5));
    audio.set_looping(v, true);
    audio.play(v);
    audio.play_one_shot(v, tone("click", 0.01));
    // Callers get the same answers as with a device, so game logic that waits for a sound to end
    // can go on working.
    EXPECT_TRUE(audio.is_playing(v));
    audio.stop(v);
    EXPECT_FALSE(audio.is_playing(v));
}

}  // namespace

namespace {

TEST(SynthBlocks, MakeLoopJoinsNoiseWithoutAStep) {
    plat::synth::Noise noise(5);
    // Filtered noise changes little from one sample to the next, so a bad join would stand out. In
    // plain white noise a large step is found everywhere.
    plat::synth::Biquad low = plat::synth::Biquad::lowpass(500.0);
    plat::synth::Buffer b(plat::synth::frames(1.2));
    for (float& s : b) s = low.process(noise.white());
    // The 0.2 s of overlap is used up by the join, which leaves 1.0 s of the 1.2 s.
    plat::synth::make_loop(b, 0.2);
    EXPECT_EQ(b.size(), plat::synth::frames(1.0));
    float max_step = 0.0f;
    for (size_t i = 1; i < b.size(); ++i) max_step = std::max(max_step, std::abs(b[i] - b[i - 1]));
    // Playback goes from the last sample to the first, so that step may be no larger than the
    // largest one inside the loop.
    EXPECT_LE(std::abs(b.front() - b.back()), max_step);
}

}  // namespace
