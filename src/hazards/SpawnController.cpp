/*
 * Two countdowns take turns: the one that runs out starts a routine that switches the behaviour
 * on, waits, switches it off, then parks its own timer and gives the other 0.1 s.
 */
#include "hazards/SpawnController.h"

#include "platform/scene/World.h"

namespace {
// A timer parked here never runs out while a pattern waits.
constexpr float kParked = 9999;
} // namespace

void SpawnController::update() {
    const float dt = world().time().deltaTime();
    switchTimer1 -= dt;
    switchTimer2 -= dt;
    // Pattern 1 goes first if both are due; with the defaults it starts after 5 s.
    if (switchTimer1 <= 0)
        startRoutine(SpawnPattern1());
    else if (switchTimer2 <= 0)
        startRoutine(SpawnPattern2());
}

void SpawnController::setSpawn(bool on) {
    if (eng::Behaviour* b = spawn.get())
        b->setEnabled(on);
}

eng::Routine SpawnController::SpawnPattern1() { return pattern(kParked, 0.1f); }
eng::Routine SpawnController::SpawnPattern2() { return pattern(0.1f, kParked); }

eng::Routine SpawnController::pattern(float timer1After, float timer2After) {
    // Both timers are parked before the wait so that update starts no second pattern during it.
    switchTimer1 = kParked;
    switchTimer2 = kParked;
    setSpawn(true);
    co_await eng::WaitForSeconds{10.1};
    setSpawn(false);
    switchTimer1 = timer1After;
    switchTimer2 = timer2After;
}

void SpawnController::reflect(eng::Fields& f) {
    ENG_FIELD(f, spawn);
    ENG_FIELD(f, switchTimer1);
    ENG_FIELD(f, switchTimer2);
}
