#include "app/script_runner.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "app/script_reader.h"
#include "platform/scene/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace app {
namespace {

// The longest wait a line may ask for: a day of game time.
constexpr double kMaxWaitSeconds = 86400.0;

// Frames a drag takes between its press and its release.
constexpr int kDragFrames = 8;
// Game seconds `wait-state` waits when the script gives no limit.
constexpr double kDefaultStateLimit = 120.0;

}  // namespace

ScriptRunner::ScriptRunner(plat::World& world, ScriptHost host, std::ostream& out)
    : world_(world), host_(std::move(host)), out_(out) {
    if (!host_.pointer)
        host_.pointer = [&world](plat::PointerAction a, glm::vec2 p) {
            world.input().push_pointer(a, p);
        };
    if (!host_.back) host_.back = [&world] { world.input().press_back(); };
    if (!host_.key) host_.key = [&world](const plat::KeyPress& k) { world.input().push_key(k); };
    if (!host_.pad)
        host_.pad = [&world](plat::PadButton b, bool down, std::string&) {
            if (down)
                if (auto k = plat::pad_key(b)) world.input().push_key(*k);
            return true;
        };
}

int ScriptRunner::run(std::istream& script, std::ostream& err) {
    std::string line;
    int number = 0;
    for (ScriptLine read; (read = ReadScriptLine(script, line)) != ScriptLine::End;) {
        ++number;
        if (read == ScriptLine::TooLong) {
            err << "line " << number << ": longer than " << kMaxScriptLineLength << " characters\n";
            return 1;
        }
        // An editor's UTF-8 byte-order mark at the start of the file is not part of a command.
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        line.resize(StripScriptComment(line).size());
        if (SplitScriptWords(line).empty()) continue;
        if (auto error = execute(line)) {
            err << "line " << number << ": " << *error << "\n";
            return 1;
        }
        if (world_.quitting()) return 0;
    }
    if (script.bad()) {
        err << "line " << number + 1 << ": the script could not be read\n";
        return 1;
    }
    return 0;
}

