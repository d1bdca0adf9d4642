/*
 * Keeps a world's objects from creation to release and drives them through frames. An object gets
 * a numbered slot when made, is woken directly or at the end of its build batch, and is started by
 * a later runStarts. Each frame applies a pending scene load, moves the clocks, runs the callbacks
 * in a fixed order and ends with destruction. That goes in stages: destroy queues, flushDestroyed
 * runs the last callbacks and gives up the slots, and compactLists frees the memory, so loops
 * still holding a pointer can read its dead_ flag. Callbacks may create, switch or destroy objects
 * in mid-walk, hence the index loops, swapped queues and pooled tree lists.
 */
#include "platform/scene/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <stdexcept>

#include "platform/core/DeviceClock.h"
#include "platform/scene/ClassState.h"
#include "platform/scene/TreeCopier.h"

namespace eng {

Object* resolveObject(const World* world, ObjectId id) { return world ? world->resolve(id) : nullptr; }

namespace {
// A period this small would let one repeating call hang the frame; catch-up stops here.
constexpr int kMaxInvokeCatchUp = 1000;
} // namespace

World::World(WorldOptions options) : options_(options), random_(options.seed), clock_(std::make_unique<DeviceClock>()) {
    log_.setQuiet(!options.logToStderr);
    slots_.push_back({}); // index 0 is never used, so a zeroed id is none
    ClassState::resetAll();
}

World::~World() {
    ENG_ASSERT(phase_ == Phase::Idle, "World destroyed during a frame");
    // Objects first, each routine's frame before its owner's memory; then routines nobody owns.
    // Modules last: frames and objects going may still call them.
    destroyEverything();
    routines_.stopAll();
    systems_.clear();
    serviceAt_.clear();
    services_.clear();
}

// The counter is static, so numbers are unique across all worlds in the process, and atomic, so
// two threads asking at once get different ones. A number is never handed back.
std::size_t World::takeServiceSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void World::refuseSecondModule(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'ed buffer that the caller must free. The text is copied into
    // a string first, and the raw type name stands in when demangling fails.
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    throw std::logic_error("World::provide: a " + name +
                           " is already installed; a second one is refused (the first stays)");
}

// A null clock is ignored, so clock_ keeps the one it had.
void World::setClock(std::unique_ptr<Clock> clock) {
    if (clock)
        clock_ = std::move(clock);
}

// ---------------------------------------------------------------- registry

void World::registerObject(Object& o) {
    uint32_t index;
    // The slot freed last is reused first, and slots_ grows only when no free one is left.
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    ENG_ASSERT(slots_[index].object == nullptr, "a free slot still names an object");
    slots_[index].object = &o;
    o.id_ = ObjectId{index, slots_[index].generation};
    o.world_ = this;
}

// An object without an id or already dead is ignored; a second pass would put its slot on the free
// list twice, and two later objects would share it.
void World::unregisterObject(Object& o) {
    if (!o.id_ || o.dead_)
        return;
    Slot& s = slots_[o.id_.index];
    ENG_ASSERT(s.object == &o && s.generation == o.id_.generation, "a live object's slot names another");
    // Say slot 7 holds generation 3: it is emptied and moves to 4, so the old id {7, 3} fails in
    // resolve at once and the next object there gets {7, 4}. On wrapping round, 0 is skipped
    // because it means none.
    s.object = nullptr;
    // A new generation: handles to this object read as none from now on, also once the slot is reused.
    if (++s.generation == 0)
        s.generation = 1;
    freeSlots_.push_back(o.id_.index);
    o.dead_ = true;
}

Object* World::resolve(ObjectId id) const {
    if (!id || id.index >= slots_.size())
        return nullptr;
    const Slot& s = slots_[id.index];
    if (s.generation != id.generation)
        return nullptr;
    ENG_ASSERT(!s.object || s.object->id_ == id, "a slot's object carries another id");
    return s.object;
}

// ---------------------------------------------------------------- creation

GameObject& World::newObject(std::string name, bool isTemplate) {
    auto owned = std::make_unique<GameObject>();
    GameObject& go = *owned;
    registerObject(go);
    go.name_ = std::move(name);
    go.isTemplate_ = isTemplate;
    // Numbers only grow and objects are appended, so objects_ stays sorted by creation order. The
    // binary search in compactLists depends on that.
    go.creationOrder_ = nextCreation_++;
    objects_.push_back(std::move(owned));
    // The mark makes attachComponent hold back awake and onEnable; buildBatch runs them once the
    // whole batch stands.
    if (batchDepth_ > 0) {
        go.inBuild_ = true;
        batch_.push_back(&go);
    }
    auto t = std::make_unique<Transform>();
    go.transform_ = t.get();
    attachComponent(go, std::move(t));
    return go;
}

GameObject& World::createObject(std::string name) { return newObject(std::move(name), false); }

GameObject& World::createTemplateObject(std::string name) { return newObject(std::move(name), true); }

// Id, owner and list entries are all in place before awake is called, since awake may look up its
// own object or add further components. The reference is taken first because c is empty after the
// move.
Component& World::attachComponent(GameObject& go, std::unique_ptr<Component> c) {
    Component& ref = *c;
    registerObject(ref);
    ref.owner_ = &go;
    ref.attachOrder_ = nextAttach_++;
    go.components_.push_back(std::move(c));
    ++go.componentRevision_;
    byType_.added(ref);
    if (ref.isBehaviour()) {
        auto& b = static_cast<Behaviour&>(ref);
        // Only the passes the class overrides: most behaviours take one or none.
        const unsigned passes = b.framePasses_ ? ref.framePasses() : 0u;
        if (passes & kFixedUpdatePass)
            fixedUpdaters_.push_back(&b);
        if (passes & kUpdatePass)
            updaters_.push_back(&b);
        if (passes & kLateUpdatePass)
            lateUpdaters_.push_back(&b);
        // On an object already running, a new behaviour wakes at once, even a disabled one, which
        // then gets no onEnable. On an inactive object it sleeps until activate reaches it. The
        // start callback is only queued here and comes with the next runStarts.
        if (!go.inBuild_ && go.activeInHierarchy()) {
            b.awoken_ = true;
            b.everActive_ = true;
            startQueue_.push_back(&b);
            b.awake();
            enableBehaviour(b);
        }
    }
    return ref;
}

// Whether objects are active in the hierarchy, remembered through one walk: a deep tree would
// otherwise pay its depth for every object. Forgets it all as soon as anything's activity may have
// changed (a callback set an object active or inactive, or reparented one).
class World::ActivityMemo {
public:
    explicit ActivityMemo(const World& world) : world_(world), epoch_(world.activityEpoch_) {}

