#pragma once

#include <string>

namespace eng {

class World;

/// A pending scene load: by build index (index >= 0) or by name.
struct SceneRequest {
    int index = -1;
    std::string name;
};

/// Builds scenes by index or name into a World (the data layer's scene list provides one).
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// Builds the requested scene's objects inside World::buildBatch. Returns false, with the
    /// reason logged, when the scene does not exist or cannot be loaded.
    virtual bool build(World& world, const SceneRequest& request, int& buildIndex, std::string& name) = 0;
};

} // namespace eng
