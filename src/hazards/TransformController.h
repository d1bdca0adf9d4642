#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Transform.h"

/// Keeps its object x units ahead of the ball (the object tagged "Player") along x, at a fixed y
/// and z, updating every `frequency` seconds.
class TransformController final : public eng::Behaviour {
public:
    ENG_COMPONENT(TransformController)

    float x = 0;
    float y = 0;
    float z = 0;
    /// The ball, found on the first frame.
    eng::Handle<eng::Transform> player;
    float frequency = 0.01f;

    void start() override;
    void reflect(eng::Fields& f) override;

private:
    eng::Routine ChangeTransformPosition();
};
