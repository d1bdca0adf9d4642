/*
 * Turns an object graph into JSON text and back. For writing, ToJson first gives every object a
 * label unique in the document, then writes the objects in index order, with references naming
 * those labels. For reading, FromJson first maps all ids to positions and then builds the objects,
 * because a reference may point forward in the document or back to its own holder. The reading
 * helpers pass a path along and throw Refused with it at the first mistake; graphFromJson catches
 * that and returns it as an Error.
 */
#include "platform/nrbf/GraphJson.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace eng::nrbf {

using nlohmann::json;

namespace {

// Not derived from std::exception, so graphFromJson needs a handler just for it. A helper called
// outside that try block would let it escape.
struct Refused {
    std::string reason;
};

[[noreturn]] void refuse(std::string reason) { throw Refused{std::move(reason)}; }

json typeToJson(const MemberType& t) {
    switch (t.binary) {
    case BinaryType::Primitive: return std::string(primitiveName(t.primitive));
    case BinaryType::String: return "String";
    case BinaryType::Object: return "Object";
    case BinaryType::ObjectArray: return "Object[]";
    case BinaryType::StringArray: return "String[]";
    case BinaryType::PrimitiveArray: return std::string(primitiveName(t.primitive)) + "[]";
    case BinaryType::SystemClass: return json{{"systemClass", t.className}};
    case BinaryType::Class: return json{{"class", t.className}, {"library", t.library}};
    }
    // Reached only with a value outside the enum; typeFromJson refuses the null this writes.
    return nullptr;
}

// Where a value sits in the document, for messages: a JSON pointer.
std::string at(const std::string& path, std::string_view key) { return path + "/" + std::string(key); }
std::string at(const std::string& path, std::size_t index) { return path + "/" + std::to_string(index); }

[[noreturn]] void refuseAt(const std::string& path, const std::string& reason) {
    // An empty path means the whole document, shown as "/" so that the message still names a
    // place.
    refuse((path.empty() ? std::string("/") : path) + ": " + reason);
}

const json& member(const json& j, const std::string& path, const char* key) {
    if (!j.is_object())
        refuseAt(path, "expected an object");
    auto it = j.find(key);
    if (it == j.end())
        refuseAt(path, std::string("missing \"") + key + "\"");
    return *it;
}

const std::string& text(const json& j, const std::string& path) {
    if (!j.is_string())
        refuseAt(path, "expected a string");
    // A reference into the document rather than a copy, so it is valid only as long as j is.
    return j.get_ref<const std::string&>();
}

bool flag(const json& j, const std::string& path, const char* key, bool otherwise) {
    auto it = j.find(key);
    // Only a missing key takes the default; a key that is present but null is refused below.
    if (it == j.end())
        return otherwise;
    if (!it->is_boolean())
        refuseAt(at(path, key), "expected true or false");
    return it->get<bool>();
}

// Object ids are Int32 in the stream; anything else would wrap into another object's id.
std::int32_t objectId(const json& j, const std::string& path) {
    if (!j.is_number_integer())
        refuseAt(path, "an object id must be a whole number");
    // Unsigned values are compared as unsigned, since reading them as int64 first could wrap:
    // 18446744073709551615 would turn into -1 and pass the range test.
    if (j.is_number_unsigned() ? j.get<std::uint64_t>() > std::uint64_t(INT32_MAX)
                               : (j.get<std::int64_t>() < INT32_MIN || j.get<std::int64_t>() > INT32_MAX))
        refuseAt(path, "object id " + j.dump() + " is outside Int32 (-2^31 to 2^31 - 1)");
    return static_cast<std::int32_t>(j.get<std::int64_t>());
}

MemberType typeFromJson(const json& j, const std::string& path) {
    MemberType t;
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s == "String")
            t.binary = BinaryType::String;
        else if (s == "Object")
            t.binary = BinaryType::Object;
        else if (s == "Object[]")
            t.binary = BinaryType::ObjectArray;
        else if (s == "String[]")
            t.binary = BinaryType::StringArray;
        else {
            // "Int32[]" loses its last two characters and is looked up as "Int32". The length test
            // keeps a bare "[]" from counting as an array of a nameless type.
            const bool isArray = s.size() > 2 && s.ends_with("[]");
            auto p = primitiveFromName(isArray ? std::string_view(s).substr(0, s.size() - 2) : std::string_view(s));
            if (!p)
                refuseAt(path, "unknown type \"" + s + "\"");
            t.binary = isArray ? BinaryType::PrimitiveArray : BinaryType::Primitive;
            t.primitive = *p;
        }
        return t;
    }
    if (j.is_object() && j.contains("systemClass")) {
        t.binary = BinaryType::SystemClass;
        t.className = text(j.at("systemClass"), at(path, "systemClass"));
        return t;
    }
    if (j.is_object() && j.contains("class")) {
        t.binary = BinaryType::Class;
        t.className = text(j.at("class"), at(path, "class"));
        t.library = text(member(j, path, "library"), at(path, "library"));
        // In a class layout an empty library marks a system class, so a type written with "class"
        // has to name one; system classes use "systemClass" instead.
        if (t.library.empty())
            refuseAt(at(path, "library"), "class type " + t.className + " with an empty library");
        return t;
    }
    refuseAt(path, "a type must be a name, {\"systemClass\": ...} or {\"class\": ..., \"library\": ...}");
}

