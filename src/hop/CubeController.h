#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hop/PoolQueue.h"
#include "platform/core/Rgba.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class GameObject;
class MeshRenderer;
class Texture;
}

/// The colour-hop play field: one cube a row, rows `lengthOfTheCubes` apart along +z, each in a
/// lane of `xPositions` with a small random jitter. New cubes drop in and settle at height 0, one
/// in nine then slides sideways, one in eleven carries a gem, and every tenth new cube the whole
/// field changes colour. The object carries a trigger volume that trails the ball; a cube that
/// enters it has been left behind and is placed again at the front. Cubes and gems are pooled.
/// With the player's colour-blind option the field takes a palette safe for colour-blind players,
/// and each of its colours lays its own mark on the cubes, so colour is never the only cue.
class CubeController final : public eng::Behaviour {
public:
    ENG_COMPONENT(CubeController)

    static constexpr int kGemPool = 10;

    eng::Handle<eng::GameObject> cube;
    int numberOfInstantiatedCubes = 0;
    std::vector<eng::Handle<eng::GameObject>> instantiatedCubes;
    PoolQueue<eng::Handle<eng::GameObject>> queueOfCubes;
    eng::TemplateRef gems;
    PoolQueue<eng::Handle<eng::GameObject>> queueOfGems;
    eng::Rgba currentColor;
    std::vector<eng::Rgba> colorsOfTheCube;
    float horizontalSpeed = 0;
    float slidingSpeed = 0;
    float margin = 0;
    std::vector<int> xPositions;
    int lengthOfTheCubes = 0;
    float actualZPosition = 0;
    std::vector<eng::Rgba> colorsList;
    int counterForSpawnCubes = 1;
    int randomForMovingTheCubeInXaxis = 0;
    eng::Handle<eng::GameObject> player;
    float offset = 0;
    /// Used instead of colorsOfTheCube (same order) when the player asked for a palette safe for
    /// colour-blind players; its first three entries must differ.
    std::vector<eng::Rgba> colorBlindColors;
    /// One texture per palette index, laid on every cube of that colour with the colour-blind
    /// palette: three distinct marks.
    std::vector<eng::AssetRef> colorMarks;

    void start() override;
    void lateUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;

    void spawnCubes();
    void changeColor();
    void FillColors();

    eng::Routine OnStart();
    eng::Routine slidingDownTheCubes(eng::Handle<eng::GameObject> instantiatedCube, eng::Handle<eng::GameObject> gem);
    eng::Routine moveCube(eng::Handle<eng::GameObject> cubeWillMove, eng::Handle<eng::GameObject> gemWillMove,
                          float displacementInXAxis, float displacementInZAxis);

    /// Sets the material colour of a cube's first renderer (its own, else a child's).
    static void paint(eng::GameObject& cube, eng::Rgba colour);
    /// Whether this field shows the colour-blind palette: the player's option, followed at once
    /// when it changes.
    bool colorBlind() const { return colorBlind_; }
    /// Index of currentColor in the palette (0..2).
    int currentColorIndex() const { return currentIndex_; }

    void reflect(eng::Fields& f) override;

private:
    void returnGem(eng::GameObject& gem);
    /// Switches the field to the colour-blind palette or back, keeping its place in the cycle.
    void usePalette(bool colourBlind);
    /// The player's palette choice, read again only after the store changed.
    void followOptions();
    void noteCurrentIndex();
    static eng::MeshRenderer* rendererOf(eng::GameObject& cube);
    /// The current colour, and with the colour-blind palette its mark.
    void paintCube(eng::GameObject& cube) const;

    bool colorBlind_ = false;
    bool marksShown_ = false; // once shown, turning the palette off takes the marks away again
    int currentIndex_ = 0;
    std::vector<std::shared_ptr<const eng::Texture>> marks_;
    std::vector<eng::Rgba> usualColors_;
    std::shared_ptr<const eng::Texture> usualTexture_;
    std::uint64_t seenChanges_ = 0;
};
