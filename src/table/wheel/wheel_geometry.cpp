/*
 * Computes the wheel's profiles as (radius, height) points hung on one track arc: the lip ends at
 * its top and the apron starts at its bottom, so a change to the arc moves the rim's height and
 * both joins with it.
 */
#include "table/wheel/wheel_geometry.h"

#include <cmath>

namespace wheel_geometry {
namespace {

constexpr float kTrackArcCentreR = 0.338f, kTrackArcCentreY = 0.170f, kTrackArcRadius = 0.080f;
constexpr float kTrackArcTopDegrees = -5.0f, kTrackArcBottomDegrees = -78.0f;
constexpr int kTrackArcSegments = 24;

glm::vec2 TrackArc(float degrees) {
    const float a = glm::radians(degrees);
    return {kTrackArcCentreR + kTrackArcRadius * std::cos(a),
            kTrackArcCentreY + kTrackArcRadius * std::sin(a)};
}

}  // namespace

float PocketAngle(int slot) {
    return -360.0f / 37.0f * static_cast<float>(slot);
}

glm::vec2 ApronStart() {
    return TrackArc(kTrackArcBottomDegrees);
}
// The apron stops 3 mm outside the rotor's rim (0.275 against 0.272) and 10 mm above it, so the
// rotor turns clear of the bowl.
glm::vec2 ApronEnd() {
    return {0.275f, 0.060f};
}
float RimY() {
    return TrackLip().front().y;
}
glm::vec2 RotorRim() {
    return {0.272f, 0.050f};
}
// This lies 0.0695 m from the arc's centre; the ball's radius of 0.0105 m makes that the arc's
// 0.080 m, so the ball starts just touching the track.
glm::vec3 LaunchPoint() {
    return {0.398f, 0.135f, 0.0f};
}

// From the rim's inner edge out under the overhang, then down to the top of the track.
std::vector<glm::vec2> TrackLip() {
    const glm::vec2 top = TrackArc(kTrackArcTopDegrees);
    return {{top.x - 0.026f, top.y + 0.034f}, {top.x - 0.012f, top.y + 0.028f}, top};
}

std::vector<glm::vec2> TrackAndApron() {
    std::vector<glm::vec2> p;
    for (int i = 0; i <= kTrackArcSegments; ++i)
        p.push_back(TrackArc(kTrackArcTopDegrees + (kTrackArcBottomDegrees - kTrackArcTopDegrees) *
                                                       static_cast<float>(i) / kTrackArcSegments));
    p.push_back(ApronEnd());
    p.push_back({ApronEnd().x, 0.030f});  // down the gap to the rotor
    p.push_back({0.250f, 0.000f});
    return p;
}

std::vector<glm::vec2> RotorSurface() {
    return {RotorRim(),
            {0.235f, 0.036f},
            {kPocketOuterR, kPocketFloorY},
            {kPocketInnerR, kPocketFloorY},
            {0.176f, 0.034f},
            {0.060f, 0.075f},
            {0.0f, kHubTopY}};
}

}  // namespace wheel_geometry
