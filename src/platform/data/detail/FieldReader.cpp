/*
 * Fills a component's fields from JSON by acting as the visitor of the component's own reflect().
 * readObject pushes a scope for a JSON object and runs the visit; each field callback then uses
 * take() to fetch its member from the top scope, converts it and reports a mismatch to the
 * FileContext. Records and lists push further scopes, so nesting in the JSON follows nesting in
 * the fields. When a visit ends, members that nobody took are reported as unknown. A field absent
 * from the JSON keeps the value it had.
 */
#include "platform/data/detail/FieldReader.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/data/ContentLibrary.h"
#include "platform/data/detail/JsonPath.h"
#include "platform/scene/World.h"

namespace eng::detail {

using json = nlohmann::json;

namespace {

// Finds the operations a component declares, without running any.
class OperationLister final : public IgnoringFields {
public:
    std::vector<std::pair<std::string, bool>> names; // with whether it takes a text
    void operation(std::string_view name, const std::function<void()>&) override { names.emplace_back(name, false); }
    void textOperation(std::string_view name, const std::function<void(const std::string&)>&) override {
        names.emplace_back(name, true);
    }
};

enum class OperationKind { None, Plain, Text };

// Reflects the component into a lister that records names without calling the operations. If a
// name is declared twice, the first declaration decides.
OperationKind operationKind(Component& c, std::string_view name) {
    OperationLister l;
    c.reflect(l);
    for (auto& [n, text] : l.names)
        if (n == name)
            return text ? OperationKind::Text : OperationKind::Plain;
    return OperationKind::None;
}

bool hasOperation(Component& c, std::string_view name) { return operationKind(c, name) != OperationKind::None; }

} // namespace

FieldReader::FieldReader(FileContext& ctx, std::string owner) : ctx_(ctx), owner_(std::move(owner)) {}

void FieldReader::readComponent(FileContext& ctx, Component& component, const json& fields, const std::string& path) {
    FieldReader r(ctx, std::string(component.typeName()));
    r.readObject(fields, path, [&component](Fields& f) { component.reflect(f); });
}

// The visit may come back here through record(), so scopes form a stack whose top belongs to the
// innermost object. Each push is matched by one pop before the leftovers are reported.
void FieldReader::readObject(const json& obj, const std::string& path, const std::function<void(Fields&)>& visit) {
    if (!obj.is_object()) {
        ctx_.wrongKind(path, "an object", obj);
        return;
    }
    scopes_.push_back({&obj, path, {}, nullptr, {}});
    visit(*this);
    Scope done = std::move(scopes_.back());
    scopes_.pop_back();
    // With {"speed": 3, "sped": 4} and a component that declares speed, "speed" is in the used set
    // and "sped" is reported with its own pointer. A key naming an operation gets a message that
    // says so.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (done.used.count(it.key()))
            continue;
        bool isOp = false;
        for (auto& op : done.operations)
            isOp = isOp || op == it.key();
        ctx_.problem(jsonPointer(path, it.key()), isOp ? "'" + it.key() + "' is an operation of " + owner_ + ", not a field"
                                                       : "unknown field '" + it.key() + "' on " + owner_);
    }
}

void FieldReader::value(std::string_view name, bool& v) {
    std::string path;
    if (const json* j = take(name, path)) {
        if (j->is_boolean())
            v = j->get<bool>();
        else
            ctx_.wrongKind(path, "true or false", *j);
    }
}

void FieldReader::value(std::string_view name, int& v) {
    std::string path;
    const json* j = take(name, path);
    if (!j)
        return;
    if (!j->is_number()) {
        ctx_.wrongKind(path, "a whole number", *j);
        return;
    }
    // The parser stores non-negative whole numbers as unsigned. Testing them in that type keeps
    // huge values from wrapping negative in a signed conversion: 3000000000 is refused, 2147483647
    // is accepted.
    if (j->is_number_unsigned()) {
        if (j->get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())) {
            ctx_.problem(path, "out of range for a 32-bit int");
            return;
        }
        v = static_cast<int>(j->get<uint64_t>());
        return;
    }
    if (j->is_number_integer()) {
        int64_t i = j->get<int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
            ctx_.problem(path, "out of range for a 32-bit int");
            return;
        }
        v = static_cast<int>(i);
        return;
    }
    // Numbers written with a fraction or exponent arrive here. 2.0 is accepted as 2, while 2.5 is
    // refused.
    double d = j->get<double>();
    if (d != std::floor(d)) {
        ctx_.problem(path, "wrong kind: expected a whole number, found " + j->dump());
        return;
    }
    // Must come before the cast, since converting a double outside the range of int is undefined
    // behaviour.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
        ctx_.problem(path, "out of range for a 32-bit int");
        return;
    }
    v = static_cast<int>(d);
}

