#pragma once
// Session: what the front ends share — the options, the world with its services, the signals.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/script_runner.h"
#include "platform/ads/sandbox_adverts.h"
#include "platform/device/data_dir.h"
#include "platform/loop/world.h"
#include "platform/store/sandbox_store.h"

namespace app {

struct Options {
    bool headless = false;
    bool fullscreen = false;
    bool verbose = false;              // every log line on stderr too, not only the errors
    std::string script;                // file, or "-" for standard input; empty: no script
    std::string data_dir;              // empty: the user's data folder
    bool allow_root_data_dir = false;  // the data folder may be / itself
    uint64_t seed = 0;                 // of every random draw (main picks one without --seed)
    std::optional<double> clock;       // clock seconds to start the device clock at
    std::string gpu_name;        // reported instead of the renderer's (headless: "" unless set)
    bool store_offline = false;  // the sandbox store fails to start, as a store out of reach
};

// Set by SIGTERM and SIGINT; the front ends then quit the way closing the window does.
extern std::atomic<bool> g_stop_requested;
void InstallStopSignals();

// Exit status of a game that found its data folder in use by another copy.
inline constexpr int kExitFolderInUse = 3;

// The data folder of a run, held against a second copy of the game for the life of the object,
// and its state folder (the same with --data-dir).
struct DataFolder {
    std::string dir;
    plat::DataDirLock lock;
    std::string state_dir;
    std::vector<std::string> notes;  // for the log: state files moved from the data folder
};
// Makes both folders, takes the data folder's lock and moves an older version's state files to
// the state folder. Nullopt after printing the reason (a folder cannot be made, or another copy
// holds it: then `status` is kExitFolderInUse, else 2).
std::optional<DataFolder> ClaimDataFolder(const Options& options, int& status);

// Keeps the events sent since the last `dump`, while passing them on.
class TeeAnalytics : public plat::Analytics {
  public:
    // Keeps at most `backlog` events for the next take_new().
    TeeAnalytics(std::unique_ptr<plat::Analytics> inner, size_t backlog)
        : inner_(std::move(inner)), recorded_(backlog) {}
    // Nothing is passed on or kept once the player opted out.
    void send(std::string_view name, const plat::AnalyticsParams& params) override;
    std::vector<plat::AnalyticsEvent> take_new() { return recorded_.take_new(); }

  private:
    std::unique_ptr<plat::Analytics> inner_;
    plat::RecordingAnalytics recorded_;
};

// The world of a real run, with its saves in the data folder and its services.
struct Session {
    // Declared first, so that it is let go last, after the world has saved.
    std::optional<plat::DataDirLock> lock;
    std::unique_ptr<plat::World> world;
    plat::RecordingLog* log = nullptr;  // what the log wrote, for `dump`
    TeeAnalytics* analytics = nullptr;
    plat::VirtualClock* clock = nullptr;
    plat::SandboxStore* store = nullptr;
    plat::SandboxAdverts* adverts = nullptr;
    std::string data_dir;
    std::string state_dir;
};

// Makes the world and builds the game scene in it, on a claimed data folder; the front end
// gives the sound back end (made once the log exists) and the device description.
using AudioFactory = std::function<std::unique_ptr<plat::AudioBackend>(plat::Log&)>;
// What a headless run has for the desktop's notifications: a record of what it would have
// scheduled, each also a log line. (Its outside pages are checked and logged, never opened.)
class HeadlessNotifier : public plat::RecordingNotifier {
  public:
    explicit HeadlessNotifier(plat::Log& log);
    int schedule(const plat::Notification& n) override;

  private:
    plat::Log& log_;
};

std::unique_ptr<Session> MakeSession(const Options& options, DataFolder folder,
                                     const AudioFactory& audio, plat::DeviceInfo device);

// The sound of a headless run: voice states only, no record of calls that would grow a long
// run's memory round by round.
std::unique_ptr<plat::AudioBackend> HeadlessAudio(plat::Log& log);

// Starts on the loading scene, which asks for the game: `build` makes the game's session
// (between two frames of the loading scene), `frame` runs and shows one frame of the loading
// world. Returns the built session.
std::unique_ptr<Session> LoadThroughLoadingScene(
    const std::function<std::unique_ptr<Session>()>& build, const plat::DeviceInfo& device,
    const std::function<void(plat::World&)>& frame);

// The game's side of the automation host (state, balance, bet, log, analytics, clock).
ScriptHost GameScriptHost(Session& session);

// Runs the script file (or "-") against the session; returns the exit code.
int RunScript(const std::string& script, plat::World& world, ScriptHost host);

int RunHeadless(const Options& options);
int RunWindow(const Options& options);

}  // namespace app
