/*
 * Ties the progress components to the engine's content loading. One function adds the component
 * classes to a registry, and the other returns a check to run over loaded templates and scenes.
 * The check only reads the content and appends a problem for each broken rule instead of stopping
 * at the first, so one run reports them together.
 */
#include "progress/ProgressComponents.h"

#include <string>

#include "platform/data/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "progress/AudioManager.h"
#include "progress/SceneAudio.h"
#include "progress/BuyAndUseCard.h"
#include "progress/Cannon.h"
#include "progress/CannonArray.h"
#include "progress/CannonMount.h"
#include "progress/CardPanel.h"
#include "progress/Checkpoints.h"
#include "progress/ContinueLevelText.h"
#include "progress/ControlsHint.h"
#include "progress/OptionsLink.h"
#include "progress/GameManager.h"
#include "progress/GameMaster.h"
#include "progress/GameplayManager.h"
#include "progress/MainMenuManager.h"
#include "progress/PlayerPos.h"
#include "progress/StoreManager.h"
#include "progress/Teleport.h"

// The list is written by hand, so a new component class of this library needs its own line here.
void registerProgressComponents(eng::ComponentRegistry& registry) {
    registry.add<GameManager>();
    registry.add<AudioManager>();
    registry.add<SceneAudio>();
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
    registry.add<ContinueLevelText>();
    registry.add<ControlsHint>();
    registry.add<OptionsLink>();
}

eng::ContentCheck progressContentCheck() {
    return [](const eng::LoadedContent& content, eng::Problems& out) {
        for (const auto& t : content.templates) {
            // A template without a root has no objects to search.
            if (!t.root)
                continue;
            for (const Cannon* c : t.root->getComponentsInChildren<Cannon>(true))
                if (c->cost < 0)
                    out.push_back({"Resources/" + t.path + ".json", "", "a cannon's cost must not be negative (" +
                                                                          std::to_string(c->cost) + ")"});
        }
        for (const auto& scene : content.scenes) {
            // Both are gathered over the whole scene and judged after the loop, because the store
            // may come later in the list than the pictures.
            bool store = false;
            int pictures = 0;
            for (const eng::GameObject* o : scene.objects) {
                store = store || o->getComponent<StoreManager>() != nullptr;
                pictures += o->name() == StoreManager::kEquippedImage ? 1 : 0;
            }
            // Two pictures are a problem only beside a StoreManager, and a store scene with no
            // picture passes.
            if (store && pictures > 1)
                out.push_back({scene.file, "", std::to_string(pictures) + " objects are named \"" +
                                                   StoreManager::kEquippedImage +
                                                   "\"; the equipped panel's picture is found by that name, so only one may be"});
        }
    };
}
