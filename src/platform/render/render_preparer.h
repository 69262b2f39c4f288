#pragma once
// RenderPreparer: a component whose meshes are made from other objects (the chips of a table
// stacked into one mesh each); the renderer asks it to bring them up to date just before it
// gathers a frame, so they always show the objects as they are in that frame. Nothing asks where
// nothing is drawn (headless), so such meshes cost nothing there.

#include "platform/scene/component.h"

namespace plat {

class RenderPreparer : public Component {
  public:
    // Brings the component's meshes up to date. It may show or hide objects and change meshes,
    // but must not make or destroy objects.
    virtual void prepare_render() = 0;

  protected:
    void on_live() override;
    void on_unlive() override;
};

}  // namespace plat
