#include <gtest/gtest.h>

#include "platform/loop/world.h"
#include "scenes/game_scene.h"
#include "shell/quality_setting_controller.h"

namespace {

struct GpuCase {
    const char* name;
    QualityMode quality;
};

TEST(QualityForGpu, FollowsTheTableOfWeakGpus) {
    const GpuCase cases[] = {
        {"Adreno (TM) 306", QualityMode::LOW},
        {"Adreno (TM) 530", QualityMode::HIGH},
        {"ADRENO (TM) 308", QualityMode::LOW},
        {"adreno (tm) 320", QualityMode::LOW},
        {"Adreno (TM) 5050", QualityMode::LOW},  // contains "505"
        {"Adreno (TM) 640", QualityMode::HIGH},
        {"Mali-400 MP", QualityMode::LOW},
        {"Mali-400 MP2", QualityMode::HIGH},
        {"Mali-400 MP4", QualityMode::HIGH},
        {"Mali-T604", QualityMode::LOW},
        {"Mali-T624", QualityMode::LOW},
        {"Mali-300", QualityMode::LOW},
        {"Mali-G71", QualityMode::HIGH},
        {"MALI-T880", QualityMode::HIGH},
        // The first family decides: an Adreno name never reaches the Mali rows.
        {"Adreno 530 Mali-400", QualityMode::HIGH},
        {"Mali-G71 PowerVR", QualityMode::HIGH},
        {"PowerVR Rogue GE8320", QualityMode::LOW},
        {"POWERVR SGX 544MP", QualityMode::LOW},
        {"powervr", QualityMode::LOW},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", QualityMode::HIGH},
        {"AMD Radeon RX 6600 (radeonsi, navi23)", QualityMode::HIGH},
        // Renderers that draw on the CPU are a weak family of their own.
        {"llvmpipe (LLVM 15.0.6, 256 bits)", QualityMode::LOW},
        {"Softpipe", QualityMode::LOW},
        {"Mesa Offscreen SWRAST", QualityMode::LOW},
        {"", QualityMode::HIGH},
    };
    for (const GpuCase& c : cases)
        EXPECT_EQ(QualitySettingController::QualityForGpu(c.name), c.quality) << c.name;
}

// The mode's number is not the preset's: LOW is 2 and selects preset 0.
TEST(QualityForGpu, LowSelectsTheFirstPresetAndHighTheLast) {
    EXPECT_EQ(static_cast<int>(QualityMode::LOW), 2);
    EXPECT_EQ(QualitySettingController::PresetOf(QualityMode::LOW), 0);
    EXPECT_EQ(QualitySettingController::FrameRateOf(QualityMode::LOW), 30);
    EXPECT_EQ(QualitySettingController::PresetOf(QualityMode::HIGH), 2);
    EXPECT_EQ(QualitySettingController::FrameRateOf(QualityMode::HIGH), 60);
    EXPECT_EQ(QualitySettingController::PresetOf(QualityMode::MID), 2);
}

struct WakeCase {
    const char* gpu;
    int preset;
    int fps;
};

// The game scene wakes the preset after the round controller, so its frame rate stays.
TEST(QualitySettingController, TheGameSceneKeepsThePresetsFrameRate) {
    const WakeCase cases[] = {{"", 2, 60}, {"Adreno (TM) 306", 0, 30}, {"Mali-G71", 2, 60}};
    for (const WakeCase& c : cases) {
        scenes::HeadlessGameOptions options;
        options.start = false;
        auto world = scenes::MakeHeadlessGameWorld(options);
        world->device().gpu_name = c.gpu;
        world->wake();
        world->frame(1.0 / 30.0);
        EXPECT_EQ(world->device().quality_preset, c.preset) << c.gpu;
        EXPECT_EQ(world->time().target_frame_rate(), c.fps) << c.gpu;
        // Motions that advance per physics step keep to time at either rate: 50 steps a second.
        const uint64_t steps = world->time().fixed_step_count();
        world->run_for(2.0);
        EXPECT_NEAR(static_cast<double>(world->time().fixed_step_count() - steps), 100.0, 1.0)
            << c.gpu;
    }
}

}  // namespace
