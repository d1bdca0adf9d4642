/*
 * Registers the colour-hop components with the engine and builds the check that loaded scenes must
 * pass. The check walks scenes, objects and components in the order the content lists them, gives
 * each component other than a transform a JSON path, and hands it to the routine for its type.
 * Those routines append problems with file, path and reason rather than throw, so one run can
 * report many. The model catalogue and the free gift's wait are also compared across scenes: the
 * first one met becomes the reference, carried through the walk in variables the check owns.
 */
#include "hop/HopComponents.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

#include "hop/CameraController.h"
#include "hop/CubeController.h"
#include "hop/GamePlayUIController.h"
#include "hop/PlayerController_hop.h"
#include "hop/LeaderboardController.h"
#include "hop/ModelsController.h"
#include "hop/SettingsController.h"
#include "hop/ShopController.h"
#include "hop/SplashController.h"
#include "hop/UIController.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "progress/SceneAudio.h"

// HopAutoPlayer is not in this list: the autoplay hook in HopProgram.cpp adds it in code, to an
// object of its own. Registering a type here does not check its fields; that takes a branch in
// hopContentCheck as well.
void registerHopComponents(eng::ComponentRegistry& registry) {
    registry.add<ModelsController>();
    registry.add<SplashController>();
    registry.add<SettingsController>();
    registry.add<LeaderboardController>();
    registry.add<CubeController>();
    registry.add<PlayerController_hop>();
    registry.add<CameraController>();
    registry.add<GamePlayUIController>();
    registry.add<ShopController>();
    registry.add<UIController>();
    // Shared with the ball run: music loop, clicks and the stored sound levels.
    registry.add<SceneAudio>();
}

