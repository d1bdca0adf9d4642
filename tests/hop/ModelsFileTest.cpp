/*
 * Checks the translation between a Models catalogue and its serialized byte stream in both
 * directions. Catalogues built in memory are encoded, decoded and encoded again, and the bytes are
 * compared with a graph assembled by hand and with a stored sample file. Spoilt graphs go straight
 * to fromGraph, while damaged bytes go through decode; both must be refused. Throughout, the
 * selection counts as an object shared with the models array, so identity is compared, not just
 * field values.
 */
#include <gtest/gtest.h>

#include <memory>

#include "hop/ModelsFile.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"
#include "platform/store/SafeFile.h"

using namespace eng::nrbf;
using ModelsNamespace::ModelData;
using ModelsNamespace::Models;

namespace {

// Numbers follow positions and only the first model is unlocked. at() throws if selected is past
// the end, so a mistaken test can't build a dangling selection.
Models catalogue(std::initializer_list<const char*> names, size_t selected) {
    Models m;
    int i = 0;
    for (const char* n : names) {
        m.models.push_back(std::make_shared<ModelData>(ModelData{i, n, i == 0}));
        ++i;
    }
    m.selectedModel = m.models.at(selected);
    return m;
}

// A view without a copy: the string must outlive the span.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// A graph as the standard serializer would read it from its own file, built by hand.
Graph handGraph(const std::string& library) {
    Graph g;
    // Root and array are added empty to fix their indices at 0 and 1, and get their bodies once
    // the elements they refer to exist. The loop then adds name 2, element 3, name 4, element 5.
    // The refusal test relies on these numbers.
    const ObjectIndex root = g.add(Object{});
    const ObjectIndex array = g.add(Object{});
    std::vector<Value> items;
    for (int i = 0; i < 2; ++i) {
        // Added in a statement of its own, so the name always comes before its element and the
        // indices stay predictable.
        const ObjectIndex name = g.add(Object{0, false, StringObject{i == 0 ? "Classic" : "Lava"}});
        items.push_back(Value::ref(g.add(Object{
            0, false,
            ClassObject{"ModelsNamespace.ModelData", library, true,
                        {{"modelNumber", MemberType::of(PrimitiveType::Int32), Value::of(Primitive::int32(i))},
                         {"modelName", MemberType::string(), Value::ref(name)},
                         {"unlocked", MemberType::of(PrimitiveType::Boolean), Value::of(Primitive::boolean(true))}}}})));
    }
    g.objects[array].body = ArrayObject{MemberType::userClass("ModelsNamespace.ModelData", library), false, items};
    // selectedModel reuses the reference items[1], so both lead to object 5, as in a catalogue
    // whose selection is its second model.
    g.objects[root].body = ClassObject{
        "ModelsNamespace.Models", library, true,
        {{"models", MemberType::userClass("ModelsNamespace.ModelData[]", library), Value::ref(array)},
         {"selectedModel", MemberType::userClass("ModelsNamespace.ModelData", library), items[1]}}};
    g.root = root;
    return g;
}

} // namespace

