#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/Result.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {

class GameObject;
class World;

/// The World's access to its content files: the asset folder, the component registry, and the
/// templates built from `Resources/` so far. Install one per World with
/// `world.provide(std::make_unique<ContentLibrary>(world, assets, registry))`; templates stay cached
/// (as never-active template objects) for the World's life, through scene loads. Main thread only.
class ContentLibrary {
public:
    ContentLibrary(World& world, std::filesystem::path assets, ComponentRegistry registry);
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    World& world() const { return world_; }
    const std::filesystem::path& assets() const { return assets_; }
    /// A further folder searched for asset files (texture, picture, clip, font) after the asset
    /// folder, e.g. the build's generated assets. Scenes and templates come from the asset folder only.
    void addAssetRoot(std::filesystem::path root) { extraRoots_.push_back(std::move(root)); }
    const std::vector<std::filesystem::path>& extraAssetRoots() const { return extraRoots_; }
    /// The file an asset path (relative, inside the folders) names in the first asset folder that
    /// has it; empty when none does, or when what is there is no regular file or resolves (through
    /// a symbolic link) outside that folder.
    std::filesystem::path findAsset(const std::filesystem::path& relative) const;
    bool assetExists(const std::filesystem::path& relative) const { return !findAsset(relative).empty(); }
    /// Why findAsset finds nothing ("missing asset 'x'", "textures/x.png is a FIFO, not a regular
    /// file", ...); empty when it finds the file.
    std::string assetProblem(const std::filesystem::path& relative) const;
    const ComponentRegistry& registry() const { return registry_; }

    /// The template at a resource path ("Effects/Spark" is `Resources/Effects/Spark.json`),
    /// built on first use. A template with problems
    /// gives an empty root; its own problems are reported by the first call only.
    Result<TemplateRef> loadTemplate(std::string_view resourcePath);
    /// Every template under `Resources/<folder>` (subfolders included), ordered by file name (then
    /// by folder), comparing bytes.
    /// A missing or empty folder gives an empty list; broken templates are left out and reported.
    Result<std::vector<TemplateRef>> loadFolder(std::string_view folder);
    /// Resource paths of every template file under `Resources/`, ordered.
    std::vector<std::string> templatePaths() const;

    /// Builds a scene file (path relative to the asset folder, e.g. "scenes/Title.json") as live
    /// objects in one World::buildBatch, in file order. A file with any problem builds nothing.
    /// Returns the root objects built. `beforeBuild` runs once the file has been read without
    /// problems, just before its live objects are made (a scene load unloads the old scene there).
    Result<std::vector<GameObject*>> buildScene(const std::filesystem::path& file,
                                                const std::function<void()>& beforeBuild = {});
    /// Reads a scene file into template objects, so nothing of it runs (validation). The caller
    /// owns the returned objects (every object, file order) and destroys them when done.
    Result<std::vector<GameObject*>> stageScene(const std::filesystem::path& file);

    // ---- used by the file builder ----
    struct Acquired {
        GameObject* root = nullptr;
        std::string error; // why there is no root
    };
    /// The template's root for a field reference: a template still being built is fine here.
    Acquired templateForReference(const std::string& resourcePath, Problems& sink);
    /// The template's root for placing a copy: a template still being built is a cycle.
    Acquired templateForPlacement(const std::string& resourcePath, Problems& sink);

private:
    struct Entry {
        Handle<GameObject> root;
        bool building = false;
        bool failed = false;
    };
    Acquired acquire(const std::string& resourcePath, bool forPlacement, Problems& sink);
    std::string cycleText(const std::string& resourcePath) const;

    World& world_;
    std::filesystem::path assets_;
    std::vector<std::filesystem::path> extraRoots_;
    ComponentRegistry registry_;
    std::map<std::string, Entry, std::less<>> templates_;
    std::vector<std::string> building_; // resource paths being built, outermost first
};

/// An asset file for the engine's loaders (textures, clips, fonts): the World's content library's
/// folders first, then `moreRoots`. Empty when no folder has it.
std::filesystem::path findAssetFile(const World& world, const std::filesystem::path& relative,
                                    const std::vector<std::filesystem::path>& moreRoots = {});

} // namespace eng
