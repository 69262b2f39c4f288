/*
 * Builds a world from its configuration, drives it frame by frame and takes it down in a fixed
 * order. The constructor fills in absent services before the systems and the scene that depend on
 * them. frame() sets the clocks first, so whatever runs later in the frame reads the same times,
 * then calls behaviours and services in turn. The headless runners repeat frame() through
 * step_until. Entry points that call into behaviours make this world current first, so that
 * World::current() answers correctly inside their callbacks.
 */
#include "platform/loop/world.h"

#include <algorithm>

#include "platform/ads/sandbox_adverts.h"
#include "platform/analytics/analytics.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_backend.h"
#include "platform/device/clock.h"
#include "platform/device/log.h"
#include "platform/links/links.h"
#include "platform/notify/notifier.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene.h"
#include "platform/store/sandbox_store.h"
#include "platform/ui/event_system.h"

namespace plat {
namespace {
// One per thread, so worlds driven on different threads do not replace each other.
thread_local World* current_world = nullptr;
}

World* World::current() {
    return current_world;
}
void World::make_current() {
    current_world = this;
}

World::World(WorldConfig config)
    : routines_(time_),
      random_(config.seed),
      device_(std::move(config.device)),
      log_(std::move(config.log)),
      clock_(std::move(config.clock)),
      prefs_(std::move(config.prefs)),
      analytics_(std::move(config.analytics)),
      notifier_(std::move(config.notifier)),
      links_(std::move(config.links)),
      audio_(std::move(config.audio)),
      store_(std::move(config.store)),
      adverts_(std::move(config.adverts)),
      scenes_(std::move(config.scenes)) {
    make_current();
    // The log comes before the other defaults because prefs, store and adverts are given a pointer
    // to it; prefs must likewise precede the store.
    if (!log_) log_ = std::make_unique<RecordingLog>();
    if (!clock_) clock_ = std::make_unique<VirtualClock>(0.0, &time_.real_time_);
    if (!prefs_) prefs_ = std::make_unique<Prefs>(":memory:", log_.get());
    if (!analytics_) analytics_ = std::make_unique<RecordingAnalytics>();
    // A saved opt-out is applied before the scene exists, so nothing in the scene can run ahead of
    // it.
    if (prefs_->get_int(kAnalyticsOptOutKey, 0) == 1) analytics_->set_opted_out(true);
    if (!notifier_) notifier_ = std::make_unique<RecordingNotifier>();
    if (!links_) links_ = std::make_unique<RecordingLinks>();
    if (!audio_) audio_ = std::make_unique<RecordingAudio>();
    if (!store_)
        store_ = std::make_unique<SandboxStore>(ParseCatalogue(BuiltInCatalogueJson(), log_.get()),
                                                prefs_.get(), log_.get(), false, device_.apple);
    if (!adverts_) adverts_ = std::make_unique<SandboxAdverts>(log_.get());
    if (!scenes_) scenes_ = std::make_unique<RecordingSceneLoader>();
    physics_ = std::make_unique<PhysicsWorld>(*this);
    ui_ = std::make_unique<EventSystem>(*this);
    animation_ = std::make_unique<AnimationSystem>(*this);
    scene_ = std::make_unique<Scene>(*this, config.scene_name);
}

World::~World() {
    // A world made before this one went (a test's restart) stays the current one.
    World* previous = current_world;
    make_current();
    // services_ and stand_ins_ are declared after scene_, so member order alone would destroy them
    // first. Resetting the scene here lets its objects still unregister themselves.
    scene_.reset();
    current_world = previous == this ? nullptr : previous;
}

// Points into this world, so it must not be used after the world is gone.
const double* World::real_time_source() const {
    return &time_.real_time_;
}

void World::wake() {
    make_current();
    scene_->wake();
}

void World::frame(double real_dt) {
    make_current();
    if (!scene_->woken()) scene_->wake();
    real_dt = std::max(0.0, real_dt);
    // Only game time is capped. A stall of 1 second at scale 1 adds 1 to real time but 1/3 to game
    // time, which gives at most 16 or 17 fixed steps.
    const double game_dt = std::min(real_dt, Time::kMaxFrameStep) * time_.time_scale_;
    time_.real_delta_time_ = real_dt;
    time_.real_time_ += real_dt;
    time_.delta_time_ = game_dt;
    time_.time_ += game_dt;
    ++time_.frame_count_;

    input_.begin_frame();

    // Start runs once for every live behaviour that has woken, before its first update.
    const auto& behaviours = scene_->behaviours();
    // Indexing and reading the size on each pass keeps the loop valid if the list grows during
    // start(). A behaviour that appears after this pass has started_ false and gets no update
    // until a later frame.
    for (size_t i = 0; i < behaviours.size(); ++i) {
        Behaviour* b = behaviours[i];
        if (!b->started_ && b->awoken_ && b->active_and_enabled()) {
            b->started_ = true;
            b->start();
        }
    }

    ui_->process();

    // At 60 frames a second and normal speed, the first frame runs no step and the next five run
    // one each: 0.1 seconds in six frames makes five steps.
    const int steps = stepper_.advance(game_dt);
    last_fixed_steps_ = steps;
    time_.in_fixed_step_ = true;
    // Code inside a step reads the step length as its delta. time() is not moved per step: it
    // already stands at the end of the frame. The frame's own delta is put back after the loop.
    time_.delta_time_ = Time::kFixedStep;
    for (int s = 0; s < steps; ++s) {
        ++time_.fixed_step_count_;
        for (size_t i = 0; i < behaviours.size(); ++i)
            if (behaviours[i]->started_ && behaviours[i]->active_and_enabled())
                behaviours[i]->fixed_update();
        physics_->step(Time::kFixedStep);
        routines_.resume_fixed_step();
    }
    time_.in_fixed_step_ = false;
    time_.delta_time_ = game_dt;

    for (size_t i = 0; i < behaviours.size(); ++i)
        if (behaviours[i]->started_ && behaviours[i]->active_and_enabled()) behaviours[i]->update();

    routines_.resume_frame();
    store_->update();
    // Adverts get real time, so they advance while the game is paused at scale 0.
    adverts_->update(real_dt);
    animation_->update(game_dt, real_dt);
    ui_->late_update(real_dt);
    audio_->update();
}

// The condition is never true, so the run ends at the limit or on quit. The frame length is fixed
// at the start, even if the target rate changes during the run.
void World::run_for(double game_seconds) {
    const double dt = 1.0 / time_.target_frame_rate();
    step_until(
        time_, [&] { frame(dt); }, [] { return false; }, game_seconds, [&] { return quitting_; });
}

bool World::run_until(const std::function<bool()>& pred, double limit) {
    const double dt = 1.0 / time_.target_frame_rate();
    return step_until(
        time_, [&] { frame(dt); }, pred, limit, [&] { return quitting_; });
}

bool step_until(const Time& time, const std::function<void()>& step,
                const std::function<bool()>& done, double limit,
                const std::function<bool()>& stop) {
    // The margin keeps a sum of frames that lands on the limit from asking for one more.
    constexpr double kMargin = 1e-9;
    double waited = 0.0;
    // Tested before the first step, so a condition that already holds runs no frame. done() can be
    // called twice in a row at the limit, so it should have no side effects.
    while (!done()) {
        if (waited + kMargin >= limit || stop()) return done();
        const double game = time.time(), real = time.real_time();
        step();
        // The scale is read after the step, so a frame that pauses the game counts its real time.
        // At scale 2 with 1/60 second frames each adds 1/30, and a limit of 1 is reached after 30
        // frames.
        waited += time.time_scale() > 0.0 ? time.time() - game : time.real_time() - real;
    }
    return true;
}

void World::focus(bool focused) {
    make_current();
    const auto& behaviours = scene_->behaviours();
    for (size_t i = 0; i < behaviours.size(); ++i)
        if (behaviours[i]->active_and_enabled()) behaviours[i]->on_focus(focused);
}

void World::quit() {
    make_current();
    if (quitting_) return;
    // Set before the callbacks, so an on_quit() that calls quit() again returns at once and each
    // behaviour is told no more than once.
    quitting_ = true;
    const auto& behaviours = scene_->behaviours();
    for (size_t i = 0; i < behaviours.size(); ++i)
        if (behaviours[i]->active_and_enabled()) behaviours[i]->on_quit();
}

}  // namespace plat
