/*
 * Translates between the model catalogue and a graph of numbered records, which the nrbf reader
 * and writer turn from and into bytes. Writing goes from encode() through toGraph(), reading from
 * decode() through fromGraph(). Object identity is carried across both ways: a shared pointer
 * becomes an object index, and an index seen among the elements becomes the same shared pointer
 * again. Reading checks a record's shape before its values and stops at the first mismatch with a
 * reason, so a refused file yields no partial catalogue.
 */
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

// One layout per class for every catalogue written: the objects share it.
std::shared_ptr<const ClassLayout> layout(const char* name, std::vector<std::string> members,
                                          std::vector<MemberType> types) {
    auto l = std::make_shared<ClassLayout>();
    l->name = name;
    l->library = ModelsFile::kLibrary;
    l->memberNames = std::move(members);
    l->memberTypes = std::move(types);
    return l;
}

// Built on first use and kept for the program's life. The order number, name, unlocked is relied
// on by position in dataObject(), dataLayoutFault() and dataFault(), so all four must change
// together.
const std::shared_ptr<const ClassLayout>& dataLayout() {
    static const auto l = layout(kDataClass, {"modelNumber", "modelName", "unlocked"},
                                 {MemberType::of(PrimitiveType::Int32), MemberType::string(),
                                  MemberType::of(PrimitiveType::Boolean)});
    return l;
}

const std::shared_ptr<const ClassLayout>& modelsLayout() {
    static const auto l = layout(kModelsClass, {"models", "selectedModel"},
                                 {MemberType::userClass(kDataArray, ModelsFile::kLibrary),
                                  MemberType::userClass(kDataClass, ModelsFile::kLibrary)});
    return l;
}

// The name is a separate string object in the graph, so it must be added first and its index
// passed in here.
ClassObject dataObject(const ModelData& d, ObjectIndex name) {
    return ClassObject(dataLayout(), {Value::of(Primitive::int32(d.modelNumber)), Value::ref(name),
                                      Value::of(Primitive::boolean(d.unlocked))});
}

// The result carries an empty catalogue. Setting the error is what makes it test as false.
ModelsFile::Decoded refuse(std::string why) {
    ModelsFile::Decoded d;
    d.error = std::move(why);
    return d;
}

// The library is not compared, which is why a file naming another library for these classes still
// passes.
bool isClass(const MemberType& t, std::string_view name) {
    return t.binary == BinaryType::Class && t.className == name;
}

// Yields null for a null or primitive value, an index outside the graph, or an object that is not
// a class record, so callers need one test for all of these.
const ClassObject* classAt(const Graph& g, const Value& v) {
    if (v.kind != Value::Kind::Object || v.object >= g.objects.size())
        return nullptr;
    return std::get_if<ClassObject>(&g.objects[v.object].body);
}

// The reason a layout is not ModelData's, or empty.
std::string dataLayoutFault(const ClassLayout& l) {
    if (l.name != kDataClass)
        return "an element is a " + l.name + ", not a ModelData";
    // The size is tested before the names are indexed, and the short-circuit keeps a shorter
    // layout from being read past its end.
    if (!l.typed || l.size() != 3 || l.memberNames[0] != "modelNumber" || l.memberNames[1] != "modelName" ||
        l.memberNames[2] != "unlocked")
        return "a ModelData does not have the members modelNumber, modelName, unlocked";
    if (l.memberTypes[0] != MemberType::of(PrimitiveType::Int32))
        return "a modelNumber is not an Int32";
    if (l.memberTypes[2] != MemberType::of(PrimitiveType::Boolean))
        return "an unlocked is not a Boolean";
    if (l.memberTypes[1].binary != BinaryType::String)
        return "a modelName is not a String";
    return {};
}

// The reason a ModelData record's values do not fit its (checked) layout, or empty.
std::string dataFault(const Graph& g, const ClassObject& c, ModelData& out) {
    const Value& number = c.values[0];
    const Value& name = c.values[1];
    const Value& unlocked = c.values[2];
    // The layout states what a member is declared as, while this tests what the record really
    // holds. Both have to agree before the value is converted.
    if (number.kind != Value::Kind::Primitive || number.primitive.type != PrimitiveType::Int32)
        return "a modelNumber is not an Int32";
    if (unlocked.kind != Value::Kind::Primitive || unlocked.primitive.type != PrimitiveType::Boolean)
        return "an unlocked is not a Boolean";
    out.modelNumber = static_cast<std::int32_t>(number.primitive.asInt64());
    out.unlocked = unlocked.primitive.bits != 0;
    out.modelName.clear();
    // A null name is accepted and leaves the model with an empty name. An index outside the graph,
    // or one to something other than a string, is refused.
    if (name.kind == Value::Kind::Object) {
        if (name.object >= g.objects.size())
            return "a modelName points nowhere";
        const auto* s = std::get_if<StringObject>(&g.objects[name.object].body);
        if (!s)
            return "a modelName is not a string";
        out.modelName = s->value;
    } else if (name.kind != Value::Kind::Null) {
        return "a modelName is not a string";
    }
    return {};
}

} // namespace

