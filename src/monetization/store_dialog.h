#pragma once
// StoreDialog: the store's dialog over the screen in front, its thank-you popup and the welcome
// offer's card, and the back key over the sandbox store's confirmation.
//
// It reaches the screen state through the round controller (RoundTable), and what stands in
// front of it (the statistics panel, the prize screen, the are-you-sure dialog) through
// StoreHost, which the navigator implements; never the shell itself.
//
// One per game scene, a service of its world from wake (`Of`). Fields are set by the scene.

#include <memory>
#include <vector>

#include "monetization/store_host.h"
#include "platform/scene/behaviour.h"
#include "table/current_state.h"

namespace plat {
class Animator;
class Image;
class Label;
class Object;
class World;
struct Sprite;
}  // namespace plat
class PurchaseConfirmationDialog;

class StoreDialog : public plat::Cloneable<StoreDialog, plat::Behaviour> {
  public:
    // Triggers of the dialog (inAppAnimator), of the thank-you popup on it and of the sandbox
    // confirmation.
    static constexpr const char* kIn = "In";
    static constexpr const char* kOut = "Out";
    static constexpr const char* kThankYouIn = "ThankYouIn";
    static constexpr const char* kOpenInAppEvent = "OpenInApp";

    StoreDialog() = default;
    StoreDialog(const StoreDialog&) = default;
    ~StoreDialog() override;

    // The dialog of `world`, registered at wake; null before and without a game scene.
    static StoreDialog* Of(plat::World& world);

    plat::Animator* inAppAnimator = nullptr;
    // The thank-you popup's amount picture and its golden-spins label, in the same place.
    plat::Image* thankYouAmount = nullptr;
    plat::Label* thankYouGoldenSpinText = nullptr;
    std::vector<std::shared_ptr<plat::Sprite>> thankYouValues;   // picture n at n-1 (1..4)
    plat::Object* welcomeOfferProduct = nullptr;                 // the offer's card
    PurchaseConfirmationDialog* purchaseConfirmation = nullptr;  // the sandbox store's dialog
    CurrentState oldInApp = CurrentState::TABLE;                 // where the dialog returns to

    void awake() override;

    // The store button: opens the dialog over the screen in front, or closes it.
    void OpenInApp();
    // Closes it, back to the state it was opened from.
    void CloseInApp();
    // index 1..4: the picture of thankYouValues shown by the thank-you popup.
    void ShowThankYou(int index);
    // The thank-you popup for a pack of golden spins.
    void ShowThankYouGoldeSpins();
    // The back key over the sandbox store's confirmation: the purchase is cancelled.
    void CancelPurchaseConfirmation();
    // The welcome offer is over: its card is sold no more.
    void HideWelcomeOffer();
};
