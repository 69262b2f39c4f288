/*
 * Shows the sandbox store's purchase question and the sandbox adverts on screen. In awake each
 * screen looks for the sandbox version of its service and registers itself there; if the world
 * runs another service, the cast gives null and the buttons do nothing. The buttons only report an
 * answer, while the show and hide methods change the screen. Opening fills returnState_, closing
 * goes back to it, and open_ ensures that only a screen that really opened is closed.
 */
#include "monetization/sandbox_screens.h"

#include <cmath>

#include "monetization/store_dialog.h"
#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "table/table_shell.h"

// ---------------------------------------------------------------- purchase confirmation

void PurchaseConfirmationDialog::awake() {
    store_ = dynamic_cast<plat::SandboxStore*>(&world().store());
    if (store_) store_->set_confirmation(this);
}

void PurchaseConfirmationDialog::on_disable() {
    // Withdrawn so the store does not keep calling a disabled dialog.
    if (store_) store_->set_confirmation(nullptr);
}

// Passes on the answer only; the dialog leaves the screen through hide_confirmation.
void PurchaseConfirmationDialog::Confirm() {
    if (store_) store_->answer(true);
}

void PurchaseConfirmationDialog::Cancel() {
    if (store_) store_->answer(false);
}

void PurchaseConfirmationDialog::show_confirmation(const plat::Product& product) {
    if (productTitleText) productTitleText->set_text(product.metadata.localized_title);
    if (productPriceText)
        productPriceText->set_text(product.metadata.localized_price + " " +
                                   product.metadata.iso_currency_code);
    // While already open, a second product only changes the texts and triggers the animation.
    // Entering again would replace returnState_ with the confirmation's own state.
    if (!open_ &&
        !RoundTable::Current().Screen().EnterOver(ScreenOp::OpenPurchaseConfirm,
                                                  CurrentState::PURCHASE_CONFIRM, returnState_)) {
        // Nothing may stand over the screen in front now (a running round): no purchase.
        world().log().write("sandbox store: no confirmation over this screen; cancelled");
        // Answering no gives the store a result instead of leaving the purchase pending. open_ is
        // still false, so a following hide_confirmation changes no state.
        if (store_) store_->answer(false);
        return;
    }
    open_ = true;
    if (confirmAnimator) {
        confirmAnimator->set_trigger(StoreDialog::kIn);
        // Clears a leftover opposite trigger, which could otherwise close the dialog right after
        // it opens.
        confirmAnimator->reset_trigger(StoreDialog::kOut);
    }
}

void PurchaseConfirmationDialog::hide_confirmation() {
    if (!open_) return;
    open_ = false;
    RoundTable::Current().Screen().Enter(ScreenOp::ClosePurchaseConfirm, returnState_);
    if (confirmAnimator) {
        confirmAnimator->set_trigger(StoreDialog::kOut);
        confirmAnimator->reset_trigger(StoreDialog::kIn);
    }
}

// ---------------------------------------------------------------- advert

void AdvertScreen::awake() {
    adverts_ = dynamic_cast<plat::SandboxAdverts*>(&world().adverts());
    if (adverts_) adverts_->set_presenter(this);
    if (advertObject) advertObject->set_active(false);
}

void AdvertScreen::on_disable() {
    if (adverts_) adverts_->set_presenter(nullptr);
}

void AdvertScreen::update() {
    if (!adverts_ || !adverts_->showing() || !countdownText) return;
    // Rounded up, so 4.2 seconds left reads 5 and 0 appears only once no time is left.
    const int left = static_cast<int>(std::ceil(adverts_->seconds_left()));
    countdownText->set_text("REWARD IN " + std::to_string(left));
}

void AdvertScreen::Skip() {
    if (adverts_) adverts_->close(plat::ShowResult::Skipped);
}

void AdvertScreen::show_advert(double seconds) {
    if (!RoundTable::Current().Screen().EnterOver(ScreenOp::OpenAdvert, CurrentState::ADVERT,
                                                  returnState_)) {
        world().log().write("sandbox adverts: no advert over this screen");
        // Reports the refused advert as failed, so it neither counts as watched nor stays open in
        // the service.
        if (adverts_) adverts_->close(plat::ShowResult::Failed);
        return;
    }
    open_ = true;
    // Written before the advert becomes visible, so it does not open with the previous advert's
    // last number.
    if (countdownText)
        countdownText->set_text("REWARD IN " +
                                std::to_string(static_cast<int>(std::ceil(seconds))));
    if (advertObject) advertObject->set_active(true);
}

void AdvertScreen::hide_advert() {
    // A refused advert never set open_, and its hide must not enter a stale returnState_.
    if (!open_) return;
    open_ = false;
    RoundTable::Current().Screen().Enter(ScreenOp::CloseAdvert, returnState_);
    if (advertObject) advertObject->set_active(false);
}
