#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/data/ComponentRegistry.h"
#include "platform/scene/Fields.h"

namespace eng::test {

/// Lists what a component declares: fields, and operations apart.
struct DeclaredFields final : IgnoringFields {
    std::vector<std::string> fields, ops;
    void value(std::string_view n, bool&) override { fields.emplace_back(n); }
    void value(std::string_view n, float&) override { fields.emplace_back(n); }
    void value(std::string_view n, Vec3&) override { fields.emplace_back(n); }
    void reference(std::string_view n, RefAccess&) override { fields.emplace_back(n); }
    void list(std::string_view n, ListAccess&) override { fields.emplace_back(n); }
    void operation(std::string_view n, const std::function<void()>&) override { ops.emplace_back(n); }
    void textOperation(std::string_view n, const std::function<void(const std::string&)>&) override {
        ops.emplace_back(n);
    }
};

/// What the component the registry makes for `type` declares; a failure when it makes none, or
/// one that reports another type name.
inline DeclaredFields declared(const ComponentRegistry& r, std::string_view type) {
    DeclaredFields d;
    auto c = r.create(type);
    EXPECT_NE(c, nullptr) << type;
    if (c) {
        EXPECT_EQ(c->typeName(), type);
        c->reflect(d);
    }
    return d;
}

} // namespace eng::test