void FieldReader::value(std::string_view name, float& v) {
    std::string path;
    if (const json* j = take(name, path))
        number(*j, path, v);
}

void FieldReader::value(std::string_view name, std::string& v) {
    std::string path;
    if (const json* j = take(name, path)) {
        if (j->is_string())
            v = j->get<std::string>();
        else
            ctx_.wrongKind(path, "a string", *j);
    }
}

void FieldReader::value(std::string_view name, Vec2& v) {
    std::string path;
    if (const json* j = take(name, path)) {
        // Works on a copy because numbers() may fill some elements before one fails; [1, "x"] then
        // leaves v as it was.
        float c[2] = {v.x, v.y};
        if (numbers(*j, path, c, 2, 2, "[x, y]"))
            v = {c[0], c[1]};
    }
}

void FieldReader::value(std::string_view name, Vec3& v) {
    std::string path;
    if (const json* j = take(name, path)) {
        float c[3] = {v.x, v.y, v.z};
        if (numbers(*j, path, c, 3, 3, "[x, y, z]"))
            v = {c[0], c[1], c[2]};
    }
}

void FieldReader::value(std::string_view name, Rgba& v) {
    std::string path;
    if (const json* j = take(name, path)) {
        // Alpha starts at 1 and not at v.a, so [0.5, 0, 0] gives an opaque colour even if the
        // field's default was translucent.
        float c[4] = {v.r, v.g, v.b, 1};
        if (numbers(*j, path, c, 3, 4, "[r, g, b] or [r, g, b, a]"))
            v = {c[0], c[1], c[2], c[3]};
    }
}

void FieldReader::value(std::string_view name, Rotation& v) {
    std::string path;
    if (const json* j = take(name, path)) {
        float c[3] = {0, 0, 0};
        if (numbers(*j, path, c, 3, 3, "Euler degrees [x, y, z]"))
            v = Rotation::euler(c[0], c[1], c[2]);
    }
}

void FieldReader::value(std::string_view name, TemplateRef& v) {
    std::string path;
    const json* j = take(name, path);
    if (!j)
        return;
    if (j->is_null()) {
        v = {};
        return;
    }
    if (!j->is_string()) {
        ctx_.wrongKind(path, "a template's resource path", *j);
        return;
    }
    // The path is stored before loading and the old root dropped, so a failed load leaves the new
    // path with no root and never the earlier template under a new name.
    v.path = j->get<std::string>();
    v.root.reset();
    if (v.path.empty())
        return;
    ContentLibrary::Acquired got = ctx_.library.templateForReference(v.path, ctx_.sink);
    if (got.root)
        v.root = got.root;
    else
        ctx_.problem(path, got.error);
}

void FieldReader::value(std::string_view name, AssetRef& v) {
    std::string path;
    const json* j = take(name, path);
    if (!j)
        return;
    if (j->is_null()) {
        v.path.clear();
        return;
    }
    if (!j->is_string()) {
        ctx_.wrongKind(path, "an asset path", *j);
        return;
    }
    std::string p = j->get<std::string>();
    v.path = p;
    if (p.empty())
        return;
    std::filesystem::path rel(p);
    // The root name test catches Windows paths such as C:file, which count as relative yet name a
    // drive. The loop below refuses ".." as a whole element: "a..b" passes, "a/../b" does not,
    // although it would end up inside.
    bool inside = rel.is_relative() && !rel.has_root_name();
    for (auto& part : rel)
        inside = inside && part != "..";
    if (!inside) {
        ctx_.problem(path, "asset path '" + p + "' must stay inside the asset folder");
        return;
    }
    if (std::string why = ctx_.library.assetProblem(rel); !why.empty())
        ctx_.problem(path, why);
}

// The position in names is the stored value: with names Off and On, "On" gives 1. The match is
// exact, including case, and an unknown name leaves v unchanged.
void FieldReader::enumeration(std::string_view name, int& v, std::span<const std::string_view> names) {
    std::string path;
    const json* j = take(name, path);
    if (!j)
        return;
    if (!j->is_string()) {
        ctx_.wrongKind(path, "an enum value name", *j);
        return;
    }
    std::string s = j->get<std::string>();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == s) {
            v = static_cast<int>(i);
            return;
        }
    std::string all;
    for (auto n : names)
        all += (all.empty() ? "" : ", ") + std::string(n);
    ctx_.problem(path, "unknown value '" + s + "'; expected one of " + all);
}

