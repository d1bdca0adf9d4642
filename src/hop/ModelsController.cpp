/*
 * Keeps the model catalogue in memory and in step with its save file. On awake it either loads the
 * file, when the stored flag says "Yes", or builds a catalogue from modelsInfo and saves it.
 * Encoding and decoding are left to ModelsFile, and this code decides what to do when they refuse.
 * The selection is tracked by object identity: selectedModel shares its object with an element of
 * models, so unlocking through one pointer shows through the other. In development mode, changes
 * stay in memory.
 */
#include "hop/ModelsController.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "hop/ModelsFile.h"
#include "platform/scene/ClassState.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/PersistentDataFolder.h"
#include "platform/store/SafeFile.h"
#include "progress/StoredKeys.h"

eng::Handle<ModelsController> ModelsController::instance;

namespace {

eng::ClassState reset([] { ModelsController::instance = nullptr; });

constexpr std::string_view kFlag = StoredKeys::ModelsHaveBeenSavedBefore;

} // namespace

// The first component to wake becomes the instance, and its object survives scene loads. A later
// one on another object has its object destroyed. Comparing objects rather than components spares
// the live object itself.
void ModelsController::awake() {
    ModelsController* live = instance.get();
    if (!live) {
        world().dontDestroyOnLoad(gameObject());
        instance = this;
    } else if (&live->gameObject() != &gameObject()) {
        world().destroy(&gameObject());
    }
    loadAtLaunch();
}

std::filesystem::path ModelsController::file() const {
    const auto* folder = world().find<eng::PersistentDataFolder>();
    return folder ? folder->file(ModelsFile::kFileName) : std::filesystem::path();
}

// The flag separates a first launch from a lost or damaged file: without "Yes" the file is not
// consulted, with it a failed load is logged and an existing file is moved away before the fresh
// one is written.
void ModelsController::loadAtLaunch() {
    eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    if (store && store->getString(kFlag) == "Yes" && !inDevelopment) {
        if (load())
            return;
        // The flag says a catalogue was saved, but there is none to read: start afresh rather than
        // play on without models.
        const std::filesystem::path path = file();
        // With an error code, exists() reports failure by returning false instead of throwing, so
        // a failed check is treated like a missing file.
        std::error_code ec;
        if (!path.empty() && std::filesystem::exists(path, ec))
            setAside(path, "it is not a model catalogue");
        else
            world().log().line("Models: " + path.filename().string() + " is missing; building a fresh catalogue");
    }
    buildFresh();
    // Writing "No" makes the next launch outside development build a fresh catalogue rather than
    // load an older file.
    if (inDevelopment) {
        if (store)
            store->setString(kFlag, "No");
        return;
    }
    // The flag is only raised once the file is really there.
    if (save() && store)
        store->setString(kFlag, "Yes");
}

void ModelsController::buildFresh() {
    models.clear();
    models.reserve(modelsInfo.size());
    for (size_t i = 0; i < modelsInfo.size(); ++i) {
        auto d = std::make_shared<ModelData>();
        // The number is the position in modelsInfo, which infoOf() uses to find the entry again.
        // With three entries outside development the numbers are 0, 1 and 2, and just number 0 is
        // unlocked.
        d->modelNumber = static_cast<std::int32_t>(i);
        d->modelName = modelsInfo[i].modelName;
        d->unlocked = i == 0 || inDevelopment;
        models.push_back(std::move(d));
    }
    selectedModel = models.empty() ? nullptr : models.front();
}

bool ModelsController::save() {
    const std::filesystem::path path = file();
    if (path.empty()) {
        world().log().line("Models: no data folder; the catalogue is not saved");
        return false;
    }
    // This copies the shared pointers, not the models, so the selection is still the same object
    // as its element and can be encoded as a reference to it.
    ModelsNamespace::Models m{models, selectedModel};
    if (auto err = eng::writeFileAtomically(path, ModelsFile::encode(m))) {
        world().log().line("Models: " + err->message());
        return false;
    }
    return true;
}

bool ModelsController::load() {
    const std::filesystem::path path = file();
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec))
        return false;
    std::string bytes;
    if (auto err = eng::readWholeFile(path, bytes, std::size_t{16} << 20)) {
        world().log().line("Models: " + err->message());
        return false;
    }
    // Decoding goes into a local value, so a refused file leaves the current catalogue untouched.
    ModelsFile::Decoded d = ModelsFile::decode(bytes);
    if (!d) {
        world().log().line("Models: " + path.filename().string() + " refused: " + *d.error);
        return false;
    }
    models = std::move(d.models.models);
    selectedModel = std::move(d.models.selectedModel);
    // The repair may take models.front(), which is valid here because decoding refuses an empty
    // array.
    repairSelection();
    return true;
}

