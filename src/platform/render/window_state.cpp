/*
 * Turns a WindowPlacement into key=value text and back, and moves that text to and from disk.
 * Reading checks the file first, then hands its text to the parser, which starts from the defaults
 * and overwrites just the fields whose lines pass, so the result is usable whatever the text
 * holds. Writing formats the whole placement into a temporary file and renames that over the real
 * one. Problems reach the caller through optional pointers.
 */
#include "platform/render/window_state.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

namespace plat {
namespace {

// A file larger than this is not one the game wrote.
constexpr std::uintmax_t kMaxFileBytes = 4096;

// The result is a view into the caller's text, not a copy. '\r' is cut at the back so that files
// with CRLF line ends read like those with LF.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The whole of `s` must be one number within lo..hi, both included: "12px" stops before `last` and
// is refused, as are "+5", an empty value and a number too big for int.
std::optional<int> parse_int(std::string_view s, int lo, int hi) {
    int v = 0;
    const char* first = s.data();
    const char* last = first + s.size();
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || s.empty() || v < lo || v > hi) return std::nullopt;
    return v;
}

}  // namespace

WindowPlacement parse_window_placement(std::string_view text, std::vector<std::string>* ignored) {
    WindowPlacement p;
    std::optional<int> x, y;
    auto ignore = [&](std::string_view line, std::string_view why) {
        if (!ignored) return;
        std::string entry(line);
        entry.append(": ").append(why);
        ignored->push_back(std::move(entry));
    };
    size_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        // The last line may lack its '\n'. Then `end` is npos and `end + 1` would wrap to 0,
        // removing nothing and looping forever, so the rest is dropped instead.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank and comment lines count too. The 65th line ends the parse with one entry in
        // `ignored`; values from the first 64 are kept.
        if (++number > 64) {
            ignore(line, "too many lines");
            break;
        }
        if (line.empty() || line.front() == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            ignore(line, "not key=value");
            continue;
        }
        const std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
        if (key == "width" || key == "height") {
            // The comparison serves as the index: 0 for width (at least 960), 1 for height (at
            // least 600). "height=599" is refused and leaves the height as it was; of repeated
            // valid lines the last wins.
            const auto v = parse_int(value, kMinWindowSize[key == "height"], kMaxWindowExtent);
            if (!v) {
                ignore(line, "not a size the window can take");
                continue;
            }
            p.size[key == "height"] = *v;
        } else if (key == "x" || key == "y") {
            // Negative values are allowed because a monitor can lie left of or above the desktop's
            // origin.
            const auto v = parse_int(value, -kMaxWindowExtent, kMaxWindowExtent);
            if (!v) {
                ignore(line, "not a position on a desktop");
                continue;
            }
            (key == "x" ? x : y) = v;
        } else if (key == "fullscreen" || key == "maximized") {
            const auto v = parse_int(value, 0, 1);
            if (!v) {
                ignore(line, "neither 0 nor 1");
                continue;
            }
            (key == "fullscreen" ? p.fullscreen : p.maximized) = *v == 1;
        } else {
            ignore(line, "unknown key");
        }
    }
    // Half a position is no position: the window is centred instead.
    if (x && y) p.position = glm::ivec2(*x, *y);
    return p;
}

std::string format_window_placement(const WindowPlacement& p) {
    std::ostringstream out;
    out << "# The game's window, restored at the next start.\n"
        << "width=" << p.size.x << "\nheight=" << p.size.y << "\n";
    // With no position both lines are left out, which the parser reads back as no position.
    if (p.position) out << "x=" << p.position->x << "\ny=" << p.position->y << "\n";
    out << "fullscreen=" << (p.fullscreen ? 1 : 0) << "\nmaximized=" << (p.maximized ? 1 : 0)
        << "\n";
    return out.str();
}

WindowPlacement read_window_placement(const std::filesystem::path& file,
                                      std::vector<std::string>* ignored) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // No entry in `ignored` here: a missing file is normal at a first start.
    if (ec || !std::filesystem::exists(status)) return {};
    auto whole = [&](std::string why) {
        if (ignored) ignored->push_back(file.filename().string() + ": " + why);
        return WindowPlacement{};
    };
    if (!std::filesystem::is_regular_file(status)) return whole("not a regular file");
    const auto bytes = std::filesystem::file_size(file, ec);
    // Checked before the buffer is made, so a huge file never costs more than 4096 bytes of
    // memory.
    if (ec || bytes > kMaxFileBytes) return whole("larger than the game ever writes");
    std::ifstream in(file, std::ios::binary);
    if (!in) return whole("cannot be read");
    std::string text(static_cast<size_t>(bytes), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // If the file shrank since its size was taken, this cuts the unread tail of zero bytes before
    // parsing.
    text.resize(static_cast<size_t>(in.gcount()));
    return parse_window_placement(text, ignored);
}

bool write_window_placement(const std::filesystem::path& file, const WindowPlacement& placement,
                            std::string* error) {
    const std::filesystem::path temp = file.string() + ".new";
    {
        // The inner scope closes the stream before the rename, since some systems refuse to rename
        // an open file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << format_window_placement(placement);
        // Pushes the buffered bytes out now, so that a full disk shows in the check below, as a
        // failed open does.
        out.flush();
        if (!out) {
            if (error) *error = "cannot write " + temp.string();
            std::error_code ignore;
            std::filesystem::remove(temp, ignore);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        if (error) *error = "cannot replace " + file.string() + ": " + ec.message();
        // The message was already taken from `ec`, so it can be reused here. The previous file
        // stays as it was.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace plat
