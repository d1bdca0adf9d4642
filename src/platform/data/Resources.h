#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/Fields.h"

namespace eng {

class World;

/// Every template under `assets/Resources/<folder>`, ordered by file name (see
/// ContentLibrary::loadFolder), through the
/// World's ContentLibrary (templates stay cached for the World's life). A missing or empty folder,
/// or a World without a ContentLibrary, gives an empty list; a broken template is left out and
/// each of its problems is written to the World's log.
std::vector<TemplateRef> loadFolder(World& world, std::string_view folder);

/// One template by resource path; an empty root (problems logged) when it cannot be built.
TemplateRef loadTemplate(World& world, std::string_view resourcePath);

} // namespace eng
