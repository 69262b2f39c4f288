/*
 * Keeps a Bullet world in line with the live colliders and bodies, advances it, and turns its
 * contacts into behaviour callbacks. Structural changes only mark the world dirty; the next sync
 * groups colliders under their owning bodies and rebuilds just the groups that differ. A step then
 * reads poses from the objects, runs the sub-steps, writes dynamic poses back and delivers events,
 * in that order. Each group's version number links the reads and writes, so a move made by hand
 * can be told from the solver's own result. Contacts and ray hits find their colliders through
 * each Bullet body's user pointer, which holds its ColliderPart.
 */
#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/device/log.h"
#include "platform/loop/world.h"
#include "platform/physics/lathe_shape.h"
#include "platform/physics/physics_internal.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/object.h"

namespace plat {
namespace {

// Points closer than this count as touching (metres); resting contacts hover around zero.
constexpr btScalar kTouchDistance = 1e-4f;
// Stand-in for an unlimited ray (metres).
constexpr float kLongestRay = 1e4f;

using Kind = ColliderGroup::Kind;

// A Bullet transform holds only rotation and translation, so scale is left out here and goes into
// the shapes through world_scale() instead.
btTransform pose_of(const Object& o) {
    return btTransform(to_bt(glm::normalize(o.rotation())), to_bt(o.position()));
}

// The length of each basis column is the scale along that axis: a column of (0, 2, 0) gives 2.
// Lengths have no sign, so mirroring does not show in the result.
glm::vec3 world_scale(const Object& o) {
    const glm::mat4& m = o.world_matrix();
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
            glm::length(glm::vec3(m[2]))};
}

// Bullet keeps 4096 contact manifolds and as many collision algorithms ready by default, four
// megabytes written at start. A game has a few dozen touching pairs at once; past the pools
// Bullet takes them from the heap, so a smaller pool changes nothing but the memory.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

// These kinds never join a compound: each gets a part of its own, and build() leaves them out of
// dynamic bodies.
bool is_standalone(ShapeKind k) {
    return k == ShapeKind::Mesh || k == ShapeKind::Lathe;
}

// Bullet calls this for new contacts on objects flagged CF_CUSTOM_MATERIAL_CALLBACK. The triangle
// can be on either side, and btAdjustInternalEdgeContacts() wants the mesh side first, hence the
// swapped arguments in the second case. The contact point is edited in place.
bool adjust_internal_edges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0,
                           int index0, const btCollisionObjectWrapper* w1, int part1, int index1) {
    if (w0->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0);
    else if (w1->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    return false;
}

btScalar margin_inside(btScalar smallest) {
    return std::min<btScalar>(0.04f, 0.05f * smallest);
}
// For cones and hulls, where Bullet adds the margin around the surface and so makes the shape
// grow; the share is smaller for that reason. A smallest size of 0.5 gives 0.01, and the cap is
// reached at 2.
btScalar margin_outside(btScalar smallest) {
    return std::min<btScalar>(0.04f, 0.02f * smallest);
}

// The part owns every shape, because a Bullet compound holds plain pointers to its children and
// does not free them. Call order matters: finish_part() takes the last shape kept as the top one,
// so children must be kept before their compound.
btCollisionShape* keep(ColliderPart& part, btCollisionShape* s) {
    part.shapes.emplace_back(s);
    return s;
}

// Builds a solid shape with the scale baked in and hands each Bullet shape it makes to the part.
// Compounds recurse, so their children land in part.shapes ahead of them. The result is never
// null.
btCollisionShape* make_convex(const Shape& shape, const glm::vec3& scale, ColliderPart& part,
                              Log& log) {
    const glm::vec3 s = glm::abs(scale);
    // Cones and capsules must stay round about y, so they take the larger of the two sideways
    // scales: radius 0.5 under scale (2, 1, 3) becomes 1.5.
    const float radial = std::max(s.x, s.z);
    switch (shape.kind) {
        case ShapeKind::Box: {
            const glm::vec3 h = shape.half_extents * s;
            auto* b = new btBoxShape(to_bt(h));
            b->setMargin(margin_inside(std::min({h.x, h.y, h.z})));
            return keep(part, b);
        }
        case ShapeKind::Sphere:
            return keep(part, new btSphereShape(shape.radius * std::max({s.x, s.y, s.z})));
        case ShapeKind::Cylinder: {
            // Bullet's cylinder takes half extents, so the height is halved here, while the cone
            // below takes its full height.
            const btVector3 h(shape.radius * s.x, shape.height * 0.5f * s.y, shape.radius * s.z);
            auto* c = new btCylinderShape(h);
            c->setMargin(margin_inside(std::min({h.x(), h.y(), h.z()})));
            return keep(part, c);
        }
        case ShapeKind::Cone: {
            auto* c = new btConeShape(shape.radius * radial, shape.height * s.y);
            c->setMargin(margin_outside(std::min(shape.radius * radial, shape.height * s.y)));
            return keep(part, c);
        }
        // Bullet measures a capsule's height between the centres of its caps: radius 0.5 and
        // height 1 stand 2 tall in all.
        case ShapeKind::Capsule:
            return keep(part, new btCapsuleShape(shape.radius * radial, shape.height * s.y));
        case ShapeKind::ConvexHull: {
            auto* h = new btConvexHullShape();
            // The bounds start inside out so that the first vertex sets both. With no vertices hi
            // - lo stays negative, and the floor of 1e-3 below turns it into a small positive
            // size.
            glm::vec3 lo(1e9f), hi(-1e9f);
            if (shape.mesh)
                for (const auto& v : shape.mesh->vertices) {
                    // Passing false puts off the bounds update, which would otherwise run for each
                    // point; recalcLocalAabb() does it once after the loop.
                    h->addPoint(to_bt(v * scale), false);
                    lo = glm::min(lo, v * scale);
                    hi = glm::max(hi, v * scale);
                }
            h->recalcLocalAabb();
            // A flat hull has no thickness along one axis; without the floor its margin would be
            // zero.
            const glm::vec3 size = glm::max(hi - lo, glm::vec3(1e-3f));
            h->setMargin(margin_outside(std::min({size.x, size.y, size.z})));
            return keep(part, h);
        }
        case ShapeKind::Compound: {
            auto* c = new btCompoundShape(true, static_cast<int>(shape.children.size()));
            for (const auto& child : shape.children) {
                if (is_standalone(child.shape.kind)) {
                    log.write("physics: a mesh or lathe cannot be a compound child; skipped");
                    continue;
                }
                btCollisionShape* cs = make_convex(child.shape, scale, part, log);
                c->addChildShape(btTransform(to_bt(child.rotation), to_bt(child.position * scale)),
                                 cs);
            }
            return keep(part, c);
        }
        case ShapeKind::Mesh:
        case ShapeKind::Lathe:
            break;
    }
    // Callers filter out meshes and lathes with is_standalone() first, so this tiny sphere is only
    // a fallback that keeps part.shapes from being empty.
    return keep(part, new btSphereShape(0.01f));
}

// Builds the shape of a lathe or triangle mesh. For a mesh, the part also stores the arrays and
// the edge map that Bullet goes on pointing to, so they live as long as the shape.
btCollisionShape* make_standalone(const Shape& shape, const glm::vec3& scale, ColliderPart& part) {
    if (shape.kind == ShapeKind::Lathe) {
        const float radial = std::max(std::abs(scale.x), std::abs(scale.z));
        std::vector<btVector3> profile;
        for (const auto& p : shape.profile) profile.emplace_back(p.x * radial, p.y * scale.y, 0);
        // A profile needs two points to form a segment; a shorter one is replaced by a
        // millimetre-wide stub.
        if (profile.size() < 2) profile = {btVector3(1e-3f, 0, 0), btVector3(0, 0, 0)};
        auto* l = new LatheShape(std::move(profile));
        l->setMargin(0);
        return keep(part, l);
    }
    // Triangle mesh: the scale is baked into the vertices, and the internal-edge map lets a
    // rolling ball cross the edges between triangles without being kicked.
    if (shape.mesh) {
        for (const auto& v : shape.mesh->vertices) part.vertices.push_back(to_bt(v * scale));
        for (uint32_t i : shape.mesh->indices)
            if (i < shape.mesh->vertices.size()) part.indices.push_back(static_cast<int>(i));
        // Cuts off an incomplete last triangle: 8 indices become 6.
        part.indices.resize(part.indices.size() / 3 * 3);
    }
    // An absent or empty mesh becomes one millimetre-sized triangle, so the tree has something to
    // build from and vertices[0] below exists.
    if (part.indices.empty()) {
        part.vertices = {btVector3(0, 0, 0), btVector3(1e-3f, 0, 0), btVector3(0, 0, 1e-3f)};
        part.indices = {0, 1, 2};
    }
    // Bullet borrows these arrays and does not copy them, so part.vertices and part.indices must
    // not be resized from here on. The vertex stride is that of btVector3, which carries a fourth,
    // unused component.
    part.mesh = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(part.indices.size() / 3), part.indices.data(),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(part.vertices.size()),
        &part.vertices[0][0], static_cast<int>(sizeof(btVector3)));
    auto* tri = new btBvhTriangleMeshShape(part.mesh.get(), true);
    tri->setMargin(0);
    // The map is attached to the shape by plain pointer, and its presence is what makes
    // finish_part() ask for the contact callback.
    part.edge_info = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(tri, part.edge_info.get());
    return keep(part, tri);
}

