#pragma once

#include "hazards/PixelCamera.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

/// On a camera rig: after all movement of a frame, puts the rig's pixel camera at the rig's
/// position snapped towards zero to the low-resolution pixel grid (z left alone).
class SnapToPixel final : public eng::Behaviour {
public:
    ENG_COMPONENT(SnapToPixel)

    /// The PixelCamera on this object or below it, taken on the first frame.
    eng::Handle<PixelCamera> cam;
    /// One low-resolution pixel in world units; 0 when there is no usable camera.
    float d = 0;

    /// p with x and y moved towards zero to a multiple of d.
    static eng::Vec3 snapped(eng::Vec3 p, float d);

    void start() override;
    void lateUpdate() override;
};
