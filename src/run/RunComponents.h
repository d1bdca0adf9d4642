#pragma once

#include "platform/data/ContentCheck.h"

namespace eng {
class ComponentRegistry;
}

/// Registers by type name every game component a ball-run scene can name: those of the progress
/// layer and the hazards below and those of this library.
void registerRunComponents(eng::ComponentRegistry& registry);

/// The content rule `validate` applies to the course: every course pool (the six resource folders
/// and each director's win and test pools) holds at least one piece, every piece carries a
/// BlockController with a positive size, and every director's blockContainer sits at the origin
/// without rotation or scale.
eng::ContentCheck runContentCheck();