TEST(ModelsFile, WritesTheSerializersLayoutAndReadsItBackWithTheSelectionShared) {
    const Models m = catalogue({"Classic", "Lava", "Ice"}, 1);
    const std::string bytes = ModelsFile::encode(m);
    ASSERT_FALSE(bytes.empty());
    ReadResult read = readNrbf(bytesOf(bytes));
    ASSERT_TRUE(read) << read.error->reason;
    EXPECT_EQ(std::get<ClassObject>(read.graph.objects[read.graph.root].body).library(), ModelsFile::kLibrary);

    ModelsFile::Decoded d = ModelsFile::decode(bytes);
    ASSERT_TRUE(d) << *d.error;
    ASSERT_EQ(d.models.models.size(), 3u);
    EXPECT_EQ(d.models.models[2]->modelName, "Ice");
    EXPECT_EQ(d.models.models[2]->modelNumber, 2);
    EXPECT_TRUE(d.models.models[0]->unlocked);
    EXPECT_FALSE(d.models.models[1]->unlocked);
    // One object, not a copy: the selection is the array's element.
    EXPECT_EQ(d.models.selectedModel, d.models.models[1]);
    // Encoding the decoded catalogue must give the same bytes, which shows that decoding lost
    // nothing the layout depends on, the shared selection included.
    EXPECT_EQ(ModelsFile::encode(d.models), bytes);

    // The layer lays out the hand-built graph of the same catalogue byte for byte the same.
    Models two = catalogue({"Classic", "Lava"}, 1);
    // catalogue() unlocks only the first model, while the hand-built graph has both unlocked.
    two.models[1]->unlocked = true;
    WriteResult hand = writeNrbf(handGraph(ModelsFile::kLibrary));
    ASSERT_TRUE(hand);
    EXPECT_EQ(ModelsFile::encode(two), hand.bytes);
}

TEST(ModelsFile, AcceptsAnyLibraryNameOnReading) {
    WriteResult w = writeNrbf(handGraph("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"));
    ASSERT_TRUE(w);
    ModelsFile::Decoded d = ModelsFile::decode(w.bytes);
    ASSERT_TRUE(d) << *d.error;
    EXPECT_EQ(d.models.selectedModel, d.models.models[1]);
}

TEST(ModelsFile, RefusesWhatIsNotACatalogue) {
    struct Case {
        const char* what;
        std::function<void(Graph&)> spoil;
    };
    // These three helpers pick objects out of a handGraph() by index: the root, the first element
    // (3) and the array (1). They return references, so a case changes the graph in place.
    auto root = [](Graph& g) -> ClassObject& { return std::get<ClassObject>(g.objects[g.root].body); };
    auto element = [](Graph& g) -> ClassObject& { return std::get<ClassObject>(g.objects[3].body); };
    auto array = [](Graph& g) -> ArrayObject& { return std::get<ArrayObject>(g.objects[1].body); };
    // Layouts are shared and immutable: a spoilt one is a changed copy.
    auto reshape = [](ClassObject& c, const std::function<void(ClassLayout&)>& change) {
        auto copy = std::make_shared<ClassLayout>(*c.layout);
        change(*copy);
        c.layout = std::move(copy);
    };
    const std::vector<Case> cases = {
        {"another root class", [&](Graph& g) { reshape(root(g), [](ClassLayout& l) { l.name = "ModelsNamespace.Other"; }); }},
        {"a missing member",
         [&](Graph& g) {
             // Name, type and value are all removed together. The graph stays consistent in
             // itself, and only the member count is wrong.
             reshape(root(g), [](ClassLayout& l) {
                 l.memberNames.pop_back();
                 l.memberTypes.pop_back();
             });
             root(g).values.pop_back();
         }},
        {"members renamed", [&](Graph& g) { reshape(root(g), [](ClassLayout& l) { l.memberNames[0] = "list"; }); }},
        {"models null", [&](Graph& g) { root(g).values[0] = Value::null(); }},
        {"models not an array", [&](Graph& g) { root(g).values[0] = Value::ref(3); }},
        {"an empty array", [&](Graph& g) { array(g).items.clear(); }},
        {"a null element", [&](Graph& g) { array(g).items[0] = Value::null(); }},
        {"one element twice", [&](Graph& g) { array(g).items[0] = array(g).items[1]; }},
        {"an element of another class",
         [&](Graph& g) { reshape(element(g), [](ClassLayout& l) { l.name = "ModelsNamespace.Models"; }); }},
        {"modelNumber of another type",
         [&](Graph& g) {
             // Layout and value change together here, so the declared type is what gets refused.
             // The case after this one changes the value alone and leaves the layout saying Int32.
             reshape(element(g), [](ClassLayout& l) { l.memberTypes[0] = MemberType::of(PrimitiveType::Int64); });
             element(g).values[0] = Value::of(Primitive::int64(0));
         }},
        {"a modelNumber value of another type", [&](Graph& g) { element(g).values[0] = Value::of(Primitive::int64(0)); }},
        {"unlocked of another type",
         [&](Graph& g) {
             reshape(element(g), [](ClassLayout& l) { l.memberTypes[2] = MemberType::of(PrimitiveType::Int32); });
             element(g).values[2] = Value::of(Primitive::int32(1));
         }},
        {"modelName not a string", [&](Graph& g) { element(g).values[1] = Value::ref(1); }},
    };
    for (const Case& c : cases) {
        // A new graph for each case, since spoiling alters it and the changes would otherwise pile
        // up.
        Graph g = handGraph(ModelsFile::kLibrary);
        c.spoil(g);
        EXPECT_FALSE(ModelsFile::fromGraph(g)) << c.what;
    }
    EXPECT_FALSE(ModelsFile::decode(std::string("not a stream")));
    const std::string good = ModelsFile::encode(catalogue({"Classic", "Lava"}, 0));
    // Cuts at nothing, one byte, half way and one byte short of the end. The last shows that even
    // a stream lacking just its final byte is refused.
    for (size_t cut : {size_t{0}, size_t{1}, good.size() / 2, good.size() - 1})
        EXPECT_FALSE(ModelsFile::decode(good.substr(0, cut))) << "cut at " << cut;
}

