/*
 * Checks how a list item gets its form: a provider accepts or refuses the item, then a free form
 * of the right template is reused, or one is popped from a pool filled from a prototype. Some
 * tests call providers and GUIListUtils directly, others go through SetItems and look at the
 * prototypes and pools left behind. Prototypes show up as children of the list named after the
 * template with "@ListItem", and pools are read from the list's pool manager. The last test covers
 * the module that keeps its own pools and a cache of item types.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/db_resources.h"
#include "core/pooling/scene_node_pool.h"
#include "engine/core/log_entry.h"
#include "engine/core/log_sink.h"
#include "forms/gui_form.h"
#include "forms/lists/dynamic_form_gui_list_item_provider.h"
#include "forms/lists/gui_list_item_form.h"
#include "forms/lists/gui_list_item_info.h"
#include "forms/lists/gui_list_module.h"
#include "forms/lists/gui_list_utils.h"
#include "forms/lists/list_item_args.h"
#include "forms/lists/simple_form_info_list_item_provider.h"
#include "forms/lists_test_support.h"
#include "utility/reflection/reflection_utils.h"

namespace GUIListProviderTests {

using Corvel::Forms::Binding::DynamicFormGUIListItemProvider;
using Corvel::Forms::Lists::GUIListItemForm;
using Corvel::Forms::Lists::GUIListUtils;
using Corvel::Forms::Lists::SimpleFormInfoListItemProvider;
using Engine::Any;
using Engine::Ref;
using ListsTestSupport::KeyOf;
using ListsTestSupport::MakeItem;
using ListsTestSupport::MakeItems;

class GUIListProviderTest : public ListsTestSupport::ListsFixture {
protected:
    // Entries in the pool collection can be empty, so the first usable one is searched for.
    // Throwing when there is none fails the test at once instead of handing back a dangling
    // reference.
    static Corvel::Pooling::Private::SceneNodePool& FirstPool(const Corvel::Forms::Lists::GUIList& list) {
        for (const auto& pool : list.poolManager()->pools()) {
            if (pool) return *pool;
        }
        throw std::logic_error("no pool");
    }
    // Skips empty entries, so the result is the number of usable pools and not the size of the
    // collection.
    int32_t Pools(const Corvel::Forms::Lists::GUIList& list) const {
        int32_t count = 0;
        for (const auto& pool : list.poolManager()->pools()) count += pool ? 1 : 0;
        return count;
    }
    DynamicFormGUIListItemProvider& AddDynamic(Engine::SceneNode& node, const std::string& type,
                                               const std::string& form) {
        // Providers on one node are asked in the order they were added, so the sequence of
        // AddDynamic calls is part of what a routing test sets up.
        auto& provider = node.AddComponent<DynamicFormGUIListItemProvider>();
        provider._typeName = type;
        provider._formReference = Corvel::DB::DBItemReference::Create(FormInfo(form).get());
        return provider;
    }
};

TEST_F(GUIListProviderTest, BothProvidersRefuseAnAbsentItem) {
    auto& list = MakeList();
    auto& simple = *list.sceneNode().GetComponent<SimpleFormInfoListItemProvider>();
    auto& dynamic = AddDynamic(list.sceneNode(), "", "Row");
    Ref<GUIListItemForm> form;
    EXPECT_FALSE(simple.GetListItem(*list.poolManager(), {}, Any(), form));
    EXPECT_FALSE(dynamic.GetListItem(*list.poolManager(), {}, Any(), form));
    // The same provider accepts a present item, which shows that the refusal above came from the
    // absent item and not from the provider's setup.
    EXPECT_TRUE(dynamic.GetListItem(*list.poolManager(), {}, MakeItem(1), form));
    EXPECT_TRUE(form);
}

TEST_F(GUIListProviderTest, DynamicProvidersRouteByTypeAndTheFirstMatchWins) {
    struct Case {
        std::string first;
        std::string second;
        bool special;
        std::string form;
    };
    const std::string base = "ListsTests.Item,ListsTests";
    const std::string derived = "ListsTests.SpecialItem,ListsTests";
    const std::vector<Case> cases = {
        {base, derived, true, "Row@ListItem"},   // the base provider comes first
        {derived, base, true, "Card@ListItem"},  // the derived one first takes its own
        {derived, base, false, "Row@ListItem"},  // a base item skips the derived provider
    };
    for (const Case& c : cases) {
        auto& node = Engine::SceneNode::Create("Routed");
        // The form follows the type: base items use Row and special ones Card, whichever provider
        // is added first. The name of the prototype then tells which provider answered.
        AddDynamic(node, c.first, c.first == base ? "Row" : "Card");
        AddDynamic(node, c.second, c.second == base ? "Row" : "Card");
        auto& list = node.AddComponent<ListsTestSupport::CountingGrid>();
        list.SetItems(std::vector<Any>{c.special ? ListsTestSupport::MakeSpecial(1) : MakeItem(1)});
        const Ref<GUIListItemForm> form = list.currentListItems()[0];
        ASSERT_TRUE(form) << c.first;
        EXPECT_EQ(CountChildrenNamed(list.transform(), c.form), 1) << c.first << " then " << c.second;
        // A provider that was skipped or never reached must not have left a pool behind.
        EXPECT_EQ(Pools(list), 1);
    }
}

TEST_F(GUIListProviderTest, AFreeFormOfTheSameTemplateIsReusedBeforeAnyPool) {
    auto& list = MakeList();
    list.SetItems(MakeItems({1, 2}));
    const Ref<GUIListItemForm> row = list.currentListItems()[1];
    auto& other = MakeList("Card");
    other.SetItems(MakeItems({3}));
    const Ref<GUIListItemForm> card = other.currentListItems()[0];
    // The card comes first on purpose: the search has to pass over a form of another template and
    // go on to the row.
    const std::vector<Ref<GUIListItemForm>> free{card, row};

    // Both of the pool's instances are in use here, so a pop would have to create a third and
    // raise totalCount from 2 to 3. An unchanged count proves that the free list was consulted
    // first.
    const Ref<GUIListItemForm> got = GUIListUtils::GetDynamicListItem(
        *list.poolManager(), free, GUIListUtils::PrototypeSettings{FormInfo("Row"), "Item"});

    EXPECT_EQ(got.get(), row.get());
    EXPECT_EQ(Pools(list), 1);
    // Not popped: the pool made only the two it gave out.
    EXPECT_EQ(FirstPool(list).totalCount(), 2);
}

TEST_F(GUIListProviderTest, AFreeFormOfAnotherTemplateIsLeftForRecycling) {
    auto& node = Engine::SceneNode::Create("Routed");
    AddDynamic(node, "ListsTests.SpecialItem,ListsTests", "Card");
    AddDynamic(node, "ListsTests.Item,ListsTests", "Row");
    auto& list = node.AddComponent<ListsTestSupport::CountingGrid>();
    list.SetItems(std::vector<Any>{ListsTestSupport::MakeSpecial(1)});
    const Ref<GUIListItemForm> card = list.currentListItems()[0];

    // Item 2 is an ordinary item, so the Card provider refuses it and the Row provider answers.
    // The free card does not match the Row template, so a second pool is made and the card goes
    // back to its own.
    list.SetItems(MakeItems({2}));

    const Ref<GUIListItemForm> row = list.currentListItems()[0];
    ASSERT_TRUE(row);
    EXPECT_NE(row.get(), card.get());
    EXPECT_EQ(row->sceneNode().name(), "ListItem_0");
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->sceneNode().activeSelf());
    // A recycled form is recognised by its parent: it is inactive and hangs below the node that
    // carries the pool.
    EXPECT_NE(card->transform().parent()->sceneNode().GetComponent<Corvel::Pooling::Private::SceneNodePool>(), nullptr);
    EXPECT_EQ(Pools(list), 2);
}

TEST_F(GUIListProviderTest, TheFirstRequestMakesOnePrototypeAndOnePoolAndLaterOnesPopFromIt) {
    auto& list = MakeList();
    list.SetItems(MakeItems({1, 2}));
    list.SetItems(MakeItems({3, 4, 5}));
    // The updates need 2, 3 and 1 forms. The second one reuses two and makes one more, the third
    // makes none, so totalCount stops at the largest number in use at one time, 3.
    list.SetItems(MakeItems({6}));

    EXPECT_EQ(CountChildrenNamed(list.transform(), "Row@ListItem"), 1);
    EXPECT_EQ(Pools(list), 1);
    EXPECT_EQ(FirstPool(list).totalCount(), 3);
}

TEST_F(GUIListProviderTest, AScreenFormTemplateComesOutWithAListItemFormInItsPlace) {
    // The template carries a GUIForm; the prototype must carry a GUIListItemForm in its stead. The
    // second setting, "Entry", ends up as the argument name under which the item reaches the
    // views.
    const Ref<Engine::SceneNode> prototype =
        GUIListUtils::CreateListItemPrototype(GUIListUtils::PrototypeSettings{FormInfo("Row"), "Entry"});
    ASSERT_TRUE(prototype);
    EXPECT_EQ(prototype->name(), "Row@ListItem");
    EXPECT_EQ(prototype->GetComponent<Corvel::Forms::GUIForm>(), nullptr);
    EXPECT_NE(prototype->GetComponent<GUIListItemForm>(), nullptr);
    ASSERT_NE(prototype->GetComponent<Corvel::Forms::Lists::ListItemArgs>(), nullptr);
    EXPECT_EQ(prototype->GetComponent<Corvel::Forms::Lists::ListItemArgs>()->argName(), "Entry");
    // The prototype can be matched to the form info it was made from, which is what lets free
    // forms be told apart by template.
    EXPECT_TRUE(GUIListUtils::IsDynamicListItem(*prototype, FormInfo("Row").get()));
    EXPECT_FALSE(GUIListUtils::IsDynamicListItem(*prototype, FormInfo("Card").get()));
}

TEST_F(GUIListProviderTest, AProviderWhoseReferenceDoesNotResolveAnswersFalseSilently) {
    auto& node = Engine::SceneNode::Create("List");
    auto& provider = node.AddComponent<SimpleFormInfoListItemProvider>();
    auto& list = node.AddComponent<ListsTestSupport::CountingGrid>();
    Ref<GUIListItemForm> form;
    // No reference has been set yet, so this first call fails and fixes the answer for later
    // calls.
    EXPECT_FALSE(provider.GetListItem(*list.poolManager(), {}, MakeItem(1), form));
    // Remembered: a reference set later is not looked at.
    provider._formReference = Corvel::DB::DBItemReference::Create(FormInfo("Row").get());
    EXPECT_FALSE(provider.GetListItem(*list.poolManager(), {}, MakeItem(1), form));
    EXPECT_FALSE(form);
    // The failure must not log anything, since a provider may be asked once per item on every
    // update.
    EXPECT_TRUE(player.log().entries().empty());
}

TEST_F(GUIListProviderTest, ListItemArgsHandsTheItemToTheViewsAtEveryUpdate) {
    auto& list = MakeList();
    list.SetItems(MakeItems({1}));
    GUIListItemForm& form = *list.currentListItems()[0];
    // Discards the entries written while the list was filled, so that only the three calls below
    // are compared.
    TakeJournal();

    // SetItem and UpdateItem each write "params 5" before "update 5": the parameters are in place
    // by the time the view refreshes. ClearItem follows the same order with an absent item,
    // "params -" and then "clear".
    form.SetItem(MakeItem(5));
    form.UpdateItem();
    form.ClearItem();

    EXPECT_EQ(TakeJournal(),
              (std::vector<std::string>{"params 5", "update 5", "params 5", "update 5", "params -", "clear"}));
}

TEST_F(GUIListProviderTest, ATemplateWithoutDBResourceGivesOnePrototypeAndOnePoolAcrossUpdates) {
    auto& list = MakeList("Bare");
    list.SetItems(MakeItems({1, 2}));
    list.SetItems(MakeItems({3}));
    // Growing from 1 to 3 items forces new instances, the moment at which a template that is not
    // recognised would get a second prototype or pool.
    list.SetItems(MakeItems({4, 5, 6}));

    EXPECT_EQ(CountChildrenNamed(list.transform(), "Bare@ListItem"), 1);
    EXPECT_EQ(Pools(list), 1);
}

TEST_F(GUIListProviderTest, TheListModuleFillsPoolsAndCachesItemTypes) {
    auto& module = Engine::SceneNode::Create("Module").AddComponent<Corvel::GUIListModule>();
    const auto pooled = Corvel::DB::DBList::GetItem<Corvel::GUIListItemInfo>("Pooled");
    ASSERT_TRUE(pooled);

    // GetPool is static and takes no module, yet the pool turns up below the module node made
    // above, so a module has to exist before the call.
    Corvel::Pooling::Private::SceneNodePool* pool = Corvel::GUIListModule::GetPool(pooled.get());
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->transform().parent(), &module.transform());
    EXPECT_EQ(pool->sceneNode().name(), "@LocalPool#PooledTemplate");
    EXPECT_EQ(pool->totalCount(), 3);
    // The child count equals totalCount, so the three instances are waiting in the pool and none
    // has been handed out.
    EXPECT_EQ(pool->transform().childCount(), 3);

    const auto* type = Corvel::GUIListModule::GetListItemType(pooled.get());
    EXPECT_EQ(type, Engine::Reflect::Type::Of<ListsTestSupport::Item>());
    // Cached: a new name is not read again.
    pooled->fullTypeName = "Nowhere.Type,Nowhere";
    EXPECT_EQ(Corvel::GUIListModule::GetListItemType(pooled.get()), type);
    // Reset drops the cached type, so the changed name is finally read. It does not resolve, and
    // the answer falls back to the Object type instead of null.
    Corvel::GUIListModule::Reset();
    EXPECT_EQ(Corvel::GUIListModule::GetListItemType(pooled.get()), Engine::Reflect::Type::Object());
}

}  // namespace GUIListProviderTests
