#include "app/script_runner.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <initializer_list>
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

// The commands a script line may give: each with how many words follow it and the usage
// shown when they do not fit (or do not read as the command needs).
struct ScriptCommands {
    using Words = std::vector<std::string>;
    using Reply = std::optional<std::string>;
    struct Command {
        const char* name;
        size_t least, most;  // words after the command
        const char* usage;
        Reply (*run)(ScriptRunner& r, const Words& w, const Command& c);
    };

    static Reply Usage(const Command& c) { return "usage: " + std::string(c.usage); }

    static Reply Tap(ScriptRunner& r, const Words& w, const Command&) { return r.tap(w[1]); }
    static Reply Click(ScriptRunner& r, const Words& w, const Command&) {
        return r.tap(w[1], /*one_frame=*/true);
    }
    static Reply Drag(ScriptRunner& r, const Words& w, const Command&) {
        return r.drag(w[1], w[2]);
    }
    static Reply Back(ScriptRunner& r, const Words&, const Command&) {
        r.host_.back();
        r.host_.frame();
        return std::nullopt;
    }
    static Reply Key(ScriptRunner& r, const Words& w, const Command&) {
        const auto press = plat::parse_key_press(w[1]);
        if (!press)
            return "key " + w[1] +
                   ": no such key (SDL key names: Space, Escape, F11, 1, C, Alt+Return)";
        r.host_.key(*press);
        r.host_.frame();
        return std::nullopt;
    }
    static Reply Pad(ScriptRunner& r, const Words& w, const Command&) {
        const auto button = plat::pad_button_from_name(w[1]);
        if (!button)
            return "pad " + w[1] + ": no such button (A, B, X, Y, Back, Start, LB, RB, Up, Down, " +
                   "Left, Right)";
        // Down and up in frames of their own, as a thumb presses and lets go.
        std::string error;
        if (!r.host_.pad(*button, true, error)) return "pad " + w[1] + ": " + error;
        r.host_.frame();
        if (!r.host_.pad(*button, false, error)) return "pad " + w[1] + ": " + error;
        r.host_.frame();
        return std::nullopt;
    }
    static Reply Wait(ScriptRunner& r, const Words& w, const Command& c) {
        double s;
        if (!ParseScriptNumber(w[1], s) || s < 0) return Usage(c);
        if (s > kMaxWaitSeconds) return std::string("wait: at most 86400 seconds (a day)");
        r.wait_game_seconds(s);
        return std::nullopt;
    }
    static Reply WaitState(ScriptRunner& r, const Words& w, const Command& c) {
        double limit = kDefaultStateLimit;
        if (w.size() == 3 && (!ParseScriptNumber(w[2], limit) || limit < 0)) return Usage(c);
        if (limit > kMaxWaitSeconds)
            return std::string("wait-state: at most 86400 seconds (a day)");
        if (!r.host_.state) return std::string("wait-state: the game has no screen state yet");
        // A paused game that never reaches the state fails the line instead of hanging the
        // script.
        if (plat::step_until(
                r.world_.time(), r.host_.frame, [&] { return r.host_.state() == w[1]; }, limit,
                [&] { return r.world_.quitting(); }))
            return std::nullopt;
        std::ostringstream m;
        m << "wait-state " << w[1] << ": still " << r.host_.state() << " after " << limit << " s";
        return m.str();
    }
    static Reply Focus(ScriptRunner& r, const Words& w, const Command& c) {
        if (w[1] != "lost" && w[1] != "gained") return Usage(c);
        r.world_.focus(w[1] == "gained");
        r.host_.frame();
        return std::nullopt;
    }
    static Reply Quit(ScriptRunner& r, const Words&, const Command&) {
        r.world_.quit();
        return std::nullopt;
    }
    static Reply Clock(ScriptRunner& r, const Words& w, const Command& c) {
        double s;
        if (w[1].empty() || (w[1][0] != '+' && w[1][0] != '-') || !ParseScriptNumber(w[1], s))
            return Usage(c);
        if (!r.host_.move_clock) return std::string("clock: the device clock cannot be moved here");
        r.host_.move_clock(s);
        return std::nullopt;
    }
    // `store` and `ad`: an answer from its list, handed to the service that waits for it.
    static Reply Answer(ScriptRunner& r, const Words& w, const Command& c,
                        std::initializer_list<const char*> answers,
                        const std::function<bool(const std::string&, std::string&)>& handler,
                        const char* service) {
        if (std::find(answers.begin(), answers.end(), w[1]) == answers.end()) return Usage(c);
        if (!handler)
            return w[0] + " " + w[1] + ": the " + service + " is not part of the game yet";
        std::string error;
        if (!handler(w[1], error)) return w[0] + " " + w[1] + ": " + error;
        r.host_.frame();
        return std::nullopt;
    }
    static Reply Store(ScriptRunner& r, const Words& w, const Command& c) {
        return Answer(r, w, c, {"confirm", "cancel"}, r.host_.store, "store");
    }
    static Reply Ad(ScriptRunner& r, const Words& w, const Command& c) {
        return Answer(r, w, c, {"finished", "skipped", "failed", "unready", "ready"}, r.host_.ad,
                      "advert service");
    }
    static Reply Slider(ScriptRunner& r, const Words& w, const Command& c) {
        double v;
        if (!ParseScriptNumber(w[2], v)) return Usage(c);
        plat::Object* o = r.world_.scene().find(w[1]);
        if (!o) return "slider " + w[1] + ": no such object";
        auto* s = o->get<plat::Slider>();
        if (!s) return "slider " + w[1] + ": not a slider";
        // Only a slider a player could reach: shown, on the screen, not under another control.
        glm::vec2 p;
        if (auto e = TapObstacle(r.world_, *o, p)) return "slider " + *e;
        // One whole move, as a player's drag that lets go at the value.
        s->set_value(static_cast<float>(v));
        s->end_drag();
        r.host_.frame();
        return std::nullopt;
    }
    static Reply Screenshot(ScriptRunner& r, const Words& w, const Command&) {
        if (!r.host_.screenshot)
            return std::string("screenshot: needs the window (run without --headless)");
        std::string error;
        if (!r.host_.screenshot(w[1], error)) return "screenshot " + w[1] + ": " + error;
        return std::nullopt;
    }
    static Reply Dump(ScriptRunner& r, const Words&, const Command&) {
        r.out_ << r.dump() << std::endl;
        return std::nullopt;
    }

