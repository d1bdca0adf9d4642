#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Rgba.h"
#include "platform/core/Rotation.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Handle.h"

namespace eng {

class Component;
class GameObject;
class Fields;

/// Names of an enum's values in order of their underlying values 0, 1, 2, ...
/// Specialise with `static constexpr std::string_view names[] = {...};`.
template <class E> struct EnumNames;

/// A type-erased view of a Handle<T> field, so visitors can read and assign references.
class RefAccess {
public:
    virtual ~RefAccess() = default;
    virtual Object* get() const = 0;
    /// Assigns the target; false when it is not of the field's type (the field is left unchanged).
    virtual bool set(Object* target) = 0;
    /// Whether the field names a game object (else a component of some type).
    virtual bool isObject() const = 0;
    /// Raw id, also of a dead target.
    virtual ObjectId id() const = 0;
};

template <class T> class RefAccessOf final : public RefAccess {
public:
    explicit RefAccessOf(Handle<T>& h) : h_(h) {}
    Object* get() const override { return h_.get(); }
    bool set(Object* target) override {
        if (!target) {
            h_ = nullptr;
            return true;
        }
        T* t = dynamic_cast<T*>(target);
        if (!t)
            return false;
        h_ = t;
        return true;
    }
    bool isObject() const override { return std::is_same_v<T, GameObject>; }
    ObjectId id() const override { return h_.id(); }

private:
    Handle<T>& h_;
};

/// A reference to a template by resource path (e.g. "Effects/Spark"); the data layer
/// resolves `root` when the owning scene or template loads.
struct TemplateRef {
    std::string path;
    Handle<GameObject> root;
    bool operator==(const TemplateRef& o) const { return path == o.path; }
};

enum class AssetKind { Texture, Picture, AudioClip, Font, Material, Mesh };

/// A reference to an asset file by path under the asset folder; the loaded asset is kept by the
/// module that owns that kind, keyed by path.
struct AssetRef {
    AssetKind kind = AssetKind::Texture;
    std::string path;
    bool operator==(const AssetRef& o) const { return kind == o.kind && path == o.path; }
};

/// A call a scene control or a repeating schedule makes: a named operation of a behaviour in the
/// same file, with the text argument an operation that takes one is given (a scene name).
/// Declared as one field so loading and validation can check that the operation exists.
struct OperationCall {
    OperationCall() = default;
    OperationCall(Handle<Behaviour> t, std::string op, std::string arg = {})
        : target(std::move(t)), operation(std::move(op)), argument(std::move(arg)) {}

    Handle<Behaviour> target;
    std::string operation;
    std::string argument;
    /// Runs the operation; false when the target is gone or has no such operation.
    bool invoke() const {
        Behaviour* b = target.get();
        return b && b->callOperation(operation, argument);
    }
    bool operator==(const OperationCall& o) const {
        return target == o.target && operation == o.operation && argument == o.argument;
    }
};

/// A type-erased view of a std::vector<T> field.
class ListAccess {
public:
    virtual ~ListAccess() = default;
    virtual size_t size() const = 0;
    virtual void resize(size_t n) = 0;
    /// Visits element i as a field named by its index.
    virtual void element(size_t i, Fields& f) = 0;
};

/// The visitor a component's reflect() walks its fields with, in the order they are declared.
/// One declaration serves loading, copying, validation and the inspector. Operations (actions a
/// button or a repeating call names) are declared through operation().
class Fields {
public:
    virtual ~Fields() = default;

    virtual void value(std::string_view name, bool& v) = 0;
    virtual void value(std::string_view name, int& v) = 0;
    virtual void value(std::string_view name, float& v) = 0;
    virtual void value(std::string_view name, std::string& v) = 0;
    virtual void value(std::string_view name, Vec2& v) = 0;
    virtual void value(std::string_view name, Vec3& v) = 0;
    virtual void value(std::string_view name, Rgba& v) = 0;
    virtual void value(std::string_view name, Rotation& v) = 0;
    virtual void value(std::string_view name, TemplateRef& v) = 0;
    virtual void value(std::string_view name, AssetRef& v) = 0;
    /// An enum stored as its underlying int, named by `names`.
    virtual void enumeration(std::string_view name, int& v, std::span<const std::string_view> names) = 0;
    virtual void reference(std::string_view name, RefAccess& ref) = 0;
    virtual void list(std::string_view name, ListAccess& list) = 0;
    /// A nested plain record: `visit` walks its fields with this visitor.
    virtual void record(std::string_view name, const std::function<void(Fields&)>& visit) = 0;
    /// A named operation with no arguments.
    virtual void operation(std::string_view name, const std::function<void()>& call) { (void)name, (void)call; }
    /// A named operation with one text argument, which the calling control supplies.
    virtual void textOperation(std::string_view name, const std::function<void(const std::string&)>& call) {
        (void)name, (void)call;
    }
    /// A call of a named operation; by default visited as the record {target, operation}, so
    /// visitors that do not know the kind still copy and show it.
    virtual void call(std::string_view name, OperationCall& c);

