/*
 * Looks up catalogue entries by card index. The price component and the name both go through the
 * template lookup, so an index out of range or a template that did not load yields null or an
 * empty string there too.
 */
#include "progress/CannonArray.h"

#include "platform/scene/GameObject.h"
#include "progress/Cannon.h"

eng::GameObject* CannonArray::Prefab(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= cannonPrefabs.size())
        return nullptr;
    return cannonPrefabs[static_cast<size_t>(index)].root.get();
}

Cannon* CannonArray::CannonOf(int index) const {
    eng::GameObject* p = Prefab(index);
    return p ? p->getComponent<Cannon>() : nullptr;
}

std::string CannonArray::ImagePath(int index) const {
    // Checked against the picture list alone, because it may be shorter than the template list.
    if (index < 0 || static_cast<size_t>(index) >= cannonImages.size())
        return {};
    return cannonImages[static_cast<size_t>(index)].path;
}

std::string CannonArray::PrefabName(int index) const {
    eng::GameObject* p = Prefab(index);
    return p ? p->name() : std::string();
}

void CannonArray::reflect(eng::Fields& f) {
    ENG_FIELD(f, cannonImages);
    ENG_FIELD(f, cannonPrefabs);
}
