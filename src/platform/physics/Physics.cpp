#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/detail/BulletHeap.h"
#include "platform/physics/detail/PhysicsImpl.h"
#include "platform/scene/World.h"

namespace eng {

using namespace physics_detail;

namespace {

// A solid pair counts as touching while a contact point is at most this far apart; Bullet keeps
// points a little beyond touching, which would otherwise report contacts early and end them late.
constexpr float kTouchSlop = 0.005f;
// Mass below this would make Bullet's inverse mass blow up.
constexpr float kMinMass = 1e-4f;

// Per-step damping so that one step scales velocity by 1 / (1 + drag * dt).
float dampingFor(float drag, float dt) {
    if (drag <= 0)
        return 0;
    float d = 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
    return std::clamp(d, 0.0f, 1.0f);
}

Vec3 maskOf(int constraints, int x, int y, int z) {
    return {(constraints & x) ? 0.0f : 1.0f, (constraints & y) ? 0.0f : 1.0f, (constraints & z) ? 0.0f : 1.0f};
}

btTransform poseOf(const Transform& t) { return btTransform(toBt(t.rotation()), toBt(t.position())); }

ObjectId idOfKey(uint64_t key) { return {static_cast<uint32_t>(key), static_cast<uint32_t>(key >> 32)}; }

// Placement changes from a transform up to (not including) stop; counts only grow, so any move
// in between changes the sum.
uint64_t changesUpTo(const Transform& from, const Transform* stop) {
    uint64_t sum = 0;
    for (const Transform* t = &from; t && t != stop; t = t->parent())
        sum += t->changeCount();
    return sum;
}

bool sameAncestors(const ColliderRec& c) {
    size_t i = 0;
    for (const Transform* p = c.tf->parent(); p; p = p->parent(), ++i)
        if (i >= c.ancestors.size() || c.ancestors[i] != p->id())
            return false;
    return i == c.ancestors.size();
}

void recordAncestors(ColliderRec& c) {
    c.ancestors.clear();
    for (const Transform* p = c.tf->parent(); p; p = p->parent())
        c.ancestors.push_back(p->id());
}

} // namespace

namespace physics_detail {
void Receivers::refresh(const GameObject& go) {
    if (go.componentRevision() == revision)
        return;
    revision = go.componentRevision();
    at.clear();
    takes.clear();
    kinds = 0;
    const auto& cs = go.components();
    for (size_t i = 0; i < cs.size(); ++i) {
        // The physics components take none.
        const unsigned k = cs[i]->isBehaviour() ? cs[i]->contactCallbacks() : 0u;
        if (!k)
            continue;
        at.push_back(static_cast<uint32_t>(i));
        takes.push_back(k);
        kinds |= k;
    }
}

} // namespace physics_detail

// ---------------------------------------------------------------- Physics

namespace {
std::unique_ptr<Physics::Impl> makeImpl(World& world) {
    BulletHeap::install(); // before the Impl's own Bullet objects
    return std::make_unique<Physics::Impl>(world);
}
} // namespace

Physics::Physics(World& world) : impl_(makeImpl(world)) {}
Physics::~Physics() = default;

Vec3 Physics::gravity() const { return impl_->gravity; }
void Physics::setGravity(Vec3 g) { impl_->gravity = g; }
Vec2 Physics::gravity2D() const {
    b2Vec2 g = impl_->world2D.GetGravity();
    return {g.x, g.y};
}
void Physics::setGravity2D(Vec2 g) { impl_->world2D.SetGravity(b2Vec2(g.x, g.y)); }

void Physics::onPhysicsStep(World&, float step) {
    impl_->step = step;
    impl_->sync();
    impl_->stepWorld(step);
    impl_->step2D(step);
    impl_->dispatchEvents();
    impl_->dispatch2D();
}

void Physics::onHierarchyChanged(World&, Transform& changed) { impl_->hierarchyChanged(changed); }

void Physics::onObjectDestroyed(World&, GameObject& object) {
    // Components normally leave through onDisable; this catches any that were never disabled.
    for (auto& c : object.components()) {
        if (auto* col = componentCast<Collider>(c.get()))
            impl_->removeCollider(*col);
        else if (auto* rb = componentCast<Rigidbody>(c.get()))
            impl_->removeBody(*rb);
        else if (auto* col2 = componentCast<Collider2D>(c.get()))
            impl_->removeCollider2D(*col2);
        else if (auto* rb2 = componentCast<Rigidbody2D>(c.get()))
            impl_->remove2D(*rb2);
    }
}

namespace {
// Closest hit that remembers the compound child, and skips triggers unless asked.
struct ClosestHit final : btCollisionWorld::ClosestRayResultCallback {
    ClosestHit(const btVector3& from, const btVector3& to, bool triggers)
        : ClosestRayResultCallback(from, to), hitTriggers(triggers) {}
    bool hitTriggers;
    int child = -1;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* info = static_cast<const ObjInfo*>(obj->getUserPointer());
        if (!info || (!hitTriggers && info->kind == ObjKind::Trigger))
            return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};
} // namespace

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, bool hitTriggers) {
    Vec3 dir = direction.normalized();
    if (dir.sqrLength() == 0 || !(maxDistance > 0))
        return std::nullopt;
    if (!std::isfinite(maxDistance))
        maxDistance = 1e6f;
    impl_->sync();
    // Placements moved by code since the last step must count now, not one step late.
    for (physics_detail::ColliderRec* c : impl_->colliderList)
        if (c->own)
            impl_->placeOwn(*c);
    for (physics_detail::BodyRec* b : impl_->bodyList) // the map's order; sync keeps it current
        if (b->body && !b->st->movePosition)
            b->body->setWorldTransform(poseOf(*b->tf));
    impl_->dynamics.updateAabbs();
    btVector3 from = toBt(origin), to = toBt(origin + dir * maxDistance);
    ClosestHit cb(from, to, hitTriggers);
    impl_->dynamics.rayTest(from, to, cb);
    if (!cb.hasHit())
        return std::nullopt;
    auto* info = static_cast<const ObjInfo*>(cb.m_collisionObject->getUserPointer());
    ColliderRec* rec = info->colliderAt(cb.child);
    if (!rec)
        return std::nullopt;
    RaycastHit hit;
    hit.collider = rec->col;
    hit.rigidbody = rec->body ? rec->body->rb : nullptr;
    hit.gameObject = hit.rigidbody ? &hit.rigidbody->gameObject() : &hit.collider->gameObject();
    hit.point = fromBt(cb.m_hitPointWorld);
    hit.normal = fromBt(cb.m_hitNormalWorld).normalized();
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return hit;
}

