#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

void Assert::fail(const char* condition, const char* message, const char* file, int line) {
    // No allocation and no Log: the state that broke may be what either would need.
    std::fprintf(stderr, "%s:%d: engine invariant broken: %s (%s)\n", file, line, message, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace eng
