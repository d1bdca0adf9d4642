#include "platform/ui/Button.h"

#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace eng {

int Button::addListener(std::function<void()> listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
}

void Button::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Button::removeAllListeners() { listeners_.clear(); }

bool Button::click() {
    if (!isInteractable())
        return false;
    // Before the listeners: one of them may load a scene or destroy this button.
    UiSystem* ui = world().find<UiSystem>();
    struct Bracket {
        UiSystem* ui;
        ~Bracket() {
            if (ui)
                ui->pressEnds();
        }
    } bracket{ui};
    if (ui) {
        ui->pressBegins(*this);
        ui->notifyClick();
    }
    // Copies: a listener may add or remove listeners, or destroy this button.
    std::vector<OperationCall> calls = onClick;
    auto listeners = listeners_;
    for (const OperationCall& c : calls)
        if (!c.invoke() && !c.operation.empty())
            world().log().line("button " + gameObject().name() + ": cannot call " + c.operation);
    for (auto& [id, fn] : listeners)
        fn();
    return true;
}

void Button::pointerUp(Vec2, bool over) {
    if (over)
        click();
}

void Button::reflect(Fields& f) {
    reflectSelectable(f);
    ENG_FIELD(f, onClick);
    ENG_FIELD(f, primary);
    ENG_FIELD(f, navigable);
    f.op("Click", [this] { click(); });
}

} // namespace eng