    bool active(const GameObject& go) {
        // The answers hold for one epoch only. A changed number means some object's activity may
        // have changed since, so none of them can be used again.
        if (world_.activityEpoch_ != epoch_) {
            known_.clear();
            epoch_ = world_.activityEpoch_;
        }
        if (go.isTemplate_)
            return false;
        // Most objects sit a few levels deep: asking the hierarchy costs less than remembering.
        int steps = 0;
        // Answers objects with up to 15 parents without the map. With 16 or more, and no inactive
        // object among the first 16 looked at, the walk begins again below from the object itself.
        for (const GameObject* o = &go; steps < kShallow; ++steps) {
            if (!o->activeSelf_)
                return false;
            const Transform* p = o->transform_->parent_;
            if (!p)
                return true;
            o = &p->gameObject();
        }
        // Up to the first object already answered, an inactive one or the root; every object on
        // the way shares the answer.
        path_.clear();
        bool result = true;
        for (const GameObject* o = &go;;) {
            // When a tree is listed parents first, a deep object usually finds its parent here and
            // stops after one step up instead of climbing to the root.
            if (auto it = known_.find(o); it != known_.end()) {
                result = it->second;
                break;
            }
            path_.push_back(o);
            if (!o->activeSelf_) {
                result = false;
                break;
            }
            const Transform* p = o->transform_->parent_;
            if (!p)
                break;
            o = &p->gameObject();
        }
        for (const GameObject* o : path_)
            known_[o] = result;
        return result;
    }

private:
    static constexpr int kShallow = 16;
    const World& world_;
    uint64_t epoch_;
    std::unordered_map<const GameObject*, bool> known_;
    std::vector<const GameObject*> path_;
};

void World::buildBatch(const std::function<void()>& build) {
    ++batchDepth_;
    build();
    // Only the outermost batch wakes anything, so a build made of smaller builds sees all its
    // objects in place before the first awake.
    if (--batchDepth_ > 0)
        return;
    std::vector<GameObject*> batch;
    // Swapped out first: an awake below may open a batch of its own, which must fill an empty list
    // and not the one being walked.
    batch.swap(batch_);
    // All marks go before the first awake, so a component that an awake adds to another object of
    // the batch is woken like one on a running object.
    for (GameObject* go : batch)
        go->inBuild_ = false;
    ActivityMemo memo(*this);
    for (GameObject* go : batch)
        if (!go->dead_ && memo.active(*go))
            awakenObject(*go, memo);
}

void World::awakenObject(GameObject& go, ActivityMemo& memo) {
    // Index loop: an awake may add components to this very object.
    for (size_t i = 0; i < go.components_.size(); ++i) {
        Component* c = go.components_[i].get();
        if (!c->isBehaviour() || c->dead_)
            continue;
        auto& b = static_cast<Behaviour&>(*c);
        // Awake happens once in a behaviour's life, and so does joining the start queue. When an
        // object is switched off and on again, only the onEnable part below runs.
        if (!b.awoken_) {
            b.awoken_ = true;
            b.everActive_ = true;
            startQueue_.push_back(&b);
            b.awake();
        }
        // Asked again for each component, because the awake just run may have switched the object
        // off; onEnable then waits for the next activation.
        if (memo.active(go))
            enableActive(b);
    }
}

// One nesting level's list of a tree, taken at the start: callbacks may change the tree while
// it is walked.
class World::TreeList {
public:
    // Lists are pooled and used like a stack: a walk started from a callback inside another walk
    // takes the next list. Each sits behind a unique_ptr, so list_ stays good when the pool itself
    // grows.
    TreeList(World& world, const GameObject& root) : world_(world) {
        if (world.treeListsInUse_ == world.treeLists_.size())
            world.treeLists_.push_back(std::make_unique<std::vector<GameObject*>>());
        list_ = world.treeLists_[world.treeListsInUse_++].get();
        root.collectSubtree(*list_, world.treeWalk_);
    }
    ~TreeList() {
        // Clearing keeps the buffer for the next walk. Lists must be given back in reverse order
        // of taking, which holds as long as a TreeList is a local variable.
        list_->clear();
        --world_.treeListsInUse_;
    }
    TreeList(const TreeList&) = delete;
    TreeList& operator=(const TreeList&) = delete;

