#include "platform/device/data_dir.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace plat {
namespace {

constexpr std::string_view kAppFolder = "roulette";

}  // namespace

std::filesystem::path choose_data_dir(std::string_view explicit_dir, const char* xdg_data_home,
                                      const char* home) {
    namespace fs = std::filesystem;
    if (!explicit_dir.empty()) return fs::path(explicit_dir);
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    if (xdg_data_home && *xdg_data_home && fs::path(xdg_data_home).is_absolute())
        return fs::path(xdg_data_home) / kAppFolder;
    if (home && *home) return fs::path(home) / ".local" / "share" / kAppFolder;
    return {};
}

std::filesystem::path prepare_data_dir(std::string_view explicit_dir, std::string* error) {
    namespace fs = std::filesystem;
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return fs::path();
    };
    fs::path dir = choose_data_dir(explicit_dir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dir.empty()) return fail("no data folder: neither XDG_DATA_HOME nor HOME is set");
    std::error_code ec;
    dir = fs::absolute(dir, ec).lexically_normal();
    if (ec) return fail("data folder " + dir.string() + ": " + ec.message());

    // mkdir -p, one level at a time, so the folders made here get 0700.
    fs::path partial;
    for (const auto& part : dir) {
        partial /= part;
        if (part.empty() || part == partial.root_path()) continue;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return fail("cannot create " + partial.string() + ": " + std::strerror(errno));
    }
    if (!fs::is_directory(dir, ec)) return fail(dir.string() + " is not a folder");
    return dir;
}

}  // namespace plat
