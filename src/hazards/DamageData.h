#pragma once

#include "hazards/MessageData.h"

/// Sent with DAMAGED: hit points to remove (a negative amount heals).
struct DamageData final : MessageData {
    explicit DamageData(int d) : damage(d) {}
    int damage = 0;
};
