#pragma once
// The whole headless game in this process, on a data folder, driven line by line through the
// automation runner: the same session, scene, saves and input path as `roulette --headless`.

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "app/session.h"
#include "player.h"

namespace reliability {

class HeadlessGame {
  public:
    HeadlessGame(const std::string& data_dir, uint64_t seed, double clock = 1700000000.0) {
        app::Options options;
        options.headless = true;
        options.data_dir = data_dir;
        options.seed = seed;
        options.clock = clock;
        int status = 0;
        auto folder = app::ClaimDataFolder(options, status);
        if (!folder) return;
        plat::DeviceInfo device;
        device.screen_size = {1280, 720};
        session_ = app::MakeSession(options, std::move(*folder), app::HeadlessAudio, device);
        plat::World& w = *session_->world;
        w.wake();
        app::ScriptHost host = app::GameScriptHost(*session_);
        host.frame = [&w] { w.frame(1.0 / w.time().target_frame_rate()); };
        host.frame();
        runner_.emplace(w, std::move(host), out_);
    }
    ~HeadlessGame() {
        if (session_) session_->world->quit();
    }

    bool ok() const { return session_ != nullptr; }
    plat::World& world() { return *session_->world; }
    app::Session& session() { return *session_; }

    // Runs one line; the runner's error text, or nullopt.
    std::optional<std::string> Run(const std::string& line) { return runner_->execute(line); }
    // Runs lines until one fails; "LINE: reason" of that one, or nullopt.
    std::optional<std::string> Run(const std::vector<std::string>& lines) {
        for (const auto& l : lines)
            if (auto e = Run(l)) return l + ": " + *e;
        return std::nullopt;
    }

    // A `dump`, parsed; the log lines it held are in `log`.
    nlohmann::json Dump() {
        out_.str("");
        runner_->execute("dump");
        return nlohmann::json::parse(out_.str());
    }
    static Observation Observe(const nlohmann::json& dump) {
        Observation o;
        o.state = dump["state"].get<std::string>();
        o.coins = dump["totalCoins"].get<int64_t>();
        o.bet = dump["actualBet"].get<int64_t>();
        for (const auto& name : dump["shown"]) o.shown.insert(name.get<std::string>());
        return o;
    }

  private:
    std::unique_ptr<app::Session> session_;
    std::ostringstream out_;
    std::optional<app::ScriptRunner> runner_;
};

}  // namespace reliability

namespace reliability {

// Plays `rounds` settled rounds with the player; the failing line, or nullopt. `coins` gets the
// balance after the last one.
inline std::optional<std::string> PlayRounds(HeadlessGame& game, Player& player, int rounds,
                                             int64_t* coins = nullptr) {
    nlohmann::json dump = game.Dump();
    bool inRound = false;
    for (int steps = 0; rounds > 0; ++steps) {
        if (steps > 200 * rounds + 100) return std::string("the rounds stopped coming");
        bool spins = false;
        const auto lines = player.Next(HeadlessGame::Observe(dump), spins);
        inRound = inRound || spins;
        if (auto error = game.Run(lines)) return error;
        dump = game.Dump();
        if (inRound && dump["state"] == "RESULT_FINAL") {
            inRound = false;
            --rounds;
        }
    }
    if (coins) *coins = dump["totalCoins"].get<int64_t>();
    return std::nullopt;
}

}  // namespace reliability
