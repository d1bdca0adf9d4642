/*
 * Builds one scene or template document in stages, since an entry may refer to an id given further
 * down. Every object, placed copy and component is created first and its id recorded; then the
 * hierarchy is measured and linked, and field values are read last. pending_ carries each JSON
 * entry with its object between the stages, while ctx_.ids resolves parent links and is passed on
 * to the field reader. Most problems skip only the value or entry concerned, so one load can
 * report many; too deep a hierarchy ends the build before linking.
 */
#include "platform/data/detail/FileBuilder.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/data/ContentLibrary.h"
#include "platform/data/detail/FieldReader.h"
#include "platform/data/detail/JsonFile.h"
#include "platform/data/detail/JsonPath.h"
#include "platform/scene/TreeCopier.h"
#include "platform/scene/World.h"

namespace eng::detail {

using json = nlohmann::json;

namespace {

// Takes one slash-separated name per step and gives null at the first name not found.
// "Body/Muzzle" looks up "Body", moves start to 5, then looks up "Muzzle" below it. An empty path
// never enters the loop and gives the root itself.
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

// Levels of a tree listed parents first (as GameObject::subtree lists it).
size_t treeHeight(const std::vector<GameObject*>& tree) {
    // Relies on parents coming before children: a parent missing from the map counts as outside
    // the tree, so its child gets level 1. A root, child and grandchild give 1, 2, 3 and a height
    // of 3; an empty list gives 0.
    std::unordered_map<const Transform*, size_t> depth;
    size_t height = 0;
    for (GameObject* go : tree) {
        auto parent = depth.find(go->transform().parent());
        size_t d = parent == depth.end() ? 1 : parent->second + 1;
        depth[&go->transform()] = d;
        height = std::max(height, d);
    }
    return height;
}

} // namespace

// ctx_ refers to this builder's label_ instead of holding a copy, so the context is tied to the
// builder's lifetime.
FileBuilder::FileBuilder(ContentLibrary& library, std::string label, FileKind kind, Problems& sink)
    : library_(library), label_(std::move(label)), kind_(kind), ctx_{library, label_, sink, {}} {}

// The result is also what a failed build leaves behind: empty when the file cannot be read,
// otherwise the objects created before the failure, so the caller can still reach them.
std::vector<GameObject*> FileBuilder::build(const std::filesystem::path& fullPath,
                                            const std::function<void(GameObject*)>& rootReady) {
    std::optional<json> doc = readJsonFile(fullPath, label_, ctx_.sink);
    if (!doc)
        return built_;
    try {
        // pending_ keeps raw pointers into *doc, so the document must stay alive and unchanged
        // until every stage has finished.
        buildObjects(*doc, rootReady);
    } catch (const json::exception& e) {
        // Every value is checked before use; this keeps a missed case a problem, not a crash.
        ctx_.problem("", std::string("unreadable content: ") + e.what());
    }
    return built_;
}

void FileBuilder::buildObjects(const json& doc, const std::function<void(GameObject*)>& rootReady) {
    const json* objects = objectList(doc);
    if (!objects)
        return;
    // Entries that are not objects never reach pending_, so an index there can differ from the one
    // in the file; each pending entry carries its own path for messages.
    for (size_t i = 0; i < objects->size(); ++i)
        createObject((*objects)[i], jsonPointer("/objects", i));
    // Has to precede setParents, so that no tree beyond the limit is ever linked. On refusal the
    // created objects stay unlinked and their fields unread.
    if (!checkDepth())
        return;
    setParents();
    if (kind_ == FileKind::Template)
        announceTemplateRoot(rootReady);
    for (auto& p : pending_)
        readFields(p);
}

const json* FileBuilder::objectList(const json& doc) {
    if (!doc.is_object()) {
        ctx_.wrongKind("", "an object with \"objects\"", doc);
        return nullptr;
    }
    checkKeys(doc, "", {"objects"}, kind_ == FileKind::Scene ? "a scene file" : "a template file");
    // An empty array passes: a scene then builds nothing, while a template goes on to report 0
    // root objects.
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        ctx_.problem("/objects", "a file needs an \"objects\" array");
        return nullptr;
    }
    return &*objects;
}