    static constexpr Command kAll[] = {
        {"tap", 1, 1, "tap NAME", Tap},
        {"click", 1, 1, "click NAME", Click},
        {"drag", 2, 2, "drag FROM TO", Drag},
        {"back", 0, 0, "back", Back},
        {"key", 1, 1, "key NAME", Key},
        {"pad", 1, 1, "pad BUTTON", Pad},
        {"wait", 1, 1, "wait SECONDS", Wait},
        {"wait-state", 1, 2, "wait-state STATE [SECONDS]", WaitState},
        {"focus", 1, 1, "focus lost|gained", Focus},
        {"quit", 0, 0, "quit", Quit},
        {"clock", 1, 1, "clock +SECONDS", Clock},
        {"store", 1, 1, "store confirm|cancel", Store},
        {"ad", 1, 1, "ad finished|skipped|failed|unready|ready", Ad},
        {"slider", 2, 2, "slider NAME VALUE", Slider},
        {"screenshot", 1, 1, "screenshot FILE", Screenshot},
        {"dump", 0, 0, "dump", Dump},
    };
};

std::optional<std::string> ScriptRunner::execute(const std::string& line) {
    const auto w = SplitScriptWords(line);
    // A blank line or a comment runs nothing (and has no command word to read).
    if (w.empty() || w[0].starts_with('#')) return std::nullopt;
    for (const ScriptCommands::Command& c : ScriptCommands::kAll) {
        if (w[0] != c.name) continue;
        const size_t args = w.size() - 1;
        if (args < c.least || args > c.most) return ScriptCommands::Usage(c);
        return c.run(*this, w, c);
    }
    return "unknown command '" + w[0] + "'";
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
    plat::step_until(
        world_.time(), host_.frame, [] { return false; }, seconds,
        [this] { return world_.quitting(); });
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
