#pragma once

#include "hazards/MessageData.h"

/// Sent with HEALTHCHANGED: the hit points after the change.
struct HealthData final : MessageData {
    HealthData(int max, int cur) : maxHealth(max), curHealth(cur) {}
    int maxHealth = 0;
    int curHealth = 0;
};
