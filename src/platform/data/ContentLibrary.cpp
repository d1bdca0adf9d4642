/*
 * Turns content paths into files, cached templates and live scenes. Template requests meet in
 * acquire, which builds a file on first use and keeps the outcome, good or failed, in templates_.
 * The builder gets this library and can ask for further templates while one is under way, so
 * building_ and Entry::building track the nesting and expose cycles. Scenes are not cached:
 * buildScene stages the file as template objects, copies them live if there were no problems, then
 * destroys the staged ones.
 */
#include "platform/data/ContentLibrary.h"

#include <algorithm>

#include "platform/data/detail/ContentPath.h"
#include "platform/data/detail/FileBuilder.h"
#include "platform/scene/TreeCopier.h"
#include "platform/scene/World.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Resource paths and folders come from content and code alike; they must name something inside
// Resources/, never climb out of it.
bool safeRelative(std::string_view p) {
    // An empty path means the whole of Resources/ to loadFolder; acquire, which needs a file,
    // refuses it separately.
    if (p.empty())
        return true;
    fs::path rel{std::string(p)};
    // On Windows a path such as C:x counts as relative although it names a drive, hence the second
    // test.
    if (!rel.is_relative() || rel.has_root_name())
        return false;
    // Compares whole path parts, so "a..b" passes, while "a/../b" is refused even though it would
    // stay inside.
    for (auto& part : rel)
        if (part == "..")
            return false;
    return true;
}

std::string label(const fs::path& rel) { return rel.generic_string(); }

// Every .json entry but a folder counts as a template file, so one that cannot be read (a FIFO, a
// link out of the folder) is reported when loaded rather than silently missing from its folder.
bool notATemplateFile(const fs::directory_entry& entry) {
    // An error makes is_directory return false, so a dangling link named x.json still counts as a
    // template file.
    std::error_code ec;
    return entry.is_directory(ec) || entry.path().extension() != ".json";
}

void destroyAll(World& world, const std::vector<GameObject*>& objects) {
    // The list holds children as well as roots, and only the parentless objects are passed to
    // World::destroy.
    for (GameObject* o : objects)
        if (!o->transform().parent())
            world.destroy(o);
}

} // namespace

ContentLibrary::ContentLibrary(World& world, fs::path assets, ComponentRegistry registry)
    : world_(world), assets_(std::move(assets)), registry_(std::move(registry)) {}

namespace {
// The first folder that has the file decides: a refused file there is not looked for further on.
detail::ContentPath firstFile(const fs::path& assets, const std::vector<fs::path>& roots, const fs::path& relative) {
    detail::ContentPath found;
    // Starts as missing so that the loop below runs even when there is no asset folder, as when
    // findAssetFile passes an empty one.
    found.missing = true;
    if (!assets.empty())
        found = detail::resolveContentPath(assets, relative);
    for (size_t i = 0; found.missing && i < roots.size(); ++i)
        found = detail::resolveContentPath(roots[i], relative);
    return found;
}
} // namespace

fs::path ContentLibrary::findAsset(const fs::path& relative) const {
    return firstFile(assets_, extraRoots_, relative).file;
}

std::string ContentLibrary::assetProblem(const fs::path& relative) const {
    detail::ContentPath found = firstFile(assets_, extraRoots_, relative);
    if (found.missing)
        return "missing asset '" + relative.generic_string() + "'";
    if (!found.usable())
        return relative.generic_string() + " " + found.problem;
    return {};
}

fs::path findAssetFile(const World& world, const fs::path& relative, const std::vector<fs::path>& moreRoots) {
    // An empty answer, whether the file was missing or refused, falls through to moreRoots. A
    // World without a content library searches moreRoots alone.
    if (const auto* content = world.find<ContentLibrary>())
        if (fs::path found = content->findAsset(relative); !found.empty())
            return found;
    return firstFile({}, moreRoots, relative).file;
}

std::string ContentLibrary::cycleText(const std::string& resourcePath) const {
    std::string chain;
    // Starts at the repeated template and leaves out what led to it: with X, A and B being built,
    // asking for A gives "A -> B -> A".
    auto it = std::find(building_.begin(), building_.end(), resourcePath);
    for (; it != building_.end(); ++it)
        chain += *it + " -> ";
    return "template cycle: " + chain + resourcePath;
}

ContentLibrary::Acquired ContentLibrary::acquire(const std::string& resourcePath, bool forPlacement, Problems& sink) {
    if (!safeRelative(resourcePath) || resourcePath.empty())
        return {nullptr, "template path '" + resourcePath + "' must stay inside Resources/"};
    if (auto it = templates_.find(resourcePath); it != templates_.end()) {
        Entry& e = it->second;
        // Reached when a template is asked for during its own build. A reference only needs the
        // root object, which may exist by now; a placement would have to copy an unfinished tree,
        // so it is a cycle.
        if (e.building) {
            if (forPlacement || !e.root)
                return {nullptr, cycleText(resourcePath)};
            return {e.root.get(), {}};
        }
        // A failed template is not built again. Its detailed problems went to the first caller's
        // sink, and later callers get just this error.
        if (e.failed || !e.root)
            return {nullptr, "template '" + resourcePath + "' has errors"};
        return {e.root.get(), {}};
    }
    fs::path rel = fs::path("Resources") / (resourcePath + ".json");
    detail::ContentPath file = detail::resolveContentPath(assets_, rel);
    // Returns before an entry is made, so a missing file is not remembered and the next request
    // looks on disk again.
    if (file.missing)
        return {nullptr, "missing template '" + resourcePath + "' (no file " + label(rel) + ")"};
    if (!file.usable()) {
        // The file's own problem, reported once like any broken template's.
        templates_[resourcePath].failed = true;
        sink.push_back({label(rel), "", file.problem});
        return {nullptr, "template '" + resourcePath + "' has errors"};
    }

    // Must be set before the build starts, so that a nested request for the same path finds the
    // entry instead of starting a second build.
    templates_[resourcePath].building = true;
    building_.push_back(resourcePath);
    Problems own;
    detail::FileBuilder builder(*this, label(rel), detail::FileKind::Template, own);
    // The callback stores the root while the build is still running, which is what lets a template
    // hold a reference to itself.
    std::vector<GameObject*> objects =
        builder.build(file.file, [&](GameObject* root) { templates_[resourcePath].root = root; });
    building_.pop_back();

    Entry& e = templates_[resourcePath];
    e.building = false;
    // Judged by this build's own list, because sink may already hold problems from elsewhere in
    // the caller's file.
    e.failed = !own.empty();
    if (e.failed) {
        // A single problem discards the whole tree, so a half-built template is never handed out.
        destroyAll(world_, objects);
        e.root.reset();
    } else if (!e.root && !objects.empty()) {
        e.root = objects.front();
    }
    sink.insert(sink.end(), own.begin(), own.end());
    if (e.failed || !e.root)
        return {nullptr, "template '" + resourcePath + "' has errors"};
    return {e.root.get(), {}};
}

