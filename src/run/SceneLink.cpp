/*
 * Resets the time scale to 1 before requesting the scene; the reflected "Load" operation runs the
 * same method.
 */
#include "run/SceneLink.h"

#include "platform/scene/World.h"

void SceneLink::Load() {
    world().time().setTimeScale(1);
    if (sceneName.empty())
        world().loadScene(buildIndex);
    else
        world().loadScene(sceneName);
}

void SceneLink::reflect(eng::Fields& f) {
    ENG_FIELD(f, buildIndex);
    ENG_FIELD(f, sceneName);
    f.op("Load", [this] { Load(); });
}
