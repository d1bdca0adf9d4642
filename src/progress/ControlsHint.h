#pragma once

#include <string>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// A start screen's hint, written from the current bindings into the label on its object (so a
/// rebind shows at once): `mode` "run" (jump and shoot), "sky" or "flip" (the worlds' controls)
/// or "hop" (steer).
class ControlsHint final : public eng::Behaviour {
public:
    ENG_COMPONENT(ControlsHint)

    std::string mode = "run";

    void start() override;
    void update() override;
    void reflect(eng::Fields& f) override;

private:
    void write();
    int revision_ = -1;
};