// Pose of a collider's shape origin relative to the group pose `g`.
btTransform local_pose(const btTransform& g, const Collider& c) {
    const Object& o = c.object();
    // The centre goes through the full world matrix, so scale applies to the offset too: a centre
    // of (0, 1, 0) under scale 2 lies 2 units from the object.
    const glm::vec3 centre = glm::vec3(o.world_matrix() * glm::vec4(c.center(), 1.0f));
    return g.inverse() * btTransform(to_bt(glm::normalize(o.rotation())), to_bt(centre));
}

// At f = 0 this gives `a` and at f = 1 it gives `b`; the rotation takes the shorter way round.
btTransform interpolate(const btTransform& a, const btTransform& b, btScalar f) {
    return btTransform(a.getRotation().slerp(b.getRotation(), f),
                       a.getOrigin().lerp(b.getOrigin(), f));
}

// Starts at the collider's own object and climbs. A disabled body is passed over, so its colliders
// go to the next live body above, or become static when there is none.
RigidBody* owning_body(const Collider& c) {
    for (const Object* o = &c.object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* b = dynamic_cast<RigidBody*>(comp.get()); b && b->active_and_enabled())
                return b;
    return nullptr;
}

// The size is read again on each pass, so components added by a handler are visited as well.
// Liveness is checked just before each call, so a behaviour switched off by an earlier handler is
// skipped.
template <class Fn>
void for_each_live_behaviour(Object& o, Fn&& fn) {
    // By index: a handler may add components.
    for (size_t i = 0; i < o.components().size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(o.components()[i].get()))
            if (b->started() && b->active_and_enabled()) fn(*b);
}

