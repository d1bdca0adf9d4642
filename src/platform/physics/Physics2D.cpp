// The 2D half of Physics::Impl, on Box2D.
#include <cmath>
#include <numbers>

#include "platform/physics/detail/PhysicsImpl.h"
#include "platform/scene/World.h"

namespace eng {

using namespace physics_detail;

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Box2D wants radians while the transform's Euler angles are in degrees, so a z of 90 comes back
// as about 1.571.
float angleOf(const Transform& t) {
    float deg = t.rotation().eulerAngles().z;
    return deg * kDegToRad;
}

// Puts the smaller id first, so (7, 3) and (3, 7) both give the key {3, 7} and a pair is found
// whichever fixture is reported first.
PairKey keyOf2D(uint64_t a, uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

// Snapshot of the inputs that rebuild2D bakes into a fixture. step2D takes a fresh one each step
// and compares it with the stored one, so a new baked-in input must be added here or changes to it
// go unnoticed.
Fixture2DSource sourceOf(const Collider2D& c) {
    Fixture2DSource s;
    s.offset = c.offset;
    if (auto* box = dynamic_cast<const BoxCollider2D*>(&c))
        s.dims = box->size;
    else if (auto* circle = dynamic_cast<const CircleCollider2D*>(&c))
        s.dims = {circle->radius, 0};
    s.trigger = c.isTrigger;
    s.scale = c.transform().lossyScale();
    // The whole chain of parent ids is kept, so a reparent at any level above the collider shows
    // up even when its scale stays the same.
    for (const Transform* p = c.transform().parent(); p; p = p->parent())
        s.ancestors.push_back(p->id());
    return s;
}

// Fixtures on non-dynamic bodies other than f's that overlap it, where one of the two is a sensor.
std::vector<b2Fixture*> sensorOverlaps(b2Fixture& f) {
    struct Query final : b2QueryCallback {
        b2Fixture& f;
        std::vector<b2Fixture*> found;
        explicit Query(b2Fixture& fixture) : f(fixture) {}
        bool ReportFixture(b2Fixture* g) override {
            b2Body* a = f.GetBody();
            b2Body* b = g->GetBody();
            // Dynamic bodies are left out because their pairs already come from the world's
            // contact list. The exact overlap test is needed since the query compares only
            // bounding boxes, which Box2D keeps slightly enlarged.
            if (b != a && b->GetType() != b2_dynamicBody && (f.IsSensor() || g->IsSensor()) &&
                b2TestOverlap(f.GetShape(), 0, g->GetShape(), 0, a->GetTransform(), b->GetTransform()))
                found.push_back(g);
            // Returning true keeps the query going; false would end it at the first candidate.
            return true;
        }
    } query(f);
    f.GetBody()->GetWorld()->QueryAABB(&query, f.GetAABB(0));
    return query.found;
}

} // namespace

// Only registers the component. The Box2D body does not exist until rebuild2D runs in the next
// step2D, so state().body must not be relied on before then.
void Physics::Impl::add2D(Rigidbody2D& rb) {
    bodies2D[rb.id().key()] = {&rb, &rb};
    dirty2D = true;
}

void Physics::Impl::remove2D(Rigidbody2D& rb) {
    auto it = bodies2D.find(rb.id().key());
    if (it == bodies2D.end())
        return;
    // The velocity would be lost with the Box2D body. Kept in the component's state, it seeds the
    // new body if the same component is added again.
    if (b2Body* b = rb.state().body) {
        b2Vec2 v = b->GetLinearVelocity();
        rb.state().velocity = {v.x, v.y};
    }
    rb.state().body = nullptr;
    auto built = built2D.find(it->first);
    if (built != built2D.end()) {
        // DestroyBody frees the body's fixtures too, so their map entries go first; otherwise
        // removeCollider2D could later destroy a dangling pointer. The colliders stay registered
        // and get new fixtures in the rebuild.
        for (b2Fixture* f = built->second->GetFixtureList(); f; f = f->GetNext())
            fixtures2D.erase(f->GetUserData().pointer);
        world2D.DestroyBody(built->second);
        built2D.erase(built);
    }
    bodies2D.erase(it);
    dirty2D = true;
}

void Physics::Impl::addCollider2D(Collider2D& c) {
    colliders2D[c.id().key()] = {&c, &c, {}};
    dirty2D = true;
}

void Physics::Impl::removeCollider2D(Collider2D& c) {
    uint64_t key = c.id().key();
    if (!colliders2D.erase(key))
        return;
    // A collider added since the last rebuild has no fixture yet, so finding none is normal.
    auto f = fixtures2D.find(key);
    if (f != fixtures2D.end()) {
        b2Body* body = f->second->GetBody();
        body->DestroyFixture(f->second);
        fixtures2D.erase(f);
        // A body stored under the collider's own id is the static one made for it alone, so it
        // goes too. A rigidbody's body is stored under the rigidbody's id and survives.
        auto own = built2D.find(key);
        if (own != built2D.end()) {
            world2D.DestroyBody(own->second);
            built2D.erase(own);
        }
    }
    // Leaving the simulation sends no exit.
    for (auto it = pairs2D.begin(); it != pairs2D.end();)
        if (it->first.first == key || it->first.second == key)
            it = pairs2D.erase(it);
        else
            ++it;
    dirty2D = true;
}

// Destroys and recreates every body and fixture from the components. Velocities are saved first
// and bodies are made before colliders, which look them up in built2D. pairs2D is left alone: its
// keys are collider ids, so a pair still overlapping afterwards raises no second enter.
void Physics::Impl::rebuild2D() {
    dirty2D = false;
    for (auto& [k, b] : bodies2D)
        if (b2Body* body = b.rb->state().body) {
            b2Vec2 v = body->GetLinearVelocity();
            b.rb->state().velocity = {v.x, v.y};
            b.rb->state().body = nullptr;
        }
    for (auto& [k, body] : built2D)
        world2D.DestroyBody(body);
    built2D.clear();
    fixtures2D.clear();
    last2D.clear();
    mass2D.clear();

    for (auto& [k, b] : bodies2D) {
        const Transform& t = b.rb->transform();
        b2BodyDef def;
        def.type = b.rb->isKinematic ? b2_kinematicBody : b2_dynamicBody;
        Vec2 p = xy(t.position());
        def.position.Set(p.x, p.y);
        def.angle = angleOf(t);
        // Bodies stay awake, so a changed gravity scale acts at once; setting it does not wake a
        // sleeping body.
        def.allowSleep = false;
        // Continuous collision against other dynamic bodies as well, so fast ones do not tunnel
        // through each other.
        def.bullet = true;
        def.linearVelocity.Set(b.rb->state().velocity.x, b.rb->state().velocity.y);
        def.gravityScale = b.rb->gravityScale;
        b2Body* body = world2D.CreateBody(&def);
        built2D[k] = body;
        b.rb->state().body = body;
        last2D[k] = {p, def.angle};
    }
    for (auto& [k, c] : colliders2D) {
        b2Body* body = nullptr;
        // Climbs from the collider's own object, and the nearest registered rigidbody takes the
        // collider. Unregistered ones are passed over.
        for (const Transform* t = &c.col->transform(); t && !body; t = t->parent())
            for (Rigidbody2D* rb : t->gameObject().getComponents<Rigidbody2D>()) {
                auto it = built2D.find(rb->id().key());
                if (it != built2D.end() && bodies2D.count(rb->id().key())) {
                    body = it->second;
                    break;
                }
            }
        const Transform& t = c.col->transform();
        if (!body) {
            // A default b2BodyDef is static, which suits a collider with no rigidbody above it.
            b2BodyDef def;
            Vec2 p = xy(t.position());
            def.position.Set(p.x, p.y);
            def.angle = angleOf(t);
            body = world2D.CreateBody(&def);
            built2D[k] = body;
            last2D[k] = {p, def.angle};
        }
        Vec3 s = t.lossyScale();
        // Mirrored objects have negative scale, but extents and radii must be positive.
        Vec2 a{std::fabs(s.x), std::fabs(s.y)};
        Vec3 centerW = t.transformPoint({c.col->offset.x, c.col->offset.y, 0});
        // The offset goes through world space into the body's frame, because the collider may sit
        // on a child with its own position, rotation and scale.
        b2Vec2 local = body->GetLocalPoint(b2Vec2(centerW.x, centerW.y));
        float relAngle = angleOf(t) - body->GetAngle();
        b2PolygonShape box;
        b2CircleShape circle;
        b2FixtureDef fd;
        if (auto* bc = dynamic_cast<BoxCollider2D*>(c.col)) {
            // SetAsBox takes half extents: size 2 at scale 3 gives 3. The floor keeps a zero size
            // from making a degenerate polygon.
            box.SetAsBox(std::max(bc->size.x * a.x * 0.5f, 1e-3f), std::max(bc->size.y * a.y * 0.5f, 1e-3f), local,
                         relAngle);
            fd.shape = &box;
        } else {
            auto* cc = static_cast<CircleCollider2D*>(c.col);
            // A circle cannot be stretched, so the larger axis wins: radius 0.5 at scale (2, -3)
            // gives 1.5.
            circle.m_radius = std::max(cc->radius * std::max(a.x, a.y), 1e-3f);
            circle.m_p = local;
            fd.shape = &circle;
        }
        // Gives the body a mass and inertia in proportion to its shapes, which step2D then scales
        // to the rigidbody's mass.
        fd.density = 1;
        fd.isSensor = c.col->isTrigger;
        fd.userData.pointer = k;
        // CreateFixture copies the shape, so the local box and circle may go out of scope.
        fixtures2D[k] = body->CreateFixture(&fd);
        c.built = sourceOf(*c.col);
    }
    for (auto& [k, b] : bodies2D)
        mass2D[k] = -1; // set on the next step
}

// Carries component settings, moved transforms and gathered forces into Box2D, steps it, writes
// dynamic poses back, then compares overlaps with the previous step's. The resulting events wait
// in events2D for dispatch2D.
void Physics::Impl::step2D(float dt) {
    events2D.clear();
    // Fields, the trigger flag, scale or a reparent written by code: the 2D world is small, so it
    // is built again whole.
    for (auto it = colliders2D.begin(); !dirty2D && it != colliders2D.end(); ++it)
        dirty2D = !(sourceOf(*it->second.col) == it->second.built);
    if (dirty2D)
        rebuild2D();
    if (built2D.empty() && pairs2D.empty())
        return;
    for (auto& [k, b] : bodies2D) {
        Rigidbody2D& rb = *b.rb;
        b2Body* body = rb.state().body;
        b2BodyType type = rb.isKinematic ? b2_kinematicBody : b2_dynamicBody;
        if (body->GetType() != type)
            body->SetType(type);
        body->SetGravityScale(rb.gravityScale);
        if (type == b2_dynamicBody && mass2D[k] != rb.mass) {
            b2MassData md;
            body->GetMassData(&md);
            float m = std::max(rb.mass, 1e-4f);
            // Inertia scales with mass: a body of mass 4 and inertia 2 set to mass 10 gets inertia
            // 5. A body with no mass from fixtures has nothing to scale and takes an eighth of its
            // mass.
            md.I = md.mass > 0 ? md.I * (m / md.mass) : m * 0.125f;
            md.mass = m;
            body->SetMassData(&md);
            // Stores the unclamped value, so a mass of 0 still matches next time and is not
            // applied again every step.
            mass2D[k] = rb.mass;
        }
        const Transform& t = rb.transform();
        Vec2 p = xy(t.position());
        float ang = angleOf(t);
        auto& last = last2D[k];
        // The body is moved only if the transform differs from the last synced pose. Writing it
        // every step would replace Box2D's own pose with one rounded through degrees.
        if (!(p == last.first) || ang != last.second) {
            body->SetTransform(b2Vec2(p.x, p.y), ang);
            last = {p, ang};
        }
        Rigidbody2D::State& st = rb.state();
        if (type == b2_dynamicBody) {
            float m = body->GetMass() > 0 ? body->GetMass() : 1;
            // Force and acceleration act over the step, impulse and velocity change at once. With
            // dt 0.02 and mass 2, force 10, impulse 4, acceleration 5 and velocity change 1 add
            // 0.1 + 2 + 0.1 + 1 = 3.2.
            Vec2 dv = (st.force * dt + st.impulse) / m + st.acceleration * dt + st.velocityChange;
            b2Vec2 v = body->GetLinearVelocity();
            body->SetLinearVelocity(b2Vec2(v.x + dv.x, v.y + dv.y));
        }
        // Cleared for kinematic bodies too, so what they gathered does not burst out when they
        // turn dynamic.
        st.force = st.acceleration = st.impulse = st.velocityChange = Vec2{};
    }
    for (auto& [k, c] : colliders2D) {
        // Only colliders with their own static body are synced here; the others move with their
        // rigidbody's body.
        auto own = built2D.find(k);
        if (own == built2D.end())
            continue;
        const Transform& t = c.col->transform();
        Vec2 p = xy(t.position());
        float ang = angleOf(t);
        auto& last = last2D[k];
        if (!(p == last.first) || ang != last.second) {
            own->second->SetTransform(b2Vec2(p.x, p.y), ang);
            last = {p, ang};
        }
    }

    world2D.Step(dt, 8, 3);

    for (auto& [k, b] : bodies2D) {
        b2Body* body = b.rb->state().body;
        if (body->GetType() != b2_dynamicBody)
            continue;
        Transform& t = b.rb->transform();
        b2Vec2 p = body->GetPosition();
        Vec3 e = t.eulerAngles();
        // The simulation owns x, y and the z angle; depth and the other two angles keep their
        // values.
        t.setPosition({p.x, p.y, t.position().z});
        t.setRotation(Rotation::euler(e.x, e.y, body->GetAngle() / kDegToRad));
        // Read back from the transform rather than from Box2D, so rounding in the conversion is
        // not mistaken next step for a move by code.
        last2D[k] = {xy(t.position()), angleOf(t)};
    }

    std::map<PairKey, Pair2D> now;
    auto overlapping = [&](b2Fixture* fa, b2Fixture* fb) {
        uint64_t ka = fa->GetUserData().pointer, kb = fb->GetUserData().pointer;
        auto ca = colliders2D.find(ka), cb = colliders2D.find(kb);
        if (ca == colliders2D.end() || cb == colliders2D.end())
            return;
        PairKey key = keyOf2D(ka, kb);
        Collider2D* first = ka == key.first ? ca->second.col : cb->second.col;
        Collider2D* second = first == ca->second.col ? cb->second.col : ca->second.col;
        // A pair of kinematic bodies is found once from each side; try_emplace keeps a single
        // entry.
        now.try_emplace(key, Pair2D{first, second});
    };
    // Listed contacts may only have overlapping bounding boxes, hence IsTouching. Pairs of two
    // solid fixtures are skipped, as only triggers raise events here.
    for (b2Contact* c = world2D.GetContactList(); c; c = c->GetNext())
        if (c->IsTouching() && (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()))
            overlapping(c->GetFixtureA(), c->GetFixtureB());
    // Box2D makes contacts only where a body is dynamic, but a trigger pair needs just a body on
    // one side (as in 3D): a kinematic body against a static collider or another kinematic body
    // is found here, with the overlap test Box2D applies to sensors.
    for (auto& [k, b] : bodies2D) {
        b2Body* body = b.rb->state().body;
        if (body->GetType() != b2_kinematicBody)
            continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            for (b2Fixture* g : sensorOverlaps(*f))
                overlapping(f, g);
    }
    for (auto& [k, p] : now)
        if (!pairs2D.count(k))
            events2D.push_back({p, true});
    for (auto& [k, p] : pairs2D)
        if (!now.count(k))
            events2D.push_back({p, false});
    pairs2D = std::move(now);
}

void Physics::Impl::dispatch2D() {
    std::vector<std::pair<Pair2D, bool>> events;
    // Emptying the queue into a local keeps the loop below valid if a callback causes events2D to
    // change.
    events.swap(events2D);
    auto registered = [this](Collider2D* c) { return c && colliders2D.count(c->id().key()); };
    auto deliver = [&](const Handle<Collider2D>& selfH, const Handle<Collider2D>& otherH, bool enter) {
        Collider2D* self = selfH.get();
        if (!registered(self))
            return;
        std::vector<GameObject*> targets{&self->gameObject()};
        // The body's object is added only when it differs from the collider's, so no behaviour is
        // called twice for one side.
        if (Rigidbody2D* rb = self->attachedRigidbody(); rb && &rb->gameObject() != targets[0])
            targets.push_back(&rb->gameObject());
        for (GameObject* go : targets) {
            // Handles are collected before any call because a callback may add or remove
            // components while the list is being walked.
            std::vector<Handle<Behaviour>> receivers;
            for (auto& c : go->components())
                if (c->isBehaviour())
                    receivers.emplace_back(static_cast<Behaviour*>(c.get()));
            for (auto& h : receivers) {
                Behaviour* r = h.get();
                Collider2D* o = otherH.get();
                // Checked again before each call, since an earlier callback may have destroyed the
                // receiver, removed either collider or deactivated the object.
                if (!r || !registered(selfH.get()) || !registered(o) || !go->activeInHierarchy())
                    continue;
                if (enter)
                    r->onTriggerEnter2D(*o);
                else
                    r->onTriggerExit2D(*o);
            }
        }
    };
    for (auto& [p, enter] : events) {
        deliver(p.a, p.b, enter);
        deliver(p.b, p.a, enter);
    }
}

} // namespace eng
