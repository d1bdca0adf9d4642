/*
 * Runs messages through live handlers, health components and health bars in a test world. A damage
 * message given to a handler is the input; the outcome is read back from the health value, the
 * slider and a text log that a registered receiver fills. A frame has to run between building a
 * target and hitting it, because the receivers register in that frame. Further tests cover
 * receivers that come and go during a dispatch, the bar's place on the screen, and a bar copied
 * from a template, with and without a canvas.
 */
#include <climits>
#include <string>
#include <vector>

#include "HazardsFixture.h"
#include "hazards/DamageData.h"
#include "hazards/DeathData.h"
#include "hazards/Health.h"
#include "hazards/HealthData.h"
#include "hazards/HealthUi.h"
#include "hazards/MessageHandler.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

using hazards_test::HazardsTest;

namespace {

using MT = MessageType;

// Every message a handler dispatched, as text: "DAMAGED 30", "HEALTHCHANGED 70/100", "DIED".
struct Log {
    std::vector<std::string> lines;
    // The receiver keeps a pointer to this Log, so the Log must stay in place, neither moved nor
    // destroyed, for as long as the handler may dispatch. The text is chosen by the dynamic type
    // of the data, not by the message type, and data of another kind adds no line.
    void listenOn(MessageHandler& h, eng::Component& owner) {
        h.RegisterDelegate({eng::Handle<eng::Component>(&owner), [this](MT t, eng::GameObject*, const MessageData& d) {
                                if (auto* dd = dynamic_cast<const DamageData*>(&d))
                                    lines.push_back("DAMAGED " + std::to_string(dd->damage));
                                else if (auto* hd = dynamic_cast<const HealthData*>(&d))
                                    lines.push_back("HEALTHCHANGED " + std::to_string(hd->curHealth) + "/" +
                                                    std::to_string(hd->maxHealth));
                                else if (dynamic_cast<const DeathData*>(&d))
                                    lines.push_back("DIED");
                                (void)t;
                            }});
    }
};

// Plain pointers into the world: the struct owns nothing, and they are valid only while the target
// and its bar live.
struct Target {
    eng::GameObject* object;
    MessageHandler* handler;
    Health* health;
    HealthUi* ui;
    eng::Slider* slider;
};

} // namespace

struct HealthTest : HazardsTest {
    // Shared by the bars of one test and built by the first call of bar(). The test framework
    // makes a new fixture for each test, so it starts out null again.
    eng::GameObject* canvas = nullptr;

    eng::Slider& bar() {
        if (!canvas) {
            canvas = &world.createObject("Canvas");
            canvas->addComponent<eng::Canvas>();
            canvas->addComponent<eng::RectTransform>();
        }
        auto& o = world.createObject("Bar");
        o.transform().setParent(&canvas->transform(), false);
        o.addComponent<eng::RectTransform>();
        auto& s = o.addComponent<eng::Slider>();
        // A full bar is the starting state, so a case whose bar must not move can be told from one
        // that was updated.
        s.setValue(1);
        return s;
    }

    // A hurtable object; its first frame has run when this returns (the receivers registered).
    Target target(std::vector<MT> messages, int maxHealth, Log* log = nullptr) {
        auto& o = world.createObject("Target");
        auto& h = o.addComponent<MessageHandler>();
        h.messages = std::move(messages);
        auto& hp = o.addComponent<Health>();
        hp.maxHealth = maxHealth;
        auto& ui = o.addComponent<HealthUi>();
        // With following off the bar needs no camera. The test of its screen position switches it
        // back on.
        ui.followObject = false;
        ui.slider = &bar();
        // The log has to be registered before the first frame brings in the other receivers. It
        // then hears a hit ahead of them and writes "DAMAGED 150" before the "DIED" and
        // "HEALTHCHANGED 0/100" that follow from it.
        if (log)
            log->listenOn(h, o.transform());
        tw.frames(1);
        return {&o, &h, &hp, &ui, ui.slider.get()};
    }
};