std::string hexBits(std::uint64_t bits, int digits) {
    // The longest result is "0x", 16 digits and the terminator, 19 characters.
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llx", digits, static_cast<unsigned long long>(bits));
    return text;
}

json scalar(const Primitive& p) {
    switch (p.type) {
    case PrimitiveType::Boolean: return p.bits != 0;
    case PrimitiveType::Byte:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64: return p.bits;
    case PrimitiveType::Single: {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(p.bits));
        // JSON has no NaN or infinity, so these are written as their bits: positive infinity
        // becomes "0x7f800000". The string form is what tells floating() to read bits back.
        if (!std::isfinite(f))
            return hexBits(p.bits, 8);
        // Every float is exact as a double, so narrowing it again on reading gives the same float.
        return static_cast<double>(f);
    }
    case PrimitiveType::Double: {
        const double d = std::bit_cast<double>(p.bits);
        if (!std::isfinite(d))
            return hexBits(p.bits, 16);
        return d;
    }
    case PrimitiveType::Char:
    case PrimitiveType::Decimal: return p.text;
    // The signed integers, TimeSpan and DateTime end up here; asInt64 restores the sign, so Int16
    // bits 0xFFFE are written as -2.
    default: return p.asInt64();
    }
}

Primitive scalarFromJson(const json& j, PrimitiveType type, const std::string& path) {
    Primitive p;
    p.type = type;
    const std::string name(primitiveName(type));
    // Returns the value as 64 two's complement bits after a range check. The lower bound is signed
    // and the upper unsigned so that one signature spans both the Int64 minimum and the UInt64
    // maximum; narrower signed types must mask the result themselves.
    auto integer = [&](std::int64_t lo, std::uint64_t hi) -> std::uint64_t {
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v > hi)
                refuseAt(path, name + " " + j.dump() + " out of range");
            return v;
        }
        // Negative numbers come this way, as the parser stores non-negative ones as unsigned. A
        // number written as 2.0 is a float to the parser and is refused.
        if (!j.is_number_integer())
            refuseAt(path, name + " must be a whole number");
        const auto v = j.get<std::int64_t>();
        if (v < lo || (v > 0 && static_cast<std::uint64_t>(v) > hi))
            refuseAt(path, name + " " + j.dump() + " out of range");
        return static_cast<std::uint64_t>(v);
    };
    auto floating = [&](int bytes) -> std::uint64_t {
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            const int digits = bytes * 2;
            std::uint64_t bits = 0;
            const char* end = s.data() + s.size();
            // from_chars does not accept a "0x" prefix in base 16, so parsing starts behind it.
            // Text without the prefix is turned into the same error as bad digits.
            auto [ptr, ec] = s.starts_with("0x") ? std::from_chars(s.data() + 2, end, bits, 16)
                                                 : std::from_chars_result{s.data(), std::errc::invalid_argument};
            // The size is tested last: once ec is clear the text is known to start with "0x", so
            // the subtraction cannot wrap. Fewer digits than the maximum are fine, "0x1" being
            // bits 1, while a Single with nine is refused.
            if (ec != std::errc() || ptr != end || s.size() - 2 > static_cast<std::size_t>(digits))
                refuseAt(path, name + " given as text must be 0x and at most " + std::to_string(digits) +
                                   " hex digits of its bits, not \"" + s + "\"");
            return bits;
        }
        if (!j.is_number())
            refuseAt(path, name + " must be a number");
        const double d = j.get<double>();
        // A Single is rounded to the nearest float before its bits are taken, so 0.1 gives
        // 0x3DCCCCCD.
        if (bytes == 4)
            return std::bit_cast<std::uint32_t>(static_cast<float>(d));
        return std::bit_cast<std::uint64_t>(d);
    };
    switch (type) {
    case PrimitiveType::Boolean:
        if (!j.is_boolean())
            refuseAt(path, "Boolean must be true or false");
        p.bits = j.get<bool>() ? 1 : 0;
        break;
    case PrimitiveType::Byte: p.bits = integer(0, 0xFF); break;
    case PrimitiveType::SByte: p.bits = integer(-128, 127) & 0xFF; break;
    case PrimitiveType::Int16: p.bits = integer(-32768, 32767) & 0xFFFF; break;
    case PrimitiveType::UInt16: p.bits = integer(0, 0xFFFF); break;
    // The mask drops the sign extension, so -1 is stored as 0xFFFFFFFF, the same bits
    // Primitive::int32 makes. Without it the two would compare unequal.
    case PrimitiveType::Int32: p.bits = integer(INT32_MIN, INT32_MAX) & 0xFFFFFFFF; break;
    case PrimitiveType::UInt32: p.bits = integer(0, 0xFFFFFFFF); break;
    case PrimitiveType::Int64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: p.bits = integer(INT64_MIN, INT64_MAX); break;
    case PrimitiveType::UInt64: p.bits = integer(0, UINT64_MAX); break;
    case PrimitiveType::Single: p.bits = floating(4) & 0xFFFFFFFF; break;
    case PrimitiveType::Double: p.bits = floating(8); break;
    case PrimitiveType::Char:
    case PrimitiveType::Decimal:
        p.text = text(j, path);
        break;
    }
    return p;
}

