/*
 * Encodes a Graph as one serialized object stream, the counterpart of the reader. Writer::run
 * writes the header and the root, then works through a first-in, first-out queue: references met
 * in an object put their targets in the queue, while strings and inlined objects are written in
 * place. One counter numbers objects, libraries and inlined objects alike, so the order of calls
 * determines the ids. Library records must go out before the record that names them, and nulls
 * held back in arrays before whatever follows. Problems throw Refused, which writeNrbf returns as
 * an error.
 */
#include "platform/nrbf/NrbfWriter.h"

#include <deque>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace eng::nrbf {

namespace {

struct Refused {
    std::string reason;
};

// Equals the reader's default maxDepth: an inlined object at depth 64 is still written, and one
// inside it is refused, so accepted nesting can be read back under that limit.
constexpr int maxInlineDepth = 64;

// The reader finds a Char's end from its lead byte, so the text must be exactly that long.
bool oneChar(const std::string& s) {
    if (s.empty())
        return false;
    const auto lead = static_cast<unsigned char>(s[0]);
    // A continuation byte or the lead of a 4-byte form gives 0, which no non-empty text has as its
    // size, so both are rejected by the comparison.
    const std::size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
    if (n != s.size())
        return false;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return false;
    return true;
}

// Keeps a reference to the graph, and classes_ points at names and layouts inside it, so the graph
// must outlive the writer and stay unchanged during run.
class Writer {
public:
    explicit Writer(const Graph& graph) : graph_(graph), ids_(graph.objects.size(), 0) {}
    std::string run();

private:
    [[noreturn]] static void refuse(std::string reason) { throw Refused{std::move(reason)}; }

    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Writes the low n bytes and drops the rest, so an SByte of -1 goes out as FF whether its bits
    // were sign-extended or not.
    void little(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(std::int32_t v) { little(static_cast<std::uint32_t>(v), 4); }
    // Writes the byte length seven bits at a time, low end first: 300 gives 0x2C with the top bit
    // set, then 300 >> 7 = 2, so AC 02. The loop runs at least once, which gives an empty string
    // its single 0 byte.
    void text(const std::string& s) {
        if (s.size() > 0x7FFFFFFF)
            refuse("string longer than 2^31 bytes");
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n)
                b |= 0x80;
            u8(b);
        } while (n);
        out_ += s;
    }
    // The type must match what the layout or array declares, because no type code is written
    // beside a bare value and a reader would take the wrong number of bytes.
    void primitive(const Primitive& p, PrimitiveType expected) {
        if (p.type != expected)
            refuse(std::string("a ") + std::string(primitiveName(p.type)) + " where the type is " +
                   std::string(primitiveName(expected)));
        switch (p.type) {
        case PrimitiveType::Boolean: u8(p.bits ? 1 : 0); break;
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: little(p.bits, 1); break;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: little(p.bits, 2); break;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: little(p.bits, 4); break;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: little(p.bits, 8); break;
        case PrimitiveType::Char:
            if (!oneChar(p.text))
                refuse("a Char must be one UTF-8 encoded character of up to 3 bytes");
            out_ += p.text;
            break;
        case PrimitiveType::Decimal: text(p.text); break;
        }
    }
    // Runs in the middle of a class or array record, where a library record cannot be placed. It
    // therefore only looks the library up; the caller must have written it before.
    void typeInfo(const MemberType& t) {
        switch (t.binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: u8(static_cast<std::uint8_t>(t.primitive)); break;
        case BinaryType::SystemClass: text(t.className); break;
        case BinaryType::Class:
            text(t.className);
            i32(knownLibrary(t.library));
            break;
        default: break;
        }
    }

    // Checks indexes that come from the graph. idOf uses its index unchecked, so callers pass
    // theirs through here first.
    const Object& at(ObjectIndex index) const {
        if (index >= graph_.objects.size())
            refuse("reference to object " + std::to_string(index) + " of " + std::to_string(graph_.objects.size()));
        return graph_.objects[index];
    }
    // Gives the library that must be declared before the object's record, or an empty name when
    // none is needed. The static string exists so that a reference can be returned in that case
    // too.
    const std::string& libraryOf(ObjectIndex index) const {
        static const std::string none;
        const Object& o = at(index);
        if (const auto* c = std::get_if<ClassObject>(&o.body))
            return c->library();
        if (const auto* a = std::get_if<ArrayObject>(&o.body))
            return a->element.binary == BinaryType::Class ? a->element.library : none;
        return none;
    }

