/*
 * Decodes a serialized object stream into a Graph in a single forward pass, then links the
 * references. Reader::run checks the header and takes top-level records until the end marker;
 * object sends each to the class, string or array code, which reads its members through
 * valueRecord, and that calls back into object for nested values. A reference may name an object
 * that comes later, so its slot stays null and a fixup is kept until all records are in. Any
 * violation throws Refused, which readNrbf turns into an error with a byte offset.
 */
#include "platform/nrbf/NrbfReader.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace eng::nrbf {

namespace {

// These are the codes as they stand in the stream. The enum is unscoped so that a byte just read
// compares with them directly.
enum Record : std::uint8_t {
    SerializedStreamHeader = 0, ClassWithId = 1, SystemClassWithMembers = 2, ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4, ClassWithMembersAndTypes = 5, BinaryObjectString = 6, BinaryArray = 7,
    MemberPrimitiveTyped = 8, MemberReference = 9, ObjectNull = 10, MessageEnd = 11, BinaryLibrary = 12,
    ObjectNullMultiple256 = 13, ObjectNullMultiple = 14, ArraySinglePrimitive = 15, ArraySingleObject = 16,
    ArraySingleString = 17,
};

// Thrown from any depth of the recursion and caught only in readNrbf; offset counts bytes from the
// start of the stream.
struct Refused {
    std::size_t offset;
    std::string reason;
};

// Decodes each sequence to its code point, because the bit patterns alone do not show whether a
// form is permitted. E2 82 AC starts with cp = 2, becomes 0x82 and then 0x20AC, and passes; C0 80
// gives cp = 0 with n = 1 and fails as overlong. An empty string is valid.
bool validUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size())
                return false;
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

// Where a reference read inside an object waits for the object it names.
struct Fixup {
    // Holder and target are found by index and id rather than by pointer, since the graph keeps
    // growing while fixups wait.
    ObjectIndex holder;
    std::size_t slot;
    std::int32_t id;
    std::size_t offset;
};

// Serves one stream: the position, tables and graph are never reset, and run moves the graph out
// at the end.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const ReadLimits& limits) : bytes_(bytes), limits_(limits) {}

    Graph run();

