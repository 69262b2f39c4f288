/*
 * Draws the same wheel twice, once as pixels through a painter and once as SVG text. Both
 * functions use the same constants and pocket order and work from the rim inwards to the hub, with
 * the ball last, over its shadow. Later shapes cover earlier ones, so the order of the calls is
 * part of the picture. A shape changed in one function has to be changed in the other to keep them
 * alike.
 */
#include "scenes/icon_art.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "table/pocket_colours.h"
#include "table/wheel/wheel_builder.h"

namespace scenes {
namespace {

using plat::dial_point;

// The icon's drawing in a 256-unit square; every size is painted from it.
constexpr float kUnits = 256.0f;
// Radii in the 256-unit square, whose half is 128, so the rim leaves a margin of 4 on every side.
constexpr float kRimOuter = 124.0f;
constexpr float kRimInner = 106.0f;
constexpr float kPocketOuter = 104.0f;
constexpr float kPocketInner = 70.0f;
constexpr float kCone = 66.0f;
constexpr float kHub = 20.0f;
constexpr float kTurretArm = 44.0f;
constexpr float kBallRadius = 10.0f;
// Where the ball lies: in the pocket of 17, near the top right.
constexpr float kBallAngle = 38.0f;

const glm::vec4 kWood{0.45f, 0.22f, 0.09f, 1.0f};
const glm::vec4 kWoodDark{0.26f, 0.11f, 0.04f, 1.0f};
const glm::vec4 kGold{0.93f, 0.74f, 0.30f, 1.0f};
const glm::vec4 kGoldDark{0.62f, 0.44f, 0.12f, 1.0f};
const glm::vec4 kIvory{0.98f, 0.97f, 0.93f, 1.0f};

float SectorDegrees() {
    return 360.0f / static_cast<float>(kWheelOrder.size());
}

// Alpha is dropped, so opacity has to be written separately. Each channel must lie in 0 to 1:
// kWood gives 115, 56 and 23, hence #733817.
std::string Hex(glm::vec4 c) {
    char out[8];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)),
                  static_cast<int>(std::lround(c.b * 255)));
    return out;
}

// Five significant digits, not five decimals: 123.4567 becomes 123.46, which keeps the paths
// short.
std::string Point(glm::vec2 p) {
    std::ostringstream s;
    s.precision(5);
    s << p.x << ',' << p.y;
    return s.str();
}

}  // namespace

void PaintIcon(plat::Painter& p) {
    // Scale from drawing units to pixels: 64 pixels give 0.25, so the rim's radius is 31. The
    // height is not read, hence the need for a square painter.
    const float k = static_cast<float>(p.width()) / kUnits;
    const glm::vec2 c(0.5f * static_cast<float>(p.width()));
    p.radial_gradient(c, kRimOuter * k, kWood, kWoodDark);
    p.ring(c, (kRimInner - 2.0f) * k, kRimInner * k, kGoldDark);
    const float step = SectorDegrees();
    for (size_t i = 0; i < kWheelOrder.size(); ++i) {
        // Half a step back, so that the first pocket is centred on angle 0: with 37 pockets it
        // runs from about -4.86 to 4.86 degrees.
        const float from = step * (static_cast<float>(i) - 0.5f);
        p.ring_sector(c, kPocketInner * k, kPocketOuter * k, from, from + step,
                      table::PocketColour(kWheelOrder[i]));
    }
    // The frets between the pockets read as thin gold spokes once the icon is large enough.
    if (p.width() >= 96)
        for (size_t i = 0; i < kWheelOrder.size(); ++i) {
            // These are the angles at which the sectors begin. The last sector ends where the
            // first starts, so one fret per pocket is enough.
            const float at = step * (static_cast<float>(i) - 0.5f);
            p.line(dial_point(c, kPocketInner * k, at), dial_point(c, kPocketOuter * k, at),
                   1.2f * k, kGold);
        }
    p.radial_gradient(c, kCone * k, kGold, kGoldDark);
    for (int arm = 0; arm < 4; ++arm) {
        const float at = 45.0f + 90.0f * static_cast<float>(arm);
        p.line(c, dial_point(c, kTurretArm * k, at), 7.0f * k, kGoldDark);
        p.circle(dial_point(c, kTurretArm * k, at), 7.0f * k, kGold);
    }
    p.circle(c, kHub * k, kGold);
    p.circle(c, 0.45f * kHub * k, kGoldDark);
    // Halfway across the pocket ring, at radius 87. With its own radius of 10 the ball spans 77 to
    // 97, inside the ring's 70 to 104.
    const glm::vec2 ball = dial_point(c, 0.5f * (kPocketInner + kPocketOuter) * k, kBallAngle);
    p.circle(ball + glm::vec2(1.5f * k), kBallRadius * k, glm::vec4(0, 0, 0, 0.35f));
    p.circle(ball, kBallRadius * k, kIvory);
}