TEST_F(HealthTest, DamageAndDeathMessagesAndTheBar) {
    // The list decides which types the handler dispatches, and the death message goes through the
    // same handler as the hit. With noDeath a killing blow therefore still brings health to 0, but
    // no DIED is heard.
    const std::vector<MT> all{MT::DAMAGED, MT::HEALTHCHANGED, MT::DIED};
    const std::vector<MT> noDeath{MT::DAMAGED, MT::HEALTHCHANGED};
    // Health stops at 0 below (100 - 150 gives 0, not -50) but not at the maximum above (100 + 50
    // gives 150, with the bar at 1). From 10, a damage of -INT_MAX asks for INT_MAX + 10, which
    // does not fit an int, so INT_MAX is expected. INT_MIN has its own row because its negation
    // does not fit an int either.
    struct Case {
        const char* what;
        std::vector<MT> messages;
        int maxHealth;
        std::vector<int> hits;
        bool accepted; // of the last hit
        int health;
        float bar;
        std::vector<std::string> log; // of the last hit
    } cases[] = {
        {"a hit of 30", noDeath, 100, {30}, true, 70, 0.7f, {"DAMAGED 30", "HEALTHCHANGED 70/100"}},
        {"a killing blow: death first, then 0", all, 100, {150}, true, 0, 0, {"DAMAGED 150", "DIED", "HEALTHCHANGED 0/100"}},
        {"death refused when not listed", noDeath, 100, {150}, true, 0, 0, {"DAMAGED 150", "HEALTHCHANGED 0/100"}},
        {"the dead die again", all, 100, {100, 10}, true, 0, 0, {"DAMAGED 10", "DIED", "HEALTHCHANGED 0/100"}},
        {"healing goes above the maximum", noDeath, 100, {-50}, true, 150, 1, {"DAMAGED -50", "HEALTHCHANGED 150/100"}},
        {"an empty list refuses all", {}, 100, {30}, false, 100, 1, {}},
        {"no DAMAGED: no harm", {MT::HEALTHCHANGED, MT::DIED}, 100, {30}, false, 100, 1, {}},
        {"no HEALTHCHANGED: the bar stays", {MT::DAMAGED, MT::DIED}, 100, {30}, true, 70, 1, {"DAMAGED 30"}},
        {"a type listed twice is dispatched once", {MT::DAMAGED, MT::DAMAGED, MT::HEALTHCHANGED}, 100, {30}, true, 70,
         0.7f, {"DAMAGED 30", "HEALTHCHANGED 70/100"}},
        {"healing saturates at the int range", noDeath, 10, {-INT_MAX, -INT_MAX}, true, INT_MAX, 1,
         {"DAMAGED " + std::to_string(-INT_MAX), "HEALTHCHANGED " + std::to_string(INT_MAX) + "/10"}},
        {"the lowest damage does not wrap", noDeath, 10, {INT_MIN}, true, INT_MAX, 1,
         {"DAMAGED " + std::to_string(INT_MIN), "HEALTHCHANGED " + std::to_string(INT_MAX) + "/10"}},
    };
    for (const Case& c : cases) {
        Log log;
        Target t = target(c.messages, c.maxHealth, &log);
        bool accepted = false;
        for (int hit : c.hits) {
            // Clearing before each hit leaves only the messages of the last one. For the hits 100
            // and 10 the log holds the second death, which shows that a target already at 0 sends
            // DIED again.
            log.lines.clear();
            accepted = t.handler->GiveMessage(MT::DAMAGED, t.object, DamageData(hit));
        }
        EXPECT_EQ(accepted, c.accepted) << c.what;
        EXPECT_EQ(t.health->m_curHealth, c.health) << c.what;
        EXPECT_NEAR(t.slider->value(), c.bar, 1e-6) << c.what;
        EXPECT_EQ(log.lines, c.log) << c.what;
    }
}

TEST_F(HealthTest, DeathNamesTheAttackerAndTheDead) {
    // The health of 20 is used up exactly by 5 and then 15, so the second hit is the deadly one.
    Target t = target({MT::DAMAGED, MT::DIED}, 20);
    auto& gun = world.createObject("Gun");
    eng::GameObject *attacker = nullptr, *attacked = nullptr;
    t.handler->RegisterDelegate({eng::Handle<eng::Component>(&t.object->transform()), [&](MT m, eng::GameObject*, const MessageData& d) {
                                     // This receiver hears the DAMAGED messages as well, so it
                                     // filters on both the kind of data and the type before it
                                     // reads the two objects.
                                     if (auto* dd = dynamic_cast<const DeathData*>(&d); dd && m == MT::DIED)
                                         attacker = dd->attacker.get(), attacked = dd->attacked.get();
                                 }});
    t.handler->GiveMessage(MT::DAMAGED, &gun, DamageData(5));
    // 15 health is left, so no death has been reported and the pointer is still as it was set up.
    EXPECT_EQ(attacker, nullptr);
    t.handler->GiveMessage(MT::DAMAGED, &gun, DamageData(15));
    EXPECT_EQ(attacker, &gun);
    // The sender given with the deadly hit comes back as the attacker, and the object that carries
    // the handler as the attacked.
    EXPECT_EQ(attacked, t.object);
}

