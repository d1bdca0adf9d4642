/*
 * Registers the component types of the run, with the progress and hazard ones, and supplies a
 * check of loaded content. The check goes through the course folders and their templates first,
 * then through the scenes for GameSceneManager components, whose pools and block container it
 * tests. It does not stop at a fault but adds it to the problem list with a file, a JSON path and
 * a message, so one pass shows them together. The paths have to follow the layout of the scene
 * files.
 */
#include "run/RunComponents.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "hazards/HazardComponents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "progress/ProgressComponents.h"
#include "run/AutoPlayer.h"
#include "run/BlockController.h"
#include "run/BulletController.h"
#include "run/CameraMovement.h"
#include "run/ChargedJump.h"
#include "run/CameraShake.h"
#include "run/CoinCollectable.h"
#include "run/DestroyableBlock.h"
#include "run/Door.h"
#include "run/BandLook.h"
#include "run/DropShadow.h"
#include "run/FireControl.h"
#include "run/FuelGauge.h"
#include "run/GameSceneManager.h"
#include "run/Game_Init.h"
#include "run/JumpControl.h"
#include "run/LandingSquash.h"
#include "run/Key.h"
#include "run/MenuUSS.h"
#include "run/PlayerController.h"
#include "run/RunTuning.h"
#include "run/SceneLink.h"
#include "run/SpikeController.h"
#include "run/StyleControl.h"

// Registers the progress and hazard components too, so a caller needs only this one call. A new
// run component needs its include above and its line here.
void registerRunComponents(eng::ComponentRegistry& registry) {
    registerProgressComponents(registry);
    registerHazardComponents(registry);
    registry.add<BlockController>();
    registry.add<SpikeController>();
    registry.add<DestroyableBlock>();
    registry.add<DropShadow>();
    registry.add<BandLook>();
    registry.add<CameraMovement>();
    registry.add<CameraShake>();
    registry.add<LandingSquash>();
    registry.add<CoinCollectable>();
    registry.add<GameSceneManager>();
    registry.add<Game_Init>();
    registry.add<PlayerController>();
    registry.add<MenuUSS>();
    registry.add<Key>();
    registry.add<Door>();
    registry.add<JumpControl>();
    registry.add<FireControl>();
    registry.add<StyleControl>();
    registry.add<FuelGauge>();
    registry.add<ChargedJump>();
    registry.add<BulletController>();
    registry.add<SceneLink>();
    registry.add<AutoPlayer>();
}

namespace {

std::string templateFile(std::string_view path) { return "Resources/" + std::string(path) + ".json"; }

// The slash test keeps whole folder names apart: "a/b/c" lies in "a/b", but "a/bc/d" does not. The
// size test comes first so that the index is valid. A path equal to the folder does not count;
// pieces in subfolders do.
bool inFolder(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/';
}

// Empty when the piece can advance its row, else why not.
std::string pieceFault(const eng::GameObject* root) {
    if (!root)
        return "course piece did not load";
    const BlockController* block = root->getComponent<BlockController>();
    if (!block)
        return "course piece has no BlockController on its root";
    // Written as not greater than zero so that NaN is caught as well as 0 and negative sizes.
    if (!(block->size > 0))
        return "course piece size " + std::to_string(block->size) + " is not positive";
    return {};
}

// The result points into content.templates and is good only as long as that list is unchanged;
// null means no template has exactly this path.
const eng::LoadedContent::Template* findTemplate(const eng::LoadedContent& content, std::string_view path) {
    for (const auto& t : content.templates)
        if (t.path == path)
            return &t;
    return nullptr;
}

void checkPool(const eng::LoadedContent& content, const std::vector<eng::TemplateRef>& pool, const std::string& file,
               const std::string& jsonPath, eng::Problems& out) {
    for (size_t i = 0; i < pool.size(); ++i) {
        const eng::TemplateRef& ref = pool[i];
        const eng::GameObject* root = ref.root.get();
        // A reference without a root is looked up by its path among the loaded templates; only
        // when both give nothing is the piece reported as not loaded.
        if (!root)
            if (const auto* t = findTemplate(content, ref.path))
                root = t->root;
        std::string fault = pieceFault(root);
        if (!fault.empty())
            out.push_back({file, jsonPath + "/" + std::to_string(i), fault + " (\"" + ref.path + "\")"});
    }
}

} // namespace