void FileBuilder::createObject(const json& o, const std::string& path) {
    if (!o.is_object()) {
        ctx_.wrongKind(path, "an object", o);
        return;
    }
    checkKeys(o, path, {"id", "name", "tag", "active", "parent", "transform", "components", "template", "overrides"},
              "an object");
    PendingObject p{&o, path, nullptr, false, 1, {}};
    const std::string* name = optionalString(o, path, "name");
    // A failed placement leaves p.go null, which is the signal for the fallback below to create a
    // plain object.
    if (o.contains("template"))
        placeTemplate(o, path, p);
    if (!p.go) {
        // Also stands in for a broken placement, so references to it do not cascade.
        p.go = &library_.world().createTemplateObject(name ? *name : "GameObject");
        built_.push_back(p.go);
    } else if (name) {
        p.go->setName(*name);
    }
    if (const std::string* tag = optionalString(o, path, "tag"))
        p.go->setTag(*tag);
    // The object's id goes in before those of its components, so if they share a number the object
    // keeps it.
    registerId(o, path, p.go);
    if (auto comps = o.find("components"); comps != o.end())
        createComponents(*comps, jsonPointer(path, "components"), p);
    // Stays silent when a "template" key is present but could not be placed, because placeTemplate
    // has already reported that.
    if (o.contains("overrides") && !p.placed && !o.contains("template"))
        ctx_.problem(jsonPointer(path, "overrides"), "overrides need a \"template\" to apply to");
    pending_.push_back(std::move(p));
}

// Changes p only once the template has been acquired, so each early return leaves it looking like
// an ordinary object.
void FileBuilder::placeTemplate(const json& o, const std::string& path, PendingObject& p) {
    const json& ref = o["template"];
    std::string at = jsonPointer(path, "template");
    if (!ref.is_string() || ref.get_ref<const std::string&>().empty()) {
        ctx_.problem(at, "wrong kind: expected a template's resource path");
        return;
    }
    ContentLibrary::Acquired got = library_.templateForPlacement(ref.get<std::string>(), ctx_.sink);
    if (!got.root) {
        ctx_.problem(at, got.error);
        return;
    }
    std::vector<GameObject*> tree = got.root->subtree();
    std::vector<GameObject*> copies = TreeCopier::copy(library_.world(), tree, TreeCopier::Mode::Template);
    // Only the copy's root gets a pending entry and can take an id. The objects below it are
    // reached through override paths, yet all of them go into built_.
    p.go = copies.front();
    p.placed = true;
    p.height = treeHeight(copies);
    built_.insert(built_.end(), copies.begin(), copies.end());
}

