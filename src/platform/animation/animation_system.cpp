#include "platform/animation/animation_system.h"
namespace plat { void AnimationSystem::update(double, double) { (void)world_; } }
