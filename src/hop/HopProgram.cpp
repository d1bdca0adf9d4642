/*
 * Plugs the colour-hop mode into the application: its components, scene rules, save file, play
 * mode and a command that prints a model save file. The play mode is a set of callbacks that read
 * the running world and turn it into text, as a full JSON summary, a one-line outcome and the
 * auto-player's report. The summary and the report share one source for the games, which in a
 * replay falls back to the recorded report. The world hook gives FreeGiftController its world, and
 * the summary later queries that class without passing one.
 */
#include "hop/HopProgram.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "hop/CountdownText.h"
#include "hop/FreeGiftController.h"
#include "hop/GamePlayUIController.h"
#include "hop/HopAutoPlayer.h"
#include "hop/HopComponents.h"
#include "hop/ModelsController.h"
#include "hop/ModelsFile.h"
#include "hop/PlayerController_hop.h"
#include "platform/app/Application.h"
#include "platform/physics/Physics.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/SafeFile.h"
#include "platform/ui/ScriptedClicks.h"
#include "progress/StoredKeys.h"

namespace {

// Decides both which scenes the mode owns and whether autoplay must first enter the mode from
// outside. The array size has to grow with the list.
constexpr std::array<std::string_view, 4> kScenes = {"Splash", "GamePlay", "Settings", "Shop"};

/// The main menu's button into this mode.
constexpr const char* kModeButton = "ColourHopButton";

// `isInt` picks getInt or getString when the summary reads the key, so it has to match how the
// value is stored.
struct Key {
    std::string_view name;
    bool isInt;
};
// Each key becomes a top-level member of the summary, beside fixed ones such as "games" and
// "panels"; a key spelled like one of those would share its slot and one value would be lost.
constexpr std::array<Key, 9> kKeys = {{{StoredKeys::HasLauncedBefore, false},
                                       {StoredKeys::LaunchCounter, true},
                                       {StoredKeys::GamesPlayed, true},
                                       {StoredKeys::Sound, false},
                                       {StoredKeys::BestScore, true},
                                       {StoredKeys::NumberOfPickUps, true},
                                       {StoredKeys::ModelsHaveBeenSavedBefore, false},
                                       {StoredKeys::FreeGiftsPicked, true},
                                       {StoredKeys::FreeGiftTimeStamp, false}}};

// The selected model is found by pointer identity, not by number or name, so `selected` must be
// the same object as in the list. With a null `selected` no entry is marked. The entries
// themselves must not be null.
nlohmann::json catalogue(const std::vector<std::shared_ptr<ModelsNamespace::ModelData>>& models,
                         const std::shared_ptr<ModelsNamespace::ModelData>& selected) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& m : models)
        list.push_back({{"number", m->modelNumber}, {"name", m->modelName}, {"unlocked", m->unlocked},
                        {"selected", m == selected}});
    return list;
}

/// The auto-player's games; in a replay of an auto-played run, as its recording keeps them.
nlohmann::json gamesPlayed(eng::World& world) {
    // A live player comes first. One that has no games yet gives an empty array, which differs
    // from the null returned when nothing was auto-played.
    if (const HopAutoPlayer* player = world.findObjectOfType<HopAutoPlayer>()) {
        nlohmann::json games = nlohmann::json::array();
        for (const HopAutoPlayer::Game& g : player->games())
            games.push_back({{"score", g.score}, {"gems", g.gems}, {"landings", g.landings}, {"gravity", g.gravity},
                             {"colourChanges", g.colourChanges}, {"outcome", HopAutoPlayer::outcomeName(g.outcome)},
                             {"panels", std::vector<bool>(g.panels, g.panels + 5)}});
        return games;
    }
    // Parsing with exceptions off turns malformed text into a discarded value; that is not an
    // array, so it ends in the null below instead of a throw.
    if (const eng::ReplayPlayer* replay = world.find<eng::ReplayPlayer>(); replay && !replay->file().driverReport.empty()) {
        nlohmann::json games = nlohmann::json::parse(replay->file().driverReport, nullptr, false);
        if (games.is_array())
            return games;
    }
    return nullptr;
}

/// How the game stands, from its state: what a recording keeps and its replay must end with.
std::string outcome(eng::World& world) {
    // The text reads like "scene GamePlay, playing, score 12, gems 3, best 40". Parts whose source
    // is absent are left out: no ball, no state or score; no store, no gems or best.
    const eng::KeyValueStore* store = world.find<eng::KeyValueStore>();
    std::string s = "scene " + world.activeSceneName();
    // Game over is tested before started, so a finished game is not called playing. A score below
    // zero is written as 0.
    if (const PlayerController_hop* ball = world.findObjectOfType<PlayerController_hop>())
        s += std::string(ball->gameOver ? ", game over" : ball->gameStarted ? ", playing" : ", not started") +
             ", score " + std::to_string(std::max(ball->score, 0));
    if (store)
        s += ", gems " + std::to_string(store->getInt(StoredKeys::NumberOfPickUps, 0)) + ", best " +
             std::to_string(store->getInt(StoredKeys::BestScore, 0));
    return s;
}

