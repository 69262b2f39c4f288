#pragma once
// ScriptRunner: plays an automation script against a world, one command a line.
//
// The same script runs headless (as fast as the CPU allows) and in the window (at the real
// pace, with screenshots). A command that cannot run stops the script with its line number and
// the reason; the runner never guesses.

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "platform/analytics/analytics.h"
#include "platform/device/log.h"
#include "platform/input/pad.h"
#include "platform/loop/world.h"
#include "platform/scene/object.h"

namespace app {

// The renderer's counts of the last drawn frame, for `dump` in the window.
struct RenderFigures {
    int draw_calls = 0;
    int triangles = 0;
    double frame_ms = 0;
};

// What the runner asks of the game and of the front end it runs in.
struct ScriptHost {
    // One frame of the front end (headless: 1 / target fps of game time; window: one real frame).
    std::function<void()> frame;
    // Feeds the pointer and the back key; default: straight into world.input().
    std::function<void(plat::PointerAction, glm::vec2)> pointer;
    std::function<void()> back;
    // Feeds a key press (and its release); default: straight into world.input().
    std::function<void(const plat::KeyPress&)> key;
    // Presses (true) or lets go of (false) a game controller's button; false with the reason
    // when it cannot. Default: the key the button types, straight into world.input().
    std::function<bool(plat::PadButton, bool down, std::string& error)> pad;
    // The game's screen state, by the enumeration member's name ("TABLE"); empty if unknown.
    std::function<std::string()> state;
    // Balance and bet on the table, for `dump`.
    std::function<long long()> total_coins;
    std::function<long long()> actual_bet;
    // Saves the last drawn frame as a PNG; empty in headless runs.
    std::function<bool(const std::string& path, std::string& error)> screenshot;
    // Adds seconds to the device clock; empty when the clock is not movable.
    std::function<void(double seconds)> move_clock;
    // Lines and events since the last dump.
    std::function<std::vector<std::string>()> take_log;
    std::function<std::vector<plat::AnalyticsEvent>()> take_analytics;
    // Answers a pending store purchase / the sandbox advert; empty until those exist.
    std::function<bool(const std::string& answer, std::string& error)> store;
    std::function<bool(const std::string& answer, std::string& error)> ad;
    // The last drawn frame's figures; empty in headless runs (no `render` in the dump).
    std::function<RenderFigures()> render;
};

class ScriptRunner {
  public:
    ScriptRunner(plat::World& world, ScriptHost host, std::ostream& out);

    // Runs every line; returns 0 when all ran, else 1 after printing "line N: reason" to err.
    int run(std::istream& script, std::ostream& err);
    // Runs one command; returns an error text, or nullopt on success.
    std::optional<std::string> execute(const std::string& line);

  private:
    friend struct ScriptCommands;

    // Down and up on the object's screen point: a frame each, or both in one frame.
    std::optional<std::string> tap(const std::string& name, bool one_frame = false);
    std::optional<std::string> drag(const std::string& from, const std::string& to);
    std::optional<std::string> screen_point(const std::string& name, glm::vec2& out);
    void wait_game_seconds(double seconds);
    std::string dump();

    plat::World& world_;
    ScriptHost host_;
    std::ostream& out_;
};

// The screen point an automation tap aims at: a UI element's centre, or the projection of a
// 3D object's position through the main camera. False when the object has neither.
bool ScreenPointOf(plat::World& world, const plat::Object& object, glm::vec2& out);
// Why a player's finger could not reach `object`: it is hidden, off the screen, or another
// control (named) lies on top of it at its screen point; nullopt when a tap there reaches it,
// with that point in `point`. A 3D object is reached when no interface element covers it.
std::optional<std::string> TapObstacle(plat::World& world, const plat::Object& object,
                                       glm::vec2& point);

}  // namespace app