// The collider's object, then the body's object if that is another one.
template <class Fn>
void deliver(Collider& c, Fn&& fn) {
    for_each_live_behaviour(c.object(), fn);
    if (RigidBody* b = c.attached_body(); b && &b->object() != &c.object())
        for_each_live_behaviour(b->object(), fn);
}

}  // namespace

// Owns the Bullet world and the groups, apart from the public class so that the header stays free
// of Bullet.
struct PhysicsWorld::Impl {
    explicit Impl(Log& log) : log(log) {
        LatheShape::register_algorithms(dispatcher);
        // Static colliders keep their bounds until read_static_poses() sees them moved, so only
        // moving bodies need new bounds each step (the table holds 157 static areas).
        dynamics.setForceUpdateAllAabbs(false);
    }
    // Members are destroyed in reverse order, so the groups go before `dynamics`. The bodies have
    // to leave the world first, or its own destructor would walk freed objects.
    ~Impl() {
        for (auto& g : groups)
            for (auto& p : g->parts) dynamics.removeRigidBody(p->body.get());
    }

    Log& log;
    // The world below keeps plain pointers to these four, and the dispatcher one to `config`, so
    // they must be declared ahead of it and outlive it.
    btDefaultCollisionConfiguration config{SmallPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    // This order carries over into the groups and the compound child indices, so it affects the
    // simulation and must not depend on addresses.
    std::vector<Collider*> live_colliders;  // in the order they went live
    // Held by pointer so that a group's address stays fixed while the vector grows; parts and
    // components point back to it.
    std::vector<std::unique_ptr<ColliderGroup>> groups;
    // Each pair is stored with the lower address first, so both orders of two colliders are one
    // key. The pointers are only compared, never followed.
    std::set<std::pair<Collider*, Collider*>> touching;  // pairs touching at the last step

    void reconcile();
    void build(ColliderGroup& g);
    void destroy(ColliderGroup& g);
    ColliderPart& add_part(ColliderGroup& g, bool trigger, bool follows);
    void finish_part(ColliderGroup& g, ColliderPart& p, const btTransform& pose);
    void read_static_poses();
    void read_moving_poses();
    void write_poses();
    void clear_trigger_manifolds();
    void events();
};

// Empties the manifolds but does not release them, so pairs that still overlap refill theirs in
// the next sub-step. Contacts between two solids are left alone and keep the impulses the solver
// starts from.
void PhysicsWorld::Impl::clear_trigger_manifolds() {
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        auto* p0 = static_cast<ColliderPart*>(m->getBody0()->getUserPointer());
        auto* p1 = static_cast<ColliderPart*>(m->getBody1()->getUserPointer());
        if ((p0 && p0->trigger) || (p1 && p1->trigger)) m->clearManifold();
    }
}

