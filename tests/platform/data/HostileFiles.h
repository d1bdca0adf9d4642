/*
 * Builds the table of broken content folders and the one problem line each should give. Small
 * helpers put the JSON text together, and each case holds a function that writes its files when a
 * test calls it. The cases cover numbers too large for a double, nesting and parent chains past
 * their limits, FIFOs in place of files, and symbolic links that leave the asset folder.
 */
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TestComponents.h"

// Content files made to break the loader: each case lays out a folder with build.json naming
// scene "S" and expects exactly one problem line, from validate and from a scene load alike.
struct HostileCase {
    const char* what;
    // One case writes its own build.json, so the usual one has to be in place before this runs,
    // not after. `outside` must be an existing folder beyond the asset folder; link targets are
    // written there.
    std::function<void(const TempAssets&, const std::filesystem::path& outside)> lay;
    std::string expected; // the whole problem line
    const char* templatePath = nullptr; // a load reaches the file through this template, else through scene S
};

inline std::string hostileScene(const std::string& objects) { return "{\"objects\": [" + objects + "]}"; }

// A chain of `n` objects, each the parent of the next.
inline std::string parentChain(int n) {
    // Ids count from 1 and the first object has no parent: n = 3 gives ids 1, 2 and 3, with 2
    // under 1 and 3 under 2.
    std::string objects;
    for (int i = 0; i < n; ++i)
        objects += (i ? ", " : "") + std::string("{\"id\": ") + std::to_string(i + 1) +
                   (i ? ", \"parent\": " + std::to_string(i) : std::string()) + "}";
    return hostileScene(objects);
}

inline std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

inline std::vector<HostileCase> hostileCases() {
    // The text is copied into the returned function, which runs long after this call has ended.
    auto sceneIs = [](std::string text) {
        return [text](const TempAssets& a, const std::filesystem::path&) { a.write("scenes/S.json", text); };
    };
    // This path has five steps, so a field nested 123 deeper stands at step 128, the last one
    // allowed. That is why the nested objects expect 123 times "/a" where the bare arrays expect
    // 128 times "/0".
    const std::string probeAt = "/objects/0/components/0/fields";
    auto probe = [](const std::string& fields) {
        return hostileScene("{\"components\": [{\"type\": \"Probe\", \"fields\": " + fields + "}]}");
    };
    // Paths count from 0, so in the long parent chain /objects/256 is the 257th object, the first
    // one past 256 levels.
    return {
        {"number beyond double range", sceneIs(probe("{\"speed\": 1e400}")),
         "scenes/S.json: " + probeAt + "/speed: number out of range: 1e400"},
        {"negative number beyond double range", sceneIs(probe("{\"target\": [0, -1e400, 0]}")),
         "scenes/S.json: " + probeAt + "/target/1: number out of range: -1e400"},
        {"number beyond double range in build.json",
         [](const TempAssets& a, const std::filesystem::path&) { a.write("build.json", "{\"scenes\": [\"S\", 1e999]}"); },
         "build.json: /scenes/1: number out of range: 1e999"},
        {"arrays nested 100,000 deep", sceneIs(repeat("[", 100000) + repeat("]", 100000)),
         "scenes/S.json: " + repeat("/0", 128) + ": JSON nested deeper than 128 levels"},
        {"objects nested 100,000 deep", sceneIs(probe(repeat("{\"a\": ", 100000) + "1" + repeat("}", 100000))),
         "scenes/S.json: " + probeAt + repeat("/a", 123) + ": JSON nested deeper than 128 levels"},
        {"parent chain 100,000 deep", sceneIs(parentChain(100000)),
         "scenes/S.json: /objects/256/parent: the hierarchy is deeper than 256 levels"},
        {"template that makes the hierarchy too deep",
         [](const TempAssets& a, const std::filesystem::path&) {
             // The same 200 objects serve as template and as scene, and neither is too deep by
             // itself. Cutting the closing "]}" reopens the object list, so the placed template
             // becomes entry 200, the index in the expected line.
             std::string chain = parentChain(200);
             a.write("Resources/Tall.json", chain);
             // Object 60 places a 200-level template under 59 ancestors: 259 levels.
             a.write("scenes/S.json", chain.substr(0, chain.size() - 2) + ", {\"parent\": 59, \"template\": \"Tall\"}]}");
         },
         "scenes/S.json: /objects/200/parent: the hierarchy is deeper than 256 levels"},
        {"FIFO for the scene file",
         [](const TempAssets& a, const std::filesystem::path&) {
             // mkfifo makes no parent folders. Opening a FIFO for reading waits for a writer, so a
             // loader that opens before it looks at the kind of file would hang here instead of
             // reporting.
             std::filesystem::create_directories(a.path() / "scenes");
             ::mkfifo((a.path() / "scenes/S.json").c_str(), 0600);
         },
         "scenes/S.json: /: is a FIFO, not a regular file"},
        {"symbolic link leading out of the asset folder",
         [](const TempAssets& a, const std::filesystem::path& outside) {
             std::filesystem::create_directories(a.path() / "scenes");
             // The temporary stream closes at the end of the statement, so the target is fully
             // written before the link to it is made.
             std::ofstream(outside / "Elsewhere.json") << hostileScene("");
             std::filesystem::create_symlink(outside / "Elsewhere.json", a.path() / "scenes/S.json");
         },
         "scenes/S.json: /: leads out of the asset folder (through a symbolic link)"},
        {"FIFO for an asset file",
         [probe](const TempAssets& a, const std::filesystem::path&) {
             // The scene file itself is a regular one, so the problem is reported at the field
             // that names the picture, not under the picture's own path.
             a.write("scenes/S.json", probe("{\"picture\": \"textures/p.png\"}"));
             std::filesystem::create_directories(a.path() / "textures");
             ::mkfifo((a.path() / "textures/p.png").c_str(), 0600);
         },
         "scenes/S.json: " + probeAt + "/picture: textures/p.png is a FIFO, not a regular file"},
        {"scene folder that is a symbolic link leading out",
         [](const TempAssets& a, const std::filesystem::path& outside) {
             // Here the folder is the link and S.json inside it is a regular file, so looking at
             // the last part of the path alone would miss it.
             std::filesystem::create_directories(outside / "scenes");
             std::ofstream(outside / "scenes/S.json") << hostileScene("");
             std::filesystem::create_directory_symlink(outside / "scenes", a.path() / "scenes");
         },
         "scenes/S.json: /: leads out of the asset folder (through a symbolic link)"},
        {"template behind a symbolic link leading out",
         [](const TempAssets& a, const std::filesystem::path& outside) {
             // The trailing "Out" is the template path: a load asks for it by that name, without
             // the folder or the ending, and the problem names the file it stands for.
             a.write("scenes/S.json", hostileScene(""));
             std::ofstream(outside / "Out.json") << hostileScene("{}");
             std::filesystem::create_directories(a.path() / "Resources");
             std::filesystem::create_symlink(outside / "Out.json", a.path() / "Resources/Out.json");
         },
         "Resources/Out.json: /: leads out of the asset folder (through a symbolic link)", "Out"},
    };
}
