/*
 * Passes each update to the world's ReplayPlayer, and does nothing when there is none.
 */
#include "platform/replay/ReplayDriver.h"

#include "platform/replay/ReplayPlayer.h"
#include "platform/scene/World.h"

namespace eng {

void ReplayDriver::update() {
    if (auto* player = world().find<ReplayPlayer>())
        player->driverUpdate();
}

} // namespace eng
