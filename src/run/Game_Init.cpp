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
    const float k = Speed * d;
    eng::Vec3 p = t.position();
    t.setPosition({eng::math::lerp(p.x, camOffSetX, k), eng::math::lerp(p.y, camOffSetY, k), eng::math::lerp(p.z, camOffSetZ, k)});
    if (camera)
        camera->orthographicSize = eng::math::lerp(camera->orthographicSize, 5, 5 * d);
}

void Game_Init::reflect(eng::Fields& f) {
    f.field("cam", cam);
    f.field("OffSetX", OffSetX);
    f.field("camOffSetX", camOffSetX);
    f.field("OffSetY", OffSetY);
    f.field("camOffSetY", camOffSetY);
    f.field("OffSetZ", OffSetZ);
    f.field("camOffSetZ", camOffSetZ);
    f.field("Speed", Speed);
    f.op("StartGame", [this] { StartGame(); });
}
