/*
 * Builds two object graphs by hand, with every link between objects held as an index into the
 * graph. Objects that others must point to are added first with an empty body, which fixes their
 * index. The bodies are assigned later through g.objects, once the indices they refer to exist.
 * This order is what allows shared objects and cycles. Setting g.root comes last and names the
 * object where a walk of the graph starts.
 */
#include "SampleGraphs.h"

#include <bit>
#include <limits>

namespace samples {

using namespace eng::nrbf;

// The caller must pass a selected that is a valid index into names, so names can't be empty. For
// names {"a", "b"} and selected 1, modelNumber runs 0, 1, unlocked is false, true, and
// selectedModel refers to the second element.
Graph models(const std::vector<std::string>& names, int selected) {
    Graph g;
    // Root and array take their places ahead of the names and elements; both bodies are replaced
    // below, when the elements are known.
    const ObjectIndex root = g.add(Object{1, false, ClassObject{}});
    const ObjectIndex array = g.add(Object{3, false, ArrayObject{}});
    std::vector<Value> items;
    std::vector<ObjectIndex> elements;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const ObjectIndex name = g.add(Object{0, false, StringObject{names[i]}});
        ClassObject data{"ModelsNamespace.ModelData", library, true,
                         {{"modelNumber", MemberType::of(PrimitiveType::Int32),
                           Value::of(Primitive::int32(static_cast<std::int32_t>(i)))},
                          {"modelName", MemberType::string(), Value::ref(name)},
                          {"unlocked", MemberType::of(PrimitiveType::Boolean),
                           Value::of(Primitive::boolean(static_cast<int>(i) == selected))}}};
        // The index is kept twice: in elements to look up the selected one later, and wrapped as a
        // Value in items for the array body.
        elements.push_back(g.add(Object{0, false, std::move(data)}));
        items.push_back(Value::ref(elements.back()));
    }
    g.objects[array].body = ArrayObject{MemberType::userClass("ModelsNamespace.ModelData", library), false, items};
    // selectedModel reuses the index already stored in the array, so both paths lead to one object
    // and not to two equal copies.
    g.objects[root].body =
        ClassObject{"ModelsNamespace.Models", library, true,
                    {{"models", MemberType::userClass("ModelsNamespace.ModelData[]", library), Value::ref(array)},
                     {"selectedModel", MemberType::userClass("ModelsNamespace.ModelData", library),
                      Value::ref(elements[static_cast<std::size_t>(selected)])}}};
    g.root = root;
    return g;
}

