/*
 * Picks one look from the stored level at start and applies its sky, haze and sun to the camera
 * and light once. The chosen index stays in look_, which tintPiece reads later, so a piece tinted
 * before start gets look 0. The lists are checked against the index one by one, so they may differ
 * in length.
 */
#include "run/BandLook.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "progress/StoredKeys.h"
#include "run/CoinCollectable.h"
#include "run/GameSceneManager.h"

int BandLook::lookFor(int level) const {
    int look = 0;
    // No early exit: the last index reached wins, so the thresholds need to rise. With 1, 5, 10,
    // level 7 gives look 1, and level 0 stays at look 0.
    for (size_t i = 0; i < fromLevel.size(); ++i)
        if (level >= fromLevel[i])
            look = static_cast<int>(i);
    return look;
}

void BandLook::start() {
    eng::KeyValueStore* store = world().find<eng::KeyValueStore>();
    // The level of this scene's world: each world keeps its own.
    std::string_view key = StoredKeys::ItsLeveln;
    if (const eng::GameObject* gm = world().findWithTag("GM"))
        if (const auto* director = gm->getComponent<GameSceneManager>())
            key = director->levelKey;
    const int level = store ? store->getInt(key, StoredKeys::kFirstLevel) : StoredKeys::kFirstLevel;
    look_ = lookFor(level);
    const size_t i = static_cast<size_t>(look_);
    if (eng::Camera* cam = camera.get()) {
        if (i < sky.size()) {
            cam->backgroundColor = sky[i];
            cam->fogColor = sky[i];
        }
        if (i < skyTop.size()) {
            cam->backgroundTopColor = skyTop[i];
            cam->clearFlags = eng::CameraClearFlags::Gradient;
        }
        if (i < fogEnd.size()) {
            cam->fogEnd = fogEnd[i];
            // The start is held at or below the end: 30 with an end of 20 becomes 20. Without a
            // start the haze begins at the camera.
            cam->fogStart = i < fogStart.size() ? std::min(fogStart[i], fogEnd[i]) : 0.0f;
            cam->fog = fogEnd[i] > 0;
        }
    }
    if (eng::Light* sunLight = light.get(); sunLight && i < sun.size())
        sunLight->color = sun[i];
}

void BandLook::tintPiece(eng::GameObject& piece) const {
    const size_t i = static_cast<size_t>(look_);
    if (i >= tint.size())
        return;
    const eng::Rgba t = tint[i];
    for (eng::MeshRenderer* r : piece.getComponentsInChildren<eng::MeshRenderer>(true)) {
        // Coins keep their gold: they must read as coins in every band (their face may be a
        // child of the coin).
        if (r->getComponentInParent<CoinCollectable>())
            continue;
        // Multiplied in place, so a second call on the same piece tints it again: 0.5 twice leaves
        // 0.25. Alpha is kept.
        r->color.r *= t.r;
        r->color.g *= t.g;
        r->color.b *= t.b;
    }
}

void BandLook::reflect(eng::Fields& f) {
    ENG_FIELD(f, fromLevel);
    ENG_FIELD(f, sky);
    ENG_FIELD(f, sun);
    ENG_FIELD(f, tint);
    ENG_FIELD(f, camera);
    ENG_FIELD(f, light);
    ENG_FIELD(f, skyTop);
    ENG_FIELD(f, fogStart);
    ENG_FIELD(f, fogEnd);
}
