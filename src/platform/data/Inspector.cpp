/*
 * Lists a component's fields as lines of text for display. inspectFields passes a Printer to the
 * component's reflect, which calls back once per field, and each callback formats its value and
 * adds a line in that order. Lists and records push their name onto prefix_ while their contents
 * are visited, so nested fields get dotted names. The references it receives are non-const because
 * Fields requires that; Printer assigns to none of them.
 */
#include "platform/data/Inspector.h"

#include <initializer_list>

#include <cmath>
#include <cstdio>

#include "platform/scene/Fields.h"
#include "platform/scene/GameObject.h"

namespace eng {

namespace {

// Appends in place: GCC 12 at -O3 reports a false -Wrestrict on chains of string operator+.
std::string cat(std::initializer_list<std::string_view> parts) {
    // The views may point into temporaries made in the call's argument list; those live until the
    // full expression ends, so copying here is in time.
    std::string out;
    for (std::string_view p : parts)
        out.append(p);
    return out;
}


std::string num(float v) {
    // Euler angles and sums come back as 89.99998 or -0; show what a designer typed.
    double d = static_cast<double>(v);
    double r = std::round(d);
    // 89.99998 becomes 90 and 0.00005 becomes 0, while 0.5 is left alone. Infinity and NaN fail
    // the comparison and print as they are.
    if (std::fabs(d - r) < 1e-4)
        d = r == 0 ? 0 : r;
    char buf[32];
    // %g keeps six significant digits, so 1234567 prints as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

std::string targetName(Object* o) {
    if (!o)
        return "none";
    if (auto* go = dynamic_cast<GameObject*>(o))
        return go->name();
    // Whatever is not a GameObject is taken to be a Component without a check; a further kind of
    // Object would need its own branch above.
    auto* c = static_cast<Component*>(o);
    return cat({c->gameObject().name(), ".", c->typeName()});
}

class Printer final : public Fields {
public:
    std::vector<std::string> lines;

    void value(std::string_view n, bool& v) override { put(n, v ? "true" : "false"); }
    void value(std::string_view n, int& v) override { put(n, std::to_string(v)); }
    void value(std::string_view n, float& v) override { put(n, num(v)); }
    void value(std::string_view n, std::string& v) override { put(n, cat({"\"", v, "\""})); }
    void value(std::string_view n, Vec2& v) override { put(n, cat({"(", num(v.x), ", ", num(v.y), ")"})); }
    void value(std::string_view n, Vec3& v) override { put(n, vec3(v)); }
    void value(std::string_view n, Rgba& v) override {
        put(n, cat({"(", num(v.r), ", ", num(v.g), ", ", num(v.b), ", ", num(v.a), ")"}));
    }
    void value(std::string_view n, Rotation& v) override { put(n, vec3(v.eulerAngles())); }
    void value(std::string_view n, TemplateRef& v) override {
        if (v.path.empty())
            put(n, "none");
        else
            put(n, cat({v.path, v.root ? "" : " (not loaded)"}));
    }
    void value(std::string_view n, AssetRef& v) override { put(n, v.path.empty() ? "none" : v.path); }
    void enumeration(std::string_view n, int& v, std::span<const std::string_view> names) override {
        // The sign is tested before the cast, since a negative value would turn into a huge index.
        // A value without a name prints as its number.
        if (v >= 0 && static_cast<size_t>(v) < names.size())
            put(n, std::string(names[static_cast<size_t>(v)]));
        else
            put(n, std::to_string(v));
    }
    void reference(std::string_view n, RefAccess& r) override { put(n, targetName(r.get())); }
    void list(std::string_view n, ListAccess& l) override {
        // The count gets a line of its own before the name is pushed, so an empty list still shows
        // as "[0]".
        put(n, cat({"[", std::to_string(l.size()), "]"}));
        prefix_.push_back(std::string(n));
        for (size_t i = 0; i < l.size(); ++i)
            l.element(i, *this);
        prefix_.pop_back();
    }
    void record(std::string_view n, const std::function<void(Fields&)>& visit) override {
        prefix_.push_back(std::string(n));
        // The visit comes back into this same Printer: field x of record b inside record a prints
        // as "a.b.x: ...". The record itself gets no line.
        visit(*this);
        prefix_.pop_back();
    }
    void call(std::string_view n, OperationCall& c) override {
        // Operation Open on object Door with argument fast prints as Door.Open("fast"), and
        // without an argument as Door.Open().
        put(n, c.operation.empty() ? std::string("none") : cat({targetName(c.target.get()), ".", c.operation, "(",
                                                                                   c.argument.empty() ? "" : "\"" + c.argument + "\"", ")"}));
    }
    void operation(std::string_view n, const std::function<void()>&) override {
        // Operations are listed only at the top level; those inside lists and records are skipped.
        if (prefix_.empty())
            lines.push_back(cat({n, "()"}));
    }
    void textOperation(std::string_view n, const std::function<void(const std::string&)>&) override {
        if (prefix_.empty())
            lines.push_back(cat({n, "(text)"}));
    }

private:
    static std::string vec3(Vec3 v) { return cat({"(", num(v.x), ", ", num(v.y), ", ", num(v.z), ")"}); }
    void put(std::string_view n, const std::string& text) {
        std::string name;
        for (auto& p : prefix_)
            name.append(p).append(".");
        lines.push_back(cat({name, n, ": ", text}));
    }
    std::vector<std::string> prefix_;
};

} // namespace

std::vector<std::string> inspectFields(Component& component) {
    Printer p;
    component.reflect(p);
    // A member of a local object is not moved implicitly on return, so without std::move the lines
    // would be copied.
    return std::move(p.lines);
}

} // namespace eng
