#include "platform/nrbf/GraphJson.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace eng::nrbf {

using nlohmann::json;

namespace {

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
    return nullptr;
}

MemberType typeFromJson(const json& j) {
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
            const bool isArray = s.size() > 2 && s.ends_with("[]");
            auto p = primitiveFromName(isArray ? std::string_view(s).substr(0, s.size() - 2) : std::string_view(s));
            if (!p)
                refuse("unknown type \"" + s + "\"");
            t.binary = isArray ? BinaryType::PrimitiveArray : BinaryType::Primitive;
            t.primitive = *p;
        }
        return t;
    }
    if (j.is_object() && j.contains("systemClass")) {
        t.binary = BinaryType::SystemClass;
        t.className = j.at("systemClass").get<std::string>();
        return t;
    }
    if (j.is_object() && j.contains("class")) {
        t.binary = BinaryType::Class;
        t.className = j.at("class").get<std::string>();
        t.library = j.at("library").get<std::string>();
        if (t.library.empty())
            refuse("class type " + t.className + " with an empty library");
        return t;
    }
    refuse("a type must be a name, {\"systemClass\": ...} or {\"class\": ..., \"library\": ...}");
}

std::string hexBits(std::uint64_t bits, int digits) {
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
        if (!std::isfinite(f))
            return hexBits(p.bits, 8);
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
    default: return p.asInt64();
    }
}

Primitive scalarFromJson(const json& j, PrimitiveType type) {
    Primitive p;
    p.type = type;
    auto integer = [&](std::int64_t lo, std::uint64_t hi) -> std::uint64_t {
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v > hi)
                refuse(std::string(primitiveName(type)) + " out of range");
            return v;
        }
        if (!j.is_number_integer())
            refuse(std::string(primitiveName(type)) + " must be an integer");
        const auto v = j.get<std::int64_t>();
        if (v < lo || (v > 0 && static_cast<std::uint64_t>(v) > hi))
            refuse(std::string(primitiveName(type)) + " out of range");
        return static_cast<std::uint64_t>(v);
    };
    auto floating = [&](int bytes) -> std::uint64_t {
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            if (!s.starts_with("0x"))
                refuse("a float given as text must be 0x and its bits");
            std::size_t used = 0;
            const unsigned long long bits = std::stoull(s.substr(2), &used, 16);
            if (used != s.size() - 2)
                refuse("bad float bits " + s);
            return bits;
        }
        if (!j.is_number())
            refuse(std::string(primitiveName(type)) + " must be a number");
        const double d = j.get<double>();
        if (bytes == 4)
            return std::bit_cast<std::uint32_t>(static_cast<float>(d));
        return std::bit_cast<std::uint64_t>(d);
    };
    switch (type) {
    case PrimitiveType::Boolean:
        if (!j.is_boolean())
            refuse("Boolean must be true or false");
        p.bits = j.get<bool>() ? 1 : 0;
        break;
    case PrimitiveType::Byte: p.bits = integer(0, 0xFF); break;
    case PrimitiveType::SByte: p.bits = integer(-128, 127) & 0xFF; break;
    case PrimitiveType::Int16: p.bits = integer(-32768, 32767) & 0xFFFF; break;
    case PrimitiveType::UInt16: p.bits = integer(0, 0xFFFF); break;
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
        if (!j.is_string())
            refuse(std::string(primitiveName(type)) + " must be a string");
        p.text = j.get<std::string>();
        break;
    }
    return p;
}

