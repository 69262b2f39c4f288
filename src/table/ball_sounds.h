#pragma once
// BallSounds: what the ball asks of the audio controller. The shell's audio controller
// implements it; a ball without one is silent (NullBallSounds). NullBallSounds::Shared() is
// stateless, so every world and thread may share it.

class BallSounds {
  public:
    virtual ~BallSounds() = default;
    // On: the rolling loop starts. Off: it stops, its pitch returns to 1, the ball-fall plays.
    virtual void BallSound(bool on) = 0;
    // Pitch of the rolling loop, 0.75 (still) to 1.0 (fast).
    virtual void SetPitchOfBallSource(float pitch) = 0;
    // The ball-fall effect, once.
    virtual void PlayBallFall() = 0;
};

class NullBallSounds : public BallSounds {
  public:
    void BallSound(bool) override {}
    void SetPitchOfBallSource(float) override {}
    void PlayBallFall() override {}
    static NullBallSounds& Shared() {
        static NullBallSounds none;
        return none;
    }
};
