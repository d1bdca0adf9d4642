#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/ComponentIndex.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Handle.h"
#include "platform/scene/SceneSource.h"
#include "platform/scene/Time.h"
#include "platform/scene/WorldSystem.h"

namespace eng {

struct WorldOptions {
    uint64_t seed = 1;
    /// Frame delta used by frame() without an argument (the headless driver), in real seconds.
    double fixedFrameDelta = 1.0 / 60.0;
    /// At most this many physics steps per frame; owed steps carry over to later frames.
    int maxPhysicsStepsPerFrame = 16;
    /// Echo log lines to stderr.
    bool logToStderr = true;
};

/// One running application: owns the objects, the clocks, the random source, the log, the
/// routines and the installed engine modules. Main thread only. Class-level game state is reset
/// when a World is constructed.
class World {
public:
    explicit World(WorldOptions options = {});
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    // ---- frames ----
    /// One frame whose real elapsed time is the configured fixed frame delta.
    void frame();
    /// One frame after `realElapsed` seconds of real time.
    void frame(double realElapsed);
    void runFrames(int n);
    /// Runs frames of the fixed delta until `seconds` of real time have passed.
    void runSeconds(double seconds);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    /// The device clock (a FakeClock can be set for tests).
    Clock& clock() { return *clock_; }
    void setClock(std::unique_ptr<Clock> clock);
    RoutineScheduler& routines() { return routines_; }
    const WorldOptions& options() const { return options_; }

    /// Asks the program to end after this frame (a quit button); the main loop reads it.
    void requestQuit() { quitRequested_ = true; }
    /// The behaviour whose physics-step, frame or late-frame callback is running now; nullptr
    /// outside those passes (input step, routines, between frames). It may be gone by the time the
    /// callback returns, so compare it, never keep it.
    const Behaviour* runningBehaviour() const { return running_; }
    /// Inside frame(): from its scene load to its deferred destruction.
    bool inFrame() const { return phase_ != Phase::Idle; }
    bool quitRequested() const { return quitRequested_; }

    // ---- objects ----
    /// A new active root object in the current scene; its components awake as they are added.
    GameObject& createObject(std::string name = "GameObject");
    /// A new object of a template: never active, never found, never updated.
    GameObject& createTemplateObject(std::string name = "GameObject");
    /// Copies an object tree (a template or a live object). References inside the tree are
    /// remapped to the copy, others kept. The copy's awake/onEnable run before this returns.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, Vec3 position, Rotation rotation, Transform* parent = nullptr);
    /// Marks an object (and its subtree) for destruction at the end of this frame, or after a
    /// delay in game time.
    void destroy(GameObject* object, float delaySeconds = 0);
    void destroy(Component* component, float delaySeconds = 0);
    /// Keeps a root object (and its subtree) through scene loads.
    void dontDestroyOnLoad(GameObject& object);

    /// Runs `build` with awakening held back, then awakens every object it created, in creation
    /// order (every awake/onEnable before any start). Scene loads and template copies use it.
    void buildBatch(const std::function<void()>& build);

    /// First active object with the tag, in creation order; never one marked for destruction.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    GameObject* findByName(std::string_view name) const;
    /// The components of type T on live scene objects, in creation order (an object's components
    /// in order), skipping inactive objects unless includeInactive: `for (T* t : objectsOfType<T>())`.
    /// It walks the type's own list in place, allocating nothing. Components added during the loop
    /// are not visited; objects deactivated or marked for destruction during it are skipped from
    /// then on. Use the range for one loop only.
    template <class T> ComponentIndex::Range<T> objectsOfType(bool includeInactive = false) const {
        return {byType_, byType_.of<T>(objects_), includeInactive};
    }
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        for (T* t : objectsOfType<T>(includeInactive))
            return t;
        return nullptr;
    }
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (T* t : objectsOfType<T>(includeInactive))
            out.push_back(t);
        return out;
    }
    /// Changes whenever a component is added to or removed from any object.
    uint64_t componentRevision() const { return nextAttach_ + removals_; }
    /// Every live scene object (templates excluded), in creation order.
    std::vector<GameObject*> sceneObjects() const;
    size_t objectCount() const;
    Object* resolve(ObjectId id) const;

    /// A scene object that is neither freed, nor a template, nor marked for destruction.
    static bool live(const GameObject& o) { return !o.dead_ && !o.isTemplate_ && !o.destroyPending_; }

    // ---- scenes ----
    void setSceneSource(SceneSource* source) { sceneSource_ = source; }
    /// Requests a load; it happens at the start of the next frame, and the last request wins.
    void loadScene(int buildIndex);
    void loadScene(std::string_view name);
    bool sceneLoadPending() const { return pendingScene_.has_value(); }
    int activeSceneIndex() const { return sceneIndex_; }
    const std::string& activeSceneName() const { return sceneName_; }
    /// Applies a pending load now (the frame does this at its start; the program at start-up).
    /// Returns false when the source refused the scene.
    bool applySceneLoad();

    // ---- engine modules and services ----
    /// Installs a module or service; a WorldSystem also gets the frame hooks. One of each type:
    /// a second one is refused (std::logic_error), as the frame loop may still call the first.
    template <class T> T& provide(std::unique_ptr<T> service) {
        ENG_ASSERT(service != nullptr, "World::provide given no module");
        auto key = std::type_index(typeid(T));
        if (services_.count(key))
            refuseSecondModule(typeid(T));
        T& ref = *service;
        WorldSystem* sys = nullptr;
        if constexpr (std::is_base_of_v<WorldSystem, T>)
            sys = service.get();
        Service s{std::shared_ptr<void>(std::move(service)), sys};
        services_[key] = std::move(s);
        const std::size_t slot = serviceSlot<T>();
        if (slot >= serviceAt_.size())
            serviceAt_.resize(slot + 1, nullptr);
        serviceAt_[slot] = &ref;
        if (sys)
            systems_.push_back(sys);
        return ref;
    }
    /// The installed service of type T, or nullptr.
    template <class T> T* find() const {
        const std::size_t slot = serviceSlot<T>();
        return slot < serviceAt_.size() ? static_cast<T*>(serviceAt_[slot]) : nullptr;
    }
    /// The installed module of type T, installing a default one (constructed from World&) if none.
    template <class T> T& system() {
        if (T* t = find<T>())
            return *t;
        return provide(std::make_unique<T>(*this));
    }

    // ---- used by Behaviour ----
    void scheduleInvoke(Behaviour& b, std::string_view op, double delay, double period, bool repeating);
    void cancelInvoke(const Behaviour& b, std::string_view op);
    bool isInvoking(const Behaviour& b, std::string_view op) const;
    void behaviourEnabledChanged(Behaviour& b);
    // ---- used by Transform ----
    /// A scale or a reparent: the modules hear of it (see WorldSystem::onHierarchyChanged).
    void hierarchyChanged(Transform& t);