class ToJson {
public:
    // Value-type objects have no identity in a stream, so two may carry the same id; refs in JSON
    // name objects by id, so a repeated one gets a fresh negative label no object uses.
    explicit ToJson(const Graph& g) : g_(g), labels_(g.objects.size()) {
        // Gathered from the whole graph before any label is chosen, so a fresh label cannot take
        // the id of a later object.
        std::unordered_set<std::int32_t> used;
        for (const Object& o : g.objects)
            used.insert(o.id);
        std::unordered_set<std::int32_t> labelled;
        std::int32_t next = -1;
        for (std::size_t i = 0; i < g.objects.size(); ++i) {
            std::int32_t id = g.objects[i].id;
            if (!labelled.insert(id).second) {
                // Ids 5, 5, -1 show the search: the first 5 keeps its id, the second finds -1 in
                // use and becomes -2, and the last keeps -1.
                while (used.count(next))
                    --next;
                id = next;
                used.insert(id);
                labelled.insert(id);
            }
            labels_[i] = id;
        }
    }
    json value(const Value& v, const MemberType* declared) const {
        switch (v.kind) {
        case Value::Kind::Null: return nullptr;
        // at() throws std::out_of_range for an index outside the graph, where plain indexing would
        // read past the labels.
        case Value::Kind::Object: return json{{"ref", labels_.at(v.object)}};
        case Value::Kind::Primitive: break;
        }
        // The bare form is used only if the declared type already tells the reader what the value
        // is. An Int32 in an Object member is written as {"Int32": 5} to keep its type.
        if (declared && declared->binary == BinaryType::Primitive && declared->primitive == v.primitive.type)
            return scalar(v.primitive);
        return json{{std::string(primitiveName(v.primitive.type)), scalar(v.primitive)}};
    }
    json run() const {
        json objects = json::array();
        for (std::size_t i = 0; i < g_.objects.size(); ++i) {
            const Object& o = g_.objects[i];
            json j;
            j["id"] = labels_[i];
            // This and the other optional keys are written only when they differ from what
            // FromJson assumes for a missing key: not inline, typed, not jagged, no library.
            if (o.inlined)
                j["inline"] = true;
            if (const auto* c = std::get_if<ClassObject>(&o.body)) {
                j["class"] = c->name();
                if (!c->library().empty())
                    j["library"] = c->library();
                if (!c->typed())
                    j["typed"] = false;
                json members = json::array();
                for (std::size_t i = 0; i < c->size(); ++i) {
                    json jm{{"name", c->memberName(i)}};
                    if (c->typed())
                        jm["type"] = typeToJson(c->memberType(i));
                    // An untyped layout need not hold any member types, so memberType must not be
                    // called for it. The null then makes value() name the type of each primitive.
                    jm["value"] = value(c->values[i], c->typed() ? &c->memberType(i) : nullptr);
                    members.push_back(std::move(jm));
                }
                j["members"] = std::move(members);
            } else if (const auto* a = std::get_if<ArrayObject>(&o.body)) {
                j["array"] = typeToJson(a->element);
                if (a->jagged)
                    j["jagged"] = true;
                json items = json::array();
                for (const Value& v : a->items)
                    items.push_back(value(v, &a->element));
                j["items"] = std::move(items);
            } else {
                j["string"] = std::get<StringObject>(o.body).value;
            }
            objects.push_back(std::move(j));
        }
        // A graph without objects has no label for its root, so at() throws here.
        return json{{"root", labels_.at(g_.root)}, {"objects", std::move(objects)}};
    }

private:
    const Graph& g_;
    std::vector<std::int32_t> labels_; // by object index
};

