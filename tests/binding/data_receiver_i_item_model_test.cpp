/*
 * Tests the receiver that copies a bound object into the item models on its own node. The first
 * test follows a value through enabling, an unchanged pass, a disabled source and a null; the
 * second destroys the copier from inside its own first write. In both, the data and the view sit
 * on separate nodes, so the source outlives whatever happens to the view.
 */
#include "binding/data_receiver_i_item_model.h"

#include <gtest/gtest.h>

#include <memory>

#include "binding/binding_fixture.h"
#include "binding/binding_samples.h"
#include "binding/item_model.h"
#include "engine/core/test_player.h"
#include "engine/lang/shared_object.h"

namespace DataReceiverIItemModelTests {

using BindingTest::Bind;
using BindingTest::Model;
using BindingTest::PendingNode;
using Corvel::Binding::ItemModel;

TEST(DataReceiverIItemModel, CopiesTheBoundObjectIntoTheModelsOfItsNode) {
    Engine::TestPlayer player;
    BindingTest::RegisterTestTypes();
    Engine::SceneNode& data = PendingNode("Data");
    Model& model = data.AddComponent<Model>();
    Engine::SceneNode& view = PendingNode("View");
    ItemModel& first = view.AddComponent<ItemModel>();
    ItemModel& second = view.AddComponent<ItemModel>();
    auto& copier = view.AddComponent<Corvel::Binding::DataReceiverIItemModel>();
    // Only the source is configured. The copier is given no reference to the two models and has to
    // find them on its node.
    copier._itemProperty = Bind(model, "payload");
    int changes = 0;
    first.itemChanged.Add([&] { ++changes; });

    const auto item = std::make_shared<Engine::SharedObject>();
    // Set without MarkAsChanged while both nodes are inactive, so it is the view's activation that
    // brings the item across.
    model.set_payload(Engine::Any(item));
    data.SetActive(true);
    view.SetActive(true);
    EXPECT_EQ(first.GetItem<std::shared_ptr<Engine::SharedObject>>(), item);
    EXPECT_EQ(second.GetItem<std::shared_ptr<Engine::SharedObject>>(), item);
    EXPECT_EQ(changes, 1);

    model.MarkAsChanged();  // the same object: left alone
    EXPECT_EQ(changes, 1);

    // A disabled source leaves the items as they are.
    model.enabledSource = false;
    // The bound value now differs from the copied one, so only the disabled source can explain why
    // the item stays.
    model.set_payload(Engine::Any());
    model.MarkAsChanged();
    EXPECT_EQ(first.GetItem<std::shared_ptr<Engine::SharedObject>>(), item);
    model.enabledSource = true;
    model.MarkAsChanged();
    // The null is copied once the source is enabled again. That counts as the second change, and a
    // model with a null item reports itself as disabled.
    EXPECT_FALSE(first.sourceEnabled());
    EXPECT_EQ(changes, 2);
}

// A write runs the model's receivers and handlers, which may destroy the copier itself or its
// whole node: the copier writes no further model once it is gone.
TEST(DataReceiverIItemModel, StopsWritingOnceAWriteDestroysIt) {
    const struct {
        const char* what;
        bool wholeNode;
    } cases[] = {{"the copier", false}, {"its node", true}};
    for (const auto& gone : cases) {
        SCOPED_TRACE(gone.what);
        Engine::TestPlayer player;
        BindingTest::RegisterTestTypes();
        Engine::SceneNode& data = PendingNode("Data");
        Model& model = data.AddComponent<Model>();
        Engine::SceneNode& view = PendingNode("View");
        ItemModel& first = view.AddComponent<ItemModel>();
        ItemModel& second = view.AddComponent<ItemModel>();
        auto& copier = view.AddComponent<Corvel::Binding::DataReceiverIItemModel>();
        // A shared object read as an untyped value: boxed by the binding's read.
        copier._itemProperty = Bind(model, "storage");
        data.SetActive(true);
        view.SetActive(true);
        ASSERT_EQ(second.item(), Engine::Any(model.storage()));

        // Both models already hold the storage, and an unchanged object is not written again.
        // Clearing them makes the next pass write, and the handlers are added afterwards so that
        // the clearing itself does not trigger them.
        first.ClearItem();
        second.ClearItem();
        int secondWrites = 0;
        second.itemChanged.Add([&] { ++secondWrites; });
        // Runs in the middle of the copier's loop, after the first model is written and before the
        // second. The test relies on the models being written in the order they were added.
        first.itemChanged.Add([&] {
            Engine::Object::DestroyImmediate(gone.wholeNode ? Engine::Ref<Engine::Object>(&view)
                                                            : Engine::Ref<Engine::Object>(&copier));
        });
        model.MarkAsChanged();
        // When the whole node is destroyed, both models go with it, so their references must not
        // be read.
        if (!gone.wholeNode) {
            EXPECT_EQ(first.item(), Engine::Any(model.storage()));
            EXPECT_TRUE(second.item().IsNull());
            EXPECT_EQ(secondWrites, 0);
        }
        // Holds in both cases: a destroyed copier must also have left the source's receiver list.
        EXPECT_EQ(model.receivers().count(), 0);
    }
}

}  // namespace DataReceiverIItemModelTests
