#include "monetization/store_dialog.h"

#include <string>

#include "monetization/sandbox_screens.h"
#include "monetization/store_grants.h"
#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "platform/scene/object.h"
#include "platform/ui/graphic.h"
#include "table/table_shell.h"

namespace {

ScreenState& Screen() {
    return RoundTable::Current().Screen();
}

// A dialog without screens around it (a test of the store alone): nothing stands in front.
class NullStoreHost final : public StoreHost {
  public:
    bool StatsWindowShown() const override { return false; }
    void MakeWayForStore() override {}
    void StoreOpened() override {}
};

}  // namespace

StoreHost& StoreHost::Of(plat::World& world) {
    if (StoreHost* host = world.service<StoreHost>()) return *host;
    return world.stand_in<NullStoreHost>();
}

StoreDialog::~StoreDialog() {
    if (plat::World* w = plat::World::current()) w->unregister_service<StoreDialog>(this);
}

StoreDialog* StoreDialog::Of(plat::World& world) {
    return world.service<StoreDialog>();
}

void StoreDialog::awake() {
    world().register_service<StoreDialog>(this);
}

void StoreDialog::OpenInApp() {
    // The button toggles the dialog; over the prize screen or the are-you-sure dialog it closes
    // those first (the prize screen stays while its wheel turns, and is then where the store
    // returns to).
    if (!Screen().Accepts(ScreenOp::OpenInApp)) return;
    StoreHost& host = StoreHost::Of(world());
    if (!host.StatsWindowShown() && Screen().get() == CurrentState::IN_APP) {
        CloseInApp();
        return;
    }
    host.MakeWayForStore();
    if (!Screen().EnterOver(ScreenOp::OpenInApp, CurrentState::IN_APP, oldInApp)) return;
    host.StoreOpened();
    // The offer is sold within its first day only, and once.
    if (welcomeOfferProduct)
        welcomeOfferProduct->set_active(StoreGrants::Of(world()).WelcomeOfferOn());
    world().analytics().send(kOpenInAppEvent);
    if (inAppAnimator) {
        inAppAnimator->set_trigger(kIn);
        inAppAnimator->reset_trigger(kOut);
    }
}

void StoreDialog::CloseInApp() {
    if (!Screen().Enter(ScreenOp::CloseInApp, oldInApp)) return;
    if (inAppAnimator) {
        inAppAnimator->set_trigger(kOut);
        inAppAnimator->reset_trigger(kIn);
    }
}

void StoreDialog::ShowThankYou(int index) {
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

void StoreDialog::ShowThankYouGoldeSpins() {
    if (thankYouAmount) thankYouAmount->object().set_active(false);
    if (thankYouGoldenSpinText) thankYouGoldenSpinText->object().set_active(true);
    if (inAppAnimator) inAppAnimator->set_trigger(kThankYouIn);
}

void StoreDialog::CancelPurchaseConfirmation() {
    if (purchaseConfirmation) purchaseConfirmation->Cancel();
}

void StoreDialog::HideWelcomeOffer() {
    if (welcomeOfferProduct) welcomeOfferProduct->set_active(false);
}