    // The serializer's id counter moves on every lookup, also for objects it has seen (except the
    // one it looked up last), so ids have gaps exactly where it leaves them.
    std::int32_t idOf(ObjectIndex index, bool& isNew) {
        if (hasPrevious_ && previous_ == index) {
            isNew = false;
            return ids_[index];
        }
        const std::int32_t candidate = nextId_++;
        hasPrevious_ = true;
        previous_ = index;
        // at() has checked the index; 0 marks an object not met yet (ids start at 1).
        isNew = ids_[index] == 0;
        if (isNew)
            ids_[index] = candidate;
        return ids_[index];
    }
    // Queues an object only on its first lookup, so it is written once however many references it
    // has, and cycles come to an end. Its id is fixed now, before its own record exists.
    std::int32_t schedule(ObjectIndex index) {
        bool isNew = false;
        const std::int32_t id = idOf(index, isNew);
        if (isNew)
            queue_.push_back(index);
        return id;
    }
    // Writes the library record on first use and returns its id; an empty name has no library and
    // yields 0. Held-back nulls go out first, or they would land after a record they precede.
    std::int32_t library(const std::string& name) {
        if (name.empty())
            return 0;
        flushNulls();
        auto it = libraries_.find(name);
        if (it != libraries_.end())
            return it->second;
        const std::int32_t id = nextId_++;
        // A new library takes a number from the shared counter and clears the last lookup, so
        // asking for the same object again right after it moves the counter.
        hasPrevious_ = false;
        libraries_.emplace(name, id);
        u8(12);
        i32(id);
        text(name);
        return id;
    }
    std::int32_t knownLibrary(const std::string& name) {
        auto it = libraries_.find(name);
        if (it == libraries_.end())
            refuse("library \"" + name + "\" has no id yet");
        return it->second;
    }
    // Picks the shortest record for the run: 1 null is the single byte 10, 2 to 255 take code 13
    // and a count byte, and from 256 on code 14 and a 4-byte count. The counter is cleared so the
    // run is not written twice.
    void flushNulls() {
        if (nulls_ == 0)
            return;
        if (nulls_ == 1) {
            u8(10);
        } else if (nulls_ < 256) {
            u8(13);
            u8(static_cast<std::uint8_t>(nulls_));
        } else {
            u8(14);
            i32(static_cast<std::int32_t>(nulls_));
        }
        nulls_ = 0;
    }

    // Strings are written in full where they are first met and as a reference after that; unlike
    // other objects with ids they are not queued.
    void string(ObjectIndex index) {
        flushNulls();
        bool isNew = false;
        const std::int32_t id = idOf(index, isNew);
        if (isNew) {
            u8(6);
            i32(id);
            text(std::get<StringObject>(at(index).body).value);
        } else {
            u8(9);
            i32(id);
        }
    }
    // A value written as a record: in a member of non-primitive type or an element of such an array.
    void record(const Value& v, int depth) {
        switch (v.kind) {
        case Value::Kind::Null: u8(10); return;
        case Value::Kind::Primitive:
            // The value carries its type code, since no declaration says what it is; it is checked
            // against its own type, so only its content can be refused.
            u8(8);
            u8(static_cast<std::uint8_t>(v.primitive.type));
            primitive(v.primitive, v.primitive.type);
            return;
        case Value::Kind::Object: break;
        }
        const Object& target = at(v.object);
        if (std::holds_alternative<StringObject>(target.body)) {
            string(v.object);
        } else if (target.inlined) {
            if (!std::holds_alternative<ClassObject>(target.body))
                refuse("only class objects can be inlined");
            if (depth >= maxInlineDepth)
                refuse("value-type objects nested deeper than " + std::to_string(maxInlineDepth) +
                       " (or a cycle of them)");
            // A dictionary hit (no record) whenever the holder's declared type already named it.
            library(libraryOf(v.object));
            // Called after library, which may take a number itself. With the counter at 7 the id
            // is -7 and the counter moves to 8. The id is not kept in ids_, so an inlined object
            // reached from two places is written twice with different ids.
            const std::int32_t id = -nextId_++;
            classObject(v.object, id, depth + 1);
        } else {
            const std::int32_t id = schedule(v.object);
            u8(9);
            i32(id);
        }
    }
    void classObject(ObjectIndex index, std::int32_t id, int depth);
    void arrayObject(ObjectIndex index, std::int32_t id, int depth);

