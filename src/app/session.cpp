#include "app/session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "monetization/outside_pages.h"
#include "platform/analytics/file_analytics.h"
#include "platform/device/data_dir.h"
#include "platform/device/file_log.h"
#include "platform/device/regular_file.h"
#include "platform/links/desktop_links.h"
#include "platform/notify/desktop_notifier.h"
#include "scenes/game_scene.h"
#include "table/current_state.h"
#include "table/game_controller.h"

namespace app {

std::atomic<bool> g_stop_requested{false};

namespace {
// Log lines and events kept for the next `dump` at most; older ones are dropped first.
constexpr size_t kDumpBacklog = 10000;

void on_stop_signal(int) {
    g_stop_requested.store(true);
}

// The outside pages of the data folder's settings file; none when it is missing. A FIFO or a
// device in its place is not read (it would hold the start for ever).
OutsidePages ReadOutsidePages(const std::filesystem::path& file, plat::Log& log) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    std::string why;
    const int fd = plat::open_regular_file(file, O_RDONLY, &why);
    if (fd < 0) {
        log.write("cannot read " + file.filename().string() + " (" + why + "); no outside pages");
        return {};
    }
    std::string text;
    char buf[4096];
    // The file is a few lines; a huge one is cut, and then fails to parse.
    for (ssize_t n; text.size() < (1u << 20) && (n = ::read(fd, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    ::close(fd);
    return ParseOutsidePages(text, log);
}

// A script's bytes, read without ever blocking past a stop signal: the wait for the next line
// (standard input, a FIFO whose writer is slow) looks at the signal ten times a second.
class StopAwareInput : public std::streambuf {
  public:
    explicit StopAwareInput(int fd) : fd_(fd) {}

  protected:
    int_type underflow() override {
        for (;;) {
            if (g_stop_requested.load()) return traits_type::eof();
            pollfd p{fd_, POLLIN, 0};
            const int ready = ::poll(&p, 1, 100);
            if (ready < 0 && errno != EINTR) return traits_type::eof();
            if (ready <= 0) continue;
            const ssize_t n = ::read(fd_, buf_, sizeof buf_);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) return traits_type::eof();
            setg(buf_, buf_, buf_ + n);
            return traits_type::to_int_type(buf_[0]);
        }
    }

  private:
    int fd_;
    char buf_[4096];
};
}  // namespace

void InstallStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

void TeeAnalytics::send(std::string_view name, const plat::AnalyticsParams& params) {
    if (opted_out()) return;
    inner_->send(name, params);
    recorded_.send(name, params);
}

std::optional<DataFolder> ClaimDataFolder(const Options& options, int& status) {
    std::string error;
    const auto dir = plat::prepare_data_dir(options.data_dir, &error);
    if (dir.empty()) {
        std::cerr << "roulette: no folder for the saved progress: " << error << "\n";
        status = 2;
        return std::nullopt;
    }
    const auto state = plat::prepare_state_dir(options.data_dir, &error);
    if (state.empty()) {
        std::cerr << "roulette: no folder for the log and the window's place: " << error << "\n";
        status = 2;
        return std::nullopt;
    }
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(dir, ec);
    if (!options.allow_root_data_dir && !ec && real == real.root_path()) {
        // The game's files (and the moves aside of damaged ones) would land among the system's.
        std::cerr << "roulette: the data folder " << dir.string()
                  << " is the root of the file system; give the game a folder of its own with "
                     "--data-dir, or add --allow-root-data-dir to use it all the same\n";
        status = 2;
        return std::nullopt;
    }
    auto lock = plat::DataDirLock::acquire(dir);
    if (lock.status() == plat::DataDirLock::Status::InUse) {
        // Two games on one folder would each save over the other's coins.
        std::cerr << "roulette: the data folder " << dir.string()
                  << " is in use by another copy of the game"
                  << (lock.detail().empty() ? "" : " (process " + lock.detail() + ")")
                  << "; close it first, or give this one its own --data-dir\n";
        status = kExitFolderInUse;
        return std::nullopt;
    }
    DataFolder folder{dir.string(), std::move(lock), state.string(), {}};
    // Only the copy that holds the folder moves its files.
    plat::move_state_files(dir, state, &folder.notes);
    return folder;
}

HeadlessNotifier::HeadlessNotifier(plat::Log& log) : log_(log) {}

int HeadlessNotifier::schedule(const plat::Notification& n) {
    log_.write("notification not sent (headless run): \"" + n.message + "\" in " +
               std::to_string(static_cast<long long>(n.delay_seconds)) + " s");
    return plat::RecordingNotifier::schedule(n);
}

std::unique_ptr<plat::AudioBackend> HeadlessAudio(plat::Log&) {
    return std::make_unique<plat::RecordingAudio>(/*keep_calls=*/false);
}

std::unique_ptr<Session> MakeSession(const Options& options, DataFolder folder,
                                     const AudioFactory& audio, plat::DeviceInfo device) {
    const std::filesystem::path dir = folder.dir;
    const std::filesystem::path state_dir = folder.state_dir;
    auto session = std::make_unique<Session>();
    session->data_dir = folder.dir;
    session->state_dir = folder.state_dir;
    session->lock.emplace(std::move(folder.lock));

    plat::WorldConfig config;
    config.device = std::move(device);
    config.seed = options.seed;
    // Only what the next `dump` prints is kept, so a long script without dumps stays small.
    auto recording = std::make_unique<plat::RecordingLog>(kDumpBacklog);
    session->log = recording.get();
    auto log = std::make_unique<plat::TeeLog>(std::make_unique<plat::FileLog>(
                                                  state_dir / plat::kLogFile,
                                                  options.verbose ? plat::FileLog::Echo::All
                                                                  : plat::FileLog::Echo::Errors),
                                              std::move(recording));
    // The device clock starts at --clock, or at the wall clock, and runs with the world's real
    // time, so `clock +SECONDS` can move it and a headless run repeats exactly.
    const double start = options.clock ? *options.clock : plat::SystemClock().now().local_seconds;
    auto clock = std::make_unique<plat::VirtualClock>(start);
    session->clock = clock.get();
    // Events are stamped with the game's clock seconds.
    plat::VirtualClock* stamp = clock.get();
    auto analytics = std::make_unique<TeeAnalytics>(
        std::make_unique<plat::FileAnalytics>(
            dir / plat::kAnalyticsFile, log.get(),
            [stamp] { return static_cast<double>(stamp->clock_seconds()); }),
        kDumpBacklog);
    session->analytics = analytics.get();
    // Only a game in a window reaches the desktop: a headless run (automation, tests) records
    // what it would schedule or open, and says so in its log.
    if (options.headless) {
        config.notifier = std::make_unique<HeadlessNotifier>(*log);
        config.links = std::make_unique<plat::DesktopLinks>(log.get(), /*opener=*/"");
    } else {
        auto notifier = std::make_unique<plat::DesktopNotifier>(log.get());
        std::error_code ec;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
        notifier->set_app(ROULETTE_APP_ID, ec ? std::string() : program.string());
        config.notifier = std::move(notifier);
        config.links = std::make_unique<plat::DesktopLinks>(log.get());
    }
    config.prefs = std::make_unique<plat::Prefs>((dir / plat::kProgressFile).string(), log.get());
    auto store = std::make_unique<plat::SandboxStore>(
        plat::ParseCatalogue(plat::BuiltInCatalogueJson(), log.get()), config.prefs.get(),
        log.get(), options.store_offline, config.device.apple);
    session->store = store.get();
    config.store = std::move(store);
    auto adverts = std::make_unique<plat::SandboxAdverts>(log.get());
    session->adverts = adverts.get();
    config.adverts = std::move(adverts);
    scenes::GameSceneOptions scene;
    scene.pages = ReadOutsidePages(dir / kOutsidePagesFile, *log);
    config.audio = audio(*log);
    config.log = std::move(log);
    config.analytics = std::move(analytics);
    config.clock = std::move(clock);

    for (const std::string& note : folder.notes) config.log->write("state folder: " + note);
    if (session->lock->status() == plat::DataDirLock::Status::Unavailable)
        config.log->error("data folder: not locked against a second copy (" +
                          session->lock->detail() + ")");
    else if (!session->lock->detail().empty())
        config.log->write("data folder: " + session->lock->detail());
    session->world = std::make_unique<plat::World>(std::move(config));
    session->clock->set_running_source(session->world->real_time_source());
    scenes::BuildGameScene(*session->world, scene);
    return session;
}

ScriptHost GameScriptHost(Session& session) {
    ScriptHost host;
    host.state = [] {
        GameController* gc = GameController::Instance();
        return gc ? std::string(CurrentStateName(gc->currentState)) : std::string();
    };
    host.total_coins = [] {
        GameController* gc = GameController::Instance();
        return gc ? static_cast<long long>(gc->totalCoins) : 0LL;
    };
    host.actual_bet = [] {
        GameController* gc = GameController::Instance();
        return gc ? static_cast<long long>(gc->actualBet) : 0LL;
    };
    host.move_clock = [clock = session.clock](double s) { clock->advance(s); };
    host.take_log = [log = session.log] { return log->take_new(); };
    host.take_analytics = [a = session.analytics] { return a->take_new(); };
    host.store = [store = session.store](const std::string& answer, std::string& error) {
        if (!store->answer(answer == "confirm")) {
            error = "no purchase waits for an answer";
            return false;
        }
        return true;
    };
    host.ad = [adverts = session.adverts](const std::string& answer, std::string& error) {
        if (answer == "ready" || answer == "unready") {
            adverts->set_ready(answer == "ready");
            return true;
        }
        const plat::ShowResult result = answer == "finished"  ? plat::ShowResult::Finished
                                        : answer == "skipped" ? plat::ShowResult::Skipped
                                                              : plat::ShowResult::Failed;
        if (!adverts->close(result)) {
            error = "no advert is showing";
            return false;
        }
        return true;
    };
    return host;
}

int RunScript(const std::string& script, plat::World& world, ScriptHost host) {
    // A player first sees a drawn frame: every behaviour started, every screen in its first pose.
    host.frame();
    ScriptRunner runner(world, std::move(host), std::cout);
    if (script == "-") {
        StopAwareInput buf(STDIN_FILENO);
        std::istream in(&buf);
        return runner.run(in, std::cerr);
    }
    // A file or a pipe; a folder or a device (/dev/zero) is no script.
    struct stat st {};
    if (::stat(script.c_str(), &st) != 0) {
        std::cerr << "roulette: cannot read the script " << script << ": " << std::strerror(errno)
                  << "\n";
        return 2;
    }
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        std::cerr << "roulette: the script " << script << " is not a file\n";
        return 2;
    }
    // Not blocking: a FIFO with no writer yet would hold the open itself past a stop signal.
    const int fd = ::open(script.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::cerr << "roulette: cannot read the script " << script << ": " << std::strerror(errno)
                  << "\n";
        return 2;
    }
    StopAwareInput buf(fd);
    std::istream in(&buf);
    const int status = runner.run(in, std::cerr);
    ::close(fd);
    return status;
}

}  // namespace app