// ---------------------------------------------------------------- registration

Physics::Impl::Impl(World& w) : world(w) {
    dynamics.setGravity(btVector3(0, 0, 0)); // we apply gravity ourselves, see stepWorld
    // Bullet refreshes the bounds of active objects only; static colliders and triggers sleep, and
    // placeOwn refreshes theirs when code moves them. Refreshing a static's bounds every step also
    // kept it in the broadphase's moving set.
    dynamics.setForceUpdateAllAabbs(false);
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
}

Physics::Impl::~Impl() {
    for (auto& [k, c] : colliders)
        if (c->own)
            dynamics.removeCollisionObject(c->own.get());
    for (auto& [k, b] : bodies) {
        if (b->body)
            dynamics.removeRigidBody(b->body.get());
        if (b->rb)
            b->rb->state().body = nullptr;
    }
    for (auto& [k, b] : bodies2D)
        if (b.rb)
            b.rb->state().body = nullptr;
}

namespace {
// Empties a record for reuse: its Bullet objects go (they are out of the world by now), the
// lists keep their room.
void clearForReuse(BodyRec& b) {
    b.body.reset(); // before the shapes it refers to
    b.compound.reset();
    auto receivers = std::move(b.receivers);
    auto children = std::move(b.info.children);
    b = BodyRec{};
    receivers.clear();
    children.clear();
    b.receivers = std::move(receivers);
    b.info.children = std::move(children);
}

void clearForReuse(ColliderRec& c) {
    c.own.reset(); // before the shapes it refers to
    c.ownCompound.reset();
    c.shape.reset();
    auto ancestors = std::move(c.ancestors);
    auto receivers = std::move(c.receivers);
    auto children = std::move(c.info.children);
    c = ColliderRec{};
    ancestors.clear();
    receivers.clear();
    children.clear();
    c.ancestors = std::move(ancestors);
    c.receivers = std::move(receivers);
    c.info.children = std::move(children);
}

// A spare node of `map` under `key` (its record empty), or a new one.
template <class Map> typename Map::node_type takeNode(Map& map, std::vector<typename Map::node_type>& spare, uint64_t key) {
    if (spare.empty()) {
        // A map node can only be had from a map: made in place, then taken out.
        auto [it, made] = map.emplace(key, std::make_unique<typename Map::mapped_type::element_type>());
        (void)made;
        return map.extract(it);
    }
    auto node = std::move(spare.back());
    spare.pop_back();
    node.key() = key;
    return node;
}
} // namespace

void Physics::Impl::addBody(Rigidbody& rb) {
    uint64_t key = rb.id().key();
    if (bodies.count(key))
        return;
    auto node = takeNode(bodies, spareBodies, key);
    BodyRec* rec = node.mapped().get();
    rec->handle = &rb;
    rec->rb = &rb;
    rec->serial = ++lastSerial;
    rec->go = &rb.gameObject();
    rec->tf = &rb.transform();
    rec->st = &rb.state();
    rec->info.kind = ObjKind::Body;
    rec->info.body = rec;
    bodies.insert(std::move(node));
    structureDirty = true;
    listsDirty = true;
}

void Physics::Impl::removeBody(Rigidbody& rb) {
    auto it = bodies.find(rb.id().key());
    if (it == bodies.end())
        return;
    BodyRec& b = *it->second;
    for (auto& [k, c] : colliders)
        if (c->body == &b) {
            detach(*c);
            c->inCompound = false;
            c->body = nullptr;
            c->onBodyObject = false;
        }
    if (b.body) {
        Rigidbody::State& st = rb.state();
        st.velocity = fromBt(b.body->getLinearVelocity());
        st.angularVelocity = fromBt(b.body->getAngularVelocity());
        st.body = nullptr;
        dynamics.removeRigidBody(b.body.get());
    }
    auto node = bodies.extract(it);
    clearForReuse(*node.mapped());
    spareBodies.push_back(std::move(node));
    structureDirty = true; // its colliders fall to the next body up, or become static
    listsDirty = true;
}