    const std::vector<GameObject*>& objects() const { return *list_; }

private:
    World& world_;
    std::vector<GameObject*>* list_;
};

void World::activate(GameObject& go) {
    ActivityMemo memo(*this);
    TreeList tree(*this, go);
    // The check asks about the whole chain upwards, so an object that is itself switched off, or
    // sits below one that is, stays asleep although its root was activated.
    for (GameObject* o : tree.objects())
        if (!o->dead_ && memo.active(*o))
            awakenObject(*o, memo);
}

void World::deactivate(GameObject& go) {
    TreeList tree(*this, go);
    for (GameObject* o : tree.objects()) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->isBehaviour()) {
                disableBehaviour(static_cast<Behaviour&>(*c));
                // Routines stop with the object's activity, even those of a behaviour that was
                // already disabled. Switching off just the behaviour goes through
                // behaviourEnabledChanged, which stops no routine.
                routines_.stopOwner(c->id().key());
            }
        }
    }
}

void World::enableBehaviour(Behaviour& b) {
    if (!b.enableCalled_ && b.gameObject().activeInHierarchy())
        enableActive(b);
}

// For callers that already know the object is active, such as awakenObject with its memo;
// enableBehaviour asks the hierarchy first. A behaviour not yet awake is passed over here and gets
// its onEnable after awake.
void World::enableActive(Behaviour& b) {
    if (b.enableCalled_ || !b.awoken_ || !b.enabled_)
        return;
    // Set before the call, so an onEnable that causes another enable doesn't enter itself again.
    // disableBehaviour clears it before onDisable for the same reason, which keeps the two
    // callbacks strictly in turn.
    b.enableCalled_ = true;
    b.onEnable();
}

void World::disableBehaviour(Behaviour& b) {
    if (!b.enableCalled_)
        return;
    b.enableCalled_ = false;
    b.onDisable();
}

