/*
 * Loads the content of an asset folder into a private World and reports what is wrong with it as
 * text and an exit code. Scenes are staged first, then templates are loaded, then the extra checks
 * look at the result. Problems gather in one list along the way and are printed at the end.
 */
#include "platform/data/Validate.h"

#include <set>

#include "platform/data/ContentLibrary.h"
#include "platform/data/SceneFiles.h"
#include "platform/scene/World.h"

namespace eng {

int runValidate(const std::filesystem::path& assets, std::ostream& out, std::ostream& err,
                const ComponentRegistry& registry, const std::vector<ContentCheck>& checks,
                const std::vector<std::filesystem::path>& extraAssetRoots) {
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
        err << "validate: no asset folder at " << assets.string() << "\n";
        return 2;
    }
    WorldOptions options;
    // Problems are written to err below, so the World's log is kept off the same stream.
    options.logToStderr = false;
    World world(options);
    ContentLibrary& lib = world.provide(std::make_unique<ContentLibrary>(world, assets, registry));
    for (const auto& root : extraAssetRoots)
        lib.addAssetRoot(root);

    Problems problems;
    std::set<std::string> filesWithProblems;
    // Remembers the file of each problem as well, which the template loop uses to avoid repeating
    // a report.
    auto add = [&](const Problems& ps) {
        for (auto& p : ps) {
            filesWithProblems.insert(p.file);
            problems.push_back(p);
        }
    };

    LoadedContent content{world, {}, {}};
    Result<std::vector<std::string>> names = readBuildList(assets);
    add(names.problems);
    for (size_t i = 0; i < names.value.size(); ++i) {
        std::string file = "scenes/" + names.value[i] + ".json";
        // Whatever is there is read (and refused, when it is no regular file or leads elsewhere).
        if (!std::filesystem::exists(std::filesystem::symlink_status(assets / file, ec))) {
            // The problem is placed at the entry in build.json: a missing third scene is reported
            // at /scenes/2.
            add({{"build.json", "/scenes/" + std::to_string(i), "missing scene file " + file}});
            continue;
        }
        Result<std::vector<GameObject*>> staged = lib.stageScene(file);
        add(staged.problems);
        // A scene with problems is still added with whatever was staged, so checks may meet
        // partial scenes and the summary counts them.
        content.scenes.push_back({names.value[i], file, std::move(staged.value)});
    }
    for (const std::string& path : lib.templatePaths()) {
        Result<TemplateRef> t = lib.loadTemplate(path);
        // A template a scene already placed reported its problems then; say nothing twice.
        if (!filesWithProblems.count("Resources/" + path + ".json"))
            add(t.problems);
        // Just the raw pointer is kept. The library's cache keeps the template alive after t is
        // gone.
        if (t.value.root)
            content.templates.push_back({path, t.value.root.get()});
    }
    Problems extra;
    for (auto& check : checks)
        check(content, extra);
    add(extra);

    for (auto& p : problems)
        err << p.text() << "\n";
    out << "validate: " << content.scenes.size() << " scenes, " << content.templates.size() << " templates: ";
    if (problems.empty())
        out << "no problems\n";
    else
        out << problems.size() << (problems.size() == 1 ? " problem\n" : " problems\n");
    return problems.empty() ? 0 : 1;
}

} // namespace eng