// Groups that still match are kept with their Bullet state. Outdated ones are all destroyed before
// new ones are built, so destroy() can leave a body's velocities in the component for build() to
// pick up.
void PhysicsWorld::Impl::reconcile() {
    // Who should own each live collider now: the nearest live body at or above its object,
    // else the collider alone, as a static group.
    struct Want {
        RigidBody* body;
        std::vector<Collider*> colliders;
        // Set when an existing group already fits, so that no second one is built.
        bool met = false;
    };
    std::vector<Want> wants;
    std::unordered_map<const void*, size_t> by_key;
    for (Collider* c : live_colliders) {
        RigidBody* body = owning_body(*c);
        const void* key = body ? static_cast<const void*>(body) : static_cast<const void*>(c);
        // emplace() does nothing for a known key, so wants.size() counts only for a fresh one,
        // where it is the slot about to be filled. Colliders A and B under body X and C alone give
        // wants[0] = {X, {A, B}} and wants[1] = {null, {C}}.
        auto [it, fresh] = by_key.emplace(key, wants.size());
        if (fresh) wants.push_back({body, {}});
        wants[it->second].colliders.push_back(c);
    }
    std::vector<std::unique_ptr<ColliderGroup>> kept;
    for (auto& g : groups) {
        const void* key = g->body ? static_cast<const void*>(g->body)
                                  : static_cast<const void*>(g->colliders.front());
        auto it = by_key.find(key);
        const Kind kind =
            !g->body ? Kind::Static : (g->body->kinematic() ? Kind::Kinematic : Kind::Dynamic);
        // The lists are compared in order, since a collider's position in the group decides its
        // compound index. A switch between kinematic and dynamic, or a stale mark, also forces a
        // rebuild.
        if (it != by_key.end() && wants[it->second].colliders == g->colliders && kind == g->kind &&
            !g->stale) {
            wants[it->second].met = true;
            kept.push_back(std::move(g));
        } else {
            destroy(*g);
        }
    }
    groups = std::move(kept);
    for (auto& w : wants) {
        if (w.met) continue;
        auto g = std::make_unique<ColliderGroup>();
        g->body = w.body;
        g->colliders = std::move(w.colliders);
        // A group's pose is that of the body's object, or of the collider's own object when it is
        // static.
        g->object = w.body ? &w.body->object() : &g->colliders.front()->object();
        build(*g);
        groups.push_back(std::move(g));
    }
}

// Takes the group out of the Bullet world and unhooks its components. Their pointers are cleared
// only while they still lead to this group, so a link to another group survives.
void PhysicsWorld::Impl::destroy(ColliderGroup& g) {
    if (g.body && PhysicsAccess::group(*g.body) == &g) {
        if (g.kind == Kind::Dynamic && g.main) {
            // Saves the current motion in the component; when the body is built again,
            // finish_part() reads it back and the body carries on at the same speed.
            PhysicsAccess::velocity(*g.body) = to_glm(g.main->body->getLinearVelocity());
            PhysicsAccess::angular_velocity(*g.body) = to_glm(g.main->body->getAngularVelocity());
        }
        PhysicsAccess::set_group(*g.body, nullptr);
    }
    for (Collider* c : g.colliders)
        if (PhysicsAccess::group(*c) == &g) PhysicsAccess::set_group(*c, nullptr);
    // Removal comes before clear(), which frees the Bullet bodies the world would otherwise still
    // point to.
    for (auto& p : g.parts) dynamics.removeRigidBody(p->body.get());
    g.parts.clear();
    g.main = nullptr;
}

