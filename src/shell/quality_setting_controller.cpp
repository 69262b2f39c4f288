/*
 * Sorts the device into a quality mode by searching its GPU name for known pieces of text, then
 * turns that mode into a preset index and a frame rate. At wake the mode is chosen first and
 * applied second, and the quality field carries it from one step to the other. Applying it writes
 * to the world's device and time, and to the label if there is one.
 */
#include "shell/quality_setting_controller.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "platform/loop/world.h"
#include "platform/render/quality.h"
#include "platform/ui/graphic.h"

namespace {

// A plain substring test: the part may stand anywhere in the name, even inside a longer number.
bool Has(const std::string& name, std::string_view part) {
    return name.find(part) != std::string::npos;
}

bool HasAny(const std::string& name, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(),
                       [&](std::string_view p) { return Has(name, p); });
}

// Shown on the settings screen.
const char* QualityCaption(QualityMode mode) {
    return mode == QualityMode::LOW ? "LOW (30 FPS)" : "HIGH (60 FPS)";
}

}  // namespace

QualityMode QualitySettingController::QualityForGpu(std::string_view gpuName) {
    std::string name(gpuName);
    // The pieces searched for below are lower case, so the name must be too. Only A to Z are
    // changed, whatever the locale.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    // The first family that matches decides.
    if (Has(name, "adreno"))
        return HasAny(name, {"320", "130", "200", "203", "205", "302", "304", "305", "306", "308",
                             "405", "505", "506", "508"})
                   ? QualityMode::LOW
                   : QualityMode::HIGH;
    if (Has(name, "mali")) {
        // These models are settled before the 400 test, so an MP2 or MP4 in their names does not
        // lift them to HIGH.
        if (HasAny(name, {"604", "624", "200", "300"})) return QualityMode::LOW;
        // A single-core Mali-400 is weak; its MP2 and MP4 versions are not.
        if (Has(name, "400"))
            return HasAny(name, {"mp4", "mp2"}) ? QualityMode::HIGH : QualityMode::LOW;
        return QualityMode::HIGH;
    }
    if (Has(name, "powervr")) return QualityMode::LOW;
    // A renderer that draws on the CPU is the weakest of all.
    if (plat::is_software_renderer(name)) return QualityMode::LOW;
    return QualityMode::HIGH;
}

// Only LOW is singled out here and in FrameRateOf, so the two stay paired: preset 0 with 30,
// preset 2 with 60.
int QualitySettingController::PresetOf(QualityMode mode) {
    return mode == QualityMode::LOW ? kLowPreset : kHighPreset;
}

int QualitySettingController::FrameRateOf(QualityMode mode) {
    return mode == QualityMode::LOW ? kLowFrameRate : kHighFrameRate;
}

void QualitySettingController::awake() {
    // Must come first, as SetQuality applies whatever the field holds.
    SetGraphicsFilter();
    SetQuality();
}

void QualitySettingController::SetGraphicsFilter() {
    quality = QualityForGpu(world().device().gpu_name);
}

void QualitySettingController::SetQuality() {
    world().device().quality_preset = PresetOf(quality);
    world().time().set_target_frame_rate(FrameRateOf(quality));
    if (qualityText) qualityText->set_text(QualityCaption(quality));
}
