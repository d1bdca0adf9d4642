/*
 * Runs an endless path of coloured cubes by recycling a fixed set. start and OnStart lay out the
 * first cubes; later, a cube entering this object's trigger goes into queueOfCubes, and spawnCubes
 * takes one out, places it in the next row and starts its slide down, sometimes with a gem.
 * currentColor, colorsOfTheCube and colorsList are the shared colour state: changeColor advances
 * it, followOptions can swap the palette, and both repaint the cubes. lateUpdate keeps this object
 * at a fixed z distance from the ball.
 */
#include "hop/CubeController.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "progress/AccessibilityOptions.h"

void CubeController::start() {
    eng::GameObject* ball = player.get();
    // lateUpdate keeps this z gap; without a ball its z counts as 0.
    offset = transform().position().z - (ball ? ball->transform().position().z : 0.f);
    colorsList.clear();
    colorsList.reserve(colorsOfTheCube.size());
    const int n = numberOfInstantiatedCubes > 0 ? numberOfInstantiatedCubes : 0;
    // Slot 0 holds the scene's own cube and slots 1 to n the copies from OnStart, so 5 copies need
    // 6 slots.
    instantiatedCubes.assign(static_cast<size_t>(n) + 1, nullptr);
    instantiatedCubes[0] = cube;
    // Every cube may wait in the pool at once (one at a time in play); the gem pool is full.
    queueOfCubes.reserve(static_cast<size_t>(n) + 1);
    queueOfGems.reserve(kGemPool);
    // usePalette overwrites colorsOfTheCube, so the way back to the usual palette needs this copy.
    usualColors_.assign(colorsOfTheCube.begin(), colorsOfTheCube.begin() + std::min<size_t>(3, colorsOfTheCube.size()));
    // Must be read before followOptions, which may put a mark on this very cube.
    if (eng::GameObject* first = cube.get())
        if (eng::MeshRenderer* r = rendererOf(*first))
            usualTexture_ = r->sharedMaterial() ? r->sharedMaterial()->mainTexture : nullptr;
    // The player's palette, now and whenever the options change (they can be opened over this screen).
    seenChanges_ = ~std::uint64_t{0};
    // Puts the chosen palette in place before FillColors copies it and OnStart paints the copies.
    followOptions();
    // usePalette returns early when no switch is needed, so the index is set here as well.
    noteCurrentIndex();
    FillColors();
    startRoutine(OnStart());
    // Gems wait inactive in the pool; spawnCubes borrows them and returnGem puts them back.
    for (int i = 0; i < kGemPool; ++i) {
        eng::GameObject* templ = gems.root.get();
        if (!templ)
            break;
        eng::GameObject& gem = world().instantiate(*templ);
        gem.setActive(false);
        gem.setName("Gem");
        queueOfGems.push(&gem);
    }
}

// Swaps the palette without restarting the colour cycle. A palette of fewer than three colours is
// refused and the old one stays, because the index may be 0, 1 or 2.
void CubeController::usePalette(bool colourBlind) {
    const std::vector<eng::Rgba>& to = colourBlind ? colorBlindColors : usualColors_;
    if (colourBlind == colorBlind_ || to.size() < 3)
        return;
    // The same place in the cycle, in the other palette: the current colour and those still to come.
    noteCurrentIndex();
    // Needs the old palette still in colorsOfTheCube, so the replacement comes after this loop.
    for (eng::Rgba& c : colorsList)
        for (size_t i = 0; i < 3 && i < colorsOfTheCube.size(); ++i)
            if (c == colorsOfTheCube[i]) {
                c = to[i];
                // Without this stop, a new colour equal to a later old entry would be translated
                // twice.
                break;
            }
    colorsOfTheCube.assign(to.begin(), to.begin() + 3);
    // A current colour missing from the old palette has index 0 and becomes the first entry.
    currentColor = colorsOfTheCube[static_cast<size_t>(currentIndex_)];
    // Loaded once, at the first switch. A missing mark still takes a null slot, so marks_ has
    // three entries and currentIndex_ stays in range.
    if (colourBlind && marks_.empty())
        for (size_t i = 0; i < 3; ++i)
            marks_.push_back(i < colorMarks.size() && !colorMarks[i].path.empty()
                                 ? world().system<eng::RenderSystem>().texture(colorMarks[i].path)
                                 : nullptr);
    colorBlind_ = colourBlind;
    // Stays true from the first switch on, so that paintCube restores the usual texture after a
    // switch back.
    marksShown_ = marksShown_ || colourBlind;
    for (const auto& h : instantiatedCubes)
        if (eng::GameObject* c = h.get())
            paintCube(*c);
}