void Physics::Impl::addCollider(Collider& c) {
    uint64_t key = c.id().key();
    if (colliders.count(key))
        return;
    auto node = takeNode(colliders, spareColliders, key);
    ColliderRec* rec = node.mapped().get();
    rec->handle = &c;
    rec->col = &c;
    rec->key = key;
    rec->go = &c.gameObject();
    rec->tf = &c.transform();
    rec->info.children.push_back(rec);
    rec->info.first = rec;
    rec->info.firstKey = key;
    rec->changedList = &changedColliders;
    c.setPhysicsRecord(rec);
    colliders.insert(std::move(node));
    structureDirty = true;
    listsDirty = true;
}

void Physics::Impl::removeCollider(Collider& c) {
    auto it = colliders.find(c.id().key());
    if (it == colliders.end())
        return;
    ColliderRec& rec = *it->second;
    if (rec.changed)
        std::erase(changedColliders, &rec);
    detach(rec);
    releaseFromBody(rec);
    forgetPairsOf(it->first);
    c.setPhysicsRecord(nullptr);
    auto node = colliders.extract(it);
    clearForReuse(*node.mapped());
    spareColliders.push_back(std::move(node));
    listsDirty = true;
}

void Physics::Impl::hierarchyChanged(const Transform& t) {
    if (colliders.empty())
        return;
    walkStack.clear();
    walkStack.push_back(&t);
    while (!walkStack.empty()) {
        const Transform* at = walkStack.back();
        walkStack.pop_back();
        for (const auto& c : at->gameObject().components())
            if (auto* col = componentCast<Collider>(c.get()))
                if (ColliderRec* rec = col->physicsRecord())
                    markChanged(*rec);
        for (const Transform* child : at->children())
            walkStack.push_back(child);
    }
}

unsigned Physics::Impl::listens(ColliderRec& c) {
    unsigned kinds = 0;
    if (!c.onBodyObject) {
        c.receivers.refresh(*c.go);
        kinds = c.receivers.kinds;
    }
    if (c.body) {
        c.body->receivers.refresh(*c.body->go);
        kinds |= c.body->receivers.kinds;
    }
    return kinds;
}

unsigned Physics::Impl::listens(ObjInfo& info) {
    const uint64_t now = world.componentRevision();
    if (info.listensAt == now)
        return info.listenKinds;
    unsigned kinds = 0;
    for (ColliderRec* c : info.children)
        kinds |= listens(*c);
    info.listenKinds = kinds;
    info.listensAt = now;
    return kinds;
}

void Physics::Impl::forgetPairsOf(uint64_t colliderKey) {
    // A collider that leaves the simulation sends no exit.
    if (dispatching) {
        forgotten.push_back(colliderKey); // the pair list is being walked
        return;
    }
    std::erase_if(pairs, [&](const PairState& p) { return p.key.first == colliderKey || p.key.second == colliderKey; });
}

BodyRec* Physics::Impl::findBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (const auto& comp : t->gameObject().components())
            if (auto* rb = componentCast<Rigidbody>(comp.get()))
                if (auto it = bodies.find(rb->id().key()); it != bodies.end())
                    return it->second.get();
    return nullptr;
}

