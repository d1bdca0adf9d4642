#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The save file names these classes with their namespace; the names are part of the format.
namespace ModelsNamespace {

/// The saved state of one ball model.
struct ModelData {
    std::int32_t modelNumber = 0;
    std::string modelName;
    bool unlocked = false;
};

/// The saved catalogue: one entry per model, and the selected one, which is one of the entries
/// (the same object, never a copy).
struct Models {
    std::vector<std::shared_ptr<ModelData>> models;
    std::shared_ptr<ModelData> selectedModel;
};

} // namespace ModelsNamespace
