#pragma once
// Session: what the front ends share — the options, the world with its services, the signals.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/script_runner.h"
#include "platform/loop/world.h"

namespace app {

struct Options {
    bool headless = false;
    bool fullscreen = false;
    std::string script;           // file, or "-" for standard input; empty: no script
    std::string data_dir;         // empty: the user's data folder
    uint64_t seed = 0;            // of every random draw (main picks one without --seed)
    std::optional<double> clock;  // clock seconds to start the device clock at
    std::string gpu_name;         // reported instead of the renderer's (headless: "" unless set)
};

// Set by SIGTERM and SIGINT; the front ends then quit the way closing the window does.
extern std::atomic<bool> g_stop_requested;
void InstallStopSignals();

// Keeps the events sent since the last `dump`, while passing them on.
class TeeAnalytics : public plat::Analytics {
  public:
    explicit TeeAnalytics(std::unique_ptr<plat::Analytics> inner) : inner_(std::move(inner)) {}
    void send(std::string_view name, const plat::AnalyticsParams& params) override;
    std::vector<plat::AnalyticsEvent> take_new() { return recorded_.take_new(); }

  private:
    std::unique_ptr<plat::Analytics> inner_;
    plat::RecordingAnalytics recorded_;
};

// The world of a real run, with its saves in the data folder and its services.
struct Session {
    std::unique_ptr<plat::World> world;
    plat::RecordingLog* log = nullptr;  // what the log wrote, for `dump`
    TeeAnalytics* analytics = nullptr;
    plat::VirtualClock* clock = nullptr;
    std::string data_dir;
};

// Makes the world and builds the game scene in it; the front end gives the sound back end (made
// once the log exists) and the device description. Returns null and prints the reason when the
// data folder cannot be used.
using AudioFactory = std::function<std::unique_ptr<plat::AudioBackend>(plat::Log&)>;
std::unique_ptr<Session> MakeSession(const Options& options, const AudioFactory& audio,
                                     plat::DeviceInfo device);

// The game's side of the automation host (state, balance, bet, log, analytics, clock).
ScriptHost GameScriptHost(Session& session);

// Runs the script file (or "-") against the session; returns the exit code.
int RunScript(const std::string& script, plat::World& world, ScriptHost host);

int RunHeadless(const Options& options);
int RunWindow(const Options& options);

}  // namespace app