    /// Declares one field of any supported type.
    template <class T> void field(std::string_view name, T& v);
    template <class F> void op(std::string_view name, F&& call) { operation(name, std::function<void()>(call)); }
    template <class F> void textOp(std::string_view name, F&& call) {
        textOperation(name, std::function<void(const std::string&)>(call));
    }
};

/// The file name of a member given as written in code: the part after the last `.` or `->`, less
/// one trailing `_` ("rect.x" is "x", "value_" is "value"). Evaluated at compile time.
consteval std::string_view memberFieldName(std::string_view written) {
    size_t start = 0;
    for (size_t i = 0; i < written.size(); ++i)
        if (written[i] == '.' || (written[i] == '>' && i > 0 && written[i - 1] == '-'))
            start = i + 1;
    std::string_view name = written.substr(start);
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    if (name.size() > 1 && name.back() == '_')
        name.remove_suffix(1);
    return name;
}

/// Declares a member as a field named after it, so the file name cannot drift from the member:
/// `ENG_FIELD(f, speed)` is `ENG_FIELD(f, speed)`. Where the file name must differ from the
/// member, call `f.field("name", member)`.
#define ENG_FIELD(fields, member) (fields).field(::eng::memberFieldName(#member), member)

/// A visitor that passes over every field and operation; derive from it to look for one kind only.
class IgnoringFields : public Fields {
public:
    void value(std::string_view, bool&) override {}
    void value(std::string_view, int&) override {}
    void value(std::string_view, float&) override {}
    void value(std::string_view, std::string&) override {}
    void value(std::string_view, Vec2&) override {}
    void value(std::string_view, Vec3&) override {}
    void value(std::string_view, Rgba&) override {}
    void value(std::string_view, Rotation&) override {}
    void value(std::string_view, TemplateRef&) override {}
    void value(std::string_view, AssetRef&) override {}
    void enumeration(std::string_view, int&, std::span<const std::string_view>) override {}
    void reference(std::string_view, RefAccess&) override {}
    void list(std::string_view, ListAccess&) override {}
    void record(std::string_view, const std::function<void(Fields&)>&) override {}
    void call(std::string_view, OperationCall&) override {}
};

namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsHandle : std::false_type {};
template <class T> struct IsHandle<Handle<T>> : std::true_type {};
template <class T>
concept HasReflect = requires(T& t, Fields& f) { t.reflect(f); };

template <class T> class ListAccessOf final : public ListAccess {
public:
    explicit ListAccessOf(std::vector<T>& v) : v_(v) {}
    size_t size() const override { return v_.size(); }
    void resize(size_t n) override { v_.resize(n); }
    void element(size_t i, Fields& f) override;

private:
    std::vector<T>& v_;
};
} // namespace detail

template <class T> void Fields::field(std::string_view name, T& v) {
    if constexpr (std::is_enum_v<T>) {
        int iv = static_cast<int>(v);
        enumeration(name, iv, std::span<const std::string_view>(EnumNames<T>::names));
        v = static_cast<T>(iv);
    } else if constexpr (detail::IsVector<T>::value) {
        detail::ListAccessOf<typename T::value_type> access(v);
        list(name, access);
    } else if constexpr (detail::IsHandle<T>::value) {
        RefAccessOf<std::remove_pointer_t<decltype(v.get())>> access(v);
        reference(name, access);
    } else if constexpr (std::is_same_v<T, OperationCall>) {
        call(name, v);
    } else if constexpr (detail::HasReflect<T>) {
        record(name, [&v](Fields& f) { v.reflect(f); });
    } else {
        value(name, v);
    }
}

inline void Fields::call(std::string_view name, OperationCall& c) {
    record(name, [&c](Fields& f) {
        ENG_FIELD(f, c.target);
        ENG_FIELD(f, c.operation);
        ENG_FIELD(f, c.argument);
    });
}

template <class T> void detail::ListAccessOf<T>::element(size_t i, Fields& f) {
    if constexpr (std::is_same_v<T, bool>) {
        bool b = v_[i];
        f.field(std::to_string(i), b);
        v_[i] = b;
    } else {
        f.field(std::to_string(i), v_[i]);
    }
}

} // namespace eng
