/*
 * Follows a change from a source through a doubling translator to a receiver, and counts what the
 * receiver hears. The source announces a change, the translator derives its value in PrepareData,
 * and the receiver is told only if the value is new or the translator gained or lost its data. The
 * tests also cover notifications raised during that derivation and an exception thrown out of it.
 */
#include "binding/data_translator.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "binding/binding_fixture.h"
#include "engine/core/log_sink.h"
#include "engine/core/test_player.h"

namespace DataTranslatorTests {

using BindingTest::DoublingTranslator;
using BindingTest::PendingNode;
using BindingTest::TestReceiver;
using BindingTest::TestSource;

// The node stays inactive until Start, so a test can set flags on the parts before the first value
// is derived.
struct Chain {
    Engine::TestPlayer player;
    TestSource* source = nullptr;
    DoublingTranslator* translator = nullptr;
    TestReceiver* receiver = nullptr;

    Chain() {
        Engine::SceneNode& node = PendingNode();
        source = &node.AddComponent<TestSource>();
        // The receiver wakes first, so it hears the translator's first value.
        receiver = &node.AddComponent<TestReceiver>();
        translator = &node.AddComponent<DoublingTranslator>();
        translator->sources = {source};
        receiver->sources = {translator};
    }
    void Start() { source->sceneNode().SetActive(true); }
};

TEST(DataTranslator, TheFirstValueNotifiesEvenWhenUnchanged) {
    Chain chain;
    chain.Start();
    // 0 doubled is the initial 0, yet the receiver heard of it (its own enable found the
    // translator without data and did not update).
    EXPECT_EQ(chain.translator->value, 0);
    EXPECT_TRUE(chain.translator->hasData());
    EXPECT_EQ(chain.receiver->updates, 1);
    // Deriving the same 0 again is silent; only the first value is told regardless of equality.
    chain.translator->UpdateReceiver();
    EXPECT_EQ(chain.receiver->updates, 1);
    chain.source->Set(4);
    EXPECT_EQ(chain.translator->value, 8);
    EXPECT_EQ(chain.receiver->updates, 2);
}

TEST(DataTranslator, LosingASourceClearsAndNotifiesOnce) {
    Chain chain;
    // The receiver must count the loss as well, at a time when its source is no longer enabled.
    chain.receiver->updatesDisabled = true;
    chain.Start();
    const int before = chain.receiver->updates;
    chain.source->enabled = false;
    chain.source->MarkAsChanged();
    EXPECT_FALSE(chain.translator->hasData());
    EXPECT_FALSE(chain.translator->sourceEnabled());
    EXPECT_EQ(chain.translator->clears, 1);
    EXPECT_EQ(chain.receiver->updates, before + 1);
    // A second announcement from a source that is still disabled finds the data already cleared,
    // so neither count moves.
    chain.source->MarkAsChanged();
    EXPECT_EQ(chain.translator->clears, 1);
    EXPECT_EQ(chain.receiver->updates, before + 1);
    // Back again: the value is announced as new.
    chain.source->enabled = true;
    chain.source->MarkAsChanged();
    EXPECT_TRUE(chain.translator->sourceEnabled());
    // The value is 0 as before the loss; clearing made it count as a first value again.
    EXPECT_EQ(chain.receiver->updates, before + 2);
}

TEST(DataTranslator, NotificationsFromInsidePrepareDataAreSwallowed) {
    Chain chain;
    chain.translator->notifyInsidePrepare = true;
    chain.Start();
    const int before = chain.receiver->updates;
    chain.translator->UpdateReceiver();  // unchanged: nothing, despite the inner call
    EXPECT_EQ(chain.receiver->updates, before);
}

TEST(DataTranslator, AFailingPrepareDataDoesNotSilenceTheTranslator) {
    Chain chain;
    chain.Start();
    chain.translator->throwNext = true;
    chain.source->Set(1);  // the source's pass logs the error
    EXPECT_TRUE(chain.player.log().Contains(Engine::LogType::Exception, "broken source"));
    const int before = chain.receiver->updates;
    // If notifications stayed suppressed after the throw, this change would pass unheard. Instead
    // 2 is doubled to 4 and told once.
    chain.source->Set(2);
    EXPECT_EQ(chain.translator->value, 4);
    EXPECT_EQ(chain.receiver->updates, before + 1);
}

}  // namespace DataTranslatorTests
