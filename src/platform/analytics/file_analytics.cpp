/*
 * Turns each analytics event into one line of JSON and appends it to the file the constructor
 * opened. The constructor makes sure unix_now_ can be called, and send() uses it to stamp each
 * event. When the file did not open or the player opted out, send() returns before building
 * anything.
 */
#include "platform/analytics/file_analytics.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/device/log.h"

namespace plat {

FileAnalytics::FileAnalytics(const std::filesystem::path& file, Log* log,
                             std::function<double()> unix_now)
    : log_(log), unix_now_(std::move(unix_now)) {
    if (!unix_now_) {
        unix_now_ = [] {
            using namespace std::chrono;
            return duration<double>(system_clock::now().time_since_epoch()).count();
        };
    }
    std::string why;
    file_.emplace(file, &why);
    if (!file_->open() && log_)
        log_->error("analytics: cannot open " + file.string() + " (" + why + ")");
}

FileAnalytics::~FileAnalytics() = default;

void FileAnalytics::send(std::string_view name, const AnalyticsParams& params) {
    if (!file_->open() || opted_out()) return;
    nlohmann::ordered_json params_json = nlohmann::ordered_json::object();
    for (auto& [key, value] : params) params_json[key] = value;
    nlohmann::ordered_json event = nlohmann::ordered_json::object();
    // Whole seconds (the game's clock seconds) are written as whole numbers.
    const double now = unix_now_();
    // A clock value of 1000.0 is written as 1000, while 12.5 keeps its fraction. The limit keeps
    // the cast within int64_t and below 2^53, up to which a double holds whole numbers exactly.
    if (std::floor(now) == now && std::abs(now) < 9.0e15)
        event["time"] = static_cast<int64_t>(now);
    else
        event["time"] = now;
    event["name"] = name;
    event["params"] = std::move(params_json);
    // A name that is not valid UTF-8 would make dump() throw; it is written with U+FFFD.
    std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += '\n';
    file_->append(line);
}

}  // namespace plat
