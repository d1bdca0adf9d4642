/*
 * Turns a command line into one run: a tool sub-command, a game in a window, offscreen or
 * headless, or the replay of a recording. The constructor declares the options, run() fills in
 * defaults and refuses bad combinations, and runGame() locks the data folder, builds the World,
 * plays frames until limitReached() and works out the exit code. Nearly every step reads options_,
 * and loadReplay() rewrites it from the recording before runGame() starts. A non-null replay_ then
 * switches clock, services, driver and frame delta to the recorded ones. In a run with a window or
 * offscreen context, the World is made on a second thread while the main thread opens the window.
 */
#include "platform/app/Application.h"

#include <CLI/CLI.hpp>
#include <SDL.h>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <future>
#include <iostream>
#include <limits>
#include <random>
#include <thread>
#include <stdlib.h>

#include "platform/core/DeviceClock.h"
#include "platform/core/HeapHeadroom.h"
#include "platform/core/OffsetClock.h"
#include "platform/store/DataFolder.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/PersistentDataFolder.h"
#include "platform/store/SafeFile.h"
#include "platform/ui/ScriptedClicks.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/PrefsCommand.h"
#include "platform/app/OptionChecks.h"
#include "platform/app/ServicePump.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/input/InputSystem.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/ScreenshotKey.h"
#include "platform/render/Window.h"
#include "platform/render/WindowSettings.h"
#include "platform/ui/DebugOverlay.h"
#include "platform/ui/LeaderboardPanel.h"
#include "platform/ui/UiSystem.h"
#include "platform/nav/NavComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/SceneFiles.h"
#include "platform/nrbf/NrbfCommand.h"
#include "platform/services/DesktopLeaderboard.h"
#include "platform/services/DesktopNotificationScheduler.h"
#include "platform/services/DesktopRewardedVideo.h"
#include "platform/ui/SponsoredPanel.h"
#include "platform/services/DesktopShareSheet.h"
#include "platform/services/DesktopUrlOpener.h"
#include "platform/services/HeadlessLeaderboard.h"
#include "platform/services/HeadlessNotificationScheduler.h"
#include "platform/services/HeadlessRewardedVideo.h"
#include "platform/services/HeadlessShareSheet.h"
#include "platform/services/HeadlessUrlOpener.h"
#include "platform/data/Validate.h"
#include "platform/replay/ContentHash.h"
#include "platform/replay/FrameClock.h"
#include "platform/replay/InputRecorder.h"
#include "platform/replay/ReplayDriver.h"
#include "platform/replay/ReplayFile.h"
#include "platform/replay/ReplayPlayer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace eng {

namespace {
// Written by the signal handler, for which volatile sig_atomic_t is the portable type.
// limitReached() reads it between frames, so SIGINT or SIGTERM ends the loop in the ordinary way
// and the shutdown hooks, the recording and the summary still follow.
volatile std::sig_atomic_t gStop = 0;
// The log file holds the last runs, some 40 hours of play; the program itself needs no old lines.
constexpr std::uintmax_t kLogRotateBytes = 2u << 20;
constexpr std::size_t kLogLinesInMemory = 1000;
// What the main thread allocates from the start to the first frame of a windowed run (the
// window, the GL driver's first shader build and first frame: some 22 MB), and a little more.
constexpr std::size_t kStartHeadroomBytes = 24u << 20;
// A save takes milliseconds; a temporary this old belongs to no live write.
void onSignal(int) { gStop = 1; }

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}
} // namespace

void Application::registerEngineComponents(ComponentRegistry& registry) {
    registerPhysicsComponents(registry);
    registerNavComponents(registry);
    registerRenderComponents(registry);
    registerUiComponents(registry);
    registerAudioComponents(registry);
}

