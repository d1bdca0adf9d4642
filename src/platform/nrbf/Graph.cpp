/*
 * Builds, names and compares the records of an object graph. Objects sit in one vector and refer
 * to each other by index, so Graph::add hands out the index that a Value then carries. The
 * ClassObject constructors set a layout in every case, a shared empty one if need be, so the
 * accessors can dereference it unchecked. equivalent() walks two graphs in step from their roots
 * and pairs their objects one to one as it meets them.
 */
#include "platform/nrbf/Graph.h"

#include <bit>
#include <deque>
#include <unordered_map>

namespace eng::nrbf {

Primitive Primitive::float64(double v) { return {PrimitiveType::Double, std::bit_cast<std::uint64_t>(v), {}}; }

std::int64_t Primitive::asInt64() const {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64: return static_cast<std::int64_t>(bits);
    // Narrowing to the signed type first is what extends the sign: SByte bits 0xFF give -1, where
    // widening them directly would give 255.
    case PrimitiveType::SByte: return static_cast<std::int8_t>(bits);
    case PrimitiveType::Int16: return static_cast<std::int16_t>(bits);
    case PrimitiveType::Int32: return static_cast<std::int32_t>(bits);
    case PrimitiveType::Int64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return static_cast<std::int64_t>(bits);
    default: return 0;
    }
}

ObjectIndex Graph::add(Object object) {
    objects.push_back(std::move(object));
    // Indices stay valid as more objects are added, but a reference into objects may not, because
    // push_back can reallocate.
    return objects.size() - 1;
}

namespace {

constexpr struct {
    PrimitiveType type;
    std::string_view name;
} primitiveNames[] = {
    {PrimitiveType::Boolean, "Boolean"}, {PrimitiveType::Byte, "Byte"},       {PrimitiveType::Char, "Char"},
    {PrimitiveType::Decimal, "Decimal"}, {PrimitiveType::Double, "Double"},   {PrimitiveType::Int16, "Int16"},
    {PrimitiveType::Int32, "Int32"},     {PrimitiveType::Int64, "Int64"},     {PrimitiveType::SByte, "SByte"},
    {PrimitiveType::Single, "Single"},   {PrimitiveType::TimeSpan, "TimeSpan"}, {PrimitiveType::DateTime, "DateTime"},
    {PrimitiveType::UInt16, "UInt16"},   {PrimitiveType::UInt32, "UInt32"},   {PrimitiveType::UInt64, "UInt64"},
};

} // namespace

std::string_view primitiveName(PrimitiveType type) {
    for (const auto& p : primitiveNames)
        if (p.type == type)
            return p.name;
    return "?";
}

std::optional<PrimitiveType> primitiveFromName(std::string_view name) {
    for (const auto& p : primitiveNames)
        if (p.name == name)
            return p.type;
    return std::nullopt;
}

bool ClassLayout::sameAs(const ClassLayout& o) const {
    if (this == &o)
        return true;
    if (name != o.name || library != o.library || typed != o.typed || memberNames != o.memberNames)
        return false;
    // Untyped layouts may still hold types, as the constructor from named members stores them
    // either way, so they must not count here.
    return !typed || memberTypes == o.memberTypes;
}

namespace {
const std::shared_ptr<const ClassLayout>& emptyLayout() {
    static const auto layout = std::make_shared<const ClassLayout>();
    return layout;
}
} // namespace

ClassObject::ClassObject() : layout(emptyLayout()) {}

ClassObject::ClassObject(std::shared_ptr<const ClassLayout> l, std::vector<Value> v)
    : layout(l ? std::move(l) : emptyLayout()), values(std::move(v)) {
    // Uses the member layout, since l may have been moved from. Afterwards each member has a
    // value: with three names, two values gain a Null and four lose the last.
    values.resize(layout->size());
}

ClassObject::ClassObject(std::string name, std::string library, bool typed, std::vector<Member> members) {
    auto l = std::make_shared<ClassLayout>();
    l->name = std::move(name);
    l->library = std::move(library);
    l->typed = typed;
    l->memberNames.reserve(members.size());
    l->memberTypes.reserve(members.size());
    values.reserve(members.size());
    for (Member& m : members) {
        l->memberNames.push_back(std::move(m.name));
        l->memberTypes.push_back(std::move(m.type));
        values.push_back(std::move(m.value));
    }
    layout = std::move(l);
}

bool isPrimitiveCode(std::uint8_t code) { return code >= 1 && code <= 16 && code != 4; }

bool equivalent(const Graph& a, const Graph& b) {
    // An empty graph has no valid root, so it is not equivalent even to itself.
    if (a.root >= a.objects.size() || b.root >= b.objects.size())
        return false;
    std::unordered_map<ObjectIndex, ObjectIndex> forward, backward;
    std::deque<std::pair<ObjectIndex, ObjectIndex>> todo;
    auto pair = [&](ObjectIndex x, ObjectIndex y) {
        if (x >= a.objects.size() || y >= b.objects.size())
            return false;
        auto f = forward.find(x);
        auto r = backward.find(y);
        // Objects met before must be partners of each other. If a refers twice to object 1 where b
        // refers to 1 and then 2, the second call finds 1 already paired and 2 not, and fails;
        // this is how shared identity is compared.
        if (f != forward.end() || r != backward.end())
            return f != forward.end() && r != backward.end() && f->second == y && r->second == x;
        forward[x] = y;
        backward[y] = x;
        // Queued once, when first paired, so cycles end.
        todo.emplace_back(x, y);
        return true;
    };
    auto sameValue = [&](const Value& x, const Value& y) {
        if (x.kind != y.kind)
            return false;
        if (x.kind == Value::Kind::Primitive)
            return x.primitive == y.primitive;
        if (x.kind == Value::Kind::Object)
            return pair(x.object, y.object);
        return true;
    };
    if (!pair(a.root, b.root))
        return false;
    while (!todo.empty()) {
        const auto [x, y] = todo.front();
        todo.pop_front();
        const Object& ox = a.objects[x];
        const Object& oy = b.objects[y];
        // Equal variant indices are what let the std::get calls on oy below succeed without
        // throwing.
        if (ox.inlined != oy.inlined || ox.body.index() != oy.body.index())
            return false;
        if (const auto* cx = std::get_if<ClassObject>(&ox.body)) {
            const auto& cy = std::get<ClassObject>(oy.body);
            if (!cx->layout->sameAs(*cy.layout) || cx->size() != cy.size())
                return false;
            for (std::size_t i = 0; i < cx->size(); ++i)
                if (!sameValue(cx->values[i], cy.values[i]))
                    return false;
        } else if (const auto* ax = std::get_if<ArrayObject>(&ox.body)) {
            const auto& ay = std::get<ArrayObject>(oy.body);
            if (!(ax->element == ay.element) || ax->jagged != ay.jagged || ax->items.size() != ay.items.size())
                return false;
            for (std::size_t i = 0; i < ax->items.size(); ++i)
                if (!sameValue(ax->items[i], ay.items[i]))
                    return false;
        } else if (std::get<StringObject>(ox.body).value != std::get<StringObject>(oy.body).value) {
            return false;
        }
    }
    return true;
}

} // namespace eng::nrbf
