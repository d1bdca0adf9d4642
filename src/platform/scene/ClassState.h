#pragma once

namespace eng {

/// Registers a reset for class-level state (singletons, static counters). Every World calls all
/// registered resets when it starts, so a new application run, and each test, begins clean. A
/// scene load does not reset them. Declare one at namespace scope in the class's .cpp file:
///   static eng::ClassState reset([] { Spawner::liveCount = 0; });
class ClassState {
public:
    using Reset = void (*)();
    explicit ClassState(Reset reset);
    static void resetAll();
};

} // namespace eng
