/*
 * Hands out class slot numbers from 0 up, atomically across threads.
 */
#include "platform/scene/Component.h"

#include <atomic>

namespace eng {

std::size_t Component::takeClassSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

} // namespace eng