// The options bind straight to fields of options_, so parsing writes them there. The initialiser
// of cli_ reads appName_, so the class must declare appName_ before cli_. Sub-commands run nothing
// while parsing: they only set tool_, which run() calls once the default folders are filled in.
Application::Application(std::string appName, std::string description, std::filesystem::path defaultAssets)
    : appName_(std::move(appName)), defaultAssets_(std::move(defaultAssets)),
      cli_(std::make_unique<CLI::App>(std::move(description), appName_)) {
    registerEngineComponents(registry_);
    CLI::App& c = *cli_;
    c.add_flag("--headless", options_.headless, "Run without window, renderer or audio (fixed frame delta)");
    c.add_flag("--offscreen", options_.offscreen, "Render with a real GL context but no window");
    c.add_option("--frames", options_.frames, "Exit after this many frames")
        ->check(wholeNumberIn(0, std::numeric_limits<int64_t>::max(), "0 to 2^63 - 1"));
    c.add_option("--seconds", options_.seconds, "Exit after this many seconds of run time")
        ->check(finiteNumberIn(0, std::numeric_limits<double>::max(), "a finite number, 0 or more"));
    c.add_option("--seed", options_.seed, "Seed of the world's random source")->check(anyUnsigned64());
    c.add_option("--frame-delta", options_.frameDelta, "Headless frame delta in seconds")
        ->check(finiteNumberIn(1e-4, 1.0, "a number from 0.0001 to 1"));
    c.add_option("--data-dir", options_.dataDir, "Folder for saves and logs (default: the user's data folder)")
        ->check(nonEmptyName());
    c.add_option("--assets", options_.assetsDir, "Asset folder (default: the installed assets)")->check(nonEmptyName());
    c.add_option("--scene", options_.scene, "Start in this scene (by name) instead of build index 0")
        ->check(nonEmptyName());
    c.add_option("--screenshot", options_.screenshot, "Write the last frame to this PNG file (with --offscreen)")
        ->check(nonEmptyName());
    c.add_flag("--debug-overlay", options_.debugOverlay, "Start with the debug overlay shown (F3 toggles it)");
    c.add_option("--width", options_.width, "Window width in pixels")->check(wholeNumberIn(64, 16384, "64 to 16384"));
    c.add_option("--height", options_.height, "Window height in pixels")->check(wholeNumberIn(64, 16384, "64 to 16384"));
    c.add_option("--ads", options_.ads, "Headless rewarded-video answers")
        ->check(CLI::IsMember({"ready", "never", "alternate"}));
    c.add_option("--leaderboard", options_.leaderboard, "Headless leaderboard answers")
        ->check(CLI::IsMember({"ok", "fail"}));
    c.add_option("--clock-offset", options_.clockOffsetSeconds,
                 "Shift the device clock by this many seconds (may be negative)")
        ->check(finiteNumberIn(-1.0e10, 1.0e10, "a number of seconds from -10^10 to 10^10"));
    c.add_flag("--gamepad", options_.gamepad,
               "Start as if a gamepad were plugged in (the menus' gamepad focus shows from the start)");
    c.add_option("--click", options_.clicks,
                 "Press the first interactable button whose object name or bound operation is NAME, at that "
                 "game time or as soon as one is pressable (NAME[@SECONDS], repeatable, pressed in order)")
        ->take_all()
        ->allow_extra_args(false)
        ->check([](const std::string& text) {
            // Parsed here only to refuse a bad text at once: an empty string tells CLI11 that the
            // value is good. runGame() parses the same text again to get the click itself.
            std::string error;
            return ScriptedClick::parse(text, error) ? std::string() : error;
        });
    c.add_flag("--autoplay", options_.autoplay, "Let the auto-player press the controls");
    c.add_option("--autoplay-runs", options_.autoplayRuns, "Games the auto-player plays before it stops (default 1)")
        ->check(wholeNumberIn(1, std::numeric_limits<int>::max(), "1 to 2^31 - 1"));
    c.add_option("--autoplay-target-score", options_.autoplayTargetScore,
                 "Score after which an endless mode's auto-player misses on purpose (default 60)")
        ->check(wholeNumberIn(0, std::numeric_limits<int>::max(), "0 to 2^31 - 1"));
    c.add_option("--autoplay-mode", options_.autoplayMode,
                 "Play mode the auto-player plays (default: the mode of the start scene)")
        ->check(nonEmptyName());
    c.add_option("--summary", options_.summary, "Write the run's outcome as JSON to this file at exit")
        ->check(nonEmptyName());
    c.add_option("--record", options_.record,
                 "Write the run's recording (its inputs frame by frame) to this file at exit")
        ->check(nonEmptyName());
    c.add_option("--replay", options_.replay,
                 "Re-simulate a recording and check that it ends as recorded; the recording sets the seed, "
                 "frame delta, start scene, screen size and stored values (headless or in the window)")
        ->check(CLI::ExistingFile);
    // At most one sub-command; with none, tool_ stays empty and run() goes on to play the game.
    c.require_subcommand(0, 1);
    // Root options such as --data-dir may follow a sub-command's own arguments.
    c.fallthrough();

    // Shared, because the options write into its fields and the callbacks read them long after the
    // constructor has returned; the captured pointers keep it alive.
    auto prefs = std::make_shared<PrefsArgs>();
    CLI::App* p = c.add_subcommand("prefs", "Read or change the key-value store");
    p->require_subcommand(1, 1);
    p->add_subcommand("list", "Every key with its type and value")->callback([prefs] { prefs->action = "list"; });
    CLI::App* get = p->add_subcommand("get", "Print one value");
    get->add_option("KEY", prefs->key)->required();
    get->callback([prefs] { prefs->action = "get"; });
    CLI::App* set = p->add_subcommand("set", "Store one value");
    set->add_option("KEY", prefs->key)->required();
    set->add_option("TYPE", prefs->type)->required()->check(CLI::IsMember({"int", "string"}));
    set->add_option("VALUE", prefs->value)->required();
    set->add_flag("--change-type", prefs->changeType,
                  "Store the value even when the key holds the other type (refused without it)");
    set->callback([prefs] { prefs->action = "set"; });
    CLI::App* del = p->add_subcommand("delete", "Remove one key");
    del->add_option("KEY", prefs->key)->required();
    del->callback([prefs] { prefs->action = "delete"; });
    p->add_subcommand("reset", "Remove every key")->callback([prefs] { prefs->action = "reset"; });
    CLI::App* v = c.add_subcommand("validate", "Load every scene and template and report every problem");
    v->callback([this] {
        // Reads options_.assetsDir when it is called, not when it is made: during parsing the
        // folder may still be empty, and run() puts in the default afterwards.
        tool_ = [this] {
            return runValidate(options_.assetsDir, std::cout, std::cerr, registry_, checks_, generatedAssets_);
        };
    });

    // One slot per positional argument: 0 is the file to dump, 1 the JSON to encode, 2 the file to
    // write. Shared for the same reason as the prefs arguments, since the options hold references
    // into the array.
    auto nrbfArgs = std::make_shared<std::array<std::filesystem::path, 3>>();
    CLI::App* n = c.add_subcommand("nrbf", "MS-NRBF files: dump as JSON, encode from JSON");
    n->require_subcommand(1, 1);
    CLI::App* dump = n->add_subcommand("dump", "Print a file's record graph as JSON");
    dump->add_option("FILE", (*nrbfArgs)[0])->required()->check(CLI::ExistingFile);
    dump->callback([this, nrbfArgs] { tool_ = [nrbfArgs] { return nrbf::runNrbfDump((*nrbfArgs)[0], std::cout, std::cerr); }; });
    CLI::App* enc = n->add_subcommand("encode", "Write a file from a record graph in JSON");
    enc->add_option("JSON", (*nrbfArgs)[1])->required()->check(CLI::ExistingFile);
    enc->add_option("OUT", (*nrbfArgs)[2])->required();
    enc->callback([this, nrbfArgs] {
        tool_ = [this, nrbfArgs] {
            // Writing a save file of the data folder (the ball catalogue, say) waits for no game on it.
            const std::filesystem::path& out = (*nrbfArgs)[2];
            std::error_code ec;
            std::optional<DataFolderLock> lock;
            // The lock is needed only when the output's own folder is the data folder.
            // equivalent() compares the folders themselves, so another spelling or a symbolic link
            // still matches; if either does not exist it gives false through the error code and
            // the file is written without a lock.
            if (std::filesystem::equivalent(std::filesystem::absolute(out, ec).parent_path(), options_.dataDir, ec)) {
                // Held in the outer optional, so the lock lasts until the encoder has returned.
                lock.emplace(DataFolderLock::take(options_.dataDir));
                if (!folderInUse(*lock, "nrbf encode: ", "nothing written. Close that copy first.").empty())
                    return 1;
            }
            return nrbf::runNrbfEncode((*nrbfArgs)[1], out, std::cerr);
        };
    });

    // Common to all the prefs actions: the nested command's callback only names the action, and
    // this one sets the tool. The data folder is copied inside the tool because its default is
    // known only after parsing.
    p->final_callback([this, prefs] {
        tool_ = [this, prefs] {
            prefs->dataDir = options_.dataDir;
            return runPrefsCommand(*prefs, std::cout, std::cerr);
        };
    });
}

