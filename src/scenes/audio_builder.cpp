// The sound sources of the game scene, their settings and every clip the audio controller
// plays.

#include "platform/audio/audio_source.h"
#include "platform/scene/scene.h"
#include "scenes/scene_parts.h"
#include "scenes/sounds.h"
#include "shell/audio_controller.h"

namespace scenes {
namespace {

// Made once per program: the music takes a tenth of a second to make.
const plat::AudioClipPtr& Music() {
    static const plat::AudioClipPtr clip = sounds::music();
    return clip;
}
const plat::AudioClipPtr& LuckySpin() {
    static const plat::AudioClipPtr clip = sounds::lucky_spin();
    return clip;
}

void Fill(plat::AudioClipPtr& clip, const plat::AudioClipPtr& game) {
    if (!clip) clip = game;
}

}  // namespace

void UseGameClips(AudioController& audio) {
    // Each clip is made once and shared by every world: clips never change.
    Fill(audio.ballFallSound, sounds::ball_fall());
    Fill(audio.chipSound, sounds::chip_click());
    Fill(audio.buttonSound, sounds::button_click());
    Fill(audio.applauseSound, sounds::applause());
    Fill(audio.jackPotApplauseSound, sounds::jackpot_applause());
    Fill(audio.failSound, sounds::fail());
    Fill(audio.ballRollingSound, sounds::ball_rolling());
    Fill(audio.numberInSound, sounds::number_in());
    Fill(audio.insufficientSound, sounds::insufficient());
}

void BuildAudio(SceneContext& ctx) {
    plat::Scene& scene = ctx.scene;
    AudioController& audio = ctx.audio;
    plat::Object& root = audio.object();
    audio.musicSource =
        &scene.create("musicSource", &root)
             .add<plat::AudioSource>(plat::AudioSourceDef{
                 .clip = Music(), .volume = 0.8f, .loop = true, .play_on_enable = true});
    audio.soundSource = &scene.create("soundSource", &root).add<plat::AudioSource>();
    audio.ballSource =
        &scene.create("ballSource", &root)
             .add<plat::AudioSource>(plat::AudioSourceDef{.clip = nullptr, .loop = true});
    plat::Object& spin = scene.create("luckySpinSource", &root);
    spin.set_active(false);
    audio.luckySpinSource = &spin.add<plat::AudioSource>(
        plat::AudioSourceDef{.clip = LuckySpin(), .loop = true, .play_on_enable = true});
    UseGameClips(audio);
}

}  // namespace scenes
