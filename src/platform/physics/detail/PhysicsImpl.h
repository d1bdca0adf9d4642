#pragma once

// Bullet and Box2D state behind Physics; only the physics .cpp files include this.

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <box2d/box2d.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"

namespace eng {

namespace physics_detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Rotation r) { return {r.x, r.y, r.z, r.w}; }
inline Rotation fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct BodyRec;
struct ColliderRec;

/// The behaviours on one object that take contact or trigger callbacks, and which ones. Kept while
/// the object's components stay the same, which its component revision tells: gathering per event
/// would cost more than the step's own pair work.
struct Receivers {
    static constexpr uint64_t kNever = ~uint64_t{0};
    uint64_t revision = kNever;  // the object's component revision when gathered
    std::vector<uint32_t> at;    // indices of the receivers among its components
    std::vector<unsigned> takes; // the ContactCallback bits of each
    unsigned kinds = 0;          // all of theirs together
    /// Gathers afresh when the object's components changed since the last call.
    void refresh(const GameObject& go);
    void forget() { revision = kNever; }
    /// Empty, keeping the lists' room.
    void clear() {
        forget();
        at.clear();
        takes.clear();
        kinds = 0;
    }
};

/// The callback bit (ContactCallback) of one event of a trigger or a solid pair.
enum class PairEvent { Enter, Stay, Exit };
inline unsigned callbackFor(bool trigger, PairEvent ev) {
    const unsigned contact = ev == PairEvent::Enter ? kCollisionEnter : ev == PairEvent::Stay ? kCollisionStay : kCollisionExit;
    return trigger ? contact << 3 : contact;
}

enum class ObjKind { Static, Body, Trigger };

/// The user pointer of every Bullet object we add: what it is and which colliders it carries.
struct ObjInfo {
    ObjKind kind = ObjKind::Static;
    BodyRec* body = nullptr; // the body this object is, or the body a trigger belongs to
    // Collider per compound child index; rebuilt by sync before Bullet runs, so never stale there.
    std::vector<ColliderRec*> children;
    ColliderRec* first = nullptr; // children.front(): most objects have one, read without the list
    uint64_t firstKey = 0;        // its id key
    int offObject = 0;            // children on other objects than the body's
    // The callbacks (ContactCallback bits) taken by anything on the objects of its colliders or
    // body, and the world's component revision when that was found: the pair walk asks it of
    // every touching pair.
    unsigned listenKinds = 0;
    uint64_t listensAt = ~uint64_t{0};
    ColliderRec* colliderAt(int index) const {
        if (index > 0 && static_cast<size_t>(index) < children.size())
            return children[static_cast<size_t>(index)];
        return first;
    }
};

struct BodyRec {
    // Read every step by the walks around Bullet's step, first, so they share few cache lines.
    std::unique_ptr<btRigidBody> body;
    Rigidbody* rb = nullptr; // valid while registered: onDisable unregisters
    // The body's state, transform and object, fixed for the component's life; kept here so the
    // per-step walks do not chase them through the component.
    Rigidbody::State* st = nullptr;
    Transform* tf = nullptr;
    GameObject* go = nullptr;
    // Settings as last handed to Bullet; compared when the component says they changed.
    float mass = 0, drag = 0, angularDrag = 0;
    int constraints = 0;
    bool applied = false;
    bool useGravity = true, kinematic = false;
    bool movedKinematic = false;
    bool dirty = true;
    Vec3 lastPos;
    Rotation lastRot;
    uint64_t seenChange = 0; // the transform's change count when lastPos and lastRot were taken
    Vec3 velocityAtStart;
    Receivers receivers; // of the body's object

    ObjInfo info; // read by the pair walk
    int serial = 0; // never 0, never reused within a Physics
    Handle<Rigidbody> handle;
    std::unique_ptr<btCompoundShape> compound;
};

struct ColliderRec {
    // Read every step by sync, first, so they share few cache lines.
    Collider* col = nullptr;
    Transform* tf = nullptr;  // the collider's transform and object, fixed for its life
    GameObject* go = nullptr;
    BodyRec* body = nullptr;  // nullptr: static
    bool trigger = false;
    bool inCompound = false;
    bool onBodyObject = false; // on the same object as its body: the body's receivers are its own
    // What the Bullet shape was built from; a difference means building it again.
    ColliderShape builtShape;
    Vec3 builtScale{1, 1, 1};
    // Placement changes between this collider and its body (sum of the change counts up to it).
    uint64_t lastChange = 0;
    // The parents above the collider when its body was last looked up: a reparent anywhere
    // above may hand it to another body.
    std::vector<ObjectId> ancestors;
    Receivers receivers; // of the collider's object, unless on the body's object

    uint64_t key = 0; // the collider's id key
    Handle<Collider> handle;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCompoundShape> ownCompound;
    std::unique_ptr<btCollisionObject> own; // static solids and every trigger
    ObjInfo info;
    Vec3 lastPos;
    Rotation lastRot;
    uint64_t placedChange = 0; // change counts up the chain when own was last placed
    // A setter, a scale or a reparent above changed what it was built from; on the list below.
    bool changed = false;
    std::vector<ColliderRec*>* changedList = nullptr; // the physics' list of changed colliders
};

