#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "run/DropShadow.h"

namespace {

// A ball with a sphere collider and a shadow child over a 10-wide ground block whose top is y = 0,
// tilted about z by `tilt` degrees; the ground ends at x = 5. Its frames are drawn (draw lists
// kept): only drawing reads the shadow.
struct ShadowScene {
    eng::test::TestWorld tw;
    eng::GameObject* ball = nullptr;
    eng::GameObject* shadow = nullptr;
    DropShadow* drop = nullptr;

    explicit ShadowScene(float tilt = 0) {
        eng::World& w = tw.world();
        w.system<eng::RenderSystem>().keepDrawLists(true);
        auto& ground = w.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.transform().setRotation(eng::Rotation::euler(0, 0, tilt));
        ground.addComponent<eng::BoxCollider>().setSize({10, 1, 4});
        ball = &w.createObject("Ball");
        ball->addComponent<eng::SphereCollider>().setRadius(0.5f);
        ball->addComponent<eng::Rigidbody>().setKinematic(true);
        shadow = &w.createObject("Shadow");
        shadow->transform().setParent(&ball->transform(), false);
        shadow->transform().setLocalScale({0.9f, 0.02f, 0.9f});
        shadow->addComponent<eng::MeshRenderer>();
        drop = &shadow->addComponent<DropShadow>();
    }
    void ballAt(eng::Vec3 p) {
        ball->transform().setPosition(p);
        tw.frames(1);
    }
    bool shown() const { return shadow->getComponent<eng::MeshRenderer>()->enabled(); }
};

TEST(DropShadow, LiesOnTheGroundBelowAndShrinksWithHeight) {
    struct Case {
        float height; // of the ball's centre above the ground's top
        float factor; // expected scale over the authored one
    };
    for (Case c : {Case{0.5f, 1 - 0.65f * 0.5f / 12}, Case{3, 1 - 0.65f * 3 / 12.0f}, Case{11.5f, 1 - 0.65f * 11.5f / 12}}) {
        SCOPED_TRACE(c.height);
        ShadowScene s;
        s.ballAt({1, c.height, 0});
        ASSERT_TRUE(s.shown());
        const eng::Transform& t = s.shadow->transform();
        EXPECT_NEAR(t.position().x, 1, 1e-3f);
        EXPECT_NEAR(t.position().y, s.drop->lift, 1e-3f);
        EXPECT_NEAR(t.localScale().x, 0.9f * c.factor, 1e-3f);
        EXPECT_NEAR(t.localScale().y, 0.02f * c.factor, 1e-4f);
    }
}

TEST(DropShadow, HidesOverAGapAndComesBackOverGround) {
    ShadowScene s;
    s.ballAt({1, 2, 0});
    EXPECT_TRUE(s.shown());
    s.ballAt({7, 2, 0}); // past the ground's end
    EXPECT_FALSE(s.shown());
    s.ballAt({1, 13, 0}); // over ground, but farther than maxHeight
    EXPECT_FALSE(s.shown());
    s.ballAt({-2, 2, 0});
    EXPECT_TRUE(s.shown());
    EXPECT_NEAR(s.shadow->transform().position().y, s.drop->lift, 1e-3f);
}

TEST(DropShadow, FollowsTheSlopeOfTiltedGround) {
    ShadowScene s(20);
    s.ballAt({0, 3, 0});
    ASSERT_TRUE(s.shown());
    const eng::Vec3 up = s.shadow->transform().up();
    const eng::Vec3 normal = eng::Rotation::euler(0, 0, 20) * eng::Vec3::up();
    EXPECT_NEAR(eng::Vec3::dot(up, normal), 1, 1e-4f);
}

} // namespace