TEST_F(HealthTest, DataOfTheWrongKindIsIgnored) {
    Target t = target({MT::DAMAGED, MT::HEALTHCHANGED}, 100);
    // The handler accepts a message by its type alone, so both calls return true although the data
    // does not fit. Ignoring it is up to the receivers, which is why health and bar are checked
    // afterwards.
    EXPECT_TRUE(t.handler->GiveMessage(MT::DAMAGED, t.object, HealthData(100, 3)));
    EXPECT_TRUE(t.handler->GiveMessage(MT::HEALTHCHANGED, t.object, DamageData(3)));
    EXPECT_EQ(t.health->m_curHealth, 100);
    EXPECT_EQ(t.slider->value(), 1);
}

TEST_F(HealthTest, TheBarRatioIsZeroWithoutPositiveMaximum) {
    // A maximum of zero or less gives 0 whatever the current value is. Plain division would give
    // infinity for 50 / 0 and a half-full bar for -5 / -10.
    struct Case {
        int max, cur;
        float ratio;
    } cases[] = {{100, 70, 0.7f}, {100, 0, 0}, {0, 0, 0}, {0, 50, 0}, {-10, 5, 0}, {-10, -5, 0}, {3, 1, 1.0f / 3}};
    for (const Case& c : cases)
        EXPECT_NEAR(HealthUi::ratio(c.max, c.cur), c.ratio, 1e-6) << c.max << " " << c.cur;
    // The same rule taken through the whole path: the bar starts at 1 and has to drop to 0 when
    // the hit's health change arrives.
    Target t = target({MT::DAMAGED, MT::HEALTHCHANGED}, 0);
    t.handler->GiveMessage(MT::DAMAGED, t.object, DamageData(1));
    EXPECT_EQ(t.slider->value(), 0);
}

TEST_F(HealthTest, DispatchSurvivesReceiversComingAndGoing) {
    auto& o = world.createObject("Bus");
    auto& h = o.addComponent<MessageHandler>();
    h.messages = {MT::DAMAGED};
    std::vector<std::string> calls;
    auto& late = world.createObject("Late");
    auto& gone = world.createObject("Gone");
    // The first receiver registers another during the dispatch (it hears the same message) and
    // gives a nested message, which completes before the outer dispatch goes on.
    bool registered = false;
    h.RegisterDelegate({eng::Handle<eng::Component>(&o.transform()), [&](MT, eng::GameObject*, const MessageData& d) {
                            // The cast to a reference throws on data of another kind, so a wrong
                            // payload cannot pass unnoticed.
                            int dmg = dynamic_cast<const DamageData&>(d).damage;
                            calls.push_back("first " + std::to_string(dmg));
                            if (!registered) {
                                // Must be set before the nested message below, which reaches this
                                // same receiver again. Set afterwards, each nested call would
                                // register 40 more and nest once more without end.
                                registered = true;
                                for (int i = 0; i < 40; ++i) // enough to move the list
                                    h.RegisterDelegate({eng::Handle<eng::Component>(&late.transform()),
                                                        [&calls, i](MT, eng::GameObject*, const MessageData&) {
                                                            // All 40 hear the message but only the first one
                                                            // writes, which keeps the expected list short. The
                                                            // number is captured by value because the loop
                                                            // variable is gone by the time of the call.
                                                            if (i == 0)
                                                                calls.push_back("late");
                                                        }});
                                h.GiveMessage(MT::DAMAGED, nullptr, DamageData(2));
                            }
                        }});
    h.RegisterDelegate({eng::Handle<eng::Component>(&gone.transform()),
                        [&](MT, eng::GameObject*, const MessageData&) { calls.push_back("gone"); }});
    // Destroyed before the first message is given, so "gone" must not turn up among the calls.
    world.destroy(&gone);
    tw.frames(1); // the receiver's object is freed
    EXPECT_TRUE(h.GiveMessage(MT::DAMAGED, nullptr, DamageData(1)));
    // Message 1 reaches the first receiver, which registers the others and gives message 2. That
    // one runs to its end ("first 2", "late") before the outer dispatch goes on to the new
    // receivers and adds the second "late".
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "late", "late"}));
    // One first receiver and 40 late ones make 41; with the destroyed object's receiver still
    // listed it would be 42.
    EXPECT_EQ(h.m_messageDelegates.size(), 41u) << "the receiver that went away is purged";
}

