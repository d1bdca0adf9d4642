#include "platform/render/Renderer.h"

#include <algorithm>

namespace eng {

std::vector<const CameraPass*> Renderer::camerasByDepth(const RenderFrame& frame) {
    std::vector<const CameraPass*> order;
    order.reserve(frame.cameras.size());
    for (const CameraPass& c : frame.cameras)
        order.push_back(&c);
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
    return order;
}

std::shared_ptr<RenderTexture> Renderer::getTemporary(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    for (auto it = pool_.begin(); it != pool_.end(); ++it) {
        if ((*it)->width() == width && (*it)->height() == height) {
            auto t = *it;
            pool_.erase(it);
            t->filterMode = FilterMode::Bilinear;
            ++inUse_;
            return t;
        }
    }
    ++inUse_;
    return std::make_shared<RenderTexture>(width, height);
}

void Renderer::releaseTemporary(const std::shared_ptr<RenderTexture>& target) {
    if (!target)
        return;
    --inUse_;
    // A few spares of recent sizes; older ones go so a resizing window cannot grow the pool.
    pool_.push_back(target);
    if (pool_.size() > 8)
        pool_.erase(pool_.begin());
}

} // namespace eng
