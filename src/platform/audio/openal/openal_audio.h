#pragma once
// OpenAlAudio: the sound card, through OpenAL Soft. One OpenAL source per voice, a pool of
// up to kMaxOneShots more for one-shots (a finished one is reused; when all are busy the
// oldest is cut), and one buffer per clip, uploaded the first time the clip is used (or, for a
// preloaded one, the first frame after it is made) and kept.
//
// Without a device (none present, or the driver refuses) it logs one line and goes on as a
// RecordingAudio without the call list, so the game runs the same, silently.
// With the environment variable ALSOFT_DRIVERS=null OpenAL Soft opens its null device,
// which plays in real time to nowhere: CI uses that.

#include <memory>

#include "platform/audio/audio_backend.h"

namespace plat {

class Log;

class OpenAlAudio : public RecordingAudio {
  public:
    static constexpr int kMaxOneShots = 24;

    // Opens the default device, or the one named; `log` (may be null: stderr) gets the
    // device's name or why there is none, and AL errors. It must outlive this backend.
    explicit OpenAlAudio(Log* log = nullptr, const char* device_name = nullptr);
    ~OpenAlAudio() override;
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    // Whether a device was opened; false means sound is only kept track of.
    bool has_device() const;
    // OpenAL errors met since opening (each kind of call logs its first one).
    int error_count() const;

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
    // Pauses the whole device (ALC_SOFT_pause_device); without that extension it is silenced.
    void set_suspended(bool suspended) override;
    void preload(AudioClipPtr clip) override;
    void update() override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat
