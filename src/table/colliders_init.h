#pragma once
// CollidersInit: lays out a grid of 3 rows by 13 columns of copies of a template under this
// object, each time the behaviour becomes active (so each activation adds 39 more).

#include "platform/scene/behaviour.h"

namespace plat {
class Object;
}

class CollidersInit : public plat::Cloneable<CollidersInit, plat::Behaviour> {
  public:
    static constexpr int kRows = 3;
    static constexpr int kColumns = 13;

    plat::Object* colliderObj = nullptr;  // the template
    float xOffset = 0.0f;                 // column step toward +x, in this object's local units
    float yOffset = 0.0f;                 // row step toward -y

    void on_enable() override;
    void remap(const plat::CloneMap& map) override;
};
