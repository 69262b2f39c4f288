#include "platform/ui/event_system.h"
namespace plat { void EventSystem::process() { (void)world_; } }
