/*
 * Writes a small content folder to disk, installs it and loads its one scene, then checks that the
 * sound records and references arrived in the live components. The order matters: the files must
 * exist and the component types be registered before the content is installed, and the scene can
 * be loaded only after that. One frame then lets the components do their start-up work.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "TempFolder.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/SceneFiles.h"
#include "platform/physics/PhysicsComponents.h"
#include "progress/AudioManager.h"
#include "progress/ProgressComponents.h"
#include "progress/Teleport.h"

using progress_test::ProgressTest;

namespace {

// Makes the folders on the way first, since a file stream does not. The stream is a temporary, so
// the file is written out and closed when the statement ends, before anything reads it.
void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The shape a content author gives these components: references by id, sound records with clips.
constexpr const char* kScene = R"({"objects": [
  {"id": 5, "name": "Sounds", "components": [
    {"type": "AudioManager", "fields": {"sounds": [
      {"name": "Jump", "clip": "sounds/jump.wav", "volume": 0.5, "pitch": 1.5},
      {"name": "Walking", "clip": "sounds/jump.wav", "loop": true, "playOnAwake": true}]}}]},
  {"id": 6, "name": "Gate", "components": [{"type": "Teleport", "fields": {"TeleportExit": 7}}]},
  {"id": 7, "name": "Exit", "tag": "CheckP", "transform": {"position": [9, 1, 0]}},
  {"id": 8, "name": "Memory", "tag": "Danger", "components": [{"type": "GameMaster"}]}
]})";

} // namespace

TEST_F(ProgressTest, ComponentsLoadFromASceneFileWithTheirReferencesAndSoundRecords) {
    eng::test::TempFolder assets;
    // The place in this list is the build index and the name leads to the file: "Run" is scene 0,
    // read from scenes/Run.json.
    write(assets.path() / "build.json", R"({"scenes": ["Run"]})");
    write(assets.path() / "scenes/Run.json", kScene);
    eng::AudioClip clip("jump", 8000, 1, std::vector<int16_t>(800, 500));
    eng::AudioClipError error;
    // The clip is saved directly and not through write(), so its folder has to be made here.
    std::filesystem::create_directories(assets.path() / "sounds");
    ASSERT_TRUE(clip.saveWav(assets.path() / "sounds/jump.wav", error));

    // Scene files name their components by type, so each set has to be in the registry before the
    // content is read.
    eng::ComponentRegistry registry;
    eng::registerPhysicsComponents(registry);
    eng::registerAudioComponents(registry);
    registerProgressComponents(registry);
    // The result is a list of problems; an empty one means the content was accepted.
    ASSERT_TRUE(eng::installContent(world, assets.path(), registry).empty());
    world.loadScene(0);
    ASSERT_TRUE(world.applySceneLoad()) << (world.log().lines().empty() ? "" : world.log().lines().back());
    world.frame();

    AudioManager& sounds = *world.findObjectOfType<AudioManager>();
    ASSERT_EQ(sounds.sounds.size(), 2u);
    EXPECT_EQ(sounds.sounds[0].clip.path, "sounds/jump.wav");
    // The source is not in the file: the manager makes one for each record during start-up.
    eng::AudioSource* jump = sounds.sounds[0].source.get();
    ASSERT_NE(jump, nullptr);
    // The path in the record has led to a clip that was really loaded, not just to a stored
    // string.
    ASSERT_NE(jump->clip(), nullptr);
    EXPECT_FLOAT_EQ(jump->volume, 0.5f);
    EXPECT_FLOAT_EQ(jump->pitch, 1.5f);
    // Both records use the same sound file, so these flags can only have come from the second
    // record.
    EXPECT_TRUE(sounds.sounds[1].source->loop);
    EXPECT_TRUE(sounds.sounds[1].source->playOnAwake);
    sounds.Play("Jump");
    EXPECT_TRUE(jump->isPlaying());

    // The teleport's own lookup on its first frame wins over what the file set.
    EXPECT_EQ(world.findObjectOfType<Teleport>()->TeleportExit.get(), &world.findByName("Exit")->transform());
}