// Expects enabled_ to hold the new value already.
void World::behaviourEnabledChanged(Behaviour& b) {
    if (b.enabled_)
        enableBehaviour(b);
    else
        disableBehaviour(b);
}

// ---------------------------------------------------------------- instantiate

GameObject& World::instantiate(const GameObject& original, Transform* parent) {
    std::vector<GameObject*> tree = original.subtree();
    // The subtree lists the original before its children and copies come back in source order, so
    // the first one is the new root.
    return *TreeCopier::copy(*this, tree, TreeCopier::Mode::Live, parent).front();
}

GameObject& World::instantiate(const GameObject& original, Vec3 position, Rotation rotation, Transform* parent) {
    GameObject* root = nullptr;
    // The outer batch makes the one inside the copier a nested one, so awake runs only after the
    // placement is set. Otherwise it would see the placement copied from the original.
    buildBatch([&] {
        root = &instantiate(original, parent);
        root->transform_->setPositionAndRotation(position, rotation);
    });
    return *root;
}

// ---------------------------------------------------------------- destruction

void World::destroy(GameObject* object, float delaySeconds) {
    if (!object || object->dead_ || object->world_ != this)
        return;
    if (delaySeconds > 0) {
        // Kept by id, not by pointer: the object may die before its time. The delay runs on game
        // time, so at game time 10 a delay of 2.5 falls due at 12.5, and never while the time
        // scale is 0.
        delayed_.push_back({object->id(), time_.gameTime_ + delaySeconds});
        return;
    }
    if (object->destroyPending_)
        return;
    // The whole tree is marked, so a later destroy of one of its children returns above instead of
    // queueing what its root will take along. No callback runs yet.
    TreeList tree(*this, *object);
    for (GameObject* o : tree.objects())
        o->destroyPending_ = true;
    destroyQueue_.push_back(object);
}

void World::destroy(Component* component, float delaySeconds) {
    if (!component || component->dead_)
        return;
    // The world uses transform_ without checking it for null, so an object can't live on without
    // one.
    if (component == component->owner_->transform_) {
        log_.line("Cannot destroy the Transform of '" + component->owner_->name() + "'; destroy the object instead");
        return;
    }
    if (delaySeconds > 0) {
        delayed_.push_back({component->id(), time_.gameTime_ + delaySeconds});
        return;
    }
    // Searching the queue keeps a component from being listed twice. Until the flush it stays
    // attached and can still receive callbacks.
    if (std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), component) ==
        componentDestroyQueue_.end())
        componentDestroyQueue_.push_back(component);
}

void World::hierarchyChanged(Transform& t) {
    for (WorldSystem* s : systems_)
        s->onHierarchyChanged(*this, t);
}

// Marks the root even when given a child, because the unloading in buildScene looks only at roots
// and takes or leaves each tree as a whole.
void World::dontDestroyOnLoad(GameObject& object) { object.transform_->root().gameObject().survivesLoads_ = true; }

void World::destroyNow(GameObject& go) {
    if (go.dead_)
        return;
    TreeList list(*this, go); // callbacks below may switch or destroy other trees
    const std::vector<GameObject*>& tree = list.objects();
    // Each stage covers the whole tree before the next begins: every onDisable, then every
    // onDestroy, then the systems. So an onDestroy still finds the tree's other objects registered
    // and linked.
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (o->components_[i]->isBehaviour())
                disableBehaviour(static_cast<Behaviour&>(*o->components_[i]));
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (o->components_[i]->isBehaviour()) {
                auto& b = static_cast<Behaviour&>(*o->components_[i]);
                // A behaviour that never woke gets no onDestroy, as it had no awake to undo.
                if (b.everActive_ && !b.dead_)
                    b.onDestroy();
            }
    for (GameObject* o : tree)
        for (size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->onObjectDestroyed(*this, *o);
    // Only the top is cut loose from its surviving parent; links within the tree stay until the
    // memory goes. The raised epoch makes memos forget answers that went through the old link.
    if (Transform* p = go.transform_->parent_) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), go.transform_), sib.end());
        go.transform_->parent_ = nullptr;
        go.transform_->invalidate();
        ++activityEpoch_;
    }
    // Every routine's frame goes while the whole tree still exists: a local's destructor may
    // touch its owner or the objects around it. Index loops: such a destructor may add components.
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i)
            routines_.stopOwner(o->components_[i]->id().key());
    for (GameObject* o : tree) {
        for (auto& c : o->components_) {
            ENG_ASSERT(!routines_.holdsFrameOf(c->id().key()), "a routine's frame outlives its owner");
            unregisterObject(*c);
        }
        unregisterObject(*o);
        // Remembers the lowest creation order among the dead, which tells compactLists where to
        // begin looking.
        oldestDied_ = std::min(oldestDied_, o->creationOrder_);
    }
    listsDirty_ = true;
}

