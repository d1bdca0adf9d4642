/*
 * Replays a kept path as a drawn sphere: show stores the path and its start time, and buildMeshes
 * turns the current game time into a place on it and adds one mesh, or nothing while hidden.
 */
#include "run/GhostBall.h"

#include "platform/render/Mesh.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "progress/DisplayOptions.h"

bool GhostBall::enabled(const eng::KeyValueStore* store) { return !store || DisplayOptions::load(*store).ghost; }

void GhostBall::show(GhostPath path, double startTime, eng::Vec3 scale) {
    path_ = std::move(path);
    start_ = startTime;
    scale_ = scale;
}

std::optional<eng::Vec3> GhostBall::position(double now) const {
    if (!path_)
        return std::nullopt;
    // Subtracted as doubles before narrowing, so a large clock value does not coarsen the small
    // difference.
    return path_->at(static_cast<float>(now - start_));
}

void GhostBall::buildMeshes(eng::World& world, eng::RenderFrame& frame) {
    std::optional<eng::Vec3> at = position(world.time().timeAsDouble());
    if (!at)
        return;
    eng::MeshDraw d;
    d.mesh = eng::Mesh::primitive(eng::PrimitiveType::Sphere);
    d.model = eng::Mat4::trs(*at + beside, eng::Rotation::identity(), scale_);
    d.colour = colour;
    frame.meshes.push_back(std::move(d));
}
