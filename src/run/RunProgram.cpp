#include "run/RunProgram.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/app/OptionChecks.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/SafeFile.h"
#include "platform/ui/UiSystem.h"
#include "progress/GameManager.h"
#include "progress/StoredKeys.h"
#include "run/AutoPlayer.h"
#include "run/GameSceneManager.h"
#include "run/RunComponents.h"
#include "run/RunOutcome.h"

namespace {

struct RunOptions {
    bool autoplay = false;
    int runs = 1;
    std::filesystem::path summary;
};

nlohmann::json summarize(eng::World& world) {
    nlohmann::json s;
    s["scene"] = world.activeSceneName();
    AutoPlayer::Run run;
    if (auto* player = world.findObjectOfType<AutoPlayer>(true)) {
        run = player->currentRun();
    } else if (eng::GameObject* gm = world.findWithTag("GM")) {
        // Played by hand: what the director shows now.
        if (auto* gsm = gm->getComponent<GameSceneManager>()) {
            run.level = gsm->currentLevel;
            run.score = gsm->score;
            if (gsm->gameOver)
                run.outcome = world.time().timeScale() > 0 ? RunOutcome::Cleared : RunOutcome::GameOver;
        }
    }
    s["level"] = run.level;
    s["outcome"] = outcomeName(run.outcome);
    s["score"] = run.score;
    s["coins"] = run.coins;
    s["revives"] = run.revives;
    s["jumps"] = run.jumps;
    const eng::KeyValueStore* store = world.find<eng::KeyValueStore>();
    s["HighScore"] = store ? store->getInt(StoredKeys::HighScore, 0) : 0;
    s["ItsLeveln"] = store ? store->getInt(StoredKeys::ItsLeveln, StoredKeys::kFirstLevel) : StoredKeys::kFirstLevel;
    s["frames"] = world.time().frameCount();
    s["gameSeconds"] = world.time().timeAsDouble();
    return s;
}

} // namespace

void installRunProgram(eng::Application& app) {
    registerRunComponents(app.registry());
    app.addContentCheck(runContentCheck());

    auto options = std::make_shared<RunOptions>();
    CLI::App& cli = app.commandLine();
    cli.add_flag("--autoplay", options->autoplay, "Let the auto-player press the controls");
    cli.add_option("--autoplay-runs", options->runs, "Runs the auto-player plays before it stops (default 1)")
        ->check(eng::wholeNumberIn(1, std::numeric_limits<int>::max(), "1 to 2^31 - 1"));
    cli.add_option("--summary", options->summary, "Write the run's outcome as JSON to this file at exit");

    app.onWorldReady([options](eng::World& world, const eng::AppOptions&) {
        GameManager::UseStore(world.find<eng::KeyValueStore>());
        if (!options->autoplay)
            return;
        eng::GameObject& holder = world.createObject("AutoPlayer");
        world.dontDestroyOnLoad(holder);
        holder.addComponent<AutoPlayer>().runs = options->runs;
    });
    app.onShutdown([options, &app](eng::World& world) {
        if (options->summary.empty())
            return;
        // Strings come from content and the store; a bad byte is replaced, not thrown over.
        std::string text = summarize(world).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        if (auto err = eng::writeFileAtomically(options->summary, text)) {
            std::cerr << "The summary was not written: " << err->message() << "\n";
            app.failExit();
        }
    });
}