private:
    friend class GameObject;
    friend class Transform;
    friend class TreeCopier;

    /// Where the frame is; what may run depends on it.
    enum class Phase : uint8_t { Idle, SceneLoad, Running, Destroying };

    [[noreturn]] static void refuseSecondModule(const std::type_info& type);
    /// A number for each type looked up as a service, so that a lookup (many a frame) is an index
    /// rather than a hash of the type's name.
    template <class T> static std::size_t serviceSlot() {
        static const std::size_t slot = takeServiceSlot();
        return slot;
    }
    static std::size_t takeServiceSlot();

    struct Service {
        std::shared_ptr<void> ptr;
        WorldSystem* system = nullptr;
    };
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    struct InvokeEntry {
        Handle<Behaviour> owner;
        std::string op;
        double due = 0;
        double period = 0;
        bool repeating = false;
        uint64_t frameSet = 0;
        bool warned = false;
    };
    struct DelayedDestroy {
        ObjectId id;
        double due;
    };

    /// Counted by sceneObjects() and objectCount(): neither freed nor a template.
    static bool inScene(const std::unique_ptr<GameObject>& o);
    void registerObject(Object& o);
    void unregisterObject(Object& o);
    GameObject& newObject(std::string name, bool isTemplate);
    Component& attachComponent(GameObject& go, std::unique_ptr<Component> c);
    void activate(GameObject& go);
    void deactivate(GameObject& go);
    class ActivityMemo;
    void awakenObject(GameObject& go, ActivityMemo& memo);
    void enableBehaviour(Behaviour& b);
    /// enableBehaviour for an object known to be active in the hierarchy.
    void enableActive(Behaviour& b);
    void disableBehaviour(Behaviour& b);
    void runStarts();
    void eachRunning(const std::vector<Behaviour*>& list, void (Behaviour::*callback)());
    void physicsStep();
    void runInvokes();
    void flushDestroyed();
    void destroyNow(GameObject& go);
    void removeComponentNow(Component& c);
    void compactLists();
    void destroyEverything();
    bool buildScene();

    WorldOptions options_;
    Time time_;
    Random random_;
    Log log_;
    std::unique_ptr<Clock> clock_;
    RoutineScheduler routines_;

    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<std::unique_ptr<GameObject>> objects_; // creation order; compacted after frees
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Behaviour*> startQueue_;
    // Registration order; each holds the behaviours whose class overrides that pass's callback.
    std::vector<Behaviour*> fixedUpdaters_, updaters_, lateUpdaters_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayed_;
    std::vector<InvokeEntry> invokes_;
    std::vector<GameObject*> batch_;
    int batchDepth_ = 0;
    uint64_t nextCreation_ = 1;
    uint64_t nextAttach_ = 1;
    uint64_t removals_ = 0; // components removed from objects that live on
    mutable ComponentIndex byType_; // lists built on a const lookup's first use
    bool listsDirty_ = false;
    // The earliest creation order among objects that died since the lists were last compacted:
    // objects_ is in creation order, so none before it needs a look.
    static constexpr uint64_t kNoneDied = ~uint64_t{0};
    uint64_t oldestDied_ = kNoneDied;
    // Every object ever given a tag other than "Untagged", in creation order: the tag lookups walk
    // these instead of every object (most have no tag). Dead ones leave with the compaction.
    std::vector<GameObject*> tagged_;
    void noteTagged(GameObject& go);
    /// The objects a lookup of `tag` must look at, in creation order.
    template <class F> void eachMaybeTagged(std::string_view tag, F&& visit) const;
    bool quitRequested_ = false;
    const Behaviour* running_ = nullptr;
    Phase phase_ = Phase::Idle;
    uint64_t activityEpoch_ = 0; // bumped when any object's activity may have changed
    // The lists of the trees being (de)activated, kept for reuse so that the steady state of a
    // pooled game allocates nothing: a callback may (de)activate another tree while one is being
    // walked, so each nesting level has its own list.
    class TreeList;
    std::vector<std::unique_ptr<std::vector<GameObject*>>> treeLists_;
    size_t treeListsInUse_ = 0;
    std::vector<const Transform*> treeWalk_;

    std::unordered_map<std::type_index, Service> services_;
    /// The services by serviceSlot<T>(): what find<T>() reads.
    std::vector<void*> serviceAt_;
    std::vector<WorldSystem*> systems_;

    SceneSource* sceneSource_ = nullptr;
    std::optional<SceneRequest> pendingScene_;
    int sceneIndex_ = -1;
    std::string sceneName_;
};

} // namespace eng