eng::ContentCheck runContentCheck() {
    return [](const eng::LoadedContent& content, eng::Problems& out) {
        for (std::string_view folder : RunTuning::courseFolders) {
            int count = 0;
            for (const auto& t : content.templates) {
                if (!inFolder(t.path, folder))
                    continue;
                // Faulty pieces count too, so a folder that holds only broken ones is not also
                // reported as empty.
                ++count;
                std::string fault = pieceFault(t.root);
                if (!fault.empty())
                    out.push_back({templateFile(t.path), "", fault});
            }
            if (count == 0)
                out.push_back({"Resources/" + std::string(folder), "", "course pool is empty"});
        }
        for (const auto& scene : content.scenes) {
            for (size_t i = 0; i < scene.objects.size(); ++i) {
                const eng::GameObject* o = scene.objects[i];
                // Scene files list components without the transform.
                size_t c = 0;
                // c is the index in the scene file: for a transform, another component and then
                // the director it is 1, not 2. Every path past the transform test has to raise it,
                // the early continues included, or later reports name the wrong component.
                for (const auto& component : o->components()) {
                    if (dynamic_cast<const eng::Transform*>(component.get()))
                        continue;
                    auto* director = dynamic_cast<GameSceneManager*>(component.get());
                    if (!director) {
                        ++c;
                        continue;
                    }
                    const std::string at = "/objects/" + std::to_string(i) + "/components/" + std::to_string(c) + "/fields/";
                    if (director->winPieces.empty())
                        out.push_back({scene.file, at + "winPieces", "the win pool is empty"});
                    checkPool(content, director->winPieces, scene.file, at + "winPieces", out);
                    // This pool may be empty, unlike winPieces; only the pieces it does name are
                    // tested.
                    checkPool(content, director->TestBlockPrefabs, scene.file, at + "TestBlockPrefabs", out);
                    // A world of its own names its six pool folders; each must hold pieces.
                    if (!director->poolFolders.empty() && director->poolFolders.size() != RunTuning::courseFolders.size())
                        out.push_back({scene.file, at + "poolFolders",
                                       "poolFolders names " + std::to_string(director->poolFolders.size()) +
                                           " folders, not " + std::to_string(RunTuning::courseFolders.size())});
                    // Runs even when the number of folders is wrong, so that empty ones are still
                    // named.
                    for (size_t k = 0; k < director->poolFolders.size(); ++k) {
                        const std::string& folder = director->poolFolders[k];
                        const bool any = std::any_of(content.templates.begin(), content.templates.end(),
                                                     [&folder](const auto& t) { return inFolder(t.path, folder); });
                        if (!any)
                            out.push_back({scene.file, at + "poolFolders/" + std::to_string(k),
                                           "course pool \"" + folder + "\" is empty"});
                    }
                    const eng::GameObject* container = director->blockContainer.get();
                    // The tests below need a transform, so a missing container ends the work on
                    // this component only.
                    if (!container) {
                        out.push_back({scene.file, at + "blockContainer", "no blockContainer"});
                        ++c;
                        continue;
                    }
                    const eng::Transform& t = container->transform();
                    const eng::Vec3 p = t.position();
                    const eng::Vec3 s = t.lossyScale();
                    // World values are used, so an offset or scale on a parent of the container is
                    // found too. Position and scale must match exactly, while the rotation gets a
                    // small tolerance for rounding in the angle.
                    const bool atOrigin = p.x == 0 && p.y == 0 && p.z == 0;
                    const bool unrotated = eng::Rotation::angle(t.rotation(), eng::Rotation::identity()) < 1e-3f;
                    const bool unscaled = s.x == 1 && s.y == 1 && s.z == 1;
                    if (!atOrigin || !unrotated || !unscaled)
                        out.push_back({scene.file, at + "blockContainer",
                                       "blockContainer must sit at the world origin without rotation or scale, so that "
                                       "piece positions along the container are world x"});
                    ++c;
                }
            }
        }
    };
}
