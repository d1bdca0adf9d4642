#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "progress/Sound.h"

namespace eng {
class World;
}

/// Plays the scene's sound effects by name; each record gets its own audio source on this object.
class AudioManager final : public eng::Behaviour {
public:
    ENG_COMPONENT(AudioManager)

    std::vector<Sound> sounds;

    void awake() override;

    /// Restarts the first record named `name`; other records keep playing. An unknown name plays
    /// nothing and logs one line.
    void Play(std::string_view name);

    /// The first active AudioManager of the loaded scenes, or nullptr. Callers look it up on every
    /// call rather than keeping it.
    static AudioManager* Find(const eng::World& world);
    /// Find(world)->Play(name) when there is a manager; without one nothing plays.
    static void PlayIn(const eng::World& world, std::string_view name);

    void reflect(eng::Fields& f) override;
};
