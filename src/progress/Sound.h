#pragma once

#include <string>

#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

namespace eng {
class AudioSource;
}

/// One named sound effect of the scene's AudioManager.
struct Sound {
    /// Compared exactly (case-sensitive).
    std::string name;
    eng::AssetRef clip{eng::AssetKind::AudioClip, ""};
    /// 0..1.
    float volume = 1;
    /// 0.1..3; 1 plays the clip unchanged.
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    /// Made by the manager on creation; not set in scenes.
    eng::Handle<eng::AudioSource> source;

    void reflect(eng::Fields& f);
};
