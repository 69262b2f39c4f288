#pragma once
// AudioBackend: where sound plays. A backend owns voices; a voice plays one clip at a time
// with its own gain, pitch and looping, and can start extra copies of clips "on top"
// (one-shots, fire and forget) so several effects sound together on one source.
//
// Game code does not talk to a backend: it uses AudioSource components, which own one voice
// each. Back ends: RecordingAudio (no device, for tests and headless runs) and OpenAlAudio
// (platform/audio/openal/, the game binary's sound card).

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace plat {

// Names a voice of one backend; 0 names none. Calls with an unknown id are ignored.
using VoiceId = uint32_t;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // A new idle voice: no clip, gain 1, pitch 1, not looping. `name` is for logs and tests
    // (AudioSource passes its object's name).
    virtual VoiceId create_voice(std::string_view name) = 0;
    // Stops the voice and its one-shots and frees it.
    virtual void destroy_voice(VoiceId voice) = 0;

    // A new clip stops what the voice plays; nullptr leaves it without a clip.
    virtual void set_clip(VoiceId voice, AudioClipPtr clip) = 0;
    // Gain is a factor (0 silent, 1 as recorded); pitch a speed factor (> 0; 0.5 an octave
    // down, half as fast). Both apply at once, also to the voice's playing one-shots.
    virtual void set_gain(VoiceId voice, float gain) = 0;
    virtual void set_pitch(VoiceId voice, float pitch) = 0;
    virtual void set_looping(VoiceId voice, bool looping) = 0;

    // Plays the voice's clip from its start (restarts it if playing); no clip, no sound.
    virtual void play(VoiceId voice) = 0;
    // Stops the voice's clip and its one-shots.
    virtual void stop(VoiceId voice) = 0;
    // Whether the voice's own clip plays (one-shots do not count).
    virtual bool is_playing(VoiceId voice) const = 0;
    // Plays `clip` once beside whatever the voice plays, at the voice's gain times
    // `volume_scale` and at its pitch; the voice's clip and state are untouched.
    virtual void play_one_shot(VoiceId voice, AudioClipPtr clip, float volume_scale = 1.0f) = 0;

    // Gain applied over every voice (the listener's), 1 by default.
    virtual void set_master_gain(float gain) = 0;
    virtual float master_gain() const = 0;

    // A clip that will be played: a device may take it as soon as it is made (its samples then
    // held by the device alone), and one without a device may see that it is never made.
    virtual void preload(AudioClipPtr clip) { (void)clip; }

    // Once per frame, after the behaviours: lets the device catch up.
    virtual void update() {}
    // While suspended (the app is in the background) every sound holds where it is and the
    // device rests; resuming lets them go on from there.
    virtual void set_suspended(bool suspended) { suspended_ = suspended; }
    bool suspended() const { return suspended_; }

  private:
    bool suspended_ = false;
};

// What RecordingAudio was asked to do, one entry per call that changes sound.
enum class AudioCallKind { SetClip, SetGain, SetPitch, SetLooping, Play, Stop, OneShot };

struct AudioCall {
    AudioCallKind kind = AudioCallKind::Play;
    VoiceId voice = 0;
    std::string voice_name;
    std::string clip;    // the clip's name: the voice's clip, or the one-shot's
    float gain = 1.0f;   // the voice's gain; for a one-shot, voice gain x volume_scale
    float pitch = 1.0f;  // the voice's pitch at the time of the call
    bool looping = false;
    float volume_scale = 1.0f;  // one-shots only
};

// RecordingAudio: no device. Keeps each voice's state as a device would and a list of calls,
// so tests can say "button_click played once on soundSource at gain 0.8".
// A looping voice plays until stopped; a voice that does not loop stops after its clip's
// duration divided by its pitch, measured in the real time of the world it belongs to (read
// at update()) or advanced by hand with advance(). One-shots are only recorded.
class RecordingAudio : public AudioBackend {
  public:
    struct Voice {
        std::string name;
        AudioClipPtr clip;
        float gain = 1.0f;
        float pitch = 1.0f;
        bool looping = false;
        bool playing = false;
        double position = 0.0;  // seconds into the clip, at pitch 1
    };

    // With keep_calls false only the voice states are kept (no growing list of calls).
    explicit RecordingAudio(bool keep_calls = true) : keep_calls_(keep_calls) {}

    VoiceId create_voice(std::string_view name) override;
    void destroy_voice(VoiceId voice) override;
    void set_clip(VoiceId voice, AudioClipPtr clip) override;
    void set_gain(VoiceId voice, float gain) override;
    void set_pitch(VoiceId voice, float pitch) override;
    void set_looping(VoiceId voice, bool looping) override;
    void play(VoiceId voice) override;
    void stop(VoiceId voice) override;
    bool is_playing(VoiceId voice) const override;
    void play_one_shot(VoiceId voice, AudioClipPtr clip, float volume_scale = 1.0f) override;
    void set_master_gain(float gain) override;
    float master_gain() const override { return master_gain_; }
    void update() override;

    // Moves playback on by `seconds` of real time (update() does it from the world's clock).
    void advance(double seconds);

    // The voice's state, or nullptr for an unknown id; valid until the voice is destroyed.
    const Voice* voice(VoiceId id) const;
    // The first live voice of that name, or 0.
    VoiceId find_voice(std::string_view name) const;

    // Every recorded call, oldest first; clear() forgets them (voices stay).
    const std::vector<AudioCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    // Calls of a kind, filtered by voice name and clip name ("" matches any).
    std::vector<AudioCall> calls_of(AudioCallKind kind, std::string_view voice_name = "",
                                    std::string_view clip = "") const;
    int count(AudioCallKind kind, std::string_view voice_name = "",
              std::string_view clip = "") const {
        return static_cast<int>(calls_of(kind, voice_name, clip).size());
    }

  private:
    Voice* find(VoiceId id);
    void record(AudioCallKind kind, VoiceId id, const AudioClip* one_shot = nullptr,
                float volume_scale = 1.0f);

    bool keep_calls_;
    VoiceId next_id_ = 1;
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<AudioCall> calls_;
    float master_gain_ = 1.0f;
};

}  // namespace plat