// replayFolder_ is set only once loadReplay() has made a temporary folder, so after an ordinary
// run nothing is removed. The error_code form keeps a failed removal from throwing out of a
// destructor.
Application::~Application() {
    if (!replayFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(replayFolder_, ec);
    }
}

CLI::App& Application::commandLine() { return *cli_; }

// setup runs at once, to add the sub-command's own options, and returns the action to run later.
// The action is called from run() only if the sub-command was chosen, so anything it captures must
// live that long.
void Application::addSubcommand(const std::string& name, const std::string& description,
                                const std::function<std::function<int()>(CLI::App&)>& setup) {
    CLI::App* sub = cli_->add_subcommand(name, description);
    auto action = std::make_shared<std::function<int()>>(setup(*sub));
    sub->callback([this, action] { tool_ = *action; });
}

// Besides answering --version, the text is stamped into each recording and compared by
// loadReplay(), so set it before run().
void Application::setVersion(const std::string& version) {
    version_ = version;
    cli_->set_version_flag("--version", appName_ + " " + version, "Print the version and exit");
}

// Hooks run in the order added, before the first scene loads and before a recording starts. With a
// window they run on the thread that builds the World, so they must not touch GL. If the window
// then fails to open they run a second time, on a new World, so a hook must not keep pointers to
// the first.
void Application::onWorldReady(std::function<void(World&, const AppOptions&)> hook) {
    ready_.push_back(std::move(hook));
}

// Called after the last frame but before finishRun() and writeSummary(), so what a hook changes
// can still show in the recorded outcome and in the summary.
void Application::onShutdown(std::function<void(World&)> hook) { shutdown_.push_back(std::move(hook)); }

// Two passes, so that a mode which claims the scene wins over a catch-all whatever the order they
// were added in. With a mode A that has no owns and a later B that owns "x", scene "x" gives B and
// any other scene gives A. Null when nothing claims the scene and there is no catch-all.
const PlayMode* Application::modeOf(std::string_view scene) const {
    for (const PlayMode& m : modes_)
        if (m.owns && m.owns(scene))
            return &m;
    for (const PlayMode& m : modes_)
        if (!m.owns)
            return &m;
    return nullptr;
}

const PlayMode* Application::modeNamed(std::string_view name) const {
    for (const PlayMode& m : modes_)
        if (m.name == name)
            return &m;
    return nullptr;
}

// Call it after the first scene is in, because without --autoplay-mode the mode is chosen by the
// active scene. On a replay it rebuilds the recorded driver instead, and --autoplay plays no part.
void Application::startAutoplay(World& world) {
    if (replay_) {
        // The recorded driver's objects, made where it was made, so that everything updates in
        // the same order; its presses come from the recording.
        const PlayMode* mode = modeNamed(replay_->driverMode);
        for (std::size_t i = 0; i < replay_->drivers.size(); ++i) {
            GameObject& stand = world.createObject(replay_->drivers[i]);
            world.dontDestroyOnLoad(stand);
            // Only the first object carries the watchers and the ReplayDriver; the others just
            // take their places in the order.
            if (i != 0)
                continue;
            if (mode && mode->watchers)
                mode->watchers(world, stand);
            stand.addComponent<ReplayDriver>();
        }
        return;
    }
    if (!options_.autoplay)
        return;
    const PlayMode* mode =
        options_.autoplayMode.empty() ? modeOf(world.activeSceneName()) : modeNamed(options_.autoplayMode);
    // run() has already refused unknown mode names, so a null mode here means that no mode covers
    // the scene. Either way the run goes on without an auto-player.
    if (!mode || !mode->autoplay) {
        world.log().line("Auto-player: no auto-player for the scene \"" + world.activeSceneName() + "\"");
        return;
    }
    // Marks where the auto-player's own objects begin, relying on new objects being listed last.
    // With 12 objects before and 14 after, numbers 12 and 13 are recorded as drivers. The std::min
    // below covers a list that got shorter, in which case none are added.
    const std::size_t before = world.sceneObjects().size();
    autoplayMode_ = mode;
    mode->autoplay(world, options_);
    if (auto* recorder = world.find<InputRecorder>()) {
        recorder->setDriverMode(mode->name);
        std::vector<GameObject*> objects = world.sceneObjects();
        for (std::size_t i = std::min(before, objects.size()); i < objects.size(); ++i)
            recorder->addDriver(*objects[i]);
    }
}

// Called only for a run that has ended with code 0. A failure here does not change that code
// directly but sets failed_, which runGame() turns into exit code 1 at the very end.
void Application::writeSummary(World& world) {
    if (options_.summary.empty())
        return;
    const PlayMode* mode = modeOf(world.activeSceneName());
    if (!mode || !mode->summary) {
        std::cerr << "No summary for the scene \"" << world.activeSceneName() << "\"\n";
        failed_ = true;
        return;
    }
    if (auto err = writeFileAtomically(options_.summary, mode->summary(world))) {
        std::cerr << "The summary was not written: " << err->message() << "\n";
        failed_ = true;
    }
}

// True when no clicks were asked for or all have been pressed. Otherwise each one left over is
// logged by name, and runGame() answers with exit code 3.
bool Application::clicksDone(World& world) {
    auto* clicks = world.find<ScriptedClicks>();
    if (!clicks || clicks->pending().empty())
        return true;
    for (const ScriptedClick& c : clicks->pending()) {
        std::string line = "Click " + c.name + " was never pressed: no interactable button by that name or operation";
        world.log().line(line);
    }
    return false;
}

