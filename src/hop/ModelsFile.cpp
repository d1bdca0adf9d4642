#include "hop/ModelsFile.h"

#include <unordered_map>

#include "platform/nrbf/NrbfReader.h"
#include "platform/nrbf/NrbfWriter.h"

using namespace eng::nrbf;
using ModelsNamespace::ModelData;

namespace {

constexpr const char* kModelsClass = "ModelsNamespace.Models";
constexpr const char* kDataClass = "ModelsNamespace.ModelData";
constexpr const char* kDataArray = "ModelsNamespace.ModelData[]";

ClassObject dataObject(const ModelData& d, ObjectIndex name) {
    ClassObject c{kDataClass, ModelsFile::kLibrary, true, {}};
    c.members.reserve(3);
    c.members.push_back({"modelNumber", MemberType::of(PrimitiveType::Int32), Value::of(Primitive::int32(d.modelNumber))});
    c.members.push_back({"modelName", MemberType::string(), Value::ref(name)});
    c.members.push_back({"unlocked", MemberType::of(PrimitiveType::Boolean), Value::of(Primitive::boolean(d.unlocked))});
    return c;
}

ModelsFile::Decoded refuse(std::string why) {
    ModelsFile::Decoded d;
    d.error = std::move(why);
    return d;
}

bool isClass(const MemberType& t, std::string_view name) {
    return t.binary == BinaryType::Class && t.className == name;
}

const ClassObject* classAt(const Graph& g, const Value& v) {
    if (v.kind != Value::Kind::Object || v.object >= g.objects.size())
        return nullptr;
    return std::get_if<ClassObject>(&g.objects[v.object].body);
}

// The reason a ModelData record does not have the declared members, or empty.
std::string dataFault(const Graph& g, const ClassObject& c, ModelData& out) {
    if (c.name != kDataClass)
        return "an element is a " + c.name + ", not a ModelData";
    if (!c.typed || c.members.size() != 3 || c.members[0].name != "modelNumber" || c.members[1].name != "modelName" ||
        c.members[2].name != "unlocked")
        return "a ModelData does not have the members modelNumber, modelName, unlocked";
    const Member& number = c.members[0];
    const Member& name = c.members[1];
    const Member& unlocked = c.members[2];
    if (number.type != MemberType::of(PrimitiveType::Int32) || number.value.kind != Value::Kind::Primitive ||
        number.value.primitive.type != PrimitiveType::Int32)
        return "a modelNumber is not an Int32";
    if (unlocked.type != MemberType::of(PrimitiveType::Boolean) || unlocked.value.kind != Value::Kind::Primitive ||
        unlocked.value.primitive.type != PrimitiveType::Boolean)
        return "an unlocked is not a Boolean";
    if (name.type.binary != BinaryType::String)
        return "a modelName is not a String";
    out.modelNumber = static_cast<std::int32_t>(number.value.primitive.asInt64());
    out.unlocked = unlocked.value.primitive.bits != 0;
    out.modelName.clear();
    if (name.value.kind == Value::Kind::Object) {
        if (name.value.object >= g.objects.size())
            return "a modelName points nowhere";
        const auto* s = std::get_if<StringObject>(&g.objects[name.value.object].body);
        if (!s)
            return "a modelName is not a string";
        out.modelName = s->value;
    } else if (name.value.kind != Value::Kind::Null) {
        return "a modelName is not a string";
    }
    return {};
}

} // namespace

Graph ModelsFile::toGraph(const ModelsNamespace::Models& models) {
    Graph g;
    g.objects.reserve(2 + 2 * models.models.size() + 2);
    const ObjectIndex root = g.add(Object{});
    const ObjectIndex array = g.add(Object{});
    std::unordered_map<const ModelData*, ObjectIndex> index;
    ArrayObject items{MemberType::userClass(kDataClass, kLibrary), false, {}};
    items.items.reserve(models.models.size());
    auto add = [&](const std::shared_ptr<ModelData>& d) -> Value {
        if (!d)
            return Value::null();
        if (auto it = index.find(d.get()); it != index.end())
            return Value::ref(it->second);
        const ObjectIndex name = g.add(Object{0, false, StringObject{d->modelName}});
        const ObjectIndex at = g.add(Object{0, false, dataObject(*d, name)});
        index.emplace(d.get(), at);
        return Value::ref(at);
    };
    for (const auto& d : models.models)
        items.items.push_back(add(d));
    const Value selected = add(models.selectedModel);
    g.objects[array].body = std::move(items);
    ClassObject top{kModelsClass, kLibrary, true, {}};
    top.members.push_back({"models", MemberType::userClass(kDataArray, kLibrary), Value::ref(array)});
    top.members.push_back({"selectedModel", MemberType::userClass(kDataClass, kLibrary), selected});
    g.objects[root].body = std::move(top);
    g.root = root;
    return g;
}

std::string ModelsFile::encode(const ModelsNamespace::Models& models) {
    WriteResult w = writeNrbf(toGraph(models));
    // The graph is ours and always fits its declared types.
    return w ? std::move(w.bytes) : std::string();
}

ModelsFile::Decoded ModelsFile::fromGraph(const Graph& g) {
    if (g.root >= g.objects.size())
        return refuse("the file has no root record");
    const auto* top = std::get_if<ClassObject>(&g.objects[g.root].body);
    if (!top || top->name != kModelsClass)
        return refuse("the root record is not a ModelsNamespace.Models");
    if (!top->typed || top->members.size() != 2 || top->members[0].name != "models" ||
        top->members[1].name != "selectedModel")
        return refuse("a Models record does not have the members models, selectedModel");
    const Member& list = top->members[0];
    const Member& selected = top->members[1];
    if (!isClass(list.type, kDataArray) || !isClass(selected.type, kDataClass))
        return refuse("the members of Models do not have the declared types");
    if (list.value.kind != Value::Kind::Object || list.value.object >= g.objects.size())
        return refuse("models is null");
    const auto* array = std::get_if<ArrayObject>(&g.objects[list.value.object].body);
    if (!array || array->jagged || !isClass(array->element, kDataClass))
        return refuse("models is not an array of ModelData");
    if (array->items.empty())
        return refuse("models is empty");

    Decoded out;
    out.models.models.reserve(array->items.size());
    std::unordered_map<ObjectIndex, std::shared_ptr<ModelData>> seen;
    for (const Value& item : array->items) {
        const ClassObject* c = classAt(g, item);
        if (!c)
            return refuse("models holds a null or a value that is not a record");
        if (seen.count(item.object))
            return refuse("models holds one ModelData twice");
        auto d = std::make_shared<ModelData>();
        if (std::string fault = dataFault(g, *c, *d); !fault.empty())
            return refuse(fault);
        seen.emplace(item.object, d);
        out.models.models.push_back(std::move(d));
    }
    if (selected.value.kind == Value::Kind::Object) {
        if (auto it = seen.find(selected.value.object); it != seen.end())
            out.models.selectedModel = it->second;
    } else if (selected.value.kind != Value::Kind::Null) {
        return refuse("selectedModel is not a record");
    }
    return out;
}

ModelsFile::Decoded ModelsFile::decode(std::span<const std::uint8_t> bytes) {
    ReadResult r = readNrbf(bytes);
    if (!r)
        return refuse("not a readable record stream: " + r.error->reason + " at byte " +
                      std::to_string(r.error->offset));
    return fromGraph(r.graph);
}

ModelsFile::Decoded ModelsFile::decode(const std::string& bytes) {
    return decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}
