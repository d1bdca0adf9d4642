/*
 * Plays a short squash on the drawn parts: start records their rest poses, squash restarts the
 * timer, and update follows half a sine wave until the duration is up, then restores the rest
 * pose. Every frame is computed from the recorded pose, so repeated landings do not add up.
 */
#include "run/LandingSquash.h"

#include <cmath>

#include "platform/scene/Fields.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "progress/AccessibilityOptions.h"

void LandingSquash::start() {
    const eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    reduceMotion_ = store && AccessibilityOptions::load(*store).reduceMotion;
    rest_.clear();
    for (const auto& part : parts) {
        const eng::GameObject* o = part.get();
        // A missing part still gets an entry, keeping both vectors matched by index.
        rest_.push_back(o ? Rest{o->transform().localPosition(), o->transform().localScale()} : Rest{});
    }
}

void LandingSquash::squash() {
    // The size test refuses a squash if parts has changed length since start; a positive duration
    // keeps update's division valid.
    if (reduceMotion_ || duration <= 0 || rest_.size() != parts.size())
        return;
    squashing_ = true;
    elapsed_ = 0;
}

void LandingSquash::update() {
    if (!squashing_)
        return;
    elapsed_ += world().time().deltaTime();
    if (elapsed_ >= duration) {
        squashing_ = false;
        apply(0);
        return;
    }
    constexpr float kPi = 3.14159265f;
    apply(amount * std::sin(kPi * elapsed_ / duration));
}

// Flatter by `flatten`, wider by half as much, about the pivot height.
void LandingSquash::apply(float flatten) {
    // At flatten 0.25 the height is 0.75 and the width 1.125; with the pivot at -0.5, a part at
    // height 0 drops to -0.125.
    const float sy = 1 - flatten, sxz = 1 + flatten * 0.5f;
    for (size_t i = 0; i < parts.size() && i < rest_.size(); ++i) {
        eng::GameObject* o = parts[i].get();
        if (!o)
            continue;
        const Rest& r = rest_[i];
        o->transform().setLocalScale({r.scale.x * sxz, r.scale.y * sy, r.scale.z * sxz});
        o->transform().setLocalPosition({r.position.x, pivotY + (r.position.y - pivotY) * sy, r.position.z});
    }
}

void LandingSquash::reflect(eng::Fields& f) {
    ENG_FIELD(f, parts);
    ENG_FIELD(f, amount);
    ENG_FIELD(f, duration);
    ENG_FIELD(f, pivotY);
}
