/*
 * Tests reading and writing of NRBF, the .NET binary serialization format, and its JSON form.
 * Sample graphs are written to bytes, read back, turned into JSON and encoded again, and the
 * results are compared both as graphs and byte for byte. Hand-built streams cover the refusals:
 * each breaks one rule and names a piece of the reason it expects. Truncated and randomly altered
 * streams check that the reader copes with damage, and the last tests pin the JSON error texts and
 * the handling of shared ids.
 */
#include "platform/nrbf/GraphJson.h"
#include "platform/nrbf/NrbfCommand.h"
#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

#include "SampleGraphs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

using namespace eng::nrbf;

// A view without a copy: the string must live until the reader returns. A temporary passed inside
// the same call expression does.
std::span<const std::uint8_t> span(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// EXPECT is used because ASSERT cannot return from a function that yields a value. On an error the
// test is marked failed, but the bytes are still returned.
std::string write(const Graph& g) {
    WriteResult w = writeNrbf(g);
    EXPECT_FALSE(w.error) << w.error->reason;
    return w.bytes;
}

// Little-endian stream builder for hand-made inputs.
struct Bytes {
    std::string s;
    // Keeps only the low byte, so 0xFF and -1 give the same result. The builder returns itself to
    // let records be chained.
    Bytes& u8(int v) {
        s.push_back(static_cast<char>(v));
        return *this;
    }
    // The cast to unsigned makes the shifts give two's complement bytes for negative values: -1
    // becomes FF FF FF FF.
    Bytes& i32(std::int64_t v) {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<int>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    // Writes the length as one byte, which holds for strings of up to 127 bytes. From 128 on the
    // format spreads the length over several bytes, seven bits in each.
    Bytes& str(const std::string& t) {
        u8(static_cast<int>(t.size()));
        s += t;
        return *this;
    }
    // Record 0 with the root's id, the header id -1 and version 1.0. The root id can be changed to
    // name an object that does not exist.
    Bytes& header(int root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
};

// Both at and std::get throw on a wrong index or a different kind of object, so a bad graph fails
// the test instead of reading stray memory.
const ClassObject& classAt(const Graph& g, ObjectIndex i) { return std::get<ClassObject>(g.objects.at(i).body); }

TEST(Nrbf, ModelsLayoutIsTheStandardSerializersByteForByte) {
    // Element 1 selected: the serializer meets it before the array, and its second lookup inside
    // the array still moves the id counter, so element 2 gets id 7, not 6.
    const std::string lib = samples::library;
    Bytes expected;
    expected.header().u8(12).i32(2).str(lib);
    // Record 5 is a class with its library. Two members of kind 4, class from a library, are
    // followed by their type names, each with library 2, and then by the library of the class
    // itself.
    expected.u8(5).i32(1).str("ModelsNamespace.Models").i32(2).str("models").str("selectedModel").u8(4).u8(4);
    expected.str("ModelsNamespace.ModelData[]").i32(2).str("ModelsNamespace.ModelData").i32(2).i32(2);
    // Record 9 is a reference: the root points to the array, id 3, and to the selected element, id
    // 4.
    expected.u8(9).i32(3).u8(9).i32(4);
    expected.u8(7).i32(3).u8(0).i32(1).i32(3).u8(4).str("ModelsNamespace.ModelData").i32(2);
    // The array refers to its elements in order as 5, 4 and 7. The middle one is the object the
    // root already named.
    expected.u8(9).i32(5).u8(9).i32(4).u8(9).i32(7);
    // Object 4 is the first ModelData in the stream, so it spells out the member names and types
    // that later ones borrow.
    expected.u8(5).i32(4).str("ModelsNamespace.ModelData").i32(3).str("modelNumber").str("modelName").str("unlocked");
    expected.u8(0).u8(1).u8(0).u8(8).u8(1).i32(2);
    expected.i32(1).u8(6).i32(8).str("b").u8(1);
    // Record 1 is an object that reuses a layout: id 5, layout taken from object 4, then the bare
    // values 0, "a" and false.
    expected.u8(1).i32(5).i32(4).i32(0).u8(6).i32(9).str("a").u8(0);
    expected.u8(1).i32(7).i32(4).i32(2).u8(6).i32(10).str("c").u8(0);
    expected.u8(11);
    EXPECT_EQ(write(samples::models({"a", "b", "c"}, 1)), expected.s);

    // Element 0 selected: it is the object looked up last, so the ids run without a gap.
    const std::string first = write(samples::models({"a", "b", "c"}, 0));
    const ReadResult read = readNrbf(span(first));
    ASSERT_TRUE(read) << read.error->reason;
    std::vector<std::int32_t> ids;
    for (const Object& o : read.graph.objects)
        ids.push_back(o.id);
    // Ids follow stream order: root 1, array 3, then each element before its name string. Id 2 is
    // missing because it belongs to the library, which is not an object. Elements take 4, 5 and 6,
    // and strings 7, 8 and 9.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 3, 4, 7, 5, 8, 6, 9}));
}

TEST(Nrbf, ModelsRoundTripKeepsTheSelectedModelIdentical) {
    // The first, second and last element, so the shared object is met at both ends of the array as
    // well as inside it.
    for (int selected : {0, 1, 4}) {
        const Graph original = samples::models({"Classic", "Lava", "Ice", "Night", "Gold"}, selected);
        const std::string bytes = write(original);
        const ReadResult read = readNrbf(span(bytes));
        ASSERT_TRUE(read) << read.error->reason;
        EXPECT_TRUE(equivalent(original, read.graph));
        const ClassObject& root = classAt(read.graph, read.graph.root);
        ASSERT_EQ(root.size(), 2u);
        const auto& array = std::get<ArrayObject>(read.graph.objects.at(root.values[0].object).body);
        ASSERT_EQ(array.items.size(), 5u);
        for (const Value& item : array.items)
            EXPECT_EQ(classAt(read.graph, item.object).layout, classAt(read.graph, array.items[0].object).layout)
                << "the objects of one class share its layout";
        EXPECT_EQ(root.values[1].object, array.items[static_cast<std::size_t>(selected)].object)
            << "selectedModel must be the array's element, not a copy";
        EXPECT_EQ(write(read.graph), bytes);
    }
}

TEST(Nrbf, EveryKindRoundTripsThroughBytesAndJson) {
    const Graph original = samples::everything();
    const std::string bytes = write(original);
    const ReadResult read = readNrbf(span(bytes));
    ASSERT_TRUE(read) << read.error->reason << " at " << read.error->offset;
    EXPECT_TRUE(equivalent(original, read.graph));
    EXPECT_EQ(write(read.graph), bytes);

    Graph fromJson;
    // The call returns an error or nothing, and fills the graph through its second argument.
    const auto error = graphFromJson(graphToJson(read.graph), fromJson);
    ASSERT_FALSE(error) << error->reason;
    EXPECT_TRUE(equivalent(read.graph, fromJson));
    EXPECT_EQ(write(fromJson), bytes);

    // The 300 trailing nulls travel as one run, the lone ones as single null records.
    EXPECT_NE(bytes.find(std::string("\x0e\x2c\x01\x00\x00", 5)), std::string::npos);
    // Record 13 holds its count in one byte, here 2. Record 14 above uses four, low byte first:
    // 0x012C = 300. The length passed to std::string is needed there because the pattern contains
    // zero bytes.
    EXPECT_NE(bytes.find(std::string("\x0d\x02", 2)), std::string::npos);
}

TEST(Nrbf, DumpThenEncodeReproducesTheFile) {
    // The random suffix keeps runs going on at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("nrbf-cmd-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    const std::string bytes = write(samples::models({"Classic", "Lava"}, 1));
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before the dump opens it.
    std::ofstream(dir / "modelsInfo.dat", std::ios::binary) << bytes;

    std::ostringstream json, err;
    ASSERT_EQ(runNrbfDump(dir / "modelsInfo.dat", json, err), 0) << err.str();
    EXPECT_NE(json.str().find("\"ModelsNamespace.Models\""), std::string::npos);
    std::ofstream(dir / "models.json") << json.str();
    ASSERT_EQ(runNrbfEncode(dir / "models.json", dir / "again.dat", err), 0) << err.str();
    std::ifstream again(dir / "again.dat", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(again), {}) == bytes);

    // Half of the stream must make the command return 1 and say at which byte reading failed.
    std::ofstream(dir / "bad.dat", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ostringstream none, why;
    EXPECT_EQ(runNrbfDump(dir / "bad.dat", none, why), 1);
    EXPECT_NE(why.str().find("at byte"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Nrbf, EveryTruncationIsRefused) {
    for (const std::string& bytes : {write(samples::models({"a", "b"}, 1)), write(samples::everything())}) {
        // Starts with the empty input and ends with a stream that lacks only its last byte, the
        // end record.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            const ReadResult r = readNrbf(span(bytes.substr(0, n)));
            ASSERT_TRUE(r.error) << "prefix of " << n << " bytes accepted";
            EXPECT_FALSE(r.error->reason.empty());
        }
    }
}

struct Corrupt {
    const char* name;
    std::string bytes;
    const char* reason; // a piece of the expected reason
};

std::vector<Corrupt> corruptions() {
    // A class without a library, record 4, with one Int32 member, code 8 of kind 0. The member's
    // value is left out, so the caller has to append it before the next record.
    auto cls = [](Bytes b, int id = 1) { return b.u8(4).i32(id).str("C").i32(1).str("v").u8(0).u8(8); };
    std::vector<Corrupt> c;
    c.push_back({"NoHeader", Bytes{}.u8(1).i32(1).i32(1).i32(1).i32(0).u8(11).s, "header"});
    c.push_back({"Version", Bytes{}.u8(0).i32(1).i32(-1).i32(2).i32(0).u8(11).s, "version"});
    c.push_back({"MethodCall", Bytes{}.header().u8(21).i32(0).u8(11).s, "record type 21"});
    c.push_back({"UnknownRecord", Bytes{}.header().u8(0xFF).u8(11).s, "record type 255"});
    // The header names root 9 while the only object has id 1.
    c.push_back({"RootMissing", cls(Bytes{}.header(9)).i32(5).u8(11).s, "root object 9"});
    c.push_back({"TrailingBytes", cls(Bytes{}.header()).i32(5).u8(11).u8(0).s, "after the message end"});
    c.push_back({"UndeclaredLibrary",
                 Bytes{}.header().u8(5).i32(1).str("C").i32(0).i32(7).u8(11).s, "library 7"});
    c.push_back({"EmptyLibraryName", Bytes{}.header().u8(12).i32(2).str("").u8(11).s, "empty name"});
    // The count must be checked against the bytes left before it is used, or a few bytes could ask
    // for two billion members.
    c.push_back({"MemberCountHuge", Bytes{}.header().u8(4).i32(1).str("C").i32(0x7FFFFFFF).u8(11).s,
                 "more than the bytes left"});
    c.push_back({"MemberCountNegative", Bytes{}.header().u8(4).i32(1).str("C").i32(-1).u8(11).s, "negative"});
    c.push_back({"MemberKind", Bytes{}.header().u8(4).i32(1).str("C").i32(1).str("v").u8(9).u8(11).s,
                 "member type kind"});
    // Code 17 stands for null in the format's list of primitives, so a member cannot be declared
    // with it.
    c.push_back({"PrimitiveCodeNull", Bytes{}.header().u8(4).i32(1).str("C").i32(1).str("v").u8(0).u8(17).s,
                 "not a value type"});
    // Each length byte adds seven bits and its top bit announces another. Five full bytes give 35
    // bits, more than a 31-bit length can hold.
    c.push_back({"StringLengthOverflow", Bytes{}.header().u8(6).i32(1).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0x7F).s,
                 "31 bits"});
    // The length is 0x10 + 0x4E * 128 = 10000, with no bytes after it.
    c.push_back({"StringLongerThanInput", Bytes{}.header().u8(6).i32(1).u8(0x90).u8(0x4E).s, "0 left"});
    // C3 opens a two-byte sequence, but 28 is not a continuation byte.
    c.push_back({"InvalidUtf8", Bytes{}.header().u8(6).i32(1).str("\xc3\x28").u8(11).s, "UTF-8"});
    // C0 AF spells the one-byte character '/' in two bytes, which UTF-8 forbids.
    c.push_back({"OverlongUtf8", Bytes{}.header().u8(6).i32(1).str("\xc0\xaf").u8(11).s, "UTF-8"});
    c.push_back({"BooleanTwo",
                 Bytes{}.header().u8(4).i32(1).str("C").i32(1).str("v").u8(0).u8(1).u8(2).u8(11).s, "boolean"});
    c.push_back({"MissingReference", Bytes{}.header().u8(16).i32(1).i32(1).u8(9).i32(42).u8(11).s, "missing object 42"});
    // The second object borrows the layout of object 1 correctly, so the repeated id is its only
    // fault.
    c.push_back({"DuplicateId", cls(Bytes{}.header()).i32(1).u8(1).i32(1).i32(1).i32(2).u8(11).s, "used twice"});
    c.push_back({"UnknownMetadata", Bytes{}.header().u8(1).i32(1).i32(5).u8(11).s, "metadata 5"});
    c.push_back({"Rectangular", Bytes{}.header().u8(7).i32(1).u8(2).i32(2).i32(1).i32(1).u8(2).u8(11).s, "shape 2"});
    c.push_back({"RankTwo", Bytes{}.header().u8(7).i32(1).u8(0).i32(2).i32(1).i32(1).u8(2).u8(11).s, "rank 2"});
    c.push_back({"ArrayLengthNegative", Bytes{}.header().u8(16).i32(1).i32(-5).u8(11).s, "negative"});
    c.push_back({"PrimitiveArrayTooLong", Bytes{}.header().u8(15).i32(1).i32(0x7FFFFFFF).u8(8).u8(11).s,
                 "bytes left"});
    // The run is exactly as long as the array, so unlike the next case it does not overrun it; the
    // sheer number of values has to be refused.
    c.push_back({"NullRunHuge", Bytes{}.header().u8(16).i32(1).i32(0x7FFFFFFF).u8(14).i32(0x7FFFFFFF).u8(11).s,
                 "values"});
    c.push_back({"NullRunPastEnd", Bytes{}.header().u8(16).i32(1).i32(2).u8(13).u8(3).u8(11).s, "3 nulls"});
    // A member has room for one value, so a run of two nulls cannot stand there.
    c.push_back({"NullRunInMember",
                 Bytes{}.header().u8(4).i32(1).str("C").i32(1).str("v").u8(2).u8(13).u8(2).u8(11).s, "nulls"});
    // An array may be a member's value only through a reference, not written in place.
    c.push_back({"ArrayInsideMember",
                 Bytes{}.header().u8(4).i32(1).str("C").i32(1).str("v").u8(2).u8(16).i32(2).i32(0).u8(11).s,
                 "not allowed here"});
    c.push_back({"LibraryTwice", Bytes{}.header().u8(12).i32(2).str("L").u8(12).i32(2).str("L").u8(11).s, "twice"});
    // Value-type objects inside value-type objects, deeper than the limit.
    Bytes deep;
    // Kind 2 is a member declared as Object, which lets another class record stand in place as its
    // value.
    deep.header().u8(4).i32(1).str("C").i32(1).str("v").u8(2);
    // Negative ids from -2 downwards keep the nested objects distinct. The stream stops after the
    // last of them, so the depth has to be refused before the end of the input is reached.
    for (int i = 0; i < 100; ++i)
        deep.u8(4).i32(-2 - i).str("C" + std::to_string(i)).i32(1).str("v").u8(2);
    c.push_back({"TooDeep", deep.s, "deeper"});
    return c;
}

// GoogleTest finds this overload by its argument's type and prints the name in place of the raw
// bytes.
void PrintTo(const Corrupt& c, std::ostream* os) { *os << c.name; }

class NrbfCorrupt : public testing::TestWithParam<Corrupt> {};

TEST_P(NrbfCorrupt, IsRefusedWithAReason) {
    const ReadResult r = readNrbf(span(GetParam().bytes));
    ASSERT_TRUE(r.error) << "accepted";
    EXPECT_NE(r.error->reason.find(GetParam().reason), std::string::npos) << r.error->reason;
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, NrbfCorrupt, testing::ValuesIn(corruptions()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Nrbf, RandomByteFlipsNeverCrashAndAcceptedOnesRoundTrip) {
    const std::string base = write(samples::everything());
    // The standard fixes this generator's output for a given seed, so a failing round can be
    // repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = base;
        for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        const ReadResult r = readNrbf(span(bytes));
        // A refusal is a good outcome here; only accepted streams have more to prove.
        if (!r)
            continue;
        const WriteResult w = writeNrbf(r.graph);
        ASSERT_FALSE(w.error) << "read but not writable: " << w.error->reason;
        const ReadResult again = readNrbf(span(w.bytes));
        ASSERT_TRUE(again) << again.error->reason;
        EXPECT_TRUE(equivalent(r.graph, again.graph));
        // Compared with the writer's own bytes, not the altered input, because a readable stream
        // need not be laid out the way the writer does it.
        EXPECT_EQ(write(again.graph), w.bytes);
    }
}

TEST(Nrbf, WriterRefusesValuesThatDoNotFitTheirTypes) {
    Graph g = samples::models({"a"}, 0);
    auto& data = std::get<ClassObject>(g.objects.back().body);
    // The first member is the model number. The value 5 would fit an Int32, so it is the type that
    // is refused, not the range.
    data.values[0] = Value::of(Primitive::int64(5)); // declared Int32
    EXPECT_TRUE(writeNrbf(g).error);
    data.values[0] = Value::null();
    EXPECT_TRUE(writeNrbf(g).error);

    Graph cycle;
    cycle.add(Object{1, false, ClassObject{"Holder", "", true, {{"v", MemberType{}, Value::ref(1)}}}});
    // Object at index 1 is inlined and its member refers to index 1, itself. Inlined objects are
    // written in place, so without a check the writer would never finish.
    cycle.add(Object{2, true, ClassObject{"S", "", true, {{"v", MemberType{}, Value::ref(1)}}}});
    const WriteResult w = writeNrbf(cycle);
    ASSERT_TRUE(w.error);
    EXPECT_NE(w.error->reason.find("cycle"), std::string::npos);
}

} // namespace

TEST(Nrbf, EncodeNamesTheJsonValueThatIsWrong) {
    // One string object as the root, its parts replaced case by case.
    auto doc = [](const std::string& object, const std::string& root = "1") {
        return "{\"root\": " + root + ", \"objects\": [" + object + "]}";
    };
    // Both arguments are JSON fragments, so a string has to bring its own quotes.
    auto member = [](const std::string& type, const std::string& value) {
        return "{\"id\": 1, \"class\": \"C\", \"library\": \"L\", \"members\": [{\"name\": \"m\", \"type\": " + type +
               ", \"value\": " + value + "}]}";
    };
    // Errors start with the path to the faulty value. Numbers sit just past their limits where
    // that matters: 4294967297 is 2^32 + 1 and would pass as the valid id 1 if cut to 32 bits.
    // 1e400 exceeds what a double can hold and is refused by the JSON parser, so its message has
    // no path.
    const struct {
        std::string json;
        std::string reason;
    } cases[] = {
        {doc("{\"id\": 3000000000, \"string\": \"s\"}", "3000000000"),
         "/objects/0/id: object id 3000000000 is outside Int32 (-2^31 to 2^31 - 1)"},
        {doc("{\"id\": -2147483649, \"string\": \"s\"}"), "/objects/0/id: object id -2147483649 is outside Int32 (-2^31 to 2^31 - 1)"},
        {doc("{\"id\": 1, \"string\": \"s\"}", "4294967297"), "/root: object id 4294967297 is outside Int32 (-2^31 to 2^31 - 1)"},
        {doc("{\"id\": \"one\", \"string\": \"s\"}"), "/objects/0/id: an object id must be a whole number"},
        {doc("{\"string\": \"s\"}"), "/objects/0: missing \"id\""},
        {doc(member("\"Double\"", "\"0xzz\"")),
         "/objects/0/members/0/value: Double given as text must be 0x and at most 16 hex digits of its bits, not \"0xzz\""},
        {doc(member("\"Single\"", "\"0x1ffffffff\"")),
         "/objects/0/members/0/value: Single given as text must be 0x and at most 8 hex digits of its bits, not \"0x1ffffffff\""},
        {doc(member("\"Int32\"", "2147483648")), "/objects/0/members/0/value: Int32 2147483648 out of range"},
        {doc(member("\"Byte\"", "1.5")), "/objects/0/members/0/value: Byte must be a whole number"},
        {doc(member("\"Object\"", "{\"Int16\": 40000}")), "/objects/0/members/0/value/Int16: Int16 40000 out of range"},
        {doc(member("\"Object\"", "{\"ref\": 9}")), "/objects/0/members/0/value/ref: no object with id 9"},
        {doc(member("\"Nope\"", "1")), "/objects/0/members/0/type: unknown type \"Nope\""},
        {doc("{\"id\": 1, \"class\": \"C\", \"members\": [{\"name\": 5, \"type\": \"Int32\", \"value\": 1}]}"),
         "/objects/0/members/0/name: expected a string"},
        {doc("{\"id\": 1, \"class\": \"C\", \"inline\": 1, \"members\": []}"), "/objects/0/inline: expected true or false"},
        {doc("{\"id\": 1, \"array\": \"Int32\", \"items\": {}}"), "/objects/0/items: expected an array"},
        {doc(member("\"Double\"", "1e400")), "invalid JSON: number overflow parsing '1e400'"},
        {std::string(100000, '[') + std::string(100000, ']'), "JSON nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        // Cut to 120 characters because the last case is 200000 characters long.
        SCOPED_TRACE(c.json.substr(0, 120));
        Graph g;
        const auto error = graphFromJson(c.json, g);
        ASSERT_TRUE(error);
        // The whole text is compared, so rewording a message means changing it here too.
        EXPECT_EQ(error->reason, c.reason);
    }
}

TEST(Nrbf, ValueObjectsSharingAnIdStillDumpAndEncode) {
    // A stream may give two value-type objects the same id (they have no identity); the dump
    // labels the second afresh, so refs stay unambiguous and encode gives the same graph back.
    Graph g = samples::everything();
    int inlined = 0;
    for (Object& o : g.objects)
        if (o.inlined) {
            // Gives all inlined objects one id, the situation a stream may contain.
            o.id = -8;
            ++inlined;
        }
    // With fewer than two inlined objects no id would be shared and the test would prove nothing.
    ASSERT_GE(inlined, 2);
    Graph back;
    const auto error = graphFromJson(graphToJson(g), back);
    ASSERT_FALSE(error) << error->reason;
    // The dump relabels repeated ids, so this comparison cannot depend on the ids of inlined
    // objects.
    EXPECT_TRUE(equivalent(g, back));
}
