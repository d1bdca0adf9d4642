#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"

/// A door that takes one key from the shared key count to open; without a key it stays.
class Door final : public eng::Behaviour {
public:
    ENG_COMPONENT(Door)

    void onTriggerEnter(eng::Collider& other) override;
};
