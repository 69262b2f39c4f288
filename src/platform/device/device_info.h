#pragma once
// DeviceInfo: what the game may ask of the machine it runs on.

#include <glm/vec2.hpp>
#include <string>

namespace plat {

struct DeviceInfo {
    std::string gpu_name;  // the GL renderer string in a window; "" headless
    std::string platform_name = "LinuxPlayer";
    bool apple = false;                 // an Apple phone or desktop platform
    glm::ivec2 screen_size{1280, 720};  // pixels
    int quality_preset = 2;             // index into the render quality presets
};

}  // namespace plat
