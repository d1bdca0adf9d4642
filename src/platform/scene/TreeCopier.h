#pragma once

#include <span>
#include <vector>

namespace eng {

class GameObject;
class Transform;
class World;

/// The one copier of object trees: World::instantiate, scene builds and template builds all copy
/// through it. One shared reference map, so references between any of the copied objects (also
/// across separate roots) point into the copy and all others are kept.
class TreeCopier {
public:
    enum class Mode { Live, Template };

    /// Copies `sources` (each object once, a listed parent before its children; GameObject::subtree
    /// lists one tree so) in that order, so creation order follows it. A source whose parent is not
    /// listed goes under `parent` (keeping its local placement). Live copies are built in one
    /// World::buildBatch: their awake/onEnable run before this returns. Returns the copies in the
    /// order of `sources`. No recursion and no walk up each new parent chain: deep trees copy in
    /// time linear in their size.
    static std::vector<GameObject*> copy(World& world, std::span<GameObject* const> sources, Mode mode,
                                         Transform* parent = nullptr);
};

} // namespace eng
