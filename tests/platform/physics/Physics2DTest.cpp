/*
 * Checks 2D triggers and bodies by stepping a small world and comparing the exact list of events
 * each side recorded. Objects are moved by velocity or by writing their transform, then stepped,
 * because the events and changes tested here show up during a step. A step lasts 0.02 seconds, so
 * distances and speeds below follow from the step counts. The tests that loop over cases destroy
 * their objects and step once more before building the next pair.
 */
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"

#include "PhysicsFixture.h"

namespace eng::test {

namespace {
// Keeps events in order of arrival, so comparing the whole list also catches duplicates and a
// wrong order. The other object's name is stored as text and stays readable after that object is
// destroyed.
struct Recorder2D : Behaviour {
    ENG_COMPONENT(Recorder2D)
    std::vector<std::string> events;
    void onTriggerEnter2D(Collider2D& c) override { events.push_back("enter " + c.gameObject().name()); }
    void onTriggerExit2D(Collider2D& c) override { events.push_back("exit " + c.gameObject().name()); }
};
} // namespace

// At speed 5 the puck moves 0.1 a step. The zone spans x from -1 to 1 and the puck's radius is
// 0.25, so they overlap while its centre is between -1.25 and 1.25. After 30 steps it is at -1,
// inside; after 60 it is at 2, outside.
TEST_F(PhysicsTest, Trigger2DEnterAndExitReachBothSidesOnce) {
    GameObject& zone = world.createObject("Zone");
    auto& zc = zone.addComponent<BoxCollider2D>();
    zc.size = {2, 2};
    zc.isTrigger = true;
    auto& zoneRec = zone.addComponent<Recorder2D>();
    zoneRec.setEnabled(false); // delivered all the same

    GameObject& puck = world.createObject("Puck");
    puck.transform().setPosition({-4, 0, 0});
    puck.addComponent<CircleCollider2D>().radius = 0.25f;
    auto& rb = puck.addComponent<Rigidbody2D>();
    rb.gravityScale = 0;
    auto& puckRec = puck.addComponent<Recorder2D>();
    rb.setVelocity({5, 0});

    step(30);
    EXPECT_EQ(zoneRec.events, (std::vector<std::string>{"enter Puck"}));
    EXPECT_EQ(puckRec.events, (std::vector<std::string>{"enter Zone"}));
    // Reaching -1 exactly on schedule also shows that the trigger didn't slow the puck.
    EXPECT_NEAR(puck.transform().position().x, -1, 1e-3f);
    step(30);
    EXPECT_EQ(zoneRec.events, (std::vector<std::string>{"enter Puck", "exit Puck"}));
}

// A trigger pair needs a trigger on one side and a body on at least one, as in 3D: kinematic and
// dynamic bodies alike, whichever side moves.
TEST_F(PhysicsTest, Trigger2DPairsFollowTheBodyKindsOnBothSides) {
    // Static stands for a collider with no Rigidbody2D at all, as give() shows.
    enum class Kind { Static, Kinematic, Dynamic };
    struct Case {
        const char* name;
        Kind zone, mover;
        bool moverIsTrigger;
        // Whether enter and exit are expected, for both sides alike. It is false just for the two
        // rows where neither side has a body; a second trigger doesn't make up for that.
        bool events;
    } cases[] = {
        {"static zone, static mover", Kind::Static, Kind::Static, false, false},
        {"static zone, kinematic mover", Kind::Static, Kind::Kinematic, false, true},
        {"static zone, dynamic mover", Kind::Static, Kind::Dynamic, false, true},
        {"kinematic zone, static mover", Kind::Kinematic, Kind::Static, false, true},
        {"kinematic zone, kinematic mover", Kind::Kinematic, Kind::Kinematic, false, true},
        {"kinematic zone, dynamic mover", Kind::Kinematic, Kind::Dynamic, false, true},
        {"dynamic zone, static mover", Kind::Dynamic, Kind::Static, false, true},
        {"dynamic zone, kinematic mover", Kind::Dynamic, Kind::Kinematic, false, true},
        {"dynamic zone, dynamic mover", Kind::Dynamic, Kind::Dynamic, false, true},
        {"static zone, kinematic trigger mover", Kind::Static, Kind::Kinematic, true, true},
        {"static trigger zone, static trigger mover", Kind::Static, Kind::Static, true, false},
    };
    // With no gravity, dynamic bodies stay where the transform puts them, so one set of positions
    // serves all kinds. The fixture is built anew for each test, so this setting doesn't reach the
    // others.
    physics.setGravity2D({0, 0});
    auto give = [](GameObject& go, Kind k) {
        if (k == Kind::Static)
            return;
        auto& rb = go.addComponent<Rigidbody2D>();
        rb.isKinematic = k == Kind::Kinematic;
        rb.gravityScale = 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& zone = world.createObject("Zone");
        auto& zc = zone.addComponent<BoxCollider2D>();
        zc.size = {2, 2};
        zc.isTrigger = true;
        give(zone, c.zone);
        auto& zoneRec = zone.addComponent<Recorder2D>();
        GameObject& mover = world.createObject("Mover");
        // Starts well clear: the mover's right edge is at -3.75 and the zone begins at -1.
        mover.transform().setPosition({-4, 0, 0});
        auto& mc = mover.addComponent<CircleCollider2D>();
        mc.radius = 0.25f;
        mc.isTrigger = c.moverIsTrigger;
        give(mover, c.mover);
        auto& moverRec = mover.addComponent<Recorder2D>();
        // Moved by its transform: the same for every kind of body.
        const std::vector<std::string> none, entered{"enter Mover"}, left{"enter Mover", "exit Mover"};
        // Steps before the move, so the pair is known to the physics while still apart and a false
        // early event would show.
        step(2);
        EXPECT_EQ(zoneRec.events, none);
        // Puts the centre inside the zone in one jump, without passing over its edge.
        mover.transform().setPosition({0.5f, 0, 0});
        step();
        EXPECT_EQ(zoneRec.events, c.events ? entered : none);
        // The mover hears of the entry as well, even when it is a trigger itself, and just once.
        EXPECT_EQ(moverRec.events.size(), c.events ? 1u : 0u);
        step(2);
        EXPECT_EQ(zoneRec.events, c.events ? entered : none); // enter once, not again while inside
        mover.transform().setPosition({4, 0, 0});
        step();
        EXPECT_EQ(zoneRec.events, c.events ? left : none);
        EXPECT_EQ(moverRec.events, c.events ? (std::vector<std::string>{"enter Zone", "exit Zone"}) : none);
        // The recorders go with their objects, so all checks on them must come before this. The
        // extra step runs with both gone, which keeps this case's pair out of the next one.
        world.destroy(&zone);
        world.destroy(&mover);
        step();
    }
}

// Shape fields, scale and the trigger flag written at run time reach Box2D at the next step.
TEST_F(PhysicsTest, Collider2DChangesAtRunTimeTakeEffect) {
    // Each grow function changes one property so that the zone reaches a puck it didn't touch
    // before. The puck covers x from 2.75 to 3.25 and the zone at first ends at 0.5. Size 8 and
    // scale 8 both stretch it to 4; offset 3 moves it to 2.5 through 3.5.
    struct Case {
        const char* name;
        void (*grow)(GameObject& zone);
    } cases[] = {
        {"size", [](GameObject& z) { z.getComponent<BoxCollider2D>()->size = {8, 2}; }},
        {"offset", [](GameObject& z) { z.getComponent<BoxCollider2D>()->offset = {3, 0}; }},
        {"scale", [](GameObject& z) { z.transform().setLocalScale({8, 1, 1}); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& zone = world.createObject("Zone");
        auto& zc = zone.addComponent<BoxCollider2D>();
        zc.size = {1, 2};
        zc.isTrigger = true;
        auto& rec = zone.addComponent<Recorder2D>();
        GameObject& puck = world.createObject("Puck");
        puck.transform().setPosition({3, 0, 0});
        puck.addComponent<CircleCollider2D>().radius = 0.25f;
        puck.addComponent<Rigidbody2D>().gravityScale = 0;
        // Lets the original shape take part in steps first, so the later change tests an update
        // and not the first setup.
        step(2);
        EXPECT_TRUE(rec.events.empty());
        c.grow(zone);
        step();
        EXPECT_EQ(rec.events, (std::vector<std::string>{"enter Puck"}));
        // No longer a trigger: it leaves the sensor pairs.
        zc.isTrigger = false;
        // The test doesn't move the puck, so the exit has to follow from the cleared flag.
        step();
        EXPECT_EQ(rec.events, (std::vector<std::string>{"enter Puck", "exit Puck"}));
        world.destroy(&zone);
        world.destroy(&puck);
        step();
    }
}

// Ten steps are 0.2 seconds, giving a fall speed of 9.8 * 0.2 = 1.96. This relies on the default
// gravity and on gravityScale being left alone.
TEST_F(PhysicsTest, Rigidbody2DFallsUnderGravity2DAndTeleports) {
    GameObject& p = world.createObject("P");
    p.addComponent<CircleCollider2D>();
    auto& rb = p.addComponent<Rigidbody2D>();
    step(10);
    EXPECT_NEAR(rb.velocity().y, -9.8f * 0.2f, 1e-3f);
    // Only x is checked after the jump, since the body is still falling and y has already changed.
    p.transform().setPosition({3, 4, 0});
    step();
    EXPECT_NEAR(p.transform().position().x, 3, 1e-4f);
    // With gravity and velocity both zero nothing accelerates the body, so the last check can ask
    // for exact equality.
    physics.setGravity2D({0, 0});
    rb.setVelocity({});
    step(5);
    EXPECT_EQ(rb.velocity(), Vec2{});
}

} // namespace eng::test
