#pragma once
// LatheShape: a surface of revolution about the local y axis, for Bullet (engine-internal).
//
// A sphere meets it through its own algorithm, exactly and smoothly (no facets around the
// axis), which is what keeps a small ball running true along a bowl. Other shapes, ray casts
// and swept tests see it as triangles made on demand near the query.

#include <btBulletCollisionCommon.h>

#include <vector>

namespace plat {

class LatheShape : public btConcaveShape {
  public:
    // Profile points are (radius, height); the open side is on the right of the walk.
    explicit LatheShape(std::vector<btVector3> profile, int slices = 96);

    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;
    void calculateLocalInertia(btScalar, btVector3& inertia) const override {
        inertia.setValue(0, 0, 0);
    }
    void setLocalScaling(const btVector3& scaling) override { scaling_ = scaling; }
    const btVector3& getLocalScaling() const override { return scaling_; }
    const char* getName() const override { return "Lathe"; }

    // Contacts of a sphere (centre in the shape's local space) with the surface: up to
    // `max_out` points on the surface with the unit normal toward the sphere and the signed gap
    // (negative when pressing in). Only gaps below `threshold` count.
    struct SphereContact {
        btVector3 point;
        btVector3 normal;
        btScalar gap;
    };
    int sphere_contacts(const btVector3& centre, btScalar radius, btScalar threshold,
                        SphereContact* out, int max_out) const;

    // Registers the sphere-lathe algorithm with a dispatcher (both orders).
    static void register_algorithms(btCollisionDispatcher& dispatcher);

  private:
    std::vector<btVector3> profile_;  // (r, y, 0)
    std::vector<btVector3> normals_;  // open-side unit normal per segment, (nr, ny, 0)
    int slices_;
    btScalar max_r_ = 0, min_y_ = 0, max_y_ = 0;
    btVector3 scaling_{1, 1, 1};
};

}  // namespace plat