    const Graph& graph_;
    std::string out_;
    std::int32_t nextId_ = 1;
    bool hasPrevious_ = false;
    ObjectIndex previous_ = 0;
    // 0 means the object has not been looked up yet.
    std::vector<std::int32_t> ids_; // by object index

    std::unordered_map<std::string, std::int32_t> libraries_;
    struct ClassMap {
        std::int32_t id;
        const ClassLayout* shape;
    };
    // By class name: the first object of a class written with its metadata, later ones by its id.
    std::unordered_map<std::string_view, ClassMap> classes_;
    // Objects that already have an id but whose records are still to be written.
    std::deque<ObjectIndex> queue_;
    // Nulls of the current array that have been counted but not written.
    std::size_t nulls_ = 0;
};

// Writes one class object in three steps: the libraries its values need, then the layout or the id
// of an earlier one, then the values. The object's own library must already have been written by
// the caller.
void Writer::classObject(ObjectIndex index, std::int32_t id, int depth) {
    const auto& cls = std::get<ClassObject>(at(index).body);
    const ClassLayout& shape = *cls.layout;
    // The loops below use one index for values and member types, so their sizes must agree first.
    if (cls.values.size() != shape.size() || shape.memberTypes.size() != shape.size())
        refuse("an object of " + shape.name + " has " + std::to_string(cls.values.size()) + " values for " +
               std::to_string(shape.size()) + " members");
    // Libraries of the members' values go out before the record that names them.
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const MemberType& type = shape.memberTypes[i];
        const Value& value = cls.values[i];
        // Primitive and string members name no library, so there is nothing to announce.
        if (shape.typed && (type.binary == BinaryType::Primitive || type.binary == BinaryType::String))
            continue;
        // The value's own library is asked for before the declared type's, so when both are new
        // and differ it gets the lower id.
        if (value.kind == Value::Kind::Object)
            library(libraryOf(value.object));
        else if (value.kind == Value::Kind::Null && shape.typed && type.binary == BinaryType::Class)
            library(type.library);
        if (shape.typed && type.binary == BinaryType::Class)
            library(type.library);
    }
    flushNulls();
    auto known = classes_.find(shape.name);
    // A name alone is not enough: a layout that differs from the first one of that name is written
    // in full.
    if (known != classes_.end() && known->second.shape->sameAs(shape)) {
        u8(1);
        i32(id);
        i32(known->second.id);
    } else {
        const std::int32_t libraryId = shape.library.empty() ? 0 : knownLibrary(shape.library);
        // Typed layouts use code 5 with a library and 4 without; untyped ones use 3 and 2.
        u8(shape.typed ? (libraryId > 0 ? 5 : 4) : (libraryId > 0 ? 3 : 2));
        i32(id);
        text(shape.name);
        i32(static_cast<std::int32_t>(shape.size()));
        for (const std::string& name : shape.memberNames)
            text(name);
        if (shape.typed) {
            // All kind codes come before the first detail, the order in which the reader takes
            // them.
            for (const MemberType& t : shape.memberTypes)
                u8(static_cast<std::uint8_t>(t.binary));
            for (const MemberType& t : shape.memberTypes)
                typeInfo(t);
        }
        if (libraryId > 0)
            i32(libraryId);
        // Only the first layout of a name is kept. It is entered before the values are written, so
        // a nested object of the same class can already refer to it.
        if (known == classes_.end())
            classes_.emplace(shape.name, ClassMap{id, &shape});
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const MemberType& type = shape.memberTypes[i];
        const Value& value = cls.values[i];
        if (shape.typed && type.binary == BinaryType::Primitive) {
            if (value.kind != Value::Kind::Primitive)
                refuse("member " + shape.memberNames[i] + " of " + shape.name + " is primitive but holds no primitive");
            primitive(value.primitive, type.primitive);
        } else {
            // Members without a declared primitive type go out as records; a null here is written
            // at once and never joins a run.
            record(value, depth);
        }
    }
}

