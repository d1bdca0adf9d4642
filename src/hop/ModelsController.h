#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "hop/ModelData.h"
#include "hop/ModelPrefabsInfo.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

/// The one owner of the ball-model catalogue, alive from the first scene that holds it until the
/// program ends: which models exist, which the player owns and which is selected. Built on the very
/// first launch (model 0 owned and selected), saved to the data folder's "modelsInfo.dat" at every
/// change and loaded from it on later launches. A file that cannot be read back is kept aside and
/// the catalogue is built afresh, so a bad file never leaves the game without models.
class ModelsController final : public eng::Behaviour {
public:
    ENG_COMPONENT(ModelsController)
    using ModelData = ModelsNamespace::ModelData;

    /// The live instance; reads as none once its object is gone.
    static eng::Handle<ModelsController> instance;

    /// Development switch: every model owned, the file neither read nor written.
    bool inDevelopment = false;
    /// The catalogue: names and textures. Entry 0 is the model everyone owns from the start.
    std::vector<ModelPrefabsInfo> modelsInfo;
    /// One of `models`; never null after creation.
    std::shared_ptr<ModelData> selectedModel;
    std::vector<std::shared_ptr<ModelData>> models;

    void awake() override;

    /// The first model of that name (ordinal comparison); a new locked model 0 without a name,
    /// stored nowhere, when none matches.
    std::shared_ptr<ModelData> getModelDataWithName(std::string_view modelName) const;
    /// Selects an owned model (and saves); a locked one changes nothing.
    void changeSelectedModel(const std::shared_ptr<ModelData>& model);
    /// Unlocks, selects and saves a random locked model; null when every model is owned.
    std::shared_ptr<ModelData> unlockRandomModel();
    std::vector<std::shared_ptr<ModelData>> getLockedModels() const;
    bool isThereAModelToUnlock() const;

    void loadAtLaunch();
    /// Writes the catalogue atomically; false (logged) when it could not be written.
    bool save();
    /// Reads the file into the catalogue; false, changing nothing, when there is no file or it is
    /// not a catalogue.
    bool load();

    /// The catalogue entry of a model, or nullptr when its number is not in the catalogue (a file
    /// saved with more models than this build lists).
    const ModelPrefabsInfo* infoOf(const ModelData& model) const;
    /// The save file of this World's data folder; empty when the World has none.
    std::filesystem::path file() const;

    void reflect(eng::Fields& f) override;

private:
    void buildFresh();
    /// Keeps a file that failed to load beside it under a time-stamped name.
    void setAside(const std::filesystem::path& path, const std::string& why);
    /// A selection that is locked or not an element becomes the first owned model.
    void repairSelection();
};
