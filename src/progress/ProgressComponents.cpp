#include "progress/ProgressComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "progress/AudioManager.h"
#include "progress/Checkpoints.h"
#include "progress/GameManager.h"
#include "progress/GameMaster.h"
#include "progress/PlayerPos.h"
#include "progress/Teleport.h"

void registerProgressComponents(eng::ComponentRegistry& registry) {
    registry.add<GameManager>();
    registry.add<AudioManager>();
    registry.add<GameMaster>();
    registry.add<Checkpoints>();
    registry.add<PlayerPos>();
    registry.add<Teleport>();
}
