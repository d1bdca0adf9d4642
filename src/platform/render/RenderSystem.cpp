/*
 * Each render turns the world's components into one RenderFrame, hands it to the installed
 * renderer and then serves the waiting screenshots. onRender takes one of two paths: gather fills
 * the draw lists, while advance takes just the cameras and moves trails, particles and UI sources
 * on. Both start with beginFrame on the same frame_ member, so a list that is not refilled is
 * empty rather than left from an earlier frame. Textures are looked up by path and kept as long as
 * the system lives.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/store/SafeFile.h"

namespace eng {

// renderer_ is never null: it starts as the null renderer and setRenderer ignores an empty
// pointer, so the rest of the class uses it unchecked.
RenderSystem::RenderSystem(World& world) : world_(world), renderer_(std::make_unique<NullRenderer>()) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::setRenderer(std::unique_ptr<Renderer> renderer) {
    if (renderer)
        renderer_ = std::move(renderer);
}

void RenderSystem::addUiSource(std::weak_ptr<UiSource> source) { uiSources_.push_back(std::move(source)); }

void RenderSystem::captureScreenshot(std::filesystem::path path, std::function<void(bool)> done) {
    captures_.push_back({std::move(path), std::move(done)});
}

void RenderSystem::addAssetRoot(std::filesystem::path root) { roots_.push_back(std::move(root)); }

std::filesystem::path RenderSystem::findAsset(const std::string& path) const {
    return findAssetFile(world_, path, roots_);
}

std::shared_ptr<Texture> RenderSystem::texture(const std::string& path) {
    auto it = textures_.find(path);
    // A stored null counts as found, so a file that appears after its path has failed is not
    // picked up.
    if (it != textures_.end())
        return it->second;
    std::filesystem::path file = findAsset(path);
    std::shared_ptr<Texture> tex;
    if (file.empty()) {
        world_.log().line("texture not found: " + path);
    } else {
        BitmapError error;
        tex = Texture::load(file, error);
        if (!tex)
            world_.log().line("cannot read texture " + error.file + ": " + error.reason);
    }
    textures_[path] = tex; // a failure is remembered too, so it is reported once
    return tex;
}

// The lists emptied (they keep their room) and the active cameras taken, drawn or not.
void RenderSystem::beginFrame(World& world) {
    RenderFrame& f = frame_;
    f.cameras.clear();
    f.meshes.clear();
    f.lines.clear();
    f.particles.clear();
    f.ui.clear();
    f.uiMeshes.clear();
    for (Camera* c : world.objectsOfType<Camera>())
        if (c->enabled())
            f.cameras.push_back(c->pass());
}

void RenderSystem::gather(World& world) {
    beginFrame(world);
    RenderFrame& f = frame_;
    f.ambient = ambient;

    // Reset each frame, so a world with no enabled Light gets the default light and not the last
    // one gathered. The first enabled Light wins.
    f.light = DirectionalLight{};
    for (Light* l : world.objectsOfType<Light>())
        if (l->enabled()) {
            f.light.direction = l->transform().forward();
            f.light.colour = l->color;
            f.light.intensity = l->intensity;
            break;
        }

    // The UI first: its layout tells which meshes it draws itself.
    std::erase_if(uiSources_, [](const std::weak_ptr<UiSource>& s) { return s.expired(); });
    // The loop walks a copy because addUiSource may reallocate uiSources_. A source added
    // meanwhile is first called next frame. The copy is a member so that its storage is reused.
    sourcesNow_ = uiSources_; // a source may add another while it builds
    for (auto& weak : sourcesNow_)
        if (auto s = weak.lock())
            s->buildUi(world, f);

    for (MeshRenderer* r : world.objectsOfType<MeshRenderer>()) {
        if (!r->enabled() || r->screenSpace())
            continue;
        const Transform& t = r->transform();
        const auto& m = r->sharedMaterial();
        f.meshes.push_back({r->drawnMesh(), Mat4::trs(t.position(), t.rotation(), t.lossyScale()), m->color,
                            m->mainTexture, m->lit});
    }
    std::erase_if(meshSources_, [](const std::weak_ptr<MeshSource>& s) { return s.expired(); });
    // Walked by index with the size read again each time, so a source added during buildMeshes
    // does not break the loop and is called in this same frame, unlike a new UI source.
    for (std::size_t i = 0; i < meshSources_.size(); ++i)
        if (auto s = meshSources_[i].lock())
            s->buildMeshes(world, f);

    for (LineRenderer* l : world.objectsOfType<LineRenderer>())
        if (l->enabled() && l->positionCount() >= 2)
            f.lines.push_back({l->worldPositions(), l->startWidth, l->endWidth, l->startColor, l->endColor, {}, {}});

    float now = world.time().time();
    std::vector<Vec3> pts;
    std::vector<float> ages;
    for (TrailRenderer* t : world.objectsOfType<TrailRenderer>()) {
        if (!t->enabled())
            continue;
        // Must come before collect, which measures ages against the time given here. collect
        // clears both vectors first, so trails can share them.
        t->advance(now);
        t->collect(pts, ages);
        if (pts.size() < 2)
            continue;
        // One ribbon per trail, its width and colour following each point's age.
        LineDraw d;
        d.points = pts;
        for (float a : ages) {
            // With startWidth 0.2 and endWidth 0, a point of age 0.5 gets 0.2 + (0 - 0.2) * 0.5 =
            // 0.1. One width and one colour per point keep these lists the size of `points`, which
            // LineDraw requires before it uses them.
            d.widths.push_back(t->startWidth + (t->endWidth - t->startWidth) * a);
            d.colours.push_back(Rgba::lerp(t->startColor, t->endColor, a));
        }
        f.lines.push_back(std::move(d));
    }

    float dt = world.time().deltaTime();
    for (ParticleSystem* p : world.objectsOfType<ParticleSystem>()) {
        // Runs before the enabled check, so a disabled system keeps simulating and only its
        // drawing stops; advance treats it the same way.
        p->simulate(dt);
        if (!p->enabled())
            continue;
        for (const ParticleSystem::Particle& q : p->particles()) {
            // A lifetime of 0 counts as fully aged, which avoids a division by zero.
            float life = q.lifetime > 0 ? q.age / q.lifetime : 1;
            // With startSize 0.5 and endSizeFactor 3, a particle halfway through its life gets 0.5
            // * (1 + 2 * 0.5) = 1.
            float size = p->startSize * (1 + (p->endSizeFactor - 1) * life);
            f.particles.push_back({q.position, size, Rgba::lerp(p->startColor, p->endColor, life)});
        }
    }

}

// A frame that draws nothing: the cameras (their hooks still run), and the state that drawing
// would have advanced.
void RenderSystem::advance(World& world) {
    beginFrame(world);
    float now = world.time().time();
    for (TrailRenderer* t : world.objectsOfType<TrailRenderer>())
        if (t->enabled())
            t->advance(now);
    float dt = world.time().deltaTime();
    for (ParticleSystem* p : world.objectsOfType<ParticleSystem>())
        p->simulate(dt);
    std::erase_if(uiSources_, [](const std::weak_ptr<UiSource>& s) { return s.expired(); });
    sourcesNow_ = uiSources_;
    for (auto& weak : sourcesNow_)
        if (auto s = weak.lock())
            s->updateUi(world);
}

void RenderSystem::onRender(World& world) {
    if (buildsDrawLists())
        gather(world);
    else
        advance(world);
    renderer_->render(frame_);
    // Reading back and encoding the picture is left out on frames without a request.
    if (captures_.empty())
        return;
    std::vector<Capture> captures;
    // The requests are taken out before any callback runs, so a `done` that asks for another
    // screenshot queues it for the next render instead of changing the list being walked.
    captures.swap(captures_);
    Bitmap shot = renderer_->capture();
    std::vector<uint8_t> png = shot.encodePng();
    for (const auto& c : captures) {
        auto error = writeFileAtomically(c.path, std::span<const uint8_t>(png));
        if (error)
            world.log().line("screenshot failed: " + error->message());
        if (c.done)
            c.done(!error);
    }
}

void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<Camera>();
    registry.add<MeshRenderer>();
    registry.add<Light>();
    registry.add<LineRenderer>();
    registry.add<TrailRenderer>();
    registry.add<ParticleSystem>();
}

} // namespace eng
