#include "run/RunProgram.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "hazards/HazardComponents.h"
#include "platform/app/Application.h"
#include "platform/app/OptionChecks.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/UiSystem.h"
#include "progress/DisplayOptions.h"
#include "progress/GameManager.h"
#include "progress/OptionsScreen.h"
#include "progress/StoredKeys.h"
#include "progress/ProgressComponents.h"
#include "run/AutoPlayer.h"
#include "run/BandDeaths.h"
#include "run/BestRunKeeper.h"
#include "run/GameSceneManager.h"
#include "run/MenuUSS.h"
#include "run/RunComponents.h"
#include "run/PressNoise.h"
#include "run/RunOutcome.h"

namespace {

nlohmann::json runJson(const AutoPlayer::Run& run) {
    return {{"level", run.level},   {"outcome", outcomeName(run.outcome)}, {"score", run.score},
            {"coins", run.coins},   {"revives", run.revives},              {"jumps", run.jumps}};
}

/// The auto-player's tally of a recorded run, as its recording keeps it.
std::optional<AutoPlayer::Run> recordedRun(eng::World& world) {
    const eng::ReplayPlayer* replay = world.find<eng::ReplayPlayer>();
    if (!replay || replay->file().driverReport.empty())
        return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(replay->file().driverReport, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    AutoPlayer::Run run;
    run.level = j.value("level", 0);
    run.score = j.value("score", 0);
    run.coins = j.value("coins", 0);
    run.revives = j.value("revives", 0);
    run.jumps = j.value("jumps", 0);
    const std::string outcome = j.value("outcome", std::string());
    for (RunOutcome o : {RunOutcome::Running, RunOutcome::Cleared, RunOutcome::GameOver})
        if (outcome == outcomeName(o))
            run.outcome = o;
    return run;
}

nlohmann::json summarize(eng::World& world) {
    nlohmann::json s;
    s["scene"] = world.activeSceneName();
    s["mode"] = "run";
    AutoPlayer::Run run;
    if (auto* player = world.findObjectOfType<AutoPlayer>(true)) {
        run = player->currentRun();
    } else if (auto recorded = recordedRun(world)) {
        // A replay of an auto-played run: the same run, told as its player told it.
        run = *recorded;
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
    if (const auto* tally = world.findObjectOfType<BandDeaths>(true)) {
        // Deaths and pieces crossed per difficulty band, over every run played.
        nlohmann::json bands = nlohmann::json::object();
        for (int i = 0; i < BandDeaths::kBands; ++i) {
            const BandDeaths::Tally& t = tally->bands()[static_cast<size_t>(i)];
            bands[std::string(BandDeaths::bandName(i))] = {{"deaths", t.deaths}, {"pieces", t.pieces}};
        }
        bands["elsewhere"] = {{"deaths", tally->deathsElsewhere()}};
        s["bands"] = bands;
    }
    const eng::KeyValueStore* store = world.find<eng::KeyValueStore>();
    s["HighScore"] = store ? store->getInt(StoredKeys::HighScore, 0) : 0;
    s["ItsLeveln"] = store ? store->getInt(StoredKeys::ItsLeveln, StoredKeys::kFirstLevel) : StoredKeys::kFirstLevel;
    // A world with its own progress adds its key (the first world's summary stays as it was).
    if (eng::GameObject* gm = world.findWithTag("GM"))
        if (auto* gsm = gm->getComponent<GameSceneManager>(); gsm && gsm->levelKey != StoredKeys::ItsLeveln)
            s[gsm->levelKey] = store ? store->getInt(gsm->levelKey, StoredKeys::kFirstLevel) : StoredKeys::kFirstLevel;
    s["frames"] = world.time().frameCount();
    s["gameSeconds"] = world.time().timeAsDouble();
    // Live scene objects at the end: a course that streams for ever must not grow without bound.
    s["objects"] = world.objectCount();
    return s;
}

} // namespace

void installRunProgram(eng::Application& app) {
    registerRunComponents(app.registry());
    app.addContentCheck(progressContentCheck());
    app.addContentCheck(runContentCheck());
    app.addContentCheck(hazardsContentCheck());

    app.onWorldReady([](eng::World& world, const eng::AppOptions&) {
        GameManager::UseStore(world.find<eng::KeyValueStore>());
        // The player's stored options apply from the first frame; the screen opens from the menus.
        world.system<OptionsScreen>();
        world.system<BestRunKeeper>();
    });
    // A phone call, another window, a minimise: the run must not go on unseen.
    app.onFocusLost([](eng::World& world) {
        const eng::KeyValueStore* store = world.find<eng::KeyValueStore>();
        if (store && !DisplayOptions::load(*store).pauseOnFocusLoss)
            return;
        if (MenuUSS* menu = world.findObjectOfType<MenuUSS>())
            menu->OnFocusLost();
    });
    eng::PlayMode mode;
    mode.name = "run";
    // The ball-run mode holds every scene no other mode claims: the main menu is its own.
    auto noise = std::make_shared<double>(0);
    app.commandLine()
        .add_option("--autoplay-noise", *noise,
                    "Seconds of spread in the ball-run auto-player's reaction time, with a late press now and "
                    "then (default 0: exact); the same seed gives the same presses")
        ->check(eng::finiteNumberIn(0, 1, "a number of seconds from 0 to 1"));
    // What watches the auto-player's runs without pressing anything; a replay makes it too.
    mode.watchers = [](eng::World&, eng::GameObject& holder) {
        // Before the player: it sees a game over in the frame the player presses revive on it.
        holder.addComponent<BandDeaths>();
    };
    mode.autoplay = [noise, watchers = mode.watchers](eng::World& world, const eng::AppOptions& options) {
        eng::GameObject& holder = world.createObject("AutoPlayer");
        world.dontDestroyOnLoad(holder);
        watchers(world, holder);
        AutoPlayer& player = holder.addComponent<AutoPlayer>();
        player.runs = options.autoplayRuns;
        if (*noise > 0)
            player.pressDelay = [presses = std::make_shared<PressNoise>(options.seed, static_cast<float>(*noise))](
                                    int level) { return presses->nextDelay(level); };
    };
    // Strings come from content and the store; a bad byte is replaced, not thrown over.
    mode.summary = [](eng::World& world) {
        return summarize(world).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    };
    mode.outcome = BestRunKeeper::outcomeOf;
    mode.driverReport = [](eng::World& world) -> std::string {
        if (auto* player = world.findObjectOfType<AutoPlayer>(true))
            return runJson(player->currentRun()).dump();
        return {};
    };
    app.addPlayMode(std::move(mode));
}
