#pragma once
// Showing and hiding the prize screen's and the countdowns' parts, any of which a scene may
// leave unset.

#include "platform/scene/object.h"
#include "platform/ui/graphic.h"

namespace rewards {

inline void Show(plat::Object* o, bool shown) {
    if (o) o->set_active(shown);
}
inline void ShowLabel(plat::Label* l, bool shown) {
    if (l) l->object().set_active(shown);
}

}  // namespace rewards