namespace {

// Where a problem is reported. `file` refers to the scene's own string, so a Site must not outlive
// the loaded content. `at` ends in a slash, so adding a field name completes the path, as in
// "/objects/3/components/1/fields/" plus "player".
struct Site {
    const std::string& file;
    std::string at; // JSON path of the component's fields
};

// A failed test adds one problem and the caller carries on. Arguments are evaluated before the
// call, so this cannot guard a null pointer: callers test the pointer first, with an `if` or with
// && inside the condition. `field` is copied into the new path, which is why the c_str() of a
// temporary string may be passed.
void need(bool ok, const Site& s, const char* field, const std::string& why, eng::Problems& out) {
    if (!ok)
        out.push_back({s.file, s.at + field, why});
}

// An unset reference and a path that finds no file give different messages, and at most one of
// them is reported per call.
void picture(const eng::LoadedContent& content, const eng::AssetRef& ref, const Site& s, const char* field,
             eng::Problems& out) {
    if (ref.path.empty())
        out.push_back({s.file, s.at + field, "no picture"});
    else if (eng::findAssetFile(content.world, ref.path).empty())
        out.push_back({s.file, s.at + field, "no picture file \"" + ref.path + "\""});
}

// `first` and `firstFile` belong to the caller and persist between calls: null until the first
// catalogue is met, then pointing at it for the rest of the run.
void checkModels(const eng::LoadedContent& content, const ModelsController& m, const Site& s,
                 const ModelsController*& first, const std::string*& firstFile, eng::Problems& out) {
    if (m.inDevelopment)
        out.push_back({s.file, s.at + "inDevelopment", "development mode in shipped content"});
    if (m.modelsInfo.empty())
        out.push_back({s.file, s.at + "modelsInfo", "the model catalogue is empty"});
    // Names are collected per catalogue, so the same name in two scenes is no duplicate. A
    // nameless entry is reported but not inserted, so two of them are not also called duplicates.
    std::set<std::string> names;
    for (size_t i = 0; i < m.modelsInfo.size(); ++i) {
        const ModelPrefabsInfo& info = m.modelsInfo[i];
        const std::string at = s.at + "modelsInfo/" + std::to_string(i) + "/";
        // insert().second is false when the name is already in the set: for the names A, B, A the
        // problem falls on modelsInfo/2, the later entry.
        if (info.modelName.empty())
            out.push_back({s.file, at + "modelName", "a model without a name"});
        else if (!names.insert(info.modelName).second)
            out.push_back({s.file, at + "modelName", "the model name \"" + info.modelName + "\" is used twice"});
        // An unset texture and a missing file share one message; for an unset one the quotes in it
        // are empty.
        if (info.modelTexture.path.empty() || eng::findAssetFile(content.world, info.modelTexture.path).empty())
            out.push_back({s.file, at + "modelTexture", "no texture file \"" + info.modelTexture.path + "\""});
    }
    // The first catalogue becomes the reference even if problems were found in it. &s.file is the
    // address of the scene's string, not of the short-lived Site, so it stays valid after this
    // call.
    if (!first) {
        first = &m;
        firstFile = &s.file;
    } else if (first->modelsInfo != m.modelsInfo || first->inDevelopment != m.inDevelopment) {
        // The first one loaded lives on through every scene: a different list elsewhere is never used.
        out.push_back({s.file, s.at + "modelsInfo", "differs from the model catalogue in " + *firstFile});
    }
}

// The free gift's wait as a screen declares it: int fields "hours", "minutes" and "seconds".
class GiftInterval final : public eng::IgnoringFields {
public:
    // Slots follow the names: 0 hours, 1 minutes, 2 seconds. A slot that is not met stays 0, so
    // only `found` tells a declared 0 from a missing field.
    int values[3] = {0, 0, 0};
    int found = 0;
    // Receives a component's int fields from its reflect(). `v` arrives as a writable reference
    // but is only read, so collecting the wait does not change the component.
    void value(std::string_view name, int& v) override {
        static constexpr std::string_view names[3] = {"hours", "minutes", "seconds"};
        for (int i = 0; i < 3; ++i)
            if (name == names[i]) {
                values[i] = v;
                // One bit per name: hours 1, minutes 2, seconds 4. With OR the order of the fields
                // does not matter, and a repeated name cannot count twice as it would with
                // addition.
                found |= 1 << i;
            }
    }
    // 7 is 1 + 2 + 4, all three names met. A component with just hours and minutes gives 3 and is
    // not taken for one that sets the gift's wait.
    bool declared() const { return found == 7; }
};

// The wait that later screens are compared with. `seen` is needed because 0, 0, 0 is an allowed
// wait and cannot stand for "none yet".
struct FirstInterval {
    int values[3] = {0, 0, 0};
    std::string file;
    bool seen = false;
};

// Every screen that hands the gift timer its wait must give the same, non-negative one: the last
// screen to start would otherwise change the wait under the player.
void checkInterval(eng::Component& c, const Site& s, FirstInterval& first, eng::Problems& out) {
    // What counts is the fields a component reflects, not its class, so a new screen type with
    // these three fields is covered without a change here.
    GiftInterval gift;
    c.reflect(gift);
    if (!gift.declared())
        return;
    static constexpr const char* names[3] = {"hours", "minutes", "seconds"};
    // A negative value is reported for its field, but the wait can still become the reference
    // below; a later screen with other values is then reported as different.
    for (int i = 0; i < 3; ++i)
        if (gift.values[i] < 0)
            out.push_back({s.file, s.at + names[i], "the free gift's wait is negative"});
    if (!first.seen) {
        std::copy(std::begin(gift.values), std::end(gift.values), first.values);
        first.file = s.file;
        first.seen = true;
    } else if (!std::equal(std::begin(gift.values), std::end(gift.values), first.values)) {
        // Fields are compared one by one, not as a total: 0, 30, 0 and 0, 0, 1800 are both half an
        // hour but count as different. The problem is placed at "hours" whichever field differs.
        out.push_back({s.file, s.at + "hours", "the free gift's wait differs from the one in " + first.file});
    }
}

// A root already bound to the reference is taken first; otherwise the path is looked up among the
// loaded templates. Null means neither gave one, so callers test the result before reading its
// components.
const eng::GameObject* templateRoot(const eng::LoadedContent& content, const eng::TemplateRef& ref) {
    if (const eng::GameObject* root = ref.root.get())
        return root;
    for (const auto& t : content.templates)
        if (t.path == ref.path)
            return t.root;
    return nullptr;
}

// The size test comes first so that p[0] to p[2] exist when they are compared. Three colours make
// three pairs; entries from the fourth on are not looked at and may repeat.
bool distinctPalette(const std::vector<eng::Rgba>& p) {
    return p.size() >= 3 && !(p[0] == p[1]) && !(p[0] == p[2]) && !(p[1] == p[2]);
}

// The play field: what its routines use without a test, and the values that keep them finite.
void checkField(const eng::LoadedContent& content, const CubeController& c, const Site& s, eng::Problems& out) {
    const eng::GameObject* cube = c.cube.get();
    need(cube != nullptr, s, "cube", "no first cube", out);
    // These tests dereference the cube, so a missing one gives the single problem above and skips
    // them.
    if (cube) {
        need(cube->compareTag("cube"), s, "cube", "the first cube is not tagged \"cube\"", out);
        need(cube->getComponent<eng::MeshRenderer>() || cube->getComponentInChildren<eng::MeshRenderer>(true), s,
             "cube", "the first cube has no renderer", out);
        need(cube->getComponent<eng::Collider>() != nullptr, s, "cube", "the first cube has no collider", out);
        need(cube->transform().childCount() > 0, s, "cube", "the first cube has no landing mark (child 0)", out);
    }
    const eng::GameObject* gem = templateRoot(content, c.gems);
    need(gem != nullptr, s, "gems", "no gem template", out);
    if (gem) {
        need(gem->compareTag("Pick Up"), s, "gems", "the gem is not tagged \"Pick Up\"", out);
        need(gem->getComponent<eng::Collider>() != nullptr, s, "gems", "the gem has no collider", out);
    }
    need(distinctPalette(c.colorsOfTheCube), s, "colorsOfTheCube", "fewer than three distinct colours", out);
    // The colour-blind palette: its own three colours, and a mark per colour so colour is not the only cue.
    need(distinctPalette(c.colorBlindColors), s, "colorBlindColors", "fewer than three distinct colours", out);
    // The same three-pair test as for the palettes, again with the size first to keep the indices
    // in range.
    need(c.colorMarks.size() >= 3 && !(c.colorMarks[0] == c.colorMarks[1]) && !(c.colorMarks[0] == c.colorMarks[2]) &&
             !(c.colorMarks[1] == c.colorMarks[2]),
         s, "colorMarks", "fewer than three distinct marks", out);
    // Marks are looked up even when the list is too short: two distinct marks, one with a bad
    // path, give two problems. Marks after the third are not looked up.
    for (size_t i = 0; i < c.colorMarks.size() && i < 3; ++i)
        if (eng::findAssetFile(content.world, c.colorMarks[i].path).empty())
            out.push_back({s.file, s.at + "colorMarks/" + std::to_string(i), "no texture file \"" + c.colorMarks[i].path + "\""});
    need(c.margin >= 0, s, "margin", "a negative margin", out);
    need(c.horizontalSpeed > 0, s, "horizontalSpeed", "a sliding speed of 0 or less", out);
    need(c.slidingSpeed > 0, s, "slidingSpeed", "a drop speed of 0 or less", out);
    need(!c.xPositions.empty(), s, "xPositions", "no lanes", out);
    need(c.lengthOfTheCubes > 0, s, "lengthOfTheCubes", "rows no distance apart", out);
    // A gem goes back to its pool only when its cube is recycled: more rows could want an eleventh.
    need(c.numberOfInstantiatedCubes >= 1 && c.numberOfInstantiatedCubes <= CubeController::kGemPool - 2, s,
         "numberOfInstantiatedCubes", "needs 1 to 8 cubes (the ten gems must serve every row)", out);
    need(bool(c.player), s, "player", "no ball", out);
    // The volume is a component of the field's own object, not something a field refers to; its
    // absence is filed under "cube" because a path here has to end in a field name.
    const eng::GameObject& own = c.gameObject();
    const eng::Collider* volume = own.getComponent<eng::Collider>();
    need(volume && volume->isTrigger(), s, "cube", "the field's object has no trigger volume", out);
}

// The last three tests look at components of the ball object, not at the controller's fields.
// Their problems are filed under "gemsExplosion", so the message and not the path tells what is
// missing.
void checkBall(const eng::LoadedContent& content, const PlayerController_hop& b, const Site& s, eng::Problems& out) {
    need(bool(b.uiController), s, "uiController", "no gameplay screens", out);
    need(templateRoot(content, b.gemsExplosion) != nullptr, s, "gemsExplosion", "no gem effect template", out);
    const eng::GameObject& ball = b.gameObject();
    need(ball.getComponent<eng::Rigidbody>() != nullptr, s, "gemsExplosion", "the ball has no rigid body", out);
    need(ball.getComponent<eng::Collider>() != nullptr, s, "gemsExplosion", "the ball has no collider", out);
    need(ball.getComponent<eng::MeshRenderer>() != nullptr, s, "gemsExplosion", "the ball has no renderer", out);
}

void checkScreens(const eng::LoadedContent& content, const GamePlayUIController& u, const Site& s, eng::Problems& out) {
    // Each row pairs a finished test with the field name to report, so another required reference
    // takes one more row. Plain references must be set; the two templates must resolve to a root.
    const std::pair<bool, const char*> refs[] = {
        {bool(u.mainCamera), "mainCamera"},
        {templateRoot(content, u.presentCube) != nullptr, "presentCube"},
        {templateRoot(content, u.presentExplosion) != nullptr, "presentExplosion"},
        {bool(u.numberOfGemsText), "numberOfGemsText"},
        {bool(u.startMenu), "startMenu"},
        {bool(u.gameMenu), "gameMenu"},
        {bool(u.gameOverMenu), "gameOverMenu"},
        {bool(u.prizeMenu), "prizeMenu"},
        {bool(u.noEnoughGems), "noEnoughGems"},
        {bool(u.EnoughGems), "EnoughGems"},
        {bool(u.numberOfRemainingGemsText), "numberOfRemainingGemsText"},
        {bool(u.newGemsText), "newGemsText"},
        {bool(u.remainingTimeForTheNextGift), "remainingTimeForTheNextGift"},
        {bool(u.freeGiftButton), "freeGiftButton"},
        {bool(u.leaderboardController), "leaderboardController"},
    };
    for (const auto& [ok, field] : refs)
        need(ok, s, field, "not set", out);
    // kPanels is a minimum. The loop below covers the whole list, so an extra entry must be set
    // too.
    need(u.gameOverPanels.size() >= GamePlayUIController::kPanels, s, "gameOverPanels", "fewer than five panels", out);
    for (size_t i = 0; i < u.gameOverPanels.size(); ++i)
        need(bool(u.gameOverPanels[i]), s, ("gameOverPanels/" + std::to_string(i)).c_str(), "an empty panel entry", out);
    // An empty list passes; only an entry that is there but unset is a problem. The best-score
    // texts follow the same rule.
    for (size_t i = 0; i < u.scoreTexts.size(); ++i)
        need(bool(u.scoreTexts[i]), s, ("scoreTexts/" + std::to_string(i)).c_str(), "an empty score entry", out);
    for (size_t i = 0; i < u.bestScoreTexts.size(); ++i)
        need(bool(u.bestScoreTexts[i]), s, ("bestScoreTexts/" + std::to_string(i)).c_str(), "an empty best-score entry", out);
    need(u.numberOfGemsToUnlockNewBall > 0, s, "numberOfGemsToUnlockNewBall", "a new ball for nothing", out);
    need(!u.androidLeaderboardID.empty(), s, "androidLeaderboardID", "no leaderboard id", out);
    need(u.getComponent<eng::RectTransform>() != nullptr, s, "gameOverPanels", "the screens have no UI rectangle", out);
}

void checkShop(const eng::LoadedContent& content, const ShopController& shop, const Site& s, eng::Problems& out) {
    need(bool(shop.scrollingPanel), s, "scrollingPanel", "no panel for the model buttons", out);
    need(bool(shop.numberOfGemsText), s, "numberOfGemsText", "no gem count text", out);
    picture(content, shop.darkLockedButton, s, "darkLockedButton", out);
    picture(content, shop.lightLockedButton, s, "lightLockedButton", out);
    const eng::GameObject* button = templateRoot(content, shop.modelButtonPrefab);
    // The tests below dereference the template, so without one the check of this shop ends here.
    // The message quotes the path, which shows whether it was wrong or left empty.
    if (!button) {
        out.push_back({s.file, s.at + "modelButtonPrefab", "no model button template \"" + shop.modelButtonPrefab.path + "\""});
        return;
    }
    // The layout reads its width, the locked look needs its image, the sphere goes into child 0.
    need(button->getComponent<eng::RectTransform>() != nullptr, s, "modelButtonPrefab", "the button has no UI rectangle", out);
    need(button->getComponent<eng::Button>() != nullptr, s, "modelButtonPrefab", "the button has no Button", out);
    need(button->getComponent<eng::Image>() != nullptr, s, "modelButtonPrefab", "the button has no Image", out);
    need(button->transform().childCount() > 0, s, "modelButtonPrefab", "the button has no child to hold the model", out);
}

void checkGiftPanel(const eng::LoadedContent& content, const UIController& u, const Site& s, eng::Problems& out) {
    const std::pair<bool, const char*> refs[] = {
        {bool(u.numberOfGoldCubesText), "numberOfGoldCubesText"},
        {bool(u.freeGiftButton), "freeGiftButton"},
        {bool(u.remainingTimeUIText), "remainingTimeUIText"},
        {templateRoot(content, u.presentCube) != nullptr, "presentCube"},
        {templateRoot(content, u.presentExplosion) != nullptr, "presentExplosion"},
        {bool(u.prizeMenu), "prizeMenu"},
        {bool(u.newGemsText), "newGemsText"},
    };
    for (const auto& [ok, field] : refs)
        need(ok, s, field, "not set", out);
    // remainingText() is called only when the reference is set; an unset one has already been
    // reported from the table.
    if (u.remainingTimeUIText)
        need(u.remainingText() != nullptr, s, "remainingTimeUIText", "the count-down button has no text", out);
}

} // namespace