void ModelsController::repairSelection() {
    if (selectedModel && selectedModel->unlocked)
        return;
    // With model 0 locked and models 1 and 2 owned, the pick is model 1. If none is owned, the
    // first model is picked and unlocked, so the selection ends up owned either way.
    auto owned = std::find_if(models.begin(), models.end(), [](const auto& m) { return m->unlocked; });
    std::shared_ptr<ModelData> pick = owned != models.end() ? *owned : models.front();
    pick->unlocked = true;
    // The message has to be built before selectedModel is replaced, since it tells the two causes
    // apart by whether the old pointer is null.
    world().log().line("Models: the saved selection is " +
                       std::string(selectedModel ? "a locked model" : "not one of the models") + "; selecting \"" +
                       pick->modelName + "\"");
    selectedModel = std::move(pick);
}

void ModelsController::setAside(const std::filesystem::path& path, const std::string& why) {
    const eng::LocalDateTime t = eng::Clock::toLocal(world().clock().unixSeconds(), 0);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    std::filesystem::path aside;
    std::error_code ec;
    // The first try has no counter, later ones append "-1", "-2" and so on, so two files set aside
    // within one second get different names.
    for (int n = 0; n < 100; ++n) {
        aside = path;
        // += appends to the file name without a separator, so the result stays in the same folder:
        // modelsInfo.dat becomes modelsInfo.dat.bad- followed by the stamp.
        aside += std::string(".bad-") + stamp + (n ? "-" + std::to_string(n) : "");
        if (!std::filesystem::exists(aside, ec))
            break;
    }
    std::filesystem::rename(path, aside, ec);
    if (ec)
        world().log().line("Models: " + path.filename().string() + " could not be read (" + why +
                           ") nor moved aside (" + ec.message() + "); building a fresh catalogue");
    else
        world().log().line("Models: " + path.filename().string() + " could not be read (" + why + "); kept as " +
                           aside.filename().string() + ", building a fresh catalogue");
}

std::shared_ptr<ModelsController::ModelData> ModelsController::getModelDataWithName(std::string_view modelName) const {
    for (const auto& m : models)
        if (m->modelName == modelName)
            return m;
    // The placeholder spares callers a null check. Being locked, it is turned away by
    // changeSelectedModel().
    return std::make_shared<ModelData>();
}

void ModelsController::changeSelectedModel(const std::shared_ptr<ModelData>& model) {
    if (!model || !model->unlocked)
        return;
    // Only an element of the catalogue can be selected: the file keeps the selection by identity.
    if (std::find(models.begin(), models.end(), model) == models.end())
        return;
    selectedModel = model;
    if (!inDevelopment)
        save();
}

std::vector<std::shared_ptr<ModelsController::ModelData>> ModelsController::getLockedModels() const {
    std::vector<std::shared_ptr<ModelData>> locked;
    for (const auto& m : models)
        if (!m->unlocked)
            locked.push_back(m);
    return locked;
}

bool ModelsController::isThereAModelToUnlock() const {
    return std::any_of(models.begin(), models.end(), [](const auto& m) { return !m->unlocked; });
}

std::shared_ptr<ModelsController::ModelData> ModelsController::unlockRandomModel() {
    std::vector<std::shared_ptr<ModelData>> locked = getLockedModels();
    if (locked.empty())
        return nullptr;
    // The draw is an index into the locked list, not into models. With models 1 and 3 locked, k =
    // 1 unlocks model 3.
    const int k = world().random().range(0, static_cast<int>(locked.size()));
    std::shared_ptr<ModelData> m = locked[static_cast<size_t>(k)];
    m->unlocked = true;
    // No check is needed as in changeSelectedModel(): the list shares its objects with models, and
    // this one was unlocked just above.
    selectedModel = m;
    if (!inDevelopment)
        save();
    return m;
}

const ModelPrefabsInfo* ModelsController::infoOf(const ModelData& model) const {
    // A number read from a file is checked for its type but not its range, so it is tested here
    // before it is used as an index.
    if (model.modelNumber < 0 || static_cast<size_t>(model.modelNumber) >= modelsInfo.size())
        return nullptr;
    return &modelsInfo[static_cast<size_t>(model.modelNumber)];
}

// The models and the selection are left out because they come from the save file or from
// buildFresh(), not from the scene.
void ModelsController::reflect(eng::Fields& f) {
    ENG_FIELD(f, inDevelopment);
    ENG_FIELD(f, modelsInfo);
}