std::unique_ptr<btCollisionShape> Physics::Impl::makeShape(ColliderRec& c, btVector3& centerOut) const {
    ColliderShape sh = c.col->shape();
    Vec3 s = c.col->transform().lossyScale();
    c.builtShape = sh;
    c.builtScale = s;
    Vec3 a{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    centerOut = toBt(Vec3::scale(sh.center, s));
    switch (sh.kind) {
    case ColliderShape::Box: {
        Vec3 h = Vec3::scale(sh.dims, a) * 0.5f;
        return std::make_unique<btBoxShape>(btVector3(std::max(h.x, 1e-4f), std::max(h.y, 1e-4f), std::max(h.z, 1e-4f)));
    }
    case ColliderShape::Sphere:
        return std::make_unique<btSphereShape>(std::max(sh.dims.x * std::max({a.x, a.y, a.z}), 1e-4f));
    case ColliderShape::Capsule: {
        float r = std::max(sh.dims.x * std::max(a.x, a.z), 1e-4f);
        float h = std::max(sh.dims.y * a.y, 2 * r);
        return std::make_unique<btCapsuleShape>(r, h - 2 * r);
    }
    }
    centerOut = btVector3(0, 0, 0);
    return std::make_unique<btSphereShape>(0.5f);
}

void Physics::Impl::buildOwnShape(ColliderRec& c) {
    btVector3 center;
    auto shape = makeShape(c, center);
    auto compound = std::make_unique<btCompoundShape>(false);
    compound->addChildShape(btTransform(btQuaternion::getIdentity(), center), shape.get());
    c.own->setCollisionShape(center.length2() > 0 ? static_cast<btCollisionShape*>(compound.get()) : shape.get());
    if (btBroadphaseProxy* proxy = c.own->getBroadphaseHandle()) {
        // Already in the world: cached pair work refers to the old shape.
        dynamics.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        dynamics.updateSingleAabb(c.own.get());
    }
    c.shape = std::move(shape);
    c.ownCompound = std::move(compound);
}

void Physics::Impl::attach(ColliderRec& c) {
    c.trigger = c.col->isTrigger();
    c.onBodyObject = c.body && c.body->go == c.go;
    if (!c.trigger && c.body) {
        c.body->dirty = true;
        return;
    }
    c.own = std::make_unique<btCollisionObject>();
    buildOwnShape(c);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger)
        flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                (c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
    c.own->setCollisionFlags(flags);
    c.own->setActivationState(ISLAND_SLEEPING); // see setForceUpdateAllAabbs in the constructor
    c.info.kind = c.trigger ? ObjKind::Trigger : ObjKind::Static;
    c.info.body = c.body;
    c.info.listensAt = ~uint64_t{0}; // the body's object may take callbacks
    c.own->setUserPointer(&c.info);
    c.own->setUserIndex(c.trigger ? kTagTrigger : kTagStatic);
    c.own->setUserIndex2(c.body ? c.body->serial : 0);
    const Transform& t = c.col->transform();
    c.lastPos = t.position();
    c.lastRot = t.rotation();
    c.placedChange = changesUpTo(t, nullptr);
    c.own->setWorldTransform(btTransform(toBt(c.lastRot), toBt(c.lastPos)));
    dynamics.addCollisionObject(c.own.get(), -1, -1);
}

void Physics::Impl::placeOwn(ColliderRec& c) {
    // Most statics never move: the change counts up the chain tell without computing placements.
    const Transform& t = *c.tf;
    const uint64_t changes = changesUpTo(t, nullptr);
    if (changes == c.placedChange)
        return;
    c.placedChange = changes;
    Vec3 p = t.position();
    Rotation r = t.rotation();
    if (p == c.lastPos && r == c.lastRot)
        return;
    c.own->setWorldTransform(btTransform(toBt(r), toBt(p)));
    c.lastPos = p;
    c.lastRot = r;
    dynamics.updateSingleAabb(c.own.get());
}

void Physics::Impl::reshape(ColliderRec& c) {
    if (c.own)
        buildOwnShape(c);
    else if (c.body)
        c.body->dirty = true;
}

void Physics::Impl::releaseFromBody(ColliderRec& c) {
    if (!c.inCompound || !c.body || !c.body->compound)
        return;
    // The body may use this collider's shape directly; it must not outlive the shape.
    if (c.body->body && c.body->body->getCollisionShape() == c.shape.get())
        c.body->body->setCollisionShape(c.body->compound.get());
    c.body->compound->removeChildShape(c.shape.get());
}

void Physics::Impl::detach(ColliderRec& c) {
    if (c.own) {
        dynamics.removeCollisionObject(c.own.get());
        c.own.reset();
        c.ownCompound.reset();
    }
    if (c.inCompound && c.body)
        c.body->dirty = true;
}

void Physics::Impl::rehome(ColliderRec& c, BodyRec* body) {
    detach(c);
    releaseFromBody(c);
    c.inCompound = false;
    c.body = body;
    attach(c);
}

void Physics::Impl::checkCollider(ColliderRec& c) {
    const Transform& t = *c.tf;
    // A trigger flag flipped by code changes how the collider is simulated.
    if (c.col->isTrigger() != c.trigger) {
        detach(c);
        releaseFromBody(c);
        c.inCompound = false;
        forgetPairsOf(c.key);
        attach(c);
        return;
    }
    // A reparent anywhere above may hand the collider to another body, or leave it static.
    if (!sameAncestors(c)) {
        recordAncestors(c);
        c.placedChange = kUnplaced; // another chain may sum to the same count
        if (BodyRec* nb = findBody(*c.col); nb != c.body) {
            rehome(c, nb);
            return;
        }
    }
    if (!(c.col->shape() == c.builtShape) || !((t.parent() ? t.lossyScale() : t.localScale()) == c.builtScale))
        reshape(c); // size, radius, centre or scale written by code
    else if (c.inCompound && !c.onBodyObject && changesUpTo(t, c.body->tf) != c.lastChange)
        c.body->dirty = true; // a child collider moved relative to its body
}

void Physics::Impl::sync() {
    if (listsDirty) {
        listsDirty = false;
        bodyList.clear();
        colliderList.clear();
        for (auto& [k, b] : bodies)
            bodyList.push_back(b.get());
        for (auto& [k, c] : colliders)
            colliderList.push_back(c.get());
    }
    if (structureDirty) {
        structureDirty = false;
        for (ColliderRec* c : colliderList) {
            BodyRec* nb = findBody(*c->col);
            bool trig = c->col->isTrigger();
            bool placed = c->own || c->inCompound || (c->body && c->body->dirty && !c->trigger);
            if (placed && nb == c->body && trig == c->trigger)
                continue;
            rehome(*c, nb);
        }
    }
    // Only colliders a setter, a scale or a reparent marked; checkCollider adds none.
    for (ColliderRec* c : changedColliders) {
        c->changed = false;
        checkCollider(*c);
    }
    changedColliders.clear();
    for (BodyRec* b : bodyList) {
        // A collider on a child moved relative to its body: the compound is built again.
        if (b->info.offObject > 0 && !b->dirty)
            for (const ColliderRec* c : b->info.children)
                if (!c->onBodyObject && changesUpTo(*c->tf, b->tf) != c->lastChange) {
                    b->dirty = true;
                    break;
                }
        if (b->dirty)
            rebuild(*b);
    }
}

void Physics::Impl::rebuild(BodyRec& b) {
    b.dirty = false;
    Rigidbody& rb = *b.rb;
    Rigidbody::State& st = rb.state();
    const Transform& bt = rb.transform();
    btTransform bodyPose = poseOf(bt);
    btTransform inv = bodyPose.inverse();
    // Out of the world before its shapes are replaced.
    btVector3 lin(0, 0, 0), ang(0, 0, 0);
    if (b.body) {
        lin = b.body->getLinearVelocity();
        ang = b.body->getAngularVelocity();
        dynamics.removeRigidBody(b.body.get());
    } else {
        lin = toBt(st.velocity);
        ang = toBt(st.angularVelocity);
    }
    auto compound = std::make_unique<btCompoundShape>(false);
    b.info.children.clear();
    b.info.listensAt = ~uint64_t{0};
    b.info.first = nullptr;
    b.info.offObject = 0;
    float smallest = 1e30f;
    for (auto& [k, c] : colliders) {
        if (c->body != &b || c->trigger)
            continue;
        btVector3 center;
        c->shape = makeShape(*c, center);
        const Transform& ct = c->col->transform();
        btTransform local = inv * poseOf(ct) * btTransform(btQuaternion::getIdentity(), center);
        compound->addChildShape(local, c->shape.get());
        c->inCompound = true;
        c->lastChange = changesUpTo(ct, &bt);
        b.info.children.push_back(c.get());
        b.info.first = b.info.children.front();
        b.info.firstKey = b.info.first->key;
        b.info.offObject += c->onBodyObject ? 0 : 1;
        btVector3 mn, mx;
        c->shape->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = mx - mn;
        smallest = std::min({smallest, ext.x(), ext.y(), ext.z()});
    }
    // One collider at the body's origin: Bullet's direct shape pairs are much cheaper than compounds.
    btCollisionShape* shape = compound.get();
    if (compound->getNumChildShapes() == 1) {
        const btTransform& x = compound->getChildTransform(0);
        if (x.getOrigin().length2() < 1e-12f && x.getRotation().angleShortestPath(btQuaternion::getIdentity()) < 1e-6f)
            shape = compound->getChildShape(0);
    }
    btRigidBody::btRigidBodyConstructionInfo ci(1, nullptr, shape);
    ci.m_startWorldTransform = bodyPose;
    auto body = std::make_unique<btRigidBody>(ci);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setUserPointer(&b.info);
    body->setUserIndex(kTagBody);
    body->setUserIndex2(b.serial);
    body->setLinearVelocity(lin);
    body->setAngularVelocity(ang);
    if (smallest < 1e30f) {
        // Fast bodies would pass through thin colliders without this.
        body->setCcdMotionThreshold(smallest * 0.5f);
        body->setCcdSweptSphereRadius(smallest * 0.4f);
    }
    b.body = std::move(body);
    b.compound = std::move(compound);
    st.body = b.body.get();
    b.lastPos = bt.position();
    b.lastRot = bt.rotation();
    b.seenChange = bt.changeCount();
    b.applied = false;
    applySettings(b);
}

void Physics::Impl::applySettings(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    float mass = std::max(rb.mass(), kMinMass);
    bool kin = rb.isKinematic();
    if (!b.applied || kin != b.kinematic || mass != b.mass) {
        if (b.applied)
            dynamics.removeRigidBody(&body);
        if (kin) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setMassProps(0, btVector3(0, 0, 0));
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            // No push from a stale previous placement.
            body.setInterpolationWorldTransform(body.getWorldTransform());
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            if (b.compound->getNumChildShapes() == 1)
                b.compound->getChildShape(0)->calculateLocalInertia(mass, inertia);
            else if (b.compound->getNumChildShapes() > 1)
                b.compound->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(0.1f, 0.1f, 0.1f) * mass; // a 0.5-radius sphere
            body.setMassProps(mass, inertia);
        }
        body.updateInertiaTensor();
        b.kinematic = kin;
        body.setUserIndex(kin ? kTagBody | kTagKinematic : kTagBody);
        b.mass = mass;
        dynamics.addRigidBody(&body, -1, -1);
        body.setActivationState(DISABLE_DEACTIVATION);
        b.constraints = ~rb.constraints(); // force the factors below
    }
    if (!b.applied || rb.drag() != b.drag || rb.angularDrag() != b.angularDrag) {
        body.setDamping(dampingFor(rb.drag(), step), dampingFor(rb.angularDrag(), step));
        b.drag = rb.drag();
        b.angularDrag = rb.angularDrag();
    }
    if (rb.constraints() != b.constraints) {
        int c = rb.constraints();
        body.setLinearFactor(toBt(maskOf(c, FreezePositionX, FreezePositionY, FreezePositionZ)));
        body.setAngularFactor(toBt(maskOf(c, FreezeRotationX, FreezeRotationY, FreezeRotationZ)));
        b.constraints = c;
    }
    b.useGravity = rb.useGravity();
    b.applied = true;
}

