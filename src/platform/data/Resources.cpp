/*
 * Looks up templates through the World's ContentLibrary and turns the problems it reports into log
 * lines, so callers receive plain values and need no error handling of their own.
 */
#include "platform/data/Resources.h"

#include "platform/data/ContentLibrary.h"
#include "platform/scene/World.h"

namespace eng {

std::vector<TemplateRef> loadFolder(World& world, std::string_view folder) {
    ContentLibrary* lib = world.find<ContentLibrary>();
    if (!lib) {
        world.log().line("Resources: no content library for folder '" + std::string(folder) + "'");
        return {};
    }
    Result<std::vector<TemplateRef>> r = lib->loadFolder(folder);
    for (auto& p : r.problems)
        world.log().line(p.text());
    return std::move(r.value);
}

TemplateRef loadTemplate(World& world, std::string_view resourcePath) {
    ContentLibrary* lib = world.find<ContentLibrary>();
    if (!lib) {
        world.log().line("Resources: no content library for template '" + std::string(resourcePath) + "'");
        // Keeps the requested path beside an empty root, so the caller can still tell which
        // template was asked for.
        return {std::string(resourcePath), {}};
    }
    Result<TemplateRef> r = lib->loadTemplate(resourcePath);
    for (auto& p : r.problems)
        world.log().line(p.text());
    return std::move(r.value);
}

} // namespace eng
