#pragma once

#include <span>
#include <vector>

namespace eng {

class GameObject;
class Transform;
class World;

/// Copies object trees with one shared reference map, so references between any of the copied
/// objects (also across separate roots) point into the copy and all others are kept. World's
/// instantiate copies one live tree; this also copies whole scenes and builds template objects.
class TreeCopier {
public:
    enum class Mode { Live, Template };

    /// Copies `sources` (each object once, every parent listed before its children) in that order,
    /// so creation order follows it. A source whose parent is not listed goes under `parent`.
    /// Live copies are built in one World::buildBatch: their awake/onEnable run before this returns.
    /// Returns the copies in the order of `sources`.
    static std::vector<GameObject*> copy(World& world, std::span<GameObject* const> sources, Mode mode,
                                         Transform* parent = nullptr);

    /// An object and its descendants, depth first in sibling order.
    static std::vector<GameObject*> subtree(GameObject& root);
};

} // namespace eng
