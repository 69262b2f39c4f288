/*
 * Plays a pretend rewarded advert by counting down real time. show() starts the countdown, and
 * either update() or close() ends it. The result is parked in due_ and its callback runs at the
 * start of the next update(), so a caller of show() or close() never gets its answer inside that
 * call. After a close, update() counts the placement back to ready.
 */
#include "platform/ads/sandbox_adverts.h"

#include "platform/device/log.h"

namespace plat {

const char* ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    return "Failed";
}

SandboxAdverts::SandboxAdverts(Log* log) : log_(log) {}

bool SandboxAdverts::is_ready(std::string_view placement) const {
    return placement == kPlacement && ready_ && !showing_;
}

void SandboxAdverts::show(std::string_view placement, ShowOptions options) {
    if (!is_ready(placement) || due_) {
        if (log_) log_->write("sandbox adverts: '" + std::string(placement) + "' is not ready");
        due_ = ShowResult::Failed;
        due_options_ = std::move(options);
        return;
    }
    showing_ = true;
    ready_ = false;
    left_ = kAdvertSeconds;
    current_ = std::move(options);
    if (presenter_) presenter_->show_advert(kAdvertSeconds);
}

bool SandboxAdverts::close(ShowResult result) {
    if (!showing_) return false;
    showing_ = false;
    left_ = 0.0;
    until_ready_ = kReadySeconds;
    if (presenter_) presenter_->hide_advert();
    due_ = result;
    due_options_ = std::move(current_);
    current_ = {};
    return true;
}

void SandboxAdverts::update(double real_dt) {
    if (due_) {
        // The result and options are moved out and the slot is cleared before the call, because
        // the callback may itself call show(), which refuses while due_ is set.
        const ShowResult result = *due_;
        ShowOptions options = std::move(due_options_);
        due_.reset();
        due_options_ = {};
        if (options.result_callback) options.result_callback(result);
    }
    if (showing_) {
        left_ -= real_dt;
        if (left_ <= 0.0) close(ShowResult::Finished);
    } else if (!ready_ && !held_unready_) {
        until_ready_ -= real_dt;
        if (until_ready_ <= 0.0) ready_ = true;
    }
}

void SandboxAdverts::set_presenter(AdvertPresenter* presenter) {
    presenter_ = presenter;
    // A presenter registered in mid-advert is given only the seconds that remain.
    if (presenter_ && showing_) presenter_->show_advert(left_);
}

void SandboxAdverts::set_ready(bool ready) {
    held_unready_ = !ready;
    ready_ = ready && !showing_;
    if (!ready) until_ready_ = kReadySeconds;
}

}  // namespace plat