// The returned reference stays valid as more parts are added, because the vector holds pointers;
// g.main relies on this.
ColliderPart& PhysicsWorld::Impl::add_part(ColliderGroup& g, bool trigger, bool follows) {
    auto p = std::make_unique<ColliderPart>();
    p->group = &g;
    p->trigger = trigger;
    p->follows = follows;
    g.parts.push_back(std::move(p));
    return *g.parts.back();
}

// Makes the Bullet body and adds it to the world. The part's shapes, local pose and edge map must
// be ready by then, and g.main must already be set if this is the dynamic compound.
void PhysicsWorld::Impl::finish_part(ColliderGroup& g, ColliderPart& p, const btTransform& pose) {
    btCollisionShape* shape = p.shapes.back().get();
    const bool dynamic = &p == g.main;
    // Bullet treats zero mass as immovable, so a dynamic body gets at least 1e-4, and the static,
    // kinematic and trigger parts get zero on purpose.
    const float mass = dynamic ? std::max(1e-4f, g.body->mass()) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) shape->calculateLocalInertia(mass, inertia);
    const btTransform world = pose * p.local;
    btMotionState* motion = nullptr;
    // Bullet asks a kinematic object's motion state for its pose in each sub-step and derives its
    // velocity from the change, which lets it push and carry dynamic bodies.
    if (p.follows) {
        p.motion = std::make_unique<Follower>();
        p.motion->target = world;
        motion = p.motion.get();
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, motion, shape, inertia);
    info.m_startWorldTransform = world;
    p.body = std::make_unique<btRigidBody>(info);
    p.body->setWorldTransform(world);
    p.body->setInterpolationWorldTransform(world);
    p.body->setUserPointer(&p);
    // The existing flags are kept, because the constructor has already marked zero-mass bodies as
    // static.
    int flags = p.body->getCollisionFlags();
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (p.follows) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (p.edge_info) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    p.body->setCollisionFlags(flags);
    // With forced bounds updates off, Bullet renews bounds only for active objects, so moving
    // parts must never fall asleep. This has to precede addRigidBody(), which puts static-flagged
    // objects to sleep unless deactivation is disabled.
    if (g.kind != Kind::Static) p.body->setActivationState(DISABLE_DEACTIVATION);
    if (g.body) {
        PhysicsAccess::apply_material(*g.body, *p.body);
    } else {
        const Collider& c = *p.colliders.front();
        p.body->setFriction(c.friction());
        p.body->setRollingFriction(c.rolling_friction());
        p.body->setRestitution(c.restitution());
    }
    if (dynamic) {
        PhysicsAccess::apply_motion_settings(*g.body, *p.body);
        p.body->setLinearVelocity(to_bt(PhysicsAccess::velocity(*g.body)));
        p.body->setAngularVelocity(to_bt(PhysicsAccess::angular_velocity(*g.body)));
    }
    // Comes last because Bullet picks the default collision filter from the flags at this point.
    // Under that filter static and kinematic objects do not collide with each other, only with
    // dynamic ones.
    dynamics.addRigidBody(p.body.get());
}

