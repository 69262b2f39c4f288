#pragma once
// AudioSource: a sound source on a scene object, with its own clip, volume, pitch and looping.
// It plays on the world's audio backend (world().audio()) through one voice of its own.
//
// It sounds only while live (enabled, on an object shown in the hierarchy): hiding its object
// stops it, one-shots included; showing it again starts the clip from its beginning when
// play_on_enable is set. play() on a source that is not live does nothing.
//
//   auto& music = object.add<AudioSource>(AudioSourceDef{.clip = music_clip, .volume = 0.8f,
//                                                        .loop = true, .play_on_enable = true});
//   sound.play_one_shot(click);   // on top of whatever the source plays

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"

namespace plat {

// Settings of a new source. play_on_enable acts when the source becomes live, which for a
// source added to a shown object is at once: set it here rather than after add().
struct AudioSourceDef {
    AudioClipPtr clip;
    float volume = 1.0f;  // 0 to 1
    float pitch = 1.0f;   // speed factor, see set_pitch()
    bool loop = false;
    bool play_on_enable = false;
};

class AudioSource : public Cloneable<AudioSource> {
  public:
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 8.0f;

    AudioSource() = default;
    explicit AudioSource(AudioSourceDef def) : def_(std::move(def)) {}
    // A template copy takes the settings; it gets its own voice and starts silent.
    AudioSource(const AudioSource& other) : Cloneable(other), def_(other.def_) {}
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return def_.clip; }
    // Stops what the source plays; nullptr leaves it without a clip.
    void set_clip(AudioClipPtr clip);
    // Volume 0 to 1 (clamped); applies at once, also to playing one-shots.
    float volume() const { return def_.volume; }
    void set_volume(float volume);
    // Speed factor: 1 as recorded, 0.5 an octave lower and twice as long. Clamped to
    // [kMinPitch, kMaxPitch]; applies at once.
    float pitch() const { return def_.pitch; }
    void set_pitch(float pitch);
    bool loop() const { return def_.loop; }
    void set_loop(bool loop);
    // Takes effect the next time the source becomes live.
    bool play_on_enable() const { return def_.play_on_enable; }
    void set_play_on_enable(bool on) { def_.play_on_enable = on; }

    // Plays the clip from its beginning (restarting it); ignored when not live or no clip.
    void play();
    // Stops the clip and every one-shot of this source.
    void stop();
    // Whether the clip plays (one-shots do not count).
    bool is_playing() const;
    // Plays `clip` once on top, at volume x volume_scale; ignored when not live.
    void play_one_shot(AudioClipPtr clip, float volume_scale = 1.0f);

    // The backend voice, for tests that look into a RecordingAudio; 0 before attaching.
    VoiceId voice() const { return voice_; }

  protected:
    void on_attach() override;
    void on_live() override;
    void on_unlive() override;

  private:
    AudioSourceDef def_;
    AudioBackend* backend_ = nullptr;
    VoiceId voice_ = 0;
};

}  // namespace plat
