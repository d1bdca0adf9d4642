#pragma once

#include <vector>

#include "platform/core/Rgba.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

/// Tints every mesh renderer on its object and below with a colour drawn from TintColors (each
/// its own draw, on its own copy of the material), and optionally the object's UI image, styled
/// text or plain text, on its first frame.
class changeColor final : public eng::Behaviour {
public:
    ENG_COMPONENT(changeColor)

    std::vector<eng::Rgba> TintColors;
    /// Filled on the first frame.
    std::vector<eng::Handle<eng::MeshRenderer>> rend;
    bool isImage = false;
    bool isText = false;
    bool isTextSimple = false;

    void start() override;
    void reflect(eng::Fields& f) override;

private:
    eng::Rgba draw();
};
