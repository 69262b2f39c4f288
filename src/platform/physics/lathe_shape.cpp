/*
 * A profile curve spun about the y axis is collided with in two ways. Spheres are solved exactly:
 * the centre is reduced to a radius and a height, tested against the profile in 2D, and the
 * results are turned back into 3D. Other queries get triangles generated on the fly for the slices
 * and segments near their box. The sphere route runs only for pairs created through a dispatcher
 * that was given to register_algorithms, which ties Bullet's custom concave type to the algorithm
 * here.
 */
#include "platform/physics/lathe_shape.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

#include <algorithm>
#include <cmath>

namespace plat {

LatheShape::LatheShape(std::vector<btVector3> profile, int slices)
    : profile_(std::move(profile)), slices_(std::max(8, slices)) {
    // This type is the key under which register_algorithms files the sphere algorithm; with
    // another type, spheres would not be routed to it.
    m_shapeType = CUSTOM_CONCAVE_SHAPE_TYPE;
    max_r_ = 0;
    min_y_ = BT_LARGE_FLOAT;
    max_y_ = -BT_LARGE_FLOAT;
    for (const auto& p : profile_) {
        max_r_ = std::max(max_r_, p.x());
        min_y_ = std::min(min_y_, p.y());
        max_y_ = std::max(max_y_, p.y());
    }
    // Writing the bound as i + 1 keeps an empty profile from underflowing the unsigned size.
    for (size_t i = 0; i + 1 < profile_.size(); ++i) {
        btVector3 t = profile_[i + 1] - profile_[i];
        // The tangent turned a quarter clockwise points to the open side: a bowl walked inward and
        // down, (-1, -1), gives (-1, 1), which is inward and up.
        btVector3 n(t.y(), -t.x(), 0);
        // A repeated point has no direction, so it gets a placeholder; normals_ must keep one
        // entry per segment because it is indexed by segment number.
        normals_.push_back(n.length2() > 0 ? n.normalized() : btVector3(0, 1, 0));
    }
}

void LatheShape::getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const {
    const btScalar m = getMargin();
    btVector3 lo(-max_r_ - m, min_y_ - m, -max_r_ - m), hi(max_r_ + m, max_y_ + m, max_r_ + m);
    // The margin is already in lo and hi, so 0 is passed here to avoid adding it twice.
    btTransformAabb(lo, hi, 0, t, aabbMin, aabbMax);
}

void LatheShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                     const btVector3& aabbMax) const {
    // Narrow the slices to the box's angular span when the box does not hold the axis.
    const btScalar two_pi = SIMD_2_PI;
    int first = 0, last = slices_;
    const bool holds_axis =
        aabbMin.x() <= 0 && aabbMax.x() >= 0 && aabbMin.z() <= 0 && aabbMax.z() >= 0;
    btScalar rho_min = 0;
    if (!holds_axis) {
        btScalar angles[4];
        const btScalar xs[2] = {aabbMin.x(), aabbMax.x()}, zs[2] = {aabbMin.z(), aabbMax.z()};
        for (int i = 0; i < 4; ++i) angles[i] = std::atan2(zs[i / 2], xs[i % 2]);
        // The box's corners span less than half a turn seen from the axis; find that arc.
        btScalar lo = angles[0], hi = angles[0];
        // Angles are unwrapped to within half a turn of the first corner, so an arc across the
        // atan2 seam stays short: 170 and -170 degrees become 170 and 190, a span of 20 instead of
        // 340.
        for (int i = 1; i < 4; ++i) {
            btScalar a = angles[i];
            while (a - angles[0] > SIMD_PI) a -= two_pi;
            while (a - angles[0] < -SIMD_PI) a += two_pi;
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
        // One spare slice is added at each end. With 96 slices, 170 to 190 degrees covers 44 up to
        // but not including 52; an arc around angle zero makes first negative.
        first = static_cast<int>(std::floor(lo / two_pi * slices_)) - 1;
        last = static_cast<int>(std::ceil(hi / two_pi * slices_)) + 1;
        // Clamping the axis into the box gives the box's nearest point to it, hence the smallest
        // radius the query can reach.
        const btScalar cx = std::clamp<btScalar>(0, aabbMin.x(), aabbMax.x());
        const btScalar cz = std::clamp<btScalar>(0, aabbMin.z(), aabbMax.z());
        rho_min = std::sqrt(cx * cx + cz * cz);
    }
    btScalar rho_max = 0;
    for (int i = 0; i < 4; ++i) {
        const btScalar x = (i & 1) ? aabbMax.x() : aabbMin.x();
        const btScalar z = (i & 2) ? aabbMax.z() : aabbMin.z();
        rho_max = std::max(rho_max, std::sqrt(x * x + z * z));
    }
    for (size_t s = 0; s + 1 < profile_.size(); ++s) {
        const btVector3& a = profile_[s];
        const btVector3& b = profile_[s + 1];
        if (std::max(a.y(), b.y()) < aabbMin.y() || std::min(a.y(), b.y()) > aabbMax.y()) continue;
        // Radii are compared without regard to angle, so this drops whole segments before any sine
        // or cosine is computed.
        if (std::max(a.x(), b.x()) < rho_min || std::min(a.x(), b.x()) > rho_max) continue;
        for (int k = first; k < last; ++k) {
            const btScalar a0 = two_pi * k / slices_, a1 = two_pi * (k + 1) / slices_;
            const btScalar c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1),
                           s1 = std::sin(a1);
            btVector3 quad[4] = {
                btVector3(a.x() * c0, a.y(), a.x() * s0), btVector3(a.x() * c1, a.y(), a.x() * s1),
                btVector3(b.x() * c1, b.y(), b.x() * s1), btVector3(b.x() * c0, b.y(), b.x() * s0)};
            btVector3 tri0[3] = {quad[0], quad[1], quad[2]};
            btVector3 tri1[3] = {quad[0], quad[2], quad[3]};
            // The slice is wrapped into range so a triangle keeps the same index however the query
            // reached it: with 96 slices, k = -4 becomes 92, and on segment 1 that gives 188, so
            // triangles 376 and 377.
            const int index = static_cast<int>(s) * slices_ + ((k % slices_) + slices_) % slices_;
            callback->processTriangle(tri0, 0, index * 2);
            callback->processTriangle(tri1, 0, index * 2 + 1);
        }
    }
}

