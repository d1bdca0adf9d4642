/*
 * Reads the list of scene names and joins it to a function that builds those scenes on demand.
 * installContent provides the ContentLibrary, then loadSceneList checks build.json and pairs the
 * names with the builder. The builder finds the library through the World at each load, so the
 * library must be provided before the first scene is loaded.
 */
#include "platform/data/SceneFiles.h"

#include <nlohmann/json.hpp>

#include "platform/data/ContentLibrary.h"
#include "platform/data/detail/ContentPath.h"
#include "platform/data/detail/JsonFile.h"
#include "platform/scene/World.h"

namespace eng {

using json = nlohmann::json;

Result<std::vector<std::string>> readBuildList(const std::filesystem::path& assets) {
    Result<std::vector<std::string>> r;
    const std::string file = "build.json";
    detail::ContentPath found = detail::resolveContentPath(assets, file);
    // A missing file falls through to readJsonFile, which gets the same problem list. Only a path
    // that exists but may not be used is refused here.
    if (!found.missing && !found.usable()) {
        r.problems.push_back({file, "", found.problem});
        return r;
    }
    std::optional<json> read = detail::readJsonFile(assets / file, file, r.problems);
    if (!read)
        return r;
    json& doc = *read;
    // The order matters: on a mutable object, doc["scenes"] would insert a null member if
    // contains() had not ruled that out first.
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        r.problems.push_back({file, "/scenes", "build.json needs a \"scenes\" array of scene names"});
        return r;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scenes")
            r.problems.push_back({file, "/" + it.key(), "unknown key '" + it.key() + "' in build.json"});
    const json& scenes = doc["scenes"];
    for (size_t i = 0; i < scenes.size(); ++i) {
        std::string path = "/scenes/" + std::to_string(i);
        if (!scenes[i].is_string() || scenes[i].get<std::string>().empty()) {
            r.problems.push_back({file, path, "wrong kind: expected a scene name"});
            // Carries on after a bad entry, so one read reports the faults of all entries.
            continue;
        }
        std::string name = scenes[i].get<std::string>();
        // The name becomes a file name under scenes/.
        if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
            r.problems.push_back({file, path, "scene name '" + name + "' must be a plain file name"});
            continue;
        }
        r.value.push_back(std::move(name));
    }
    // One fault empties the whole list: ["Title", 3] gives a problem at /scenes/1 and no names,
    // not a list holding just "Title".
    if (!r.ok())
        r.value.clear();
    return r;
}

SceneList::FileBuilder contentSceneBuilder() {
    // Captures nothing, so one builder serves whichever World calls it. unloadPrevious is handed
    // on uncalled, which leaves the moment of unloading to buildScene.
    return [](World& world, const std::string& file, const std::function<void()>& unloadPrevious) {
        ContentLibrary* lib = world.find<ContentLibrary>();
        if (!lib) {
            world.log().line("Scene load failed: no content library for " + file);
            return false;
        }
        Result<std::vector<GameObject*>> r = lib->buildScene(file, unloadPrevious);
        for (auto& p : r.problems)
            world.log().line(p.text());
        return r.ok();
    };
}

Result<SceneList> loadSceneList(const std::filesystem::path& assets) {
    Result<std::vector<std::string>> names = readBuildList(assets);
    Result<SceneList> r;
    r.problems = std::move(names.problems);
    r.value = SceneList(std::move(names.value), contentSceneBuilder());
    return r;
}

} // namespace eng

namespace eng {

Problems installContent(World& world, const std::filesystem::path& assets, ComponentRegistry registry) {
    world.provide(std::make_unique<ContentLibrary>(world, assets, std::move(registry)));
    Result<SceneList> list = loadSceneList(assets);
    SceneList& installed = world.provide(std::make_unique<SceneList>(std::move(list.value)));
    // Must point at the list the World now owns; the local one has been moved from and dies on
    // return.
    world.setSceneSource(&installed);
    return std::move(list.problems);
}

} // namespace eng
