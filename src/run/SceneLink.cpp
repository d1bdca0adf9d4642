#include "run/SceneLink.h"

#include "platform/scene/World.h"

void SceneLink::Load() {
    world().time().setTimeScale(1);
    world().loadScene(buildIndex);
}

void SceneLink::reflect(eng::Fields& f) {
    ENG_FIELD(f, buildIndex);
    f.op("Load", [this] { Load(); });
}