void World::removeComponentNow(Component& c) {
    if (c.dead_)
        return;
    GameObject& go = *c.owner_;
    if (c.isBehaviour()) {
        auto& b = static_cast<Behaviour&>(c);
        disableBehaviour(b);
        if (b.everActive_)
            b.onDestroy();
    }
    routines_.stopOwner(c.id().key());
    ENG_ASSERT(!routines_.holdsFrameOf(c.id().key()), "a routine's frame outlives its owner");
    unregisterObject(c);
    auto it = std::find_if(go.components_.begin(), go.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != go.components_.end()) {
        // Parked, not freed: the update lists and the start queue may still point to it until
        // compactLists has cleaned them.
        componentGraveyard_.push_back(std::move(*it));
        go.components_.erase(it);
        ++go.componentRevision_;
        ++removals_;
    }
    listsDirty_ = true;
}

void World::flushDestroyed() {
    ENG_ASSERT(phase_ == Phase::Destroying || phase_ == Phase::SceneLoad || phase_ == Phase::Idle,
              "objects freed while frame callbacks run");
    double now = time_.gameTime_;
    for (size_t i = 0; i < delayed_.size();) {
        if (delayed_[i].due <= now) {
            // An object that died in the meantime resolves to null and fails both casts, so its
            // entry just disappears. A due one joins the ordinary queue and goes in the loop
            // below.
            Object* o = resolve(delayed_[i].id);
            delayed_.erase(delayed_.begin() + static_cast<long>(i));
            if (auto* go = dynamic_cast<GameObject*>(o))
                destroy(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                destroy(c);
        } else {
            ++i;
        }
    }
    // onDestroy may destroy more; keep going until nothing is queued.
    // The queues get their buffers back when nothing was queued meanwhile: a frame that destroys
    // allocates nothing for them.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        // Callbacks during the removal queue into the emptied member, leaving the list being
        // walked alone; the outer loop picks those up on its next turn.
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps)
            removeComponentNow(*c);
        if (componentDestroyQueue_.empty()) {
            comps.clear();
            componentDestroyQueue_.swap(comps);
        }
        std::vector<GameObject*> queue;
        queue.swap(destroyQueue_);
        for (GameObject* go : queue)
            destroyNow(*go);
        if (destroyQueue_.empty()) {
            queue.clear();
            destroyQueue_.swap(queue);
        }
    }
    compactLists();
}

void World::compactLists() {
    // A type walk's list refers to what the graveyards hold; a later flush frees them.
    if (!listsDirty_ || byType_.walking())
        return;
    listsDirty_ = false;
    auto deadB = [](Behaviour* b) { return b->dead_; };
    for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_})
        list->erase(std::remove_if(list->begin(), list->end(), deadB), list->end());
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), deadB), startQueue_.end());
    // If the objects numbered 40 and 42 died out of 100, the search lands on 40 and the 40 or so
    // before it are left alone. Survivors keep their order.
    if (oldestDied_ != kNoneDied) {
        // Only the objects from the oldest that died on are looked at: a walk of every object
        // waits on memory for each one.
        auto from = std::partition_point(objects_.begin(), objects_.end(), [this](const std::unique_ptr<GameObject>& o) {
            return o->creationOrder_ < oldestDied_;
        });
        for (auto it = from; it != objects_.end(); ++it)
            if ((*it)->dead_)
                graveyard_.push_back(std::move(*it));
        objects_.erase(std::remove(from, objects_.end(), nullptr), objects_.end());
        // Has to come before the graveyard is cleared, as it reads dead_ and creationOrder_ from
        // the dead objects.
        std::erase_if(tagged_, [this](const GameObject* o) { return o->creationOrder_ >= oldestDied_ && o->dead_; });
        oldestDied_ = kNoneDied;
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return !e.owner; }),
                   invokes_.end());
    byType_.compact();
    // Freed last: nothing above may touch freed memory.
    graveyard_.clear();
    componentGraveyard_.clear();
}