// ---------------------------------------------------------------- the step

void Physics::Impl::stepWorld(float dt) {
    // Gravity is split around Bullet's step (half a kick before, half after) so a free flight
    // follows the exact parabola: a launch at sqrt(2gh) peaks at h, not a step's worth lower.
    for (BodyRec* bp : bodyList) {
        BodyRec& b = *bp;
        Rigidbody::State& st = *b.st;
        btRigidBody& body = *b.body;
        if (st.settingsChanged) {
            st.settingsChanged = false;
            applySettings(b);
        }
        const Transform& t = *b.tf;
        // A parent's move leaves the child's count alone, so only a root can skip the comparison.
        if (t.parent() || t.changeCount() != b.seenChange) {
            Vec3 p = t.position();
            Rotation r = t.rotation();
            if (!(p == b.lastPos) || !(r == b.lastRot)) {
                btTransform x(toBt(r), toBt(p));
                body.setWorldTransform(x);
                body.setInterpolationWorldTransform(x);
                b.lastPos = p;
                b.lastRot = r;
            }
            b.seenChange = t.changeCount();
        }
        b.movedKinematic = false;
        if (st.movePosition || st.moveRotation) {
            btTransform x = body.getWorldTransform();
            if (st.movePosition)
                x.setOrigin(toBt(*st.movePosition));
            if (st.moveRotation)
                x.setRotation(toBt(st.moveRotation->normalized()));
            body.setWorldTransform(x);
            if (b.kinematic)
                b.movedKinematic = true; // Bullet derives the push velocity from the old placement
            else
                body.setInterpolationWorldTransform(x);
            st.movePosition.reset();
            st.moveRotation.reset();
        }
        if (!b.kinematic) {
            Vec3 v = fromBt(body.getLinearVelocity());
            if (st.queued)
                v += (st.force * dt + st.impulse) * (1.0f / b.mass) + st.acceleration * dt + st.velocityChange;
            if (b.useGravity)
                v += gravity * (dt * 0.5f);
            // Frozen axes also drop velocity set by code.
            if (b.constraints != FreezeNone)
                v = Vec3::scale(v, fromBt(body.getLinearFactor()));
            body.setLinearVelocity(toBt(v));
            if (st.queued || b.constraints != FreezeNone) {
                Vec3 w = fromBt(body.getAngularVelocity());
                if (st.queued)
                    w += fromBt(body.getInvInertiaTensorWorld() * toBt(st.torque * dt + st.angularImpulse)) +
                         st.angularAcceleration * dt + st.angularVelocityChange;
                body.setAngularVelocity(toBt(Vec3::scale(w, fromBt(body.getAngularFactor()))));
            }
        }
        if (st.queued) {
            st.force = st.acceleration = st.impulse = st.velocityChange = Vec3{};
            st.torque = st.angularAcceleration = st.angularImpulse = st.angularVelocityChange = Vec3{};
            st.queued = false;
        }
        b.velocityAtStart = fromBt(body.getLinearVelocity());
    }
    for (ColliderRec* c : colliderList) {
        if (!c->own)
            continue;
        placeOwn(*c);
    }

    dynamics.stepSimulation(dt, 0);
    // While Bullet's manifolds are still in cache; the events wait for the placements below.
    collectPairs();

    // No game code runs from here to the events, so this is what they will find.
    for (BodyRec* bp : bodyList) {
        BodyRec& b = *bp;
        btRigidBody& body = *b.body;
        if (!b.kinematic && b.useGravity) {
            Vec3 lf = fromBt(body.getLinearFactor());
            body.setLinearVelocity(body.getLinearVelocity() + toBt(Vec3::scale(gravity * (dt * 0.5f), lf)));
        }
        if (b.kinematic && !b.movedKinematic)
            continue;
        Transform& t = *b.tf;
        const btTransform& x = body.getWorldTransform();
        t.setPositionAndRotation(fromBt(x.getOrigin()), fromBt(x.getRotation()));
        // Read back: a parent's placement rounds, and only code moves should look like moves.
        b.lastPos = t.parent() ? t.position() : t.localPosition();
        b.lastRot = t.parent() ? t.rotation() : t.localRotation();
        b.seenChange = t.changeCount();
    }
}