// By symmetry the work is done in the half-plane through the axis and the sphere's centre. Segment
// interiors are tested first and vertices second, so when out fills up it is the later vertex
// contacts that are dropped. The return value is the number written.
int LatheShape::sphere_contacts(const btVector3& centre, btScalar radius, btScalar threshold,
                                SphereContact* out, int max_out) const {
    const btScalar rho = std::sqrt(centre.x() * centre.x() + centre.z() * centre.z());
    // On the axis every direction is equivalent, so a fixed one avoids dividing by zero.
    const btVector3 radial =
        rho > SIMD_EPSILON ? btVector3(centre.x() / rho, 0, centre.z() / rho) : btVector3(1, 0, 0);
    const btVector3 c(rho, centre.y(), 0);
    int n = 0;
    auto emit = [&](const btVector3& q, const btVector3& nrm, btScalar gap) {
        if (n >= max_out) return;
        out[n].point = radial * q.x() + btVector3(0, q.y(), 0);
        out[n].normal = radial * nrm.x() + btVector3(0, nrm.y(), 0);
        out[n].gap = gap;
        ++n;
    };
    const size_t segs = normals_.size();
    for (size_t i = 0; i < segs; ++i) {
        const btVector3& a = profile_[i];
        const btVector3 t = profile_[i + 1] - a;
        const btScalar len2 = t.length2();
        // A repeated profile point would make the division below fail.
        if (len2 <= SIMD_EPSILON) continue;
        const btScalar u = (c - a).dot(t) / len2;
        if (u > 0 && u < 1) {
            // For a flat segment at height 0 facing up and a radius of 0.5, a centre at height 0.4
            // gives a gap of -0.1. At -0.3 it is still pushed up, with gap -0.8; at -0.6 it is
            // ignored.
            const btScalar d = (c - a).dot(normals_[i]);
            // Behind the surface by more than a radius is the other side: not ours.
            if (d > -radius && d - radius < threshold) emit(a + t * u, normals_[i], d - radius);
        }
    }
    // Vertices where the surface turns away from the open side (or ends) touch like an edge.
    for (size_t v = 0; v < profile_.size(); ++v) {
        const btVector3& p = profile_[v];
        const btVector3 d = c - p;
        bool before_ok = true, after_ok = true, convex = true;
        // These two tests select centres past the end of the segment before and short of the start
        // of the one after, where neither interior applies.
        if (v > 0) before_ok = d.dot(profile_[v] - profile_[v - 1]) >= 0;
        if (v + 1 < profile_.size()) after_ok = d.dot(profile_[v + 1] - profile_[v]) <= 0;
        if (v > 0 && v + 1 < profile_.size()) {
            const btVector3 t0 = profile_[v] - profile_[v - 1], t1 = profile_[v + 1] - profile_[v];
            // A flat rim (-1, 0) followed by a drop (0, -1) gives 1 and counts as an edge; a floor
            // (-1, 0) meeting a rising wall (0, 1) gives -1 and is left to the segments.
            convex = t0.x() * t1.y() - t0.y() * t1.x() > 0;  // a left turn bends away
        }
        if (!before_ok || !after_ok || !convex) continue;
        const btScalar dist = d.length();
        // A centre right on the vertex has no direction to use as a normal.
        if (dist <= SIMD_EPSILON || dist - radius >= threshold) continue;
        // The summed neighbouring normals stand for the open side at the vertex; a centre on the
        // other side is rejected to keep the surface one-sided.
        btVector3 side = v > 0 ? normals_[v - 1] : normals_[0];
        if (v + 1 < profile_.size() && v > 0) side += normals_[v];
        if (d.dot(side) <= 0) continue;
        emit(p, d / dist, dist - radius);
    }
    return n;
}

