#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace eng {

/// Maps the type names used in scene and template files to factories. Filled explicitly: each
/// module offers `registerXxxComponents(ComponentRegistry&)` and the program calls them all (static
/// self-registration would be dropped with unused object files of static libraries).
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    /// Registers T under T::kTypeName (from ENG_COMPONENT). A second registration of a name
    /// replaces the first.
    template <class T> void add() {
        add(std::string(T::kTypeName), [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }
    void add(std::string typeName, Factory factory);

    bool contains(std::string_view typeName) const;
    /// A default-valued, unattached component, or nullptr for an unknown name.
    std::unique_ptr<Component> create(std::string_view typeName) const;
    /// Every registered name, sorted.
    std::vector<std::string> names() const;

private:
    std::map<std::string, Factory, std::less<>> factories_;
};

} // namespace eng
