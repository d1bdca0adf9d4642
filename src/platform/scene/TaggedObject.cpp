#include "platform/scene/TaggedObject.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace eng {

GameObject* TaggedObject::find(World& world) {
    GameObject* o = kept_.get();
    // Nothing kept is never kept: an object may gain the tag or come active without any
    // component coming or going.
    if (o && revision_ == world.componentRevision() && !o->destroyPending() && o->tag() == tag_ &&
        o->activeInHierarchy())
        return o;
    o = world.findWithTag(tag_);
    kept_ = o;
    revision_ = world.componentRevision();
    return o;
}

} // namespace eng
