#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/loop/world.h"
#include "platform/scene/scene.h"

namespace {

using plat::AudioCallKind;

std::shared_ptr<plat::AudioClip> tone(const char* name, double seconds) {
    std::vector<float> s(static_cast<size_t>(seconds * 44100));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
    return plat::AudioClip::from_float(name, 44100, s);
}

struct AudioSourceTest : ::testing::Test {
    plat::World world;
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
    world.run_for(3.0);
    EXPECT_TRUE(src.is_playing());
    auto plays = audio.calls_of(AudioCallKind::Play, "ballSource", "rolling");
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
    EXPECT_FLOAT_EQ(shots[0].gain, 0.8f);
    EXPECT_FLOAT_EQ(shots[1].gain, 0.4f);
    EXPECT_EQ(audio.count(AudioCallKind::Stop, "soundSource"), 0);
}

TEST_F(AudioSourceTest, HidingStopsAndShowingStartsAPlayOnEnableSource) {
    auto& obj = world.scene().create("luckySpinSource");
    auto& src = obj.add<plat::AudioSource>(
        plat::AudioSourceDef{.clip = loop, .loop = true, .play_on_enable = true});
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
    EXPECT_EQ(audio.count(AudioCallKind::Play, "luckySpinSource"), 2);
}

TEST_F(AudioSourceTest, SourceWithoutPlayOnEnableStaysSilentWhenShown) {
    auto& obj = world.scene().create("s");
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
    EXPECT_FLOAT_EQ(audio.voice(src.voice())->gain, 0.0f);
}

TEST_F(AudioSourceTest, TemplateCopyGetsItsOwnSilentVoice) {
    auto& obj = world.scene().create("tmpl");
    auto& src = obj.add<plat::AudioSource>(
        plat::AudioSourceDef{.clip = loop, .volume = 0.3f, .loop = true, .play_on_enable = true});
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
