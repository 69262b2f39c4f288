#include "platform/render/quality.h"

#include <algorithm>

namespace plat {
namespace {
constexpr RenderQuality kPresets[kRenderQualityCount] = {
    {"Low", 0, 0.5f, 1.0f},
    {"Medium", 2, 0.75f, 4.0f},
    {"High", 4, 1.0f, 8.0f},
};
}

const RenderQuality& render_quality(int index) {
    return kPresets[std::clamp(index, 0, kRenderQualityCount - 1)];
}

}  // namespace plat