// Called from start and from each lateUpdate; comparing change counts avoids loading the options
// again while the store is unchanged.
void CubeController::followOptions() {
    const eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    if (!store || store->changes() == seenChanges_)
        return;
    seenChanges_ = store->changes();
    usePalette(AccessibilityOptions::load(*store).colourBlindPalette);
}

// Takes the first match among duplicates and 0 when nothing matches, so the result can index a
// three-colour palette.
void CubeController::noteCurrentIndex() {
    currentIndex_ = 0;
    for (size_t i = 0; i < 3 && i < colorsOfTheCube.size(); ++i)
        if (colorsOfTheCube[i] == currentColor) {
            currentIndex_ = static_cast<int>(i);
            return;
        }
}

// Prefers a renderer on the cube itself and falls back to one below it; callers must handle null.
eng::MeshRenderer* CubeController::rendererOf(eng::GameObject& c) {
    eng::MeshRenderer* r = c.getComponent<eng::MeshRenderer>();
    return r ? r : c.getComponentInChildren<eng::MeshRenderer>(true);
}

// Leaves the texture alone until marks have been in use; from then on it sets either the current
// mark or the usual texture.
void CubeController::paintCube(eng::GameObject& c) const {
    paint(c, currentColor);
    if (!colorBlind_ && !marksShown_)
        return;
    if (eng::MeshRenderer* r = rendererOf(c))
        r->material().mainTexture = colorBlind_ ? marks_[static_cast<size_t>(currentIndex_)] : usualTexture_;
}

// Lays out the copies in successive rows, waits 0.1 s of real time, then starts one slide per
// copy, without gems.
eng::Routine CubeController::OnStart() {
    eng::GameObject* first = cube.get();
    const int n = static_cast<int>(instantiatedCubes.size()) - 1;
    if (first && !xPositions.empty()) {
        for (int i = 0; i < n; ++i) {
            const int k = world().random().range(0, static_cast<int>(xPositions.size()));
            // An entry of 2 with margin 0.5 gives an x between 1.5 and 2.5.
            const float x = static_cast<float>(xPositions[static_cast<size_t>(k)]) + world().random().range(-margin, margin);
            // Heights 1, 2, 3 and so on make the cubes land one after another, nearest row first.
            const float y = static_cast<float>(i + 1);
            const float z = actualZPosition + static_cast<float>(lengthOfTheCubes);
            eng::GameObject& copy = world().instantiate(*first, eng::Vec3{x, y, z}, eng::Rotation{});
            copy.setName("Cube");
            paintCube(copy);
            instantiatedCubes[static_cast<size_t>(i) + 1] = &copy;
            // Ends at the last row, from where spawnCubes continues: start 0 and length 4 give
            // rows at 4, 8, 12.
            actualZPosition += static_cast<float>(lengthOfTheCubes);
        }
    }
    co_await eng::WaitForRealSeconds{0.1};
    // A slot left unfilled is null, and its routine ends at the first check.
    for (int i = 1; i <= n; ++i)
        startRoutine(slidingDownTheCubes(instantiatedCubes[static_cast<size_t>(i)], nullptr));
}

// Runs once for each recycled cube. The counter and the row position advance before the early
// returns, so a call that finds no cube leaves its row empty.
void CubeController::spawnCubes() {
    if (++counterForSpawnCubes == 10) {
        changeColor();
        counterForSpawnCubes = 0;
    }
    actualZPosition += static_cast<float>(lengthOfTheCubes);
    if (queueOfCubes.empty() || xPositions.empty())
        return;
    const int k = world().random().range(0, static_cast<int>(xPositions.size()));
    const float x = static_cast<float>(xPositions[static_cast<size_t>(k)]) + world().random().range(-margin, margin);
    eng::Handle<eng::GameObject> next = queueOfCubes.pop();
    eng::GameObject* c = next.get();
    if (!c)
        return;
    c->transform().setPosition({x, 5, actualZPosition});
    paintCube(*c);
    c->setActive(true);
    eng::Handle<eng::GameObject> gem;
    // One in eleven; a cube that wants a gem while every gem is out gets none.
    if (world().random().range(0, 11) >= 10 && !queueOfGems.empty()) {
        gem = queueOfGems.pop();
        if (eng::GameObject* g = gem.get()) {
            // The gem starts 0.6 above the cube and moves by the same steps, which matches the
            // resting heights 0.6 and 0.
            g->transform().setPosition({x, 5.6f, actualZPosition});
            g->setActive(true);
        }
    }
    startRoutine(slidingDownTheCubes(next, gem));
}