class FromJson {
public:
    Graph run(const json& doc) {
        if (!doc.is_object() || !doc.contains("objects") || !doc.at("objects").is_array())
            refuseAt("", "expected {\"root\": id, \"objects\": [...]}");
        const json& objects = doc.at("objects");
        // The position in the document is promised as the object's index in the graph. The second
        // loop must therefore add exactly one object per entry in the same order, or references
        // would point to the wrong ones.
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const std::string path = at(at("", "objects"), i);
            // member() also proves that the entry is a JSON object with an id, which object()
            // relies on later.
            const auto id = objectId(member(objects[i], path, "id"), at(path, "id"));
            if (!index_.emplace(id, i).second)
                refuseAt(at(path, "id"), "object id " + std::to_string(id) + " used twice");
        }
        for (std::size_t i = 0; i < objects.size(); ++i)
            graph_.add(object(objects[i], at(at("", "objects"), i)));
        graph_.root = lookup(member(doc, "", "root"), "/root");
        // A member is not moved by a plain return, so the move is spelled out. It leaves this
        // FromJson good for one run.
        return std::move(graph_);
    }

private:
    ObjectIndex lookup(const json& id, const std::string& path) {
        auto it = index_.find(objectId(id, path));
        if (it == index_.end())
            refuseAt(path, "no object with id " + id.dump());
        return it->second;
    }
    Value value(const json& j, const MemberType* declared, const std::string& path) {
        if (j.is_null())
            return Value::null();
        // Has to come before the one-key case below, which would take "ref" for a primitive type
        // name and refuse it.
        if (j.is_object() && j.size() == 1 && j.contains("ref"))
            return Value::ref(lookup(j.at("ref"), at(path, "ref")));
        // For a member declared Int32, a bare 5 is read as Int32, while {"Int64": 5} skips this
        // and keeps its own type below. This mirrors the two forms ToJson::value writes.
        if (declared && declared->binary == BinaryType::Primitive && !j.is_object())
            return Value::of(scalarFromJson(j, declared->primitive, path));
        if (j.is_object() && j.size() == 1) {
            auto p = primitiveFromName(j.begin().key());
            if (!p)
                refuseAt(path, "unknown primitive type \"" + j.begin().key() + "\"");
            return Value::of(scalarFromJson(j.begin().value(), *p, at(path, j.begin().key())));
        }
        // Bare values with no declared primitive type land here, as do arrays and objects that do
        // not have exactly one key.
        refuseAt(path, "a value must be null, {\"ref\": id}, {\"Type\": value} or a plain primitive");
    }
    Object object(const json& j, const std::string& path) {
        Object o;
        o.id = objectId(j.at("id"), at(path, "id"));
        o.inlined = flag(j, path, "inline", false);
        // The first key found of "class", "array" and "string" decides the kind of object; the
        // ones after it are not looked at.
        if (j.contains("class")) {
            std::string name = text(j.at("class"), at(path, "class"));
            std::string library;
            if (j.contains("library"))
                library = text(j.at("library"), at(path, "library"));
            const bool typed = flag(j, path, "typed", true);
            std::vector<Member> list;
            const json& members = member(j, path, "members");
            if (!members.is_array())
                refuseAt(at(path, "members"), "expected an array");
            for (std::size_t i = 0; i < members.size(); ++i) {
                const json& jm = members[i];
                const std::string mpath = at(at(path, "members"), i);
                Member m;
                m.name = text(member(jm, mpath, "name"), at(mpath, "name"));
                if (typed)
                    m.type = typeFromJson(member(jm, mpath, "type"), at(mpath, "type"));
                // The type has to be read before the value, because it decides how a bare value is
                // understood.
                m.value = value(member(jm, mpath, "value"), typed ? &m.type : nullptr, at(mpath, "value"));
                list.push_back(std::move(m));
            }
            // Each object gets a layout of its own here, even when several are of one class, so
            // layouts of a graph read from JSON match by content and not by pointer.
            o.body = ClassObject(std::move(name), std::move(library), typed, std::move(list));
        } else if (j.contains("array")) {
            ArrayObject a;
            a.element = typeFromJson(j.at("array"), at(path, "array"));
            a.jagged = flag(j, path, "jagged", false);
            const json& items = member(j, path, "items");
            if (!items.is_array())
                refuseAt(at(path, "items"), "expected an array");
            for (std::size_t i = 0; i < items.size(); ++i)
                a.items.push_back(value(items[i], &a.element, at(at(path, "items"), i)));
            o.body = std::move(a);
        } else if (j.contains("string")) {
            o.body = StringObject{text(j.at("string"), at(path, "string"))};
        } else {
            refuseAt(path, "object " + std::to_string(o.id) + " is neither class, array nor string");
        }
        return o;
    }

    Graph graph_;
    // Object id to graph index. Filled completely before the first lookup, so a missing entry
    // means the document has no such object.
    std::unordered_map<std::int32_t, ObjectIndex> index_;
};

} // namespace

