/*
 * Runs the scenery behaviours in a small world: random and grid spawning, tinting, a bobbing move
 * and a timed switch. Each test sets a component's public fields before stepping the first frame,
 * then steps on and reads back children, positions, colours or the enabled flag. Expected values
 * are worked out by hand from those fields. Copies are recognised by the name prefix of the
 * template they came from.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "HazardsFixture.h"
#include "hazards/RepeatFromCode.h"
#include "hazards/SpawnController.h"
#include "hazards/SpawnRandom.h"
#include "hazards/SpawnRandomBuilding.h"
#include "hazards/changeColor.h"
#include "hazards/spawnRows.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using hazards_test::HazardsTest;

namespace {

struct SpawnersTest : HazardsTest {
    // The template is registered under its bare name, while the reference adds "Prefabs/" to the
    // path. The reference holds a pointer to an object in the fixture's world, so it must not be
    // used after that world is gone.
    eng::TemplateRef prototype(const std::string& name) {
        auto& t = world.createTemplateObject(name);
        t.addComponent<eng::MeshRenderer>();
        return eng::TemplateRef{"Prefabs/" + name, &t};
    }
    static size_t childrenNamed(const eng::GameObject& parent, const std::string& prefix) {
        size_t n = 0;
        for (const eng::Transform* c : parent.transform().children())
            if (c->gameObject().name().rfind(prefix, 0) == 0)
                ++n;
        return n;
    }
};

// A stand-in for the director: a behaviour the schedule switches.
class Switched final : public eng::Behaviour {
public:
    ENG_COMPONENT(Switched)
};

} // namespace

// The copies must be children of the spawner: the first half of the test reads them through its
// transform, and the second half relies on them being destroyed along with it.
TEST_F(SpawnersTest, SpawnRandomPutsItsCopiesInTheBoxAtOneHeightUnderItself) {
    auto& o = world.createObject("Grove");
    o.transform().setPosition({100, 1, -4});
    auto& s = o.addComponent<SpawnRandom>();
    s.Treeprefabs = {prototype("Pine"), prototype("Oak")};
    s.size = {10, 2, 6};
    tw.frames(1);
    // The centre is never set here, so the behaviour has to take it from its own object's
    // position.
    EXPECT_EQ(s.center, (eng::Vec3{100, 1, -4}));
    // No count is given above, so twenty is the component's default.
    ASSERT_EQ(o.transform().childCount(), 20u);
    bool pine = false, oak = false;
    for (const eng::Transform* c : o.transform().children()) {
        const eng::Vec3 p = c->position();
        // The height is the position's y plus the whole of size.y, 1 + 2 = 3. Unlike x and z, it
        // is neither halved nor random.
        EXPECT_FLOAT_EQ(p.y, 3);
        // The box reaches half its size to each side of the centre: x is 100 ± 5, so 95 to 105,
        // and z is -4 ± 3, so -7 to -1.
        EXPECT_GE(p.x, 95);
        EXPECT_LE(p.x, 105);
        EXPECT_GE(p.z, -7);
        EXPECT_LE(p.z, -1);
        EXPECT_LT(eng::Rotation::angle(c->rotation(), eng::Rotation::identity()), 1e-3f);
        pine |= c->gameObject().name().rfind("Pine", 0) == 0;
        oak |= c->gameObject().name().rfind("Oak", 0) == 0;
    }
    // Both templates must turn up among the twenty copies. With an even pick, one of them would be
    // missing about twice in a million runs.
    EXPECT_TRUE(pine && oak);
    // The copies go with the spawner (its course piece).
    const size_t before = world.objectCount();
    world.destroy(&o);
    tw.frames(1);
    // The spawner and its twenty copies make 21 objects.
    EXPECT_EQ(world.objectCount(), before - 21);
}

TEST_F(SpawnersTest, SpawnRandomMakesAtMostTwentyAndNothingWithoutTemplates) {
    // The count is held between 0 and 20: 25 asked gives 20 and -3 gives none. Without templates
    // even a valid 10 gives none.
    struct Case {
        int asked;
        bool templates;
        size_t made;
    } cases[] = {{0, true, 0}, {7, true, 7}, {20, true, 20}, {25, true, 20}, {-3, true, 0}, {10, false, 0}};
    for (const Case& c : cases) {
        // Spawners of earlier cases stay in the world, so the check counts only the children of
        // this case's own object.
        auto& o = world.createObject();
        auto& s = o.addComponent<SpawnRandom>();
        if (c.templates)
            s.Treeprefabs = {prototype("Tree")};
        s.numberOfObjects = c.asked;
        s.size = {4, 0, 4};
        tw.frames(1);
        EXPECT_EQ(o.transform().childCount(), c.made) << c.asked;
    }
}

TEST_F(SpawnersTest, SpawnRandomDrawsItsFortyPlacesWhateverItMakes) {
    // Two worlds with one seed: one spawner making nothing and one without templates leave the
    // random source at the same point.
    auto after = [](int count, bool templates) {
        // A separate world with a fixed seed keeps draws made elsewhere in the fixture from
        // shifting the sequence.
        eng::test::TestWorld w(7);
        auto& t = w->createTemplateObject("T");
        auto& o = w->createObject();
        auto& s = o.addComponent<SpawnRandom>();
        if (templates)
            s.Treeprefabs = {eng::TemplateRef{"T", &t}};
        s.numberOfObjects = count;
        s.size = {4, 0, 4};
        w.frames(1);
        // The next value stands for the source's position: two runs agree here when they have used
        // up the same draws.
        return w->random().value();
    };
    EXPECT_EQ(after(0, true), after(5, false));
    // Forty draws are twenty places times two axes, x and z, each within half of the size 4, so -2
    // to 2. The value after them must match, which ties later random results in a world to this
    // fixed number of draws.
    eng::Random fresh(7);
    for (int i = 0; i < 40; ++i)
        fresh.range(-2.0f, 2.0f);
    EXPECT_EQ(after(0, true), fresh.value());
}

TEST_F(SpawnersTest, SpawnRandomBuildingPlacesOneAtTheSpotUnderItself) {
    auto& spot = world.createObject("Spot");
    spot.transform().setPosition({50, 0, 8});
    spot.transform().setEulerAngles({0, 90, 0});
    auto& o = world.createObject("Town");
    o.transform().setPosition({45, 0, 0});
    auto& b = o.addComponent<SpawnRandomBuilding>();
    b.pieces = {prototype("House"), prototype("Tower"), prototype("Shop")};
    b.spawnLocation = &spot.transform();
    tw.frames(1);
    ASSERT_EQ(o.transform().childCount(), 1u);
    const eng::Transform* house = o.transform().child(0);
    // The copy is a child of Town at x 45 but stands at the spot's world position, so its local
    // offset has to make up the difference.
    EXPECT_NEAR(house->position().x, 50, 1e-4f);
    EXPECT_NEAR(house->position().z, 8, 1e-4f);
    // The copy also takes the spot's quarter turn. Comparing by angle avoids depending on how the
    // rotation is stored.
    EXPECT_LT(eng::Rotation::angle(house->rotation(), spot.transform().rotation()), 1e-2f);

    // A spawn location without any pieces must be harmless and make nothing.
    auto& empty = world.createObject();
    empty.addComponent<SpawnRandomBuilding>().spawnLocation = &spot.transform();
    tw.frames(1);
    EXPECT_EQ(empty.transform().childCount(), 0u);
}

TEST_F(SpawnersTest, SpawnRowsFillsItsGridColumnByColumnOneBlockPerWait) {
    auto& o = world.createObject("Field");
    o.transform().setPosition({10, 0, 0});
    auto& rows = o.addComponent<spawnRows>();
    rows.block1 = prototype("Block");
    rows.worldWidth = 3;
    rows.worldHeight = 2;
    rows.spawnSpeed = 0; // still a frame per wait
    // Waits: column 0 (1 + 2), column 1 (1 + 2), column 2 (1 + 2).
    struct Step {
        // Frames 3 and 4 add the blocks of column 0, 6 and 7 those of column 1, and 9 and 10 those
        // of column 2. Frames 2, 5 and 8 add none because each column costs one wait more than its
        // blocks. The last step runs five extra frames to show that the grid stops at 3 × 2 = 6.
        int frames;
        size_t blocks;
    } steps[] = {{1, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 2}, {1, 3}, {1, 4}, {1, 4}, {1, 5}, {1, 6}, {5, 6}};
    for (const Step& s : steps) {
        tw.frames(s.frames);
        EXPECT_EQ(o.transform().childCount(), s.blocks) << "after frame " << world.time().frameCount();
    }
    std::vector<eng::Vec3> places;
    // Local positions leave out the field's own x of 10. The order of the children then shows that
    // z runs fastest within a column.
    for (const eng::Transform* c : o.transform().children())
        places.push_back(c->localPosition());
    EXPECT_EQ(places, (std::vector<eng::Vec3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {2, 0, 0}, {2, 0, 1}}));
    // The last block has local x 2, which under a parent at x 10 is 12 in the world.
    EXPECT_NEAR(o.transform().child(5)->position().x, 12, 1e-4f);
}

TEST_F(SpawnersTest, ChangeColorTintsEveryRendererBelowItFromItsList) {
    auto& o = world.createObject("Tree");
    auto& trunk = o.addComponent<eng::MeshRenderer>();
    auto& leaves = world.createObject("Leaves");
    leaves.transform().setParent(&o.transform());
    auto& crown = leaves.addComponent<eng::MeshRenderer>();
    auto& other = world.createObject("Other").addComponent<eng::MeshRenderer>();
    // This sharing makes the last check matter: tinting the shared material in place would turn
    // this renderer green too.
    other.setSharedMaterial(trunk.sharedMaterial()); // shares the trunk's material
    const eng::Rgba green{0.1f, 0.6f, 0.2f, 1};
    auto& c = o.addComponent<changeColor>();
    // A single entry leaves the pick only one outcome.
    c.TintColors = {green};
    tw.frames(1);
    // The object's own renderer and its child's are collected; the unrelated object's is not.
    EXPECT_EQ(c.rend.size(), 2u);
    EXPECT_EQ(trunk.sharedMaterial()->getColor("_BaseColor"), green);
    EXPECT_EQ(crown.sharedMaterial()->getColor("_BaseColor"), green);
    // Still white, so the trunk was tinted through a material of its own.
    EXPECT_EQ(other.sharedMaterial()->getColor("_BaseColor"), eng::Rgba::white());
}

TEST_F(SpawnersTest, ChangeColorSkipsWhatItCannotTint) {
    // An empty list with every flag set, and a flag naming a widget the object lacks.
    auto& a = world.createObject("A");
    auto& ra = a.addComponent<eng::MeshRenderer>();
    auto& image = a.addComponent<eng::Image>();
    auto& ca = a.addComponent<changeColor>();
    // The Image is present and flagged, so only the empty colour list can keep it white.
    ca.isImage = ca.isText = ca.isTextSimple = true;
    auto& b = world.createObject("B");
    auto& text = b.addComponent<eng::Text>();
    auto& cb = b.addComponent<changeColor>();
    const eng::Rgba red{1, 0, 0, 1};
    cb.TintColors = {red};
    // This object has a Text but no Image. Red on the Text shows that a flag without its widget
    // does not stop the rest of the tinting.
    cb.isImage = cb.isText = cb.isTextSimple = true;
    tw.frames(1);
    EXPECT_EQ(ra.sharedMaterial()->getColor("_BaseColor"), eng::Rgba::white());
    EXPECT_EQ(image.color, eng::Rgba::white());
    EXPECT_EQ(text.color, red);
}

TEST_F(SpawnersTest, RepeatFromCodeBobsBetweenOneAndMinusOneEveryTwoSeconds) {
    auto& parent = world.createObject("Piece");
    // A raised parent separates local from world height: all readings below are local and swing
    // around 0, not 5.
    parent.transform().setPosition({0, 5, 0});
    auto& o = world.createObject("Balloon");
    o.transform().setParent(&parent.transform());
    o.transform().setLocalPosition({0.5f, 0, 0.5f});
    o.addComponent<RepeatFromCode>();
    tw.frames(1); // the first call comes the frame after
    const double t0 = world.time().timeAsDouble();
    float lo = 10, hi = -10;
    std::vector<std::pair<double, float>> samples;
    // Eight seconds cover four full periods; the small excess takes in the end of the last one.
    while (world.time().timeAsDouble() - t0 < 8.05) {
        tw.frames(1);
        const double t = world.time().timeAsDouble() - t0;
        const eng::Vec3 p = o.transform().localPosition();
        lo = std::min(lo, p.y), hi = std::max(hi, p.y);
        // The first move lasts one second and also brings x and z from 0.5 to 0, so they are
        // checked only once it is over.
        if (t > 1.1) {
            EXPECT_NEAR(p.x, 0, 1e-4f);
            EXPECT_NEAR(p.z, 0, 1e-4f);
        }
        samples.emplace_back(t, p.y);
    }
    EXPECT_NEAR(hi, 1, 0.01f);
    EXPECT_NEAR(lo, -1, 0.01f);
    // At the tops (odd seconds) and the bottoms (even seconds), period two seconds.
    auto at = [&](double when) {
        // Returns the height of the first sample at or after the given time, with a little slack
        // for rounding. If there is none, 99 makes the comparison fail.
        for (auto& [t, y] : samples)
            if (t >= when - 1e-6)
                return y;
        return 99.0f;
    };
    // Times are shifted by one frame of a sixtieth of a second because the motion starts a frame
    // after t0.
    for (double top : {1.0, 3.0, 5.0, 7.0})
        EXPECT_NEAR(at(top + 1.0 / 60), 1, 0.02f) << top;
    for (double bottom : {2.0, 4.0, 6.0})
        EXPECT_NEAR(at(bottom + 1.0 / 60), -1, 0.02f) << bottom;
    // Halfway down the move is at the middle: smooth easing is symmetric.
    EXPECT_NEAR(at(1.5 + 1.0 / 60), 0, 0.1f);
}

TEST_F(SpawnersTest, SpawnControllerSwitchesTheDirectorOnAndOffByItsSchedule) {
    auto& director = world.createObject("GM");
    auto& gm = director.addComponent<Switched>();
    // Starting switched off means that the first "on" sample can only come from the schedule.
    gm.setEnabled(false);
    auto& o = world.createObject("Switch");
    auto& s = o.addComponent<SpawnController>();
    s.spawn = &gm;
    struct Sample {
        // Times are absolute seconds. The switch comes on around 5 s, and the samples at 15.17 and
        // 25.35 land in short gaps: it is on again by 15.3 and 25.5.
        double at;
        bool on;
    } samples[] = {{4.9, false},  {5.1, true},  {15.0, true},  {15.17, false}, {15.3, true},
                   {25.2, true},  {25.35, false}, {25.5, true}, {35.5, true},  {35.9, true}};
    for (const Sample& x : samples) {
        // Steps only the remaining difference, so the samples must stay in ascending order.
        tw.simulate(x.at - world.time().timeAsDouble());
        EXPECT_EQ(gm.enabled(), x.on) << "at " << world.time().timeAsDouble();
        // At each sample at least one of the two timers must still be running.
        EXPECT_FALSE(s.switchTimer1 <= 0 && s.switchTimer2 <= 0);
    }
}