private:
    // Blames the record as a whole by giving the offset of its first byte; refuseHere gives the
    // current position instead, for a bad field inside a record.
    [[noreturn]] void refuse(std::string reason) const { throw Refused{start_, std::move(reason)}; }
    [[noreturn]] void refuseHere(std::string reason) const { throw Refused{pos_, std::move(reason)}; }

    std::size_t left() const { return bytes_.size() - pos_; }
    // Compares against the bytes left rather than adding n to pos_, so a huge n cannot wrap
    // around. pos_ never passes the end, which keeps left() from underflowing.
    void need(std::size_t n) const {
        if (n > left())
            refuseHere("needs " + std::to_string(n) + " bytes, " + std::to_string(left()) + " left");
    }
    std::uint8_t u8() {
        need(1);
        return bytes_[pos_++];
    }
    // Puts the lowest byte first: 2C 01 gives 0x2C | 0x01 << 8 = 300. The result is not
    // sign-extended.
    std::uint64_t little(std::size_t n) {
        need(n);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += n;
        return v;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(little(4))); }
    // Checks a count before anything is allocated for it. With minBytesEach 1, a count of 1000
    // with 200 bytes left is refused at once; 0 turns that test off for counts whose items may
    // take no bytes of their own. The product is formed in 64 bits so it cannot overflow.
    std::int32_t count(const char* what, std::size_t minBytesEach) {
        const std::int32_t n = i32();
        if (n < 0)
            refuseHere(std::string("negative ") + what);
        if (minBytesEach && static_cast<std::uint64_t>(n) * minBytesEach > left())
            refuseHere(std::string(what) + " " + std::to_string(n) + " is more than the bytes left");
        return n;
    }
    std::string text();
    std::string utf8Char();
    Primitive primitive(PrimitiveType type);
    PrimitiveType primitiveCode() {
        const std::uint8_t code = u8();
        if (!isPrimitiveCode(code))
            refuseHere("primitive type code " + std::to_string(code) + " is not a value type");
        return static_cast<PrimitiveType>(code);
    }
    MemberType typeInfo(BinaryType binary);
    // The declaration must come earlier in the stream than the first use, as ids are resolved at
    // once and not through fixups.
    std::string library(std::int32_t id) {
        auto it = libraries_.find(id);
        if (it == libraries_.end())
            refuse("library " + std::to_string(id) + " was not declared");
        return it->second;
    }
    // Keeps a running total over the whole graph, not per object. Callers add to it before they
    // allocate the value slots, so the limit also bounds memory.
    void countValues(std::size_t n) {
        values_ += n;
        if (values_ > limits_.maxValues)
            refuse("more than " + std::to_string(limits_.maxValues) + " values");
    }
    std::uint8_t nextRecord();
    ObjectIndex object(std::uint8_t record, bool inlined, int depth);
    ObjectIndex classObject(std::uint8_t record, bool inlined, int depth);
    ObjectIndex arrayObject(std::uint8_t record, int depth);
    void registerId(std::int32_t id, ObjectIndex index);
    // Reads one value record into slot of holder; returns how many slots it filled (null runs).
    std::size_t valueRecord(ObjectIndex holder, std::size_t slot, std::size_t room, int depth, Value& out);

    std::span<const std::uint8_t> bytes_;
    ReadLimits limits_;
    std::size_t pos_ = 0;
    // Offset of the record read last, set by nextRecord; refuse reports it and fixups copy it.
    std::size_t start_ = 0;
    std::size_t values_ = 0;
    Graph graph_;
    // Holds only objects that references may name; inlined ones are left out.
    std::unordered_map<std::int32_t, ObjectIndex> byId_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    // Every object of a class points to the one layout read with its first object.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassLayout>> metas_;
    std::vector<Fixup> fixups_;
};

// The length comes first, seven bits per byte from the low end, with the top bit set while more
// follow: AC 02 is 0x2C + (2 << 7) = 300. Four bytes carry 28 bits, so a fifth may add only 3 and
// must be below 8.
std::string Reader::text() {
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
        const std::uint8_t b = u8();
        if (i == 4 && (b & 0xF8))
            refuseHere("string length does not fit 31 bits");
        length |= std::uint32_t{b & 0x7Fu} << (7 * i);
        if (!(b & 0x80))
            break;
        if (i == 4)
            refuseHere("string length longer than 5 bytes");
    }
    need(length);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    if (!validUtf8(s))
        refuseHere("string is not valid UTF-8");
    // The position moves only after validation, so an encoding error is reported at the first byte
    // of the text.
    pos_ += length;
    return s;
}

// A Char has no length field, so its lead byte decides how many bytes to take. At the end of input
// the lead counts as 0, which asks for one byte and lets need refuse. A stray continuation byte
// falls into the 4-byte case and is refused with it.
std::string Reader::utf8Char() {
    const std::uint8_t lead = bytes_.size() > pos_ ? bytes_[pos_] : 0;
    const std::size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
    need(n);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    // One UTF-16 unit: U+10000 and above cannot be a Char.
    if (n == 4 || !validUtf8(s))
        refuseHere("char is not one UTF-8 encoded UTF-16 unit");
    pos_ += n;
    return s;
}

// Numbers stay as raw bits, zero-extended: an SByte byte FF is held as 255, and type tells how to
// interpret it. Char and Decimal are kept as text instead.
Primitive Reader::primitive(PrimitiveType type) {
    Primitive p;
    p.type = type;
    switch (type) {
    case PrimitiveType::Boolean:
        p.bits = u8();
        if (p.bits > 1)
            refuseHere("boolean byte is neither 0 nor 1");
        break;
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: p.bits = little(1); break;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: p.bits = little(2); break;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: p.bits = little(4); break;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: p.bits = little(8); break;
    case PrimitiveType::Char: p.text = utf8Char(); break;
    case PrimitiveType::Decimal: p.text = text(); break;
    }
    return p;
}

