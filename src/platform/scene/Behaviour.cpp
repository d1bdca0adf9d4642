/*
 * Passes a behaviour's switch, routines and delayed calls on to its World; the enabled flag is the
 * one piece of state changed here. Routines are started and stopped in bulk under the same key,
 * taken from the behaviour's id. Named operations are found by running reflect with a visitor that
 * ignores fields.
 */
#include "platform/scene/Behaviour.h"

#include "platform/scene/Fields.h"
#include "platform/scene/World.h"

namespace eng {

void Behaviour::setEnabled(bool on) {
    if (on == enabled_)
        return;
    // Stored before the World is told, so callbacks run from that call already read the new value.
    enabled_ = on;
    world().behaviourEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

RoutineId Behaviour::startRoutine(Routine routine) {
    // Only the object is checked, so a disabled behaviour can still start routines. On the early
    // return the unstarted routine is destroyed with its parameter, without running a step.
    if (!gameObject().activeInHierarchy()) {
        world().log().line("Routine not started: object '" + gameObject().name() + "' is inactive");
        return {};
    }
    return world().routines().start(id().key(), std::move(routine));
}

void Behaviour::stopRoutine(RoutineId rid) { world().routines().stop(rid); }

void Behaviour::stopAllRoutines() { world().routines().stopOwner(id().key()); }

void Behaviour::invoke(std::string_view op, float delaySeconds) {
    world().scheduleInvoke(*this, op, delaySeconds, 0, false);
}

void Behaviour::invokeRepeating(std::string_view op, float delaySeconds, float periodSeconds) {
    world().scheduleInvoke(*this, op, delaySeconds, periodSeconds, true);
}

void Behaviour::cancelInvoke(std::string_view op) { world().cancelInvoke(*this, op); }
void Behaviour::cancelInvoke() { world().cancelInvoke(*this, {}); }
bool Behaviour::isInvoking(std::string_view op) const { return world().isInvoking(*this, op); }
bool Behaviour::isInvoking() const { return world().isInvoking(*this, {}); }

namespace {
// Walks the declaration looking only for operations.
class OperationFinder final : public IgnoringFields {
public:
    explicit OperationFinder(std::string_view name) : name_(name) {}
    std::function<void()> found;
    std::function<void(const std::string&)> foundText;
    void operation(std::string_view name, const std::function<void()>& call) override {
        // The first match of either kind wins. The function is copied, so it can be called after
        // reflect has returned.
        if (!found && !foundText && name == name_)
            found = call;
    }
    void textOperation(std::string_view name, const std::function<void(const std::string&)>& call) override {
        if (!found && !foundText && name == name_)
            foundText = call;
    }

private:
    std::string_view name_;
};
} // namespace

bool Behaviour::callOperation(std::string_view op, const std::string& argument) {
    OperationFinder f(op);
    reflect(f);
    if (f.foundText) {
        f.foundText(argument);
        return true;
    }
    if (!f.found)
        return false;
    f.found();
    return true;
}

} // namespace eng
