/*
 * Imitates playback without a device: the voice setters, play() and stop() look a voice up by id,
 * change its stored state and then log the call, so a logged entry shows the state after the
 * change. An unknown id changes nothing and logs nothing. Time enters through update(), which
 * passes the current world's real frame time to advance(), and that ends voices whose clip has run
 * out.
 */
#include "platform/audio/audio_backend.h"

#include <algorithm>

#include "platform/loop/world.h"

namespace plat {

VoiceId RecordingAudio::create_voice(std::string_view name) {
    const VoiceId id = next_id_++;
    voices_[id].name = std::string(name);
    return id;
}

void RecordingAudio::destroy_voice(VoiceId voice) {
    voices_.erase(voice);
}

RecordingAudio::Voice* RecordingAudio::find(VoiceId id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

const RecordingAudio::Voice* RecordingAudio::voice(VoiceId id) const {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

VoiceId RecordingAudio::find_voice(std::string_view name) const {
    VoiceId best = 0;
    // The map has no useful order, so the lowest id is searched for; ids count up from 1, which
    // makes it the oldest voice of that name and leaves 0 free to mean none.
    for (auto& [id, v] : voices_)
        if (v.name == name && (best == 0 || id < best)) best = id;
    return best;
}

void RecordingAudio::record(AudioCallKind kind, VoiceId id, const AudioClip* one_shot,
                            float volume_scale) {
    if (!keep_calls_) return;
    const Voice* v = voice(id);
    if (!v) return;
    AudioCall call;
    call.kind = kind;
    call.voice = id;
    // Names are copied, so an entry stays readable after its voice is destroyed or its clip is
    // gone.
    call.voice_name = v->name;
    if (one_shot)
        call.clip = one_shot->name;
    else if (v->clip)
        call.clip = v->clip->name;
    // A voice gain of 0.5 and a scale of 0.4 log a one-shot gain of 0.2; other kinds log the plain
    // voice gain.
    call.gain = v->gain * (kind == AudioCallKind::OneShot ? volume_scale : 1.0f);
    call.pitch = v->pitch;
    call.looping = v->looping;
    call.volume_scale = volume_scale;
    calls_.push_back(std::move(call));
}

std::vector<AudioCall> RecordingAudio::calls_of(AudioCallKind kind, std::string_view voice_name,
                                                std::string_view clip) const {
    std::vector<AudioCall> out;
    for (auto& c : calls_)
        if (c.kind == kind && (voice_name.empty() || c.voice_name == voice_name) &&
            (clip.empty() || c.clip == clip))
            out.push_back(c);
    return out;
}

void RecordingAudio::set_clip(VoiceId voice, AudioClipPtr clip) {
    Voice* v = find(voice);
    if (!v) return;
    v->clip = std::move(clip);
    v->playing = false;
    v->position = 0.0;
    record(AudioCallKind::SetClip, voice);
}

void RecordingAudio::set_gain(VoiceId voice, float gain) {
    if (Voice* v = find(voice)) {
        v->gain = std::max(0.0f, gain);
        record(AudioCallKind::SetGain, voice);
    }
}

void RecordingAudio::set_pitch(VoiceId voice, float pitch) {
    if (Voice* v = find(voice)) {
        v->pitch = std::max(0.0f, pitch);
        record(AudioCallKind::SetPitch, voice);
    }
}

void RecordingAudio::set_looping(VoiceId voice, bool looping) {
    if (Voice* v = find(voice)) {
        v->looping = looping;
        record(AudioCallKind::SetLooping, voice);
    }
}

void RecordingAudio::play(VoiceId voice) {
    Voice* v = find(voice);
    if (!v) return;
    // Without a clip that has frames the voice stays idle, though the call is still logged.
    v->playing = v->clip && !v->clip->empty();
    v->position = 0.0;
    record(AudioCallKind::Play, voice);
}

void RecordingAudio::stop(VoiceId voice) {
    Voice* v = find(voice);
    if (!v) return;
    v->playing = false;
    v->position = 0.0;
    record(AudioCallKind::Stop, voice);
}

bool RecordingAudio::is_playing(VoiceId voice) const {
    const Voice* v = this->voice(voice);
    return v && v->playing;
}

void RecordingAudio::play_one_shot(VoiceId voice, AudioClipPtr clip, float volume_scale) {
    if (!clip || !find(voice)) return;
    record(AudioCallKind::OneShot, voice, clip.get(), volume_scale);
}

void RecordingAudio::set_master_gain(float gain) {
    master_gain_ = std::max(0.0f, gain);
}

void RecordingAudio::advance(double seconds) {
    if (seconds <= 0.0) return;
    for (auto& [id, v] : voices_) {
        if (!v.playing || v.looping || !v.clip) continue;
        // Position counts seconds of the clip, not of the clock: at pitch 0.5 a 2-second clip
        // needs 4 seconds to end, and at pitch 0 it does not move.
        v.position += seconds * v.pitch;
        if (v.position >= v.clip->duration()) {
            v.playing = false;
            v.position = 0.0;
        }
    }
}

void RecordingAudio::update() {
    // The world calls this once per frame; its real time is what a device would have played.
    World* world = World::current();
    // The current world may use another backend; its frame time must not move the voices held
    // here.
    if (world && &world->audio() == this) advance(world->time().real_delta_time());
}

}  // namespace plat