// Reads what follows a kind code, which for some kinds is nothing. For a class the name comes
// before the library id, and that library must already be declared.
MemberType Reader::typeInfo(BinaryType binary) {
    MemberType type;
    type.binary = binary;
    switch (binary) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: type.primitive = primitiveCode(); break;
    case BinaryType::SystemClass: type.className = text(); break;
    case BinaryType::Class:
        type.className = text();
        type.library = library(i32());
        break;
    default: break;
    }
    return type;
}

// Library declarations may stand before any record, even between the members of an object, so they
// are absorbed here and callers never see them. start_ is set anew on each pass, so errors point
// at the record concerned and not at a library before it.
std::uint8_t Reader::nextRecord() {
    for (;;) {
        start_ = pos_;
        const std::uint8_t record = u8();
        if (record != BinaryLibrary)
            return record;
        const std::int32_t id = i32();
        std::string name = text();
        if (name.empty())
            refuse("library with an empty name");
        if (!libraries_.emplace(id, std::move(name)).second)
            refuse("library " + std::to_string(id) + " declared twice");
    }
}

// Id 0 and repeated ids are refused, so each id a reference can name leads to exactly one object.
void Reader::registerId(std::int32_t id, ObjectIndex index) {
    if (id == 0)
        refuse("object id 0");
    if (!byId_.emplace(id, index).second)
        refuse("object id " + std::to_string(id) + " used twice");
}

// inlined is true when the record stands in place of a member or element value. Only class records
// may do that; strings read as values arrive with inlined false, and arrays must be top-level
// records that others refer to. Null, reference and end records fall through to the refusal.
ObjectIndex Reader::object(std::uint8_t record, bool inlined, int depth) {
    switch (record) {
    case ClassWithId:
    case SystemClassWithMembers:
    case ClassWithMembers:
    case SystemClassWithMembersAndTypes:
    case ClassWithMembersAndTypes: return classObject(record, inlined, depth);
    case BinaryObjectString: {
        if (inlined)
            break;
        const std::int32_t id = i32();
        Object o{id, false, StringObject{text()}};
        const ObjectIndex index = graph_.add(std::move(o));
        registerId(id, index);
        return index;
    }
    case BinaryArray:
    case ArraySinglePrimitive:
    case ArraySingleObject:
    case ArraySingleString:
        if (inlined)
            break;
        return arrayObject(record, depth);
    default: break;
    }
    refuse("record type " + std::to_string(record) + " is not allowed here");
}

