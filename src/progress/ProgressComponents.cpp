#include "progress/ProgressComponents.h"

#include "platform/data/ComponentRegistry.h"
#include "progress/AudioManager.h"
#include "progress/BuyAndUseCard.h"
#include "progress/Cannon.h"
#include "progress/CannonArray.h"
#include "progress/CannonMount.h"
#include "progress/CardPanel.h"
#include "progress/Checkpoints.h"
#include "progress/GameManager.h"
#include "progress/GameMaster.h"
#include "progress/GameplayManager.h"
#include "progress/MainMenuManager.h"
#include "progress/PlayerPos.h"
#include "progress/StoreManager.h"
#include "progress/Teleport.h"

void registerProgressComponents(eng::ComponentRegistry& registry) {
    registry.add<GameManager>();
    registry.add<AudioManager>();
    registry.add<GameMaster>();
    registry.add<Checkpoints>();
    registry.add<PlayerPos>();
    registry.add<Teleport>();
    registry.add<MainMenuManager>();
    registry.add<Cannon>();
    registry.add<CannonArray>();
    registry.add<CannonMount>();
    registry.add<CardPanel>();
    registry.add<StoreManager>();
    registry.add<BuyAndUseCard>();
    registry.add<GameplayManager>();
}
