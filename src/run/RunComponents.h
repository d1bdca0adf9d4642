#pragma once

#include "platform/data/ContentCheck.h"

namespace eng {
class ComponentRegistry;
}

/// Registers every component of the run library by its type name.
void registerRunComponents(eng::ComponentRegistry& registry);

/// The content rule `validate` applies to the course: every course pool (the six resource folders
/// and each director's win and test pools) holds at least one piece, every piece carries a
/// BlockController with a positive size, and every director's blockContainer sits at the origin
/// without rotation or scale.
eng::ContentCheck runContentCheck();
