/*
 * Loads fixture scenes and templates through a ContentLibrary and checks the live objects that
 * come out of them. The path is the same throughout: a JSON file becomes a template or a list of
 * root objects, its references are bound to real objects, and copies get references of their own.
 * The tests follow field values, overrides on nested templates, folder listings and the per-World
 * cache, and end with the text the inspector makes from the same fields.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/data/ContentLibrary.h"
#include "platform/data/Inspector.h"
#include "platform/data/Resources.h"
#include "platform/scene/TreeCopier.h"

using namespace eng;

namespace {

// The members are built in the order they are declared: the library needs the world, so `world`
// must stay first. The world takes over the library and `lib` just refers to it.
class SceneFileTest : public ::testing::Test {
protected:
    World world{quietWorld()};
    ContentLibrary& lib = world.provide(std::make_unique<ContentLibrary>(world, fixtureAssets(), testRegistry()));

    // Turned vectors carry rounding errors, so they are compared by distance; plain field values
    // are compared exactly.
    static bool near(Vec3 a, Vec3 b) { return Vec3::distance(a, b) < 1e-4f; }

    static std::string problems(const Problems& ps) {
        std::string s;
        for (auto& p : ps)
            s += p.text() + "\n";
        return s;
    }
};

} // namespace

TEST_F(SceneFileTest, SceneWithEveryFieldKindLoadsItsValues) {
    Result<std::vector<GameObject*>> r = lib.buildScene("scenes/Alpha.json");
    // Stops the test here, with the problems printed, before r.value is indexed.
    ASSERT_TRUE(r.ok()) << problems(r.problems);
    ASSERT_EQ(r.value.size(), 2u); // Hero (with Sidekick under it) and Empty

    GameObject& hero = *r.value[0];
    EXPECT_FALSE(hero.isTemplate());
    EXPECT_EQ(hero.name(), "Hero");
    EXPECT_EQ(hero.tag(), "Player");
    EXPECT_TRUE(near(hero.transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(near(hero.transform().localScale(), {2, 2, 2}));
    EXPECT_TRUE(near(hero.transform().forward(), {1, 0, 0})); // 90 degrees about y

    Probe& p = *hero.getComponent<Probe>();
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, -4);
    EXPECT_FLOAT_EQ(p.speed, 2.25f);
    EXPECT_EQ(p.label, "hero");
    EXPECT_EQ(p.offset, Vec2(0.5f, -1));
    EXPECT_EQ(p.target, Vec3(4, 5, 6));
    EXPECT_EQ(p.tint, Rgba(1, 0, 0.5f, 1));
    EXPECT_TRUE(near(p.turn * Vec3::forward(), {0, -1, 0})); // Euler degrees, 90 about x
    EXPECT_EQ(p.mode, Mode::Fly);
    EXPECT_EQ(p.picture.path, "textures/ball.png");
    EXPECT_EQ(p.picture.kind, AssetKind::Texture);
    EXPECT_EQ(p.numbers, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(p.sound.name, "Jump");
    EXPECT_FLOAT_EQ(p.sound.volume, 0.5f);
    EXPECT_FALSE(p.sound.loop);
    ASSERT_EQ(p.sounds.size(), 2u);
    EXPECT_EQ(p.sounds[0].name, "Coin_Collect");
    EXPECT_TRUE(p.sounds[0].loop);
    EXPECT_FLOAT_EQ(p.sounds[1].volume, 1.0f); // absent keys keep their defaults

    // References resolve to the live objects, not to the staging copies.
    GameObject* side = p.other.get();
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->name(), "Sidekick");
    EXPECT_FALSE(side->isTemplate());
    EXPECT_EQ(&side->transform().parent()->gameObject(), &hero);
    EXPECT_FALSE(side->activeSelf());
    EXPECT_EQ(p.partner.get(), side->getComponent<Probe>());
    // The file gives the id of an object, and the loader picks the component that fits the field's
    // type, here the Transform.
    EXPECT_EQ(p.anchor.get(), &side->transform()); // an object id fills a component field
    // Sidekick is inactive and its Probe is disabled, yet the references above still found both:
    // neither state hides an object from the loader.
    EXPECT_FALSE(side->getComponent<Probe>()->enabled());
    EXPECT_FLOAT_EQ(side->getComponent<Size>()->size, 12);

    // Template references are built once and kept.
    ASSERT_TRUE(p.piece.root);
    EXPECT_TRUE(p.piece.root->isTemplate());
    EXPECT_FLOAT_EQ(p.piece.root->getComponent<Size>()->size, 10);
    ASSERT_EQ(p.pool.size(), 2u);
    EXPECT_EQ(p.pool[1].path, "Pieces/Easy/Sub/c_piece");
    EXPECT_FLOAT_EQ(p.pool[1].root->getComponent<Size>()->size, 30);
    // Compared by address: asking for the path again must give the very root that the scene's
    // field already holds.
    EXPECT_EQ(lib.loadTemplate("Pieces/Easy/a_piece").value.root.get(), p.piece.root.get());

    // A named operation bound in the file.
    EXPECT_EQ(p.onPress.target.get(), side->getComponent<Probe>());
    // The operation runs although its target is disabled and sits on an inactive object.
    EXPECT_TRUE(p.onPress.invoke());
    EXPECT_EQ(side->getComponent<Probe>()->pings, 1);

    // Only the active hero awoke; the staging copies were never live.
    EXPECT_EQ(Probe::created, 1);
    // Hero, Sidekick and Empty; the templates loaded for `piece` and `pool` are not counted.
    EXPECT_EQ(world.objectCount(), 3u);
}

TEST_F(SceneFileTest, CopyingATemplateRemapsInternalReferencesAndKeepsExternalOnes) {
    Result<TemplateRef> t = lib.loadTemplate("Copy/Turret");
    ASSERT_TRUE(t.ok()) << problems(t.problems);
    GameObject& tpl = *t.value.root;
    ASSERT_TRUE(tpl.isTemplate());
    Probe& tp = *tpl.getComponent<Probe>();
    GameObject& tplBarrel = tpl.transform().child(0)->gameObject();
    // Inside the template the reference points at the template's own barrel, which is what the
    // copy below must not keep.
    EXPECT_EQ(tp.other.get(), &tplBarrel);

    GameObject& copy = world.instantiate(tpl);
    Probe& cp = *copy.getComponent<Probe>();
    GameObject& barrel = copy.transform().child(0)->gameObject();
    EXPECT_NE(&barrel, &tplBarrel);
    // An object, a component, a Transform and an operation's target all have to move to the new
    // barrel; one left behind would make the copy act on the template.
    EXPECT_EQ(cp.other.get(), &barrel);
    EXPECT_EQ(cp.partner.get(), barrel.getComponent<Probe>());
    EXPECT_EQ(cp.anchor.get(), &barrel.transform());
    EXPECT_EQ(cp.onPress.target.get(), barrel.getComponent<Probe>());
    EXPECT_EQ(cp.piece.root.get(), tp.piece.root.get()); // outside the tree: kept
    EXPECT_TRUE(near(barrel.transform().localPosition(), {0, 0, 1}));

    // A live tree that refers outside itself keeps that reference when copied.
    GameObject& outside = world.createObject("Outside");
    // Replaces a reference that pointed into the tree, so the next copy meets both kinds at once:
    // `other` now leads outside while `partner` still points at the barrel.
    cp.other = &outside;
    // The copies come back in the order of subtree(): the root at 0, its barrel at 1.
    std::vector<GameObject*> again = TreeCopier::copy(world, copy.subtree(), TreeCopier::Mode::Live);
    Probe& ap = *again[0]->getComponent<Probe>();
    EXPECT_EQ(ap.other.get(), &outside);
    EXPECT_EQ(ap.partner.get(), again[1]->getComponent<Probe>());
}

TEST_F(SceneFileTest, NestedTemplatesWithOverrides) {
    Result<std::vector<GameObject*>> r = lib.buildScene("scenes/Beta.json");
    ASSERT_TRUE(r.ok()) << problems(r.problems);
    ASSERT_EQ(r.value.size(), 2u); // Holder and Watcher
    GameObject& holder = *r.value[0];
    GameObject& outer = holder.transform().child(0)->gameObject();
    EXPECT_EQ(outer.name(), "OuterCopy");
    EXPECT_FALSE(outer.isTemplate());
    EXPECT_TRUE(near(outer.transform().localPosition(), {5, 0, 0}));

    Probe& op = *outer.getComponent<Probe>();
    EXPECT_EQ(op.count, 99);       // the scene's override
    EXPECT_EQ(op.label, "outer");  // the template's own value
    GameObject& inner = outer.transform().child(0)->gameObject();
    EXPECT_EQ(inner.name(), "InnerPlaced");
    EXPECT_EQ(op.other.get(), &inner); // internal to the placed copy
    // The override belongs to the placed template, but the id it names is one of the scene's, so
    // it reaches Watcher, outside the copy.
    EXPECT_EQ(op.partner.get(), r.value[1]->getComponent<Probe>()); // override naming a scene id
    EXPECT_FLOAT_EQ(inner.getComponent<Size>()->size, 8); // scene override beats the outer template's 4
    // The scene leaves this label alone, so the value set by the outer template shows, not the
    // "tip" of Inner itself.
    EXPECT_EQ(inner.transform().find("Tip")->gameObject().getComponent<Probe>()->label, "tip-from-outer");
    // The other direction: an object of the scene refers to the root of a placed template and gets
    // the live copy.
    EXPECT_EQ(r.value[1]->getComponent<Probe>()->other.get(), &outer);

    // The cached templates are untouched by the overrides of their placements.
    GameObject& innerTpl = *lib.loadTemplate("Nested/Inner").value.root;
    // The size is 1 in Inner, 4 where Outer places it and 8 in the scene. Each layer changes its
    // own copy; writing into a cached template would leak into its later placements.
    EXPECT_FLOAT_EQ(innerTpl.getComponent<Size>()->size, 1);
    EXPECT_EQ(innerTpl.transform().find("Tip")->gameObject().getComponent<Probe>()->label, "tip");
    GameObject& outerTpl = *lib.loadTemplate("Nested/Outer").value.root;
    EXPECT_FLOAT_EQ(outerTpl.transform().child(0)->gameObject().getComponent<Size>()->size, 4);
    EXPECT_EQ(outerTpl.getComponent<Probe>()->count, 7);
}

TEST_F(SceneFileTest, ResourceFoldersListTemplatesInNameOrder) {
    // Read as plain text this path comes down to Pieces/Easy, which holds three templates, but a
    // path with ".." in it still gives nothing.
    std::vector<TemplateRef> easy = loadFolder(world, "Prefabs/../Pieces/Easy");
    EXPECT_TRUE(easy.empty()); // never climbs out of Resources/
    easy = loadFolder(world, "Pieces/Easy");
    ASSERT_EQ(easy.size(), 3u);
    EXPECT_EQ(easy[0].path, "Pieces/Easy/a_piece");
    EXPECT_EQ(easy[1].path, "Pieces/Easy/b_piece");
    // Sub comes last although a capital S sorts before a small a in plain byte order.
    EXPECT_EQ(easy[2].path, "Pieces/Easy/Sub/c_piece");
    // The object's name is C while its path ends in c_piece: the two are separate, and the search
    // for "A" below goes by object name.
    EXPECT_EQ(easy[2].root->name(), "C");
    EXPECT_TRUE(easy[0].root->isTemplate());
    EXPECT_EQ(world.findByName("A"), nullptr); // templates are never found

    EXPECT_TRUE(loadFolder(world, "Pieces/Missing").empty());
    TempAssets temp;
    // A folder that exists but holds nothing gives the same empty list as one that is missing.
    std::filesystem::create_directories(temp.path() / "Resources/Pieces/Empty");
    World bare(quietWorld());
    bare.provide(std::make_unique<ContentLibrary>(bare, temp.path(), testRegistry()));
    EXPECT_TRUE(loadFolder(bare, "Pieces/Empty").empty());

    // Cached per World: a second load gives the same template objects.
    EXPECT_EQ(loadFolder(world, "Pieces/Easy")[1].root.get(), easy[1].root.get());
    // A second World with its own library builds its own templates from the same files, so no
    // template object is shared between worlds.
    World other(quietWorld());
    other.provide(std::make_unique<ContentLibrary>(other, fixtureAssets(), testRegistry()));
    EXPECT_NE(loadFolder(other, "Pieces/Easy")[1].root.get(), easy[1].root.get());
}

TEST_F(SceneFileTest, InspectorShowsFieldsThroughReflection) {
    Result<std::vector<GameObject*>> r = lib.buildScene("scenes/Alpha.json");
    ASSERT_TRUE(r.ok()) << problems(r.problems);
    std::vector<std::string> lines = inspectFields(*r.value[0]->getComponent<Probe>());
    // Matches a whole line, so both the field's name and the form of its value are pinned.
    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    EXPECT_EQ(lines.front(), "flag: true");
    EXPECT_TRUE(has("speed: 2.25"));
    EXPECT_TRUE(has("label: \"hero\""));
    // The field holds a rotation, but it is shown as the Euler degrees a scene file would give.
    EXPECT_TRUE(has("turn: (90, 0, 0)"));
    EXPECT_TRUE(has("mode: Fly"));
    EXPECT_TRUE(has("other: Sidekick"));
    EXPECT_TRUE(has("partner: Sidekick.Probe"));
    // A list shows its length on its own line and then its items, counted from 0, so pool.1 is the
    // second of two.
    EXPECT_TRUE(has("pool: [2]"));
    EXPECT_TRUE(has("pool.1: Pieces/Easy/Sub/c_piece"));
    EXPECT_TRUE(has("sound.volume: 0.5"));
    EXPECT_TRUE(has("sounds.0.name: \"Coin_Collect\""));
    EXPECT_TRUE(has("onPress: Sidekick.Probe.Ping()"));
    // Operations that can be called come after the fields.
    EXPECT_EQ(lines.back(), "Ping()");

    std::vector<std::string> t = inspectFields(r.value[0]->transform());
    // The whole list is compared, so an extra line or another order fails too.
    EXPECT_EQ(t, (std::vector<std::string>{"position: (1, 2, 3)", "rotation: (0, 90, 0)", "scale: (2, 2, 2)"}));
}
