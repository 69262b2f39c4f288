#pragma once
// Small motions of interface pictures that carry no game logic: a pulsing alpha, a squash and
// stretch bounce, a sliding reflection, a sliding shine that grows and fades, two constant
// rotations and the idle spin of the lucky-spin button's wheel icon.
//
// Each works on the picture it sits on (or the one it is given) and only while that object is
// shown: hiding it stops its routines, showing it again starts them afresh. "Local position"
// is the anchored position for interface elements, the object's local position otherwise.
// Times: game seconds unless a field says real seconds; angles in degrees.

#include <glm/glm.hpp>

#include "platform/animation/curve.h"
#include "platform/device/random.h"
#include "platform/scene/behaviour.h"

namespace plat {
class Graphic;
class Image;
class RectTransform;
}  // namespace plat

// Swings the alpha of `_image` between minValue and 1, from the middle value at time 0.
class VIRAAlphaPulse : public plat::Cloneable<VIRAAlphaPulse, plat::Behaviour> {
  public:
    float speed = 1.0f;     // radians per second
    float minValue = 0.0f;  // lowest alpha
    plat::Graphic* _image = nullptr;
    void update() override;
    // The alpha at game time `time`.
    float AlphaAt(double time) const;
};

// Widens the picture while it flattens it, then narrows it while it stretches it, around the
// scale it had when it was first shown (later showings keep that scale, so a bounce cut short
// by hiding never grows or shrinks the picture).
class VIRABounce : public plat::Cloneable<VIRABounce, plat::Behaviour> {
  public:
    float bounceX = 0.1f;  // added to the x scale
    float bounceY = 0.1f;  // taken from the y scale
    float speed = 2.0f;    // radians per second
    glm::vec3 _v3StarterScale{1.0f};
    void on_enable() override;
    void update() override;

  private:
    bool _bHasStarterScale = false;
};

// Turns the object by `rotation` degrees per second of fixed steps about its local axes.
class VIRARotate : public plat::Cloneable<VIRARotate, plat::Behaviour> {
  public:
    glm::vec3 rotation{0.0f};
    void fixed_update() override;
};

// The same turn, kept as its own behaviour for the pictures that use it.
class ImageRotationScript : public plat::Cloneable<ImageRotationScript, plat::Behaviour> {
  public:
    glm::vec3 rotation{0.0f};
    void fixed_update() override;
};

// Sweeps the picture from xPosStart to xPosEnd once per 1/speed seconds of fixed steps, then
// rests `delay` game seconds and sweeps again.
class VIRAReflection : public plat::Cloneable<VIRAReflection, plat::Behaviour> {
  public:
    float xPosStart = 0.0f, xPosEnd = 0.0f;
    float speed = 1.0f;  // sweeps per second
    float delay = 0.0f;  // game seconds between sweeps
    glm::vec3 _v3StarterPos{0.0f};
    void on_enable() override;
    plat::Routine MovingRoutine();
};

// A sweep like VIRAReflection that also scales the picture by scaleCurve and sets its alpha
// by alphaCurve over the sweep; the first sweep starts startDelay real seconds after showing.
class VIRAShine : public plat::Cloneable<VIRAShine, plat::Behaviour> {
  public:
    float xPosStart = 0.0f, xPosEnd = 0.0f;
    float speed = 1.0f;
    float periodDelay = 3.0f;  // game seconds between sweeps
    float startDelay = 0.0f;   // real seconds before the first
    plat::Curve scaleCurve{{0.0f, 1.0f}, {1.0f, 1.0f}};
    plat::Curve alphaCurve{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
    plat::Graphic* img = nullptr;  // the picture on the same object, taken when shown
    glm::vec3 _v3StarterPos{0.0f};
    void on_enable() override;
    plat::Routine MovingRoutineStart();
    plat::Routine MovingRoutine();
};

// Spins `rect` clockwise in bursts of eight turns and a random sixteenth, each slowing down
// to a stop and followed at once by the next.
class LuckySpinButtonRotation : public plat::Cloneable<LuckySpinButtonRotation, plat::Behaviour> {
  public:
    plat::RectTransform* rect = nullptr;
    void on_enable() override;
    plat::Routine SpinWheelRoutine();
    void remap(const plat::CloneMap& map) override;

  private:
    // Its own draws, so the icon never shifts the game's seeded ones.
    plat::Random _random{16};
};

// Shows `target` while the player is about and hides it after `idleSeconds` of real time
// without a touch or a key: the endless motions under it (the lucky-spin icon's spin) then
// stop, and a table nobody plays can rest; the next touch or key starts them again.
class RestWhenIdle : public plat::Cloneable<RestWhenIdle, plat::Behaviour> {
  public:
    plat::Object* target = nullptr;
    double idleSeconds = 20.0;
    void on_enable() override;
    void update() override;
    void remap(const plat::CloneMap& map) override;

  private:
    double _lastInput = 0.0;  // real time of the last touch or key
};
