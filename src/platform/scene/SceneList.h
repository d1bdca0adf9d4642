#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/SceneSource.h"

namespace eng {

/// The ordered scene list: build index i is names()[i], read from `scenes/<Name>.json` under the
/// asset folder. Knows nothing of file formats; `builder` builds one file into the World (the data
/// layer supplies it). Set it on a World with setSceneSource; it must outlive that use.
class SceneList final : public SceneSource {
public:
    /// Builds a scene file (relative to the asset folder) into the World's current scene; false,
    /// with the reasons logged, when nothing was built.
    using FileBuilder =
        std::function<bool(World&, const std::string& file, const std::function<void()>& unloadPrevious)>;

    SceneList() = default;
    SceneList(std::vector<std::string> names, FileBuilder builder);

    const std::vector<std::string>& names() const { return names_; }
    size_t size() const { return names_.size(); }
    /// "scenes/<Name>.json" for a build index in range, else empty.
    std::string fileOf(int buildIndex) const;
    /// Build index of a scene by its name or its path without extension ("scenes/Title"), ignoring
    /// case; the first match wins; -1 when none matches.
    int indexOf(std::string_view name) const;

    bool build(World& world, const SceneRequest& request, int& buildIndex, std::string& name,
               const std::function<void()>& unloadPrevious) override;

private:
    std::vector<std::string> names_;
    FileBuilder builder_;
};

} // namespace eng