int Application::run(int argc, char** argv) {
    try {
        cli_->parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Requests for help or the version arrive here as exceptions too; CLI11's exit() prints
        // their text and returns 0 for them, and an error code for real mistakes.
        return cli_->exit(e);
    }
    start_.parsed = msSince(start_.made);
    // Counting the option tells an explicit --seed 1 from the default value 1; only the missing
    // option lets a windowed launch draw its own seed.
    options_.seedGiven = cli_->count("--seed") > 0;
    // Played in a window, each launch deals a new game; runs for checks and pictures repeat.
    if (!options_.seedGiven && !options_.headless && !options_.offscreen)
        options_.seed = (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
    // Both default folders are filled in before tool_ runs, because the tools read them from
    // options_.
    if (options_.dataDir.empty())
        options_.dataDir = userDataFolder(appName_);
    if (options_.assetsDir.empty())
        options_.assetsDir = defaultAssets_;
    if (!options_.autoplayMode.empty() && !modeNamed(options_.autoplayMode)) {
        std::cerr << "--autoplay-mode: unknown mode \"" << options_.autoplayMode << "\"; the modes are:";
        for (const PlayMode& m : modes_)
            std::cerr << " " << m.name;
        std::cerr << "\n";
        return 2;
    }
    // A tool replaces the game: no World is made and runGame(), which takes the folder lock, is
    // not reached. A tool that needs the lock takes it itself, as nrbf encode does.
    if (tool_)
        return tool_();
    if (!options_.replay.empty() && !options_.record.empty()) {
        std::cerr << "--record and --replay do not go together: a replay is checked against its own recording\n";
        return 2;
    }
    // Must come before runGame(), which reads the options that loadReplay() overwrites. A non-zero
    // result is already the exit code.
    if (!options_.replay.empty())
        if (int refused = loadReplay())
            return refused;
    return runGame();
}

// Returns text only when the lock is busy, and callers take an empty string as leave to go on. A
// lock that cannot be had at all gives a warning and an empty string, so a file system without
// locking does not stop the game. The start of the sentence follows what: empty gives "The data
// folder", "nrbf encode: " gives "nrbf encode: the data folder".
std::string Application::folderInUse(const DataFolderLock& lock, const std::string& what,
                                     const std::string& outcome) const {
    const std::string the = what.empty() ? "The" : what + "the";
    if (lock.state() == DataFolderLock::State::Busy) {
        const std::string text = the + " data folder " + lock.folder().string() + " is in use by another copy of " +
                                 appName_ +
                                 (lock.holder() ? " (process " + std::to_string(lock.holder()) + ")" : std::string()) +
                                 ": " + outcome;
        std::cerr << text << "\n";
        return text;
    }
    if (lock.state() == DataFolderLock::State::Unavailable)
        std::cerr << the << " data folder cannot be locked (" << lock.reason()
                  << "); running without the lock: another copy on it at the same time could lose saves\n";
    return {};
}

int Application::runGame() {
    if (auto err = ensureFolder(options_.dataDir)) {
        std::cerr << "Cannot create the data folder " << options_.dataDir << ": " << err->reason << "\n";
        return 1;
    }
    // One copy at a time on a data folder: two would each read, change and write back the same
    // balances. Taken before anything opens the folder (the log, the store), so a refused copy
    // writes nothing; the system drops it with the process, however that ends.
    folderLock_ = std::make_unique<DataFolderLock>(DataFolderLock::take(options_.dataDir));
    const std::string inUse = folderInUse(*folderLock_, "",
                                          "not started, nothing written. Close that copy first, or give this one "
                                          "another folder with --data-dir.");
    if (!inUse.empty()) {
        // Started from a desktop launcher, a player sees no stderr.
        if (!options_.headless && !options_.offscreen)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, (title_.empty() ? appName_ : title_).c_str(), inUse.c_str(),
                                     nullptr);
        return 1;
    }
    // Opening the window (video, the GL driver) is most of the time to the first frame, so the
    // World (store, services, content, the game's set-up and its first scene: none of it needs
    // GL) is made on another thread meanwhile; GL work waits for both. The window and its GL
    // context must outlive the World, whose renderer frees GL objects.
    std::future<bool> faulting;
    // Locals are destroyed in reverse order, so on every return made goes first, then gl, then the
    // window. faulting, declared above them, goes last, and the destructor of a std::async future
    // waits for its thread, so the function cannot return while that thread still writes to
    // start_.
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> gl;
    std::string glError;
    std::unique_ptr<World> made;
    Problems listProblems;
    bool setUp = false;
    // Runs once per World, after its content is installed and before startScene(). setUp tells the
    // main path that the building thread has already done it, so the hooks are not run twice on
    // the same World.
    auto setUpGame = [&](World& w) {
        setUp = true;
        for (auto& hook : ready_)
            hook(w, options_);
        start_.hooks = msSince(start_.made);
        // Before the first scene: a recording starts from the stored values the game set up.
        if (replay_)
            w.provide(std::make_unique<ReplayPlayer>(w)).start(*replay_);
        else
            startRecording(w);
    };
    // May run twice, the second time after a window failed to open. The old World is reset first,
    // since assigning over it would build the new one, with its log file and store on the same
    // folder, while the old still had them open.
    auto makeWorld = [&] {
        const auto began = std::chrono::steady_clock::now();
        made.reset();
        WorldOptions wo;
        wo.seed = options_.seed;
        wo.fixedFrameDelta = options_.frameDelta;
        made = std::make_unique<World>(wo);
        World& w = *made;
        // The shifted clock goes in before the FrameClock below, whose starting time is read from
        // whatever clock the World then has. A recording made with --clock-offset therefore starts
        // from the shifted time.
        if (options_.clockOffsetSeconds != 0)
            w.setClock(std::make_unique<OffsetClock>(std::make_unique<DeviceClock>(), options_.clockOffsetSeconds));
        // A recorded run's device clock goes with its frames, so its replay reads the same times.
        if (replay_)
            w.setClock(std::make_unique<FrameClock>(w, replay_->clockTicks, replay_->utcOffsetMinutes));
        else if (!options_.record.empty())
            w.setClock(std::make_unique<FrameClock>(w, w.clock().unixTicks(), w.clock().utcOffsetMinutes()));
        w.log().setMemoryLimit(kLogLinesInMemory);
        if (!w.log().openFile(options_.dataDir / "log.txt", kLogRotateBytes))
            std::cerr << "Cannot open the log file in " << options_.dataDir << "\n";
        w.log().line("Assets from " + options_.assetsDir.string());
        // A run killed while it saved leaves its temporary; nothing will ever finish it.
        if (const int stale = removeStaleTemporaries(options_.dataDir))
            w.log().line("Removed " + std::to_string(stale) + " unfinished file(s) of an earlier run from the data folder");
        if (!options_.seedGiven && !options_.headless && !options_.offscreen)
            w.log().line("Seed " + std::to_string(options_.seed) + " (replay with --seed " +
                         std::to_string(options_.seed) + ")");
        // The log is opened above because the store and the services that follow are handed it and
        // may write to it at once.
        w.provide(std::make_unique<KeyValueStore>(options_.dataDir, w.log()));
        w.provide(std::make_unique<PersistentDataFolder>(options_.dataDir));
        w.system<InputSystem>();
        installServices(w);
        installPresentation(w);
        // Problems are only collected here, as this may be the building thread; the main path
        // prints them after the join and returns 1.
        listProblems = installContent(w, options_.assetsDir, registry_);
        // Textures, clips and fonts are looked up through the content library's folders too.
        for (const auto& root : generatedAssets_)
            w.find<ContentLibrary>()->addAssetRoot(root);
        start_.worldBuild = msSince(began);
    };
    // Offscreen runs take this branch as well, since they need a real GL context; only --headless
    // skips it.
    if (!options_.headless) {
        // The window, the driver's first shader build and the first frame allocate megabytes
        // in small pieces on this thread, a fresh page each few: the heap makes room for them
        // now, and once the World is made its pages are faulted in beside (earlier, that would
        // hold up the driver's loading, which maps memory too). Given back after the first frame.
        const HeapHeadroom::Pages room = HeapHeadroom::reserve(kStartHeadroomBytes);
        heapRoomHeld_ = room.begin != nullptr;
        // Until building.get(), the two threads keep to their own data. This one writes made,
        // listProblems, setUp, sceneStarted_ and its own fields of start_; the main thread writes
        // window, gl, the error texts and the window and renderer times. Anything added to either
        // side must keep to that split. On content problems it returns early, leaving setUp false,
        // and the main thread stops before that matters.
        auto building = std::async(std::launch::async, [&, room] {
            makeWorld();
            if (!listProblems.empty())
                return;
            setUpGame(*made);
            sceneStarted_ = startScene(*made);
            start_.scene = msSince(start_.made);
            if (room.begin)
                faulting = std::async(std::launch::async, [this, room] {
                    const bool done = HeapHeadroom::populate(room);
                    start_.heapRoom = msSince(start_.made);
                    return done;
                });
        });
        // The window gets a log of its own because the World, and its log with it, may not exist
        // yet on the other thread.
        Log windowLog;
        WindowOptions wopt;
        wopt.title = title_.empty() ? appName_ : title_;
        wopt.width = options_.width;
        wopt.height = options_.height;
        wopt.offscreen = options_.offscreen;
        std::string error;
        window = Window::create(wopt, windowLog, error);
        start_.window = msSince(start_.made);
        // The driver's first shader build is the dearest GL work of the start and needs no
        // World: it overlaps whatever of the World's making is left.
        if (window)
            gl = GlRenderer::create(glError);
        start_.renderer = msSince(start_.made);
        // Waits for the World and rethrows here whatever its making threw; from this point the
        // main thread may use it freely.
        building.get();
        start_.worldReady = msSince(start_.made);
        // An offscreen run exists to draw, so without a window it fails with code 1. A normal
        // launch goes on without a picture.
        if (!window) {
            // No first frame to make room for.
            if (heapRoomHeld_)
                HeapHeadroom::release();
            heapRoomHeld_ = false;
            std::cerr << "No window: " << error << "\n";
            if (options_.offscreen)
                return 1;
            std::cerr << "Running headless instead.\n";
            // Set before makeWorld() runs again, because installServices() and
            // installPresentation() choose by this flag.
            options_.headless = true;
            // Made for a window (desktop services, a sound device): again, as a headless run.
            setUp = false;
            // The new World has had neither its hooks nor its first scene. Clearing both marks
            // makes setUpGame() run below, and runHeadless() loads the scene itself.
            sceneStarted_.reset();
            makeWorld();
        }
    } else {
        makeWorld();
    }
    World& world = *made;
    if (window)
        attachWindow(world, *window, std::move(gl), glError);
    if (!listProblems.empty()) {
        for (const auto& p : listProblems)
            std::cerr << p.text() << "\n";
        return 1;
    }
    // Reached by runs that were headless from the start and by the fallback after a failed window;
    // otherwise the building thread has done it.
    if (!setUp)
        setUpGame(world);

    if (!options_.clicks.empty()) {
        ScriptedClicks& clicks = world.system<ScriptedClicks>();
        for (const std::string& text : options_.clicks) {
            std::string error;
            if (auto click = ScriptedClick::parse(text, error))
                clicks.add(std::move(*click));
        }
    }

    // Queued before the loop starts, so the first frame already finds the gamepad connected.
    if (options_.gamepad) {
        InputEvent connected;
        connected.type = InputEvent::Type::GamepadConnected;
        world.system<InputSystem>().input().push(connected);
    }

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    int code = window ? runWindowed(world, *window) : runHeadless(world);
    for (auto& hook : shutdown_)
        hook(world);
    // The order settles the exit code. finishRun() may turn 0 into 4 for a replay that left its
    // recording; only a run still at 0 writes a summary, then may become 3 for unpressed clicks or
    // 1 for a missing screenshot.
    code = finishRun(world, code);
    if (code == 0)
        writeSummary(world);
    // A run told to press a button that never came up did not do what was asked of it.
    if (code == 0 && !clicksDone(world))
        code = 3;
    if (code == 0 && !options_.screenshot.empty() && !screenshotWritten_) {
        std::cerr << "No screenshot written to " << options_.screenshot << ": "
                  << (!window            ? "a headless run draws nothing (use --offscreen)"
                      : screenshotAsked_ ? "the file could not be written (see the log above)"
                                         : "the run ended before its last frame")
                  << "\n";
        code = 1;
    }
    // failed_ counts only when nothing else went wrong: a failed summary together with an
    // unpressed click still ends with 3.
    return code == 0 && failed_ ? 1 : code;
}

