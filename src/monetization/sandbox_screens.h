#pragma once
// The screens of the sandbox services: the store's purchase confirmation and the rewarded
// advert. Each has a screen state of its own while it shows, so the back key and touches do
// not reach the screen underneath, and returns to the state it came over when it closes.

#include "platform/ads/sandbox_adverts.h"
#include "platform/scene/behaviour.h"
#include "platform/store/sandbox_store.h"
#include "table/current_state.h"

namespace plat {
class Animator;
class Label;
class Object;
}  // namespace plat

class PurchaseConfirmationDialog
    : public plat::Cloneable<PurchaseConfirmationDialog, plat::Behaviour>,
      public plat::PurchaseConfirmation {
  public:
    // The line that every confirmation shows.
    static constexpr const char* kSandboxNotice = "Sandbox purchase: no money is charged";

    plat::Animator* confirmAnimator = nullptr;  // "In" / "Out"
    plat::Label* productTitleText = nullptr;
    plat::Label* productPriceText = nullptr;

    void awake() override;
    void on_disable() override;

    // The dialog's buttons (and the back key: Cancel).
    void Confirm();
    void Cancel();

    void show_confirmation(const plat::Product& product) override;
    void hide_confirmation() override;

  private:
    plat::SandboxStore* store_ = nullptr;
    bool open_ = false;
    CurrentState returnState_ = CurrentState::TABLE;
};

class AdvertScreen : public plat::Cloneable<AdvertScreen, plat::Behaviour>,
                     public plat::AdvertPresenter {
  public:
    plat::Object* advertObject = nullptr;  // the full-screen advert
    plat::Label* countdownText = nullptr;  // "REWARD IN 5"

    void awake() override;
    void update() override;
    void on_disable() override;

    // The advert's skip button.
    void Skip();

    void show_advert(double seconds) override;
    void hide_advert() override;

  private:
    plat::SandboxAdverts* adverts_ = nullptr;
    bool open_ = false;
    CurrentState returnState_ = CurrentState::TABLE;
};
