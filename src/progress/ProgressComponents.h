#pragma once

namespace eng {
class ComponentRegistry;
}

/// Registers every component of the progress library by its type name.
void registerProgressComponents(eng::ComponentRegistry& registry);
