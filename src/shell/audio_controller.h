#pragma once
// AudioController: every sound of the game scene, and the two volume settings.
//
// The music volume applies to musicSource alone; the sound volume to soundSource, ballSource
// and luckySpinSource together. Both are kept in the preferences store ("MusicVolume",
// "SoundVolume", default 0.8) and written on every slider change, and flushed to the file when
// a slider's move ends. Effects are played once on top of whatever their source plays, so
// several sound together.
//
// One per game scene; `Instance()` answers for the world of the calling thread. It is the
// ball's BallSounds.

#include "platform/audio/audio_clip.h"
#include "platform/scene/behaviour.h"
#include "rewards/prize_host.h"
#include "table/ball_sounds.h"

namespace plat {
class AudioSource;
class Slider;
}  // namespace plat

class AudioController : public plat::Cloneable<AudioController, plat::Behaviour>,
                        public BallSounds,
                        public PrizeSounds {
  public:
    static constexpr const char* kMusicVolumeKey = "MusicVolume";
    static constexpr const char* kSoundVolumeKey = "SoundVolume";
    static constexpr float kDefaultVolume = 0.8f;

    AudioController() = default;
    AudioController(const AudioController&) = default;
    ~AudioController() override;

    // The instance of the calling thread's world, registered at wake; null before.
    static AudioController* Instance();

    // Sources (scene references). luckySpinSource sounds while its object is shown.
    plat::AudioSource* musicSource = nullptr;
    plat::AudioSource* soundSource = nullptr;
    plat::AudioSource* ballSource = nullptr;  // the rolling loop and the ball-fall effect
    plat::AudioSource* luckySpinSource = nullptr;
    // Clips (the scene gives the game's own); an empty one plays nothing.
    plat::AudioClipPtr ballFallSound;
    plat::AudioClipPtr chipSound;
    plat::AudioClipPtr buttonSound;
    plat::AudioClipPtr applauseSound;
    plat::AudioClipPtr jackPotApplauseSound;
    plat::AudioClipPtr failSound;
    plat::AudioClipPtr ballRollingSound;
    plat::AudioClipPtr numberInSound;
    plat::AudioClipPtr insufficientSound;
    // The settings screen's volume sliders, range 0 to 1.
    plat::Slider* musicSlider = nullptr;
    plat::Slider* soundSlider = nullptr;

    // Wake: becomes the instance, applies the stored volumes and stops the ball's loop.
    void awake() override;

    void PlayButtonClick();
    void PlayChipClick();
    void PlayNumberIn();
    void PlayApplause();
    void PlayFail();
    void PlayInsufficient();
    void PlayJackPot() override;
    // ballFallSound once on ballSource.
    void PlayBallFall() override;
    // On: the rolling loop plays on ballSource. Off: it stops, the pitch returns to 1 and the
    // ball-fall effect plays once.
    void BallSound(bool on) override;
    // The pitch of ballSource (a speed factor, 1 as recorded).
    void SetPitchOfBallSource(float speed) override;
    // On: shows the prize wheel's source object (which sets it sounding) at pitch 1; off: hides it.
    void LuckySpinSource(bool on) override;
    void SetPitchOfLuckySpin(float pitch) override;
    // Volume 0 to 1, applied at once and stored (written to the file at the next flush).
    void SetSoundVolume(float volume);
    void SetMusicVolume(float volume);
    // Writes volumes stored since the last call to the file: at the end of a slider's move and
    // when the settings close, so a kill after the player let go of a slider loses nothing.
    void FlushVolumes();

  private:
    void PlayOnce(plat::AudioSource* source, const plat::AudioClipPtr& clip);

    bool volumesUnflushed_ = false;
};
