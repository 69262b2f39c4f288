// A window test of the renderer's shortcuts: a frame it made from the kept 3D picture and
// only the changed part of the interface must be the very frame a full draw makes. Plays the
// table (the turning icons move, the scene stands still), chips placed, the ball launched,
// and after each frame draws the same world again in full and compares the two pictures.
// Also: the same world drawn twice is not drawn the second time, and forty chips of one value
// cost one draw, not forty.
//   frame_reuse_check        exits 0 when every pair matched (needs a display)
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/loop/world.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/gl/window.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui_draw.h"
#include "scenes/game_scene.h"
#include "table/game_controller.h"

namespace {

std::vector<uint8_t> Draw(plat::Window& window, plat::World& world, bool full) {
    plat::GlRenderer& r = window.renderer();
    if (full) r.redraw();
    r.draw(world);
    plat::draw_interface(world, r.overlay());
    window.present();
    int w = 0, h = 0;
    return window.read_pixels(w, h);
}

}  // namespace

int main() {
    plat::WindowConfig wc;
    wc.hidden = true;
    std::string error;
    auto window = plat::Window::open(wc, &error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return 2;
    }
    scenes::HeadlessGameOptions options;
    options.screen = window->drawable_size();
    options.start = false;
    auto world = scenes::MakeHeadlessGameWorld(options);
    window->describe(world->device());
    world->wake();
    int reused = 0, compared = 0;
    int drawsBeforeChips = 0;
    for (int frame = 0; frame < 150; ++frame) {
        if (frame == 40) {
            drawsBeforeChips = window->renderer().stats().draw_calls;
            GameController* game = GameController::Instance();
            game->totalCoins.Load(1000000);
            // Forty chips of 10 over two areas: one instanced draw, whatever their number.
            for (int k = 0; k < 40; ++k) {
                game->currentSlot = world->scene().find(k % 2 ? "Number17" : "Red");
                game->PlaceChip();
            }
        }
        if (frame == 60) {
            const int draws = window->renderer().stats().draw_calls;
            const size_t chips = GameController::Instance()->chipHistory.size();
            if (chips != 40) {
                std::fprintf(stderr, "%zu chips on the table, not 40\n", chips);
                return 1;
            }
            if (draws > drawsBeforeChips + 3) {
                std::fprintf(stderr, "40 chips took %d draws more\n", draws - drawsBeforeChips);
                return 1;
            }
        }
        if (frame == 90) GameController::Instance()->Spin();
        world->frame(1.0 / 30.0);
        const std::vector<uint8_t> quick = Draw(*window, *world, false);
        if (window->renderer().stats().scene_from_cache) ++reused;
        const std::vector<uint8_t> full = Draw(*window, *world, true);
        ++compared;
        if (quick != full) {
            std::fprintf(stderr, "frame %d: the shortcut's picture differs from a full draw\n",
                         frame);
            return 1;
        }
        // The very same frame again: nothing is drawn or swapped.
        window->renderer().draw(*world);
        plat::draw_interface(*world, window->renderer().overlay());
        if (window->present()) {
            std::fprintf(stderr, "frame %d: an unchanged frame was drawn again\n", frame);
            return 1;
        }
    }
    if (reused == 0) {
        std::fprintf(stderr, "no frame reused the kept 3D picture: nothing was tested\n");
        return 1;
    }
    std::printf("%d frames compared, %d made from the kept picture\n", compared, reused);
    return 0;
}