// Video and leaderboard follow the recording, the other services follow the present run. A run
// recorded in a window carries "desktop", so its replay gets the desktop video even when headless;
// one recorded headless with "never" keeps that answer even when it is replayed in a window.
void Application::installServices(World& world) {
    Log& log = world.log();
    // A replay answers as the recorded run's services did, in a window or not.
    const bool desktopVideo = replay_ ? options_.ads == "desktop" : !options_.headless;
    const bool desktopBoard = replay_ ? options_.leaderboard == "desktop" : !options_.headless;
    if (desktopVideo) {
        // The rewarded video shows as a modal panel with its count-down; the reward follows it.
        auto video = std::make_unique<DesktopRewardedVideo>(log);
        video->setPresenter(&world.system<SponsoredPanel>());
        world.provide<RewardedVideo>(std::move(video));
    } else {
        world.provide<RewardedVideo>(std::make_unique<HeadlessRewardedVideo>(
            HeadlessRewardedVideo::parseMode(options_.ads).value_or(HeadlessRewardedVideo::Mode::Ready), log));
    }
    if (desktopBoard) {
        // The board's best scores show as a table over the game.
        auto board = std::make_unique<DesktopLeaderboard>(options_.dataDir, achievements_, log);
        board->setPresenter(&world.system<LeaderboardPanel>());
        world.provide<LeaderboardService>(std::move(board));
    } else {
        world.provide<LeaderboardService>(
            std::make_unique<HeadlessLeaderboard>(options_.leaderboard == "ok", achievements_, log));
    }
    if (options_.headless)
        world.provide<NotificationScheduler>(std::make_unique<HeadlessNotificationScheduler>(world.clock(), log));
    else
        world.provide<NotificationScheduler>(
            std::make_unique<DesktopNotificationScheduler>(options_.dataDir, world.clock(), log));
    if (options_.headless) {
        world.provide<ShareSheet>(std::make_unique<HeadlessShareSheet>(log));
        world.provide<UrlOpener>(std::make_unique<HeadlessUrlOpener>(log));
    } else {
        // SDL returns 0 for success, so the comparison turns its result into the true for success
        // that these callbacks give. For a shared file it is the folder around it that is opened.
        auto openUrl = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
        world.provide<ShareSheet>(std::make_unique<DesktopShareSheet>(
            [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; },
            [openUrl](const std::filesystem::path& file) { return openUrl("file://" + file.parent_path().string()); },
            log));
        world.provide<UrlOpener>(std::make_unique<DesktopUrlOpener>(openUrl, log));
    }
    world.system<ServicePump>();
}

