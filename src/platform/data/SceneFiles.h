#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/Result.h"
#include "platform/scene/SceneList.h"

namespace eng {

class World;

/// The scene names of `<assets>/build.json` (`{"scenes": ["Title", ...]}`) in build order.
/// With any problem the list is empty.
Result<std::vector<std::string>> readBuildList(const std::filesystem::path& assets);

/// A scene list over build.json whose scenes the World's ContentLibrary builds; a scene with
/// problems is not started and each problem is written to the World's log.
Result<SceneList> loadSceneList(const std::filesystem::path& assets);

/// Installs the data layer into a World: a ContentLibrary over `assets` with `registry`, and the
/// scene list of build.json as a service and as the World's scene source. Returns build.json's
/// problems (the list is then empty and every load fails with a logged reason).
Problems installContent(World& world, const std::filesystem::path& assets, ComponentRegistry registry);

/// The file builder loadSceneList uses, for lists made in code.
SceneList::FileBuilder contentSceneBuilder();

} // namespace eng