ContentLibrary::Acquired ContentLibrary::templateForReference(const std::string& resourcePath, Problems& sink) {
    return acquire(resourcePath, false, sink);
}

ContentLibrary::Acquired ContentLibrary::templateForPlacement(const std::string& resourcePath, Problems& sink) {
    return acquire(resourcePath, true, sink);
}

Result<TemplateRef> ContentLibrary::loadTemplate(std::string_view resourcePath) {
    Result<TemplateRef> r;
    r.value.path = std::string(resourcePath);
    Acquired got = acquire(r.value.path, false, r.problems);
    if (got.root) {
        r.value.root = got.root;
    } else {
        // The template's own problems came first (on its first load); say which request failed.
        fs::path rel = fs::path("Resources") / (r.value.path + ".json");
        // On a first load the list already explains the failure. For a missing file or a template
        // that failed earlier it is empty, and the error from acquire is the only explanation.
        if (r.problems.empty())
            r.problems.push_back({label(rel), "", got.error});
    }
    return r;
}

std::vector<std::string> ContentLibrary::templatePaths() const {
    std::vector<std::string> out;
    fs::path root = assets_ / "Resources";
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return out;
    // With the error_code overloads a folder that cannot be read ends the walk without throwing,
    // and the paths found so far are kept.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (notATemplateFile(*it))
            continue;
        fs::path rel = it->path().lexically_relative(root);
        rel.replace_extension();
        out.push_back(rel.generic_string());
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

Result<std::vector<TemplateRef>> ContentLibrary::loadFolder(std::string_view folder) {
    Result<std::vector<TemplateRef>> r;
    std::string prefix(folder);
    // "Effects/" becomes "Effects", and "/" becomes empty, which selects all of Resources/.
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    if (!safeRelative(prefix)) {
        r.problems.push_back({"Resources/" + prefix, "", "resource folder must stay inside Resources/"});
        return r;
    }
    fs::path dir = assets_ / "Resources" / prefix;
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return r;
    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (notATemplateFile(*it))
            continue;
        // Taken relative to Resources/ and not to the requested folder, because loadTemplate
        // expects full resource paths such as "Effects/Spark".
        fs::path rel = it->path().lexically_relative(assets_ / "Resources");
        rel.replace_extension();
        paths.push_back(rel.generic_string());
    }
    // Name order: by the template's file name, then by its folder, so subfolders interleave.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        std::string na = fs::path(a).filename().string(), nb = fs::path(b).filename().string();
        return na != nb ? na < nb : a < b;
    });
    for (auto& p : paths) {
        Result<TemplateRef> t = loadTemplate(p);
        if (t.value.root)
            r.value.push_back(std::move(t.value));
        r.problems.insert(r.problems.end(), t.problems.begin(), t.problems.end());
    }
    return r;
}

Result<std::vector<GameObject*>> ContentLibrary::stageScene(const fs::path& file) {
    Result<std::vector<GameObject*>> r;
    std::string name = label(file);
    if (!safeRelative(name)) {
        r.problems.push_back({name, "", "scene file must stay inside the asset folder"});
        return r;
    }
    detail::ContentPath found = detail::resolveContentPath(assets_, file);
    // Only a file that is present but refused is reported here; a missing one goes on to the
    // builder.
    if (!found.missing && !found.usable()) {
        r.problems.push_back({name, "", found.problem});
        return r;
    }
    detail::FileBuilder builder(*this, name, detail::FileKind::Scene, r.problems);
    r.value = builder.build(assets_ / file);
    return r;
}

Result<std::vector<GameObject*>> ContentLibrary::buildScene(const fs::path& file,
                                                            const std::function<void()>& beforeBuild) {
    Result<std::vector<GameObject*>> staged = stageScene(file);
    Result<std::vector<GameObject*>> r;
    r.problems = std::move(staged.problems);
    // With problems, beforeBuild is not called and nothing live is made, so a scene load keeps the
    // old scene.
    if (r.ok()) {
        if (beforeBuild)
            beforeBuild();
        // Staging first means a broken file never has half its objects awake.
        std::vector<GameObject*> live = TreeCopier::copy(world_, staged.value, TreeCopier::Mode::Live);
        // The copy returns children too, but callers get only the roots.
        for (GameObject* o : live)
            if (!o->transform().parent())
                r.value.push_back(o);
    }
    // Runs on success and failure alike: the staged objects were only the source for the copy, and
    // nothing else owns them.
    destroyAll(world_, staged.value);
    return r;
}

} // namespace eng
