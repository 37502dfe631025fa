/*
 * Covers a component that clones the template of each item of one kind under its own node and
 * hands the clones out by item. The component reads its settings when its node becomes active, so
 * they are set while the node is inactive. Look-ups are static and work until that node is
 * destroyed.
 */
#include "core/extra/db_templates.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "engine/core/animator.h"
#include "engine/core/log_sink.h"

namespace DbTemplatesTests {

using AppTests::Part;
using Corvel::DBTemplates;
using Corvel::DB::DBList;

class DBTemplatesTest : public AppTests::ItemDataTest {};

TEST_F(DBTemplatesTest, EveryItemOfTheKindGetsAClonedTemplateRegisteredByItem) {
    WriteItem("Items/Alpha", "AppTests.AlphaInfo,AppTests", "Alpha");
    Write("Items/Alpha@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "T",
        "components": [{"type": "AppTests.Part,AppTests", "fields": {"mass": 3}}]}])");
    // Of the right kind but without a template asset, whereas Beta below has a template and is of
    // the wrong kind.
    WriteItem("Items/Bare", "AppTests.AlphaInfo,AppTests", "Bare");
    WriteItem("Items/Beta", "AppTests.BetaInfo,AppTests", "Beta");
    Write("Items/Beta@Prefab.json", R"([{"type": "Engine.SceneNode,Engine", "name": "B"}])");
    WriteLoader(R"([{"name": "Alpha", "path": "Items/Alpha", "guid": "ga"},
                    {"name": "Bare", "path": "Items/Bare", "guid": "gb"},
                    {"name": "Beta", "path": "Items/Beta", "guid": "gc"}])");
    auto alpha = DBList::GetItem("Alpha");
    auto bare = DBList::GetItem("Bare");
    auto beta = DBList::GetItem("Beta");

    Engine::SceneNode& root = Engine::SceneNode::Create("Templates");
    // Keeps the new component from starting before its two type names are set.
    root.SetActive(false);
    DBTemplates& templates = root.AddComponent<DBTemplates>();
    templates._itemTypeName = "AppTests.AlphaInfo,AppTests";
    templates._componentTypeName = "AppTests.Part,AppTests";
    // Activation makes the clones, so the items and the loader table must be in place by now.
    root.SetActive(true);

    Engine::Ref<Part> part = DBTemplates::Get<Part>(alpha.get());
    ASSERT_TRUE(part);
    EXPECT_FLOAT_EQ(part->mass, 3);
    // The clone takes the item's name in place of the template's own name, T.
    EXPECT_EQ(part->sceneNode().name(), "Alpha");
    EXPECT_EQ(part->transform().parent(), &root.transform());
    EXPECT_EQ(DBTemplates::GetSceneNode(alpha.get()).get(), &part->sceneNode());
    // Alpha is registered with a Part, so asking for another component type is a failed cast and
    // not a missing entry.
    EXPECT_THROW(DBTemplates::Get<Engine::Animator>(alpha.get()), Engine::InvalidCastException);
    // An item without a template gets nothing (its load reports it); another kind is skipped.
    EXPECT_FALSE(DBTemplates::Get<Part>(bare.get()));
    EXPECT_EQ(Count(Engine::LogType::Error, "No prefab Prefab for Bare (AlphaInfo)"), 1);
    EXPECT_FALSE(DBTemplates::Get<Part>(beta.get()));
    // Three items leave a single clone, Alpha's.
    EXPECT_EQ(root.transform().childCount(), 1);

    Engine::Object::DestroyImmediate(Engine::Ref<Engine::SceneNode>(&root));
    // Destroying the node also drops its registrations. Afterwards Get returns nothing for the
    // item, while GetSceneNode throws for the unknown key.
    EXPECT_FALSE(DBTemplates::Get<Part>(alpha.get()));
    EXPECT_THROW(DBTemplates::GetSceneNode(alpha.get()), Engine::KeyNotFoundException);
}

}  // namespace DbTemplatesTests
