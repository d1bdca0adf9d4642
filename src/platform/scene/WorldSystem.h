#pragma once

namespace eng {

class World;
class GameObject;
class Transform;

/// An engine module the World drives at fixed points of its frame (physics, input, audio,
/// renderer, navigation). Installed with World::provide; hooks run in installation order.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// Frame step 3: read input for this frame.
    virtual void onInput(World&) {}
    /// Frame step 5, once per physics step, after every fixedUpdate: simulate and dispatch
    /// contact and trigger callbacks.
    virtual void onPhysicsStep(World&, float /*step*/) {}
    /// Frame step 9.
    virtual void onRender(World&) {}
    /// After a scene has been built and its objects awoken.
    virtual void onSceneLoaded(World&) {}
    /// An object is about to be freed (end of frame, scene unload or world shutdown).
    virtual void onObjectDestroyed(World&, GameObject&) {}
    /// A transform's local scale changed or it was reparented: every placement below it may have.
    virtual void onHierarchyChanged(World&, Transform& /*changed*/) {}
};

} // namespace eng
