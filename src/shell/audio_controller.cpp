/*
 * Plays the game's sounds through separate sources for effects, ball, lucky spin and music, and
 * keeps two volumes in the preferences. On awake it registers itself as two services and passes
 * the saved volumes through the sliders to the sources. Later volume changes are heard at once but
 * stay pending until FlushVolumes succeeds.
 */
#include "shell/audio_controller.h"

#include "platform/audio/audio_source.h"
#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/controls.h"

// Both registrations made in awake are withdrawn here, or the world would keep pointers to a
// destroyed object. The world may already be gone, hence the check.
AudioController::~AudioController() {
    if (plat::World* w = plat::World::current()) {
        w->unregister_service<AudioController>(this);
        w->unregister_service<PrizeSounds>(this);
    }
}

// Null when there is no current world, so callers must check the result.
AudioController* AudioController::Instance() {
    plat::World* w = plat::World::current();
    return w ? w->service<AudioController>() : nullptr;
}

void AudioController::awake() {
    world().register_service<AudioController>(this);
    world().register_service<PrizeSounds>(this);
    plat::Prefs& prefs = world().prefs();
    float music = prefs.get_float(kMusicVolumeKey, kDefaultVolume);
    float sound = prefs.get_float(kSoundVolumeKey, kDefaultVolume);
    // Quietly: moving a slider here must not store the value it was just read from.
    if (musicSlider) {
        musicSlider->set_value(music, false);
        // Read back so that the source plays at the value the slider holds, even if the slider
        // adjusted the stored one.
        music = musicSlider->value();
    }
    if (soundSlider) {
        soundSlider->set_value(sound, false);
        sound = soundSlider->value();
    }
    for (plat::AudioSource* source : {soundSource, ballSource, luckySpinSource})
        if (source) source->set_volume(sound);
    if (musicSource) musicSource->set_volume(music);
    BallSound(false);
}

// A missing source or clip means silence, so the Play methods may be called with either left
// unset.
void AudioController::PlayOnce(plat::AudioSource* source, const plat::AudioClipPtr& clip) {
    if (source && clip) source->play_one_shot(clip);
}

void AudioController::PlayButtonClick() {
    PlayOnce(soundSource, buttonSound);
}
void AudioController::PlayChipClick() {
    PlayOnce(soundSource, chipSound);
}
void AudioController::PlayNumberIn() {
    PlayOnce(soundSource, numberInSound);
}
void AudioController::PlayApplause() {
    PlayOnce(soundSource, applauseSound);
}
void AudioController::PlayFail() {
    PlayOnce(soundSource, failSound);
}
void AudioController::PlayInsufficient() {
    PlayOnce(soundSource, insufficientSound);
}
void AudioController::PlayJackPot() {
    PlayOnce(soundSource, jackPotApplauseSound);
}
void AudioController::PlayBallFall() {
    PlayOnce(ballSource, ballFallSound);
}

void AudioController::BallSound(bool on) {
    if (on) {
        if (ballSource) {
            ballSource->set_clip(ballRollingSound);
            ballSource->play();
        }
        return;
    }
    if (ballSource) {
        ballSource->stop();
        ballSource->set_clip(nullptr);
        ballSource->set_pitch(1.0f);
    }
    // The fall uses the same source, so it comes last: after the stop, and with the pitch back at
    // 1 instead of the last rolling pitch.
    PlayBallFall();
}

void AudioController::SetPitchOfBallSource(float speed) {
    if (ballSource) ballSource->set_pitch(speed);
}

// Switches the source's whole object on or off, and resets the pitch on each start so that the
// last spin's pitch does not carry over.
void AudioController::LuckySpinSource(bool on) {
    if (!luckySpinSource) return;
    luckySpinSource->object().set_active(on);
    if (on) luckySpinSource->set_pitch(1.0f);
}

void AudioController::SetPitchOfLuckySpin(float pitch) {
    if (luckySpinSource) luckySpinSource->set_pitch(pitch);
}

// One sound volume drives three sources; music has its own. Both setters raise the same flag, so a
// single flush covers either change.
void AudioController::SetSoundVolume(float volume) {
    for (plat::AudioSource* source : {soundSource, ballSource, luckySpinSource})
        if (source) source->set_volume(volume);
    world().prefs().set_float(kSoundVolumeKey, volume);
    volumesUnflushed_ = true;
}

void AudioController::SetMusicVolume(float volume) {
    if (musicSource) musicSource->set_volume(volume);
    world().prefs().set_float(kMusicVolumeKey, volume);
    volumesUnflushed_ = true;
}

// With nothing pending, the flush is not even attempted.
void AudioController::FlushVolumes() {
    // A failed flush keeps the changes in memory; the next move or save point tries again.
    if (volumesUnflushed_ && world().prefs().flush()) volumesUnflushed_ = false;
}
