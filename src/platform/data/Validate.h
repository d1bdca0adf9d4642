#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentCheck.h"

namespace eng {

/// `validate`: reads build.json, every scene it lists and every template under Resources/, runs
/// `checks` over what loaded, and writes one line per problem to `err` and a summary to `out`.
/// Returns 0 when there is no problem, 1 when there are problems, 2 when `assets` is no folder.
/// Nothing of the content runs: everything is built as template objects in a private World.
/// `extraAssetRoots` are further folders asset files may come from (the build's generated assets).
int runValidate(const std::filesystem::path& assets, std::ostream& out, std::ostream& err,
                const ComponentRegistry& registry, const std::vector<ContentCheck>& checks = {},
                const std::vector<std::filesystem::path>& extraAssetRoots = {});

} // namespace eng
