#include "binding/event_receivers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "binding/binding_fixture.h"
#include "binding/data_event_receivers.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"

namespace EventReceiversTests {

using BindingTest::PendingNode;
using BindingTest::TestReceiver;
using BindingTest::TestSource;
using Strings = std::vector<std::string>;

constexpr const char* kOverflow = "Invoking stack overflow: 100";

// Receivers on one node, subscribed to `source`, with the given priorities and labels.
struct Chain {
    Engine::TestPlayer player;
    Strings trace;
    TestSource* source = nullptr;
    std::vector<TestReceiver*> receivers;

    explicit Chain(const std::vector<std::pair<int, std::string>>& members) {
        Engine::SceneNode& node = PendingNode();
        source = &node.AddComponent<TestSource>();
        for (const auto& [priority, label] : members) {
            TestReceiver& receiver = node.AddComponent<TestReceiver>();
            receiver.priority_ = priority;
            receiver.label = label;
            receiver.trace = &trace;
            receiver.sources = {source};
            receivers.push_back(&receiver);
        }
        node.SetActive(true);
        trace.clear();
    }
};

TEST(EventReceivers, OrdersByPriorityKeepingInsertionOrderOfEqualOnes) {
    Chain chain({{5, "5a"}, {1, "1"}, {5, "5b"}});
    chain.source->MarkAsChanged();
    EXPECT_EQ(chain.trace, (Strings{"1", "5a", "5b"}));

    // Lower than every one goes to the front, equal to the last goes after it.
    TestReceiver& front = chain.source->sceneNode().AddComponent<TestReceiver>();
    front.priority_ = -3;
    front.label = "-3";
    TestReceiver& back = chain.source->sceneNode().AddComponent<TestReceiver>();
    back.priority_ = 5;
    back.label = "5c";
    for (TestReceiver* r : {&front, &back}) {
        r->trace = &chain.trace;
        r->sources = {chain.source};
        r->ForceInit();
    }
    chain.trace.clear();
    chain.source->MarkAsChanged();
    EXPECT_EQ(chain.trace, (Strings{"-3", "1", "5a", "5b", "5c"}));
}

TEST(EventReceivers, AnEmptyListChangesNothing) {
    Engine::TestPlayer player;
    TestSource& source = Engine::SceneNode::Create().AddComponent<TestSource>();
    source.MarkAsChanged();
    EXPECT_FALSE(source.receivers().invoking());
    EXPECT_EQ(source.receivers().count(), 0);
    EXPECT_EQ(player.log().entries().size(), 0u);
}

TEST(EventReceivers, AChangeDuringAPassRunsOneMoreFullPassNotANestedOne) {
    Chain chain({{0, "A"}, {1, "B"}});
    int requests = 0;
    chain.receivers[0]->onUpdate = [&](TestReceiver&) {
        if (requests < 1) {
            // Two requests in one pass still make a single further pass.
            ++requests;
            chain.source->MarkAsChanged();
            chain.source->MarkAsChanged();
            chain.trace.push_back("asked");
        }
    };
    chain.source->MarkAsChanged();
    EXPECT_EQ(chain.trace, (Strings{"A", "asked", "B", "A", "B"}));
}

TEST(EventReceivers, ARepeatChainStopsAfter101PassesWithTheError) {
    Chain chain({{0, "A"}});
    TestReceiver& receiver = *chain.receivers[0];
    receiver.onUpdate = [&](TestReceiver&) { chain.source->MarkAsChanged(); };
    chain.source->MarkAsChanged();
    EXPECT_EQ(receiver.updates - 1, 101);  // one update came from enabling
    EXPECT_EQ(chain.player.log().Count(Engine::LogType::Error), 1u);
    EXPECT_TRUE(chain.player.log().Has(Engine::LogType::Error, kOverflow));
    EXPECT_FALSE(chain.source->receivers().invoking());

    // The next change starts a fresh chain with the whole allowance.
    receiver.updates = 0;
    chain.source->MarkAsChanged();
    EXPECT_EQ(receiver.updates, 101);
    EXPECT_EQ(chain.player.log().Count(Engine::LogType::Error), 2u);
}

TEST(EventReceivers, AChainEndedByAnEmptiedListLeavesTheCounterAtZero) {
    Chain chain({{0, "A"}});
    TestReceiver& receiver = *chain.receivers[0];
    int passes = 0;
    receiver.onUpdate = [&](TestReceiver& self) {
        if (++passes == 50) {
            // Asks for a repeat and leaves: the repeat finds the list empty.
            chain.source->MarkAsChanged();
            chain.source->receivers().RemoverReceiver(self);
            return;
        }
        chain.source->MarkAsChanged();
    };
    chain.source->MarkAsChanged();
    EXPECT_EQ(passes, 50);
    EXPECT_EQ(chain.player.log().Count(Engine::LogType::Error), 0u);

    // Back in the list, a new chain gets all 101 passes, not what the last one left.
    chain.source->receivers().AddReceiver(receiver);
    passes = 0;
    receiver.onUpdate = [&](TestReceiver&) {
        ++passes;
        chain.source->MarkAsChanged();
    };
    chain.source->MarkAsChanged();
    EXPECT_EQ(passes, 101);
    EXPECT_TRUE(chain.player.log().Has(Engine::LogType::Error, kOverflow));
}

TEST(EventReceivers, ReceiversAddedOrRemovedDuringAPassChangeOnlyLaterPasses) {
    Chain chain({{0, "A"}, {1, "B"}});
    TestReceiver& added = chain.source->sceneNode().AddComponent<TestReceiver>();
    added.label = "C";
    added.trace = &chain.trace;
    chain.receivers[0]->onUpdate = [&](TestReceiver&) {
        chain.source->receivers().AddReceiver(added);
        chain.source->receivers().RemoverReceiver(*chain.receivers[1]);
    };
    chain.source->MarkAsChanged();
    // B was removed but is still offered in this pass; C waits for the next.
    EXPECT_EQ(chain.trace, (Strings{"A", "B"}));
    chain.receivers[0]->onUpdate = nullptr;
    chain.trace.clear();
    chain.source->MarkAsChanged();
    EXPECT_EQ(chain.trace, (Strings{"A", "C"}));
}

TEST(EventReceivers, AReceiverAddedTwiceRunsTwiceAndOneRemovalLeavesOne) {
    Chain chain({{0, "A"}});
    auto& list = chain.source->receivers();
    list.AddReceiver(*chain.receivers[0]);
    chain.source->MarkAsChanged();
    EXPECT_EQ(chain.trace, (Strings{"A", "A"}));
    list.RemoverReceiver(*chain.receivers[0]);
    chain.trace.clear();
    chain.source->MarkAsChanged();
    EXPECT_EQ(chain.trace, (Strings{"A"}));
    // Removing what is not there does nothing.
    list.RemoverReceiver(*chain.receivers[0]);
    list.RemoverReceiver(*chain.receivers[0]);
    EXPECT_EQ(list.count(), 0);
}

TEST(EventReceivers, OrderHoldsAsTheListGrowsPastOneRecordAndShrinksBackToOne) {
    Chain chain({{0, "A"}, {5, "B"}, {1, "C"}, {9, "D"}});
    auto& list = chain.source->receivers();
    TestReceiver& a = *chain.receivers[0];
    TestReceiver& b = *chain.receivers[1];
    TestReceiver& c = *chain.receivers[2];
    TestReceiver& d = *chain.receivers[3];
    list.RemoverReceiver(c);
    list.RemoverReceiver(d);
    struct Step {
        TestReceiver* receiver;
        bool add;
        Strings pass;
    };
    const Step steps[] = {
        {&a, false, {"B"}},           // two to one: the later record stays
        {&c, true, {"C", "B"}},       // one to two, the new one first
        {&d, true, {"C", "B", "D"}},  // two to three, at the back
        {&b, false, {"C", "D"}},      // three to two, from the middle
        {&c, false, {"D"}},           // two to one: the later record stays
        {&d, false, {}},              // one to none
        {&a, true, {"A"}},            // none to one
    };
    for (const Step& step : steps) {
        if (step.add) {
            list.AddReceiver(*step.receiver);
        } else {
            list.RemoverReceiver(*step.receiver);
        }
        chain.trace.clear();
        chain.source->MarkAsChanged();
        EXPECT_EQ(chain.trace, step.pass) << step.receiver->label << (step.add ? " added" : " removed");
        EXPECT_EQ(list.count(), static_cast<int32_t>(step.pass.size()));
    }
}

TEST(EventReceivers, AThrowingReceiverIsLoggedAndThePassGoesOn) {
    Chain chain({{0, "A"}, {1, "B"}, {2, "C"}});
    bool failing = true;
    chain.receivers[1]->onUpdate = [&](TestReceiver&) {
        if (!failing) return;
        failing = false;
        chain.source->MarkAsChanged();  // the repeat it asked for still runs
        throw std::runtime_error("receiver failed");
    };
    chain.source->MarkAsChanged();
    EXPECT_FALSE(chain.source->receivers().invoking());
    EXPECT_EQ(chain.trace, (Strings{"A", "B", "C", "A", "B", "C"}));
    const auto& entries = chain.player.log().entries();
    ASSERT_EQ(chain.player.log().Count(Engine::LogType::Exception), 1u);
    for (const auto& entry : entries) {
        if (entry.type != Engine::LogType::Exception) continue;
        EXPECT_NE(entry.message.find("receiver failed"), std::string::npos);
        EXPECT_EQ(entry.context.get(), static_cast<Engine::Object*>(chain.receivers[1]));
    }
}

TEST(EventReceivers, AReceiverThatDestroysTheSourceEndsThePass) {
    // The source on a node of its own; a receiver destroys it at once, once with a repeat
    // pending, which must not run on the freed list either.
    for (const bool askRepeat : {false, true}) {
        Engine::TestPlayer player;
        Strings trace;
        Engine::SceneNode& sourceNode = PendingNode("Source");
        TestSource& source = sourceNode.AddComponent<TestSource>();
        sourceNode.SetActive(true);
        Engine::SceneNode& node = PendingNode();
        std::vector<TestReceiver*> receivers;
        for (const char* label : {"A", "B", "C"}) {
            TestReceiver& receiver = node.AddComponent<TestReceiver>();
            receiver.label = label;
            receiver.trace = &trace;
            receiver.sources = {&source};
            receivers.push_back(&receiver);
        }
        node.SetActive(true);
        trace.clear();
        receivers[1]->onUpdate = [&](TestReceiver&) {
            if (askRepeat) source.MarkAsChanged();
            Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(&sourceNode));
        };
        source.MarkAsChanged();
        EXPECT_EQ(trace, (Strings{"A", "B"})) << askRepeat;
        EXPECT_EQ(player.log().entries().size(), 0u);
    }
}

