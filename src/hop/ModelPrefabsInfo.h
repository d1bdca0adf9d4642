#pragma once

#include <string>

#include "platform/scene/Fields.h"

/// One entry of the model catalogue as a scene lists it: the name and the texture the ball wears.
struct ModelPrefabsInfo {
    std::string modelName;
    eng::AssetRef modelTexture{eng::AssetKind::Texture, ""};

    void reflect(eng::Fields& f) {
        ENG_FIELD(f, modelName);
        ENG_FIELD(f, modelTexture);
    }
    bool operator==(const ModelPrefabsInfo&) const = default;
};
