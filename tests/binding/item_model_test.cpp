#include "binding/item_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding/binding_fixture.h"
#include "engine/core/test_player.h"
#include "engine/lang/errors.h"
#include "engine/lang/shared_object.h"

namespace {

using BindingTest::PendingNode;
using BindingTest::TestReceiver;
using Strings = std::vector<std::string>;

class TracedModel : public Corvel::Binding::ItemModel {
public:
    Strings* trace = nullptr;

protected:
    void OnUpdateItem() override { trace->push_back("update"); }
    void OnClear() override { trace->push_back("clear"); }
};

class Reward : public Engine::SharedObject {};
class Badge : public Engine::SharedObject {};

struct ModelChain {
    Engine::TestPlayer player;
    Strings trace;
    TracedModel* model = nullptr;
    TestReceiver* receiver = nullptr;

    ModelChain() {
        Engine::SceneNode& node = PendingNode();
        model = &node.AddComponent<TracedModel>();
        model->trace = &trace;
        receiver = &node.AddComponent<TestReceiver>();
        receiver->sources = {model};
        receiver->trace = &trace;
        receiver->label = "receiver";
        model->itemChanged.Add([this] { trace.push_back("itemChanged"); });
        node.SetActive(true);
    }
};

TEST(ItemModel, EveryWriteRunsTheHookThenTheReceiversThenTheEvent) {
    ModelChain chain;
    EXPECT_FALSE(chain.model->sourceEnabled());
    EXPECT_TRUE(chain.trace.empty());  // no item: the receiver waited
    const auto reward = std::make_shared<Reward>();
    chain.model->set_item(reward);
    chain.model->set_item(reward);  // the same object again repeats all of it
    EXPECT_EQ(chain.trace, (Strings{"update", "receiver", "itemChanged", "update", "receiver", "itemChanged"}));
    EXPECT_TRUE(chain.model->sourceEnabled());
}

TEST(ItemModel, ClearingRunsOnClearAndDisablesTheSource) {
    ModelChain chain;
    chain.model->set_item(std::make_shared<Reward>());
    chain.trace.clear();
    chain.model->ClearItem();
    EXPECT_EQ(chain.trace, (Strings{"clear", "itemChanged"}));
    EXPECT_FALSE(chain.model->sourceEnabled());
    chain.model->MarkAsChanged();
    EXPECT_EQ(chain.receiver->updates, 1);
}

TEST(ItemModel, GetItemCastsToTheRequestedType) {
    ModelChain chain;
    EXPECT_EQ(chain.model->GetItem<std::shared_ptr<Reward>>(), nullptr);
    const auto reward = std::make_shared<Reward>();
    chain.model->set_item(reward);
    EXPECT_EQ(chain.model->GetItem<std::shared_ptr<Reward>>(), reward);
    EXPECT_THROW(chain.model->GetItem<std::shared_ptr<Badge>>(), Engine::InvalidCastException);
}

}  // namespace