// Nothing is caught here: a reference or root outside the graph throws, and so does dump on text
// that is not valid UTF-8.
std::string graphToJson(const Graph& graph) { return ToJson(graph).run().dump(2) + "\n"; }

std::optional<Error> graphFromJson(std::string_view text, Graph& out) {
    try {
        // Deep nesting is refused while parsing: the reader and the library's dump recurse per level,
        // and no graph written by graphToJson nests more than a few levels.
        constexpr int kMaxDepth = 64;
        json doc = json::parse(text, [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth)
                refuse("JSON nested deeper than " + std::to_string(kMaxDepth) + " levels");
            // True keeps the value just parsed; false would drop it from the document.
            return true;
        });
        // Assigned only once the whole document has been read, so out keeps its old content on any
        // refusal.
        out = FromJson().run(doc);
    } catch (const Refused& refused) {
        return Error{0, refused.reason};
    } catch (const json::exception& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " prefix.
        if (auto pos = what.find("] "); pos != std::string::npos)
            what = what.substr(pos + 2);
        return Error{0, "invalid JSON: " + what};
    } catch (const std::exception& e) {
        // Whatever else the standard library throws, such as running out of memory, is reported
        // the same way.
        return Error{0, e.what()};
    }
    return std::nullopt;
}

} // namespace eng::nrbf
