#include <gtest/gtest.h>

#include "platform/loop/world.h"
#include "platform/scene/scene.h"

namespace {

struct Waiter : plat::Cloneable<Waiter, plat::Behaviour> {
    std::vector<std::string>* trace = nullptr;
    plat::Routine Game(double s) {
        trace->push_back("first");
        co_await plat::WaitSeconds{s};
        trace->push_back("game");
    }
    plat::Routine Real(double s) {
        co_await plat::WaitRealSeconds{s};
        trace->push_back("real");
    }
};

TEST(Routines, FirstStepRunsInsideStart) {
    plat::World world;
    std::vector<std::string> trace;
    auto& w = world.scene().create("w").add<Waiter>();
    w.trace = &trace;
    world.wake();
    w.start_routine(w.Game(1.0));
    EXPECT_EQ(trace, std::vector<std::string>{"first"});
}

}  // namespace