// Contains cycles on purpose: root refers to itself through self, and again through the objects
// array. Code that walks this graph must remember which objects it has visited.
Graph everything() {
    Graph g;
    // Carries a primitive either as raw bits or as text. In the table below, Char and Decimal use
    // the text and leave the bits at 0; the others use the bits.
    auto prim = [](PrimitiveType t, std::uint64_t bits, std::string text = {}) {
        return Value::of(Primitive{t, bits, std::move(text)});
    };
    // These indices are handed out before any body is written, because root, objects and list
    // refer to one another or to themselves.
    const ObjectIndex root = g.add(Object{});
    const ObjectIndex shared = g.add(Object{0, false, StringObject{"shared \xc3\xa9 text"}});
    const ObjectIndex objects = g.add(Object{});
    const ObjectIndex strings = g.add(Object{});
    const ObjectIndex doubles = g.add(Object{});
    const ObjectIndex jagged = g.add(Object{});
    const ObjectIndex inner = g.add(Object{});
    const ObjectIndex point = g.add(Object{});
    const ObjectIndex list = g.add(Object{});

    std::vector<Member> members;
    // Mostly values that break when sign or width is mishandled. Narrow types sit in the low bits
    // without sign extension: SByte 0x80 is -128, Int16 0x8001 is -32767 and Int32 0xFFFFFFFF is
    // -1, each with zeros above. The NaN has to be compared by its bits, since it never equals
    // itself.
    const struct {
        PrimitiveType type;
        std::uint64_t bits;
        const char* text;
    } values[] = {
        {PrimitiveType::Boolean, 1, ""},
        {PrimitiveType::Byte, 200, ""},
        {PrimitiveType::Char, 0, "\xe2\x82\xac"},
        {PrimitiveType::Decimal, 0, "-12.345"},
        {PrimitiveType::Double, std::bit_cast<std::uint64_t>(std::numeric_limits<double>::quiet_NaN()), ""},
        {PrimitiveType::Int16, 0x8001, ""},
        {PrimitiveType::Int32, 0xFFFFFFFF, ""},
        {PrimitiveType::Int64, 0x8000000000000000, ""},
        {PrimitiveType::SByte, 0x80, ""},
        {PrimitiveType::Single, std::bit_cast<std::uint32_t>(-0.1f), ""},
        {PrimitiveType::TimeSpan, 36000000000, ""},
        {PrimitiveType::DateTime, 0x88D8F2A5B4C3D2E1, ""},
        {PrimitiveType::UInt16, 65535, ""},
        {PrimitiveType::UInt32, 4000000000u, ""},
        {PrimitiveType::UInt64, 0xFFFFFFFFFFFFFFFF, ""},
    };
    // The type name becomes part of the member name, which keeps the names distinct as long as no
    // type is listed twice.
    for (const auto& v : values)
        members.push_back({"m" + std::string(primitiveName(v.type)), MemberType::of(v.type),
                           prim(v.type, v.bits, v.text)});
    // Two members refer to one string object, which appears again in the objects and strings
    // arrays. A copy of the graph should keep it as one object.
    members.push_back({"name", MemberType::string(), Value::ref(shared)});
    members.push_back({"sameName", MemberType::string(), Value::ref(shared)});
    members.push_back({"nothing", MemberType::string(), Value::null()});
    // The declared type is left at its default, so only the value itself tells that this is an
    // Int64.
    members.push_back({"boxed", MemberType{}, prim(PrimitiveType::Int64, 42)});
    // In the .NET binary format an object array type carries no primitive type, so Int32 merely
    // fills the field here, as it does for strings, list and _items. For doubles the field
    // matters.
    members.push_back({"objects", MemberType{BinaryType::ObjectArray, PrimitiveType::Int32, {}, {}},
                       Value::ref(objects)});
    members.push_back({"strings", MemberType{BinaryType::StringArray, PrimitiveType::Int32, {}, {}},
                       Value::ref(strings)});
    members.push_back({"doubles", MemberType{BinaryType::PrimitiveArray, PrimitiveType::Double, {}, {}},
                       Value::ref(doubles)});
    members.push_back({"jagged", MemberType::userClass("Sample.Point[][]", library), Value::ref(jagged)});
    members.push_back({"origin", MemberType::userClass("Sample.Point", library), Value::ref(point)});
    members.push_back({"list", MemberType{BinaryType::SystemClass, PrimitiveType::Int32, "System.Collections.ArrayList", {}},
                       Value::ref(list)});
    members.push_back({"self", MemberType::userClass("Sample.Everything", library), Value::ref(root)});
    g.objects[root].body = ClassObject{"Sample.Everything", library, true, members};

    // Gives runs of 1, 2 and 300 nulls among 306 items. The format has a record for a single null,
    // one with a one-byte count and one with a four-byte count; 300 doesn't fit in a byte, so all
    // three are needed.
    std::vector<Value> objectItems{Value::null(), prim(PrimitiveType::Int32, 7), Value::ref(shared)};
    objectItems.insert(objectItems.end(), 2, Value::null());
    objectItems.push_back(Value::ref(root));
    objectItems.insert(objectItems.end(), 300, Value::null());
    g.objects[objects].body = ArrayObject{MemberType{}, false, objectItems};
    g.objects[strings].body = ArrayObject{MemberType::string(), false,
                                          {Value::ref(shared), Value::null(), Value::ref(shared)}};
    // Negative zero compares equal to zero, so only a comparison of the bits shows whether its
    // sign survived.
    g.objects[doubles].body = ArrayObject{MemberType::of(PrimitiveType::Double), false,
                                          {prim(PrimitiveType::Double, std::bit_cast<std::uint64_t>(1.5)),
                                           prim(PrimitiveType::Double, std::bit_cast<std::uint64_t>(-0.0))}};
    g.objects[jagged].body =
        ArrayObject{MemberType::userClass("Sample.Point[]", library), true, {Value::ref(inner), Value::null()}};
    // Added last, since only inner refers to it. It is inlined as an array element, while point is
    // inlined as a member of root.
    const ObjectIndex value = g.add(Object{0, true,
                                           ClassObject{"Sample.Point", library, true,
                                                       {{"x", MemberType::of(PrimitiveType::Single),
                                                         prim(PrimitiveType::Single, std::bit_cast<std::uint32_t>(2.0f))},
                                                        {"y", MemberType::of(PrimitiveType::Single),
                                                         prim(PrimitiveType::Single, std::bit_cast<std::uint32_t>(3.0f))}}}});
    g.objects[inner].body = ArrayObject{MemberType::userClass("Sample.Point", library), false, {Value::ref(value)}};
    // The placeholder was added with default settings, so the flag has to be set apart from the
    // body.
    g.objects[point].inlined = true;
    g.objects[point].body = ClassObject{"Sample.Point", library, true,
                                        {{"x", MemberType::of(PrimitiveType::Single), prim(PrimitiveType::Single, 0)},
                                         {"y", MemberType::of(PrimitiveType::Single), prim(PrimitiveType::Single, 0)}}};
    // Shares its _items with root's objects member. _size is 3 although that array has 306
    // entries, as in an ArrayList with spare capacity.
    g.objects[list].body = ClassObject{"System.Collections.ArrayList", "", true,
                                       {{"_items", MemberType{BinaryType::ObjectArray, PrimitiveType::Int32, {}, {}},
                                         Value::ref(objects)},
                                        {"_size", MemberType::of(PrimitiveType::Int32), prim(PrimitiveType::Int32, 3)}}};
    g.root = root;
    return g;
}

} // namespace samples
