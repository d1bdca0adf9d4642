#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Fields.h"
#include "platform/scene/WorldSystem.h"

namespace eng {

class World;

/// Adds screen-space rectangles after the cameras (the UI, the debug overlay). Called in the
/// order the sources were added, at render time.
class UiSource {
public:
    virtual ~UiSource() = default;
    virtual void buildUi(World& world, RenderFrame& frame) = 0;
    /// Instead of buildUi when the frame builds no draw lists: only what game code reads.
    virtual void updateUi(World&) {}
};

/// Adds world-space meshes that no scene object carries (a ghost of an earlier run), after the
/// scene's own; only on frames that build draw lists.
class MeshSource {
public:
    virtual ~MeshSource() = default;
    virtual void buildMeshes(World& world, RenderFrame& frame) = 0;
};

/// The world's rendering: every frame (step 9) it gathers the active cameras, mesh, line, trail
/// and particle renderers and the light into a RenderFrame, adds the UI, draws it with the
/// installed renderer, then writes the screen captures asked for this frame. Without a window it
/// uses the null renderer; as that draws nothing, frames then build no draw lists (unless asked
/// to, for tests that read them): cameras and their post-render hooks, trails, particles and the
/// UI's layout and text sizes still advance. Reach it with world.system<RenderSystem>().
class RenderSystem final : public WorldSystem {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    /// Replaces the renderer (the program installs the GL one when it has a window).
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer& renderer() { return *renderer_; }
    /// The screen size the cameras and the UI lay out for, in pixels.
    int screenWidth() const { return renderer_->screenWidth(); }
    int screenHeight() const { return renderer_->screenHeight(); }
    void setScreenSize(int width, int height) { renderer_->setScreenSize(width, height); }

    /// Held weakly: a source that is gone is skipped (modules go in no fixed order).
    void addUiSource(std::weak_ptr<UiSource> source);
    /// Held weakly, as UI sources are.
    void addMeshSource(std::weak_ptr<MeshSource> source) { meshSources_.push_back(std::move(source)); }

    /// Writes the finished frame as a PNG at the end of this frame's render (or the next frame's
    /// when asked after it). The file is replaced atomically; a failure is logged. done, when
    /// given, hears whether the file was written.
    void captureScreenshot(std::filesystem::path path, std::function<void(bool written)> done = {});
    /// Captures still waiting.
    std::size_t pendingCaptures() const { return captures_.size(); }

    /// Ambient light added to every lit surface.
    Rgba ambient{0.35f, 0.37f, 0.42f, 1};

    /// A texture file by asset path (relative to the asset folders), loaded once and kept.
    /// Null (logged once) when the file is missing or unreadable.
    std::shared_ptr<Texture> texture(const std::string& path);
    /// Folders searched for asset files after the content library's asset folders.
    void addAssetRoot(std::filesystem::path root);

    /// Whether frames build their draw lists: always with a renderer that draws, with the null
    /// renderer only when asked (tests that read lastFrame()).
    bool buildsDrawLists() const { return keepDrawLists_ || renderer_->draws(); }
    void keepDrawLists(bool on) { keepDrawLists_ = on; }

    /// The frame drawn last, as the scene described it (tests read it; without draw lists only
    /// its cameras).
    const RenderFrame& lastFrame() const { return frame_; }
    const RenderStats& stats() const { return renderer_->stats(); }

    void onRender(World& world) override;

private:
    void beginFrame(World& world);
    void gather(World& world);
    void advance(World& world);
    std::filesystem::path findAsset(const std::string& path) const;

    World& world_;
    std::unique_ptr<Renderer> renderer_;
    std::vector<std::weak_ptr<UiSource>> uiSources_;
    std::vector<std::weak_ptr<MeshSource>> meshSources_;
    struct Capture {
        std::filesystem::path path;
        std::function<void(bool)> done;
    };
    std::vector<Capture> captures_;
    std::vector<std::filesystem::path> roots_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    RenderFrame frame_;
    bool keepDrawLists_ = false;
    std::vector<std::weak_ptr<UiSource>> sourcesNow_;
};

class ComponentRegistry;
/// Camera, MeshRenderer, Light, LineRenderer, TrailRenderer, ParticleSystem.
void registerRenderComponents(ComponentRegistry& registry);

} // namespace eng
