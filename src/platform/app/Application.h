#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/AppOptions.h"
#include "platform/app/PlayMode.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentCheck.h"

namespace CLI {
class App;
}

namespace eng {

class DataFolderLock;
class GlRenderer;
class ReplayFile;
class Window;
class World;

/// The program's frame: command line, data folder, the World and its modules, the headless or
/// windowed loop. The game adds its components, options and sub-commands through the hooks.
class Application {
public:
    /// appName names the data folder and the program in --help; defaultAssets is used without --assets.
    Application(std::string appName, std::string description, std::filesystem::path defaultAssets);
    ~Application();

    /// The root command, for the game's own options (add them before run()).
    CLI::App& commandLine();
    /// Adds a tool sub-command; `setup` declares its options and returns the action to run,
    /// whose result is the exit code.
    void addSubcommand(const std::string& name, const std::string& description,
                       const std::function<std::function<int()>(CLI::App&)>& setup);
    /// Component types scene and template files may name; the engine's own are already in.
    ComponentRegistry& registry() { return registry_; }
    /// The engine's own component types (physics, navigation, render, UI, audio), for a World
    /// set up without the Application, such as a benchmark's.
    static void registerEngineComponents(ComponentRegistry& registry);
    /// Achievements the leaderboard service accepts reports for.
    void setAchievementIds(std::vector<std::string> ids) { achievements_ = std::move(ids); }
    /// A content rule `validate` applies on top of the file checks.
    void addContentCheck(ContentCheck check) { checks_.push_back(std::move(check)); }
    /// Called once the World exists and its engine modules are installed, before the first scene.
    void onWorldReady(std::function<void(World&, const AppOptions&)> hook);
    /// A further folder of asset files the build generates (sounds, pictures); searched after --assets.
    void addGeneratedAssets(std::filesystem::path folder) { generatedAssets_.push_back(std::move(folder)); }
    /// The program's version, printed by --version.
    void setVersion(const std::string& version);
    /// A file of the data folder the game saves to (beside the stored values): a recording
    /// starts from its bytes, and a replay gets them back.
    void addSaveFile(std::string name) { saveFiles_.push_back(std::move(name)); }
    /// The window's title.
    void setWindowTitle(std::string title) { title_ = std::move(title); }
    /// Called when the window loses the input focus (the game pauses there).
    void onFocusLost(std::function<void(World&)> hook) { focusLost_.push_back(std::move(hook)); }
    /// Called after the last frame, before the World goes.
    void onShutdown(std::function<void(World&)> hook);
    /// Makes the game run exit with status 1 even when it ended well: for a hook whose output
    /// (a summary file, say) could not be written, after it says why.
    void failExit() { failed_ = true; }
    /// A play mode; a scene belongs to the first mode that claims it, else to the first mode
    /// without a scene test.
    void addPlayMode(PlayMode mode) { modes_.push_back(std::move(mode)); }
    /// The mode a scene belongs to; nullptr when there is none.
    const PlayMode* modeOf(std::string_view scene) const;
    const PlayMode* modeNamed(std::string_view name) const;

    /// Parses the command line and runs the game or the tool. Returns the exit code.
    int run(int argc, char** argv);

    const AppOptions& options() const { return options_; }

private:
    int runGame();
    /// Says on stderr (what first, outcome last) that the data folder is another process's, and
    /// returns that line; or that it cannot be locked, going on without the lock (returns "").
    std::string folderInUse(const DataFolderLock& lock, const std::string& what, const std::string& outcome) const;
    void installServices(World& world);
    /// Rendering, UI and sound without the window: the null renderer until attachWindow.
    void installPresentation(World& world);
    /// The window's GL renderer (made beside the World: none and its error when it failed).
    void attachWindow(World& world, Window& window, std::unique_ptr<GlRenderer> gl, const std::string& glError);
    bool startScene(World& world);
    void startAutoplay(World& world);
    void writeSummary(World& world);
    bool clicksDone(World& world);
    bool limitReached(const World& world) const;
    int runWindowed(World& world, Window& window);
    void logStartPhases(World& world, std::chrono::steady_clock::time_point swapped) const;
    int runHeadless(World& world);
    /// One frame, with a replay's recorded elapsed time when replaying; then the recording's or
    /// the replay's end-of-frame work.
    void playFrame(World& world, double elapsed);
    /// Reads and checks --replay's file and sets the run up as it was (exit code when refused).
    int loadReplay();
    void startRecording(World& world);
    /// --record's file, and the replay's verdict; returns the exit code.
    int finishRun(World& world, int code);
    std::string outcomeOf(World& world) const;
    uint64_t contentHash();

    std::string appName_;
    std::filesystem::path defaultAssets_;
    AppOptions options_;
    ComponentRegistry registry_;
    std::vector<ContentCheck> checks_;
    std::vector<std::string> achievements_;
    std::unique_ptr<CLI::App> cli_;
    std::vector<std::function<void(World&, const AppOptions&)>> ready_;
    std::vector<std::function<void(World&)>> shutdown_;
    std::vector<std::function<void(World&)>> focusLost_;
    std::vector<PlayMode> modes_;
    std::string title_;
    std::vector<std::filesystem::path> generatedAssets_;
    std::function<int()> tool_;
    bool failed_ = false;
    // Where a windowed start spends its time, logged at the first swap: milliseconds from the
    // Application's construction (main) to the end of each phase, and the World's build beside
    // the window.
    struct StartPhases {
        std::chrono::steady_clock::time_point made = std::chrono::steady_clock::now();
        double parsed = 0, window = 0, worldBuild = 0, worldReady = 0, renderer = 0, hooks = 0, scene = 0, frame = 0;
        // Written by the thread that faults the heap's room in, whenever it is done (0: not yet).
        std::atomic<double> heapRoom = 0;
    } start_;
    // The heap keeps room at its top for the start (HeapHeadroom) until the first frame is out.
    bool heapRoomHeld_ = false;
    // Whether the first scene loaded, when it was loaded beside the window.
    std::optional<bool> sceneStarted_;
    std::string version_;
    std::vector<std::string> saveFiles_;
    /// The data folder's, held for the whole game run (the store and the log close before it).
    std::unique_ptr<DataFolderLock> folderLock_;
    std::unique_ptr<ReplayFile> replay_;
    /// A replay's own data folder, removed at the end: it never touches the player's saves.
    std::filesystem::path replayFolder_;
    std::optional<uint64_t> contentHash_;
    const PlayMode* autoplayMode_ = nullptr;
    // The --screenshot of the last frame: asked of the renderer, and written.
    bool screenshotAsked_ = false;
    bool screenshotWritten_ = false;
};

} // namespace eng
