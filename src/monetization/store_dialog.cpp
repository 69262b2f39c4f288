// The store dialog and its thank-you popup: operations of UIController.

#include "monetization/sandbox_screens.h"
#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "rewards/prize_wheels.h"
#include "shell/ui_controller.h"

void UIController::OpenInApp() {
    // The button toggles the dialog; over the prize screen or the are-you-sure dialog it closes
    // those first (the prize screen stays while its wheel turns, and is then where the store
    // returns to).
    if (!Screen().Accepts(ScreenOp::OpenInApp)) return;
    if (StatsWindowShown()) {
        StatsOff();
    } else {
        switch (Screen().get()) {
            case CurrentState::LUCKY_SPIN:
                if (prizeWheels) prizeWheels->CloseLuckySpin();
                break;
            case CurrentState::IN_APP:
                CloseInApp();
                return;
            case CurrentState::ARE_YOU_SURE:
                AreYousureOut();
                break;
            default:
                break;
        }
    }
    if (!Screen().EnterOver(ScreenOp::OpenInApp, CurrentState::IN_APP, oldInApp)) return;
    if (prizeWheels) {
        if (prizeWheels->welcomeOfferIconAnnounce)
            prizeWheels->welcomeOfferIconAnnounce->set_active(false);
        // The offer is sold within its first day only, and once.
        if (prizeWheels->welcomeOfferProduct)
            prizeWheels->welcomeOfferProduct->set_active(prizeWheels->WelcomeOfferOn());
    }
    world().analytics().send(kOpenInAppEvent);
    if (inAppAnimator) {
        inAppAnimator->set_trigger(kIn);
        inAppAnimator->reset_trigger(kOut);
    }
}

void UIController::ShowThankYou(int index) {
    if (thankYouAmount) {
        thankYouAmount->object().set_active(true);
        if (index >= 1 && static_cast<size_t>(index) <= thankYouValues.size())
            thankYouAmount->set_sprite(thankYouValues[static_cast<size_t>(index - 1)]);
        else
            world().log().write("thank-you picture " + std::to_string(index) + " does not exist");
    }
    if (thankYouGoldenSpinText) thankYouGoldenSpinText->object().set_active(false);
    if (inAppAnimator) inAppAnimator->set_trigger(kThankYouIn);
}

void UIController::ShowThankYouGoldeSpins() {
    if (thankYouAmount) thankYouAmount->object().set_active(false);
    if (thankYouGoldenSpinText) thankYouGoldenSpinText->object().set_active(true);
    if (inAppAnimator) inAppAnimator->set_trigger(kThankYouIn);
}

void UIController::CancelPurchaseConfirmation() {
    if (purchaseConfirmation) purchaseConfirmation->Cancel();
}
