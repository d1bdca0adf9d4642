/*
 * Holds template references and exposes them as fields through reflect; it overrides no start or
 * update, so it does nothing by itself while the scene runs.
 */
#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// Five template slots for a scene to fill; nothing reads them.
class SpawnObject final : public eng::Behaviour {
public:
    ENG_COMPONENT(SpawnObject)

    eng::TemplateRef SpawnItem;
    eng::TemplateRef SpawnItem2;
    eng::TemplateRef SpawnItem3;
    eng::TemplateRef SpawnItem4;
    eng::TemplateRef SpawnItem5;

    void reflect(eng::Fields& f) override {
        ENG_FIELD(f, SpawnItem);
        ENG_FIELD(f, SpawnItem2);
        ENG_FIELD(f, SpawnItem3);
        ENG_FIELD(f, SpawnItem4);
        ENG_FIELD(f, SpawnItem5);
    }
};