TEST(EventReceivers, AReceiverDestroyedDuringAPassIsSkipped) {
    Chain chain({{0, "A"}, {1, "B"}, {2, "C"}});
    chain.receivers[0]->onUpdate = [&](TestReceiver&) {
        Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(chain.receivers[1]));
    };
    chain.source->MarkAsChanged();
    EXPECT_EQ(chain.trace, (Strings{"A", "C"}));
    EXPECT_EQ(chain.source->receivers().count(), 2);
}

// A list over plain receivers: the base class gives every one priority 0.
class Plain : public Engine::Behaviour {
public:
    std::vector<std::string>* trace = nullptr;
    std::string label;
};
class PlainReceivers final : public Corvel::Binding::EventReceivers<Plain> {
protected:
    void InvokeReceiver(Plain& receiver) override { receiver.trace->push_back(receiver.label); }
};

TEST(EventReceivers, TheBaseListKeepsInsertionOrder) {
    Engine::TestPlayer player;
    Strings trace;
    PlainReceivers list;
    for (const char* label : {"x", "y", "z"}) {
        Plain& plain = Engine::SceneNode::Create().AddComponent<Plain>();
        plain.trace = &trace;
        plain.label = label;
        list.AddReceiver(plain);
    }
    list.Invoke();
    EXPECT_EQ(trace, (Strings{"x", "y", "z"}));
}

}  // namespace EventReceiversTests
