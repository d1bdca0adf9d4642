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
    /// The screen's main button: while it shows, a gamepad's focus starts on it.
    bool primary = false;
    /// Whether a gamepad's focus may land on it. Off for a game screen's own controls (pause,
    /// fire), which the pad has buttons for: steering with the pad must not walk onto them.
    bool navigable = true;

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
