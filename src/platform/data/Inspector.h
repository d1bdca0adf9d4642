#pragma once

#include <string>
#include <vector>

namespace eng {

class Component;

/// The component's declared fields as "name: value" text lines, in declaration order, for the
/// debug overlay. Records and lists flatten to dotted names ("sound.volume", "pool.2"), a list
/// first gives its length ("pool: [3]"), rotations show as Euler degrees, references as the
/// target's name ("none" when unset or destroyed), operations as "Name()".
std::vector<std::string> inspectFields(Component& component);

} // namespace eng
