/*
 * Chooses the mesh and material a renderer draws with. The material is made lazily from the
 * fields, so the accessors also work before awake(). own_ records whether it is a private copy,
 * and every path that replaces the shared material has to keep that flag right.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace eng {

// Reads the fields once; changing color, texture or lit later does not alter a material already
// made.
void MeshRenderer::makeMaterial() {
    material_ = std::make_shared<Material>(gameObject().name(), color);
    material_->lit = lit;
    if (!texture.path.empty())
        material_->mainTexture = world().system<RenderSystem>().texture(texture.path);
}

void MeshRenderer::awake() {
    world().system<RenderSystem>();
    // Keeps a material that was assigned before awake.
    if (!material_)
        makeMaterial();
}

const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() {
    if (!material_)
        makeMaterial();
    return material_;
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    // The new material may have other users, so the next material() call must clone again. Passing
    // null rebuilds one from the fields.
    own_ = false;
    if (!material_)
        makeMaterial();
}

Material& MeshRenderer::material() {
    if (!material_)
        makeMaterial();
    // Even a material made from this renderer's fields is cloned once, since sharedMaterial() may
    // already have handed it out.
    if (!own_) {
        material_ = material_->clone();
        own_ = true;
    }
    return *material_;
}

std::shared_ptr<const Mesh> MeshRenderer::drawnMesh() const { return custom_ ? custom_ : Mesh::primitive(mesh); }

void MeshRenderer::reflect(Fields& f) {
    ENG_FIELD(f, mesh);
    ENG_FIELD(f, color);
    ENG_FIELD(f, texture);
    ENG_FIELD(f, lit);
}

} // namespace eng