// Root and array are added first as blanks to fix their indexes, and are filled once the elements
// they refer to have theirs. For two models with the second selected: root 0, array 1, first name
// 2, first model 3, second name 4, second model 5, and the selection refers to 5.
Graph ModelsFile::toGraph(const ModelsNamespace::Models& models) {
    Graph g;
    // Room for root and array, a name and a record per model, and one more pair for a selection
    // outside the array: 8 for two models.
    g.objects.reserve(2 + 2 * models.models.size() + 2);
    const ObjectIndex root = g.add(Object{});
    const ObjectIndex array = g.add(Object{});
    std::unordered_map<const ModelData*, ObjectIndex> index;
    ArrayObject items{MemberType::userClass(kDataClass, kLibrary), false, {}};
    items.items.reserve(models.models.size());
    auto add = [&](const std::shared_ptr<ModelData>& d) -> Value {
        if (!d)
            return Value::null();
        // The lookup is by address, so the same object is written once and referred to again,
        // while two models with equal contents stay separate records.
        if (auto it = index.find(d.get()); it != index.end())
            return Value::ref(it->second);
        const ObjectIndex name = g.add(Object{0, false, StringObject{d->modelName}});
        const ObjectIndex at = g.add(Object{0, false, dataObject(*d, name)});
        index.emplace(d.get(), at);
        return Value::ref(at);
    };
    for (const auto& d : models.models)
        items.items.push_back(add(d));
    // Added after the elements, so a selection that is one of them is found in the index and
    // becomes a plain reference.
    const Value selected = add(models.selectedModel);
    g.objects[array].body = std::move(items);
    g.objects[root].body = ClassObject(modelsLayout(), {Value::ref(array), selected});
    g.root = root;
    return g;
}

std::string ModelsFile::encode(const ModelsNamespace::Models& models) {
    WriteResult w = writeNrbf(toGraph(models));
    // The graph is ours and always fits its declared types.
    return w ? std::move(w.bytes) : std::string();
}

ModelsFile::Decoded ModelsFile::fromGraph(const Graph& g) {
    // Indexes in the graph come from the file, so each is checked against the object count before
    // use.
    if (g.root >= g.objects.size())
        return refuse("the file has no root record");
    const auto* top = std::get_if<ClassObject>(&g.objects[g.root].body);
    if (!top || top->name() != kModelsClass)
        return refuse("the root record is not a ModelsNamespace.Models");
    const ClassLayout& shape = *top->layout;
    if (!shape.typed || shape.size() != 2 || top->size() != 2 || shape.memberNames[0] != "models" ||
        shape.memberNames[1] != "selectedModel")
        return refuse("a Models record does not have the members models, selectedModel");
    if (!isClass(shape.memberTypes[0], kDataArray) || !isClass(shape.memberTypes[1], kDataClass))
        return refuse("the members of Models do not have the declared types");
    const Value& list = top->values[0];
    const Value& selected = top->values[1];
    if (list.kind != Value::Kind::Object || list.object >= g.objects.size())
        return refuse("models is null");
    const auto* array = std::get_if<ArrayObject>(&g.objects[list.object].body);
    if (!array || array->jagged || !isClass(array->element, kDataClass))
        return refuse("models is not an array of ModelData");
    // An empty catalogue would leave nothing to select, and ModelsController::repairSelection()
    // depends on there being a first model.
    if (array->items.empty())
        return refuse("models is empty");

    Decoded out;
    out.models.models.reserve(array->items.size());
    // Maps an element's graph index to the model made from it. It serves to spot a repeated
    // element and to resolve the selection to the very same object.
    std::unordered_map<ObjectIndex, std::shared_ptr<ModelData>> seen;
    seen.reserve(array->items.size());
    // The elements share their class's layout: it is checked once, not once an element.
    const ClassLayout* checked = nullptr;
    for (const Value& item : array->items) {
        const ClassObject* c = classAt(g, item);
        if (!c)
            return refuse("models holds a null or a value that is not a record");
        if (seen.count(item.object))
            return refuse("models holds one ModelData twice");
        // The check runs again whenever the layout differs from the previous element's. For
        // layouts A, A, B it runs at the first and third elements.
        if (c->layout.get() != checked) {
            if (std::string fault = dataLayoutFault(*c->layout); !fault.empty())
                return refuse(fault);
            if (c->size() != 3)
                return refuse("a ModelData does not have the members modelNumber, modelName, unlocked");
            checked = c->layout.get();
        }
        auto d = std::make_shared<ModelData>();
        if (std::string fault = dataFault(g, *c, *d); !fault.empty())
            return refuse(fault);
        // The map takes its copy of the pointer before the next line moves it away.
        seen.emplace(item.object, d);
        out.models.models.push_back(std::move(d));
    }
    // With elements at indexes 3 and 5, a selection of 5 gives the second model, while 6 leaves
    // selectedModel null without an error. A value that is neither an object nor null refuses the
    // whole file.
    if (selected.kind == Value::Kind::Object) {
        if (auto it = seen.find(selected.object); it != seen.end())
            out.models.selectedModel = it->second;
    } else if (selected.kind != Value::Kind::Null) {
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

// The span views the string's bytes without copying them, so the string must stay alive and
// unchanged during the call.
ModelsFile::Decoded ModelsFile::decode(const std::string& bytes) {
    return decode(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}
