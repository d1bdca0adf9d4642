/*
 * Keeps one program-wide list of reset functions and runs them in registration order.
 */
#include "platform/scene/ClassState.h"

#include <vector>

namespace eng {

namespace {
std::vector<ClassState::Reset>& resets() {
    // Built on first use, so registrations from static initialisers work in whatever order files
    // initialise.
    static std::vector<ClassState::Reset> r;
    return r;
}
} // namespace

ClassState::ClassState(Reset reset) { resets().push_back(reset); }

void ClassState::resetAll() {
    for (Reset r : resets())
        r();
}

} // namespace eng