std::optional<std::string> ScriptRunner::execute(const std::string& line) {
    const auto w = SplitScriptWords(line);
    // A blank line or a comment runs nothing (and has no command word to read).
    if (w.empty() || w[0].starts_with('#')) return std::nullopt;
    const std::string& cmd = w[0];
    auto args_are = [&](size_t lo, size_t hi) { return w.size() - 1 >= lo && w.size() - 1 <= hi; };
    auto usage = [&](const char* form) {
        return std::optional<std::string>("usage: " + std::string(form));
    };

    if (cmd == "tap") {
        if (!args_are(1, 1)) return usage("tap NAME");
        return tap(w[1]);
    }
    if (cmd == "click") {
        if (!args_are(1, 1)) return usage("click NAME");
        return tap(w[1], /*one_frame=*/true);
    }
    if (cmd == "drag") {
        if (!args_are(2, 2)) return usage("drag FROM TO");
        return drag(w[1], w[2]);
    }
    if (cmd == "back") {
        if (!args_are(0, 0)) return usage("back");
        host_.back();
        host_.frame();
        return std::nullopt;
    }
    if (cmd == "key") {
        if (!args_are(1, 1)) return usage("key NAME");
        const auto press = plat::parse_key_press(w[1]);
        if (!press)
            return "key " + w[1] +
                   ": no such key (SDL key names: Space, Escape, F11, 1, C, Alt+Return)";
        host_.key(*press);
        host_.frame();
        return std::nullopt;
    }
    if (cmd == "pad") {
        if (!args_are(1, 1)) return usage("pad BUTTON");
        const auto button = plat::pad_button_from_name(w[1]);
        if (!button)
            return "pad " + w[1] + ": no such button (A, B, X, Y, Back, Start, LB, RB, Up, Down, " +
                   "Left, Right)";
        // Down and up in frames of their own, as a thumb presses and lets go.
        std::string error;
        if (!host_.pad(*button, true, error)) return "pad " + w[1] + ": " + error;
        host_.frame();
        if (!host_.pad(*button, false, error)) return "pad " + w[1] + ": " + error;
        host_.frame();
        return std::nullopt;
    }
    if (cmd == "wait") {
        double s;
        if (!args_are(1, 1) || !ParseScriptNumber(w[1], s) || s < 0) return usage("wait SECONDS");
        if (s > kMaxWaitSeconds) return std::string("wait: at most 86400 seconds (a day)");
        wait_game_seconds(s);
        return std::nullopt;
    }
    if (cmd == "wait-state") {
        double limit = kDefaultStateLimit;
        if (!args_are(1, 2) || (w.size() == 3 && (!ParseScriptNumber(w[2], limit) || limit < 0)))
            return usage("wait-state STATE [SECONDS]");
        if (limit > kMaxWaitSeconds)
            return std::string("wait-state: at most 86400 seconds (a day)");
        if (!host_.state) return std::string("wait-state: the game has no screen state yet");
        // The limit is game time; while the game is paused real time counts, so a paused game
        // that never reaches the state fails the line instead of hanging the script.
        const plat::Time& t = world_.time();
        double waited = 0.0;
        while (host_.state() != w[1]) {
            if (waited >= limit || world_.quitting()) {
                std::ostringstream m;
                m << "wait-state " << w[1] << ": still " << host_.state() << " after " << limit
                  << " s";
                return m.str();
            }
            const double game = t.time(), real = t.real_time();
            host_.frame();
            waited += t.time_scale() > 0.0 ? t.time() - game : t.real_time() - real;
        }
        return std::nullopt;
    }
    if (cmd == "focus") {
        if (!args_are(1, 1) || (w[1] != "lost" && w[1] != "gained"))
            return usage("focus lost|gained");
        world_.focus(w[1] == "gained");
        host_.frame();
        return std::nullopt;
    }
    if (cmd == "quit") {
        if (!args_are(0, 0)) return usage("quit");
        world_.quit();
        return std::nullopt;
    }
    if (cmd == "clock") {
        double s;
        if (!args_are(1, 1) || w[1].empty() || (w[1][0] != '+' && w[1][0] != '-') ||
            !ParseScriptNumber(w[1], s))
            return usage("clock +SECONDS");
        if (!host_.move_clock) return std::string("clock: the device clock cannot be moved here");
        host_.move_clock(s);
        return std::nullopt;
    }
    if (cmd == "store" || cmd == "ad") {
        const bool store = cmd == "store";
        static const std::vector<std::string> store_answers{"confirm", "cancel"};
        static const std::vector<std::string> ad_answers{"finished", "skipped", "failed", "unready",
                                                         "ready"};
        const auto& answers = store ? store_answers : ad_answers;
        if (!args_are(1, 1) || std::find(answers.begin(), answers.end(), w[1]) == answers.end())
            return usage(store ? "store confirm|cancel"
                               : "ad finished|skipped|failed|unready|ready");
        auto& handler = store ? host_.store : host_.ad;
        if (!handler)
            return cmd + " " + w[1] + ": the " + (store ? "store" : "advert service") +
                   " is not part of the game yet";
        std::string error;
        if (!handler(w[1], error)) return cmd + " " + w[1] + ": " + error;
        host_.frame();
        return std::nullopt;
    }
    if (cmd == "slider") {
        double v;
        if (!args_are(2, 2) || !ParseScriptNumber(w[2], v)) return usage("slider NAME VALUE");
        plat::Object* o = world_.scene().find(w[1]);
        if (!o) return "slider " + w[1] + ": no such object";
        auto* s = o->get<plat::Slider>();
        if (!s) return "slider " + w[1] + ": not a slider";
        // Only a slider a player could reach: shown, on the screen, not under another control.
        glm::vec2 p;
        if (auto e = TapObstacle(world_, *o, p)) return "slider " + *e;
        // One whole move, as a player's drag that lets go at the value.
        s->set_value(static_cast<float>(v));
        s->end_drag();
        host_.frame();
        return std::nullopt;
    }
    if (cmd == "screenshot") {
        if (!args_are(1, 1)) return usage("screenshot FILE");
        if (!host_.screenshot)
            return std::string("screenshot: needs the window (run without --headless)");
        std::string error;
        if (!host_.screenshot(w[1], error)) return "screenshot " + w[1] + ": " + error;
        return std::nullopt;
    }
    if (cmd == "dump") {
        if (!args_are(0, 0)) return usage("dump");
        out_ << dump() << std::endl;
        return std::nullopt;
    }
    return "unknown command '" + cmd + "'";
}

std::optional<std::string> ScriptRunner::screen_point(const std::string& name, glm::vec2& out) {
    plat::Object* o = world_.scene().find(name);
    if (!o) return name + ": no such object";
    return TapObstacle(world_, *o, out);
}

