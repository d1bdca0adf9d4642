#pragma once

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Handle.h"

/// A scene's music loop and interface sounds: plays `music` looped on the music gain from
/// awake on, sounds `click` on every button click and `tick` on each second of a sponsored
/// video's count-down, and holds the player's stored levels (SoundSettings) on the audio system.
/// Keys: M mutes and unmutes, F7/F8 lower and raise the music, F9/F10 the effects (10 % steps),
/// each stored at once. With `switchKey` set, the string "Off" under that key silences everything.
class SceneAudio final : public eng::Behaviour {
public:
    ENG_COMPONENT(SceneAudio)

    eng::AssetRef music{eng::AssetKind::AudioClip, ""};
    /// 0..1, under the stored music level.
    float musicVolume = 1;
    eng::AssetRef click{eng::AssetKind::AudioClip, ""};
    eng::AssetRef tick{eng::AssetKind::AudioClip, ""};
    std::string switchKey;

    void awake() override;
    void update() override;
    void onDestroy() override;
    void reflect(eng::Fields& f) override;

    eng::AudioSource* musicSource() const { return music_.get(); }
    eng::AudioSource* clickSource() const { return click_.get(); }
    eng::AudioSource* tickSource() const { return tick_.get(); }

private:
    eng::AudioSource* source(const eng::AssetRef& clip, bool isMusic);
    void applySettings();
    void onSecond();

    eng::Handle<eng::AudioSource> music_, click_, tick_;
    int clickListener_ = 0;
    bool tickHooked_ = false;
    bool dirty_ = true;
};