void PhysicsWorld::Impl::build(ColliderGroup& g) {
    g.kind = !g.body ? Kind::Static : (g.body->kinematic() ? Kind::Kinematic : Kind::Dynamic);
    const btTransform pose = pose_of(*g.object);
    // Equal start and target poses keep a new kinematic group from sweeping in from the origin on
    // its first step.
    g.previous = g.target = pose;
    g.version = g.object->transform_version();
    const bool moving = g.kind != Kind::Static;

    // Convex solids and convex triggers each go into one compound; a single collider sitting
    // at the body's origin keeps its plain shape (cheaper to collide).
    auto make_compound_part = [&](bool trigger) {
        std::vector<Collider*> members;
        for (Collider* c : g.colliders)
            if (c->is_trigger() == trigger && !is_standalone(c->shape().kind)) members.push_back(c);
        if (members.empty()) return;
        // A dynamic body's solid compound is moved by the solver, while its triggers follow it. On
        // a kinematic body all parts follow, on a static one none do.
        ColliderPart& p = add_part(g, trigger, moving && (trigger || g.kind != Kind::Dynamic));
        p.colliders = members;
        const btTransform first = local_pose(pose, *members.front());
        // The limits are about a micrometre of offset and a nearly zero rotation. The absolute
        // value is needed because q and -q are the same rotation.
        const bool plain = members.size() == 1 && first.getOrigin().length2() < 1e-12f &&
                           std::abs(first.getRotation().getW()) > 1.0f - 1e-7f;
        if (plain) {
            make_convex(members.front()->shape(), world_scale(members.front()->object()), p, log);
        } else {
            std::vector<btCollisionShape*> children;
            for (Collider* c : members)
                children.push_back(make_convex(c->shape(), world_scale(c->object()), p, log));
            auto* compound = new btCompoundShape(true, static_cast<int>(members.size()));
            // Child i must match p.colliders[i], since collider_at() turns Bullet's child index
            // back into a collider.
            for (size_t i = 0; i < members.size(); ++i)
                compound->addChildShape(local_pose(pose, *members[i]), children[i]);
            keep(p, compound);
        }
        // Must be set before finish_part(), which recognises the dynamic part by comparing it with
        // g.main.
        if (!trigger && g.kind == Kind::Dynamic) g.main = &p;
        finish_part(g, p, pose);
    };
    // The dynamic compound first, so its followers can take its pose.
    make_compound_part(false);
    make_compound_part(true);
    for (Collider* c : g.colliders) {
        if (!is_standalone(c->shape().kind)) continue;
        if (g.kind == Kind::Dynamic) {
            log.write("physics: a mesh or lathe collider on a dynamic body is ignored: " +
                      c->object().path());
            // The collider stays in g.colliders, so reconcile() finds the same list next time and
            // does not rebuild the group. A body with only such colliders has no main part, hence
            // the checks for g.main elsewhere.
            continue;
        }
        ColliderPart& p = add_part(g, c->is_trigger(), moving);
        p.colliders = {c};
        // A part standing alone carries its offset here; in compound parts the children carry it
        // and `local` stays identity.
        p.local = local_pose(pose, *c);
        make_standalone(c->shape(), world_scale(c->object()), p);
        finish_part(g, p, pose);
    }
    for (Collider* c : g.colliders) PhysicsAccess::set_group(*c, &g);
    if (g.body) PhysicsAccess::set_group(*g.body, &g);
}

// Static colliders whose objects moved go along.
void PhysicsWorld::Impl::read_static_poses() {
    for (auto& gp : groups) {
        ColliderGroup& g = *gp;
        if (g.kind != Kind::Static || g.object->transform_version() == g.version) continue;
        g.version = g.object->transform_version();
        const btTransform pose = pose_of(*g.object);
        for (auto& p : g.parts) {
            p->body->setWorldTransform(pose * p->local);
            // Static bodies are left out of the per-step bounds update, so without this call the
            // broadphase would go on looking for them at the old place.
            dynamics.updateSingleAabb(p->body.get());
        }
    }
}

// Before a step: kinematic groups take their objects' poses as targets, dynamic bodies whose
// objects were moved by hand are teleported there.
void PhysicsWorld::Impl::read_moving_poses() {
    for (auto& gp : groups) {
        ColliderGroup& g = *gp;
        const uint64_t version = g.object->transform_version();
        if (g.kind == Kind::Kinematic) {
            // Starting from the last target makes the path continuous; an object that did not move
            // gets two equal poses and so no velocity.
            g.previous = g.target;
            g.target = pose_of(*g.object);
            g.version = version;
        } else if (g.kind == Kind::Dynamic && g.main && version != g.version) {
            // write_poses() records the version after its own writes, so a difference here means
            // something else moved the object. The velocities are left as they were, so a
            // teleported body keeps its speed.
            g.version = version;
            const btTransform pose = pose_of(*g.object);
            g.main->body->setWorldTransform(pose);
            g.main->body->setInterpolationWorldTransform(pose);
        }
    }
}

void PhysicsWorld::Impl::write_poses() {
    for (auto& gp : groups) {
        ColliderGroup& g = *gp;
        if (g.kind != Kind::Dynamic || !g.main) continue;
        const btTransform& t = g.main->body->getWorldTransform();
        // The body's origin is also its centre of mass in Bullet, and it was placed at the
        // object's pose, so no offset needs undoing.
        g.object->set_position(to_glm(t.getOrigin()));
        g.object->set_rotation(glm::normalize(to_glm(t.getRotation())));
        // Read after both setters; otherwise the next step would mistake this write for a move by
        // hand and teleport the body.
        g.version = g.object->transform_version();
    }
}

