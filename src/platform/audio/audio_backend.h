#pragma once
// AudioBackend: where sound sources play. (Filled in by the audio module.)

namespace plat {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Once per frame, after the behaviours: lets the device catch up.
    virtual void update() {}
};

class RecordingAudio : public AudioBackend {};

}  // namespace plat
