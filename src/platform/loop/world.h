#pragma once
// World: one running scene with its loop, physics, sound, interface and device services.
//
// A frame, in order: input; pending starts; interface events (buttons, sliders, scrolling);
// as many fixed steps as the frame's game time asks (fixed_update, physics with its trigger and
// contact events, routines waiting for a step); update; routines waiting for a frame or for
// seconds; animators; particles and sound. Drawing is the front end's, after frame() returns.
//
// The world never reads the OS clock: the front end passes each frame's real time in, so a
// headless run advances as fast as the CPU allows and repeats exactly.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "platform/ads/adverts.h"
#include "platform/analytics/analytics.h"
#include "platform/audio/audio_backend.h"
#include "platform/device/clock.h"
#include "platform/device/device_info.h"
#include "platform/device/log.h"
#include "platform/device/random.h"
#include "platform/input/input.h"
#include "platform/links/links.h"
#include "platform/loop/scene_loader.h"
#include "platform/loop/time.h"
#include "platform/notify/notifier.h"
#include "platform/prefs/prefs.h"
#include "platform/routines/routine_scheduler.h"
#include "platform/store/store.h"

namespace plat {

class Scene;
class PhysicsWorld;
class EventSystem;
class AnimationSystem;

// What a world is made with. Missing services are replaced by recording doubles.
struct WorldConfig {
    std::string scene_name = "game";
    uint64_t seed = 1;
    DeviceInfo device;
    std::unique_ptr<Log> log;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Prefs> prefs;  // default: in memory
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<Notifier> notifier;
    std::unique_ptr<Links> links;
    std::unique_ptr<AudioBackend> audio;  // default: records what it is asked to play
    std::unique_ptr<Store> store;         // default: the sandbox store, online
    std::unique_ptr<Adverts> adverts;     // default: the sandbox adverts
    std::unique_ptr<SceneLoader> scenes;  // default: records the loads asked for
};

class World {
  public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world driven on the calling thread (set by frame(), wake(), and the constructor).
    static World* current();
    void make_current();

    Scene& scene() { return *scene_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    RoutineScheduler& routines() { return routines_; }
    PhysicsWorld& physics() { return *physics_; }
    EventSystem& ui() { return *ui_; }
    AnimationSystem& animation() { return *animation_; }
    AudioBackend& audio() { return *audio_; }

    Log& log() { return *log_; }
    Clock& clock() { return *clock_; }
    Prefs& prefs() { return *prefs_; }
    Analytics& analytics() { return *analytics_; }
    Notifier& notifier() { return *notifier_; }
    Links& links() { return *links_; }
    // Answer on the main thread, once per frame, after the routines.
    Store& store() { return *store_; }
    Adverts& adverts() { return *adverts_; }
    SceneLoader& scene_loader() { return *scenes_; }
    Random& random() { return random_; }
    DeviceInfo& device() { return device_; }
    glm::ivec2 screen_size() const { return device_.screen_size; }
    // The world's real time, as a running source for a VirtualClock.
    const double* real_time_source() const;

    // Wakes the scene's behaviours (once). frame() does it too if it was not done.
    void wake();
    // One frame that took `real_dt` seconds of real time.
    void frame(double real_dt);
    // Runs frames of 1 / target frame rate until `game_seconds` of game time have passed
    // (real time for frames at time scale 0). For headless runs and tests.
    void run_for(double game_seconds);
    // Runs whole frames until pred() holds or `limit` seconds passed (game seconds; real ones
    // while the time scale is 0); returns pred().
    bool run_until(const std::function<bool()>& pred, double limit);

    // Application lifecycle, delivered to every live behaviour.
    void focus(bool focused);
    void quit();
    bool quitting() const { return quitting_; }

    // Steps of the last frame, for tests of the loop.
    int last_fixed_steps() const { return last_fixed_steps_; }

    // What the game keeps per world beside the engine's services: its controllers and the seams
    // between them, one of each type, found by type. Each registers itself when the scene
    // wakes it and leaves when it goes; null while none is registered. A stand-in is a
    // default-made T that the world owns, for a seam whose other side is missing (a table test
    // without a shell); it lives as long as the world.
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    void register_service(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    // Leaves only when `service` is still the one registered.
    template <class T>
    void unregister_service(T* service) {
        auto it = services_.find(std::type_index(typeid(T)));
        if (it != services_.end() && it->second == service) services_.erase(it);
    }
    template <class T>
    T& stand_in() {
        std::shared_ptr<void>& slot = stand_ins_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

  private:
    Time time_;
    FixedStepper stepper_;
    Input input_;
    RoutineScheduler routines_;
    Random random_;
    DeviceInfo device_;
    std::unique_ptr<Log> log_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<Notifier> notifier_;
    std::unique_ptr<Links> links_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Adverts> adverts_;
    std::unique_ptr<SceneLoader> scenes_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<EventSystem> ui_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<Scene>
        scene_;  // last, so it goes first and its objects can still reach the rest
    int last_fixed_steps_ = 0;
    bool quitting_ = false;
    std::unordered_map<std::type_index, void*> services_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> stand_ins_;
};

// Calls `step` (one frame) until done() holds, stop() asks to stop or `limit` seconds have
// passed, and returns done(). A frame counts its game seconds, or its real ones while the time
// scale is 0, so a game paused before or during the wait still reaches its limit.
bool step_until(const Time& time, const std::function<void()>& step,
                const std::function<bool()>& done, double limit, const std::function<bool()>& stop);

}  // namespace plat
