#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "hazards/HazardComponents.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentCheck.h"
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

/// A registered component type and the fields it declares, in order.
struct RegisteredFields {
    const char* type;
    std::vector<std::string> fields;
};

/// Every type of the table is registered under its name, which it reports, with the fields listed.
inline void expectRegisteredWithFields(const std::vector<RegisteredFields>& cases) {
    eng::ComponentRegistry r;
    registerHazardComponents(r);
    for (const RegisteredFields& c : cases) {
        auto made = r.create(c.type);
        ASSERT_NE(made, nullptr) << c.type;
        EXPECT_EQ(made->typeName(), c.type);
        FieldNames names;
        made->reflect(names);
        EXPECT_EQ(names.names, c.fields) << c.type;
    }
}

/// The hazards' content check over one scene of `sceneObjects` and the given templates.
struct HazardsContentTest : HazardsTest {
    std::vector<eng::Problem> check(std::vector<eng::GameObject*> sceneObjects, std::vector<eng::GameObject*> templates = {}) {
        eng::LoadedContent content{world, {}, {}};
        content.scenes.push_back({"Scene", "scenes/Scene.json", std::move(sceneObjects)});
        for (eng::GameObject* t : templates)
            content.templates.push_back({"Prefabs/Blocks/Hazards/" + t->name(), t});
        eng::Problems out;
        hazardsContentCheck()(content, out);
        return out;
    }
    static std::string all(const std::vector<eng::Problem>& ps) {
        std::string s;
        for (const auto& p : ps)
            s += p.text() + "\n";
        return s;
    }
};

} // namespace hazards_test
