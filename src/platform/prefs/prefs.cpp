// Temporary in-memory body; the SQLite store replaces it.
#include "platform/prefs/prefs.h"

namespace plat {
struct Prefs::Db {};
Prefs::Prefs(std::string path, Log* log) : path_(std::move(path)), log_(log) {}
Prefs::~Prefs() = default;
std::optional<Prefs::Value> Prefs::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}
bool Prefs::has(std::string_view key) const { return values_.find(key) != values_.end(); }
int32_t Prefs::get_int(std::string_view key, int32_t fallback) const {
    auto v = get(key);
    return v && std::holds_alternative<int32_t>(*v) ? std::get<int32_t>(*v) : fallback;
}
float Prefs::get_float(std::string_view key, float fallback) const {
    auto v = get(key);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : fallback;
}
std::string Prefs::get_string(std::string_view key, std::string_view fallback) const {
    auto v = get(key);
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string(fallback);
}
void Prefs::set_int(std::string_view key, int32_t value) { values_[std::string(key)] = value; }
void Prefs::set_float(std::string_view key, float value) { values_[std::string(key)] = value; }
void Prefs::set_string(std::string_view key, std::string_view value) { values_[std::string(key)] = std::string(value); }
void Prefs::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}
bool Prefs::flush() { return true; }
}  // namespace plat