// Reads the layout, or finds an earlier one by id, then one value per member. Metadata is filed
// under the id of the object that carried it, so a later object can reuse it even when that first
// object is inlined and cannot be referenced.
ObjectIndex Reader::classObject(std::uint8_t record, bool inlined, int depth) {
    // Checked before reading anything, since nested values recurse through here. Top-level objects
    // have depth 0; with the default limit, depth 64 is read and 65 refused.
    if (depth > limits_.maxDepth)
        refuse("objects nested deeper than " + std::to_string(limits_.maxDepth));
    const std::int32_t id = i32();
    std::shared_ptr<const ClassLayout> layout;
    if (record == ClassWithId) {
        const std::int32_t metaId = i32();
        auto it = metas_.find(metaId);
        if (it == metas_.end())
            refuse("class metadata " + std::to_string(metaId) + " was not read before");
        layout = it->second;
    } else {
        auto meta = std::make_shared<ClassLayout>();
        meta->name = text();
        // Every member name takes at least its length byte, hence the minimum of 1, which bounds
        // the reserve below.
        const std::int32_t n = count("member count", 1);
        meta->memberNames.reserve(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i)
            meta->memberNames.push_back(text());
        meta->typed = record == SystemClassWithMembersAndTypes || record == ClassWithMembersAndTypes;
        if (meta->typed) {
            // The stream lists all kind codes first and only then the details for each, so the
            // kinds must be held until the second loop.
            std::vector<BinaryType> kinds;
            need(static_cast<std::size_t>(n));
            for (std::int32_t i = 0; i < n; ++i) {
                const std::uint8_t k = u8();
                if (k > 7)
                    refuseHere("member type kind " + std::to_string(k));
                kinds.push_back(static_cast<BinaryType>(k));
            }
            meta->memberTypes.reserve(kinds.size());
            for (BinaryType k : kinds)
                meta->memberTypes.push_back(typeInfo(k));
        } else {
            // Without declared types no member is read as a bare primitive; each value must come
            // as a record of its own.
            meta->memberTypes.assign(static_cast<std::size_t>(n), MemberType{});
        }
        if (record == ClassWithMembers || record == ClassWithMembersAndTypes)
            meta->library = library(i32());
        layout = std::move(meta);
        // The layout is filed before the members are read, so a nested object of the same class
        // can already name it.
        if (!metas_.emplace(id, layout).second)
            refuse("class metadata " + std::to_string(id) + " declared twice");
    }
    const ClassLayout& meta = *layout;
    countValues(meta.size());

    // The object takes its place in the graph before its members, which need its index as the
    // holder for their fixups. Nested objects then get higher indexes.
    const ObjectIndex index = graph_.add(Object{id, inlined, ClassObject{}});
    // A value-type object has no identity: nothing may refer to it.
    if (!inlined)
        registerId(id, index);
    std::vector<Value> values(meta.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (meta.typed && meta.memberTypes[i].binary == BinaryType::Primitive) {
            values[i] = Value::of(primitive(meta.memberTypes[i].primitive));
            continue;
        }
        if (valueRecord(index, i, 1, depth, values[i]) != 1)
            refuse("a run of nulls stands for a class member");
    }
    // Reading the members may have added objects, so the body is looked up by index now instead of
    // through a reference taken earlier.
    auto& body = std::get<ClassObject>(graph_.objects[index].body);
    body = ClassObject(std::move(layout), std::move(values));
    return index;
}

// Accepts the general array record and the three short forms, brings them to one length and
// element type, then reads the items. Bare primitives follow one another without record bytes;
// other elements are value records.
ObjectIndex Reader::arrayObject(std::uint8_t record, int depth) {
    const std::int32_t id = i32();
    ArrayObject array;
    std::int32_t length = 0;
    if (record == BinaryArray) {
        const std::uint8_t shape = u8();
        if (shape > 1)
            refuse("array shape " + std::to_string(shape) + " (only single-dimension arrays from 0)");
        array.jagged = shape == 1;
        const std::int32_t rank = i32();
        if (rank != 1)
            refuse("array rank " + std::to_string(rank));
        // A minimum of 0 is used because one null run can stand for many elements; countValues
        // below is what bounds the length in that case.
        length = count("array length", 0);
        const std::uint8_t k = u8();
        if (k > 7)
            refuseHere("element type kind " + std::to_string(k));
        array.element = typeInfo(static_cast<BinaryType>(k));
    } else {
        length = count("array length", 0);
        if (record == ArraySinglePrimitive)
            array.element = MemberType::of(primitiveCode());
        else if (record == ArraySingleString)
            array.element = MemberType::string();
        else
            array.element = MemberType{};
    }
    const bool raw = array.element.binary == BinaryType::Primitive;
    // Raw values take a byte at least; records too, except that one null run covers many.
    if (raw && static_cast<std::size_t>(length) > left())
        refuse("array length " + std::to_string(length) + " is more than the bytes left");
    countValues(static_cast<std::size_t>(length));

    const ObjectIndex index = graph_.add(Object{id, false, ArrayObject{}});
    registerId(id, index);
    std::vector<Value> items(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < items.size();) {
        if (raw) {
            items[i++] = Value::of(primitive(array.element.primitive));
            continue;
        }
        // Moves on by as many slots as the record filled. With 5 elements, a run of 3 nulls at i =
        // 1 has room 4, and reading goes on at i = 4.
        i += valueRecord(index, i, items.size() - i, depth, items[i]);
    }
    array.items = std::move(items);
    graph_.objects[index].body = std::move(array);
    return index;
}

