#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Selectable.h"

namespace eng {

/// A control that runs its click listeners when pressed and released over it while
/// interactable: first the scene's operation calls (`onClick`), then listeners added in code.
class Button final : public Selectable {
public:
    ENG_COMPONENT(Button)

    /// Operations of behaviours the scene names, run in order.
    std::vector<OperationCall> onClick;

    /// Adds a code listener; returns its id for removeListener.
    int addListener(std::function<void()> listener);
    void removeListener(int id);
    void removeAllListeners();
    /// Runs the listeners as a click would (only when interactable). Returns whether it ran.
    bool click();

    void pointerUp(Vec2 at, bool over) override;
    void reflect(Fields& f) override;

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextId_ = 1;
};

} // namespace eng
