/*
 * Turns a scene request into a build index and a file path, and has the builder function given at
 * construction fill the World from that file. An entry matches a name with or without the
 * "scenes/" prefix. A request that can't be met is logged and refused before the builder runs, so
 * the running scene stays untouched.
 */
#include "platform/scene/SceneList.h"

#include <cctype>

#include "platform/scene/World.h"

namespace eng {

namespace {
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // The casts matter: tolower is undefined for the negative values that bytes above 127 can have
    // as plain char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

SceneList::SceneList(std::vector<std::string> names, FileBuilder builder)
    : names_(std::move(names)), builder_(std::move(builder)) {}

std::string SceneList::fileOf(int buildIndex) const {
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= names_.size())
        return {};
    return "scenes/" + names_[static_cast<size_t>(buildIndex)] + ".json";
}

int SceneList::indexOf(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (sameIgnoringCase(name, names_[i]) || sameIgnoringCase(name, "scenes/" + names_[i]))
            return static_cast<int>(i);
    return -1;
}

bool SceneList::build(World& world, const SceneRequest& request, int& buildIndex, std::string& name,
                      const std::function<void()>& unloadPrevious) {
    int index = request.byIndex ? request.index : indexOf(request.name);
    // With 3 names, indexes 0 to 2 pass and 3 is refused here; an unknown name arrives as -1 and
    // is caught by the next check.
    if (request.byIndex && (request.index < 0 || static_cast<size_t>(request.index) >= names_.size())) {
        world.log().line("Scene load failed: no scene with build index " + std::to_string(request.index) + " (the list has " +
                         std::to_string(names_.size()) + ")");
        return false;
    }
    if (index < 0) {
        world.log().line("Scene load failed: no scene named '" + request.name + "' in the scene list");
        return false;
    }
    if (!builder_) {
        world.log().line("Scene load failed: the scene list has no file builder");
        return false;
    }
    const std::string& sceneName = names_[static_cast<size_t>(index)];
    if (!builder_(world, fileOf(index), unloadPrevious)) {
        world.log().line("Scene '" + sceneName + "' not started");
        return false;
    }
    // Written only after the builder succeeded, so the caller's values survive a failed load.
    buildIndex = index;
    name = sceneName;
    return true;
}

} // namespace eng
