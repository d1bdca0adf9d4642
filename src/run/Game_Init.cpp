/*
 * Holds a camera at one offset and a tight orthographic size until StartGame sets the static flag,
 * then eases its position and size towards a second pose frame by frame.
 */
#include "run/Game_Init.h"

#include "platform/core/MathUtil.h"
#include "platform/render/Camera.h"
#include "platform/scene/ClassState.h"
#include "platform/scene/World.h"

bool Game_Init::gameStarted = false;

static eng::ClassState resetGameInit([] { Game_Init::gameStarted = false; });

void Game_Init::start() { gameStarted = false; }

void Game_Init::StartGame() { gameStarted = true; }

void Game_Init::update() {
    eng::GameObject* camObject = cam.get();
    if (!camObject)
        return;
    eng::Camera* camera = camObject->getComponent<eng::Camera>();
    eng::Transform& t = camObject->transform();
    if (!gameStarted) {
        t.setPosition({OffSetX, OffSetY, OffSetZ});
        if (camera)
            camera->orthographicSize = 2;
        return;
    }
    const float d = world().time().deltaTime();
    // A share of the remaining gap, so the glide slows as it nears its goal: Speed 2 over a 0.02 s
    // frame covers 4% of it.
    const float k = Speed * d;
    eng::Vec3 p = t.position();
    t.setPosition({eng::math::lerp(p.x, camOffSetX, k), eng::math::lerp(p.y, camOffSetY, k), eng::math::lerp(p.z, camOffSetZ, k)});
    // The zoom has its own rate of 5, so a Speed of 0 stops the glide but not the widening.
    if (camera)
        camera->orthographicSize = eng::math::lerp(camera->orthographicSize, 5, 5 * d);
}

void Game_Init::reflect(eng::Fields& f) {
    ENG_FIELD(f, cam);
    ENG_FIELD(f, OffSetX);
    ENG_FIELD(f, camOffSetX);
    ENG_FIELD(f, OffSetY);
    ENG_FIELD(f, camOffSetY);
    ENG_FIELD(f, OffSetZ);
    ENG_FIELD(f, camOffSetZ);
    ENG_FIELD(f, Speed);
    f.op("StartGame", [this] { StartGame(); });
}
