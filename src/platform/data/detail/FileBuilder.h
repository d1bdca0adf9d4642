#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/data/Problem.h"
#include "platform/data/detail/FileContext.h"

namespace eng {
class Component;
class ContentLibrary;
class GameObject;
} // namespace eng

namespace eng::detail {

enum class FileKind { Scene, Template };

/// Object trees deeper than this are refused, placed templates counted in: tree walks, copies
/// and transforms recurse once per level, and no real scene comes near it.
inline constexpr size_t kMaxTreeDepth = 256;

/// Reads one scene or template file into template objects (nothing of it runs). Problems go to
/// the sink, each naming `label` (the file relative to the asset folder) and a JSON pointer.
/// One builder reads one file.
class FileBuilder {
public:
    FileBuilder(ContentLibrary& library, std::string label, FileKind kind, Problems& sink);

    /// Every object built (file order; a placed template's copy follows its placement). For a
    /// template, `rootReady` gets the root as soon as the objects exist, before fields are read,
    /// so references back to the template being built can resolve.
    std::vector<GameObject*> build(const std::filesystem::path& fullPath,
                                   const std::function<void(GameObject*)>& rootReady = {});

private:
    struct PendingComponent {
        const nlohmann::json* j;
        std::string path;
        Component* component;
    };
    struct PendingObject {
        const nlohmann::json* j;
        std::string path;
        GameObject* go = nullptr;
        bool placed = false;
        size_t height = 1; // levels of the tree this object roots in the file (a placed template's)
        std::vector<PendingComponent> components;
    };

    void buildObjects(const nlohmann::json& doc, const std::function<void(GameObject*)>& rootReady);
    const nlohmann::json* objectList(const nlohmann::json& doc);
    // Pass 1: every object and component exists before any field or parent is read.
    void createObject(const nlohmann::json& o, const std::string& path);
    void placeTemplate(const nlohmann::json& o, const std::string& path, PendingObject& p);
    void createComponents(const nlohmann::json& list, const std::string& path, PendingObject& p);
    void registerId(const nlohmann::json& owner, const std::string& path, Object* target);
    // The hierarchy the parents would make, refused when deeper than kMaxTreeDepth.
    bool checkDepth();
    void setParents();
    void announceTemplateRoot(const std::function<void(GameObject*)>& rootReady);
    // Pass 2: fields, now that every id resolves.
    void readFields(PendingObject& p);
    void applyOverrides(PendingObject& p, const nlohmann::json& list, const std::string& path);
    void applyOverride(PendingObject& p, const nlohmann::json& o, const std::string& at);
    /// The string at `key` of `obj`, when there; a value of another kind is reported.
    const std::string* optionalString(const nlohmann::json& obj, const std::string& path, const char* key);
    void checkKeys(const nlohmann::json& obj, const std::string& path, std::initializer_list<std::string_view> allowed,
                   const char* what);

    ContentLibrary& library_;
    std::string label_;
    FileKind kind_;
    FileContext ctx_;
    std::vector<PendingObject> pending_;
    std::map<int64_t, std::string> idAt_; // where each id was first given
    std::vector<GameObject*> built_;
};

} // namespace eng::detail
