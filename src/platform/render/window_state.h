#pragma once
// WindowPlacement: the window's size, position and mode, kept between runs in a small text
// file of the data folder ("window.ini", one `key=value` a line). Reading is forgiving: a
// missing file gives the defaults, and a line that is not a known key with a value in range is
// ignored (and named), so a hand-edited or damaged file never stops the game from opening.

#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

inline constexpr std::string_view kWindowFile = "window.ini";

// The smallest window every screen of the game still fits in, in screen coordinates.
inline constexpr glm::ivec2 kMinWindowSize{960, 600};
// The largest size and farthest position the file may hold; beyond that a value is damage.
inline constexpr int kMaxWindowExtent = 16384;

struct WindowPlacement {
    glm::ivec2 size{1280, 720};          // of the window when not full screen, screen coordinates
    std::optional<glm::ivec2> position;  // its top left on the desktop; none: centred
    bool fullscreen = false;
    bool maximized = false;
};

// The placement a file's text holds; each ignored line is described in `ignored`, if given.
WindowPlacement parse_window_placement(std::string_view text,
                                       std::vector<std::string>* ignored = nullptr);
std::string format_window_placement(const WindowPlacement& placement);

// Reads the file: defaults when it is missing; a file that is not a regular file or is larger
// than a few kilobytes is ignored as a whole (and said so).
WindowPlacement read_window_placement(const std::filesystem::path& file,
                                      std::vector<std::string>* ignored = nullptr);
// Writes the file whole or not at all (a temporary beside it, then renamed over it).
bool write_window_placement(const std::filesystem::path& file, const WindowPlacement& placement,
                            std::string* error = nullptr);

}  // namespace plat
