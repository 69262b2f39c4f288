/*
 * Checks the roulette wheel at three levels: the scene that BuildWheelScene puts into a world, the
 * ball's behaviour as that world is stepped, and whole batches of spins run through the simulator.
 * The scene tests create their own plat::World, build the wheel into it and read the returned
 * WheelObjects; time moves only when a test calls frame or run_for. Drawing is left out unless the
 * mesh itself is under test. The last test needs no world and checks the p-value arithmetic alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/sim.h"
#include "platform/loop/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "table/ball_controller.h"
#include "table/layout.h"
#include "table/roulette_rotate.h"
#include "table/wheel/wheel_builder.h"
#include "table/wheel/wheel_visuals.h"

namespace {

WheelOptions Headless() {
    WheelOptions o;
    o.visuals = false;
    return o;
}

// Degrees of a point about the wheel's axis, seen from above, growing clockwise.
float ClockwiseDegrees(const glm::vec3& p) {
    // With y up, going from +x toward +z is clockwise from above. The result jumps from 180 to
    // -180, so differences between two angles must be wrapped before they are compared.
    return glm::degrees(std::atan2(p.z, p.x));
}

TEST(WheelTest, Pockets_InTheRealOrderClockwiseNamedTaggedAndTurningWithTheRotor) {
    plat::World world;
    WheelObjects w = BuildWheelScene(world, Headless());
    std::set<std::string> names;
    for (int slot = 0; slot < 37; ++slot) {
        plat::Object* p = w.pockets[kWheelOrder[slot]];
        ASSERT_NE(p, nullptr);
        names.insert(p->name());
        EXPECT_EQ(p->tag(), BallController::kPocketTag);
        EXPECT_TRUE(p->get<plat::Collider>()->is_trigger());
        // The modulo makes slot 36 step on to slot 0, closing the circle. The remainder below
        // undoes the jump at 180: from 175 to -175.27 degrees the raw step is -350.27, which wraps
        // to the expected 9.73.
        const float step = ClockwiseDegrees(w.pockets[kWheelOrder[(slot + 1) % 37]]->position()) -
                           ClockwiseDegrees(p->position());
        EXPECT_NEAR(std::remainder(step, 360.0f), 360.0f / 37.0f, 0.01f) << "after " << p->name();
    }
    // A set drops duplicates, so 37 entries mean no two pockets share a name.
    EXPECT_EQ(names.size(), 37u);
    EXPECT_EQ(w.pockets[0]->name(), "0");

    const float before = ClockwiseDegrees(w.pockets[0]->position());
    for (int i = 0; i < 10; ++i) world.frame(plat::Time::kFixedStep);
    // Before minus after is positive for a counterclockwise turn. rotateSpeed counts degrees per
    // fixed step, and the wrap only works while ten steps turn the rotor less than half a circle.
    const float turned =
        std::remainder(before - ClockwiseDegrees(w.pockets[0]->position()), 360.0f);
    EXPECT_NEAR(turned, 10 * w.rotate->rotateSpeed, 0.01f) << "against the numbers' order";

    int shown = 0;
    for (plat::Object* t : w.turrets->children()) shown += t->active_self();
    EXPECT_EQ(w.turrets->children().size(), 4u);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w.ballPositionPivot->first_child(), w.launchPoint);
    EXPECT_TRUE(table::IsRed(32) && !table::IsRed(15) && !table::IsRed(0));
}

// Each pocket floor takes its colour from its own cell of the look's pocket strip, so every
// look colours the pockets in the wheel's order.
TEST(WheelTest, Visuals_MapEachPocketOntoItsOwnCellOfTheLook) {
    plat::World world;
    WheelObjects w = BuildWheelScene(world, WheelOptions{});
    ASSERT_NE(w.rotorRenderer, nullptr);
    ASSERT_NE(w.bowlRenderer, nullptr);
    EXPECT_EQ(w.rotorRenderer->material, w.bowlRenderer->material);
    const plat::Mesh& mesh = *w.rotorRenderer->mesh;
    ASSERT_EQ(mesh.uvs.size(), mesh.vertex_count());
    const float top = wheel_atlas::kPocketTop / wheel_atlas::kHeight;
    const float bottom = wheel_atlas::kPocketBottom / wheel_atlas::kHeight;
    int checked = 0;
    for (size_t i = 0; i < mesh.vertex_count(); ++i) {
        const glm::vec2 uv = mesh.uvs[i];
        // Vertices exactly on the strip's border rows are skipped too.
        if (uv.y <= top || uv.y >= bottom) continue;
        const glm::vec3 p = mesh.positions[i];
        // The slot whose sector holds the vertex (PocketAngle runs from +x toward -z).
        float angle = glm::degrees(std::atan2(-p.z, p.x));
        // Slots grow clockwise while this angle grows the other way, hence the minus. An angle of
        // 90 gives -9.25, rounded to -9, which the next line brings into range as slot 28.
        int slot = static_cast<int>(std::lround(-angle / (360.0f / 37.0f)));
        slot = (slot % 37 + 37) % 37;
        // A uv.x of exactly 1 gives cell 37, which the circular distance below treats as cell 0.
        const int cell = static_cast<int>(uv.x * 37.0f);
        // A vertex on a sector's edge belongs to either neighbour.
        EXPECT_LE(std::min((cell - slot + 37) % 37, (slot - cell + 37) % 37), 1) << i;
        ++checked;
    }
    // Without this count the test would pass on a mesh with no vertex inside the strip.
    EXPECT_GT(checked, 37 * 4);
    EXPECT_NE(w.ball->get<plat::MeshRenderer>(), nullptr);
}

TEST(WheelTest, Guard_SettlesABallLyingStillOnAFret) {
    plat::World world;
    WheelOptions o = Headless();
    o.rotateSpeed = 0;  // a still rotor: the ball balances on the fret's top for good
    WheelObjects w = BuildWheelScene(world, o);
    // Pocket numbers start at 0, so -1 means nothing has been reported yet.
    int result = -1;
    w.ballController->onWinningNumber = [&](int n) { result = n; };
    world.frame(plat::Time::kFixedStep);
    w.ballController->ResetBallBody(w.launchPoint);
    plat::Object* fret = world.scene().find("frets/fret5");
    ASSERT_NE(fret, nullptr);
    // The fret's own height cancels out, leaving the ball's centre one radius above kFretTopY.
    // This comes after the reset so that the placement here is the one that holds.
    w.ball->set_position(
        fret->position() +
        glm::vec3(0, wheel_geometry::kFretTopY - fret->position().y + o.ballRadius, 0));
    w.ball->get<plat::RigidBody>()->set_velocity(glm::vec3(0.0f));
    world.run_for(1.0);
    EXPECT_EQ(result, -1) << "it lies on the fret, outside every pocket";
    EXPECT_EQ(w.ballController->guardNudges, 0);
    // The guard has to act between 1 and 11 seconds after the ball is laid down.
    world.run_for(10.0);
    EXPECT_GE(result, 0);
    EXPECT_GE(w.ballController->guardNudges, 1);
    EXPECT_EQ(w.ballController->guardRelaunches, 0) << "a nudge was enough";
}

TEST(WheelTest, Sim_AShortSeededRunSettlesEverySpinAndRepeatsItself) {
    app::SimOptions o;
    o.spins = 120;
    o.jobs = 2;
    o.seed = 7;
    o.json = true;
    std::ostringstream first;
    EXPECT_EQ(app::RunSim(o, first), 0);
    const auto report = nlohmann::json::parse(first.str());
    EXPECT_EQ(report["spins"], 120);
    EXPECT_EQ(report["unsettled"], 0);
    long total = 0;
    for (long c : report["counts"]) total += c;
    EXPECT_EQ(total, 120);
    EXPECT_EQ(report["outcomes"].size(), 120u);
    EXPECT_GE(report["game_seconds"]["min"].get<double>(), 4.0);
    EXPECT_LE(report["game_seconds"]["max"].get<double>(), 25.0);
    EXPECT_GE(report["revolutions_before_drop"]["min"].get<double>(), 3.0);

    const app::SimResult again = app::Simulate(o);
    // Flattened world by world, since the comparison depends on order as well as on the numbers.
    std::vector<int> outcomes;
    for (const auto& world : again.worlds)
        for (const auto& s : world) outcomes.push_back(s.number);
    EXPECT_EQ(outcomes, report["outcomes"].get<std::vector<int>>());
}

TEST(WheelTest, ChiSquarePValue_MatchesKnownQuantiles) {
    // 36 degrees of freedom are the 37 pockets less one; the p-value is the upper tail, so a
    // statistic of 0 gives 1.
    EXPECT_NEAR(app::ChiSquarePValue(58.619, 36), 0.01, 1e-4);  // the 99% critical value
    EXPECT_NEAR(app::ChiSquarePValue(35.336, 36), 0.5, 1e-3);
    EXPECT_NEAR(app::ChiSquarePValue(0.0, 36), 1.0, 1e-12);
}

}  // namespace
