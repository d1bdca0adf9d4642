/*
 * Runs the content validator over broken, clean and hostile asset folders and compares its exit
 * status, its summary and its problem lines. The scene and probe helpers build the JSON texts,
 * TempAssets puts them on disk, and validate() runs the check and splits the error stream into
 * lines. Status 0 stands for content with no problems, 1 for reported problems and 2 for an asset
 * folder that does not exist. Broken cases need one matching line among those reported, whereas
 * hostile cases must produce exactly the expected one.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "HostileFiles.h"
#include "TestComponents.h"
#include "platform/data/Validate.h"

using namespace eng;

namespace {

struct BrokenCase {
    const char* what;
    // Maps a path inside the asset folder to the text of that file. An entry for build.json
    // replaces the default one.
    std::map<std::string, std::string> files; // on top of build.json naming scene "S"
    const char* expected;                     // one line of the report (a prefix for parse errors)
};

// Inserts the text into the array unchanged, so an empty string gives a scene without objects and
// "{}, {}" gives one with two.
std::string scene(const std::string& objects) { return "{\"objects\": [" + objects + "]}"; }
// One object with id 1 and a single Probe, so the problem paths of these cases begin with
// /objects/0/components/0/fields, and a target or reference of 1 points back at this object.
std::string probe(const std::string& fields) {
    return scene("{\"id\": 1, \"name\": \"A\", \"components\": [{\"type\": \"Probe\", \"fields\": " + fields + "}]}");
}

// Paths count from zero, so numbers/1 is the second list element. In the first row, column 14 is
// the stray closing brace after the 13 characters {"objects": [. The value 3000000000 is a whole
// number but exceeds the 32-bit maximum of 2147483647, so it gets a range message, not a kind
// message. A cycle is reported where it closes: object 0 may name parent 2, and the fault is
// placed on object 1, whose parent leads back. Likewise the template cycle is reported in Loop/B,
// which places Loop/A again.
const BrokenCase kBroken[] = {
    {"invalid JSON", {{"scenes/S.json", "{\"objects\": [}"}}, "scenes/S.json: /: invalid JSON: parse error at line 1, column 14"},
    {"no objects array", {{"scenes/S.json", "{\"things\": []}"}}, "scenes/S.json: /things: unknown key 'things' in a scene file"},
    {"unknown object key", {{"scenes/S.json", scene("{\"nmae\": \"A\"}")}}, "scenes/S.json: /objects/0/nmae: unknown key 'nmae' in an object"},
    {"unknown component", {{"scenes/S.json", scene("{\"components\": [{\"type\": \"Nope\"}]}")}},
     "scenes/S.json: /objects/0/components/0/type: unknown component 'Nope'"},
    {"unknown field", {{"scenes/S.json", probe("{\"sped\": 1}")}},
     "scenes/S.json: /objects/0/components/0/fields/sped: unknown field 'sped' on Probe"},
    {"operation named as a field", {{"scenes/S.json", probe("{\"Ping\": 1}")}},
     "scenes/S.json: /objects/0/components/0/fields/Ping: 'Ping' is an operation of Probe, not a field"},
    {"unknown field in a record", {{"scenes/S.json", probe("{\"sounds\": [{\"nam\": \"x\"}]}")}},
     "scenes/S.json: /objects/0/components/0/fields/sounds/0/nam: unknown field 'nam' on Probe"},
    {"string for a float", {{"scenes/S.json", probe("{\"speed\": \"fast\"}")}},
     "scenes/S.json: /objects/0/components/0/fields/speed: wrong kind: expected a number, found a string"},
    {"fraction for an int", {{"scenes/S.json", probe("{\"count\": 2.5}")}},
     "scenes/S.json: /objects/0/components/0/fields/count: wrong kind: expected a whole number, found 2.5"},
    {"int out of range", {{"scenes/S.json", probe("{\"count\": 3000000000}")}},
     "scenes/S.json: /objects/0/components/0/fields/count: out of range for a 32-bit int"},
    {"short vector", {{"scenes/S.json", probe("{\"target\": [1, 2]}")}},
     "scenes/S.json: /objects/0/components/0/fields/target: wrong kind: expected [x, y, z], found 2 values"},
    {"bad list element", {{"scenes/S.json", probe("{\"numbers\": [1, \"two\"]}")}},
     "scenes/S.json: /objects/0/components/0/fields/numbers/1: wrong kind: expected a whole number, found a string"},
    {"unknown enum name", {{"scenes/S.json", probe("{\"mode\": \"Swim\"}")}},
     "scenes/S.json: /objects/0/components/0/fields/mode: unknown value 'Swim'; expected one of Walk, Run, Fly"},
    {"reference to a missing id", {{"scenes/S.json", probe("{\"other\": 42}")}},
     "scenes/S.json: /objects/0/components/0/fields/other: reference to a missing id 42"},
    {"reference of the wrong kind",
     {{"scenes/S.json", scene("{\"id\": 1, \"components\": [{\"type\": \"Probe\", \"fields\": {\"partner\": 5}}, "
                              "{\"type\": \"Size\", \"id\": 5}]}")}},
     "scenes/S.json: /objects/0/components/0/fields/partner: wrong kind: id 5 is a Size, not a component of the field's type"},
    {"object without the referenced component",
     {{"scenes/S.json", scene("{\"id\": 1, \"components\": [{\"type\": \"Probe\", \"fields\": {\"partner\": 2}}]}, "
                              "{\"id\": 2, \"name\": \"Bare\"}")}},
     "scenes/S.json: /objects/0/components/0/fields/partner: object 2 ('Bare') has no component of the field's type"},
    {"duplicate id", {{"scenes/S.json", scene("{\"id\": 1}, {\"id\": 1}")}},
     "scenes/S.json: /objects/1/id: duplicate id 1 (first at /objects/0/id)"},
    {"missing parent", {{"scenes/S.json", scene("{\"id\": 1, \"parent\": 9}")}},
     "scenes/S.json: /objects/0/parent: reference to a missing id 9"},
    {"parent cycle", {{"scenes/S.json", scene("{\"id\": 1, \"name\": \"A\", \"parent\": 2}, {\"id\": 2, \"name\": \"B\", \"parent\": 1}")}},
     "scenes/S.json: /objects/1/parent: parent cycle: 'B' would be inside its own subtree"},
    {"enabled on a plain component",
     {{"scenes/S.json", scene("{\"components\": [{\"type\": \"Size\", \"enabled\": false}]}")}},
     "scenes/S.json: /objects/0/components/0/enabled: Size has no enabled switch"},
    {"missing template placed", {{"scenes/S.json", scene("{\"template\": \"Nope/X\"}")}},
     "scenes/S.json: /objects/0/template: missing template 'Nope/X' (no file Resources/Nope/X.json)"},
    {"missing template referenced", {{"scenes/S.json", probe("{\"pool\": [\"Nope/X\"]}")}},
     "scenes/S.json: /objects/0/components/0/fields/pool/0: missing template 'Nope/X' (no file Resources/Nope/X.json)"},
    {"missing asset", {{"scenes/S.json", probe("{\"picture\": \"textures/none.png\"}")}},
     "scenes/S.json: /objects/0/components/0/fields/picture: missing asset 'textures/none.png'"},
    {"asset outside the asset folder", {{"scenes/S.json", probe("{\"picture\": \"../build.json\"}")}},
     "scenes/S.json: /objects/0/components/0/fields/picture: asset path '../build.json' must stay inside the asset folder"},
    {"unknown operation", {{"scenes/S.json", probe("{\"onPress\": {\"target\": 1, \"operation\": \"Pong\"}}")}},
     "scenes/S.json: /objects/0/components/0/fields/onPress/operation: Probe has no operation 'Pong'"},
    {"template cycle",
     {{"scenes/S.json", scene("{\"template\": \"Loop/A\"}")},
      {"Resources/Loop/A.json", scene("{\"name\": \"A\"}, {\"template\": \"Loop/B\"}")},
      {"Resources/Loop/B.json", scene("{\"template\": \"Loop/A\"}")}},
     "Resources/Loop/B.json: /objects/0/template: template cycle: Loop/A -> Loop/B -> Loop/A"},
    {"template with two roots", {{"scenes/S.json", scene("")}, {"Resources/Two.json", scene("{}, {}")}},
     "Resources/Two.json: /objects: a template holds one object tree; found 2 root objects"},
    {"override of a missing component",
     {{"scenes/S.json", scene("{\"template\": \"T\", \"overrides\": [{\"component\": \"Probe\", \"fields\": {}}]}")},
      {"Resources/T.json", scene("{\"name\": \"T\"}")}},
     "scenes/S.json: /objects/0/overrides/0/component: no component 'Probe' (index 0) on 'T'"},
    {"override of a missing child",
     {{"scenes/S.json", scene("{\"template\": \"T\", \"overrides\": [{\"object\": \"Arm\", \"component\": \"Size\"}]}")},
      {"Resources/T.json", scene("{\"name\": \"T\"}")}},
     "scenes/S.json: /objects/0/overrides/0/object: no object 'Arm' in the placed template"},
    {"missing scene file", {{"build.json", "{\"scenes\": [\"S\", \"Lost\"]}"}, {"scenes/S.json", scene("")}},
     "build.json: /scenes/1: missing scene file scenes/Lost.json"},
    {"scene name that is a path", {{"build.json", "{\"scenes\": [\"../S\"]}"}},
     "build.json: /scenes/0: scene name '../S' must be a plain file name"},
};

// Result of one run: out is the summary text as written, lines the error stream cut at its
// newlines.
struct Outcome {
    int status;
    std::string out;
    std::vector<std::string> lines;
};

// Passes the test registry, so Probe and Size are the only component types the files may use.
// Without checks, only the validator's own rules apply.
Outcome validate(const std::filesystem::path& assets, const std::vector<ContentCheck>& checks = {}) {
    std::ostringstream out, err;
    Outcome r;
    r.status = runValidate(assets, out, err, testRegistry(), checks);
    r.out = out.str();
    std::istringstream in(err.str());
    // getline drops the newline and yields no extra empty line after the last one, so a run
    // without problems leaves lines empty.
    for (std::string line; std::getline(in, line);)
        r.lines.push_back(line);
    return r;
}

} // namespace

TEST(Validate, EachBrokenFileIsRefusedWithItsMessage) {
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.what);
        TempAssets assets;
        // The default goes first because the case's files are written over it: "missing scene
        // file" brings its own build.json that also lists Lost.
        assets.write("build.json", "{\"scenes\": [\"S\"]}");
        for (auto& [path, text] : c.files)
            assets.write(path, text);
        Outcome r = validate(assets.path());
        EXPECT_EQ(r.status, 1);
        bool found = false;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test.
        // It lets the parse error row leave out the parser's own wording after the column.
        for (auto& l : r.lines)
            found = found || l.rfind(c.expected, 0) == 0;
        // Gathers the whole report for the failure message, so a changed wording can be seen next
        // to the expected one.
        std::string all;
        for (auto& l : r.lines)
            all += "  " + l + "\n";
        EXPECT_TRUE(found) << "expected: " << c.expected << "\ngot:\n" << all;
    }
}

TEST(Validate, EveryProblemOfAFileIsReportedOnce) {
    TempAssets assets;
    assets.write("build.json", "{\"scenes\": [\"S\", \"P\"]}");
    // Three faults in one component: the validator must go on after the first and report each of
    // them.
    assets.write("scenes/S.json", probe("{\"speed\": \"x\", \"mode\": \"Swim\", \"other\": 9}"));
    // Both scenes place the same broken template: its own problem is listed once.
    assets.write("scenes/P.json", scene("{\"template\": \"Bad\"}"));
    // Placed by the scene P and by the template User. The unknown component is listed once, under
    // Bad.json, and each file that places Bad gets its own line saying that the template has
    // errors.
    assets.write("Resources/Bad.json", scene("{\"components\": [{\"type\": \"Nope\"}]}"));
    assets.write("Resources/User.json", scene("{\"template\": \"Bad\"}"));
    Outcome r = validate(assets.path());
    EXPECT_EQ(r.status, 1);
    // Compares the complete list, so an extra line, a repeated one or a different order fails the
    // test.
    EXPECT_EQ(r.lines, (std::vector<std::string>{
                           "scenes/S.json: /objects/0/components/0/fields/speed: wrong kind: expected a number, found a string",
                           "scenes/S.json: /objects/0/components/0/fields/mode: unknown value 'Swim'; expected one of Walk, Run, Fly",
                           "scenes/S.json: /objects/0/components/0/fields/other: reference to a missing id 9",
                           "Resources/Bad.json: /objects/0/components/0/type: unknown component 'Nope'",
                           "scenes/P.json: /objects/0/template: template 'Bad' has errors",
                           "Resources/User.json: /objects/0/template: template 'Bad' has errors",
                       }));
    // Three problems in S, one in Bad and one in each of the two files that place it make 6. The
    // scenes are counted although both have errors; the two broken templates are not.
    EXPECT_EQ(r.out, "validate: 2 scenes, 0 templates: 6 problems\n");
}

TEST(Validate, CleanContentExitsZeroAndGameChecksCanRefuseIt) {
    Outcome clean = validate(fixtureAssets());
    EXPECT_EQ(clean.status, 0);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(clean.lines.empty()) << clean.lines.front();
    EXPECT_EQ(clean.out, "validate: 3 scenes, 6 templates: no problems\n");

    // A game rule over what loaded: every piece longer than 15.
    ContentCheck longPieces = [](const LoadedContent& c, Problems& out) {
        // A template whose root has no Size gives a null pointer and is passed over. A size of
        // exactly 15 is refused, since the rule asks for more than 15. The empty second member of
        // the problem is printed as "/", the root of the file.
        for (auto& t : c.templates)
            if (Size* s = t.root->getComponent<Size>(); s && s->size <= 15)
                out.push_back({"Resources/" + t.path + ".json", "", "piece size must be greater than 15"});
        // These expectations run inside the validator's call and confirm that the check is given
        // the scenes along with the templates.
        EXPECT_EQ(c.scenes.size(), 3u);
        EXPECT_EQ(c.scenes[0].objects.size(), 3u);
    };
    Outcome checked = validate(fixtureAssets(), {longPieces});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.lines, (std::vector<std::string>{"Resources/Nested/Inner.json: /: piece size must be greater than 15",
                                                       "Resources/Pieces/Easy/a_piece.json: /: piece size must be greater than 15"}));

    // A folder that does not exist gets its own status, so a caller can tell it from content with
    // problems.
    EXPECT_EQ(validate(fixtureAssets() / "nowhere").status, 2);
}

// Uses the same cases as the scene loading test, so the validator and the loader are held to the
// same messages.
TEST(Validate, HostileFilesAreRefusedWithOneLineEach) {
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.what);
        // The second folder lies beside the asset folder, not in it, and is handed to the case for
        // files that must stay out of reach.
        TempAssets assets, outside;
        assets.write("build.json", "{\"scenes\": [\"S\"]}");
        c.lay(assets, outside.path());
        Outcome r = validate(assets.path());
        EXPECT_EQ(r.status, 1);
        // The whole list is compared, so a second line caused by the same fault would fail the
        // case.
        EXPECT_EQ(r.lines, std::vector<std::string>{c.expected});
    }
}

TEST(Validate, SymbolicLinksWithinTheAssetFolderAreFollowed) {
    TempAssets assets;
    assets.write("build.json", "{\"scenes\": [\"S\"]}");
    assets.write("shared/S.json", scene("{\"template\": \"T\"}"));
    assets.write("shared/T.json", scene("{\"name\": \"T\"}"));
    // Made by hand because create_symlink does not create parent folders, and write() has only
    // created shared.
    std::filesystem::create_directories(assets.path() / "scenes");
    std::filesystem::create_directories(assets.path() / "Resources");
    // A relative target is resolved from the folder of the link, here scenes, so it leads to
    // shared/S.json. The next link uses the full path, which covers both forms.
    std::filesystem::create_symlink("../shared/S.json", assets.path() / "scenes/S.json");
    std::filesystem::create_symlink(assets.path() / "shared/T.json", assets.path() / "Resources/T.json");
    Outcome r = validate(assets.path());
    EXPECT_EQ(r.status, 0) << (r.lines.empty() ? "" : r.lines.front());
    // T is counted once, through its link in Resources; its real file under shared does not count
    // as another template.
    EXPECT_EQ(r.out, "validate: 1 scenes, 1 templates: no problems\n");
}
