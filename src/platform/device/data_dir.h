#pragma once
// The data folder: where the saved progress, the log and the analytics file live.

#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// Files kept in the data folder.
inline constexpr std::string_view kProgressFile = "progress.db";
inline constexpr std::string_view kLogFile = "roulette.log";
inline constexpr std::string_view kAnalyticsFile = "analytics.jsonl";

// The folder to use: `explicit_dir` when given (the --data-dir option), else
// XDG_DATA_HOME/roulette when that is an absolute path, else HOME/.local/share/roulette.
// Empty when none of them names one. Pure: the caller passes the environment in.
std::filesystem::path choose_data_dir(std::string_view explicit_dir, const char* xdg_data_home,
                                      const char* home);

// choose_data_dir() with this process's environment, made absolute and created with its
// parents (new folders private to the user) when missing. Empty on failure, with the reason in
// `error`.
std::filesystem::path prepare_data_dir(std::string_view explicit_dir, std::string* error = nullptr);

}  // namespace plat