std::string IconSvg() {
    const glm::vec2 c(kUnits * 0.5f);
    std::ostringstream s;
    // A gradient with no centre or radius given fits the bounding box of the shape it fills, so
    // one definition serves circles of different sizes. The gold line is a stroke 2 wide at radius
    // 105, covering 104 to 106 like the painter's ring.
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
         "viewBox=\"0 0 256 256\">\n"
      << "  <defs>\n"
      << "    <radialGradient id=\"wood\"><stop offset=\"0\" stop-color=\"" << Hex(kWood)
      << "\"/><stop offset=\"1\" stop-color=\"" << Hex(kWoodDark) << "\"/></radialGradient>\n"
      << "    <radialGradient id=\"gold\"><stop offset=\"0\" stop-color=\"" << Hex(kGold)
      << "\"/><stop offset=\"1\" stop-color=\"" << Hex(kGoldDark) << "\"/></radialGradient>\n"
      << "  </defs>\n"
      << "  <circle cx=\"128\" cy=\"128\" r=\"" << kRimOuter << "\" fill=\"url(#wood)\"/>\n"
      << "  <circle cx=\"128\" cy=\"128\" r=\"" << kRimInner - 1.0f << "\" fill=\"none\" stroke=\""
      << Hex(kGoldDark) << "\" stroke-width=\"2\"/>\n";
    const float step = SectorDegrees();
    for (size_t i = 0; i < kWheelOrder.size(); ++i) {
        const float from = step * (static_cast<float>(i) - 0.5f), to = from + step;
        // Each pocket is a closed path: the outer arc forwards (sweep flag 1), an edge inwards,
        // the inner arc back (sweep flag 0), then Z. The large-arc flag is 0 because a sector is
        // far below 180 degrees.
        s << "  <path fill=\"" << Hex(table::PocketColour(kWheelOrder[i])) << "\" d=\"M"
          << Point(dial_point(c, kPocketOuter, from)) << " A" << kPocketOuter << ',' << kPocketOuter
          << " 0 0 1 " << Point(dial_point(c, kPocketOuter, to)) << " L"
          << Point(dial_point(c, kPocketInner, to)) << " A" << kPocketInner << ',' << kPocketInner
          << " 0 0 0 " << Point(dial_point(c, kPocketInner, from)) << " Z\"/>\n";
    }
    // PaintIcon's size test has no counterpart here, as a vector drawing gets its pixels only when
    // shown.
    for (size_t i = 0; i < kWheelOrder.size(); ++i) {
        const float at = step * (static_cast<float>(i) - 0.5f);
        s << "  <line x1=\"" << dial_point(c, kPocketInner, at).x << "\" y1=\""
          << dial_point(c, kPocketInner, at).y << "\" x2=\"" << dial_point(c, kPocketOuter, at).x
          << "\" y2=\"" << dial_point(c, kPocketOuter, at).y << "\" stroke=\"" << Hex(kGold)
          << "\" stroke-width=\"1.2\"/>\n";
    }
    s << "  <circle cx=\"128\" cy=\"128\" r=\"" << kCone << "\" fill=\"url(#gold)\"/>\n";
    for (int arm = 0; arm < 4; ++arm) {
        const glm::vec2 end = dial_point(c, kTurretArm, 45.0f + 90.0f * static_cast<float>(arm));
        s << "  <line x1=\"128\" y1=\"128\" x2=\"" << end.x << "\" y2=\"" << end.y << "\" stroke=\""
          << Hex(kGoldDark) << "\" stroke-width=\"7\" "
          << "stroke-linecap=\"round\"/>\n"
          << "  <circle cx=\"" << end.x << "\" cy=\"" << end.y << "\" r=\"7\" fill=\"" << Hex(kGold)
          << "\"/>\n";
    }
    const glm::vec2 ball = dial_point(c, 0.5f * (kPocketInner + kPocketOuter), kBallAngle);
    s << "  <circle cx=\"128\" cy=\"128\" r=\"" << kHub << "\" fill=\"" << Hex(kGold) << "\"/>\n"
      << "  <circle cx=\"128\" cy=\"128\" r=\"" << 0.45f * kHub << "\" fill=\"" << Hex(kGoldDark)
      << "\"/>\n"
      << "  <circle cx=\"" << ball.x + 1.5f << "\" cy=\"" << ball.y + 1.5f << "\" r=\""
      << kBallRadius << "\" fill=\"#000000\" fill-opacity=\"0.35\"/>\n"
      << "  <circle cx=\"" << ball.x << "\" cy=\"" << ball.y << "\" r=\"" << kBallRadius
      << "\" fill=\"" << Hex(kIvory) << "\"/>\n"
      << "</svg>\n";
    return s.str();
}

}  // namespace scenes