void FieldReader::reference(std::string_view name, RefAccess& ref) {
    std::string path;
    if (const json* j = take(name, path))
        resolve(*j, path, ref);
}

void FieldReader::list(std::string_view name, ListAccess& l) {
    std::string path;
    const json* j = take(name, path);
    if (!j)
        return;
    if (!j->is_array()) {
        ctx_.wrongKind(path, "an array", *j);
        return;
    }
    // The list takes the length of the array, so elements beyond it from the defaults are dropped.
    // An empty array empties the list.
    l.resize(j->size());
    for (size_t i = 0; i < j->size(); ++i) {
        // An element has no member name, so its scope carries the value itself and no object. The
        // next take() returns it whatever name is asked for; for a record element, record() takes
        // it and readObject then pushes an ordinary object scope.
        scopes_.push_back({nullptr, jsonPointer(path, i), {}, &(*j)[i], {}});
        l.element(i, *this);
        scopes_.pop_back();
    }
}

void FieldReader::record(std::string_view name, const std::function<void(Fields&)>& visit) {
    std::string path;
    if (const json* j = take(name, path))
        readObject(*j, path, visit);
}

// Reads argument, operation and target in that order, because finding the target needs the
// operation name and checking the argument needs both.
void FieldReader::call(std::string_view name, OperationCall& c) {
    std::string path;
    const json* j = take(name, path);
    if (!j)
        return;
    if (j->is_null()) {
        c = {};
        return;
    }
    if (!j->is_object()) {
        ctx_.wrongKind(path, "{\"target\": id, \"operation\": name}", *j);
        return;
    }
    // Unknown keys are reported without stopping, so the rest of the call is still read and
    // checked.
    for (auto it = j->begin(); it != j->end(); ++it)
        if (it.key() != "target" && it.key() != "operation" && it.key() != "argument")
            ctx_.problem(jsonPointer(path, it.key()), "unknown key '" + it.key() + "' in an operation call");
    auto arg = j->find("argument");
    bool hasArgument = arg != j->end();
    if (hasArgument) {
        if (!arg->is_string()) {
            ctx_.wrongKind(jsonPointer(path, "argument"), "a text", *arg);
            return;
        }
        c.argument = arg->get<std::string>();
    }
    // A text operation needs its text and a plain one takes none: either slip would run a
    // control that does something other than the scene says.
    auto checkArgument = [&](Component& target) {
        // Both callers have already made sure that the target declares the operation, so the kind
        // is Plain or Text here.
        OperationKind kind = operationKind(target, c.operation);
        if (kind == OperationKind::Text && !hasArgument)
            ctx_.problem(jsonPointer(path, "argument"), std::string(target.typeName()) + "." + c.operation +
                                                            " takes a text argument; the call gives none");
        else if (kind == OperationKind::Plain && hasArgument)
            ctx_.problem(jsonPointer(path, "argument"), std::string(target.typeName()) + "." + c.operation +
                                                            " takes no argument");
    };
    auto op = j->find("operation");
    if (op == j->end() || !op->is_string()) {
        ctx_.problem(jsonPointer(path, "operation"), "an operation call needs an operation name");
        return;
    }
    c.operation = op->get<std::string>();
    auto target = j->find("target");
    if (target == j->end()) {
        ctx_.problem(jsonPointer(path, "target"), "an operation call needs a target");
        return;
    }
    // An object id means the behaviour on it that declares the operation.
    if (target->is_number_integer()) {
        // Behaviours are tried in component order and the first that declares the operation wins.
        // If object 7 has two behaviours and just the second declares "Open", target 7 binds the
        // second. When none does, control falls through to the general lookup, which reports the
        // failure.
        auto it = ctx_.ids.find(target->get<int64_t>());
        if (it != ctx_.ids.end())
            if (auto* go = dynamic_cast<GameObject*>(it->second))
                for (auto& comp : go->components())
                    if (comp->isBehaviour() && hasOperation(*comp, c.operation)) {
                        c.target = static_cast<Behaviour*>(comp.get());
                        checkArgument(*comp);
                        return;
                    }
    }
    // Handles component ids, null and whatever the object search left over. A null target resolves
    // successfully to nothing, so the call ends here without a problem and its operation is not
    // checked.
    RefAccessOf<Behaviour> access(c.target);
    if (!resolve(*target, jsonPointer(path, "target"), access) || !c.target)
        return;
    if (!hasOperation(*c.target.get(), c.operation))
        ctx_.problem(jsonPointer(path, "operation"),
                     std::string(c.target->typeName()) + " has no operation '" + c.operation + "'");
    else
        checkArgument(*c.target.get());
}

