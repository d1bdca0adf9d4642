// libFuzzer target for the scene and template loader: the input is a scene file, optionally
// followed by "\n----\n" and a template file the scene can place or name as "Fuzz". Beyond "no
// crash, no hang": a scene that stages without problems also builds live, with the same objects,
// and every problem names the file it is about.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "TestComponents.h"
#include "platform/data/ContentLibrary.h"

namespace {

namespace fs = std::filesystem;

fs::path gAssets;

void writeFile(const fs::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::abort();
}

void checkNamed(const eng::Problems& problems) {
    for (const eng::Problem& p : problems)
        if (p.reason.empty() || (p.file != "scenes/S.json" && p.file.rfind("Resources/", 0) != 0))
            fail("a problem that names no content file: " + p.text());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The fixture content (templates the scene can place, a texture it can name) in a private
    // folder, so each input only replaces the two fuzzed files.
    gAssets = fs::temp_directory_path() / ("scene-loader-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(gAssets);
    fs::copy(fixtureAssets(), gAssets, fs::copy_options::recursive);
    fs::create_directories(gAssets / "scenes");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kSeparator = "\n----\n";
    size_t cut = input.find(kSeparator);
    writeFile(gAssets / "scenes/S.json", input.substr(0, cut));
    if (cut == std::string_view::npos)
        fs::remove(gAssets / "Resources/Fuzz.json");
    else
        writeFile(gAssets / "Resources/Fuzz.json", input.substr(cut + kSeparator.size()));

    eng::World world(quietWorld());
    auto& library = world.provide(std::make_unique<eng::ContentLibrary>(world, gAssets, testRegistry()));
    eng::Result<std::vector<eng::GameObject*>> staged = library.stageScene("scenes/S.json");
    checkNamed(staged.problems);
    size_t stagedCount = staged.value.size();
    for (eng::GameObject* o : staged.value)
        if (!o->transform().parent())
            world.destroy(o);
    if (cut != std::string_view::npos)
        checkNamed(library.loadTemplate("Fuzz").problems);
    if (staged.ok()) {
        eng::Result<std::vector<eng::GameObject*>> live = library.buildScene("scenes/S.json");
        if (!live.ok())
            fail("staged without problems but not built: " + live.problems.front().text());
        size_t liveCount = 0;
        std::vector<eng::Transform*> open;
        for (eng::GameObject* root : live.value)
            open.push_back(&root->transform());
        while (!open.empty()) {
            eng::Transform* t = open.back();
            open.pop_back();
            ++liveCount;
            for (eng::Transform* child : t->children())
                open.push_back(child);
        }
        if (liveCount != stagedCount)
            fail("the live scene has " + std::to_string(liveCount) + " objects, staged " + std::to_string(stagedCount));
        world.frame(1.0 / 60);
    }
    return 0;
}
