#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneSource.h"
#include "platform/scene/World.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progress/GameManager.h"
#include "run/BlockController.h"
#include "run/GameSceneManager.h"
#include "run/MenuUSS.h"
#include "run/PlayerController.h"
#include "run/RunComponents.h"

namespace run_test {

/// Remembers which build index the run asked for; builds nothing.
class RecordingScenes final : public eng::SceneSource {
public:
    std::vector<int> built;
    bool build(eng::World&, const eng::SceneRequest& request, int& buildIndex, std::string& name,
               const std::function<void()>& unloadPrevious) override {
        unloadPrevious();
        built.push_back(request.index);
        buildIndex = request.index;
        name = "Scene" + std::to_string(request.index);
        return true;
    }
};

/// Writes course-piece templates into a temporary asset folder the world's content library reads.
class CourseFiles {
public:
    explicit CourseFiles(const std::filesystem::path& root) : root_(root / "assets") {
        std::filesystem::create_directories(root_ / "Resources");
    }
    const std::filesystem::path& root() const { return root_; }

    /// A piece of `size` named after its file; `inner` is extra JSON objects (children of id 1).
    void piece(const std::string& resourcePath, float size, const std::string& inner = "") {
        std::filesystem::path file = root_ / "Resources" / (resourcePath + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file);
        out << R"({"objects": [{"id": 1, "name": ")" << file.stem().string()
            << R"(", "components": [{"type": "BlockController", "fields": {"size": )" << size << "}}]}"
            << (inner.empty() ? "" : ", " + inner) << "]}";
    }

private:
    std::filesystem::path root_;
};

/// A code-built run scene: director tagged "GM", ball tagged "Player" (kinematic body, so only the
/// ball's own forward move places it), camera, labels, progress bar, pause menu, container, anchor.
struct RunTest : ::testing::Test {
    eng::test::TestWorld tw;
    eng::World& world = tw.world();
    CourseFiles files{tw.dataFolder()};
    RecordingScenes scenes;

    GameSceneManager* gsm = nullptr;
    PlayerController* ball = nullptr;
    eng::Rigidbody* body = nullptr;
    eng::Camera* camera = nullptr;
    MenuUSS* menu = nullptr;
    eng::Slider* slider = nullptr;
    eng::Text *scoreText = nullptr, *highScore = nullptr, *gameOverText = nullptr, *levelText = nullptr,
              *nextLevelText = nullptr, *bonusText = nullptr;
    eng::GameObject *skins = nullptr, *highScoreImage = nullptr, *container = nullptr, *anchor = nullptr,
                    *goal = nullptr;

    RunTest() {
        GameManager::UseStore(&tw.store());
        world.setSceneSource(&scenes);
    }

    /// Installs the content library over the files written so far (call before build()).
    void useCourse() {
        eng::ComponentRegistry registry;
        registerRunComponents(registry);
        eng::registerPhysicsComponents(registry);
        eng::registerRenderComponents(registry);
        world.provide(std::make_unique<eng::ContentLibrary>(world, files.root(), registry));
    }

    eng::Text* label(const char* name) {
        auto& go = world.createObject(name);
        return &go.addComponent<eng::Text>();
    }

    /// Builds the scene; `setUp` may adjust fields before the first frame. Runs no frame.
    void build(const std::function<void()>& setUp = {}) {
        world.buildBatch([&] {
            auto& bar = world.createObject("ProgressBar");
            bar.setTag("Slider");
            slider = &bar.addComponent<eng::Slider>();

            auto& cam = world.createObject("Camera");
            cam.setTag("MainCamera");
            camera = &cam.addComponent<eng::Camera>();

            scoreText = label("Score");
            highScore = label("HighScore");
            gameOverText = label("Title");
            levelText = label("Level");
            nextLevelText = label("NextLevel");
            bonusText = label("Bonus");
            skins = &world.createObject("Skins");
            highScoreImage = &world.createObject("HighScoreImage");
            container = &world.createObject("Blocks");
            anchor = &world.createObject("SpawnLocation");
            goal = &world.createObject("Finish");
            goal->transform().setPosition({100, 0, 0});

            auto& m = world.createObject("Menu");
            menu = &m.addComponent<MenuUSS>();
            menu->pauseMenuUI = &world.createObject("PausePanel");
            menu->ADButton = &world.createObject("Revive");
            menu->ResumeButton = &world.createObject("Resume");
            menu->PauseButton = &world.createObject("PauseButton");

            auto& p = world.createObject("Ball");
            p.setTag("Player");
            body = &p.addComponent<eng::Rigidbody>();
            body->setKinematic(true);
            body->setUseGravity(false);
            auto& sphere = p.addComponent<eng::SphereCollider>();
            ball = &p.addComponent<PlayerController>();
            ball->playerCollider = &sphere;
            ball->JUMP_SPEED = 60;
            ball->renderTrail = &world.createObject("Trail");
            ball->playerBallColor = &world.createObject("BallColor");
            ball->playerBallShadow = &world.createObject("BallShadow");
            ball->Shield = &world.createObject("Shield");

            auto& gm = world.createObject("Director");
            gm.setTag("GM");
            gsm = &gm.addComponent<GameSceneManager>();
            gsm->mainCamera = camera;
            gsm->scoreText = scoreText;
            gsm->highScore = highScore;
            gsm->gameOverText = gameOverText;
            gsm->currentLevelText = levelText;
            gsm->NextLevelText = nextLevelText;
            gsm->bonusScoreText = bonusText;
            gsm->Skins = skins;
            gsm->highScoreImage = highScoreImage;
            gsm->blockContainer = container;
            gsm->spawnLocation = anchor;
            gsm->finalGoal = goal;
            gsm->menu = menu;
            if (setUp)
                setUp();
        });
    }

    /// Starts the run as the start control does and runs one frame.
    void startRun() {
        gsm->StartGame();
        world.frame();
    }

    /// Places the ball (kinematic: it stays until its own physics step moves it).
    void putBall(float x, float y = 0) { ball->transform().setPosition({x, y, 0}); }

    /// Names of the live laid pieces in the order laid.
    std::vector<std::string> laidNames() const {
        std::vector<std::string> out;
        for (const auto& h : gsm->laidBlocks())
            if (BlockController* b = h.get())
                if (!b->gameObject().destroyPending())
                    out.push_back(b->gameObject().name());
        return out;
    }
};

} // namespace run_test
