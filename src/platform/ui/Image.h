#pragma once

#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace eng {

/// A picture (or a plain colour when it has none) filling its rectangle.
class Image final : public Graphic {
public:
    ENG_COMPONENT(Image)

    /// The picture file under the asset folders; empty for a plain colour.
    AssetRef spriteFile{AssetKind::Picture, ""};
    /// Keeps the picture's proportions inside the rectangle.
    bool preserveAspect = false;

    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<const Sprite> s) { sprite_ = std::move(s); }
    /// Shown instead of sprite() while set (a button's picture swap).
    void setOverrideSprite(std::shared_ptr<const Sprite> s) { override_ = std::move(s); }
    const std::shared_ptr<const Sprite>& shownSprite() const { return override_ ? override_ : sprite_; }
    /// Sizes the rectangle to the picture's pixel size; nothing without a picture.
    void setNativeSize();

    void awake() override;
    void draw(UiSystem& ui, const ViewRect& screen, float scale, std::vector<UiDraw>& out) override;
    void reflect(Fields& f) override;

private:
    std::shared_ptr<const Sprite> sprite_, override_;
};

} // namespace eng
