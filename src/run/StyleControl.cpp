#include "run/StyleControl.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"
#include "run/GameSceneManager.h"

eng::Key StyleControl::keyNamed(const std::string& name) {
    using eng::Key;
    static constexpr std::array<std::pair<std::string_view, Key>, 9> named{{{"Space", Key::Space},
                                                                             {"Enter", Key::Enter},
                                                                             {"Up", Key::Up},
                                                                             {"Down", Key::Down},
                                                                             {"Left", Key::Left},
                                                                             {"Right", Key::Right},
                                                                             {"Tab", Key::Tab},
                                                                             {"LeftShift", Key::LeftShift},
                                                                             {"RightShift", Key::RightShift}}};
    for (const auto& [n, k] : named)
        if (n == name)
            return k;
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'A'));
    if (name.size() == 4 && name.compare(0, 3, "Num") == 0 && name[3] >= '0' && name[3] <= '9')
        return static_cast<Key>(static_cast<int>(Key::Num0) + (name[3] - '0'));
    return Key::Unknown;
}

void StyleControl::start() {
    keys_.clear();
    for (const std::string& name : keys) {
        const eng::Key k = keyNamed(name);
        if (k == eng::Key::Unknown)
            world().log().line("StyleControl " + gameObject().name() + ": no key named \"" + name + "\"");
        else
            keys_.push_back(k);
    }
    if (eng::GameObject* b = button.get())
        if (eng::Graphic* g = b->getComponent<eng::Graphic>()) {
            face_ = g;
            faceColour_ = g->color;
        }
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
    for (eng::Key k : keys_)
        if (in.getKeyDown(k))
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
    const eng::Input& in = world().system<eng::InputSystem>().input();
    for (eng::Key k : keys_)
        if (in.getKey(k))
            return true;
    return !fingers_.empty();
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
    // The button lights up while held: the player sees the control take the finger or key.
    const bool glow = held();
    if (eng::Graphic* g = face_.get(); g && glow != glowing_) {
        const eng::Rgba& c = faceColour_;
        const float t = glow ? heldGlow : 0.0f;
        g->color = {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
        glowing_ = glow;
    }
    // A press made while the game stands still (paused, game over) is not kept for later.
    if (world().time().timeScale() <= 0)
        pending_ = false;
}

void StyleControl::reflect(eng::Fields& f) {
    ENG_FIELD(f, onPress);
    ENG_FIELD(f, onHold);
    ENG_FIELD(f, keys);
    ENG_FIELD(f, button);
    ENG_FIELD(f, heldGlow);
}