/// Puts the collider on its physics' list of colliders to check at the next step.
inline void markChanged(ColliderRec& c) {
    if (c.changed)
        return;
    c.changed = true;
    c.changedList->push_back(&c);
}

// Tags on every Bullet object we add, so the pair filter, which runs for every overlapping pair
// every step, reads only the two objects in hand. User index: kind, plus the kinematic bit on
// bodies; user index 2: serial of the body the object is or belongs to, 0 for none.
/// No sum of change counts: the next placement check computes the placement.
constexpr uint64_t kUnplaced = ~uint64_t{0};

enum : int { kTagStatic = 0, kTagBody = 1, kTagTrigger = 2, kTagKind = 3, kTagKinematic = 4 };

/// Bullet's pair filter with our rules: nothing against its own body, triggers need a body on
/// one side, solid contacts need a non-kinematic body on one side.
inline bool pairAllowed(const btCollisionObject& a, const btCollisionObject& b) {
    int sa = a.getUserIndex2(), sb = b.getUserIndex2();
    if (sa && sa == sb)
        return false;
    int ta = a.getUserIndex(), tb = b.getUserIndex();
    if ((ta & kTagKind) == kTagTrigger || (tb & kTagKind) == kTagTrigger)
        return sa || sb;
    return ta == kTagBody || tb == kTagBody;
}

class FilteringDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return pairAllowed(*a, *b);
    }
};

/// Sphere against box: a trigger on either side takes Bullet's direct sphere-box test (one closest
/// point on the box, margin included), solid pairs keep what the configuration gives (GJK, with
/// EPA for penetration). A trigger only needs to know whether the two touch; a coin resting inside
/// a trigger volume otherwise ran a penetration search every step. The algorithm takes the
/// manifold it is handed (a compound's shared one) and otherwise makes its own where GJK's would
/// have made it, so Bullet's manifold list keeps the same order.
class SphereBoxCreateFunc final : public btCollisionAlgorithmCreateFunc {
public:
    SphereBoxCreateFunc(btCollisionAlgorithmCreateFunc* solid, bool boxFirst) : solid_(solid) { m_swapped = boxFirst; }
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        if (a->getCollisionObject()->hasContactResponse() && b->getCollisionObject()->hasContactResponse())
            return solid_->CreateCollisionAlgorithm(ci, a, b);
        void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(btSphereBoxCollisionAlgorithm));
        return new (mem) btSphereBoxCollisionAlgorithm(ci.m_manifold, ci, a, b, m_swapped);
    }

private:
    btCollisionAlgorithmCreateFunc* solid_;
};

using PairKey = std::pair<uint64_t, uint64_t>;

struct PairState {
    PairKey key; // collider id keys, smaller first; that one is side a
    // The records as the step found them; valid until a callback runs (it may remove colliders).
    ColliderRec* recA = nullptr;
    ColliderRec* recB = nullptr;
    bool trigger = false;
    unsigned heard = 0; // the pair's callbacks someone took when the step made the pair
    uint32_t firstPoint = 0, pointCount = 0; // in the step's point list; normals towards a
};

struct Body2DRec;
/// What a 2D fixture is built from; any difference means building the 2D world again.
struct Fixture2DSource {
    Vec2 offset, dims; // box: size; circle: (radius, 0)
    bool trigger = false;
    Vec3 scale;
    std::vector<ObjectId> ancestors; // a reparent may hand the collider to another body
    bool operator==(const Fixture2DSource&) const = default;
};

struct Collider2DRec {
    Handle<Collider2D> handle;
    Collider2D* col = nullptr;
    Fixture2DSource built;
};
struct Body2DRec {
    Handle<Rigidbody2D> handle;
    Rigidbody2D* rb = nullptr;
};
struct Pair2D {
    Handle<Collider2D> a, b;
};

inline Vec2 xy(Vec3 v) { return {v.x, v.y}; }

} // namespace physics_detail

struct Rigidbody::State {
    btRigidBody* body = nullptr; // while simulated; owned by Physics::Impl
    bool settingsChanged = true; // a setter ran since the physics last read the settings
    Vec3 velocity, angularVelocity; // kept while there is no body
    bool queued = false; // any force or torque below is non-zero
    Vec3 force, acceleration, impulse, velocityChange;
    Vec3 torque, angularAcceleration, angularImpulse, angularVelocityChange;
    std::optional<Vec3> movePosition;
    std::optional<Rotation> moveRotation;
};

struct Rigidbody2D::State {
    b2Body* body = nullptr; // while simulated; owned by Physics::Impl's b2World
    Vec2 velocity;
    Vec2 force, acceleration, impulse, velocityChange;
};

struct Physics::Impl {
    explicit Impl(World& w);
    ~Impl();

    World& world;
    Vec3 gravity{0, -9.81f, 0};
    float step = 0.02f;

