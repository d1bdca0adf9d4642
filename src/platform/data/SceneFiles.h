#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/Result.h"
#include "platform/scene/SceneList.h"

namespace eng {

/// The scene names of `<assets>/build.json` (`{"scenes": ["MainMenu", ...]}`) in build order.
/// With any problem the list is empty.
Result<std::vector<std::string>> readBuildList(const std::filesystem::path& assets);

/// A scene list over build.json whose scenes the World's ContentLibrary builds; a scene with
/// problems is not started and each problem is written to the World's log.
Result<SceneList> loadSceneList(const std::filesystem::path& assets);

/// The file builder loadSceneList uses, for lists made in code.
SceneList::FileBuilder contentSceneBuilder();

} // namespace eng
