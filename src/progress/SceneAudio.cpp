/*
 * Plays a scene's music, click and tick sounds and keeps the audio levels in step with the stored
 * settings. On awake it creates the sources, applies the levels, starts the music and hooks itself
 * to UI clicks and the sponsored panel's seconds. Clicks and the volume keys only set dirty_, and
 * update then reloads the settings from the store and applies them. On destroy the hooks are taken
 * off again.
 */
#include "progress/SceneAudio.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/SponsoredPanel.h"
#include "platform/ui/UiSystem.h"
#include "progress/SoundSettings.h"

eng::AudioSource* SceneAudio::source(const eng::AssetRef& clip, bool isMusic) {
    // An empty path gives no source, so each sound is optional and is checked for null before it
    // plays.
    if (clip.path.empty())
        return nullptr;
    eng::AudioSource& s = gameObject().addComponent<eng::AudioSource>();
    s.playOnAwake = false;
    s.clipFile = clip;
    s.setClip(world().system<eng::AudioSystem>().clip(clip.path));
    s.music = isMusic;
    return &s;
}

void SceneAudio::awake() {
    music_ = source(music, true);
    click_ = source(click, false);
    tick_ = source(tick, false);
    // Applied before play, so the music starts at the stored levels.
    applySettings();
    if (eng::AudioSource* m = music_.get()) {
        m->loop = true;
        m->volume = std::clamp(musicVolume, 0.0f, 1.0f);
        m->play();
    }
    clickListener_ = world().system<eng::UiSystem>().addClickListener([this] {
        // The click may flip the mode's sound switch: read it again next frame.
        dirty_ = true;
        if (eng::AudioSource* c = click_.get())
            c->play();
    });
    if (auto* panel = world().find<eng::SponsoredPanel>()) {
        panel->onSecond = [this](int) { onSecond(); };
        tickHooked_ = true;
    }
}

void SceneAudio::onSecond() {
    if (eng::AudioSource* t = tick_.get())
        t->play();
}

void SceneAudio::applySettings() {
    dirty_ = false;
    auto* store = world().find<eng::KeyValueStore>();
    const SoundSettings s = store ? SoundSettings::load(*store) : SoundSettings{};
    // Only the exact value "Off" under switchKey silences the scene; an empty switchKey means
    // there is no switch.
    const bool off = store && !switchKey.empty() && store->getString(switchKey) == "Off";
    s.apply(world().system<eng::AudioSystem>(), off);
}

void SceneAudio::update() {
    eng::Input& in = world().system<eng::InputSystem>().input();
    const bool mute = in.getKeyDown(eng::Key::M);
    // F8 wins if both keys go down in one frame.
    const int musicStep = in.getKeyDown(eng::Key::F8) ? 10 : in.getKeyDown(eng::Key::F7) ? -10 : 0;
    const int effectsStep = in.getKeyDown(eng::Key::F10) ? 10 : in.getKeyDown(eng::Key::F9) ? -10 : 0;
    auto* store = world().find<eng::KeyValueStore>();
    if (store && (mute || musicStep != 0 || effectsStep != 0)) {
        SoundSettings s = SoundSettings::load(*store);
        if (mute)
            s.muted = !s.muted;
        // Steps stop at the ends of the range: 95 and a step of 10 gives 100.
        s.musicVolume = std::clamp(s.musicVolume + musicStep, 0, 100);
        s.effectsVolume = std::clamp(s.effectsVolume + effectsStep, 0, 100);
        if (!s.save(*store))
            world().log().line("Sound levels could not be stored");
        dirty_ = true;
    }
    if (dirty_)
        applySettings();
}

void SceneAudio::onDestroy() {
    // The listener and the panel callback both hold this object's pointer, so neither may outlive
    // it.
    if (auto* ui = world().find<eng::UiSystem>())
        ui->removeClickListener(clickListener_);
    if (auto* panel = tickHooked_ ? world().find<eng::SponsoredPanel>() : nullptr)
        panel->onSecond = nullptr;
}

void SceneAudio::reflect(eng::Fields& f) {
    ENG_FIELD(f, music);
    ENG_FIELD(f, musicVolume);
    ENG_FIELD(f, click);
    ENG_FIELD(f, tick);
    ENG_FIELD(f, switchKey);
}