TEST(ModelsFile, ASelectionOutsideTheArrayIsDroppedForTheCallerToRepair) {
    Graph g = handGraph(ModelsFile::kLibrary);
    auto& top = std::get<ClassObject>(g.objects[g.root].body);
    // A null selection is no reason to refuse the file: decoding succeeds and leaves the choice of
    // another model to the caller.
    top.values[1] = Value::null();
    ModelsFile::Decoded d = ModelsFile::fromGraph(g);
    ASSERT_TRUE(d);
    EXPECT_EQ(d.models.selectedModel, nullptr);

    // A ModelData of its own, equal to an element but not one of them.
    Models copy = catalogue({"Classic", "Lava"}, 0);
    // Same number, name and ownership as element 0, but a separate object. It is written as one,
    // and on reading it matches no element, so the selection comes back null.
    copy.selectedModel = std::make_shared<ModelData>(*copy.models[0]);
    d = ModelsFile::decode(ModelsFile::encode(copy));
    ASSERT_TRUE(d) << *d.error;
    EXPECT_EQ(d.models.selectedModel, nullptr);
}

TEST(ModelsFile, AFileTheStandardSerializerWroteRoundTripsByteForByte) {
    // Written by BinaryFormatter (Mono) from a game file: model 3 owned and selected, model 5
    // renamed with accented letters. The selection comes before its element in the stream, so the
    // element ids have a gap.
    std::string bytes;
    // The directory macro expands to a string literal that joins with the path after it, so the
    // build has to define it.
    ASSERT_FALSE(eng::readWholeFile(BLITZORB_TEST_SOURCE_DIR "/tests/hop/interop/mono-selected-3.dat", bytes));
    ModelsFile::Decoded d = ModelsFile::decode(bytes);
    ASSERT_TRUE(d) << *d.error;
    ASSERT_EQ(d.models.models.size(), 12u);
    EXPECT_EQ(d.models.selectedModel, d.models.models[3]);
    EXPECT_TRUE(d.models.models[3]->unlocked);
    // The letters are UTF-8, two bytes each. The t ends the escape before it, as it isn't a
    // hexadecimal digit.
    EXPECT_EQ(d.models.models[5]->modelName, "Gold \xc3\xa9t\xc3\xa9");
    // Only the catalogue is passed on, not the original ids, so the encoder has to arrive at the
    // same numbering, gap included, by itself.
    EXPECT_EQ(ModelsFile::encode(d.models), bytes);
}