// Lowers the cube and its gem frame by frame and settles them at their resting heights. Then it
// either hands both to moveCube or, if there is a gem, waits to return it to the pool. Objects are
// fetched from their handles again after each wait, as they may be gone.
eng::Routine CubeController::slidingDownTheCubes(eng::Handle<eng::GameObject> instantiatedCube,
                                                 eng::Handle<eng::GameObject> gem) {
    for (;;) {
        eng::GameObject* c = instantiatedCube.get();
        if (!c)
            co_return;
        const float y = c->transform().position().y;
        if (y < 0.1f)
            break;
        // The speed is proportional to the height, and the minimum of 0.5 keeps the end of the
        // slide from crawling. With slidingSpeed 1 it is 10 units a second at y 5 and 1 unit a
        // second from y 0.5 down.
        const float m = y <= 0.5f ? 0.5f : y;
        const eng::Vec3 step{0, -2 * m * slidingSpeed * world().time().deltaTime(), 0};
        c->transform().translate(step);
        if (eng::GameObject* g = gem.get())
            g->transform().translate(step);
        co_await eng::NextFrame{};
    }
    // Still valid without a check: the loop has just tested it and nothing has waited since.
    eng::GameObject* c = instantiatedCube.get();
    const eng::Vec3 p = c->transform().position();
    // The last step may stop slightly above or below the ground, so the height is set exactly.
    c->transform().setPosition({p.x, 0, p.z});
    if (eng::GameObject* g = gem.get())
        g->transform().setPosition({p.x, 0.6f, p.z});
    randomForMovingTheCubeInXaxis = world().random().range(0, 9);
    // The draw gives 0 to 8, so one landing in nine starts a sideways movement.
    if (randomForMovingTheCubeInXaxis == 8) {
        startRoutine(moveCube(instantiatedCube, gem, p.x, p.y));
        co_return;
    }
    if (!gem)
        co_return;
    // The gem goes back once its cube has been recycled and placed in another row.
    for (;;) {
        // Recycling first sets z to 0 and then to a later row, while a resting cube keeps its z,
        // so an exact comparison is enough.
        eng::GameObject* now = instantiatedCube.get();
        if (!now || now->transform().position().z != p.z)
            break;
        co_await eng::NextFrame{};
    }
    if (eng::GameObject* g = gem.get())
        returnGem(*g);
}

// Swings the cube around its landing x, towards larger x first, with the gem following. With
// centre 2 and margin 0.5 it turns just past 2.5 and at or just past 1.5. Both sweeps stop when
// the cube is gone or its z changes, which means it was recycled.
eng::Routine CubeController::moveCube(eng::Handle<eng::GameObject> cubeWillMove, eng::Handle<eng::GameObject> gemWillMove,
                                      float displacementInXAxis, float /*displacementInZAxis*/) {
    const float c = displacementInXAxis;
    eng::GameObject* start = cubeWillMove.get();
    if (!start)
        co_return;
    const float z0 = start->transform().position().z;
    auto inRow = [&](eng::GameObject* o) { return o && o->transform().position().z == z0; };
    auto follow = [&](eng::GameObject& o) {
        if (eng::GameObject* g = gemWillMove.get()) {
            const eng::Vec3 gp = g->transform().position();
            g->transform().setPosition({o.transform().position().x, 0.6f, gp.z});
        }
    };
    for (;;) {
        bool waited = false;
        for (eng::GameObject* o = cubeWillMove.get(); inRow(o) && o->transform().position().x <= c + margin;
             o = cubeWillMove.get()) {
            o->transform().translate({horizontalSpeed * world().time().deltaTime(), 0, 0});
            follow(*o);
            waited = true;
            co_await eng::NextFrame{};
        }
        for (eng::GameObject* o = cubeWillMove.get(); inRow(o) && o->transform().position().x > c - margin;
             o = cubeWillMove.get()) {
            o->transform().translate({-horizontalSpeed * world().time().deltaTime(), 0, 0});
            follow(*o);
            waited = true;
            co_await eng::NextFrame{};
        }
        // A recycled cube gets a new slide and perhaps a new moveCube, so this routine must end or
        // two would push the same cube.
        if (!inRow(cubeWillMove.get()))
            break;
        // A round that moved nothing (a bad margin) still waits, so the frame goes on.
        if (!waited)
            co_await eng::NextFrame{};
    }
    if (eng::GameObject* g = gemWillMove.get())
        returnGem(*g);
}

