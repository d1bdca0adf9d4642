/*
 * Runs ModelsController through repeated program starts over one temporary folder and checks which
 * models are owned, which is selected, and what reaches disk. The fixture's launch() replaces the
 * World and adds a controller, while the key-value store and modelsInfo.dat stay behind in the
 * folder and carry state from one start to the next. Tests act on the returned controller, then
 * compare its in-memory models with the decoded file and the stored flag. A reference obtained
 * from one launch() dangles after the next, so values needed later have to be copied first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "HopFixture.h"
#include "TempFolder.h"
#include "hop/ModelsController.h"
#include "hop/ModelsFile.h"
#include "platform/core/FakeClock.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/PersistentDataFolder.h"
#include "platform/store/SafeFile.h"

using ModelsNamespace::ModelData;

namespace {

constexpr const char* kFlag = "ModelsHaveBeenSavedBefore";

/// Application starts over one data folder: each launch() is a new World, as a new run of the
/// program is.
struct ModelsTest : ::testing::Test {
    // Declared before world, so it is destroyed after it: the folder still exists while the stores
    // inside the World shut down.
    eng::test::TempFolder data;
    std::unique_ptr<eng::World> world;
    hop_test::NamedScenes scenes;
    // "Lava" appears twice on purpose, at positions 1 and 4, so that a lookup by name has a
    // duplicate to resolve.
    std::vector<std::string> names = {"Classic", "Lava", "Ice", "Moss", "Lava"};
    bool development = false;

    ModelsTest() {
        scenes.scenes["GamePlay"] = [](eng::World&) {};
        scenes.scenes["Shop"] = [](eng::World&) {};
    }

    void newWorld() { newWorld(data.path()); }
    void newWorld(const std::filesystem::path& folder) {
        // The old World goes first, so two Worlds are never open over the same folder at once.
        world.reset();
        world = std::make_unique<eng::World>(eng::WorldOptions{.logToStderr = false});
        world->setClock(std::make_unique<eng::FakeClock>(1'700'000'000));
        // The key-value store stays in data.path() whatever folder is passed. A test can therefore
        // make the catalogue file unwritable and still read the flag.
        world->provide(std::make_unique<eng::KeyValueStore>(data.path(), world->log()));
        world->provide(std::make_unique<eng::PersistentDataFolder>(folder));
        world->setSceneSource(&scenes);
    }
    ModelsController& addController() {
        ModelsController* m = nullptr;
        // The fields are filled in the same batch that creates the component. Callers of launch()
        // then find models already built from them, without stepping a frame.
        world->buildBatch([&] {
            m = &world->createObject("Models").addComponent<ModelsController>();
            m->inDevelopment = development;
            for (const auto& n : names)
                m->modelsInfo.push_back({n, {eng::AssetKind::Texture, "textures/balls/" + n + ".png"}});
        });
        return *m;
    }
    ModelsController& launch() {
        newWorld();
        return addController();
    }
    eng::KeyValueStore& store() { return *world->find<eng::KeyValueStore>(); }
    std::filesystem::path file() const { return data.path() / "modelsInfo.dat"; }
    // The file helpers return a value that is true on error, hence EXPECT_FALSE. A failed read
    // marks the test as failed but goes on to decode whatever is in bytes, so callers still test
    // the result.
    ModelsFile::Decoded onDisk() const {
        std::string bytes;
        EXPECT_FALSE(eng::readWholeFile(file(), bytes));
        return ModelsFile::decode(bytes);
    }
    // ASSERT_FALSE returns from this helper only; the calling test continues after a failed write.
    void writeFile(const std::string& bytes) { ASSERT_FALSE(eng::writeFileAtomically(file(), bytes)); }
    std::vector<std::filesystem::path> keptAside() const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(data.path()))
            if (e.path().filename().string().starts_with("modelsInfo.dat.bad-"))
                out.push_back(e.path());
        return out;
    }
    static std::vector<bool> owned(const ModelsController& m) {
        std::vector<bool> out;
        for (const auto& d : m.models)
            out.push_back(d->unlocked);
        return out;
    }
};

TEST_F(ModelsTest, FirstLaunchOwnsModelZeroAndSavesBeforeRaisingTheFlag) {
    ModelsController& m = launch();
    ASSERT_EQ(m.models.size(), 5u);
    EXPECT_EQ(owned(m), (std::vector<bool>{true, false, false, false, false}));
    // Compares pointers: the selection has to be the very element of models, not an equal copy.
    EXPECT_EQ(m.selectedModel, m.models[0]);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.models[static_cast<size_t>(i)]->modelNumber, i);
    EXPECT_EQ(store().getString(kFlag), "Yes");
    ModelsFile::Decoded saved = onDisk();
    ASSERT_TRUE(saved) << *saved.error;
    EXPECT_EQ(saved.models.models.size(), 5u);
    EXPECT_EQ(saved.models.selectedModel, saved.models.models[0]);
    EXPECT_EQ(ModelsController::instance.get(), &m);
    EXPECT_TRUE(m.gameObject().survivesLoads());
}

TEST_F(ModelsTest, LaterLaunchesRestoreOwnershipAndSelection) {
    ModelsController& first = launch();
    std::shared_ptr<ModelData> won = first.unlockRandomModel();
    ASSERT_TRUE(won);
    EXPECT_EQ(first.selectedModel, won);
    EXPECT_TRUE(won->unlocked);
    // Copied out because the next launch() destroys the controller behind first. The shared_ptr
    // won would survive, but it belongs to the earlier catalogue.
    const int number = won->modelNumber;

    ModelsController& second = launch();
    ASSERT_EQ(second.models.size(), 5u);
    EXPECT_EQ(second.selectedModel->modelNumber, number);
    EXPECT_EQ(second.selectedModel, second.models[static_cast<size_t>(number)]);
    EXPECT_TRUE(second.models[0]->unlocked);

    // Selecting a locked model changes nothing and writes nothing.
    std::filesystem::remove(file());
    auto locked = second.getLockedModels();
    ASSERT_FALSE(locked.empty());
    second.changeSelectedModel(locked.front());
    EXPECT_EQ(second.selectedModel->modelNumber, number);
    EXPECT_FALSE(std::filesystem::exists(file()));
    // An owned one is selected and saved.
    second.changeSelectedModel(second.models[0]);
    EXPECT_EQ(second.selectedModel, second.models[0]);
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk().models.selectedModel->modelNumber, 0);
}

TEST_F(ModelsTest, UnlocksEveryLockedModelOnceThenNone) {
    ModelsController& m = launch();
    std::set<int> seen;
    while (m.isThereAModelToUnlock()) {
        std::shared_ptr<ModelData> won = m.unlockRandomModel();
        ASSERT_TRUE(won);
        EXPECT_TRUE(seen.insert(won->modelNumber).second) << "unlocked twice";
    }
    // Model 0 is absent because the first launch already owns it, so four unlocks exhaust the five
    // models.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(m.unlockRandomModel(), nullptr);
    EXPECT_TRUE(m.getLockedModels().empty());
    // Two models share a name: the lookup finds the first; no match gives a locked stand-in.
    EXPECT_EQ(m.getModelDataWithName("Lava"), m.models[1]);
    std::shared_ptr<ModelData> none = m.getModelDataWithName("Gold");
    EXPECT_FALSE(none->unlocked);
    EXPECT_TRUE(none->modelName.empty());
    // The object returned for an unknown name is locked, so selecting it is refused like any other
    // locked model.
    m.changeSelectedModel(none);
    EXPECT_NE(m.selectedModel, none);
}

TEST_F(ModelsTest, DevelopmentModeOwnsEverythingWritesNothingAndIsLeftCleanly) {
    development = true;
    ModelsController& dev = launch();
    EXPECT_EQ(owned(dev), std::vector<bool>(5, true));
    EXPECT_EQ(dev.selectedModel, dev.models[0]);
    dev.changeSelectedModel(dev.models[3]);
    EXPECT_FALSE(std::filesystem::exists(file()));
    // Development mode stores "No" rather than leaving the key out. The launch that follows then
    // starts as a first launch, with only model 0 owned and the selection of model 3 forgotten.
    EXPECT_EQ(store().getString(kFlag), "No");

    development = false;
    ModelsController& shipped = launch();
    EXPECT_EQ(owned(shipped), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(store().getString(kFlag), "Yes");
    EXPECT_TRUE(onDisk());
}

TEST_F(ModelsTest, ABadFileIsKeptAsideAndAFreshCatalogueSaved) {
    // Raises the flag, so every case below is a later launch that expects a file and doesn't get a
    // usable one.
    launch().unlockRandomModel();
    struct Case {
        const char* what;
        std::string bytes; // empty: no file at all
    };
    ModelsNamespace::Models other;
    const std::vector<Case> cases = {{"missing", ""},
                                     {"garbage", "this is not a catalogue"},
                                     {"a truncated file", ModelsFile::encode({}).substr(0, 10)},
                                     {"an empty catalogue", ModelsFile::encode(other)}};
    // Counts the files set aside so far: 0 after the missing file, then 1, 2 and 3. The count only
    // grows if each bad file gets a name of its own, although every launch starts its clock at the
    // same time.
    size_t aside = 0;
    for (const Case& c : cases) {
        std::filesystem::remove(file());
        if (!c.bytes.empty())
            writeFile(c.bytes);
        ModelsController& m = launch();
        EXPECT_EQ(owned(m), (std::vector<bool>{true, false, false, false, false})) << c.what;
        EXPECT_EQ(m.selectedModel, m.models[0]) << c.what;
        EXPECT_TRUE(onDisk()) << c.what << ": the fresh catalogue is saved";
        EXPECT_EQ(store().getString(kFlag), "Yes");
        if (!c.bytes.empty())
            ++aside;
        ASSERT_EQ(keptAside().size(), aside) << c.what;
        // Each launch has a new World, so these lines come from this case alone. At least one must
        // report the problem.
        int lines = 0;
        for (const auto& l : world->log().lines())
            lines += l.starts_with("Models: ") ? 1 : 0;
        EXPECT_GE(lines, 1) << c.what;
    }
}

TEST_F(ModelsTest, ALoadedSelectionThatIsLockedOrMissingBecomesTheFirstOwnedModel) {
    // Writes a catalogue with the given ownership by position. A negative selected leaves the
    // selection null; unlocked may not be longer than names, which is indexed alongside it.
    auto saveWith = [&](std::vector<bool> unlocked, int selected) {
        ModelsNamespace::Models m;
        for (size_t i = 0; i < unlocked.size(); ++i)
            m.models.push_back(std::make_shared<ModelData>(ModelData{static_cast<int>(i), names[i], unlocked[i]}));
        if (selected >= 0)
            m.selectedModel = m.models[static_cast<size_t>(selected)];
        writeFile(ModelsFile::encode(m));
    };
    launch(); // the flag
    // Model 0 is selected but locked; models 2 and 3 are owned, so the selection moves to 2, the
    // lower position.
    saveWith({false, false, true, true, false}, 0);
    ModelsController& locked = launch();
    EXPECT_EQ(locked.selectedModel, locked.models[2]);
    saveWith({false, false, false, true, false}, -1);
    ModelsController& none = launch();
    EXPECT_EQ(none.selectedModel, none.models[3]);
    // With nothing owned there is no model to fall back on, so model 0 is unlocked and selected,
    // as on a first launch.
    saveWith({false, false, false, false, false}, 4);
    ModelsController& nothingOwned = launch();
    EXPECT_EQ(nothingOwned.selectedModel, nothingOwned.models[0]);
    EXPECT_TRUE(nothingOwned.models[0]->unlocked);
    // A wrong selection is repaired in memory; the file still counts as readable and isn't set
    // aside.
    EXPECT_TRUE(keptAside().empty());
}

TEST_F(ModelsTest, ASavedCatalogueStaysTheCatalogueAndItsNumbersAreGuarded) {
    launch();
    ModelsNamespace::Models longer;
    // Seven saved models against five in this build, and the last carries number 999 at position
    // 6. Number and position differ there, so an index taken from the number would run far past
    // the end.
    for (int i = 0; i < 7; ++i)
        longer.models.push_back(std::make_shared<ModelData>(ModelData{i == 6 ? 999 : i, "M" + std::to_string(i), true}));
    longer.selectedModel = longer.models[6];
    writeFile(ModelsFile::encode(longer));
    ModelsController& m = launch();
    ASSERT_EQ(m.models.size(), 7u) << "nothing added or dropped on load";
    EXPECT_EQ(m.selectedModel->modelNumber, 999);
    EXPECT_EQ(m.infoOf(*m.selectedModel), nullptr);
    EXPECT_EQ(m.infoOf(*m.models[5]), nullptr) << "past the catalogue of this build";
    ASSERT_NE(m.infoOf(*m.models[2]), nullptr);
    // infoOf goes by number into this build's catalogue: number 2 gives "Ice", although the saved
    // model is called "M2".
    EXPECT_EQ(m.infoOf(*m.models[2])->modelName, "Ice");
}

TEST_F(ModelsTest, AFailedSaveLeavesTheFlagDown) {
    // The data folder is a file: nothing can be written inside it.
    const std::filesystem::path blocked = data.path() / "blocked";
    ASSERT_FALSE(eng::writeFileAtomically(blocked, std::string("x")));
    // launch() would use the ordinary folder, so the two steps are done by hand with the blocked
    // path.
    newWorld(blocked);
    ModelsController& m = addController();
    EXPECT_EQ(m.models.size(), 5u);
    // The store itself is writable here, so the missing key shows that the flag waits for a
    // successful save. The models still exist in memory for this run.
    EXPECT_FALSE(store().hasKey(kFlag));
}

TEST_F(ModelsTest, ASecondControllerRemovesItselfAndTheFirstLivesOnThroughLoads) {
    ModelsController& first = launch();
    world->loadScene("GamePlay");
    world->frame();
    ModelsController& copy = addController();
    // The second controller is only marked here and goes during the next frame, so copy must not
    // be touched after that.
    EXPECT_TRUE(copy.gameObject().destroyPending());
    world->frame();
    EXPECT_EQ(ModelsController::instance.get(), &first);
    EXPECT_EQ(world->findObjectsOfType<ModelsController>().size(), 1u);
}

} // namespace