// A bad entry is reported and skipped while the rest are still created. On a placed template the
// new components are added to the copy's root.
void FileBuilder::createComponents(const json& list, const std::string& path, PendingObject& p) {
    if (!list.is_array()) {
        ctx_.wrongKind(path, "an array", list);
        return;
    }
    for (size_t k = 0; k < list.size(); ++k) {
        const json& c = list[k];
        std::string cpath = jsonPointer(path, k);
        if (!c.is_object()) {
            ctx_.wrongKind(cpath, "an object", c);
            continue;
        }
        checkKeys(c, cpath, {"type", "id", "enabled", "fields"}, "a component");
        auto type = c.find("type");
        if (type == c.end() || !type->is_string()) {
            ctx_.problem(jsonPointer(cpath, "type"), "a component needs a type name");
            continue;
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        if (typeName == "Transform") {
            ctx_.problem(jsonPointer(cpath, "type"), "the Transform is set through the object's \"transform\"");
            continue;
        }
        std::unique_ptr<Component> made = library_.registry().create(typeName);
        if (!made) {
            ctx_.problem(jsonPointer(cpath, "type"), "unknown component '" + typeName + "'");
            continue;
        }
        Component& comp = p.go->addComponent(std::move(made));
        // Only components that were really created are remembered, so readFields needs no null
        // check.
        p.components.push_back({&c, cpath, &comp});
        registerId(c, cpath, &comp);
    }
}

void FileBuilder::registerId(const json& owner, const std::string& path, Object* target) {
    auto id = owner.find("id");
    if (id == owner.end())
        return;
    std::string at = jsonPointer(path, "id");
    // Integers of either sign pass; 1.0 is refused because JSON parsing stores it as a
    // floating-point number.
    if (!id->is_number_integer()) {
        ctx_.wrongKind(at, "a whole number", *id);
        return;
    }
    int64_t key = id->get<int64_t>();
    // The first holder keeps the id. If /objects/0 and /objects/3 both give 7, references to 7
    // reach the first, and the second exists without an id.
    if (auto seen = idAt_.find(key); seen != idAt_.end()) {
        ctx_.problem(at, "duplicate id " + id->dump() + " (first at " + seen->second + ")");
        return;
    }
    idAt_[key] = at;
    ctx_.ids[key] = target;
}

bool FileBuilder::checkDepth() {
    // Each object's parent as an index into pending_; what cannot be a parent is left to setParents.
    std::unordered_map<const GameObject*, size_t> indexOf;
    for (size_t i = 0; i < pending_.size(); ++i)
        indexOf[pending_[i].go] = i;
    constexpr size_t kNone = SIZE_MAX;
    std::vector<size_t> parent(pending_.size(), kNone);
    for (size_t i = 0; i < pending_.size(); ++i) {
        auto it = pending_[i].j->find("parent");
        if (it == pending_[i].j->end() || !it->is_number_integer())
            continue;
        auto target = ctx_.ids.find(it->get<int64_t>());
        if (target == ctx_.ids.end())
            continue;
        // An id that belongs to a component casts to null, which is never a key here since every
        // pending entry has an object.
        if (auto found = indexOf.find(dynamic_cast<GameObject*>(target->second)); found != indexOf.end())
            parent[i] = found->second;
    }
    // Depths without recursion: walk up to a known depth, then fill the walked chain back down.
    // 0 is not yet known; a cycle gets depth 1 here and is reported by setParents.
    std::vector<size_t> depth(pending_.size(), 0);
    std::vector<char> onChain(pending_.size(), 0);
    std::vector<size_t> chain;
    for (size_t i = 0; i < pending_.size(); ++i) {
        size_t at = i;
        // With entries C, B, A, where C is under B and B under A, the first walk collects all
        // three, and the way back gives A 1, B 2 and C 3. Later walks stop at once on known
        // depths, so each entry is walked only once.
        while (at != kNone && depth[at] == 0 && !onChain[at]) {
            onChain[at] = 1;
            chain.push_back(at);
            at = parent[at];
        }
        // kNone must be tested first, as it is no valid index into onChain.
        size_t above = at == kNone || onChain[at] ? 0 : depth[at];
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            depth[*it] = ++above;
            onChain[*it] = 0;
        }
        chain.clear();
    }
    // The entry's own level is counted in both numbers, hence the minus 1: a template of height 2
    // at depth 255 reaches exactly 256 and passes, height 3 reaches 257 and is refused.
    for (size_t i = 0; i < pending_.size(); ++i)
        if (depth[i] + pending_[i].height - 1 > kMaxTreeDepth) {
            // An entry without a parent can only be too deep through its template, so that key is
            // named instead.
            ctx_.problem(jsonPointer(pending_[i].path, parent[i] == kNone ? "template" : "parent"),
                         "the hierarchy is deeper than " + std::to_string(kMaxTreeDepth) + " levels");
            return false;
        }
    return true;
}

void FileBuilder::setParents() {
    // In file order, so sibling order follows the file.
    for (auto& p : pending_) {
        // A null parent means the same as none. After any problem below, the object simply remains
        // a root.
        auto it = p.j->find("parent");
        if (it == p.j->end() || it->is_null())
            continue;
        std::string path = jsonPointer(p.path, "parent");
        if (!it->is_number_integer()) {
            ctx_.wrongKind(path, "an object id", *it);
            continue;
        }
        auto target = ctx_.ids.find(it->get<int64_t>());
        if (target == ctx_.ids.end()) {
            ctx_.problem(path, "reference to a missing id " + it->dump());
            continue;
        }
        auto* parent = dynamic_cast<GameObject*>(target->second);
        if (!parent) {
            ctx_.problem(path, "wrong kind: id " + it->dump() + " is a component, not an object");
            continue;
        }
        // The link that would close a loop is the one refused: with A under B and then B under A,
        // the first is made and B stays a root.
        if (!p.go->transform().setParent(&parent->transform(), false))
            ctx_.problem(path, "parent cycle: '" + p.go->name() + "' would be inside its own subtree");
    }
}

void FileBuilder::announceTemplateRoot(const std::function<void(GameObject*)>& rootReady) {
    std::vector<GameObject*> roots;
    for (auto& p : pending_)
        if (!p.go->transform().parent())
            roots.push_back(p.go);
    // Several roots are reported, but the first in file order is still announced, so references to
    // the template can resolve.
    if (roots.size() != 1)
        ctx_.problem("/objects",
                     "a template holds one object tree; found " + std::to_string(roots.size()) + " root objects");
    if (!roots.empty() && rootReady)
        rootReady(roots.front());
}

