/*
 * Checks the obstacle, spawner and camera components without running a frame: their registered
 * names and field order, their default values, and the problems the content check reports for
 * them. The content tests build objects in a world, pass them as scene objects or as templates,
 * and compare where each problem is located. A scene problem is located by object, component and
 * field index or name, a template problem by its file and a reason that names the object.
 */
#include <string>
#include <vector>

#include "HazardsFixture.h"
#include "hazards/CubeScaler.h"
#include "hazards/HazardComponents.h"
#include "hazards/PendulumAxe.h"
#include "hazards/PixelCamera.h"
#include "hazards/SpawnController.h"
#include "hazards/SpikeHorizontal.h"
#include "hazards/BlockMovesVertical.h"
#include "platform/render/Camera.h"

using hazards_test::expectRegisteredWithFields;

TEST(HazardRegistration, ScenesCanNameEveryComponentWithItsFieldsInOrder) {
    // The order is part of the comparison, so moving a field within a component's declaration
    // fails here even if the set of names stays the same.
    expectRegisteredWithFields({
        {"BlockMovesHorizontal", {"PATROL_TIME", "PATROL_FORCE", "minRandomRange", "maxRandomRange", "patrol", "patrolTimer"}},
        {"BlockMovesVertical", {"PATROL_TIME", "PATROL_FORCE", "minRandomRange", "maxRandomRange", "patrol", "patrolTimer"}},
        {"SpikeHorizontal", {"PATROL_FORCE", "patrol"}},
        {"SpikeVertical", {"PATROL_FORCE", "patrol"}},
        {"PendulumAxe", {"speedX", "speedY", "speedZ", "patrol", "PATROL_TIME", "patrolTimer"}},
        {"Rotator", {"speedX", "speedY", "speedZ"}},
        {"CubeScaler", {"scaleHeight", "startHeight", "scaleSpeed", "frequency", "fMin", "fMax"}},
        {"Boulder", {"fireRate", "delay", "Speed"}},
        {"TransformController", {"x", "y", "z", "frequency"}},
        {"SpawnRandom", {"Treeprefabs", "center", "size", "numberOfObjects"}},
        {"SpawnRandomBuilding", {"pieces", "spawnLocation"}},
        {"spawnRows", {"block1", "worldWidth", "worldHeight", "spawnSpeed"}},
        {"changeColor", {"TintColors", "isImage", "isText", "isTextSimple"}},
        {"RepeatFromCode", {}},
        {"SpawnController", {"spawn", "switchTimer1", "switchTimer2"}},
        {"SpawnObject", {"SpawnItem", "SpawnItem2", "SpawnItem3", "SpawnItem4", "SpawnItem5"}},
        {"PixelCamera", {"referenceHeight", "pixelsPerUnit"}},
        {"SnapToPixel", {}},
    });
}

TEST(HazardDefaults, FieldsStartAtTheirDocumentedValues) {
    // The components are plain locals, never attached to an object or started, so what is read is
    // purely their initial state.
    BlockMovesVertical block;
    EXPECT_EQ(block.PATROL_TIME, 1.0f);
    EXPECT_EQ(block.PATROL_FORCE, 1500.0f);
    EXPECT_EQ(block.minRandomRange, 0.0f);
    EXPECT_EQ(block.maxRandomRange, 1.0f);
    EXPECT_TRUE(block.patrol);
    SpikeHorizontal spike;
    // PATROL_TIME is not among the fields SpikeHorizontal declares in the table above, so a scene
    // cannot set it and the default is what the spike starts with.
    EXPECT_EQ(spike.PATROL_TIME, 1.0f);
    PendulumAxe axe;
    EXPECT_EQ(axe.PATROL_TIME, 2.0f);
    CubeScaler scaler;
    EXPECT_EQ(scaler.frequency, 0.01f);
    SpawnController sc;
    EXPECT_EQ(sc.switchTimer1, 5.0f);
    EXPECT_EQ(sc.switchTimer2, 10.0f);
    PixelCamera pc;
    EXPECT_EQ(pc.referenceHeight, 180);
    EXPECT_EQ(pc.pixelsPerUnit, 32);
}

using ContentCheckTest = hazards_test::HazardsContentTest;