void Physics::Impl::collectPairs() {
    std::swap(pairs, previousPairs);
    std::swap(points, previousPoints);
    pairs.clear();
    points.clear();
    anyHeard = false;
    // Listeners change only with components: the cached answer is checked here, not in a call.
    const uint64_t revision = world.componentRevision();
    auto heard = [this, revision](ObjInfo& o) { return o.listensAt == revision ? o.listenKinds : listens(o); };
    // A pair is heard when someone takes its enter or stay; its exit is looked up when it comes.
    auto pairHeard = [&](ObjInfo& a, ObjInfo& b, bool trigger) {
        const unsigned h = (heard(a) | heard(b)) &
                           (callbackFor(trigger, PairEvent::Enter) | callbackFor(trigger, PairEvent::Stay));
        anyHeard = anyHeard || h;
        return h;
    };
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        auto* ia = static_cast<ObjInfo*>(m->getBody0()->getUserPointer());
        auto* ib = static_cast<ObjInfo*>(m->getBody1()->getUserPointer());
        if (!ia || !ib || !pairAllowed(*m->getBody0(), *m->getBody1()))
            continue; // a manifold left over from before a flag change
        bool trigger = ia->kind == ObjKind::Trigger || ib->kind == ObjKind::Trigger;
        const float reach = trigger ? 0.0f : kTouchSlop;
        const int count = m->getNumContacts();
        if (ia->children.size() <= 1 && ib->children.size() <= 1) {
            // One collider on each side, the usual case: one pair for the whole manifold.
            if (!ia->first || !ib->first)
                continue;
            const bool aIsBody0 = ia->firstKey < ib->firstKey;
            PairState* ps = nullptr;
            for (int j = 0; j < count; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > reach)
                    continue;
                if (!ps) {
                    // No game code runs from here to the step's events, so this is what they will find.
                    const unsigned h = pairHeard(*ia, *ib, trigger);
                    pairs.push_back(aIsBody0 ? PairState{{ia->firstKey, ib->firstKey}, ia->first, ib->first, trigger,
                                                         h, 0, 0}
                                             : PairState{{ib->firstKey, ia->firstKey}, ib->first, ia->first, trigger,
                                                         h, 0, 0});
                    ps = &pairs.back();
                    if (trigger)
                        break;
                    ps->firstPoint = static_cast<uint32_t>(points.size());
                }
                // Bullet's normal points from body1 towards body0.
                Vec3 nrm = fromBt(pt.m_normalWorldOnB);
                points.push_back({fromBt(pt.getPositionWorldOnB()), aIsBody0 ? nrm : -nrm, pt.getDistance()});
                ++ps->pointCount;
            }
            continue;
        }
        size_t firstOfManifold = pairs.size();
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > reach)
                continue;
            ColliderRec* ra = ia->colliderAt(pt.m_index0);
            ColliderRec* rb = ib->colliderAt(pt.m_index1);
            if (!ra || !rb)
                continue;
            uint64_t ka = ra == ia->first ? ia->firstKey : ra->key;
            uint64_t kb = rb == ib->first ? ib->firstKey : rb->key;
            bool aIsBody0 = ka < kb;
            PairKey key = aIsBody0 ? PairKey{ka, kb} : PairKey{kb, ka};
            // Points of one manifold mostly share one collider pair; compounds may add a few.
            PairState* ps = nullptr;
            for (size_t k = firstOfManifold; k < pairs.size(); ++k)
                if (pairs[k].key == key)
                    ps = &pairs[k];
            if (!ps) {
                ColliderRec* first = aIsBody0 ? ra : rb;
                ColliderRec* second = aIsBody0 ? rb : ra;
                pairs.push_back({key, first, second, trigger, pairHeard(*ia, *ib, trigger), 0, 0});
                ps = &pairs.back();
            }
            if (trigger)
                continue;
            // Bullet's normal points from body1 towards body0.
            Vec3 nrm = fromBt(pt.m_normalWorldOnB);
            ContactPoint cp{fromBt(pt.getPositionWorldOnB()), aIsBody0 ? nrm : -nrm, pt.getDistance()};
            if (ps->pointCount > 0 && ps->firstPoint + ps->pointCount != points.size()) {
                // Not the last range written: move this pair's points to the end first.
                uint32_t from = ps->firstPoint;
                ps->firstPoint = static_cast<uint32_t>(points.size());
                for (uint32_t q = 0; q < ps->pointCount; ++q)
                    points.push_back(points[from + q]);
            } else if (ps->pointCount == 0) {
                ps->firstPoint = static_cast<uint32_t>(points.size());
            }
            points.push_back(cp);
            ++ps->pointCount;
        }
    }
    sortPairs();
    // One collider pair can span two manifolds (compound children); keep one entry.
    for (size_t i = 1; i < pairs.size();) {
        if (pairs[i].key != pairs[i - 1].key) {
            ++i;
            continue;
        }
        PairState& keep = pairs[i - 1];
        const PairState& dup = pairs[i];
        uint32_t start = static_cast<uint32_t>(points.size());
        for (uint32_t q = 0; q < keep.pointCount; ++q)
            points.push_back(points[keep.firstPoint + q]);
        for (uint32_t q = 0; q < dup.pointCount; ++q)
            points.push_back(points[dup.firstPoint + q]);
        keep.firstPoint = start;
        keep.pointCount += dup.pointCount;
        pairs.erase(pairs.begin() + static_cast<long>(i));
    }
}

