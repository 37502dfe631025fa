/*
 * Watches another component and exposes, as a bool, whether that component is enabled as a data
 * source. The watcher is a source itself, so a receiver behind it hears when the bool flips. Its
 * own enabled state is a separate matter: it depends on a component being referenced, not on what
 * the bool says.
 */
#include "binding/data_translator_source_enabled.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "binding/binding_fixture.h"
#include "binding/item_model.h"
#include "engine/core/test_player.h"
#include "engine/lang/shared_object.h"

namespace DataTranslatorSourceEnabledTests {

using BindingTest::PendingNode;
using BindingTest::TestReceiver;
using Corvel::Binding::DataTranslatorSourceEnabled;
using Corvel::Binding::ItemModel;

TEST(DataTranslatorSourceEnabled, FollowsAnItemModelAndTellsBothWays) {
    Engine::TestPlayer player;
    Engine::SceneNode& node = PendingNode();
    ItemModel& model = node.AddComponent<ItemModel>();
    TestReceiver& receiver = node.AddComponent<TestReceiver>();
    DataTranslatorSourceEnabled& watcher = node.AddComponent<DataTranslatorSourceEnabled>();
    watcher._source = Engine::Ref<Engine::Component>(&model);
    receiver.sources = {&watcher};
    std::vector<bool> heard;
    // Reads the value during the notification, so the list shows what a receiver sees at that
    // moment, in order.
    receiver.onUpdate = [&](TestReceiver&) { heard.push_back(watcher.value()); };
    node.SetActive(true);
    // Enabled as a source although the model holds nothing yet; with nothing derived,
    // nobody has been told anything.
    EXPECT_TRUE(watcher.sourceEnabled());
    EXPECT_TRUE(heard.empty());

    // Filling the model turns the value true and clearing it turns it false, one notification for
    // each.
    model.set_item(std::make_shared<Engine::SharedObject>());
    model.ClearItem();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(DataTranslatorSourceEnabled, AComponentThatIsNoSourceReadsFalse) {
    Engine::TestPlayer player;
    Engine::SceneNode& node = PendingNode();
    TestReceiver& other = node.AddComponent<TestReceiver>();
    DataTranslatorSourceEnabled& watcher = node.AddComponent<DataTranslatorSourceEnabled>();
    watcher._source = Engine::Ref<Engine::Component>(&other);
    node.SetActive(true);
    EXPECT_TRUE(watcher.sourceEnabled());
    EXPECT_FALSE(watcher.value());
    // Dropping the reference takes effect without another activation or notification.
    watcher._source = nullptr;
    EXPECT_FALSE(watcher.sourceEnabled());
}

}  // namespace DataTranslatorSourceEnabledTests
