/*
 * Keeps factories in a name-sorted map and makes components by calling them; the map's transparent
 * comparison lets lookups take a string_view without building a string.
 */
#include "platform/data/ComponentRegistry.h"

namespace eng {

void ComponentRegistry::add(std::string typeName, Factory factory) { factories_[std::move(typeName)] = std::move(factory); }

bool ComponentRegistry::contains(std::string_view typeName) const { return factories_.find(typeName) != factories_.end(); }

std::unique_ptr<Component> ComponentRegistry::create(std::string_view typeName) const {
    auto it = factories_.find(typeName);
    // The stored factory runs on each successful lookup, and its result passes to the caller, who
    // owns it.
    return it == factories_.end() ? nullptr : it->second();
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(factories_.size());
    for (auto& [name, f] : factories_)
        out.push_back(name);
    return out;
}

} // namespace eng