// Overrides come last, so they win over values that the entry's own "fields" gave the same
// component.
void FileBuilder::readFields(PendingObject& p) {
    if (auto it = p.j->find("active"); it != p.j->end()) {
        if (it->is_boolean())
            p.go->setActive(it->get<bool>());
        else
            ctx_.wrongKind(jsonPointer(p.path, "active"), "true or false", *it);
    }
    if (auto it = p.j->find("transform"); it != p.j->end())
        FieldReader::readComponent(ctx_, p.go->transform(), *it, jsonPointer(p.path, "transform"));
    for (auto& c : p.components) {
        if (auto en = c.j->find("enabled"); en != c.j->end()) {
            // The static_cast below depends on the isBehaviour() test, so that must stay ahead of
            // it.
            if (!en->is_boolean())
                ctx_.wrongKind(jsonPointer(c.path, "enabled"), "true or false", *en);
            else if (!c.component->isBehaviour())
                ctx_.problem(jsonPointer(c.path, "enabled"), std::string(c.component->typeName()) + " has no enabled switch");
            else
                static_cast<Behaviour*>(c.component)->setEnabled(en->get<bool>());
        }
        if (auto f = c.j->find("fields"); f != c.j->end())
            FieldReader::readComponent(ctx_, *c.component, *f, jsonPointer(c.path, "fields"));
    }
    if (auto it = p.j->find("overrides"); it != p.j->end() && p.placed)
        applyOverrides(p, *it, jsonPointer(p.path, "overrides"));
}

void FileBuilder::applyOverrides(PendingObject& p, const json& list, const std::string& path) {
    if (!list.is_array()) {
        ctx_.wrongKind(path, "an array", list);
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        std::string at = jsonPointer(path, i);
        if (list[i].is_object())
            applyOverride(p, list[i], at);
        else
            ctx_.wrongKind(at, "an object", list[i]);
    }
}

// Every check returns before a field is touched, so a refused override changes nothing.
void FileBuilder::applyOverride(PendingObject& p, const json& o, const std::string& at) {
    checkKeys(o, at, {"object", "component", "index", "fields"}, "an override");
    std::string objPath;
    if (auto it = o.find("object"); it != o.end()) {
        if (!it->is_string()) {
            ctx_.problem(jsonPointer(at, "object"), "wrong kind: expected a child path such as \"Body/Muzzle\"");
            return;
        }
        objPath = it->get<std::string>();
    }
    GameObject* target = findByPath(*p.go, objPath);
    if (!target) {
        ctx_.problem(jsonPointer(at, "object"), "no object '" + objPath + "' in the placed template");
        return;
    }
    auto type = o.find("component");
    if (type == o.end() || !type->is_string()) {
        ctx_.problem(jsonPointer(at, "component"), "an override needs a component type name");
        return;
    }
    const std::string& typeName = type->get_ref<const std::string&>();
    int index = 0;
    if (auto it = o.find("index"); it != o.end()) {
        // The range is checked on the 64-bit value, before it is narrowed to int.
        if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > INT32_MAX) {
            ctx_.problem(jsonPointer(at, "index"), "wrong kind: expected a whole number 0 or more");
            return;
        }
        index = static_cast<int>(it->get<int64_t>());
    }
    Component* comp = nullptr;
    int seen = 0;
    // seen advances only on a matching type name. For components A, B, A, type "A" with index 1
    // picks the third.
    for (auto& c : target->components())
        if (c->typeName() == typeName && seen++ == index) {
            comp = c.get();
            break;
        }
    if (!comp) {
        ctx_.problem(jsonPointer(at, "component"), "no component '" + typeName + "' (index " + std::to_string(index) +
                                                       ") on '" + target->name() + "'");
        return;
    }
    if (auto it = o.find("fields"); it != o.end())
        FieldReader::readComponent(ctx_, *comp, *it, jsonPointer(at, "fields"));
}

// Absent and wrong kind both give null, so callers carry on as if the key were missing. The
// pointer leads into the document and is valid only as long as that is.
const std::string* FileBuilder::optionalString(const json& obj, const std::string& path, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end())
        return nullptr;
    if (!it->is_string()) {
        ctx_.wrongKind(jsonPointer(path, key), "a string", *it);
        return nullptr;
    }
    return &it->get_ref<const std::string&>();
}

void FileBuilder::checkKeys(const json& obj, const std::string& path, std::initializer_list<std::string_view> allowed,
                            const char* what) {
    // Unknown keys are reported one by one but stop nothing; the known keys beside them are still
    // read.
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool known = false;
        for (auto a : allowed)
            known = known || a == it.key();
        if (!known)
            ctx_.problem(jsonPointer(path, it.key()), "unknown key '" + it.key() + "' in " + what);
    }
}

} // namespace eng::detail
