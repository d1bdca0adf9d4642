/*
 * Pins how field names are derived from member expressions, then checks the names a reflect() call
 * hands to a visitor. The derived name is the last part of the path without its trailing
 * underscore, so self->pool_ gives pool, while a lone underscore stays.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Fields.h"

namespace {

// Derived names are compile-time constants: a member renamed in code renames its file key, and a
// typo cannot sit between the two.
static_assert(eng::memberFieldName("speed") == "speed");
static_assert(eng::memberFieldName("value_") == "value");
static_assert(eng::memberFieldName("rect.width") == "width");
static_assert(eng::memberFieldName("c.target") == "target");
static_assert(eng::memberFieldName("self->pool_") == "pool");
static_assert(eng::memberFieldName("_") == "_");

struct Names : eng::IgnoringFields {
    std::vector<std::string> seen;
    void value(std::string_view name, int&) override { seen.emplace_back(name); }
    void value(std::string_view name, float&) override { seen.emplace_back(name); }
    void record(std::string_view name, const std::function<void(eng::Fields&)>& visit) override {
        seen.emplace_back(name);
        // The same visitor walks the group, so its inner names land right after the group's own:
        // size, then width.
        visit(*this);
    }
};

struct Box {
    struct Size {
        float width = 0;
    } size;
    int count_ = 0;
    float speed = 0;
    void reflect(eng::Fields& f) {
        ENG_FIELD(f, count_);
        ENG_FIELD(f, speed);
        f.record("size", [this](eng::Fields& r) { ENG_FIELD(r, size.width); });
        // An explicit name bypasses the derivation, so speed is seen twice, under two names.
        f.field("renamed", speed);
    }
};

TEST(Fields, MacroNamesEachFieldAfterItsMember) {
    Names names;
    Box box;
    box.reflect(names);
    EXPECT_EQ(names.seen, (std::vector<std::string>{"count", "speed", "size", "width", "renamed"}));
}

} // namespace