void Physics::Impl::sortPairs() {
    // By key, and pairs of one key (a compound's, merged next) in manifold order. Bullet keeps its
    // manifolds in one array that changes only as contacts come and go, so the order that sorted
    // the last step's pairs mostly sorts this step's too: it is tried before a sort.
    const size_t n = pairs.size();
    auto before = [this](uint32_t x, uint32_t y) {
        return pairs[x].key < pairs[y].key || (pairs[x].key == pairs[y].key && x < y);
    };
    bool sorted = pairOrder.size() == n;
    for (size_t i = 1; i < n && sorted; ++i)
        sorted = before(pairOrder[i - 1], pairOrder[i]);
    if (!sorted) {
        pairOrder.resize(n);
        for (uint32_t i = 0; i < n; ++i)
            pairOrder[i] = i;
        std::sort(pairOrder.begin(), pairOrder.end(), before);
    }
    sortedPairs.clear();
    for (uint32_t at : pairOrder)
        sortedPairs.push_back(pairs[at]);
    pairs.swap(sortedPairs);
}

bool Physics::Impl::exitsHeard() {
    size_t i = 0;
    for (const PairState& before : previousPairs) {
        while (i < pairs.size() && pairs[i].key < before.key)
            ++i;
        if (i < pairs.size() && pairs[i].key == before.key)
            continue;
        if ((listens(*before.recA) | listens(*before.recB)) & callbackFor(before.trigger, PairEvent::Exit))
            return true;
    }
    return false;
}

