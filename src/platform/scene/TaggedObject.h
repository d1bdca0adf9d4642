#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/scene/Handle.h"

namespace eng {

class GameObject;
class World;

/// The first active object with a tag, as World::findWithTag finds it, kept from call to call for
/// code that asks every frame or step: the world is scanned again only when components came or
/// went anywhere (objects made or destroyed), or the kept object lost its tag, its activity or its
/// life. While one is kept, another object that gains the tag or comes active without any
/// component coming or going is not noticed; when none is found, every call scans.
class TaggedObject {
public:
    explicit TaggedObject(std::string tag) : tag_(std::move(tag)) {}

    GameObject* find(World& world);
    std::string_view tag() const { return tag_; }

private:
    std::string tag_;
    Handle<GameObject> kept_;
    uint64_t revision_ = ~uint64_t{0};
};

} // namespace eng
