// The settings screen's way back to the table (the shop's too).

#include "platform/animation/animator.h"
#include "platform/loop/world.h"
#include "shell/audio_controller.h"
#include "shell/ui_controller.h"
#include "table/game_controller.h"

void UIController::ToGame() {
    if (!Screen().Enter(ScreenOp::CloseToTable, CurrentState::TABLE)) return;
    FireTrigger(_uiAnimator, kToGame);
    if (GameController* game = GameController::Instance(); game && game->cameraAnimator) {
        plat::Animator& camera = *game->cameraAnimator;
        for (const char* view : {CasinoShop::kCameraToTable, CasinoShop::kCameraToTurret,
                                 CasinoShop::kCameraToWheel, CasinoShop::kCameraToBall})
            camera.reset_trigger(view);
        camera.set_trigger(GameController::kToGame);
    }
    if (casinoShop) {
        casinoShop->ChangeTextInCasino();
        casinoShop->RefreshMaterials();
    }
    // Volumes moved on the settings screen reach the file when it closes, whatever a drag did.
    if (AudioController* audio = AudioController::Instance()) audio->FlushVolumes();
}
