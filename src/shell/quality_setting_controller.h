#pragma once
// QualitySettingController: picks the graphics preset and the frame-rate target from the GPU's
// name, once, when the scene wakes it.
//
// Known weak GPUs of three families (some Adreno, Mali and every PowerVR) and the software
// renderers (llvmpipe, softpipe, swrast) get the low preset at 30 frames a second; every other
// device, and a device with no name, the high preset at 60. The round controller also sets 30 at
// its wake; the game scene wakes this behaviour after it, so the choice made here is the one in
// force.

#include <cstdint>
#include <string_view>

#include "platform/scene/behaviour.h"

namespace plat {
class Label;
}

// The presets, as stored: not the index of the platform's preset (LOW selects preset 0).
enum class QualityMode : int32_t { HIGH = 0, MID = 1, LOW = 2 };

class QualitySettingController : public plat::Cloneable<QualitySettingController, plat::Behaviour> {
  public:
    // Indices into the platform's preset list, and the frame rates that go with them.
    static constexpr int kLowPreset = 0;
    static constexpr int kHighPreset = 2;
    static constexpr int kLowFrameRate = 30;
    static constexpr int kHighFrameRate = 60;

    QualityMode quality = QualityMode::HIGH;  // chosen for this device at wake
    // Optional: a label (on the settings screen) that names the preset in force.
    plat::Label* qualityText = nullptr;

    // SetGraphicsFilter, then SetQuality.
    void awake() override;
    // quality from the GPU name the platform reports.
    void SetGraphicsFilter();
    // Applies quality: the preset and the target frame rate.
    void SetQuality();

    // The mode for a GPU name (any letter case); an empty name is HIGH.
    static QualityMode QualityForGpu(std::string_view gpuName);
    // The platform preset index and the frame rate of a mode (MID as HIGH).
    static int PresetOf(QualityMode mode);
    static int FrameRateOf(QualityMode mode);
};
