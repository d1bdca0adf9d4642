#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng::nrbf {

/// Primitive type codes of the format; the values are the bytes on the wire.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9,
    SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
};

/// Member type kinds of the format; the values are the bytes on the wire.
enum class BinaryType : std::uint8_t {
    Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5, StringArray = 6,
    PrimitiveArray = 7,
};

/// One primitive value. Fixed-size types keep their little-endian bits in bits (floats bit for bit);
/// Char keeps the UTF-8 of its one character and Decimal its invariant text in text.
struct Primitive {
    PrimitiveType type = PrimitiveType::Int32;
    std::uint64_t bits = 0;
    std::string text;

    static Primitive boolean(bool v) { return {PrimitiveType::Boolean, v ? 1u : 0u, {}}; }
    static Primitive int32(std::int32_t v) { return {PrimitiveType::Int32, static_cast<std::uint32_t>(v), {}}; }
    static Primitive int64(std::int64_t v) { return {PrimitiveType::Int64, static_cast<std::uint64_t>(v), {}}; }
    static Primitive float64(double v);
    /// Sign-extended value of the integer types (0 for the others).
    std::int64_t asInt64() const;

    bool operator==(const Primitive&) const = default;
};

/// The declared type of a member or of an array's elements.
struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32; ///< Primitive and PrimitiveArray only
    std::string className;                          ///< SystemClass and Class only
    std::string library;                            ///< Class only: the defining library's name

    static MemberType of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static MemberType string() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
    static MemberType userClass(std::string name, std::string library) {
        return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(library)};
    }
    bool operator==(const MemberType&) const = default;
};

using ObjectIndex = std::size_t;

/// A member value or array element: null, a primitive, or one of the graph's objects.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Object };
    Kind kind = Kind::Null;
    Primitive primitive;
    ObjectIndex object = 0;

    static Value null() { return {}; }
    static Value of(Primitive p) { return {Kind::Primitive, std::move(p), 0}; }
    static Value ref(ObjectIndex index) { return {Kind::Object, {}, index}; }
    bool operator==(const Value&) const = default;
};

struct Member {
    std::string name;
    MemberType type; ///< unused when the class is untyped
    Value value;
};

/// What every object of one class shares: the class and library names and the members' names and
/// types. The reader makes one per class of a stream and all its objects point to it, so a graph of
/// many objects of few classes holds each name once. Immutable once shared.
struct ClassLayout {
    std::string name;
    std::string library; ///< empty: a system class
    bool typed = true;   ///< false: written without member types, every value as a record
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes; ///< one per member; unused when untyped

    std::size_t size() const { return memberNames.size(); }
    /// Whether two layouts describe the same class the same way (what the writer may share).
    bool sameAs(const ClassLayout& o) const;
};

/// An object of a class: its layout (shared by the class's objects) and one value per member, in
/// the layout's order.
struct ClassObject {
    std::shared_ptr<const ClassLayout> layout;
    std::vector<Value> values;

    ClassObject();
    ClassObject(std::shared_ptr<const ClassLayout> layout, std::vector<Value> values);
    /// An object with a layout of its own, from named members (tools and tests).
    ClassObject(std::string name, std::string library, bool typed, std::vector<Member> members);

    const std::string& name() const { return layout->name; }
    const std::string& library() const { return layout->library; }
    bool typed() const { return layout->typed; }
    std::size_t size() const { return values.size(); }
    const std::string& memberName(std::size_t i) const { return layout->memberNames[i]; }
    const MemberType& memberType(std::size_t i) const { return layout->memberTypes[i]; }
};

/// A single-dimension array starting at index 0; jagged when its elements are arrays.
struct ArrayObject {
    MemberType element;
    bool jagged = false;
    std::vector<Value> items;
};

struct StringObject {
    std::string value; ///< valid UTF-8
};

struct Object {
    std::int32_t id = 0;  ///< id in the stream it was read from (the writer assigns its own)
    bool inlined = false; ///< a value-type object, written inside its one holder without identity
    std::variant<ClassObject, ArrayObject, StringObject> body;
};

/// A neutral record graph: nothing here names a type of the program that reads it.
struct Graph {
    std::vector<Object> objects;
    ObjectIndex root = 0;

    /// Adds an object and returns its index.
    ObjectIndex add(Object object);
};

/// What is wrong with a stream or a graph, and where (byte offset in a stream, else 0).
struct Error {
    std::size_t offset = 0;
    std::string reason;
};

/// Whether the parts reachable from the two roots have the same shape and values (object
/// identity included), whatever the order of objects and the ids.
bool equivalent(const Graph& a, const Graph& b);

/// The format's name of a primitive type ("Int32"), and back.
std::string_view primitiveName(PrimitiveType type);
std::optional<PrimitiveType> primitiveFromName(std::string_view name);
/// Whether the byte is a primitive type code this codec reads (Null and String are not values).
bool isPrimitiveCode(std::uint8_t code);

} // namespace eng::nrbf