void Application::installPresentation(World& world) {
    // The null renderer lays out for the asked-for size until a window gives its own.
    world.system<RenderSystem>().setScreenSize(options_.width, options_.height);
    world.system<UiSystem>();
    world.system<DebugOverlay>().setVisible(options_.debugOverlay);
    world.provide(std::make_unique<WindowSettings>());
    AudioSystem& audio = world.system<AudioSystem>();
    // Only a real window opens a sound device. Failing to open one is not an error: the game goes
    // on in silence and the log says why.
    if (!options_.headless && !options_.offscreen) {
        std::string error;
        if (auto al = OpenAlDevice::open(error))
            audio.setDevice(std::move(al));
        else
            world.log().line("Sound is silent: " + error);
    }
}

// Runs on the main thread once the World is complete, and takes over the renderer, so gl is empty
// in the caller afterwards. If gl is null the World keeps the renderer it has and the reason is
// logged. The window's real size then replaces the one asked for.
void Application::attachWindow(World& world, Window& window, std::unique_ptr<GlRenderer> gl,
                               const std::string& glError) {
    RenderSystem& render = world.system<RenderSystem>();
    if (gl)
        render.setRenderer(std::move(gl));
    else
        world.log().line("GL renderer not started: " + glError);
    render.setScreenSize(window.width(), window.height());
    window.setFocusLostCallback([this, &world] {
        // A replay loses the focus where its recording did, not where the watcher does.
        if (replay_)
            return;
        // Noted in the recording so that playFrame() can call the same hooks at the same frame of
        // a replay.
        if (auto* recorder = world.find<InputRecorder>())
            recorder->noteFocusLost();
        for (auto& hook : focusLost_)
            hook(world);
    });
    world.log().line("GL: " + window.glDescription());
    world.provide(std::make_unique<ScreenshotKey>(world, options_.dataDir));
}

// The times are points counted from start_.made, so a step's length is a difference: window at 180
// and renderer at 300 means that the renderer took 120 ms. worldBuild is the exception, being a
// duration. heapRoom is read with load() because its thread may still be at work.
void Application::logStartPhases(World& world, std::chrono::steady_clock::time_point swapped) const {
    const StartPhases& p = start_;
    const double swappedAt = std::chrono::duration<double, std::milli>(swapped - p.made).count();
    char text[400];
    std::snprintf(text, sizeof text,
                  "Start-up, ms from main: options %.1f, window %.1f, renderer %.1f (beside them: world built "
                  "in %.1f, game set up at %.1f, scene loaded at %.1f, heap room faulted in at %.1f; all ready at "
                  "%.1f), first frame %.1f, first swap %.1f",
                  p.parsed, p.window, p.renderer, p.worldBuild, p.hooks, p.scene, p.heapRoom.load(), p.worldReady,
                  p.frame, swappedAt);
    world.log().line(text);
}

// Applies the load at once instead of leaving it to the first frame, so that a missing or broken
// start scene can end the run with an error.
bool Application::startScene(World& world) {
    if (!options_.scene.empty())
        world.loadScene(options_.scene);
    else
        world.loadScene(0);
    if (!world.applySceneLoad()) {
        std::cerr << "The start scene could not be loaded; see the log above.\n";
        return false;
    }
    return true;
}

// Checked before each frame. A stop signal or the game's own quit comes first; after that a replay
// ends only when its player is done, and the frame and second limits are not looked at.
bool Application::limitReached(const World& world) const {
    if (gStop || world.quitRequested())
        return true;
    if (const auto* player = world.find<ReplayPlayer>())
        return player->done();
    if (options_.frames > 0 && static_cast<int64_t>(world.time().frameCount()) >= options_.frames)
        return true;
    // The small allowance absorbs rounding in summed deltas. Ten steps of 0.1 add up to
    // 0.9999999999999999, and without it --seconds 1 would need an eleventh frame.
    return options_.seconds > 0 && world.time().realTimeAsDouble() >= options_.seconds - 1e-9;
}

