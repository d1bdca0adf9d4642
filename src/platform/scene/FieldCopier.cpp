/*
 * Copies field values between two components in two passes over their reflect() declarations.
 * Capture first flattens the source into a list of values, then Restore walks the target and takes
 * them back one by one. Names are ignored, so position alone pairs a value with its field, and
 * both walks must visit the same fields in the same order. References alone are changed on the
 * way, through the caller's remap.
 */
#include "platform/scene/FieldCopier.h"

#include <string>

#include "platform/scene/Component.h"

namespace eng {

namespace {

// One value per declared field, in declaration order; both components share their declaration,
// so the restore pass reads the values back in the same order.
using Value = std::variant<bool, int, float, std::string, Vec2, Vec3, Rgba, Rotation, TemplateRef, AssetRef,
                           Object*, size_t>;

// Reads only. Enums arrive as int because Fields::field casts them, and an OperationCall arrives
// as a record through the default Fields::call, so neither needs its own kind of value.
class Capture final : public Fields {
public:
    std::vector<Value> values;
    void value(std::string_view, bool& v) override { values.emplace_back(v); }
    void value(std::string_view, int& v) override { values.emplace_back(v); }
    void value(std::string_view, float& v) override { values.emplace_back(v); }
    void value(std::string_view, std::string& v) override { values.emplace_back(v); }
    void value(std::string_view, Vec2& v) override { values.emplace_back(v); }
    void value(std::string_view, Vec3& v) override { values.emplace_back(v); }
    void value(std::string_view, Rgba& v) override { values.emplace_back(v); }
    void value(std::string_view, Rotation& v) override { values.emplace_back(v); }
    void value(std::string_view, TemplateRef& v) override { values.emplace_back(v); }
    void value(std::string_view, AssetRef& v) override { values.emplace_back(v); }
    void enumeration(std::string_view, int& v, std::span<const std::string_view>) override { values.emplace_back(v); }
    // A handle whose target is already destroyed gives null here, so the copy ends up with an
    // empty reference, not the dead id.
    void reference(std::string_view, RefAccess& r) override { values.emplace_back(r.get()); }
    // The size goes in ahead of the elements so that Restore can size its list before reading
    // them: an int list {3, 5} becomes the values 2, 3, 5.
    void list(std::string_view, ListAccess& l) override {
        values.emplace_back(l.size());
        for (size_t i = 0; i < l.size(); ++i)
            l.element(i, *this);
    }
    // A record adds no value of its own; its fields land in line with those around it.
    void record(std::string_view, const std::function<void(Fields&)>& visit) override { visit(*this); }
};

class Restore final : public Fields {
public:
    Restore(std::vector<Value>& v, const FieldCopier::Remap& remap) : values_(v), remap_(remap) {}
    // Leaves `out` as it was when the values have run out or the next one holds another type. The
    // position moves on either way, so one mismatch does not shift the fields after it.
    template <class T> void take(T& out) {
        if (pos_ < values_.size())
            if (auto* p = std::get_if<T>(&values_[pos_]))
                out = *p;
        ++pos_;
    }
    void value(std::string_view, bool& v) override { take(v); }
    void value(std::string_view, int& v) override { take(v); }
    void value(std::string_view, float& v) override { take(v); }
    void value(std::string_view, std::string& v) override { take(v); }
    void value(std::string_view, Vec2& v) override { take(v); }
    void value(std::string_view, Vec3& v) override { take(v); }
    void value(std::string_view, Rgba& v) override { take(v); }
    void value(std::string_view, Rotation& v) override { take(v); }
    void value(std::string_view, TemplateRef& v) override { take(v); }
    void value(std::string_view, AssetRef& v) override { take(v); }
    void enumeration(std::string_view, int& v, std::span<const std::string_view>) override { take(v); }
    // Null never reaches remap, and a null result clears the field. A remapped target of the wrong
    // type is refused by set(), which keeps the field's old value.
    void reference(std::string_view, RefAccess& r) override {
        Object* o = nullptr;
        take(o);
        r.set(o ? remap_(o) : nullptr);
    }
    // Resizing first drops surplus elements of the target and creates missing ones, so that each
    // element exists when it is visited. With no size to take, n stays 0 and the list is emptied.
    void list(std::string_view, ListAccess& l) override {
        size_t n = 0;
        take(n);
        l.resize(n);
        for (size_t i = 0; i < n; ++i)
            l.element(i, *this);
    }
    void record(std::string_view, const std::function<void(Fields&)>& visit) override { visit(*this); }

private:
    // Both are references to objects that must outlive this visitor; copy() keeps them alive for
    // the whole restore pass.
    std::vector<Value>& values_;
    const FieldCopier::Remap& remap_;
    size_t pos_ = 0;
};

} // namespace

void FieldCopier::copy(Component& from, Component& to, const Remap& remap) {
    Capture c;
    from.reflect(c);
    Restore r(c.values, remap);
    to.reflect(r);
}

} // namespace eng
