#include "platform/render/Renderer.h"

#include <algorithm>

namespace eng {

const std::vector<const CameraPass*>& Renderer::camerasByDepth(const RenderFrame& frame) {
    order_.clear();
    for (const CameraPass& c : frame.cameras)
        order_.push_back(&c);
    // Insertion sort: stable and in place (a frame has a few cameras; stable_sort would allocate).
    for (std::size_t i = 1; i < order_.size(); ++i)
        for (std::size_t j = i; j > 0 && order_[j]->depth < order_[j - 1]->depth; --j)
            std::swap(order_[j], order_[j - 1]);
    return order_;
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
