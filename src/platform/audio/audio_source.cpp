/*
 * Keeps the settings in def_ and mirrors them to one backend voice. Before on_attach() there is no
 * backend, so the setters only store their value and play() does nothing; attaching creates the
 * voice and sends it the clip, volume, pitch and looping together. Becoming live or ceasing to be
 * live then goes through the same play() and stop() that callers use.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/world.h"
#include "platform/scene/object.h"

namespace plat {

AudioSource::~AudioSource() {
    if (backend_ && voice_) backend_->destroy_voice(voice_);
}

void AudioSource::on_attach() {
    // The backend outlives the scene, so the pointer stays valid for this component's life.
    backend_ = &world().audio();
    voice_ = backend_->create_voice(object().name());
    // The constructor stores its settings unchecked, so they are brought into range here, before
    // the voice gets them.
    def_.volume = std::clamp(def_.volume, 0.0f, 1.0f);
    def_.pitch = std::clamp(def_.pitch, kMinPitch, kMaxPitch);
    backend_->set_clip(voice_, def_.clip);
    backend_->set_gain(voice_, def_.volume);
    backend_->set_pitch(voice_, def_.pitch);
    backend_->set_looping(voice_, def_.loop);
}

void AudioSource::on_live() {
    if (def_.play_on_enable) play();
}

void AudioSource::on_unlive() {
    stop();
}

void AudioSource::set_clip(AudioClipPtr clip) {
    def_.clip = std::move(clip);
    // The parameter has been moved from by now, so the stored clip is passed on.
    if (backend_) backend_->set_clip(voice_, def_.clip);
}

void AudioSource::set_volume(float volume) {
    // NaN would pass through clamp, so a non-finite volume is dropped and the old one kept.
    if (!std::isfinite(volume)) return;
    def_.volume = std::clamp(volume, 0.0f, 1.0f);
    if (backend_) backend_->set_gain(voice_, def_.volume);
}

void AudioSource::set_pitch(float pitch) {
    if (!std::isfinite(pitch)) return;
    def_.pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    if (backend_) backend_->set_pitch(voice_, def_.pitch);
}

void AudioSource::set_loop(bool loop) {
    def_.loop = loop;
    if (backend_) backend_->set_looping(voice_, loop);
}

void AudioSource::play() {
    if (!backend_ || !def_.clip || !active_and_enabled()) return;
    backend_->play(voice_);
}

void AudioSource::stop() {
    if (backend_) backend_->stop(voice_);
}

bool AudioSource::is_playing() const {
    return backend_ && backend_->is_playing(voice_);
}

void AudioSource::play_one_shot(AudioClipPtr clip, float volume_scale) {
    if (!backend_ || !clip || !active_and_enabled()) return;
    // The scale has no upper limit, unlike the volume: volume 0.5 with scale 2 comes to a gain of
    // 1.
    backend_->play_one_shot(voice_, std::move(clip), std::max(0.0f, volume_scale));
}

}  // namespace plat
