#include "run/StyleControl.h"

#include <algorithm>

#include "platform/input/InputNames.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"
#include "progress/ControlBindings.h"
#include "progress/OptionsScreen.h"
#include "run/GameSceneManager.h"

void StyleControl::start() {
    if (eng::GameObject* gm = world().findWithTag("GM"))
        director_ = gm->getComponent<GameSceneManager>();
    ControlBindings::ensureDefined(world());
    if (!world().system<eng::InputSystem>().input().actions().find(action))
        world().log().line("StyleControl " + gameObject().name() + ": no action named \"" + action + "\"");
    if (eng::GameObject* b = button.get())
        if (eng::Graphic* g = b->getComponent<eng::Graphic>()) {
            face_ = g;
            faceColour_ = g->color;
        }
    writeKeysLabel();
}

const std::vector<eng::Key>& StyleControl::boundKeys() const {
    static const std::vector<eng::Key> none;
    const eng::ActionBinding* binding = world().system<eng::InputSystem>().input().actions().find(action);
    return binding ? binding->keys : none;
}

// "Space / Up": the keys as the button shows them, written again after a rebind.
void StyleControl::writeKeysLabel() {
    const OptionsScreen* screen = world().find<OptionsScreen>();
    labelRevision_ = screen ? screen->bindingsRevision() : 0;
    eng::Text* label = keysLabel.get();
    if (!label)
        return;
    std::string shown;
    for (eng::Key k : boundKeys())
        shown += (shown.empty() ? "" : " / ") + std::string(eng::InputNames::key(k));
    label->text = shown;
}

bool StyleControl::onButton(int fingerId) const {
    const eng::GameObject* target = button.get();
    const eng::UiSystem* ui = world().find<eng::UiSystem>();
    if (!target || !ui || !target->activeInHierarchy())
        return false;
    const eng::Input& in = world().system<eng::InputSystem>().input();
    for (const eng::Touch& t : in.touches()) {
        if (t.fingerId != fingerId)
            continue;
        // The topmost graphic under the finger: a panel over the button takes the touch.
        const eng::Graphic* hit = ui->hitTest(t.position);
        for (const eng::Transform* x = hit ? &hit->transform() : nullptr; x; x = x->parent())
            if (&x->gameObject() == target)
                return true;
    }
    return false;
}

bool StyleControl::pressedThisFrame() const {
    const eng::Input& in = world().system<eng::InputSystem>().input();
    if (in.getActionDown(action))
        return true;
    for (const eng::Touch& t : in.touches())
        if (t.phase == eng::TouchPhase::Began && onButton(t.fingerId))
            return true;
    return false;
}

// Input changes once a frame: look at it once, in the frame's first callback, and keep the press
// for the next physics step (a frame may have none).
void StyleControl::takeFramePress() {
    const uint64_t frame = world().time().frameCount();
    if (lookedAt_ == frame)
        return;
    lookedAt_ = frame;
    const eng::Input& in = world().system<eng::InputSystem>().input();
    std::erase_if(fingers_, [&in](int id) {
        return std::none_of(in.touches().begin(), in.touches().end(), [id](const eng::Touch& t) {
            return t.fingerId == id && t.phase != eng::TouchPhase::Ended && t.phase != eng::TouchPhase::Canceled;
        });
    });
    for (const eng::Touch& t : in.touches())
        if (t.phase == eng::TouchPhase::Began && onButton(t.fingerId))
            fingers_.push_back(t.fingerId);
    if (pressedThisFrame())
        pending_ = true;
}

bool StyleControl::held() const {
    return world().system<eng::InputSystem>().input().getAction(action) || !fingers_.empty();
}

void StyleControl::fixedUpdate() {
    takeFramePress();
    // The styles move the ball: nothing before the run starts.
    if (!GameSceneManager::gameStarted) {
        pending_ = false;
        return;
    }
    if (pending_) {
        pending_ = false;
        for (const eng::OperationCall& call : onPress)
            call.invoke();
    }
    if (held())
        for (const eng::OperationCall& call : onHold)
            call.invoke();
}

void StyleControl::update() {
    takeFramePress();
    if (const OptionsScreen* screen = world().find<OptionsScreen>(); screen && screen->bindingsRevision() != labelRevision_)
        writeKeysLabel();
    // The button lights up while held: the player sees the control take the finger or key.
    const bool glow = held();
    if (eng::Graphic* g = face_.get(); g && glow != glowing_) {
        const eng::Rgba& c = faceColour_;
        const float t = glow ? heldGlow : 0.0f;
        g->color = {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
        glowing_ = glow;
    }
    // A press made while the game stands still (paused, game over) is not kept for later.
    const bool still = world().time().timeScale() <= 0;
    if (still)
        pending_ = false;
    const GameSceneManager* director = director_.get();
    const bool shown = !(GameSceneManager::gameStarted && (still || (director && director->gameOver)));
    if (eng::GameObject* b = button.get(); b && b->activeSelf() != shown)
        b->setActive(shown);
}

void StyleControl::reflect(eng::Fields& f) {
    ENG_FIELD(f, onPress);
    ENG_FIELD(f, onHold);
    ENG_FIELD(f, action);
    ENG_FIELD(f, button);
    ENG_FIELD(f, keysLabel);
    ENG_FIELD(f, heldGlow);
}
