// Table benchmarks: one frame of the table with every bet area and 400 chips lying on it (logic
// only: input, ray cast, behaviours, routines, animators; nothing is drawn), and placing a chip
// from a warm pool, which must not allocate.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/audio/audio_source.h"
#include "platform/loop/world.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scenes/scene_parts.h"
#include "shell/audio_controller.h"
#include "shell/ui_controller.h"
#include "table/game_controller.h"
#include "table/layout.h"

// Every allocation of the process is counted, so a benchmark can tell how many a call made.
// GCC takes the malloc inside the replaced operator new for a mismatch with operator delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// The updates can be relaxed because only the number matters: no other data is published through
// it, and a benchmark reads it before and after a call on its own thread.
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may answer a request for 0 bytes with null, which would be taken here for exhausted
    // memory, while operator new has to return a real pointer. Asking for 1 byte keeps the two
    // cases apart.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Goes through the single-object form, so an array is counted once and fails in the same way.
    return operator new(size);
}
// Memory from either operator new comes from malloc, so this and the three forms below must all
// give it back with free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// A log that keeps nothing: the desktop log writes lines out, it does not collect them.
struct NullLog : plat::Log {
    void write(std::string_view) override {}
    void error(std::string_view) override {}
};

// A playable table without a window. The pointers refer to objects created in the scene of
// `world`, so they are good only as long as the Table itself.
struct Table {
    plat::World world;
    GameController* game = nullptr;
    plat::Camera* camera = nullptr;
    std::vector<plat::Object*> areas;

    static plat::WorldConfig Config() {
        plat::WorldConfig c;
        c.log = std::make_unique<NullLog>();
        c.audio = std::make_unique<plat::RecordingAudio>(false);
        return c;
    }

    // Builds the areas first, then the links between them, then the controllers that refer to
    // them. Every reference is filled in before the world wakes.
    Table() : world(Config()) {
        plat::Scene& s = world.scene();
        auto& cam = s.create("GameCamera");
        cam.set_position({0.0f, 6.0f, 0.0f});
        // The view runs straight down, parallel to the y axis, so y cannot serve as the up
        // direction; -z does instead.
        plat::aim_at(cam, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f});
        camera = &cam.add<plat::Camera>();

        auto& tableObject = s.create("Table");
        const auto& layout = table::BetAreas();
        std::vector<LayoutNumber*> cells;
        // `slots` is indexed by layout position and stays null where the area is a number; `cells`
        // holds the numbers alone, in the order met.
        std::vector<LayoutSlot*> slots(layout.size(), nullptr);
        for (size_t i = 0; i < layout.size(); ++i) {
            auto& o = s.create(layout[i].name, &tableObject);
            // Sixteen areas to a row, 0.25 apart: area 40 is column 8 of row 2, at x = 0 and z =
            // -0.75. The spacing leaves the colliders below clear of each other, so a ray down
            // onto an area meets that one.
            o.set_position({-2.0f + 0.25f * static_cast<float>(i % 16), 0.0f,
                            -1.25f + 0.25f * static_cast<float>(i / 16)});
            o.set_tag(layout[i].kind == table::BetKind::Number ? kNumbersTag : kSlotsTag);
            // The marker is the area's first child, which is how first_child() finds it below as
            // the highlight.
            s.create("Marker", &o);
            o.add<plat::Collider>(plat::Shape::box({0.1f, 0.01f, 0.1f}));
            areas.push_back(&o);
            if (layout[i].kind == table::BetKind::Number) {
                cells.push_back(&o.add<LayoutNumber>());
            } else {
                auto& slot = o.add<LayoutSlot>();
                slot.multiplier = layout[i].multiplier;
                slot.specialSlot = layout[i].specialSlot();
                // A number is used directly as an index into `areas`, so the layout must list 0 to
                // 36 first and in order, ahead of any slot that covers them.
                for (int n : layout[i].numbers)
                    slot.attachedHighLights.push_back(areas[static_cast<size_t>(n)]->first_child());
                if (slot.specialSlot) slot.attachedHighLights.push_back(o.first_child());
                slots[i] = &slot;
            }
        }
        // The links back from numbers to slots need a second pass, since a number is created
        // before the slots that cover it. SlotsCovering gives layout positions, which is why
        // `slots` keeps its gaps.
        for (int n = 0; n <= 36; ++n)
            for (int i : table::SlotsCovering(n))
                cells[static_cast<size_t>(n)]->neighboringSlots.push_back(
                    slots[static_cast<size_t>(i)]);

        auto& uiObject = s.create("UIController");
        uiObject.add<UIController>();
        auto& audioObject = s.create("AudioController");
        auto& audio = audioObject.add<AudioController>();
        audio.soundSource = &s.create("soundSource", &audioObject).add<plat::AudioSource>();
        audio.ballSource = &s.create("ballSource", &audioObject).add<plat::AudioSource>();
        scenes::UseGameClips(audio);