TEST_F(HealthTest, TheBarFloatsOverItsObject) {
    world.system<eng::RenderSystem>().setScreenSize(800, 600);
    auto& camObj = world.createObject("Camera");
    camObj.setTag("MainCamera");
    camObj.addComponent<eng::Camera>();
    // From here the camera looks along +z at the origin, so an object at the origin belongs in the
    // middle of the 800 x 600 screen, at 400, 300.
    camObj.transform().setPosition({0, 0, -10});
    Target t = target({MT::DAMAGED, MT::HEALTHCHANGED}, 100);
    t.ui->followObject = true;
    t.ui->worldOffset = {0, 0, 0};
    auto* rect = t.slider->getComponent<eng::RectTransform>();
    tw.frames(1);
    // Anchored positions are in canvas units. Multiplied by this factor they become screen pixels,
    // so the checks hold whatever reference size the canvas uses.
    const float scale = canvas->getComponent<eng::Canvas>()->scaleFactor(800, 600);
    EXPECT_NEAR(rect->anchoredPosition.x * scale, 400, 1);
    EXPECT_NEAR(rect->anchoredPosition.y * scale, 300, 1);
    // Right and up on the screen. Only lower bounds are checked, because the exact offset depends
    // on the camera's projection, which is left at its defaults here.
    t.object->transform().setPosition({2, 1, 0});
    tw.frames(1);
    EXPECT_GT(rect->anchoredPosition.x * scale, 450);
    EXPECT_GT(rect->anchoredPosition.y * scale, 320);
    t.object->transform().setPosition({0, 0, -20}); // behind the camera
    tw.frames(1);
    // The slider's object is switched off, not the target. The component that hides it sits on the
    // target, so it keeps running and can show the bar again.
    EXPECT_FALSE(t.slider->gameObject().activeSelf());
    t.object->transform().setPosition({0, 0, 0});
    tw.frames(1);
    EXPECT_TRUE(t.slider->gameObject().activeSelf());
}

TEST_F(HealthTest, ATargetFromATemplateMakesItsOwnBarAndTakesItAway) {
    bar(); // the scene's canvas
    auto& barTpl = world.createTemplateObject("Bar");
    barTpl.addComponent<eng::RectTransform>();
    // The slider sits on a child of the template's root, so it has to be found below the root of
    // the copy. The checks below therefore reach the bar's root through the slider's parent.
    auto& fillTpl = world.createTemplateObject("Fill");
    fillTpl.transform().setParent(&barTpl.transform(), false);
    fillTpl.addComponent<eng::RectTransform>();
    fillTpl.addComponent<eng::Slider>().setValue(1);
    auto& crateTpl = world.createTemplateObject("Crate");
    crateTpl.addComponent<MessageHandler>().messages = {MT::DAMAGED, MT::HEALTHCHANGED};
    crateTpl.addComponent<Health>().maxHealth = 50;
    auto& ui = crateTpl.addComponent<HealthUi>();
    ui.followObject = false;
    ui.barTemplate.root = &barTpl;
    // The panel is in the canvas before the crate makes its bar. A bar that was simply appended
    // would come after it, so index 0 shows that it was put in front.
    auto& menu = world.createObject("Pause Panel");
    menu.transform().setParent(&canvas->transform(), false);
    auto& crate = world.instantiate(crateTpl);
    tw.frames(1);
    auto* made = crate.getComponent<HealthUi>();
    // The lines below go through this handle, so the test stops here if no bar was made.
    ASSERT_TRUE(made->slider);
    EXPECT_EQ(made->slider->getComponentInParent<eng::Canvas>(), canvas->getComponent<eng::Canvas>());
    const eng::Transform& barRoot = *made->slider->transform().parent();
    EXPECT_EQ(barRoot.parent(), &canvas->transform());
    EXPECT_EQ(barRoot.siblingIndex(), 0) << "drawn first in the canvas, under the scene's own panels";
    EXPECT_GT(menu.transform().siblingIndex(), 0);
    // 50 - 20 leaves 30, and 30 / 50 is 0.6. A null sender is accepted.
    crate.getComponent<MessageHandler>()->GiveMessage(MT::DAMAGED, nullptr, DamageData(20));
    EXPECT_NEAR(made->slider->value(), 0.6f, 1e-6);
    // The component goes away with the crate and cannot be asked afterwards. A separate handle
    // can, since it turns false once the slider is gone.
    eng::Handle<eng::Slider> slider = made->slider;
    world.destroy(&crate);
    tw.frames(1);
    EXPECT_FALSE(slider) << "the bar goes with its target";

    // Without a canvas in the scene there is nothing to put a bar in.
    eng::test::TestWorld bare;
    auto& t2 = bare->createTemplateObject("Bar");
    t2.addComponent<eng::Slider>();
    auto& o = bare->createObject("Crate");
    // The object is off while the component is added and given its template, so the component
    // becomes active with the template already set.
    o.setActive(false);
    auto& lone = o.addComponent<HealthUi>();
    lone.barTemplate.root = &t2;
    o.setActive(true);
    bare.frames(2);
    EXPECT_FALSE(lone.slider);
}
