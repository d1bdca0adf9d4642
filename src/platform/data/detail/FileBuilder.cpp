#include "platform/data/detail/FileBuilder.h"
#include "platform/data/detail/JsonFile.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/data/ContentLibrary.h"
#include "platform/data/TreeCopier.h"
#include "platform/scene/World.h"

namespace eng::detail {

using json = nlohmann::json;

namespace {

std::string pointerPart(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string join(const std::string& path, std::string_view name) { return path + "/" + pointerPart(name); }
std::string join(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

const char* kindName(const json& j) {
    switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "true/false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "a number";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "something else";
    }
}

// Finds the operations a component declares, without running any.
class OperationLister final : public IgnoringFields {
public:
    std::vector<std::string> names;
    void operation(std::string_view name, const std::function<void()>&) override { names.emplace_back(name); }
};

bool hasOperation(Component& c, std::string_view name) {
    OperationLister l;
    c.reflect(l);
    for (auto& n : l.names)
        if (n == name)
            return true;
    return false;
}

// What every field reader of one file shares.
struct FileContext {
    ContentLibrary& library;
    const std::string& label;
    Problems& sink;
    std::map<int64_t, Object*> ids;

    void problem(std::string path, std::string reason) { sink.push_back({label, std::move(path), std::move(reason)}); }
};

// Applies a JSON object to whatever a reflect() declares; absent keys keep their defaults, keys
// that name no field are reported.
class FieldReader final : public Fields {
public:
    FieldReader(FileContext& ctx, std::string owner) : ctx_(ctx), owner_(std::move(owner)) {}

    /// Reads `obj` (an object) into the fields `visit` declares.
    void readObject(const json& obj, const std::string& path, const std::function<void(Fields&)>& visit) {
        if (!obj.is_object()) {
            ctx_.problem(path, std::string("wrong kind: expected an object, found ") + kindName(obj));
            return;
        }
        scopes_.push_back({&obj, path, {}, nullptr, {}});
        visit(*this);
        Scope done = std::move(scopes_.back());
        scopes_.pop_back();
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (done.used.count(it.key()))
                continue;
            bool isOp = false;
            for (auto& op : done.operations)
                isOp = isOp || op == it.key();
            ctx_.problem(join(path, it.key()), isOp ? "'" + it.key() + "' is an operation of " + owner_ + ", not a field"
                                                    : "unknown field '" + it.key() + "' on " + owner_);
        }
    }

    void value(std::string_view name, bool& v) override {
        std::string path;
        if (const json* j = take(name, path)) {
            if (j->is_boolean())
                v = j->get<bool>();
            else
                wrong(path, "true or false", *j);
        }
    }
    void value(std::string_view name, int& v) override {
        std::string path;
        const json* j = take(name, path);
        if (!j)
            return;
        if (!j->is_number()) {
            wrong(path, "a whole number", *j);
            return;
        }
        double d = j->get<double>();
        if (j->is_number_integer() || j->is_number_unsigned()) {
            if (j->is_number_unsigned() ? j->get<uint64_t>() > uint64_t(std::numeric_limits<int>::max())
                                        : (j->get<int64_t>() < std::numeric_limits<int>::min() ||
                                           j->get<int64_t>() > std::numeric_limits<int>::max())) {
                ctx_.problem(path, "out of range for a 32-bit int");
                return;
            }
            v = static_cast<int>(j->get<int64_t>());
            return;
        }
        if (d != std::floor(d)) {
            ctx_.problem(path, "wrong kind: expected a whole number, found " + j->dump());
            return;
        }
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) {
            ctx_.problem(path, "out of range for a 32-bit int");
            return;
        }
        v = static_cast<int>(d);
    }
    void value(std::string_view name, float& v) override {
        std::string path;
        if (const json* j = take(name, path))
            number(*j, path, v);
    }
    void value(std::string_view name, std::string& v) override {
        std::string path;
        if (const json* j = take(name, path)) {
            if (j->is_string())
                v = j->get<std::string>();
            else
                wrong(path, "a string", *j);
        }
    }
    void value(std::string_view name, Vec2& v) override {
        std::string path;
        if (const json* j = take(name, path)) {
            float c[2] = {v.x, v.y};
            if (numbers(*j, path, c, 2, 2, "[x, y]"))
                v = {c[0], c[1]};
        }
    }
    void value(std::string_view name, Vec3& v) override {
        std::string path;
        if (const json* j = take(name, path)) {
            float c[3] = {v.x, v.y, v.z};
            if (numbers(*j, path, c, 3, 3, "[x, y, z]"))
                v = {c[0], c[1], c[2]};
        }
    }
    void value(std::string_view name, Rgba& v) override {
        std::string path;
        if (const json* j = take(name, path)) {
            float c[4] = {v.r, v.g, v.b, 1};
            if (numbers(*j, path, c, 3, 4, "[r, g, b] or [r, g, b, a]"))
                v = {c[0], c[1], c[2], c[3]};
        }
    }
    void value(std::string_view name, Rotation& v) override {
        std::string path;
        if (const json* j = take(name, path)) {
            float c[3] = {0, 0, 0};
            if (numbers(*j, path, c, 3, 3, "Euler degrees [x, y, z]"))
                v = Rotation::euler(c[0], c[1], c[2]);
        }
    }
    void value(std::string_view name, TemplateRef& v) override {
        std::string path;
        const json* j = take(name, path);
        if (!j)
            return;
        if (j->is_null()) {
            v = {};
            return;
        }
        if (!j->is_string()) {
            wrong(path, "a template's resource path", *j);
            return;
        }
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
    void value(std::string_view name, AssetRef& v) override {
        std::string path;
        const json* j = take(name, path);
        if (!j)
            return;
        if (j->is_null()) {
            v.path.clear();
            return;
        }
        if (!j->is_string()) {
            wrong(path, "an asset path", *j);
            return;
        }
        std::string p = j->get<std::string>();
        v.path = p;
        if (p.empty())
            return;
        std::filesystem::path rel(p);
        bool inside = rel.is_relative() && !rel.has_root_name();
        for (auto& part : rel)
            inside = inside && part != "..";
        if (!inside) {
            ctx_.problem(path, "asset path '" + p + "' must stay inside the asset folder");
            return;
        }
        if (!ctx_.library.assetExists(rel))
            ctx_.problem(path, "missing asset '" + p + "'");
    }
    void enumeration(std::string_view name, int& v, std::span<const std::string_view> names) override {
        std::string path;
        const json* j = take(name, path);
        if (!j)
            return;
        if (!j->is_string()) {
            wrong(path, "an enum value name", *j);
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
    void reference(std::string_view name, RefAccess& ref) override {
        std::string path;
        if (const json* j = take(name, path))
            resolve(*j, path, ref);
    }
    void list(std::string_view name, ListAccess& l) override {
        std::string path;
        const json* j = take(name, path);
        if (!j)
            return;
        if (!j->is_array()) {
            wrong(path, "an array", *j);
            return;
        }
        l.resize(j->size());
        for (size_t i = 0; i < j->size(); ++i) {
            scopes_.push_back({nullptr, join(path, i), {}, &(*j)[i], {}});
            l.element(i, *this);
            scopes_.pop_back();
        }
    }
    void record(std::string_view name, const std::function<void(Fields&)>& visit) override {
        std::string path;
        if (const json* j = take(name, path))
            readObject(*j, path, visit);
    }
    void call(std::string_view name, OperationCall& c) override {
        std::string path;
        const json* j = take(name, path);
        if (!j)
            return;
        if (j->is_null()) {
            c = {};
            return;
        }
        if (!j->is_object()) {
            wrong(path, "{\"target\": id, \"operation\": name}", *j);
            return;
        }
        for (auto it = j->begin(); it != j->end(); ++it)
            if (it.key() != "target" && it.key() != "operation")
                ctx_.problem(join(path, it.key()), "unknown key '" + it.key() + "' in an operation call");
        auto op = j->find("operation");
        if (op == j->end() || !op->is_string()) {
            ctx_.problem(join(path, "operation"), "an operation call needs an operation name");
            return;
        }
        c.operation = op->get<std::string>();
        auto target = j->find("target");
        if (target == j->end()) {
            ctx_.problem(join(path, "target"), "an operation call needs a target");
            return;
        }
        // An object id means the behaviour on it that declares the operation.
        if (target->is_number_integer()) {
            auto it = ctx_.ids.find(target->get<int64_t>());
            if (it != ctx_.ids.end())
                if (auto* go = dynamic_cast<GameObject*>(it->second))
                    for (auto& comp : go->components())
                        if (comp->isBehaviour() && hasOperation(*comp, c.operation)) {
                            c.target = static_cast<Behaviour*>(comp.get());
                            return;
                        }
        }
        RefAccessOf<Behaviour> access(c.target);
        if (!resolve(*target, join(path, "target"), access) || !c.target)
            return;
        if (!hasOperation(*c.target.get(), c.operation))
            ctx_.problem(join(path, "operation"),
                         std::string(c.target->typeName()) + " has no operation '" + c.operation + "'");
    }
    void operation(std::string_view name, const std::function<void()>&) override {
        if (!scopes_.empty())
            scopes_.back().operations.emplace_back(name);
    }

private:
    struct Scope {
        const json* obj;
        std::string path;
        std::set<std::string, std::less<>> used;
        const json* element; // set while visiting one list element
        std::vector<std::string> operations;
    };

    const json* take(std::string_view name, std::string& path) {
        if (scopes_.empty())
            return nullptr;
        Scope& s = scopes_.back();
        if (s.element) {
            path = s.path;
            const json* e = s.element;
            s.element = nullptr; // one element, one field
            return e;
        }
        if (!s.obj)
            return nullptr;
        auto it = s.obj->find(name);
        if (it == s.obj->end())
            return nullptr;
        s.used.emplace(name);
        path = join(s.path, name);
        return &*it;
    }

    void wrong(const std::string& path, const std::string& expected, const json& found) {
        ctx_.problem(path, "wrong kind: expected " + expected + ", found " + kindName(found));
    }

    bool number(const json& j, const std::string& path, float& out) {
        if (!j.is_number()) {
            wrong(path, "a number", j);
            return false;
        }
        double d = j.get<double>();
        if (std::fabs(d) > std::numeric_limits<float>::max()) {
            ctx_.problem(path, "out of range for a float");
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

    bool numbers(const json& j, const std::string& path, float* out, size_t minN, size_t maxN, const char* shape) {
        if (!j.is_array() || j.size() < minN || j.size() > maxN) {
            ctx_.problem(path, std::string("wrong kind: expected ") + shape + ", found " +
                                   (j.is_array() ? std::to_string(j.size()) + " values" : kindName(j)));
            return false;
        }
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i)
            ok = number(j[i], join(path, i), out[i]) && ok;
        return ok;
    }

    bool resolve(const json& j, const std::string& path, RefAccess& ref) {
        if (j.is_null()) {
            ref.set(nullptr);
            return true;
        }
        if (!j.is_number_integer()) {
            wrong(path, "an object or component id", j);
            return false;
        }
        auto it = ctx_.ids.find(j.get<int64_t>());
        if (it == ctx_.ids.end()) {
            ctx_.problem(path, "reference to a missing id " + j.dump());
            return false;
        }
        Object* target = it->second;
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
        auto* comp = static_cast<Component*>(target);
        ctx_.problem(path, "wrong kind: id " + j.dump() + " is a " + std::string(comp->typeName()) + ", not " +
                               (ref.isObject() ? "an object" : "a component of the field's type"));
        return false;
    }

    FileContext& ctx_;
    std::string owner_;
    std::vector<Scope> scopes_;
};

void readFields(FileContext& ctx, Component& c, const json& fields, const std::string& path) {
    FieldReader r(ctx, std::string(c.typeName()));
    r.readObject(fields, path, [&c](Fields& f) { c.reflect(f); });
}

bool checkKeys(FileContext& ctx, const json& obj, const std::string& path, std::initializer_list<std::string_view> allowed,
               const char* what) {
    bool ok = true;
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (auto a : allowed)
            known = known || a == it.key();
        if (!known) {
            ctx.problem(join(path, it.key()), "unknown key '" + it.key() + "' in " + what);
            ok = false;
        }
    }
    return ok;
}

struct PendingComponent {
    const json* j;
    std::string path;
    Component* component;
};

struct PendingObject {
    const json* j;
    std::string path;
    GameObject* go;
    bool placed = false;
    std::vector<PendingComponent> components;
};

GameObject* findByPath(GameObject& root, const std::string& path) {
    GameObject* at = &root;
    size_t start = 0;
    while (at && start < path.size()) {
        size_t end = path.find('/', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        Transform* t = at->transform().find(part);
        at = t ? &t->gameObject() : nullptr;
        start = end == std::string::npos ? path.size() : end + 1;
    }
    return at;
}

void applyOverrides(FileContext& ctx, PendingObject& p, const json& list, const std::string& path) {
    if (!list.is_array()) {
        ctx.problem(path, std::string("wrong kind: expected an array, found ") + kindName(list));
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& o = list[i];
        std::string at = join(path, i);
        if (!o.is_object()) {
            ctx.problem(at, std::string("wrong kind: expected an object, found ") + kindName(o));
            continue;
        }
        checkKeys(ctx, o, at, {"object", "component", "index", "fields"}, "an override");
        std::string objPath;
        if (auto it = o.find("object"); it != o.end()) {
            if (!it->is_string()) {
                ctx.problem(join(at, "object"), "wrong kind: expected a child path such as \"Body/Muzzle\"");
                continue;
            }
            objPath = it->get<std::string>();
        }
        GameObject* target = findByPath(*p.go, objPath);
        if (!target) {
            ctx.problem(join(at, "object"), "no object '" + objPath + "' in the placed template");
            continue;
        }
        auto type = o.find("component");
        if (type == o.end() || !type->is_string()) {
            ctx.problem(join(at, "component"), "an override needs a component type name");
            continue;
        }
        int index = 0;
        if (auto it = o.find("index"); it != o.end()) {
            if (!it->is_number_integer() || it->get<int64_t>() < 0) {
                ctx.problem(join(at, "index"), "wrong kind: expected a whole number 0 or more");
                continue;
            }
            index = static_cast<int>(it->get<int64_t>());
        }
        Component* comp = nullptr;
        int seen = 0;
        for (auto& c : target->components())
            if (c->typeName() == type->get<std::string>() && seen++ == index) {
                comp = c.get();
                break;
            }
        if (!comp) {
            ctx.problem(join(at, "component"), "no component '" + type->get<std::string>() + "' (index " +
                                                   std::to_string(index) + ") on '" + target->name() + "'");
            continue;
        }
        if (auto it = o.find("fields"); it != o.end())
            readFields(ctx, *comp, *it, join(at, "fields"));
    }
}

} // namespace

FileBuilder::FileBuilder(ContentLibrary& library, std::string label, FileKind kind, Problems& sink)
    : library_(library), label_(std::move(label)), kind_(kind), sink_(sink) {}

std::vector<GameObject*> FileBuilder::build(const std::filesystem::path& fullPath,
                                            const std::function<void(GameObject*)>& rootReady) {
    FileContext ctx{library_, label_, sink_, {}};
    std::vector<GameObject*> built;

    std::string error;
    std::optional<json> read = readJsonFile(fullPath, error);
    if (!read) {
        ctx.problem("", error);
        return built;
    }
    json& doc = *read;
    if (!doc.is_object()) {
        ctx.problem("", std::string("wrong kind: expected an object with \"objects\", found ") + kindName(doc));
        return built;
    }
    checkKeys(ctx, doc, "", {"objects"}, kind_ == FileKind::Scene ? "a scene file" : "a template file");
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        ctx.problem("/objects", "a file needs an \"objects\" array");
        return built;
    }

    World& world = library_.world();
    const ComponentRegistry& registry = library_.registry();
    std::vector<PendingObject> pending;
    std::map<int64_t, std::string> idAt;

    // Pass 1: every object and component exists before any field or parent is read.
    for (size_t i = 0; i < objects->size(); ++i) {
        const json& o = (*objects)[i];
        std::string path = join("/objects", i);
        if (!o.is_object()) {
            ctx.problem(path, std::string("wrong kind: expected an object, found ") + kindName(o));
            continue;
        }
        checkKeys(ctx, o, path, {"id", "name", "tag", "active", "parent", "transform", "components", "template", "overrides"},
                  "an object");
        std::string name = "GameObject";
        if (auto it = o.find("name"); it != o.end()) {
            if (it->is_string())
                name = it->get<std::string>();
            else
                ctx.problem(join(path, "name"), std::string("wrong kind: expected a string, found ") + kindName(*it));
        }
        PendingObject p{&o, path, nullptr, false, {}};
        if (auto it = o.find("template"); it != o.end()) {
            if (!it->is_string() || it->get<std::string>().empty()) {
                ctx.problem(join(path, "template"), "wrong kind: expected a template's resource path");
            } else {
                ContentLibrary::Acquired got = library_.templateForPlacement(it->get<std::string>(), sink_);
                if (got.root) {
                    std::vector<GameObject*> tree = TreeCopier::subtree(*got.root);
                    std::vector<GameObject*> copies = TreeCopier::copy(world, tree, TreeCopier::Mode::Template);
                    p.go = copies.front();
                    p.placed = true;
                    built.insert(built.end(), copies.begin(), copies.end());
                    if (o.contains("name"))
                        p.go->setName(name);
                } else {
                    ctx.problem(join(path, "template"), got.error);
                }
            }
        }
        if (!p.go) {
            // Also stands in for a broken placement, so references to it do not cascade.
            p.go = &world.createTemplateObject(name);
            built.push_back(p.go);
        }
        if (auto it = o.find("tag"); it != o.end()) {
            if (it->is_string())
                p.go->setTag(it->get<std::string>());
            else
                ctx.problem(join(path, "tag"), std::string("wrong kind: expected a string, found ") + kindName(*it));
        }
        if (auto it = o.find("id"); it != o.end()) {
            if (!it->is_number_integer()) {
                ctx.problem(join(path, "id"), std::string("wrong kind: expected a whole number, found ") + kindName(*it));
            } else if (auto seen = idAt.find(it->get<int64_t>()); seen != idAt.end()) {
                ctx.problem(join(path, "id"), "duplicate id " + it->dump() + " (first at " + seen->second + ")");
            } else {
                idAt[it->get<int64_t>()] = join(path, "id");
                ctx.ids[it->get<int64_t>()] = p.go;
            }
        }
        if (auto comps = o.find("components"); comps != o.end()) {
            if (!comps->is_array()) {
                ctx.problem(join(path, "components"),
                            std::string("wrong kind: expected an array, found ") + kindName(*comps));
            } else {
                for (size_t k = 0; k < comps->size(); ++k) {
                    const json& c = (*comps)[k];
                    std::string cpath = join(join(path, "components"), k);
                    if (!c.is_object()) {
                        ctx.problem(cpath, std::string("wrong kind: expected an object, found ") + kindName(c));
                        continue;
                    }
                    checkKeys(ctx, c, cpath, {"type", "id", "enabled", "fields"}, "a component");
                    auto type = c.find("type");
                    if (type == c.end() || !type->is_string()) {
                        ctx.problem(join(cpath, "type"), "a component needs a type name");
                        continue;
                    }
                    std::string typeName = type->get<std::string>();
                    if (typeName == "Transform") {
                        ctx.problem(join(cpath, "type"), "the Transform is set through the object's \"transform\"");
                        continue;
                    }
                    std::unique_ptr<Component> made = registry.create(typeName);
                    if (!made) {
                        ctx.problem(join(cpath, "type"), "unknown component '" + typeName + "'");
                        continue;
                    }
                    Component& comp = p.go->addComponent(std::move(made));
                    p.components.push_back({&c, cpath, &comp});
                    if (auto id = c.find("id"); id != c.end()) {
                        if (!id->is_number_integer()) {
                            ctx.problem(join(cpath, "id"),
                                        std::string("wrong kind: expected a whole number, found ") + kindName(*id));
                        } else if (auto seen = idAt.find(id->get<int64_t>()); seen != idAt.end()) {
                            ctx.problem(join(cpath, "id"), "duplicate id " + id->dump() + " (first at " + seen->second + ")");
                        } else {
                            idAt[id->get<int64_t>()] = join(cpath, "id");
                            ctx.ids[id->get<int64_t>()] = &comp;
                        }
                    }
                }
            }
        }
        if (o.contains("overrides") && !p.placed && !o.contains("template"))
            ctx.problem(join(path, "overrides"), "overrides need a \"template\" to apply to");
        pending.push_back(std::move(p));
    }

    // Parents, in file order, so sibling order follows the file.
    for (auto& p : pending) {
        auto it = p.j->find("parent");
        if (it == p.j->end() || it->is_null())
            continue;
        std::string path = join(p.path, "parent");
        if (!it->is_number_integer()) {
            ctx.problem(path, std::string("wrong kind: expected an object id, found ") + kindName(*it));
            continue;
        }
        auto target = ctx.ids.find(it->get<int64_t>());
        if (target == ctx.ids.end()) {
            ctx.problem(path, "reference to a missing id " + it->dump());
            continue;
        }
        auto* parent = dynamic_cast<GameObject*>(target->second);
        if (!parent) {
            ctx.problem(path, "wrong kind: id " + it->dump() + " is a component, not an object");
            continue;
        }
        if (!p.go->transform().setParent(&parent->transform(), false))
            ctx.problem(path, "parent cycle: '" + p.go->name() + "' would be inside its own subtree");
    }

    if (kind_ == FileKind::Template) {
        std::vector<GameObject*> roots;
        for (auto& p : pending)
            if (!p.go->transform().parent())
                roots.push_back(p.go);
        if (roots.size() != 1)
            ctx.problem("/objects", "a template holds one object tree; found " + std::to_string(roots.size()) +
                                        " root objects");
        if (!roots.empty() && rootReady)
            rootReady(roots.front());
    }

    // Pass 2: fields, now that every id resolves.
    for (auto& p : pending) {
        if (auto it = p.j->find("active"); it != p.j->end()) {
            if (it->is_boolean())
                p.go->setActive(it->get<bool>());
            else
                ctx.problem(join(p.path, "active"), std::string("wrong kind: expected true or false, found ") + kindName(*it));
        }
        if (auto it = p.j->find("transform"); it != p.j->end())
            readFields(ctx, p.go->transform(), *it, join(p.path, "transform"));
        for (auto& c : p.components) {
            if (auto en = c.j->find("enabled"); en != c.j->end()) {
                if (!en->is_boolean())
                    ctx.problem(join(c.path, "enabled"), std::string("wrong kind: expected true or false, found ") + kindName(*en));
                else if (!c.component->isBehaviour())
                    ctx.problem(join(c.path, "enabled"),
                                std::string(c.component->typeName()) + " has no enabled switch");
                else
                    static_cast<Behaviour*>(c.component)->setEnabled(en->get<bool>());
            }
            if (auto f = c.j->find("fields"); f != c.j->end())
                readFields(ctx, *c.component, *f, join(c.path, "fields"));
        }
        if (auto it = p.j->find("overrides"); it != p.j->end() && p.placed)
            applyOverrides(ctx, p, *it, join(p.path, "overrides"));
    }
    return built;
}

} // namespace eng::detail
