#include "platform/audio/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/device/log.h"

namespace plat {

struct OpenAlAudio::Impl {
    struct OneShot {
        ALuint source = 0;
        VoiceId owner = 0;
        float volume_scale = 1.0f;
        uint64_t started = 0;  // order of starting, to find the oldest
    };
    struct Buffer {
        AudioClipPtr clip;  // kept alive so its address cannot name another clip
        ALuint id = 0;
    };

    Log* log = nullptr;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::unordered_map<VoiceId, ALuint> sources;
    std::vector<OneShot> one_shots;
    std::unordered_map<const AudioClip*, Buffer> buffers;
    std::vector<AudioClipPtr> preloading;  // waiting to be made
    uint64_t one_shot_count = 0;
    int errors = 0;
    std::set<std::string> reported;

    void write(const std::string& line) const {
        if (log)
            log->write(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    }

    // An AL call that fails is not fatal: the sound is lost, the game goes on.
    bool check(const char* what) {
        const ALenum e = alGetError();
        if (e == AL_NO_ERROR) return true;
        ++errors;
        if (reported.insert(what).second) {
            char line[128];
            std::snprintf(line, sizeof line, "audio: OpenAL error 0x%x in %s", e, what);
            if (log)
                log->error(line);
            else
                std::fprintf(stderr, "%s\n", line);
        }
        return false;
    }

    ALuint source_of(VoiceId voice) const {
        auto it = sources.find(voice);
        return it == sources.end() ? 0 : it->second;
    }

    ALuint buffer_of(const AudioClipPtr& clip) {
        if (!clip || clip->empty()) return 0;
        auto it = buffers.find(clip.get());
        if (it != buffers.end()) return it->second.id;
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (!check("alGenBuffers")) return 0;
        const std::vector<int16_t>& samples = clip->samples();
        alBufferData(id, AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip->sample_rate);
        if (!check("alBufferData")) {
            alDeleteBuffers(1, &id);
            return 0;
        }
        // OpenAL keeps its own copy: the music is then held once, not twice.
        clip->release_samples();
        buffers[clip.get()] = {clip, id};
        return id;
    }

    static ALuint new_source() {
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0;
        // Flat, unpanned sound: the game's sources have no place in space.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        return s;
    }

    static bool playing(ALuint source) {
        if (!source) return false;
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    OneShot* free_one_shot() {
        for (auto& o : one_shots)
            if (!playing(o.source)) return &o;
        if (static_cast<int>(one_shots.size()) < kMaxOneShots) {
            const ALuint s = new_source();
            if (s) {
                one_shots.push_back({s});
                return &one_shots.back();
            }
        }
        if (one_shots.empty()) return nullptr;
        OneShot* oldest = &one_shots.front();
        for (auto& o : one_shots)
            if (o.started < oldest->started) oldest = &o;
        alSourceStop(oldest->source);
        return oldest;
    }
};

namespace {

// ALSA's own error lines (a machine without a sound card prints a dozen on every start) go to
// the game's log instead of the terminal while the device is opened, and are dropped after
// (later ones could come from OpenAL's mixing thread, and the log is the main thread's).
Log* g_alsa_log = nullptr;

void alsa_to_log(const char*, int, const char*, int, const char* fmt, ...) {
    if (!g_alsa_log || !fmt) return;
    char line[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    g_alsa_log->write(std::string("audio: ALSA: ") + line);
}

void quiet_sound_libraries(Log* log) {
    if (!log) return;
    // OpenAL Soft prints its own warnings on stderr unless told otherwise; the game's log and
    // its own messages say what matters. A level the player set wins.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // libasound is the library OpenAL opens for ALSA; if it is there, its error handler is set
    // before OpenAL opens it (it stays loaded, so the handler holds).
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        g_alsa_log = log;
        set(&alsa_to_log);
    }
}

}  // namespace

OpenAlAudio::OpenAlAudio(Log* log, const char* device_name)
    : RecordingAudio(false), impl_(std::make_unique<Impl>()) {
    impl_->log = log;
    quiet_sound_libraries(log);
    impl_->device = alcOpenDevice(device_name);
    if (impl_->device) {
        impl_->context = alcCreateContext(impl_->device, nullptr);
        if (!impl_->context || !alcMakeContextCurrent(impl_->context)) {
            if (impl_->context) alcDestroyContext(impl_->context);
            alcCloseDevice(impl_->device);
            impl_->context = nullptr;
            impl_->device = nullptr;
        }
    }
    g_alsa_log = nullptr;
    if (!impl_->device) {
        impl_->write("audio: no sound device could be opened; playing silently");
        return;
    }
    alGetError();
    const ALCchar* name = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
    impl_->write(std::string("audio: OpenAL device ") + (name ? name : "(unnamed)"));
}

OpenAlAudio::~OpenAlAudio() {
    if (!impl_->device) return;
    for (auto& [voice, source] : impl_->sources) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    for (auto& o : impl_->one_shots) {
        alSourceStop(o.source);
        alDeleteSources(1, &o.source);
    }
    for (auto& [clip, buffer] : impl_->buffers) alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

bool OpenAlAudio::has_device() const {
    return impl_->device != nullptr;
}
int OpenAlAudio::error_count() const {
    return impl_->errors;
}

VoiceId OpenAlAudio::create_voice(std::string_view name) {
    const VoiceId id = RecordingAudio::create_voice(name);
    if (impl_->device) {
        const ALuint s = Impl::new_source();
        if (s)
            impl_->sources[id] = s;
        else
            impl_->check("alGenSources");
    }
    return id;
}

void OpenAlAudio::destroy_voice(VoiceId voice) {
    if (impl_->device) {
        stop(voice);
        for (auto& o : impl_->one_shots)
            if (o.owner == voice) o.owner = 0;
        if (ALuint s = impl_->source_of(voice)) {
            alDeleteSources(1, &s);
            impl_->sources.erase(voice);
            impl_->check("alDeleteSources");
        }
    }
    RecordingAudio::destroy_voice(voice);
}

void OpenAlAudio::set_clip(VoiceId voice, AudioClipPtr clip) {
    if (const ALuint s = impl_->source_of(voice)) {
        // A buffer cannot be swapped under a playing source.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(impl_->buffer_of(clip)));
        impl_->check("set_clip");
    }
    RecordingAudio::set_clip(voice, std::move(clip));
}

void OpenAlAudio::set_gain(VoiceId voice, float gain) {
    RecordingAudio::set_gain(voice, gain);
    const Voice* v = this->voice(voice);
    if (!v || !impl_->device) return;
    if (const ALuint s = impl_->source_of(voice)) alSourcef(s, AL_GAIN, v->gain);
    for (auto& o : impl_->one_shots)
        if (o.owner == voice) alSourcef(o.source, AL_GAIN, v->gain * o.volume_scale);
    impl_->check("set_gain");
}

void OpenAlAudio::set_pitch(VoiceId voice, float pitch) {
    RecordingAudio::set_pitch(voice, pitch);
    if (!impl_->device) return;
    const float p = this->voice(voice) ? this->voice(voice)->pitch : 1.0f;
    if (const ALuint s = impl_->source_of(voice)) alSourcef(s, AL_PITCH, p);
    for (auto& o : impl_->one_shots)
        if (o.owner == voice) alSourcef(o.source, AL_PITCH, p);
    impl_->check("set_pitch");
}

void OpenAlAudio::set_looping(VoiceId voice, bool looping) {
    RecordingAudio::set_looping(voice, looping);
    if (const ALuint s = impl_->source_of(voice)) {
        alSourcei(s, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        impl_->check("set_looping");
    }
}

void OpenAlAudio::play(VoiceId voice) {
    RecordingAudio::play(voice);
    const Voice* v = this->voice(voice);
    const ALuint s = impl_->source_of(voice);
    if (!s || !v || !v->clip || v->clip->empty()) return;
    alSourcePlay(s);
    impl_->check("play");
}

void OpenAlAudio::stop(VoiceId voice) {
    RecordingAudio::stop(voice);
    if (!impl_->device) return;
    if (const ALuint s = impl_->source_of(voice)) alSourceStop(s);
    for (auto& o : impl_->one_shots)
        if (o.owner == voice) {
            alSourceStop(o.source);
            o.owner = 0;
        }
    impl_->check("stop");
}

bool OpenAlAudio::is_playing(VoiceId voice) const {
    if (!impl_->device) return RecordingAudio::is_playing(voice);
    return Impl::playing(impl_->source_of(voice));
}

void OpenAlAudio::play_one_shot(VoiceId voice, AudioClipPtr clip, float volume_scale) {
    volume_scale = std::max(0.0f, volume_scale);
    RecordingAudio::play_one_shot(voice, clip, volume_scale);
    const Voice* v = this->voice(voice);
    if (!impl_->device || !v || !clip) return;
    const ALuint buffer = impl_->buffer_of(clip);
    Impl::OneShot* o = buffer ? impl_->free_one_shot() : nullptr;
    if (!o) return;
    o->owner = voice;
    o->volume_scale = volume_scale;
    o->started = ++impl_->one_shot_count;
    alSourcei(o->source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(o->source, AL_LOOPING, AL_FALSE);
    alSourcef(o->source, AL_GAIN, v->gain * volume_scale);
    alSourcef(o->source, AL_PITCH, v->pitch);
    alSourcePlay(o->source);
    impl_->check("play_one_shot");
}

void OpenAlAudio::set_master_gain(float gain) {
    RecordingAudio::set_master_gain(gain);
    if (!impl_->device) return;
    alListenerf(AL_GAIN, master_gain());
    impl_->check("set_master_gain");
}

}  // namespace plat

namespace plat {

void OpenAlAudio::preload(AudioClipPtr clip) {
    if (!clip || clip->empty()) return;
    // Without a device the samples would only be held: a maker working ahead skips them.
    if (!impl_->device) clip->leave_unmade();
    impl_->preloading.push_back(std::move(clip));
}

void OpenAlAudio::update() {
    RecordingAudio::update();
    // Uploaded on this thread, as every other AL call is; a clip still being made waits for
    // a later frame rather than this one waiting for it.
    std::erase_if(impl_->preloading, [&](const AudioClipPtr& clip) {
        if (!clip->has_samples()) return false;
        if (impl_->device)
            impl_->buffer_of(clip);
        else
            clip->release_samples();
        return true;
    });
}

void OpenAlAudio::set_suspended(bool suspended) {
    if (suspended == this->suspended()) return;
    RecordingAudio::set_suspended(suspended);
    if (!impl_->device) return;
    if (alcIsExtensionPresent(impl_->device, "ALC_SOFT_pause_device")) {
        auto fn = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(
            impl_->device, suspended ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
        if (fn) {
            fn(impl_->device);
            return;
        }
    }
    alListenerf(AL_GAIN, suspended ? 0.0f : master_gain());
    impl_->check("set_suspended");
}

}  // namespace plat
