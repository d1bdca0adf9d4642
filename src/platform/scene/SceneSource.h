#pragma once

#include <functional>
#include <string>

namespace eng {

class World;

/// A pending scene load: by build index (index >= 0) or by name.
struct SceneRequest {
    int index = -1;
    std::string name;
    bool byIndex = false;
};

/// Builds scenes by index or name into a World (the data layer's scene list provides one).
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// Builds the requested scene's objects inside World::buildBatch. Calls `unloadPrevious` once
    /// the new scene is known to be sound and before any of its objects exist, so a refused scene
    /// leaves the running one untouched. Returns false, with the reason logged, when the scene does
    /// not exist or cannot be loaded.
    virtual bool build(World& world, const SceneRequest& request, int& buildIndex, std::string& name,
                       const std::function<void()>& unloadPrevious) = 0;
};

} // namespace eng
