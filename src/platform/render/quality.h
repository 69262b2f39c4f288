#pragma once
// Render quality presets, chosen by index through world.device().quality_preset.
// The game picks 0 (low) on weak GPUs and 2 (high) elsewhere; 1 sits between them.

#include <string_view>

namespace plat {

struct RenderQuality {
    const char* name;
    int msaa_samples;      // 0: no multisampling; else the samples asked for (capped by the GPU)
    float particle_scale;  // multiplies every particle emission count and the capacity
    float anisotropy;      // texture anisotropic filtering, 1 = off
};

inline constexpr int kRenderQualityCount = 3;

// The preset at `index`, clamped into [0, kRenderQualityCount).
const RenderQuality& render_quality(int index);

// True when a GL_RENDERER string (any letter case) names a renderer that draws on the CPU:
// Mesa's llvmpipe, softpipe and swrast. They are as weak as the weakest GPUs: multisampling
// and high frame rates cost whole cores there.
bool is_software_renderer(std::string_view gl_renderer);

}  // namespace plat
