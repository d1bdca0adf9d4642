#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace hazards_test {

/// A headless world at 60 frames a second (50 physics steps a second).
struct HazardsTest : ::testing::Test {
    eng::test::TestWorld tw;
    eng::World& world = tw.world();

    /// A body free of gravity and drag, so only the component under test moves it.
    eng::Rigidbody& floatingBody(eng::GameObject& o, float mass = 1) {
        auto& body = o.addComponent<eng::Rigidbody>();
        body.setUseGravity(false);
        body.setMass(mass);
        body.setDrag(0);
        body.setAngularDrag(0);
        return body;
    }
};

/// Every field a component declares, by name, in order, whatever its type.
struct FieldNames final : eng::IgnoringFields {
    std::vector<std::string> names;
    void value(std::string_view n, bool&) override { names.emplace_back(n); }
    void value(std::string_view n, int&) override { names.emplace_back(n); }
    void value(std::string_view n, float&) override { names.emplace_back(n); }
    void value(std::string_view n, eng::Vec3&) override { names.emplace_back(n); }
    void value(std::string_view n, eng::TemplateRef&) override { names.emplace_back(n); }
    void reference(std::string_view n, eng::RefAccess&) override { names.emplace_back(n); }
    void list(std::string_view n, eng::ListAccess&) override { names.emplace_back(n); }
};

} // namespace hazards_test
