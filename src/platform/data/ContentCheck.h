#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/data/Problem.h"

namespace eng {

class GameObject;
class World;

/// Everything validation loaded, as template objects (none of it runs). Pointers are valid while
/// the check runs.
struct LoadedContent {
    struct Scene {
        std::string name;
        std::string file; // relative to the asset folder
        std::vector<GameObject*> objects; // every object of the file, file order
    };
    struct Template {
        std::string path; // resource path
        GameObject* root = nullptr;
    };
    World& world;
    std::vector<Scene> scenes;
    std::vector<Template> templates;
};

/// A content rule a game module adds to validation (e.g. no empty template folder); it appends
/// one Problem per violation, naming the file it concerns.
using ContentCheck = std::function<void(const LoadedContent&, Problems&)>;

} // namespace eng