void Physics::Impl::dispatchEvents() {
    // Nothing takes this step's enters and stays, and no exit has a listener: no event to sort.
    if (!anyHeard && !exitsHeard())
        return;
    // Triggers before contacts; within each, enters, then stays, then exits; pairs in id order.
    // One merge of the two sorted lists sorts every pair into its bucket, in key order.
    for (auto& e : events)
        e.clear();
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < previousPairs.size()) {
        if (j == previousPairs.size() || (i < pairs.size() && pairs[i].key < previousPairs[j].key)) {
            events[pairs[i].trigger ? 0 : 3].push_back(&pairs[i]);
            ++i;
        } else if (i == pairs.size() || previousPairs[j].key < pairs[i].key) {
            events[previousPairs[j].trigger ? 2 : 5].push_back(&previousPairs[j]);
            ++j;
        } else {
            events[pairs[i].trigger ? 1 : 4].push_back(&pairs[i]);
            ++i;
            ++j;
        }
    }
    constexpr PairEvent kinds[3] = {PairEvent::Enter, PairEvent::Stay, PairEvent::Exit};
    dispatching = true;
    callbacksRan = false;
    for (int bucket = 0; bucket < 6; ++bucket)
        for (const PairState* ps : events[bucket]) {
            // Until a callback runs, the records are the step's and say who listens; an exit's
            // pair is the last step's, so its listeners are looked up now. After one has run, a
            // record may be a removed collider's: only deliver, which goes by id, may look.
            const PairEvent ev = kinds[bucket % 3];
            if (!callbacksRan) {
                const unsigned taken = ev == PairEvent::Exit ? listens(*ps->recA) | listens(*ps->recB) : ps->heard;
                if (!(taken & callbackFor(ps->trigger, ev)))
                    continue;
            }
            deliver(*ps, true, ev);
            deliver(*ps, false, ev);
        }
    dispatching = false;
    // Not dispatching any more: forgetPairsOf adds nothing to the list while it is walked.
    for (uint64_t k : forgotten)
        forgetPairsOf(k);
    forgotten.clear();
}

void Physics::Impl::deliver(const PairState& ps, bool selfIsA, PairEvent ev) {
    // By id, as a handle would: callbacks may have removed either collider.
    ObjectId selfId = idOfKey(selfIsA ? ps.key.first : ps.key.second);
    ObjectId otherId = idOfKey(selfIsA ? ps.key.second : ps.key.first);
    auto live = [this](ObjectId id) { return static_cast<Collider*>(world.resolve(id)); };
    auto recOf = [](Collider* c) -> ColliderRec* { return c ? c->physicsRecord() : nullptr; };
    ColliderRec* selfRec = recOf(live(selfId));
    if (!selfRec)
        return;
    const unsigned want = callbackFor(ps.trigger, ev);
    GameObject* targets[2] = {selfRec->go, nullptr};
    if (selfRec->body && selfRec->body->go != targets[0])
        targets[1] = selfRec->body->go;
    bool collisionReady = false;
    for (GameObject* go : targets) {
        if (!go)
            continue;
        // An earlier callback may have removed the records; then the cache has to wait.
        ColliderRec* cur = recOf(live(selfId));
        if (!cur)
            return;
        Receivers* cache = &scratchGather;
        if (cur->go == go) {
            cache = &cur->receivers;
        } else if (cur->body && cur->body->go == go) {
            cache = &cur->body->receivers;
        } else {
            scratchGather.forget();
        }
        cache->refresh(*go);
        if (!(cache->kinds & want))
            continue; // the usual case: nothing on the object takes this callback
        scratchReceivers.clear();
        for (size_t k = 0; k < cache->at.size(); ++k)
            if (cache->takes[k] & want)
                scratchReceivers.emplace_back(static_cast<Behaviour*>(go->components()[cache->at[k]].get()));
        callbacksRan = true;
        // Callbacks may run a nested deliver for nothing, but may change the list: copy it.
        std::vector<Handle<Behaviour>> receivers;
        receivers.swap(scratchReceivers);
        for (auto& h : receivers) {
            Behaviour* r = h.get();
            ColliderRec* s = recOf(live(selfId));
            ColliderRec* o = recOf(live(otherId));
            // Any earlier callback may have switched things off.
            if (!r || !s || !o || !go->activeInHierarchy())
                continue;
            if (ps.trigger) {
                if (ev == PairEvent::Enter)
                    r->onTriggerEnter(*o->col);
                else if (ev == PairEvent::Stay)
                    r->onTriggerStay(*o->col);
                else
                    r->onTriggerExit(*o->col);
                continue;
            }
            Collision& col = scratchCollision;
            if (!collisionReady || col.collider != o->col) {
                col.collider = o->col;
                col.rigidbody = o->body ? o->body->rb : nullptr;
                col.gameObject = o->body ? &o->body->rb->gameObject() : &o->col->gameObject();
                const std::vector<ContactPoint>& src = ev == PairEvent::Exit ? previousPoints : points;
                col.contacts.assign(src.begin() + ps.firstPoint, src.begin() + ps.firstPoint + ps.pointCount);
                if (!selfIsA)
                    for (auto& cp : col.contacts)
                        cp.normal = -cp.normal;
                col.relativeVelocity =
                    (o->body ? o->body->velocityAtStart : Vec3{}) - (s->body ? s->body->velocityAtStart : Vec3{});
                collisionReady = true;
            }
            if (ev == PairEvent::Enter)
                r->onCollisionEnter(col);
            else if (ev == PairEvent::Stay)
                r->onCollisionStay(col);
            else
                r->onCollisionExit(col);
        }
        receivers.clear();
        if (scratchReceivers.capacity() < receivers.capacity())
            scratchReceivers.swap(receivers);
    }
}

} // namespace eng