// Call it once per borrowed gem: a gem queued twice could be given to two cubes.
void CubeController::returnGem(eng::GameObject& gem) {
    gem.transform().setPosition({0, 0, 0});
    gem.setActive(false);
    queueOfGems.push(&gem);
}

// Draws from the colours not yet used and avoids repeating the current one. With A, B, C and A
// current, A is dropped and perhaps C drawn; next C is dropped and B is left; then B is dropped,
// the list is refilled, and A or C follows.
void CubeController::changeColor() {
    for (size_t i = 0; i < colorsList.size(); ++i)
        if (colorsList[i] == currentColor) {
            colorsList.erase(colorsList.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    auto others = [this] {
        int n = 0;
        for (const eng::Rgba& c : colorsList)
            n += c == currentColor ? 0 : 1;
        return n;
    };
    if (colorsList.empty())
        FillColors();
    int candidates = others();
    // The list may hold only the current colour: with A, B, B, after A and one B are used, the
    // other B is left, and only a refill brings A back.
    if (candidates == 0) {
        FillColors();
        candidates = others();
    }
    // Drawing only among the colours that differ ends even for a palette like A, B, B; with no
    // other colour at all the field keeps its colour.
    if (candidates == 0)
        return;
    int k = world().random().range(0, candidates);
    // k counts only colours that differ: for A, B, C with B current and k = 1, A lowers k to 0, B
    // is skipped and C is taken.
    for (const eng::Rgba& c : colorsList) {
        if (c == currentColor)
            continue;
        if (k-- == 0) {
            currentColor = c;
            break;
        }
    }
    // Must precede the repainting, since paintCube picks the mark by this index. The loop also
    // reaches cubes waiting in the pool.
    noteCurrentIndex();
    for (const auto& h : instantiatedCubes)
        if (eng::GameObject* c = h.get())
            paintCube(*c);
}

// Includes the current colour, which changeColor then skips in its draw.
void CubeController::FillColors() {
    colorsList.clear();
    for (size_t i = 0; i < 3 && i < colorsOfTheCube.size(); ++i)
        colorsList.push_back(colorsOfTheCube[i]);
}

void CubeController::paint(eng::GameObject& c, eng::Rgba colour) {
    if (eng::MeshRenderer* r = rendererOf(c))
        r->material().color = colour;
}

// Recycles a cube that reaches this trigger, then spawns the next row; objects with other tags are
// ignored.
void CubeController::onTriggerEnter(eng::Collider& other) {
    eng::GameObject& o = other.gameObject();
    if (!o.compareTag("cube"))
        return;
    // Moving the cube out of its row is also the signal for its waiting routine to give back the
    // gem.
    o.transform().setPosition({0, 0, 0});
    // Queued before spawnCubes runs, which may find no other cube waiting.
    queueOfCubes.push(&o);
    // The first child is switched off here, and spawnCubes does not switch it back on.
    if (eng::Transform* marker = o.transform().child(0))
        marker->gameObject().setActive(false);
    // Has to come before spawnCubes, which may take this same cube and activate it again.
    o.setActive(false);
    spawnCubes();
}

// Checks for changed options even without a ball; only z follows the ball, while x and y stay as
// they are.
void CubeController::lateUpdate() {
    followOptions();
    if (eng::GameObject* ball = player.get()) {
        const eng::Vec3 p = transform().position();
        transform().setPosition({p.x, p.y, ball->transform().position().z + offset});
    }
}

void CubeController::reflect(eng::Fields& f) {
    ENG_FIELD(f, cube);
    ENG_FIELD(f, numberOfInstantiatedCubes);
    ENG_FIELD(f, gems);
    ENG_FIELD(f, currentColor);
    ENG_FIELD(f, colorsOfTheCube);
    ENG_FIELD(f, horizontalSpeed);
    ENG_FIELD(f, slidingSpeed);
    ENG_FIELD(f, margin);
    ENG_FIELD(f, xPositions);
    ENG_FIELD(f, lengthOfTheCubes);
    ENG_FIELD(f, actualZPosition);
    ENG_FIELD(f, counterForSpawnCubes);
    ENG_FIELD(f, player);
    ENG_FIELD(f, colorBlindColors);
    ENG_FIELD(f, colorMarks);
}
