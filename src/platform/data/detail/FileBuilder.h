#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/data/Problem.h"

namespace eng {
class ContentLibrary;
class GameObject;
} // namespace eng

namespace eng::detail {

enum class FileKind { Scene, Template };

/// Reads one scene or template file into template objects (nothing of it runs). Problems go to
/// the sink, each naming `label` (the file relative to the asset folder) and a JSON pointer.
class FileBuilder {
public:
    FileBuilder(ContentLibrary& library, std::string label, FileKind kind, Problems& sink);

    /// Every object built (file order; a placed template's copy follows its placement). For a
    /// template, `rootReady` gets the root as soon as the objects exist, before fields are read,
    /// so references back to the template being built can resolve.
    std::vector<GameObject*> build(const std::filesystem::path& fullPath,
                                   const std::function<void(GameObject*)>& rootReady = {});

private:
    ContentLibrary& library_;
    std::string label_;
    FileKind kind_;
    Problems& sink_;
};

} // namespace eng::detail
