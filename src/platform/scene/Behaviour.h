#pragma once

#include <string>
#include <string_view>

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace eng {

class Collider;
class Collider2D;
struct Collision;

/// A component with an enabled switch and the engine's callbacks. Callbacks run on the main
/// thread in the frame order of World; contact and trigger callbacks reach disabled behaviours too.
class Behaviour : public Component {
public:
    Behaviour() { isBehaviour_ = true; }

    bool enabled() const { return enabled_; }
    /// Runs onEnable or onDisable at once when the object is active.
    void setEnabled(bool on);
    /// Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Starts a routine owned by this behaviour; its first step runs now. Does nothing (returns
    /// none) on an object that is not active. The routine ends when the object is destroyed or
    /// deactivated; disabling this behaviour does not stop it.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    /// Calls the named operation after delaySeconds of game time (not before the next frame).
    void invoke(std::string_view op, float delaySeconds);
    /// Calls the named operation after delaySeconds, then every periodSeconds (fixed when started).
    void invokeRepeating(std::string_view op, float delaySeconds, float periodSeconds);
    void cancelInvoke(std::string_view op);
    void cancelInvoke();
    bool isInvoking(std::string_view op) const;
    bool isInvoking() const;
    /// Runs the named operation now; false when there is no such operation. An operation that
    /// takes a text gets `argument`; one that takes none ignores it.
    bool callOperation(std::string_view op, const std::string& argument = {});

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onTriggerEnter2D(Collider2D&) {}
    virtual void onTriggerExit2D(Collider2D&) {}

protected:
    /// Leaves this behaviour out of every frame pass. ENG_COMPONENT classes need not call it: a
    /// pass whose callback the class does not override leaves them out anyway. Call from the
    /// constructor.
    void skipFramePasses() { framePasses_ = false; }

private:
    friend class World;
    bool framePasses_ = true;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false; // onEnable ran and onDisable has not
    bool everActive_ = false;
};

} // namespace eng