void World::destroyEverything() {
    // Only roots are destroyed directly, since destroyNow takes everything below them along.
    // Templates are in objects_ too and go the same way.
    for (auto& o : objects_)
        if (o && !o->dead_ && !o->transform_->parent_)
            destroyNow(*o);
    listsDirty_ = true;
    compactLists();
}

// ---------------------------------------------------------------- queries

void World::noteTagged(GameObject& go) {
    // Mostly the newest object; an older one given its first tag later goes to its place.
    auto at = std::upper_bound(tagged_.begin(), tagged_.end(), go.creationOrder_,
                               [](uint64_t order, const GameObject* o) { return order < o->creationOrder_; });
    // Creation order makes findWithTag return the oldest match, as a scan of objects_ would. With
    // orders 3, 8 and 20 listed, an object of order 10 goes between 8 and 20.
    tagged_.insert(at, &go);
}

// The visitor returns false to stop. It must compare the tag itself: an object whose tag changed
// can still be listed, as compactLists drops only dead ones. Objects that never had a tag aren't
// listed, so "Untagged" needs the full scan.
template <class F> void World::eachMaybeTagged(std::string_view tag, F&& visit) const {
    if (tag == "Untagged") {
        for (auto& o : objects_)
            if (o && !visit(*o))
                return;
        return;
    }
    for (GameObject* o : tagged_)
        if (!visit(*o))
            return;
}

