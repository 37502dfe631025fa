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
    copier._itemProperty = Bind(model, "payload");
    int changes = 0;
    first.itemChanged.Add([&] { ++changes; });

    const auto item = std::make_shared<Engine::SharedObject>();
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
    model.set_payload(Engine::Any());
    model.MarkAsChanged();
    EXPECT_EQ(first.GetItem<std::shared_ptr<Engine::SharedObject>>(), item);
    model.enabledSource = true;
    model.MarkAsChanged();
    EXPECT_FALSE(first.sourceEnabled());
    EXPECT_EQ(changes, 2);
}

}  // namespace DataReceiverIItemModelTests