class ToJson {
public:
    explicit ToJson(const Graph& g) : g_(g) {}
    json value(const Value& v, const MemberType* declared) const {
        switch (v.kind) {
        case Value::Kind::Null: return nullptr;
        case Value::Kind::Object: return json{{"ref", g_.objects.at(v.object).id}};
        case Value::Kind::Primitive: break;
        }
        if (declared && declared->binary == BinaryType::Primitive && declared->primitive == v.primitive.type)
            return scalar(v.primitive);
        return json{{std::string(primitiveName(v.primitive.type)), scalar(v.primitive)}};
    }
    json run() const {
        json objects = json::array();
        for (const Object& o : g_.objects) {
            json j;
            j["id"] = o.id;
            if (o.inlined)
                j["inline"] = true;
            if (const auto* c = std::get_if<ClassObject>(&o.body)) {
                j["class"] = c->name;
                if (!c->library.empty())
                    j["library"] = c->library;
                if (!c->typed)
                    j["typed"] = false;
                json members = json::array();
                for (const Member& m : c->members) {
                    json jm{{"name", m.name}};
                    if (c->typed)
                        jm["type"] = typeToJson(m.type);
                    jm["value"] = value(m.value, c->typed ? &m.type : nullptr);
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
        return json{{"root", g_.objects.at(g_.root).id}, {"objects", std::move(objects)}};
    }

private:
    const Graph& g_;
};

class FromJson {
public:
    Graph run(const json& doc) {
        if (!doc.is_object() || !doc.contains("objects") || !doc.at("objects").is_array())
            refuse("expected {\"root\": id, \"objects\": [...]}");
        const json& objects = doc.at("objects");
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const auto id = objects[i].at("id").get<std::int32_t>();
            if (!index_.emplace(id, i).second)
                refuse("object id " + std::to_string(id) + " used twice");
        }
        for (const json& j : objects)
            graph_.add(object(j));
        graph_.root = lookup(doc.at("root"));
        return std::move(graph_);
    }

private:
    ObjectIndex lookup(const json& id) {
        auto it = index_.find(id.get<std::int32_t>());
        if (it == index_.end())
            refuse("no object with id " + id.dump());
        return it->second;
    }
    Value value(const json& j, const MemberType* declared) {
        if (j.is_null())
            return Value::null();
        if (j.is_object() && j.size() == 1 && j.contains("ref"))
            return Value::ref(lookup(j.at("ref")));
        if (declared && declared->binary == BinaryType::Primitive && !j.is_object())
            return Value::of(scalarFromJson(j, declared->primitive));
        if (j.is_object() && j.size() == 1) {
            auto p = primitiveFromName(j.begin().key());
            if (!p)
                refuse("unknown primitive type \"" + j.begin().key() + "\"");
            return Value::of(scalarFromJson(j.begin().value(), *p));
        }
        refuse("a value must be null, {\"ref\": id}, {\"Type\": value} or a plain primitive: " + j.dump());
    }
    Object object(const json& j) {
        Object o;
        o.id = j.at("id").get<std::int32_t>();
        o.inlined = j.value("inline", false);
        if (j.contains("class")) {
            ClassObject c;
            c.name = j.at("class").get<std::string>();
            c.library = j.value("library", std::string());
            c.typed = j.value("typed", true);
            for (const json& jm : j.at("members")) {
                Member m;
                m.name = jm.at("name").get<std::string>();
                if (c.typed)
                    m.type = typeFromJson(jm.at("type"));
                m.value = value(jm.at("value"), c.typed ? &m.type : nullptr);
                c.members.push_back(std::move(m));
            }
            o.body = std::move(c);
        } else if (j.contains("array")) {
            ArrayObject a;
            a.element = typeFromJson(j.at("array"));
            a.jagged = j.value("jagged", false);
            for (const json& item : j.at("items"))
                a.items.push_back(value(item, &a.element));
            o.body = std::move(a);
        } else if (j.contains("string")) {
            o.body = StringObject{j.at("string").get<std::string>()};
        } else {
            refuse("object " + std::to_string(o.id) + " is neither class, array nor string");
        }
        return o;
    }

    Graph graph_;
    std::unordered_map<std::int32_t, ObjectIndex> index_;
};

} // namespace

std::string graphToJson(const Graph& graph) { return ToJson(graph).run().dump(2) + "\n"; }

std::optional<Error> graphFromJson(std::string_view text, Graph& out) {
    try {
        out = FromJson().run(json::parse(text));
    } catch (const Refused& refused) {
        return Error{0, refused.reason};
    } catch (const json::exception& e) {
        return Error{0, e.what()};
    } catch (const std::exception& e) {
        return Error{0, e.what()};
    }
    return std::nullopt;
}

} // namespace eng::nrbf