// The callback is never invoked while reading. The name is kept so that readObject can tell an
// operation used as a field from an unknown key.
void FieldReader::operation(std::string_view name, const std::function<void()>&) {
    if (!scopes_.empty())
        scopes_.back().operations.emplace_back(name);
}

void FieldReader::textOperation(std::string_view name, const std::function<void(const std::string&)>&) {
    if (!scopes_.empty())
        scopes_.back().operations.emplace_back(name);
}

// Finds the JSON value for the field being visited and sets path to its pointer for messages. A
// null result means the field is not given, and callers then return without touching it.
const json* FieldReader::take(std::string_view name, std::string& path) {
    if (scopes_.empty())
        return nullptr;
    Scope& s = scopes_.back();
    if (s.element) {
        path = s.path;
        const json* e = s.element;
        // Once cleared, a second request in this scope finds neither element nor object and gets
        // null.
        s.element = nullptr; // one element, one field
        return e;
    }
    if (!s.obj)
        return nullptr;
    auto it = s.obj->find(name);
    if (it == s.obj->end())
        return nullptr;
    // Marked as used before the value is checked, so a value of the wrong kind gives one problem
    // and is not reported again as an unknown field.
    s.used.emplace(name);
    path = jsonPointer(s.path, name);
    return &*it;
}

bool FieldReader::number(const json& j, const std::string& path, float& out) {
    if (!j.is_number()) {
        ctx_.wrongKind(path, "a number", j);
        return false;
    }
    // The range is tested as a double, before narrowing: 1e39 is a valid double but exceeds the
    // largest float, about 3.4e38.
    double d = j.get<double>();
    if (std::fabs(d) > std::numeric_limits<float>::max()) {
        ctx_.problem(path, "out of range for a float");
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Callers pass an array with room for maxN values. The size check comes first, so the loop cannot
// write past it. On failure some elements may already be overwritten.
bool FieldReader::numbers(const json& j, const std::string& path, float* out, size_t minN, size_t maxN,
                          const char* shape) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) {
        ctx_.problem(path, std::string("wrong kind: expected ") + shape + ", found " +
                               (j.is_array() ? std::to_string(j.size()) + " values" : jsonKindName(j)));
        return false;
    }
    bool ok = true;
    // number() stands to the left of && so that it runs for each element even after a failure; [1,
    // "x", "y"] reports both bad elements, at /1 and /2.
    for (size_t i = 0; i < j.size(); ++i)
        ok = number(j[i], jsonPointer(path, i), out[i]) && ok;
    return ok;
}

// Returns true when the reference was set, including to null, and false once a problem has been
// reported, so callers add no message of their own.
bool FieldReader::resolve(const json& j, const std::string& path, RefAccess& ref) {
    if (j.is_null()) {
        ref.set(nullptr);
        return true;
    }
    if (!j.is_number_integer()) {
        ctx_.wrongKind(path, "an object or component id", j);
        return false;
    }
    // An id not in the map counts as missing, so the objects and components a field may refer to
    // must be registered before that field is read.
    auto it = ctx_.ids.find(j.get<int64_t>());
    if (it == ctx_.ids.end()) {
        ctx_.problem(path, "reference to a missing id " + j.dump());
        return false;
    }
    Object* target = it->second;
    // set() doubles as the type test: it returns false for a target that does not fit the field,
    // and the search goes on below.
    if (ref.set(target))
        return true;
    // An object id for a component field means that object's first component of the type.
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        for (auto& c : go->components())
            if (ref.set(c.get()))
                return true;
        ctx_.problem(path, "object " + j.dump() + " ('" + go->name() + "') has no component of the field's type");
        return false;
    }
    // Relies on the id map holding nothing but objects and components, as objects were dealt with
    // above.
    auto* comp = static_cast<Component*>(target);
    ctx_.problem(path, "wrong kind: id " + j.dump() + " is a " + std::string(comp->typeName()) + ", not " +
                           (ref.isObject() ? "an object" : "a component of the field's type"));
    return false;
}

} // namespace eng::detail