std::optional<std::string> ScriptRunner::tap(const std::string& name, bool one_frame) {
    glm::vec2 p;
    if (auto e = screen_point(name, p)) return (one_frame ? "click " : "tap ") + *e;
    host_.pointer(plat::PointerAction::Down, p);
    // A quick mouse click or a touchpad tap: the press and the release reach the same frame.
    if (!one_frame) host_.frame();
    host_.pointer(plat::PointerAction::Up, p);
    host_.frame();
    return std::nullopt;
}

std::optional<std::string> ScriptRunner::drag(const std::string& from, const std::string& to) {
    glm::vec2 a, b;
    if (auto e = screen_point(from, a)) return "drag " + *e;
    if (auto e = screen_point(to, b)) return "drag " + *e;
    host_.pointer(plat::PointerAction::Down, a);
    host_.frame();
    for (int i = 1; i <= kDragFrames; ++i) {
        host_.pointer(plat::PointerAction::Move,
                      glm::mix(a, b, static_cast<float>(i) / kDragFrames));
        host_.frame();
    }
    host_.pointer(plat::PointerAction::Up, b);
    host_.frame();
    return std::nullopt;
}

void ScriptRunner::wait_game_seconds(double seconds) {
    const plat::Time& t = world_.time();
    if (t.time_scale() <= 0.0) {
        const double end = t.real_time() + seconds;
        while (t.real_time() + 1e-9 < end && !world_.quitting()) host_.frame();
        return;
    }
    const double end = t.time() + seconds;
    while (t.time() + 1e-9 < end && !world_.quitting()) host_.frame();
}

std::string ScriptRunner::dump() {
    nlohmann::ordered_json j;
    j["state"] = host_.state ? host_.state() : "";
    j["totalCoins"] = host_.total_coins ? host_.total_coins() : 0;
    j["actualBet"] = host_.actual_bet ? host_.actual_bet() : 0;
    nlohmann::ordered_json labels = nlohmann::ordered_json::object();
    nlohmann::ordered_json shown = nlohmann::ordered_json::array();
    nlohmann::ordered_json pictures = nlohmann::ordered_json::object();
    nlohmann::ordered_json rects = nlohmann::ordered_json::object();
    // A name shared by several objects is told apart by its path.
    std::unordered_map<std::string, int> uses;
    for (auto& o : world_.scene().objects()) ++uses[o->name()];
    auto key = [&uses](const plat::Object& o) { return uses[o.name()] == 1 ? o.name() : o.path(); };
    for (auto& o : world_.scene().objects()) {
        if (!o->active_in_hierarchy()) continue;
        shown.push_back(o->name());
        // Where each interface element is drawn; what a list scrolls is the list's.
        glm::vec4 r;
        if (plat::EventSystem::showing(*o) && !plat::EventSystem::in_scrolled_content(*o) &&
            plat::EventSystem::screen_rect_of(*o, r)) {
            auto round1 = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; };
            rects[key(*o)] = {round1(r.x), round1(r.y), round1(r.z), round1(r.w)};
        }
        // The picture an image shows, for images that the game's code sets (named after a
        // field, in lower camel case, as `thankYouAmount`).
        if (auto* image = o->get<plat::Image>();
            image && image->sprite && !image->sprite->name.empty() && !o->name().empty() &&
            std::islower(static_cast<unsigned char>(o->name()[0])))
            pictures[o->name()] = image->sprite->name;
        if (auto* l = o->get<plat::Label>(); l && l->enabled()) labels[key(*o)] = l->text;
    }
    j["labels"] = labels;
    j["shown"] = shown;
    j["pictures"] = pictures;
    j["rects"] = rects;
    j["log"] = host_.take_log ? host_.take_log() : std::vector<std::string>{};
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    if (host_.take_analytics)
        for (auto& e : host_.take_analytics()) {
            nlohmann::ordered_json params = nlohmann::ordered_json::object();
            for (auto& [k, v] : e.params) params[k] = v;
            events.push_back({{"name", e.name}, {"params", params}});
        }
    j["analytics"] = events;
    if (host_.render) {
        const RenderFigures r = host_.render();
        j["render"] = {{"drawCalls", r.draw_calls},
                       {"triangles", r.triangles},
                       {"frameMs", std::round(r.frame_ms * 100.0) / 100.0}};
    }
    // A log line may quote a path or a stored value that is not UTF-8: such bytes are written
    // as U+FFFD instead of ending the run.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace app