GameObject* World::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    eachMaybeTagged(tag, [&](GameObject& o) {
        if (live(o) && o.tag_ == tag && o.activeInHierarchy())
            found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    eachMaybeTagged(tag, [&](GameObject& o) {
        if (live(o) && o.tag_ == tag && o.activeInHierarchy())
            out.push_back(&o);
        return true;
    });
    return out;
}

// Looks in creation order, so the oldest of several equal names wins, and a miss costs a pass over
// all objects.
GameObject* World::findByName(std::string_view name) const {
    for (auto& o : objects_)
        if (o && live(*o) && o->name_ == name && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

// Inactive objects and those waiting for destruction still count; templates don't.
bool World::inScene(const std::unique_ptr<GameObject>& o) { return o && !o->dead_ && !o->isTemplate_; }

std::vector<GameObject*> World::sceneObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (inScene(o))
            out.push_back(o.get());
    return out;
}

// Counted in place: the debug overlay asks every frame.
size_t World::objectCount() const {
    return static_cast<size_t>(std::count_if(objects_.begin(), objects_.end(), inScene));
}

// ---------------------------------------------------------------- scenes

void World::loadScene(int buildIndex) { pendingScene_ = SceneRequest{buildIndex, {}, true}; }

// Loading only notes the request, and a later one replaces an earlier one not yet applied. The
// next frame applies it first thing, unless applySceneLoad is called sooner.
void World::loadScene(std::string_view name) { pendingScene_ = SceneRequest{-1, std::string(name), false}; }

bool World::applySceneLoad() {
    ENG_ASSERT(phase_ == Phase::Idle || phase_ == Phase::SceneLoad, "a scene load applied while frame callbacks run");
    if (!pendingScene_)
        return true;
    // Objects are freed here: not while callbacks that may hold them run.
    Phase outer = phase_;
    // This phase lets flushDestroyed free the old scene. The previous phase is put back
    // afterwards, so a load applied within another load leaves the outer one's phase intact.
    phase_ = Phase::SceneLoad;
    bool built = buildScene();
    phase_ = outer;
    return built;
}

bool World::buildScene() {
    // Taken out before building, so a loadScene called by the new scene's awake is kept for later
    // and not wiped with this request.
    SceneRequest req = std::move(*pendingScene_);
    pendingScene_.reset();
    if (!sceneSource_) {
        log_.line("Scene load ignored: no scene list");
        return false;
    }
    // Destroying only queues, so objects_ doesn't change under the loop. The flush then runs the
    // old scene's last callbacks before the source makes any new object.
    auto unload = [this] {
        for (auto& o : objects_)
            if (o && live(*o) && !o->transform_->parent_ && !o->survivesLoads_)
                destroy(o.get());
        flushDestroyed();
    };
    int index = -1;
    std::string name;
    if (!sceneSource_->build(*this, req, index, name, unload))
        return false;
    sceneIndex_ = index;
    sceneName_ = name;
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->onSceneLoaded(*this);
    return true;
}

// ---------------------------------------------------------------- invokes

void World::scheduleInvoke(Behaviour& b, std::string_view op, double delay, double period, bool repeating) {
    InvokeEntry e;
    e.owner = &b;
    e.op = std::string(op);
    e.due = time_.gameTime_ + std::max(0.0, delay);
    e.period = period;
    e.repeating = repeating;
    // An entry never runs in the frame that made it: scheduled with delay 0 during update, it is
    // called in the next frame. Negative delays count as 0.
    e.frameSet = time_.frame_;
    invokes_.push_back(std::move(e));
}

void World::cancelInvoke(const Behaviour& b, std::string_view op) {
    // Entries are only emptied here, because runInvokes may be walking the list by index; it
    // erases them when done. An empty op cancels all of the behaviour's calls.
    for (auto& e : invokes_)
        if (e.owner.id() == b.id() && (op.empty() || e.op == op))
            e.owner.reset();
}

bool World::isInvoking(const Behaviour& b, std::string_view op) const {
    for (auto& e : invokes_)
        if (e.owner && e.owner.id() == b.id() && (op.empty() || e.op == op))
            return true;
    return false;
}

void World::runInvokes() {
    double now = time_.gameTime_;
    // The count is fixed on entry, so calls scheduled by other calls wait for a later frame.
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        // Re-read by index after every call: a call may schedule or cancel others.
        if (!invokes_[i].owner || invokes_[i].frameSet == time_.frame_)
            continue;
        if (invokes_[i].due > now)
            continue;
        Behaviour* b = invokes_[i].owner.get();
        // A copy, since a call that schedules another may make invokes_ reallocate and move the
        // stored text.
        std::string op = invokes_[i].op;
        if (!invokes_[i].repeating) {
            // Emptied before the call, so isInvoking no longer reports this entry inside it, and
            // an operation that schedules itself again gets a new entry that survives.
            invokes_[i].owner.reset();
            if (!b->callOperation(op))
                log_.line("Invoke: no operation '" + op + "' on " + std::string(b->typeName()));
            continue;
        }
        if (invokes_[i].period <= 0) {
            if (!invokes_[i].warned) {
                invokes_[i].warned = true;
                log_.line("InvokeRepeating '" + op + "' has a period of 0 or less; it runs once per frame");
            }
            // Stays due at once, so the next frame calls it again, without the catch-up loop that
            // could never end with such a period.
            invokes_[i].due = now;
            if (!b->callOperation(op))
                invokes_[i].owner.reset();
            continue;
        }
        int calls = 0;
        while (invokes_[i].owner && invokes_[i].due <= now && calls < kMaxInvokeCatchUp) {
            // Steps on from the due time and not from now, so late frames cause no drift. With due
            // 1.0, period 0.25 and now 1.6, it is called for 1.0, 1.25 and 1.5 and is next due at
            // 1.75.
            invokes_[i].due += invokes_[i].period;
            ++calls;
            if (!b->callOperation(op)) {
                log_.line("InvokeRepeating: no operation '" + op + "' on " + std::string(b->typeName()));
                invokes_[i].owner.reset();
            }
            if (!invokes_[i].owner.get())
                break;
        }
        // At the limit the rest of the backlog is dropped. A period of 0.0001 over a frame of a
        // third of a second owes some 3333 calls: 1000 run, and the next is due now, so it follows
        // next frame.
        if (calls == kMaxInvokeCatchUp)
            invokes_[i].due = std::max(invokes_[i].due, now);
    }
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const InvokeEntry& e) { return !e.owner; }),
                   invokes_.end());
}

// ---------------------------------------------------------------- the frame

void World::frame() { frame(options_.fixedFrameDelta); }

void World::runFrames(int n) {
    for (int i = 0; i < n; ++i)
        frame();
}

