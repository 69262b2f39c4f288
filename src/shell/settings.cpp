// The settings screen's buttons: the way back to the table (the shop's too), and the outside
// pages: the privacy policy, the analytics service's data opt-out page and the maker's two
// social pages.

#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "shell/audio_controller.h"
#include "shell/ui_controller.h"
#include "table/game_controller.h"

namespace {

void Click() {
    if (AudioController* audio = AudioController::Instance()) audio->PlayButtonClick();
}

}  // namespace

void UIController::ToGame() {
    if (!Screen().Enter(ScreenOp::CloseToTable, CurrentState::TABLE)) return;
    FireTrigger(_uiAnimator, kToGame);
    if (GameController* game = GameController::Instance(); game && game->cameraAnimator) {
        plat::Animator& camera = *game->cameraAnimator;
        for (const char* view : {kCameraToTable, kCameraToTurret, kCameraToWheel, kCameraToBall})
            camera.reset_trigger(view);
        camera.set_trigger(GameController::kToGame);
    }
    ChangeTextInCasino();
    RefreshMaterials();
    // Volumes moved on the settings screen reach the file when it closes, whatever a drag did.
    if (AudioController* audio = AudioController::Instance()) audio->FlushVolumes();
}

// The event goes first, so it is counted even when the page cannot be opened.
void UIController::OpenOutsidePage(const char* event, const char* page, const std::string& url) {
    Click();
    world().analytics().send(event);
    if (url.empty()) {
        world().log().write(std::string(page) +
                            ": no address is set for this page; nothing opened");
        ShowPageNotice(page);
        return;
    }
    // The link service refuses (and logs) anything but a web address.
    world().links().open(url);
}

void UIController::ShowPageNotice(const std::string& page) {
    if (!pageNotice) return;
    pageNotice->set_text("No address is set for the " + page);
    pageNotice->object().set_active(true);
    stop_routine(pageNoticeRoutine);
    pageNoticeRoutine = start_routine(HidePageNotice());
}

plat::Routine UIController::HidePageNotice() {
    co_await plat::WaitRealSeconds{kPageNoticeSeconds};
    if (pageNotice) pageNotice->object().set_active(false);
    pageNoticeRoutine = {};
}

void UIController::PrivacyPolicyButton() {
    OpenOutsidePage(kPrivacyPolicyEvent, "privacy policy", privacyPolicyUrl);
}

void UIController::AnalyticsOptOutButton() {
    OpenOutsidePage(kAnalyticsOptOutEvent, "analytics opt-out", analyticsOptOutUrl);
    OptOutOfAnalytics();
    if (analyticsOptOutCaption) analyticsOptOutCaption->set_text(kAnalyticsOffCaption);
}

void UIController::InstagramButton() {
    OpenOutsidePage(kInstagramEvent, "Instagram page", instagramUrl);
}

void UIController::FacebookButton() {
    OpenOutsidePage(kFacebookEvent, "Facebook page", facebookUrl);
}
