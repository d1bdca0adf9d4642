#pragma once

#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

class Cannon;

/// The cannon catalogue: card i shows picture i and sells template i, which is named "Buyable_i".
/// The store scene and the run scene each hold one, in the same order.
class CannonArray final : public eng::Behaviour {
public:
    ENG_COMPONENT(CannonArray)
    CannonArray() { skipFramePasses(); }

    std::vector<eng::AssetRef> cannonImages;
    std::vector<eng::TemplateRef> cannonPrefabs;

    /// Template i, or nullptr past the catalogue or where it did not load.
    eng::GameObject* Prefab(int index) const;
    /// The Cannon on template i, or nullptr (such a cannon is not for sale).
    Cannon* CannonOf(int index) const;
    /// Picture i's path; empty past the pictures (a catalogue may have fewer than templates).
    std::string ImagePath(int index) const;
    /// The name of template i; empty when there is none.
    std::string PrefabName(int index) const;

    void reflect(eng::Fields& f) override;
};
