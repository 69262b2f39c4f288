// The spin computed at the throw and the ball the player watches: the same spin, step by step.

#include "table/wheel/spin_playback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/loop/world.h"
#include "platform/scene/scene.h"
#include "support/table.h"
#include "table/ball_controller.h"
#include "table/ball_sounds.h"
#include "table/roulette_rotate.h"
#include "table/wheel/spin_recording.h"
#include "table/wheel/wheel_builder.h"

namespace {

// Bit for bit: a played-back pose is a copy of the computed one, not an approximation.
template <class T>
bool Same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameSteps(const SpinRecording& a, const SpinRecording& b) {
    if (a.steps.size() != b.steps.size()) return false;
    for (size_t i = 0; i < a.steps.size(); ++i) {
        const SpinStep &x = a.steps[i], &y = b.steps[i];
        if (!Same(x.ballPosition, y.ballPosition) || !Same(x.ballRotation, y.ballRotation) ||
            !Same(x.rotor, y.rotor) || !Same(x.pitch, y.pitch))
            return false;
    }
    return true;
}

// A throw from a wheel that has turned a while: the rotor, the pivot and the random mid-way.
ThrowState SomeThrow(uint64_t seed) {
    ThrowState state;
    state.random.reseed(seed);
    state.rotor = glm::angleAxis(glm::radians(123.4f), glm::vec3(0, 1, 0));
    state.pivot = glm::angleAxis(glm::radians(-47.0f), glm::vec3(0, 1, 0));
    return state;
}

TEST(SpinRecordingTest, Simulate_RepeatsItselfAndIsTheNormalPhysicsRunOfTheSameThrow) {
    const ThrowState state = SomeThrow(42);
    const SpinRecording first = SimulateSpin(state);
    ASSERT_TRUE(first.settled());
    EXPECT_EQ(first.settleStep + 1, static_cast<int>(first.steps.size()));
    const SpinRecording again = SimulateSpin(state);
    EXPECT_TRUE(SameSteps(first, again));
    EXPECT_EQ(again.number, first.number);
    EXPECT_EQ(again.sounds.size(), first.sounds.size());

    // The same throw in a wheel world of the test's own, run as the wheel always runs (the
    // ball's own controller deciding, nothing recorded): the same path and the same number.
    plat::World world;
    WheelOptions o;
    o.visuals = false;
    WheelObjects w = BuildWheelScene(world, o);
    w.rotor->set_local_rotation(state.rotor);
    w.ballPositionPivot->set_local_rotation(state.pivot);
    world.random() = state.random;
    int number = -1, settledAt = -1;
    w.ballController->onWinningNumber = [&](int n) { number = n; };
    w.rotate->set_enabled(false);
    world.frame(plat::Time::kFixedStep);
    w.rotate->set_enabled(true);
    ThrowBall(*w.ballPositionPivot, w.ballController, world.random());
    int differing = 0;
    for (int s = 0; number < 0 && s < 15000; ++s) {
        world.frame(plat::Time::kFixedStep);
        if (number >= 0) settledAt = s;
        const size_t i = static_cast<size_t>(s);
        if (i >= first.steps.size() ||
            !Same(w.ball->local_position(), first.steps[i].ballPosition) ||
            !Same(w.rotor->local_rotation(), first.steps[i].rotor))
            ++differing;
    }
    EXPECT_EQ(number, first.number);
    EXPECT_EQ(settledAt, first.settleStep);
    EXPECT_EQ(differing, 0) << "steps off the recorded path";

    // The spin leaves the next throw where a wheel left alone would have it.
    EXPECT_TRUE(Same(first.after.rotor, first.steps.back().rotor));
    EXPECT_TRUE(Same(first.after.pivot, w.ballPositionPivot->local_rotation()));
    plat::Random next = first.after.random;
    EXPECT_EQ(next.next(), world.random().next());
}

TEST(SpinRecordingTest, Simulate_KeepsTheBallInThePhysicsForTheTailAndRecordsTheSounds) {
    SpinOptions withTail;
    withTail.tailSeconds = 3.0;
    const SpinRecording bare = SimulateSpin(SomeThrow(5));
    const SpinRecording tail = SimulateSpin(SomeThrow(5), withTail);
    ASSERT_TRUE(bare.settled());
    EXPECT_EQ(tail.number, bare.number);
    EXPECT_EQ(tail.settleStep, bare.settleStep);
    EXPECT_EQ(tail.steps.size(), bare.steps.size() + 150);
    plat::Random a = tail.after.random, b = bare.after.random;
    EXPECT_EQ(a.next(), b.next()) << "the tail draws nothing";
    // The throw starts the roll; the rolling pitch runs from 0.75 to 1 while the ball runs.
    ASSERT_FALSE(bare.sounds.empty());
    EXPECT_EQ(bare.sounds.front().step, -1);
    EXPECT_EQ(bare.sounds.front().kind, SpinSoundKind::RollOn);
    for (int s = 0; s < bare.settleStep; ++s) {
        EXPECT_GE(bare.steps[static_cast<size_t>(s)].pitch, 0.75f) << s;
        EXPECT_LE(bare.steps[static_cast<size_t>(s)].pitch, 1.0f) << s;
    }
    int falls = 0;
    for (const SpinSound& sound : bare.sounds) falls += sound.kind == SpinSoundKind::Fall;
    EXPECT_GT(falls, 0);
    EXPECT_GT(bare.revolutionsBeforeDrop, 2.0);
}

struct CallSounds : BallSounds {
    SpinPlayback* playback = nullptr;
    std::vector<SpinSound> heard;  // at the step shown when each was asked for
    std::vector<std::pair<int, float>> pitches;
    void BallSound(bool on) override {
        heard.push_back({Shown(), on ? SpinSoundKind::RollOn : SpinSoundKind::RollOff});
    }
    void SetPitchOfBallSource(float p) override { pitches.push_back({Shown(), p}); }
    void PlayBallFall() override { heard.push_back({Shown(), SpinSoundKind::Fall}); }
    int Shown() const { return playback->Playing() ? playback->Step() : -2; }
};

// The ball the player watches in the game: every step it shows is the computed one (and the one
// a fresh computation of the same throw gives), the rotor turns as computed, the sounds come at
// their steps and the number at its own, once.
TEST(SpinPlaybackTest, TheWatchedBallIsTheComputedSpinStepByStep) {
    support::GameTable t;
    t.Bet("Red", 100);
    t.Run(0.6);
    SpinPlayback& playback = *t.game->ballPlayback;
    CallSounds sounds;
    sounds.playback = &playback;
    playback.sounds = &sounds;
    const ThrowState at = t.game->CaptureThrow();
    t.ui->Spin();
    ASSERT_TRUE(playback.Playing());
    const SpinRecording& played = *playback.Recording();
    const SpinRecording computed = SimulateSpin(at, t.game->spinOptions);
    ASSERT_TRUE(computed.settled());
    EXPECT_TRUE(SameSteps(played, computed));
    EXPECT_EQ(played.number, computed.number);
    ASSERT_EQ(t.game->roundInPlay->number, computed.number) << "saved at the launch";

    plat::Object& ball = playback.object();
    plat::Object& rotor = *playback.rotor;
    const std::string numberLine = "winningNumberIs " + std::to_string(computed.number);
    int checked = 0, numberAt = -1, numberLines = 0;
    while (playback.Playing()) {
        t.world.frame(1.0 / 60);
        for (const auto& line : t.log().take_new()) numberLines += line == numberLine;
        if (numberLines && numberAt < 0) numberAt = playback.Playing() ? playback.Step() : -1;
        if (!playback.Playing()) break;
        const SpinStep& step = computed.steps[static_cast<size_t>(playback.Step())];
        EXPECT_TRUE(Same(ball.local_position(), step.ballPosition)) << playback.Step();
        EXPECT_TRUE(Same(ball.local_rotation(), step.ballRotation)) << playback.Step();
        EXPECT_TRUE(Same(rotor.local_rotation(), step.rotor)) << playback.Step();
        ++checked;
    }
    EXPECT_GT(checked, computed.settleStep * 5 / 6) << "nearly every step was on a frame";
    EXPECT_EQ(numberAt, computed.settleStep);
    EXPECT_EQ(numberLines, 1);

    // The sounds, each at its step (the roll starts as the ball leaves the hand).
    const std::vector<SpinSound>& heard = sounds.heard;
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front().step, -1) << "asked for at the throw, before the first step";
    ASSERT_EQ(heard.size(), computed.sounds.size());
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].step, computed.sounds[i].step) << i;
        EXPECT_EQ(heard[i].kind, computed.sounds[i].kind) << i;
    }
    for (const auto& [stepShown, pitch] : sounds.pitches)
        EXPECT_EQ(pitch, computed.steps[static_cast<size_t>(stepShown)].pitch);

    // Afterwards the ball lies in its pocket and rides the rotor, which turns on by itself.
    const glm::vec3 inRotor = glm::inverse(rotor.local_rotation()) * ball.local_position();
    const glm::quat before = rotor.local_rotation();
    t.Run(1.0);
    EXPECT_GT(glm::length(glm::eulerAngles(rotor.local_rotation() * glm::inverse(before))), 0.5f);
    EXPECT_LT(glm::length(glm::inverse(rotor.local_rotation()) * ball.local_position() - inRotor),
              1e-5f);
    EXPECT_LT(
        glm::distance(ball.position(),
                      t.scene().find("pockets/" + std::to_string(computed.number))->position()),
        0.02f);
}

}  // namespace
