/*
 * Reads the world's real-time clock once per frame and hands that same value to three services in
 * a fixed order, skipping those the world does not hold.
 */
#include "platform/app/ServicePump.h"

#include "platform/scene/World.h"
#include "platform/services/LeaderboardService.h"
#include "platform/services/NotificationScheduler.h"
#include "platform/services/RewardedVideo.h"

namespace eng {

void ServicePump::onInput(World& world) {
    double now = world.time().realTimeAsDouble();
    if (auto* s = world.find<RewardedVideo>())
        s->update(now);
    if (auto* s = world.find<LeaderboardService>())
        s->update(now);
    if (auto* s = world.find<NotificationScheduler>())
        s->update(now);
}

} // namespace eng