// The lambda captures nothing and its reference values are locals, so each run starts with no
// catalogue and no wait remembered. They stand outside the scene loop because the comparison is
// between scenes; inside it, a difference between two scenes would go unnoticed.
eng::ContentCheck hopContentCheck() {
    return [](const eng::LoadedContent& content, eng::Problems& out) {
        const ModelsController* first = nullptr;
        const std::string* firstFile = nullptr;
        FirstInterval interval;
        for (const auto& scene : content.scenes) {
            for (size_t i = 0; i < scene.objects.size(); ++i) {
                size_t c = 0;
                for (const auto& component : scene.objects[i]->components()) {
                    // Transforms are skipped before the counter moves, so the index counts the
                    // other components only: after a transform, the next two components are 0 and
                    // 1.
                    if (dynamic_cast<const eng::Transform*>(component.get()))
                        continue;
                    const Site s{scene.file,
                                 "/objects/" + std::to_string(i) + "/components/" + std::to_string(c++) + "/fields/"};
                    // Runs ahead of the type tests because a component of any class may declare
                    // the wait, while the chain below takes one branch at most.
                    checkInterval(*component, s, interval, out);
                    if (auto* m = dynamic_cast<const ModelsController*>(component.get())) {
                        checkModels(content, *m, s, first, firstFile, out);
                    } else if (auto* st = dynamic_cast<const SettingsController*>(component.get())) {
                        need(bool(st->soundButton), s, "soundButton", "no sound button", out);
                        need(bool(st->numberOfGemsText), s, "numberOfGemsText", "no gem count text", out);
                        picture(content, st->soundOnUnPressed, s, "soundOnUnPressed", out);
                        picture(content, st->soundOnPressed, s, "soundOnPressed", out);
                        picture(content, st->soundOffUnPressed, s, "soundOffUnPressed", out);
                        picture(content, st->soundOffPressed, s, "soundOffPressed", out);
                    } else if (auto* field = dynamic_cast<const CubeController*>(component.get())) {
                        checkField(content, *field, s, out);
                    } else if (auto* ball = dynamic_cast<const PlayerController_hop*>(component.get())) {
                        checkBall(content, *ball, s, out);
                    } else if (auto* screens = dynamic_cast<const GamePlayUIController*>(component.get())) {
                        checkScreens(content, *screens, s, out);
                    } else if (auto* cam = dynamic_cast<const CameraController*>(component.get())) {
                        need(bool(cam->player), s, "player", "no ball", out);
                    } else if (auto* shop = dynamic_cast<const ShopController*>(component.get())) {
                        checkShop(content, *shop, s, out);
                    } else if (auto* gift = dynamic_cast<const UIController*>(component.get())) {
                        checkGiftPanel(content, *gift, s, out);
                    }
                }
            }
        }
    };
}
