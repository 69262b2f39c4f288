/*
 * Holds the fixed table of quality presets and recognises CPU renderers by name.
 */
#include "platform/render/quality.h"

#include <algorithm>
#include <string>

namespace plat {
namespace {
constexpr RenderQuality kPresets[kRenderQualityCount] = {
    {"Low", 0, 0.5f, 1.0f},
    {"Medium", 2, 0.75f, 4.0f},
    {"High", 4, 1.0f, 8.0f},
};
}

const RenderQuality& render_quality(int index) {
    // Out-of-range indices fall to the nearest end: -1 gives Low, 7 gives High.
    return kPresets[std::clamp(index, 0, kRenderQualityCount - 1)];
}

bool is_software_renderer(std::string_view gl_renderer) {
    std::string name(gl_renderer);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
        // Lowers ASCII letters only, independent of the locale.
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    // Matches anywhere in the string, since other text may surround the name.
    for (std::string_view soft : {"llvmpipe", "softpipe", "swrast"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

}  // namespace plat