    btDefaultCollisionConfiguration config;
    physics_detail::SphereBoxCreateFunc sphereBox{config.getCollisionAlgorithmCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE), false};
    physics_detail::SphereBoxCreateFunc boxSphere{config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE), true};
    physics_detail::FilteringDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    // Keyed by component id: iteration order is the same in identical worlds.
    std::map<uint64_t, std::unique_ptr<physics_detail::BodyRec>> bodies;
    std::map<uint64_t, std::unique_ptr<physics_detail::ColliderRec>> colliders;
    // Entries of components that left, emptied of their Bullet objects but keeping their lists'
    // room: pooled objects switch on and off all the time, and each return cost several
    // allocations for the entry, the map node and the lists.
    std::vector<decltype(bodies)::node_type> spareBodies;
    std::vector<decltype(colliders)::node_type> spareColliders;
    // The same records in the same order, for the per-step walks; rebuilt by sync after a change.
    std::vector<physics_detail::BodyRec*> bodyList;
    std::vector<physics_detail::ColliderRec*> colliderList;
    bool listsDirty = false;
    int lastSerial = 0;
    bool structureDirty = false;
    std::vector<physics_detail::ColliderRec*> changedColliders; // see markChanged
    std::vector<const Transform*> walkStack;                  // for onHierarchyChanged
    // Touching pairs after the last step, sorted by key, with their points; and the step before.
    std::vector<physics_detail::PairState> pairs, previousPairs;
    std::vector<physics_detail::PairState> sortedPairs; // scratch of sortPairs
    std::vector<uint32_t> pairOrder;                    // the last step's sorting order of the pairs
    bool anyHeard = false;                              // some pair of this step has a listener
    std::vector<ContactPoint> points, previousPoints;
    // The step's events: trigger enters, stays, exits, then contact enters, stays, exits.
    std::vector<const physics_detail::PairState*> events[6];
    bool dispatching = false;
    bool callbacksRan = false; // during this dispatch: records may have gone since the pairs were made
    std::vector<uint64_t> forgotten; // colliders that left during dispatch
    Collision scratchCollision;
    std::vector<Handle<Behaviour>> scratchReceivers;
    physics_detail::Receivers scratchGather;
    void deliver(const physics_detail::PairState& ps, bool selfIsA, physics_detail::PairEvent ev);
    /// The callbacks (ContactCallback bits) taken on the collider's object or its body's object
    /// (gathered afresh if their components changed).
    unsigned listens(physics_detail::ColliderRec& c);
    /// The same for every collider of a Bullet object, kept until some object's components change.
    unsigned listens(physics_detail::ObjInfo& info);
    /// A scale or reparent at t: every collider at or below it is checked at the next step.
    void hierarchyChanged(const Transform& t);

    // 2D
    b2World world2D{b2Vec2(0, -9.8f)};
    std::map<uint64_t, physics_detail::Body2DRec> bodies2D;
    std::map<uint64_t, physics_detail::Collider2DRec> colliders2D;
    std::map<uint64_t, b2Body*> built2D; // Box2D body per Rigidbody2D id, or per static collider id
    std::map<uint64_t, b2Fixture*> fixtures2D;
    std::map<uint64_t, std::pair<Vec2, float>> last2D; // placement written or pushed last step
    bool dirty2D = false;
    std::map<physics_detail::PairKey, physics_detail::Pair2D> pairs2D;

    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void forgetPairsOf(uint64_t colliderKey);
    void sync();
    void stepWorld(float dt);
    /// The step's touching pairs and their points, from Bullet's manifolds.
    void collectPairs();
    void sortPairs();
    /// Some pair of the last step that this step lost has a listener now.
    bool exitsHeard();
    void dispatchEvents();
    physics_detail::BodyRec* findBody(const Collider& c) const;
    void rehome(physics_detail::ColliderRec& c, physics_detail::BodyRec* body);
    /// Trigger flag, reparents, shape fields and scale written by code since the last step.
    void checkCollider(physics_detail::ColliderRec& c);
    void buildOwnShape(physics_detail::ColliderRec& c);
    void reshape(physics_detail::ColliderRec& c);
    void attach(physics_detail::ColliderRec& c);
    /// A static collider's or trigger's Bullet object follows its transform, bounds included.
    void placeOwn(physics_detail::ColliderRec& c);
    void detach(physics_detail::ColliderRec& c);
    void releaseFromBody(physics_detail::ColliderRec& c);
    void rebuild(physics_detail::BodyRec& b);
    void applySettings(physics_detail::BodyRec& b);
    /// Also records what the shape was built from.
    std::unique_ptr<btCollisionShape> makeShape(physics_detail::ColliderRec& c, btVector3& centerOut) const;

    void add2D(Rigidbody2D& rb);
    void remove2D(Rigidbody2D& rb);
    void addCollider2D(Collider2D& c);
    void removeCollider2D(Collider2D& c);
    void rebuild2D();
    void step2D(float dt);
    void dispatch2D();
    std::vector<std::pair<physics_detail::Pair2D, bool>> events2D; // pair, entered (else exited)
    std::map<uint64_t, float> mass2D; // mass last handed to Box2D per body
};

} // namespace eng
