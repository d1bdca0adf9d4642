#pragma once

#include <memory>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Fields.h"

namespace eng {

template <> struct EnumNames<PrimitiveType> {
    static constexpr std::string_view names[] = {"Cube", "Sphere", "Cylinder", "Capsule", "Plane", "Quad"};
};

/// Draws a primitive mesh at this object's transform with a material. The scene's fields make
/// the starting material; material() hands out this renderer's own copy (made on first use), so
/// changing it never changes another renderer, while sharedMaterial() may be shared.
class MeshRenderer final : public Behaviour {
public:
    ENG_COMPONENT(MeshRenderer)

    PrimitiveType mesh = PrimitiveType::Cube;
    Rgba color = Rgba::white();
    /// A texture file under the asset folders; empty for none.
    AssetRef texture{AssetKind::Texture, ""};
    bool lit = true;

    /// This renderer's own material, copied from the shared one the first time it is asked for.
    Material& material();
    /// The material drawn; may be shared with other renderers. Never null after awake.
    const std::shared_ptr<Material>& sharedMaterial();
    void setSharedMaterial(std::shared_ptr<Material> m);
    /// Replaces the mesh with a custom one (null goes back to the primitive).
    void setCustomMesh(std::shared_ptr<const Mesh> m) { custom_ = std::move(m); }
    std::shared_ptr<const Mesh> drawnMesh() const;
    /// Whether material() has made this renderer's own copy.
    bool hasOwnMaterial() const { return own_; }
    /// A mesh inside a UI canvas is drawn by the UI, in screen space among its pictures, and not
    /// by the cameras; the UI sets this at each layout.
    bool screenSpace() const { return screenSpace_; }
    void setScreenSpace(bool on) { screenSpace_ = on; }

    void awake() override;
    void reflect(Fields& f) override;

private:
    void makeMaterial();
    std::shared_ptr<Material> material_;
    std::shared_ptr<const Mesh> custom_;
    bool own_ = false;
    bool screenSpace_ = false;
};

} // namespace eng
