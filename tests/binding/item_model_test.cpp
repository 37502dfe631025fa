#include "binding/item_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "binding/binding_fixture.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"
#include "engine/lang/errors.h"
#include "engine/lang/shared_object.h"

namespace ItemModelTests {

using BindingTest::PendingNode;
using BindingTest::TestReceiver;
using Strings = std::vector<std::string>;

class TracedModel : public Corvel::Binding::ItemModel {
public:
    Strings* trace = nullptr;
    std::function<void()> onUpdate;

protected:
    void OnUpdateItem() override {
        trace->push_back("update");
        if (onUpdate) onUpdate();
    }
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

TEST(ItemModel, AModelDestroyedByItsHookOrItsReceiversStopsThere) {
    // Destroyed in its own hook, or by a receiver during its pass.
    for (const bool inHook : {true, false}) {
        ModelChain chain;
        auto destroy = [&] { Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(chain.model)); };
        if (inHook) {
            chain.model->onUpdate = destroy;
        } else {
            chain.receiver->onUpdate = [&](TestReceiver&) { destroy(); };
        }
        chain.model->set_item(std::make_shared<Reward>());
        EXPECT_EQ(chain.trace, inHook ? Strings{"update"} : (Strings{"update", "receiver"})) << inHook;
        EXPECT_EQ(chain.player.log().entries().size(), 0u);
    }
}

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

}  // namespace ItemModelTests