// Plays fixed steps as fast as the machine allows, without sleeping, so game time and wall time
// are unrelated.
int Application::runHeadless(World& world) {
    if (!startScene(world))
        return 1;
    startAutoplay(world);
    // A replay does not come in here, as its frame count is above 0. At the default delta of 1/60,
    // 10 seconds are about 600 frames.
    if (options_.frames == 0 && options_.seconds == 0) {
        // A headless run with no limit would never end; a short default keeps scripts safe.
        options_.seconds = 10;
    }
    while (!limitReached(world))
        playFrame(world, options_.frameDelta);
    return 0;
}

int Application::runWindowed(World& world, Window& window) {
    // The building thread has usually loaded the scene already, and its result is reused; loading
    // again would start the scene twice.
    if (!(sceneStarted_ ? *sceneStarted_ : startScene(world)))
        return 1;
    startAutoplay(world);
    RenderSystem& render = world.system<RenderSystem>();
    auto last = std::chrono::steady_clock::now();
    bool first = true;
    WindowSettings& wanted = *world.find<WindowSettings>();
    // applied mirrors the state the window is in, wanted is what the game asks for, and each pass
    // of the loop carries a difference across. A change made by the window itself is copied into
    // both first, or the next test would undo it.
    WindowSettings applied;
    applied.fullscreen = window.fullscreen();
    while (!limitReached(world)) {
        // Events first, so the frame reads this frame's input and screen size.
        if (!window.pumpEvents(world))
            break;
        // F11 flips the window itself: what the game shows follows it.
        if (window.fullscreen() != applied.fullscreen)
            wanted.fullscreen = applied.fullscreen = window.fullscreen();
        // Offscreen pictures keep the size asked for on the command line.
        if (wanted.fullscreen != applied.fullscreen && !options_.offscreen)
            window.setFullscreen(applied.fullscreen = wanted.fullscreen);
        if (wanted.vsync != applied.vsync)
            window.setVsync(applied.vsync = wanted.vsync);
        // The time since the previous pass becomes the frame's delta, except on the first frame,
        // which has no earlier frame to measure from and takes the fixed delta.
        auto now = std::chrono::steady_clock::now();
        double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        // Offscreen runs are for pictures and checks: a steady delta keeps them repeatable.
        const double delta = first || options_.offscreen ? options_.frameDelta : elapsed;
        // The frame after which limitReached() ends the run, by frames or by seconds.
        const bool lastFrame =
            (options_.frames > 0 && static_cast<int64_t>(world.time().frameCount()) + 1 >= options_.frames) ||
            (options_.seconds > 0 && world.time().realTimeAsDouble() + std::max(0.0, delta) >= options_.seconds - 1e-9);
        // The picture must be asked for before the frame is drawn, so the last frame is predicted
        // with the same limits that limitReached() uses: with --frames 3 the count is 2 here, and
        // 2 + 1 reaches the limit. A closed window, a signal or a quit cannot be foreseen, and
        // such a run ends without a screenshot.
        if (lastFrame && !options_.screenshot.empty()) {
            screenshotAsked_ = true;
            render.captureScreenshot(options_.screenshot, [this](bool written) { screenshotWritten_ = written; });
        }
        playFrame(world, delta);
        if (first)
            start_.frame = msSince(start_.made);
        window.swap();
        // Counted from the start of the frame, so the work already done is included: with a cap of
        // 50 a frame is due 20 ms after now, and 7 ms of work leaves 13 to sleep. A late frame
        // does not wait, as sleep_until() returns at once for a time gone by.
        if (wanted.frameCap > 0 && !options_.offscreen) {
            const auto due = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(1.0 / wanted.frameCap));
            std::this_thread::sleep_until(due);
        }
        if (first) {
            logStartPhases(world, window.swapped());
            if (heapRoomHeld_)
                HeapHeadroom::release();
            heapRoomHeld_ = false;
        }
        first = false;
    }
    return 0;
}

// Both loops go through here, so a frame is recorded and replayed in the same way with or without
// a window.
void Application::playFrame(World& world, double elapsed) {
    if (auto* player = world.find<ReplayPlayer>()) {
        // On a replay the elapsed argument is ignored and the recorded delta used. The focus hooks
        // run before the frame, the place they had live, where window events are pumped before
        // playFrame().
        ReplayPlayer::Next next = player->prepareFrame();
        if (next.focusLost)
            for (auto& hook : focusLost_)
                hook(world);
        world.frame(next.delta);
        player->endFrame();
        return;
    }
    world.frame(elapsed);
    if (auto* recorder = world.find<InputRecorder>())
        recorder->endFrame();
}

// Worked out on first use and kept, so the folder is read once even when loadReplay() and others
// ask for it.
uint64_t Application::contentHash() {
    if (!contentHash_)
        contentHash_ = ContentHash::ofFolder(options_.assetsDir);
    return *contentHash_;
}

// Used both to write a recording and to check its replay, so the two texts are made in the same
// way. Empty when the scene's mode gives no outcome.
std::string Application::outcomeOf(World& world) const {
    const PlayMode* mode = modeOf(world.activeSceneName());
    return mode && mode->outcome ? mode->outcome(world) : std::string();
}