void World::runSeconds(double seconds) {
    // Rounds up to whole frames: 1 second at 0.3 per frame takes 4. The small allowance keeps a
    // quotient like 60.0000000001, a product of rounding, from costing a 61st frame.
    int n = static_cast<int>(std::ceil(seconds / options_.fixedFrameDelta - 1e-9));
    runFrames(n);
}

void World::runStarts() {
    // Index loop: a start may create objects, whose starts also run in this pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Behaviour* b = startQueue_[i];
        // A behaviour that isn't enabled now is passed over but stays queued, so its start comes
        // in the first pass after it is enabled.
        if (b->dead_ || b->started_ || !b->enableCalled_)
            continue;
        b->started_ = true;
        b->start();
    }
    startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                     [](Behaviour* b) { return b->started_ || b->dead_; }),
                      startQueue_.end());
}

// Index loop over the count at entry: behaviours added by a callback wait for the next pass.
void World::eachRunning(const std::vector<Behaviour*>& list, void (Behaviour::*callback)()) {
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        // Checked right before each call, so a behaviour that an earlier callback of this pass
        // disabled is skipped.
        if (b->started_ && b->enableCalled_ && !b->dead_) {
            running_ = b;
            (b->*callback)();
        }
    }
    running_ = nullptr;
}

void World::physicsStep() {
    // While this is set, Time reports the fixed step as both deltas, so code shared by update and
    // fixedUpdate gets the right one. Systems step after fixedUpdate and see what it changed;
    // waiting routines resume last and see the result.
    time_.inPhysicsStep_ = true;
    eachRunning(fixedUpdaters_, &Behaviour::fixedUpdate);
    float step = static_cast<float>(time_.fixedDelta_);
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->onPhysicsStep(*this, step);
    routines_.resumePhysicsStep();
    time_.inPhysicsStep_ = false;
}

void World::frame(double realElapsed) {
    ENG_ASSERT(phase_ == Phase::Idle, "World::frame called from inside a frame");
    // 1. Scene load requested during the previous frame.
    if (pendingScene_)
        applySceneLoad();
    phase_ = Phase::Running;

    // 2. Time.
    time_.unscaledDelta_ = std::max(0.0, realElapsed);
    // Only game time is capped: after a 2 second stall at scale 1, the game moves on by a third of
    // a second while the real clock gains the full 2.
    time_.delta_ = std::min(time_.unscaledDelta_ * time_.timeScale_, time_.maxDelta_);
    time_.gameTime_ += time_.delta_;
    time_.realTime_ += time_.unscaledDelta_;
    ++time_.frame_;
    // The routines read this clock for the rest of the frame, physics steps included.
    routines_.setClock(time_.gameTime_, time_.realTime_, time_.frame_);

    // 3. Input.
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->onInput(*this);

    // 4. First-frame callbacks.
    runStarts();

    // 5. Physics steps; a tiny tolerance so 1/60-s frames do not drift against 0.02-s steps.
    time_.accumulator_ += time_.delta_;
    int steps = 0;
    // Six frames of 1/60 s give five steps of 0.02 s: none in the first, then one in each. The
    // sixth arrives at 0.02 give or take rounding, and the tolerance makes sure it still counts.
    while (time_.accumulator_ >= time_.fixedDelta_ - 1e-9 && steps < options_.maxPhysicsStepsPerFrame) {
        time_.accumulator_ -= time_.fixedDelta_;
        physicsStep();
        ++steps;
    }
    // Owed steps beyond the cap carry over, but never more than one capped frame's worth.
    time_.accumulator_ = std::min(time_.accumulator_, time_.maxDelta_);

    // 6. Frame callbacks; objects made during this loop wait for their start next frame.
    eachRunning(updaters_, &Behaviour::update);

    // 7. Routines and repeating calls that are due.
    routines_.resumeFrame();
    runInvokes();

    // 8. Late-frame callbacks.
    eachRunning(lateUpdaters_, &Behaviour::lateUpdate);

    // 9. Render.
    for (size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->onRender(*this);

    // 10. Deferred destruction.
    phase_ = Phase::Destroying;
    // Comes after rendering, so what the frame's callbacks destroyed stays in memory while they
    // and the systems run. Delayed destructions are measured against this frame's game time.
    flushDestroyed();
    phase_ = Phase::Idle;
}

} // namespace eng