std::string summarize(eng::World& world) {
    nlohmann::json s;
    s["scene"] = world.activeSceneName();
    s["mode"] = "hop";
    const eng::KeyValueStore* store = world.find<eng::KeyValueStore>();
    // A key that was not stored gives null, which keeps it apart from a stored 0 or an empty
    // string.
    for (const Key& k : kKeys) {
        const std::string name(k.name);
        if (!store || !store->hasKey(k.name))
            s[name] = nullptr;
        else if (k.isInt)
            s[name] = store->getInt(k.name);
        else
            s[name] = store->getString(k.name);
    }
    if (ModelsController* models = ModelsController::instance.get()) {
        nlohmann::json unlocked = nlohmann::json::array();
        for (const auto& m : models->models)
            if (m->unlocked)
                unlocked.push_back(m->modelNumber);
        s["models"] = {{"selected", models->selectedModel ? nlohmann::json(models->selectedModel->modelNumber)
                                                          : nlohmann::json(nullptr)},
                       {"unlocked", unlocked}};
    } else {
        s["models"] = nullptr;
    }
    // The remaining time is asked for only while the gift is not ready; otherwise it is 0 and the
    // text is empty. The cast to double comes before the division, so half a second of ticks gives
    // 0.5 and not 0.
    const bool ready = FreeGiftController::checkFreeGiftsStatus();
    const FreeGiftController::Ticks left = ready ? 0 : FreeGiftController::remainigTimeForFreeGift();
    s["freeGift"] = {{"ready", ready},
                     {"text", ready ? std::string() : CountdownText::gameplay(left)},
                     {"remainingSeconds", static_cast<double>(left) / eng::Clock::kTicksPerSecond}};
    s["games"] = gamesPlayed(world);
    // A panel counts as shown only while the game-over menu is active too, so one left on inside a
    // closed menu reads false. Without the gameplay screens the whole entry is null.
    if (const GamePlayUIController* ui = world.findObjectOfType<GamePlayUIController>()) {
        nlohmann::json shown = nlohmann::json::array();
        for (int i = 0; i < GamePlayUIController::kPanels; ++i)
            shown.push_back(ui->panelShown(i) && ui->gameOverMenu && ui->gameOverMenu->activeSelf());
        s["panels"] = shown;
    } else {
        s["panels"] = nullptr;
    }
    s["gravity"] = world.system<eng::Physics>().gravity().y;
    s["frames"] = world.time().frameCount();
    s["gameSeconds"] = world.time().timeAsDouble();
    // Stored strings may hold any bytes; a bad one is replaced, not thrown over.
    return s.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

int dumpModels(const std::filesystem::path& file) {
    std::string bytes;
    // The read is limited to 16 << 20 = 16,777,216 bytes. Errors go to stderr with exit code 1, so
    // stdout carries nothing but the JSON.
    if (auto err = eng::readWholeFile(file, bytes, std::size_t{16} << 20)) {
        std::cerr << err->message() << "\n";
        return 1;
    }
    ModelsFile::Decoded d = ModelsFile::decode(bytes);
    if (!d) {
        std::cerr << file.string() << " is not a model catalogue: " << *d.error << "\n";
        return 1;
    }
    nlohmann::json out;
    out["models"] = catalogue(d.models.models, d.models.selectedModel);
    out["selected"] = d.models.selectedModel ? nlohmann::json(d.models.selectedModel->modelNumber) : nlohmann::json(nullptr);
    std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}

} // namespace

void installHopProgram(eng::Application& app) {
    registerHopComponents(app.registry());
    app.addContentCheck(hopContentCheck());
    app.setAchievementIds({"Achievement01"});
    // The ball catalogue: a recording starts from it as from the stored values.
    app.addSaveFile(ModelsFile::kFileName);
    app.onWorldReady([](eng::World& world, const eng::AppOptions&) { FreeGiftController::UseWorld(&world); });

    eng::PlayMode mode;
    mode.name = "hop";
    mode.owns = [](std::string_view scene) {
        for (std::string_view s : kScenes)
            if (s == scene)
                return true;
        return false;
    };
    mode.autoplay = [](eng::World& world, const eng::AppOptions& options) {
        bool inMode = false;
        for (std::string_view s : kScenes)
            inMode = inMode || s == world.activeSceneName();
        // When the run starts in a scene outside the mode, a scripted click on the main menu's
        // button leads into it; inside the mode that click is not needed.
        if (!inMode)
            world.system<eng::ScriptedClicks>().add({kModeButton, std::nullopt});
        eng::GameObject& holder = world.createObject("HopAutoPlayer");
        world.dontDestroyOnLoad(holder);
        HopAutoPlayer& player = holder.addComponent<HopAutoPlayer>();
        player.runs = options.autoplayRuns;
        player.targetScore = options.autoplayTargetScore;
    };
    mode.summary = summarize;
    mode.outcome = outcome;
    // The empty string means no auto-player took part, and gamesPlayed tests for exactly that
    // before it parses a recorded report.
    mode.driverReport = [](eng::World& world) -> std::string {
        if (world.findObjectOfType<HopAutoPlayer>())
            return gamesPlayed(world).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return {};
    };
    app.addPlayMode(std::move(mode));

    // The option writes the path when the command line is parsed, after this function has
    // returned. Both lambdas hold the shared pointer, so the target is still there when dumpModels
    // reads it.
    auto file = std::make_shared<std::filesystem::path>();
    app.addSubcommand("models", "The ball-model save file", [file](CLI::App& sub) -> std::function<int()> {
        sub.require_subcommand(1, 1);
        CLI::App* dump = sub.add_subcommand("dump", "Print a model save file's catalogue as JSON");
        dump->add_option("FILE", *file, "The save file (modelsInfo.dat in the data folder)")->required();
        return [file] { return dumpModels(*file); };
    });
}