// Returns 0 when the replay is ready, 2 when the recording is refused and 1 when its folder cannot
// be set up. All refusals come before options_ is changed or a folder made.
int Application::loadReplay() {
    const std::string name = options_.replay.string();
    std::string bytes;
    if (auto err = readWholeFile(options_.replay, bytes, ReplayFile::kMaxBytes)) {
        std::cerr << "Replay " << name << " cannot be read: " << err->message() << "\n";
        return 2;
    }
    ReplayDecoded d = ReplayFile::decode(bytes);
    if (!d.file) {
        std::cerr << "Replay " << name << " cannot be played: " << d.error << "\n";
        return 2;
    }
    ReplayFile& f = *d.file;
    if (f.programVersion != version_) {
        std::cerr << "Replay " << name << " was recorded by " << appName_ << " " << f.programVersion << " and this is "
                  << version_ << ": refused, it would not play out the same\n";
        return 2;
    }
    if (f.contentHash != contentHash()) {
        std::cerr << "Replay " << name << " was recorded on other content (its scenes, templates or tuning differ from "
                  << options_.assetsDir.string() << "): refused, it would not play out the same\n";
        return 2;
    }
    // Copied into options_.frames, a count of 0 would read as no limit.
    if (f.frameCount == 0) {
        std::cerr << "Replay " << name << " holds no frames\n";
        return 2;
    }
    // The names come from the recording and are joined to the replay folder below. Accepting only
    // names in saveFiles_ keeps a file from being written under any other path; the game must
    // therefore have registered its save files before run().
    for (const auto& [file, content] : f.files)
        if (std::find(saveFiles_.begin(), saveFiles_.end(), file) == saveFiles_.end()) {
            std::cerr << "Replay " << name << " cannot be played: it holds a file \"" << file
                      << "\" that is not one of the game's save files\n";
            return 2;
        }
    // The run as it was: whatever the command line says of these, the recording decides.
    options_.seed = f.seed;
    // run() may already have drawn a random seed, which the recorded one has just replaced.
    // Marking it as given keeps makeWorld() from logging it as a fresh one.
    options_.seedGiven = true;
    options_.frameDelta = f.frameDelta;
    options_.scene = f.startScene;
    options_.width = f.width;
    options_.height = f.height;
    options_.ads = f.ads;
    options_.leaderboard = f.leaderboard;
    options_.frames = static_cast<int64_t>(f.frameCount);
    options_.seconds = 0;
    options_.autoplay = false;
    options_.clicks.clear();
    // The recorded start time already includes any shift the run was made with, so applying one
    // again would count it twice.
    options_.clockOffsetSeconds = 0;
    // Its own data folder, holding the stored values and save files it started from: a replay
    // never touches the player's saves.
    std::string pattern = (std::filesystem::temp_directory_path() / (appName_ + "-replay-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::cerr << "Replay " << name << ": no temporary folder to play it in\n";
        return 1;
    }
    // Remembered straight after it is made, so the destructor removes the folder even when a later
    // step fails. mkdtemp() has put the real name into pattern in place of the X's.
    replayFolder_ = pattern;
    options_.dataDir = replayFolder_;
    {
        // The braces close this store before makeWorld() opens its own on the same folder.
        Log quiet;
        KeyValueStore store(replayFolder_, quiet);
        if (!f.store.empty() && !store.setMany(f.store)) {
            std::cerr << "Replay " << name << ": the stored values it starts from could not be set up\n";
            return 1;
        }
    }
    for (const auto& [file, content] : f.files)
        if (auto err = writeFileAtomically(replayFolder_ / file, content)) {
            std::cerr << "Replay " << name << ": " << err->message() << "\n";
            return 1;
        }
    // Moved last, because f is used up to here. From now on a non-null replay_ is what makes the
    // other methods follow the recording.
    replay_ = std::make_unique<ReplayFile>(std::move(f));
    return 0;
}

// Called for every run that is not a replay, even without --record. It must come after the ready
// hooks and before the first scene: the header copies the stored values and save files as they are
// now, and a replay starts from exactly those.
void Application::startRecording(World& world) {
    ReplayFile header;
    header.programVersion = version_;
    header.seed = options_.seed;
    header.frameDelta = options_.frameDelta;
    header.startScene = options_.scene;
    header.clockTicks = world.clock().unixTicks();
    header.utcOffsetMinutes = world.clock().utcOffsetMinutes();
    header.frameClock = !options_.record.empty();
    // "desktop" stands for the services of a run with a window or offscreen context. The command
    // line does not accept the word; installServices() reads it back from a recording.
    header.ads = options_.headless ? options_.ads : "desktop";
    header.leaderboard = options_.headless ? options_.leaderboard : "desktop";
    if (const KeyValueStore* store = world.find<KeyValueStore>())
        header.store = store->entries();
    for (const std::string& file : saveFiles_) {
        std::string bytes;
        // readWholeFile() returns an error or nothing, so the negation means success. A save file
        // that is absent or cannot be read is left out, and the replay starts without it.
        if (std::filesystem::exists(options_.dataDir / file) &&
            !readWholeFile(options_.dataDir / file, bytes, ReplayFile::kMaxBytes))
            header.files.emplace_back(file, std::move(bytes));
    }
    InputRecorder& recorder = world.provide(std::make_unique<InputRecorder>(world));
    recorder.keepFrameHashes(!options_.record.empty());
    // Kept for the best runs only: bounded, whatever the session's length (a run's inputs take
    // a few bytes a second; a finger dragged every frame some hundred).
    if (options_.record.empty())
        recorder.setByteLimit(std::size_t{32} << 20);
    recorder.setContentHash([this] { return contentHash(); });
    recorder.start(std::move(header));
}

int Application::finishRun(World& world, int code) {
    if (replay_) {
        ReplayPlayer* player = world.find<ReplayPlayer>();
        // finish() gets the final outcome before divergence() is asked, so that a run which
        // differs only in its result can still be reported.
        if (code == 0 && player)
            player->finish(outcomeOf(world));
        if (player && player->divergence()) {
            std::cerr << "Replay " << options_.replay.string() << " left its recording "
                      << player->divergence()->text(replay_->hashInterval) << "\n";
            // 4 means that the replay left its recording; a failure that came earlier keeps its
            // own code.
            return code == 0 ? 4 : code;
        }
        if (code == 0)
            world.log().line("Replay " + options_.replay.string() + ": " + std::to_string(replay_->frameCount) +
                             " frames, ends as recorded (" + replay_->outcome + ")" +
                             (player && !player->fingerprinted()
                                  ? "; its state was not compared: it was recorded without drawing, this replay draws"
                                  : ""));
        return code;
    }
    InputRecorder* recorder = world.find<InputRecorder>();
    // Only a run asked to record, and ended with code 0, writes a file; a recorder is present
    // without --record too.
    if (options_.record.empty() || !recorder || code != 0)
        return code;
    std::string report;
    // autoplayMode_ is set only when startAutoplay() really started an auto-player, so for a
    // hand-played run the report stays empty.
    if (autoplayMode_ && autoplayMode_->driverReport)
        report = autoplayMode_->driverReport(world);
    ReplayFile file = recorder->snapshot(outcomeOf(world), std::move(report));
    // A failed write leaves code at 0 and sets failed_, so the summary is still written and
    // runGame() ends with 1.
    if (auto err = writeFileAtomically(options_.record, file.encode())) {
        std::cerr << "The recording was not written: " << err->message() << "\n";
        failed_ = true;
    } else {
        world.log().line("Recorded " + std::to_string(file.frameCount) + " frames to " + options_.record.string());
    }
    return code;
}

} // namespace eng