TEST_F(ContentCheckTest, PatrolsAndPendulumsWithoutABodyAreReportedWhereTheySit) {
    auto& bare = world.createTemplateObject("Bare");
    // The only component without a Rigidbody beside it, and therefore the single problem expected
    // below.
    bare.addComponent<SpikeHorizontal>();
    auto& withBody = world.createTemplateObject("Body");
    // One body serves both the spike and the pendulum on this object; neither may be reported.
    withBody.addComponent<eng::Rigidbody>();
    withBody.addComponent<SpikeHorizontal>();
    withBody.addComponent<PendulumAxe>();
    auto problems = check({&bare, &withBody});
    ASSERT_EQ(problems.size(), 1u) << all(problems);
    // Index 0 is the bare object's place in the list passed to check, so the problem is pinned to
    // it and not to the second object.
    EXPECT_EQ(problems[0].path, "/objects/0/components/0");
    EXPECT_NE(problems[0].reason.find("Rigidbody"), std::string::npos);

    // In a template the object below the root is named.
    auto& piece = world.createTemplateObject("Piece");
    auto& blade = world.createTemplateObject("Blade");
    // Only the root is handed to the check, so the fault on the child is found only if the check
    // walks down the hierarchy.
    blade.transform().setParent(&piece.transform());
    blade.addComponent<PendulumAxe>();
    // The scene is left empty this time, so the one problem can come only from the template.
    problems = check({}, {&piece});
    ASSERT_EQ(problems.size(), 1u) << all(problems);
    // The fixture supplies the path Prefabs/Blocks/Hazards/Piece; the problem reports it as a
    // file, with the Resources folder in front and .json behind.
    EXPECT_EQ(problems[0].file, "Resources/Prefabs/Blocks/Hazards/Piece.json");
    // The file points only to the root's template, so the reason has to name the child object and
    // its component.
    EXPECT_NE(problems[0].reason.find("\"Blade\" PendulumAxe"), std::string::npos) << problems[0].reason;
}

TEST_F(ContentCheckTest, RefusesAFlatPulseABadPixelCameraAndASwitchOfNothing) {
    // The defaults are part of what is tested: a CubeScaler is refused until startHeight is set,
    // and a SpawnController until it has something to spawn, while a PixelCamera passes with its
    // own defaults once a Camera is present.
    struct Case {
        const char* name;
        std::function<void(eng::GameObject&)> build;
        const char* path; // empty: no problem
    } cases[] = {
        {"flat", [](eng::GameObject& o) { o.addComponent<CubeScaler>(); }, "/objects/0/components/0/fields/startHeight"},
        {"pulse", [](eng::GameObject& o) { o.addComponent<CubeScaler>().startHeight = 1; }, ""},
        {"no pixels",
         [](eng::GameObject& o) {
             // The camera is added first, which makes PixelCamera component 1 in the expected
             // path. It also keeps the missing-camera problem out of the row.
             o.addComponent<eng::Camera>();
             o.addComponent<PixelCamera>().pixelsPerUnit = 0;
         },
         "/objects/0/components/1/fields/pixelsPerUnit"},
        {"no height",
         [](eng::GameObject& o) {
             o.addComponent<eng::Camera>();
             // A negative height is used here and a zero in the row before, so between them the
             // rows cover both kinds of non-positive value.
             o.addComponent<PixelCamera>().referenceHeight = -180;
         },
         "/objects/0/components/1/fields/referenceHeight"},
        {"no camera", [](eng::GameObject& o) { o.addComponent<PixelCamera>(); }, "/objects/0/components/0"},
        {"camera",
         [](eng::GameObject& o) {
             o.addComponent<eng::Camera>();
             o.addComponent<PixelCamera>();
         },
         ""},
        {"switch", [](eng::GameObject& o) { o.addComponent<SpawnController>(); }, "/objects/0/components/0/fields/spawn"},
    };
    for (const auto& c : cases) {
        auto& o = world.createTemplateObject(c.name);
        c.build(o);
        auto problems = check({&o});
        if (std::string(c.path).empty()) {
            EXPECT_TRUE(problems.empty()) << c.name << ": " << all(problems);
        } else {
            // Stops the test before the first problem is indexed if there is none, and prints the
            // whole list if there are several.
            ASSERT_EQ(problems.size(), 1u) << c.name << ": " << all(problems);
            EXPECT_EQ(problems[0].path, c.path) << c.name;
        }
    }
}
