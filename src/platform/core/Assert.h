#pragma once

namespace eng {

/// Engine invariants that must never break (a handle's slot, the frame's phase, module
/// installation, tree links). ENG_ASSERT(condition, "what broke") stops the program with the
/// file, line, condition and message when the condition is false.
///
/// On in developer and sanitizer builds, compiled out of release builds (the build's assert
/// option sets ENG_ASSERTS_ON for every target). Compiled out, the condition is not evaluated,
/// so it must have no effect of its own.
class Assert {
public:
#if ENG_ASSERTS_ON
    static constexpr bool enabled = true;
#else
    static constexpr bool enabled = false;
#endif
    [[noreturn]] static void fail(const char* condition, const char* message, const char* file, int line);
};

} // namespace eng

#if ENG_ASSERTS_ON
#define ENG_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::eng::Assert::fail(#condition, message, __FILE__, __LINE__))
#else
#define ENG_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