// room is 1 for a class member and the number of remaining slots for an array, so a null run
// cannot spill past its holder. Every other record fills one slot.
std::size_t Reader::valueRecord(ObjectIndex holder, std::size_t slot, std::size_t room, int depth, Value& out) {
    const std::uint8_t record = nextRecord();
    switch (record) {
    case ObjectNull: out = Value::null(); return 1;
    case ObjectNullMultiple256:
    case ObjectNullMultiple: {
        const std::size_t n = record == ObjectNullMultiple256 ? u8() : static_cast<std::size_t>(count("null run", 0));
        if (n == 0 || n > room)
            refuse("run of " + std::to_string(n) + " nulls where " + std::to_string(room) + " elements are left");
        return n; // the slots are null already
    }
    case MemberReference: {
        const std::int32_t id = i32();
        // The slot stays null until run links it. Waiting lets references point forward, back or
        // at the holder itself, and start_ keeps the place to blame if the target never appears.
        fixups_.push_back({holder, slot, id, start_});
        out = Value::null();
        return 1;
    }
    case MemberPrimitiveTyped: out = Value::of(primitive(primitiveCode())); return 1;
    // A string has an id even when it stands in place of a value, so it is read as not inlined and
    // later references may name it.
    case BinaryObjectString: out = Value::ref(object(record, false, depth + 1)); return 1;
    default: out = Value::ref(object(record, true, depth + 1)); return 1;
    }
}

// Checks the header, gathers the records, then links references and finds the root. Both lookups
// come after the end marker because the objects they need may be anywhere in the stream.
Graph Reader::run() {
    start_ = 0;
    if (u8() != SerializedStreamHeader)
        refuse("no serialization header");
    const std::int32_t rootId = i32();
    i32(); // header id: no headers are carried
    const std::int32_t major = i32();
    const std::int32_t minor = i32();
    if (major != 1 || minor != 0)
        refuse("format version " + std::to_string(major) + "." + std::to_string(minor));
    for (;;) {
        const std::uint8_t record = nextRecord();
        if (record == MessageEnd)
            break;
        object(record, false, 0);
    }
    if (pos_ != bytes_.size())
        throw Refused{pos_, std::to_string(bytes_.size() - pos_) + " bytes after the message end"};

    // Inlined objects have no entry in byId_, so a reference to one is refused like one to a
    // missing id.
    for (const Fixup& f : fixups_) {
        auto it = byId_.find(f.id);
        if (it == byId_.end())
            throw Refused{f.offset, "reference to missing object " + std::to_string(f.id)};
        Object& holder = graph_.objects[f.holder];
        if (auto* c = std::get_if<ClassObject>(&holder.body))
            c->values[f.slot] = Value::ref(it->second);
        else
            std::get<ArrayObject>(holder.body).items[f.slot] = Value::ref(it->second);
    }
    auto root = byId_.find(rootId);
    // Offset 1 is where the root id stands, right after the header's record byte.
    if (root == byId_.end())
        throw Refused{1, "root object " + std::to_string(rootId) + " is not in the stream"};
    graph_.root = root->second;
    return std::move(graph_);
}

} // namespace

ReadResult readNrbf(std::span<const std::uint8_t> bytes, const ReadLimits& limits) {
    ReadResult result;
    try {
        Reader reader(bytes, limits);
        // The graph is assigned only when run returns, so a refused stream leaves it empty rather
        // than partly filled.
        result.graph = reader.run();
    } catch (const Refused& refused) {
        result.error = Error{refused.offset, refused.reason};
    }
    return result;
}

} // namespace eng::nrbf