namespace {

// Handles one sphere and lathe pair and owns its contact manifold from construction to
// destruction. The manifold stays null when the dispatcher's filter refuses the pair, so each use
// checks for that.
class SphereLatheAlgorithm : public btActivatingCollisionAlgorithm {
  public:
    SphereLatheAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                         const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                         bool swapped)
        : btActivatingCollisionAlgorithm(ci, w0, w1), swapped_(swapped) {
        // Bullet may pass the pair in either order; swapped says which wrapper is the sphere, and
        // the manifold is created sphere first in both cases.
        const btCollisionObjectWrapper* sphere = swapped ? w1 : w0;
        const btCollisionObjectWrapper* lathe = swapped ? w0 : w1;
        if (m_dispatcher->needsCollision(sphere->getCollisionObject(), lathe->getCollisionObject()))
            manifold_ = m_dispatcher->getNewManifold(sphere->getCollisionObject(),
                                                     lathe->getCollisionObject());
    }
    ~SphereLatheAlgorithm() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* result) override {
        if (!manifold_) return;
        const btCollisionObjectWrapper* sw = swapped_ ? w1 : w0;
        const btCollisionObjectWrapper* lw = swapped_ ? w0 : w1;
        const auto* sphere = static_cast<const btSphereShape*>(sw->getCollisionShape());
        const auto* lathe = static_cast<const LatheShape*>(lw->getCollisionShape());
        // Must come before addContactPoint, which stores its points in this manifold.
        result->setPersistentManifold(manifold_);
        const btTransform& lt = lw->getWorldTransform();
        const btVector3 centre = lt.invXform(sw->getWorldTransform().getOrigin());
        // Four matches the number of points a Bullet manifold holds.
        LatheShape::SphereContact contacts[4];
        const int n = lathe->sphere_contacts(centre, sphere->getRadius(),
                                             manifold_->getContactBreakingThreshold(), contacts, 4);
        // The manifold is (sphere, lathe): points on the lathe, normals toward the sphere.
        for (int i = 0; i < n; ++i)
            result->addContactPoint(lt.getBasis() * contacts[i].normal, lt * contacts[i].point,
                                    contacts[i].gap);
        // Updates the kept points to the current transforms and drops those that have drifted
        // apart.
        result->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // A fraction of 1 means no impact before the end of the step, so this pair does not
        // shorten the motion.
        return 1;
    }
    void getAllContactManifolds(btManifoldArray& array) override {
        if (manifold_) array.push_back(manifold_);
    }

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(
            btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* w0,
            const btCollisionObjectWrapper* w1) override {
            // The memory comes from the dispatcher, hence the placement new; it must go back to
            // the dispatcher and not through delete.
            void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereLatheAlgorithm));
            return new (mem) SphereLatheAlgorithm(ci, w0, w1, m_swapped);
        }
    };

  private:
    btPersistentManifold* manifold_ = nullptr;
    bool swapped_;
};

}  // namespace

// The algorithm casts whatever has the custom concave type to LatheShape, so no other shape class
// may use that type with this dispatcher.
void LatheShape::register_algorithms(btCollisionDispatcher& dispatcher) {
    // Function objects with static storage: the dispatcher keeps their addresses.
    static SphereLatheAlgorithm::CreateFunc direct;
    // The flag is set once during static initialisation and handed to each algorithm this object
    // creates.
    static SphereLatheAlgorithm::CreateFunc swapped = [] {
        SphereLatheAlgorithm::CreateFunc f;
        f.m_swapped = true;
        return f;
    }();
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, CUSTOM_CONCAVE_SHAPE_TYPE,
                                           &direct);
    dispatcher.registerCollisionCreateFunc(CUSTOM_CONCAVE_SHAPE_TYPE, SPHERE_SHAPE_PROXYTYPE,
                                           &swapped);
}

}  // namespace plat
