/*
 * Drives scene loading through a World and checks what a request, a finished load and a refused
 * load each leave behind. A request enters through loadScene and takes effect in the next frame()
 * or in a direct applySceneLoad(), whose result tells whether the scene started. The tests on the
 * fixture's world read scenes from the fixture assets, while the others write a small asset folder
 * and connect it with installContent. Callback order is read from Probe's static members, which a
 * new World resets, so constructing a second World in a test also clears what the first one
 * recorded.
 */
#include <gtest/gtest.h>

#include "HostileFiles.h"
#include "TestComponents.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/SceneFiles.h"

using namespace eng;

namespace {

// The list is a member because the world gets its address, not a copy: the list has to stay in
// place for as long as a test requests scenes.
class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.provide(std::make_unique<ContentLibrary>(world, fixtureAssets(), testRegistry()));
        Result<SceneList> r = loadSceneList(fixtureAssets());
        // A fatal failure here makes gtest skip the test body, so no test runs against a list that
        // was not read.
        ASSERT_TRUE(r.ok());
        list = std::move(r.value);
        world.setSceneSource(&list);
    }

    World world{quietWorld()};
    SceneList list;
};

} // namespace

TEST_F(SceneLoadTest, ListResolvesIndexesAndNamesIgnoringCase) {
    EXPECT_EQ(list.names(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(list.indexOf("beta"), 1);
    // A name with the folder in front resolves as well: "scenes/GAMMA" finds Gamma at index 2.
    EXPECT_EQ(list.indexOf("scenes/GAMMA"), 2);
    EXPECT_EQ(list.indexOf("Delta"), -1);
    SceneList dup({"Menu", "menu"}, {});
    EXPECT_EQ(dup.indexOf("MENU"), 0); // first match wins

    // The game's own list starts with the scenes the menus load by index.
    Result<std::vector<std::string>> real = readBuildList(BLITZORB_TEST_ASSETS);
    ASSERT_TRUE(real.ok());
    // Asserted, not expected, because begin() + 3 below is undefined for a shorter list.
    ASSERT_GE(real.value.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(real.value.begin(), real.value.begin() + 3),
              (std::vector<std::string>{"MainMenu", "LevelSelection", "Run"}));
}

TEST_F(SceneLoadTest, LoadIsDeferredToTheNextFrameAndTheLastRequestWins) {
    // Index 0 is Alpha, which holds Hero; the second request replaces it before any frame runs, so
    // only Gamma (index 2) with its object G is built.
    world.loadScene(0);
    world.loadScene("gamma");
    EXPECT_TRUE(world.sceneLoadPending());
    EXPECT_EQ(world.objectCount(), 0u); // nothing happens at the request
    world.frame();
    EXPECT_FALSE(world.sceneLoadPending());
    EXPECT_EQ(world.activeSceneIndex(), 2);
    EXPECT_EQ(world.activeSceneName(), "Gamma");
    EXPECT_NE(world.findByName("G"), nullptr);
    EXPECT_EQ(world.findByName("Hero"), nullptr); // the earlier request never built

    // A request made during a frame is applied at the start of the next one.
    world.loadScene(1);
    EXPECT_NE(world.findByName("G"), nullptr);
    world.frame();
    EXPECT_EQ(world.findByName("G"), nullptr);
    EXPECT_NE(world.findByName("Holder"), nullptr);
    EXPECT_EQ(world.activeSceneName(), "Beta");
}

TEST_F(SceneLoadTest, NewSceneGetsCreationCallbacksAtTheLoadAndFirstFrameCallbacksAfter) {
    world.loadScene("Gamma");
    world.frame();
    // Drops the events of the first load, so the list below starts with the destruction of the old
    // G.
    Probe::events.clear();

    world.loadScene("Gamma"); // the same scene again builds it afresh
    ASSERT_NE(world.findByName("G"), nullptr);
    // The id is copied out because the load destroys this object. The new G has the same name, so
    // only a different id proves that it was rebuilt.
    ObjectId before = world.findByName("G")->id();
    world.frame(); // load applied at the start of this frame
    GameObject* after = world.findByName("G");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->id(), before);
    // The old scene is torn down before the new one awakes, and start and update follow within the
    // same frame.
    EXPECT_EQ(Probe::events, (std::vector<std::string>{"G:onDestroy", "G:awake", "G:onEnable", "G:start", "G:update"}));

    // Started by the program: callbacks at the call, first-frame ones in the first frame.
    Probe::events.clear();
    world.loadScene(2);
    // Applies the request without running a frame, which is why start and update are absent from
    // the events at this point.
    ASSERT_TRUE(world.applySceneLoad());
    EXPECT_EQ(Probe::events, (std::vector<std::string>{"G:onDestroy", "G:awake", "G:onEnable"}));
    // The events are not cleared in between, so the next list repeats the first three and adds
    // just what this frame contributed.
    world.frame();
    EXPECT_EQ(Probe::events, (std::vector<std::string>{"G:onDestroy", "G:awake", "G:onEnable", "G:start", "G:update"}));
}

TEST_F(SceneLoadTest, SurvivorsKeepTheirStateAndClassStateIsNotReset) {
    GameObject& keeper = world.createObject("Keeper");
    Probe& kp = keeper.addComponent<Probe>();
    kp.count = 41;
    world.dontDestroyOnLoad(keeper);
    GameObject& child = world.createObject("KeeperChild");
    // The child is never marked itself; it survives as part of the subtree of an object that is.
    child.transform().setParent(&keeper.transform());
    GameObject& loser = world.createObject("Loser");
    // A handle can be tested after its object is gone, while the reference loser must not be used
    // once the load has run.
    Handle<GameObject> loserHandle = &loser;

    world.loadScene("Gamma");
    world.frame();
    world.loadScene("Alpha");
    world.frame();
    EXPECT_FALSE(loserHandle);
    ASSERT_EQ(world.findByName("Keeper"), &keeper);
    EXPECT_EQ(kp.count, 41);
    EXPECT_EQ(world.findByName("KeeperChild"), &child);
    EXPECT_EQ(world.findByName("G"), nullptr);
    EXPECT_NE(world.findByName("Hero"), nullptr);
    // Keeper, G (first load) and Hero awoke; class-level state counts them all.
    EXPECT_EQ(Probe::created, 3);

    // Keep this at the end: constructing another World clears the counts even though the first
    // World is still alive.
    World fresh(quietWorld());
    EXPECT_EQ(Probe::created, 0); // only a new World resets it
}

TEST_F(SceneLoadTest, ABrokenSceneIsNotStarted) {
    TempAssets assets;
    assets.write("build.json", "{\"scenes\": [\"Good\", \"Bad\"]}");
    assets.write("scenes/Good.json", "{\"objects\": [{\"name\": \"Fine\", \"components\": [{\"type\": \"Probe\"}]}]}");
    // The first object is valid and the fault sits in the second, so a loader that built objects
    // while reading would leave Half behind.
    assets.write("scenes/Bad.json", "{\"objects\": [{\"name\": \"Half\", \"components\": [{\"type\": \"Probe\"}]},"
                                    " {\"name\": \"Worse\", \"components\": [{\"type\": \"Nope\"}]}]}");
    World w(quietWorld());
    // An empty result means the folder was accepted. The fault in Bad.json does not show here,
    // only when that scene is loaded.
    ASSERT_TRUE(installContent(w, assets.path(), testRegistry()).empty());

    w.loadScene("Bad");
    EXPECT_FALSE(w.applySceneLoad());
    EXPECT_EQ(w.findByName("Half"), nullptr);
    EXPECT_EQ(Probe::created, 0); // none of the broken file ran
    EXPECT_TRUE(w.log().contains("scenes/Bad.json: /objects/1/components/0/type: unknown component 'Nope'"));
    EXPECT_TRUE(w.log().contains("Scene 'Bad' not started"));
    // With no scene started yet, the active index is -1.
    EXPECT_EQ(w.activeSceneIndex(), -1);

    // An index outside the list is accepted as a request and fails when it is applied.
    w.loadScene(7);
    EXPECT_FALSE(w.applySceneLoad());
    EXPECT_TRUE(w.log().contains("Scene load failed: no scene with build index 7 (the list has 2)"));
    w.loadScene("good");
    EXPECT_TRUE(w.applySceneLoad());
    EXPECT_EQ(w.activeSceneName(), "Good");
    EXPECT_EQ(w.activeSceneIndex(), 0);
    // Taken as a baseline and required to be above zero; otherwise the later comparisons would
    // also hold for an emptied world.
    size_t running = w.sceneObjects().size();
    ASSERT_GT(running, 0u);

    // A refused scene leaves the running one as it was.
    w.loadScene("Bad");
    EXPECT_FALSE(w.applySceneLoad());
    EXPECT_EQ(w.sceneObjects().size(), running);
    EXPECT_EQ(w.activeSceneName(), "Good");
    w.loadScene(-1);
    EXPECT_FALSE(w.applySceneLoad());
    EXPECT_TRUE(w.log().contains("Scene load failed: no scene with build index -1 (the list has 2)"));
    EXPECT_EQ(w.sceneObjects().size(), running);
}

TEST(SceneLoad, ACallGivesATextOperationItsArgumentAndNoOtherOperationOne) {
    struct Case {
        // JSON text placed in the scene as the value of onPress; target 1 is the id of the object
        // that carries the Probe.
        const char* call;
        const char* problem; // empty: the scene loads and the call says `said`
        const char* said;
    };
    // An empty argument still counts as one: "" loads and sets said to "", while leaving the key
    // out is refused. The last row gives only the path of the problem, since the check below
    // compares the start of a line.
    const Case cases[] = {
        {R"({"target": 1, "operation": "Say", "argument": "Store"})", "", "Store"},
        {R"({"target": 1, "operation": "Say", "argument": ""})", "", ""},
        {R"({"target": 1, "operation": "Ping"})", "", "-"},
        {R"({"target": 1, "operation": "Say"})",
         "/objects/0/components/0/fields/onPress/argument: Probe.Say takes a text argument; the call gives none", ""},
        {R"({"target": 1, "operation": "Ping", "argument": "Store"})",
         "/objects/0/components/0/fields/onPress/argument: Probe.Ping takes no argument", ""},
        {R"({"target": 1, "operation": "Say", "argument": 3})", "/objects/0/components/0/fields/onPress/argument", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        TempAssets assets;
        assets.write("build.json", "{\"scenes\": [\"S\"]}");
        // The call is spliced in between two raw strings, and the closing run ends the fields,
        // component, component list, object, object list and file in that order.
        assets.write("scenes/S.json", std::string(R"({"objects": [{"id": 1, "name": "P", "components": [{"type": "Probe", )") +
                                          R"("fields": {"label": "-", "onPress": )" + c.call + "}}]}]}");
        World w(quietWorld());
        ASSERT_TRUE(installContent(w, assets.path(), testRegistry()).empty());
        w.loadScene("S");
        bool loaded = w.applySceneLoad();
        // Tests the first character, so an empty problem text marks a case that must load.
        if (*c.problem) {
            EXPECT_FALSE(loaded);
            bool named = false;
            for (const std::string& line : w.log().lines())
                named = named || line.find(std::string("scenes/S.json: ") + c.problem) == 0;
            EXPECT_TRUE(named) << c.problem;
            continue;
        }
        ASSERT_TRUE(loaded);
        Probe* p = w.findByName("P")->getComponent<Probe>();
        // Ping leaves said alone, so the marker set here must still be there after its call; Say
        // overwrites it, even with an empty text.
        p->said = "-";
        EXPECT_TRUE(p->onPress.invoke());
        EXPECT_EQ(p->said, c.said);
    }
}

// A case can be refused at one of three points: when the content is installed, when a template is
// loaded directly, or when the scene is applied. Each branch checks for the case's expected
// message.
TEST(SceneLoad, HostileFilesAreRefusedAtLoad) {
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.what);
        TempAssets assets, outside;
        // Written before the case lays its files, so a case can replace it with a build.json of
        // its own.
        assets.write("build.json", "{\"scenes\": [\"S\"]}");
        c.lay(assets, outside.path());
        World w(quietWorld());
        Problems listed = installContent(w, assets.path(), testRegistry());
        if (!listed.empty()) { // build.json itself is the broken file
            // Comparing with a list made of the first problem alone requires that there is exactly
            // one.
            EXPECT_EQ(listed, Problems{listed.front()});
            EXPECT_EQ(listed.front().text(), c.expected);
            continue;
        }
        // These cases ask the library for the template directly, so the result carries the problem
        // and no log is needed.
        if (c.templatePath) {
            Result<TemplateRef> t = w.find<ContentLibrary>()->loadTemplate(c.templatePath);
            EXPECT_FALSE(t.value.root);
            ASSERT_EQ(t.problems.size(), 1u);
            EXPECT_EQ(t.problems.front().text(), c.expected);
            continue;
        }
        w.loadScene("S");
        EXPECT_FALSE(w.applySceneLoad());
        EXPECT_TRUE(w.log().contains(c.expected)) << c.expected;
        EXPECT_TRUE(w.sceneObjects().empty());
    }
}
