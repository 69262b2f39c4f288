#pragma once
// SandboxAdverts: a rewarded advert without an advert network.
//
// Its one placement becomes ready a moment after start. Shown, it fills the screen (through a
// presenter the game registers) for a fixed time with a countdown and a skip button, then
// closes finished; the skip button closes it skipped. A script can answer it at once and set
// the readiness. The placement is ready again a moment after an advert closed.

#include <optional>
#include <string>

#include "platform/ads/adverts.h"

namespace plat {

class Log;

// What the game shows while an advert plays.
class AdvertPresenter {
  public:
    virtual ~AdvertPresenter() = default;
    // seconds: how long the advert lasts.
    virtual void show_advert(double seconds) = 0;
    virtual void hide_advert() = 0;
};

class SandboxAdverts : public Adverts {
  public:
    static constexpr const char* kPlacement = "rewardedVideo";
    // Real seconds from start (and from the end of an advert) until the placement is ready.
    static constexpr double kReadySeconds = 1.5;
    // Real seconds an advert lasts.
    static constexpr double kAdvertSeconds = 5.0;

    explicit SandboxAdverts(Log* log = nullptr);

    bool is_ready(std::string_view placement) const override;
    void show(std::string_view placement, ShowOptions options) override;
    void update(double real_dt) override;

    void set_presenter(AdvertPresenter* presenter);
    // An advert is on the screen.
    bool showing() const { return showing_; }
    // Real seconds left of the advert on the screen; 0 when none.
    double seconds_left() const { return showing_ ? left_ : 0.0; }
    // Closes the advert on the screen with this result (the skip button: Skipped). False when
    // none is showing.
    bool close(ShowResult result);
    // Makes the placement ready or not at once (automation); an unready placement stays so
    // until set ready again.
    void set_ready(bool ready);

  private:
    Log* log_;
    AdvertPresenter* presenter_ = nullptr;
    bool ready_ = false;
    bool held_unready_ = false;
    double until_ready_ = kReadySeconds;
    bool showing_ = false;
    double left_ = 0.0;
    ShowOptions current_;
    std::optional<ShowResult> due_;  // answered at the next update
    ShowOptions due_options_;
};

}  // namespace plat