// Gathers everything first and calls handlers afterwards. A handler may cast a ray, which can
// rebuild groups and remove bodies, so no manifold may be in use by then.
void PhysicsWorld::Impl::events() {
    struct Touch {
        Collider* a;
        Collider* b;
        btVector3 point, normal;  // normal from b toward a
        btScalar impulse;
    };
    // The vectors keep the order of discovery and the sets only filter duplicates, so events do
    // not go out in address order.
    std::vector<std::pair<Collider*, Collider*>> stays;  // (trigger, other)
    std::set<std::pair<Collider*, Collider*>> stay_seen;
    std::vector<Touch> touches;
    std::set<std::pair<Collider*, Collider*>> now;

    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        auto* p0 = static_cast<ColliderPart*>(m->getBody0()->getUserPointer());
        auto* p1 = static_cast<ColliderPart*>(m->getBody1()->getUserPointer());
        if (!p0 || !p1 || (p0->trigger && p1->trigger)) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            // Bullet keeps points for pairs that are close but apart, with a positive distance:
            // 0.00005 passes as touching, 0.001 does not.
            if (pt.getDistance() > kTouchDistance) continue;
            // The index is a child number in a compound but a triangle number in a mesh; mesh
            // parts hold a single collider, which collider_at() returns for any index.
            Collider* c0 = p0->collider_at(pt.m_index0);
            Collider* c1 = p1->collider_at(pt.m_index1);
            if (p0->trigger || p1->trigger) {
                auto pair = p0->trigger ? std::make_pair(c0, c1) : std::make_pair(c1, c0);
                if (stay_seen.insert(pair).second) stays.push_back(pair);
                continue;
            }
            auto key = std::minmax(c0, c1);
            if (now.insert(key).second) {
                // The first point found supplies the place and normal for the pair; later ones
                // only add impulse, so points of 0.2 and 0.3 are reported as 0.5.
                touches.push_back({c0, c1, pt.getPositionWorldOnB(), pt.m_normalWorldOnB,
                                   pt.getAppliedImpulse()});
            } else {
                for (auto& t : touches)
                    if (std::minmax(t.a, t.b) == key) t.impulse += pt.getAppliedImpulse();
            }
        }
    }
    std::vector<Touch> starts;
    // Compared with the previous step's set before it is replaced below. Steady contact is
    // reported once, while a pair that was apart for one step starts anew.
    for (const auto& t : touches)
        if (!touching.count(std::minmax(t.a, t.b))) starts.push_back(t);
    touching = std::move(now);

    for (auto& [trigger, other] : stays) {
        deliver(*trigger, [&](Behaviour& b) { b.on_trigger_stay(*other); });
        deliver(*other, [&](Behaviour& b) { b.on_trigger_stay(*trigger); });
    }
    for (const auto& t : starts) {
        Contact for_a{t.b, to_glm(t.point), to_glm(t.normal), t.impulse};
        // Each side gets a normal pointing from the other collider toward itself: a ball landing
        // on a floor gets up, the floor gets down.
        Contact for_b{t.a, to_glm(t.point), -to_glm(t.normal), t.impulse};
        deliver(*t.a, [&](Behaviour& b) { b.on_contact_start(for_a); });
        deliver(*t.b, [&](Behaviour& b) { b.on_contact_start(for_b); });
    }
}