        game = &s.create("GameController").add<GameController>();
        game->gameCamera = camera;
        // Values and materials are parallel lists: entry k of one belongs to entry k of the other.
        game->chipValues.assign(kTableChipValues.begin(), kTableChipValues.end());
        for (int32_t v : kTableChipValues)
            game->chipValuesMaterial.push_back(
                plat::Material::make("chip" + std::to_string(v), glm::vec4(1.0f)));
        auto& chip = s.create("Chip", &tableObject);
        chip.set_active(false);
        chip.add<ChipScript>().chipRenderer = &chip.add<plat::MeshRenderer>();
        game->chipTemplate = &chip;
        game->chipHeight = 0.01f;
        game->betCountText = &s.create("betCountText").add<plat::Label>();
        game->totalCountText = &s.create("totalCountText").add<plat::Label>();
        game->chipLineSelector = &s.create("chipLineSelector").add<plat::RectTransform>();
        for (int i = 0; i < 5; ++i) game->chipSelectors.push_back(&s.create("selector"));
        for (int i = 0; i < 4; ++i) game->chipSets.push_back(&s.create("set"));
        for (size_t i = 0; i < kTableChipValues.size(); ++i)
            game->chipButtons.push_back(&s.create("button").add<plat::Image>());
        game->layoutNumbers = cells;
        for (auto* o : areas) game->highLights.push_back(o->first_child());

        world.wake();
        world.frame(1.0 / 30.0);
        // Loaded after the first frame, and far above any stake here (400 chips of 100 come to
        // 40,000), so no placement is short of coins.
        game->totalCoins.Load(1000000000000);
    }

    // Places one chip of `value` on area `i`, as a lifted finger does.
    void Place(size_t i, int32_t value) {
        // Sets the value and the area directly, with no pointer event or ray cast, so timing this
        // measures the placement alone.
        game->currentChipValue = value;
        game->currentSlot = areas[i];
        game->PlaceChip();
    }

    glm::vec2 PixelOf(size_t i) {
        const glm::vec3 p = camera->world_to_screen(areas[i]->position(), world.screen_size());
        return {p.x, p.y};
    }
};

// range(0) = 1: the finger moves over the table, so every frame ray-casts and lights the area
// under it; 0: no touch.
void BM_TableFrame_157AreasAnd400Chips(benchmark::State& state) {
    Table t;
    // The chips go round the areas: with 157 of them, the first 86 get three chips and the others
    // two.
    for (int k = 0; k < 400; ++k) t.Place(static_cast<size_t>(k) % t.areas.size(), 100);
    // A second of game time passes before measuring, so the frames timed are not those right after
    // the placements.
    t.world.run_for(1.0);
    if (t.game->chipHistory.size() != 400) state.SkipWithError("chips were not placed");
    const bool touching = state.range(0) != 0;
    if (touching) {
        // The press gets a frame of its own before the timing starts, so the measured frames see
        // only moves of a finger already down.
        t.world.input().push_pointer(plat::PointerAction::Down, t.PixelOf(40));
        t.world.frame(1.0 / 30.0);
    }
    size_t area = 0;
    for (auto _ : state) {
        if (touching) {
            // 7 and 157 share no factor, so the finger visits every area before repeating one
            // (..., 147, 154, 4, 11, ...) and is over a new area in each frame.
            area = (area + 7) % t.areas.size();
            t.world.input().push_pointer(plat::PointerAction::Move, t.PixelOf(area));
        }
        t.world.frame(1.0 / 30.0);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TableFrame_157AreasAnd400Chips)->Arg(0)->Arg(1);

void BM_PlaceChip_WarmPool(benchmark::State& state) {
    Table t;
    constexpr size_t kBatch = 40;
    // Warm up: the pool, the areas' and the history's lists and the routine frames reach the
    // size one batch needs.
    for (int round = 0; round < 3; ++round) {
        // The same 40 areas are used here and in the measured loop, so the lists grown now are the
        // ones used again later.
        for (size_t k = 0; k < kBatch; ++k) t.Place(k, 500);
        t.game->ResetBet(false);
        t.world.run_for(0.6);
    }
    long allocations = 0;
    long placements = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < kBatch; ++k) {
            const long before = g_allocations.load(std::memory_order_relaxed);
            t.Place(k, 500);
            // Only the difference across Place is added, so what the reset and the frames after it
            // allocate stays out of the figure.
            allocations += g_allocations.load(std::memory_order_relaxed) - before;
        }
        placements += kBatch;
        // Clearing the table is needed before the next batch but is not part of a placement, so it
        // runs with the clock stopped.
        state.PauseTiming();
        if (t.game->chipHistory.size() != kBatch) state.SkipWithError("chips were not placed");
        t.game->ResetBet(false);
        t.world.run_for(0.6);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(placements);
    // The divisor falls back to 1 when no batch ran, which reports 0 instead of dividing by zero.
    state.counters["allocs/placement"] =
        static_cast<double>(allocations) / static_cast<double>(placements ? placements : 1);
    state.counters["pool"] = static_cast<double>(t.game->poolOfChips.size());
}
BENCHMARK(BM_PlaceChip_WarmPool);

}  // namespace

BENCHMARK_MAIN();