// Uses the short records for plain arrays of primitives, strings or objects, and the general
// record 7 for jagged arrays and other element types. The element's library goes out first because
// typeInfo only looks it up.
void Writer::arrayObject(ObjectIndex index, std::int32_t id, int depth) {
    const auto& array = std::get<ArrayObject>(at(index).body);
    const MemberType& e = array.element;
    if (e.binary == BinaryType::Class)
        library(e.library);
    if (array.items.size() > 0x7FFFFFFF)
        refuse("array longer than 2^31 elements");
    const auto length = static_cast<std::int32_t>(array.items.size());
    if (!array.jagged && e.binary == BinaryType::Primitive) {
        u8(15);
        i32(id);
        i32(length);
        u8(static_cast<std::uint8_t>(e.primitive));
    } else if (!array.jagged && e.binary == BinaryType::String) {
        u8(17);
        i32(id);
        i32(length);
    } else if (!array.jagged && e.binary == BinaryType::Object) {
        u8(16);
        i32(id);
        i32(length);
    } else {
        u8(7);
        i32(id);
        u8(array.jagged ? 1 : 0);
        i32(1);
        i32(length);
        u8(static_cast<std::uint8_t>(e.binary));
        typeInfo(e);
    }
    for (const Value& v : array.items) {
        if (e.binary == BinaryType::Primitive) {
            if (v.kind != Value::Kind::Primitive)
                refuse("an element of a primitive array holds no primitive");
            primitive(v.primitive, e.primitive);
        } else if (v.kind == Value::Kind::Null) {
            // Nulls are counted instead of written, so null, null, X becomes one run of 2 followed
            // by X.
            ++nulls_;
        } else {
            flushNulls();
            record(v, depth);
        }
    }
    // A run at the end of the array must go out now, before the next queued object starts its
    // record.
    flushNulls();
}

// The root gets its id first, because the header names it before any object is written. It goes
// into the queue directly, as schedule would find it already numbered and skip it.
std::string Writer::run() {
    const Object& root = at(graph_.root);
    if (root.inlined)
        refuse("the root cannot be an inlined value-type object");
    bool isNew = false;
    const std::int32_t rootId = idOf(graph_.root, isNew);
    u8(0);
    i32(rootId);
    i32(-1);
    i32(1);
    i32(0);
    queue_.push_back(graph_.root);
    while (!queue_.empty()) {
        const ObjectIndex index = queue_.front();
        queue_.pop_front();
        const std::int32_t id = ids_[index];
        // Must come before the object's record, which can only name a library that already has an
        // id.
        library(libraryOf(index));
        const Object& o = at(index);
        if (std::holds_alternative<ClassObject>(o.body)) {
            classObject(index, id, 0);
        } else if (std::holds_alternative<ArrayObject>(o.body)) {
            arrayObject(index, id, 0);
        } else {
            // Only a root that is itself a string gets here, as other strings are written in place
            // by string().
            u8(6);
            i32(id);
            text(std::get<StringObject>(o.body).value);
        }
    }
    u8(11);
    return std::move(out_);
}

} // namespace

// The graph has no byte positions, so errors carry offset 0 and the reason alone. The bytes are
// assigned only when run completes, so a refused graph yields none.
WriteResult writeNrbf(const Graph& graph) {
    WriteResult result;
    try {
        Writer writer(graph);
        result.bytes = writer.run();
    } catch (const Refused& refused) {
        result.error = Error{0, refused.reason};
    } catch (const std::out_of_range&) {
        result.error = Error{0, "inconsistent graph"};
    }
    return result;
}

} // namespace eng::nrbf
