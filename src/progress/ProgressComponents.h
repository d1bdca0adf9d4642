#pragma once

#include "platform/data/ContentCheck.h"

namespace eng {
class ComponentRegistry;
}

/// Registers every component of the progress library by its type name.
void registerProgressComponents(eng::ComponentRegistry& registry);

/// Validation rules of the progress content: no cannon with a negative price, and no second
/// "cannonImage" in a store scene (the equipped panel's picture is found by that name).
eng::ContentCheck progressContentCheck();
