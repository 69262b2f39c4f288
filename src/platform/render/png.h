#pragma once
// PNG files of RGBA8 pixels (rows top first), for screenshots and for looking at painted art.

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Writes the picture; on failure returns false and says why in `error` (if given).
bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
               std::string* error = nullptr);

}  // namespace plat