// ---- PhysicsWorld -----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world)
    : world_(world), impl_(std::make_unique<Impl>(world.log())) {
    // The callback is one global shared by all Bullet worlds in the process, so it is installed
    // once, even if worlds are created on several threads.
    static std::once_flag once;
    std::call_once(once, [] { gContactAddedCallback = adjust_internal_edges; });
    set_settings(settings_);
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_settings(const PhysicsSettings& settings) {
    settings_ = settings;
    // At least one sub-step per second and one solver iteration are enforced. The raised rate is
    // stored, while the iteration count is raised only on its way to Bullet.
    settings_.substep_rate = std::max(1.0, settings_.substep_rate);
    impl_->dynamics.setGravity(to_bt(settings_.gravity));
    impl_->dynamics.getSolverInfo().m_numIterations = std::max(1, settings_.solver_iterations);
}

void PhysicsWorld::set_substep_rate(double hz) {
    PhysicsSettings s = settings_;
    s.substep_rate = hz;
    set_settings(s);
}

// Changes only the list; the Bullet objects follow at the next sync_structure(), so many changes
// in one step cost a single reconcile().
void PhysicsWorld::collider_live(Collider& c, bool live) {
    auto& list = impl_->live_colliders;
    if (live)
        list.push_back(&c);
    else
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    dirty_ = true;
}

void PhysicsWorld::sync_structure() {
    if (dirty_) {
        // Cleared first, so that a change flagged while reconcile() runs is kept for the next
        // call.
        dirty_ = false;
        impl_->reconcile();
    }
}

void PhysicsWorld::step(double dt) {
    if (dt <= 0) return;
    sync_structure();
    Impl& im = *impl_;
    im.read_static_poses();
    im.read_moving_poses();
    // Rounds to whole sub-steps and then divides dt by them, so they add up to dt. At a rate of
    // 240, a dt of 0.01 gives 2.4, so 2 sub-steps of 0.005; a dt of 0.001 rounds to 0 and is
    // raised to 1.
    const int n = std::max(1, static_cast<int>(std::lround(dt * settings_.substep_rate)));
    const btScalar h = static_cast<btScalar>(dt / n);
    for (int i = 1; i <= n; ++i) {
        const btScalar f = static_cast<btScalar>(i) / n;
        for (auto& g : im.groups) {
            if (g->kind == Kind::Static) continue;
            // A dynamic body's followers track where the body is now.
            const btTransform pose =
                g->kind == Kind::Dynamic
                    ? (g->main ? g->main->body->getWorldTransform() : pose_of(*g->object))
                    : interpolate(g->previous, g->target, f);
            for (auto& p : g->parts)
                if (p->motion) p->motion->target = pose * p->local;
        }
        // A trigger's manifold keeps points that sank in along their normal (a ball crossing
        // the trigger) long after the overlap ended; the last sub-step starts them afresh, so
        // the events see only what overlaps now.
        if (i == n) im.clear_trigger_manifolds();
        // With a maximum of 0 sub-steps Bullet takes one step of exactly h and carries no leftover
        // time over to the next call.
        im.dynamics.stepSimulation(h, 0, h);
        ++substeps_;
    }
    ++steps_;
    // Poses are written before the events so that handlers see objects where this step left them.
    im.write_poses();
    im.events();
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float max_distance) {
    // Moving bodies answer where the last step left them.
    sync_structure();
    impl_->read_static_poses();
    const float len = glm::length(direction);
    if (len <= 0.0f) return std::nullopt;
    // An infinite length would make the end point infinite or not a number, so a long finite ray
    // replaces it.
    const float dist = std::isfinite(max_distance) ? max_distance : kLongestRay;
    const btVector3 from = to_bt(origin), to = to_bt(origin + direction / len * dist);

    struct Nearest : btCollisionWorld::RayResultCallback {
        btVector3 normal{0, 1, 0};
        int child = -1;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool world_normal) override {
            // Narrowing the fraction makes Bullet drop anything farther away, so the last result
            // stored is the nearest. The child index is copied because the shape info lasts only
            // for this call; a plain convex shape gives none.
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            normal = world_normal
                         ? r.m_hitNormalLocal
                         : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } cb;
    impl_->dynamics.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    auto* part = static_cast<ColliderPart*>(cb.m_collisionObject->getUserPointer());
    if (!part) return std::nullopt;
    // Only a compound's child index names a collider; a mesh's index is a triangle.
    const bool compound = cb.m_collisionObject->getCollisionShape()->isCompound();
    RaycastHit hit;
    hit.collider = part->collider_at(compound ? cb.child : 0);
    hit.object = &hit.collider->object();
    // The fraction is relative to the ray's length: 0.25 of a ray of 20 is a distance of 5.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = origin + direction / len * hit.distance;
    hit.normal = glm::normalize(to_glm(cb.normal));
    return hit;
}

// Counts parts, not colliders: a dynamic body with three boxes and one sphere trigger adds 2.
// Pending changes are applied first.
int PhysicsWorld::collision_object_count() {
    sync_structure();
    return impl_->dynamics.getNumCollisionObjects();
}

}  // namespace plat
