/*
 * Follows a DynamicSourceSubscription through changes of its source and its on/off state, using a
 * recorder that writes down attach and detach calls in order. The subscription keeps a source and
 * an enabled flag; the subscriber is passed in with each call, and it hears of a source only while
 * the subscription is enabled. SubscriberProxy sits between an untyped subscription and a typed
 * subscriber, casting the source on the way, so the later tests also cover what remains when that
 * cast fails.
 */
#include "core/components/dynamic_source_subscription.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/components/changeable.h"
#include "core/components/subscriber_proxy.h"
#include "engine/lang/any.h"
#include "engine/lang/errors.h"
#include "engine/lang/shared_object.h"

namespace DynamicSourceSubscriptionTests {

using Corvel::Subscriptions::DynamicSourceSubscription;
using Corvel::Subscriptions::IChangeable;
using Corvel::Subscriptions::ISubscriber;
using Corvel::Subscriptions::SubscriberProxy;

struct Source : Engine::SharedObject {
    explicit Source(std::string name) : name(std::move(name)) {}
    std::string name;
};

// A record whose equality is by value: identity must still tell two of them apart.
struct EqualByName : Source {
    using Source::Source;
    bool Equals(const Engine::SharedObject& other) const override {
        const auto* o = dynamic_cast<const EqualByName*>(&other);
        return o != nullptr && o->name == name;
    }
};

// Both a Source, so that it has a name to record, and an IChangeable, so that the proxy can cast
// to it.
struct Changeable : Source, virtual IChangeable {
    using Source::Source;
    Engine::Event<>& changed() override { return changed_; }
    void MarkAsChanged() override { changed_.Invoke(); }
    Engine::Event<> changed_;
};

// One overload per source type used with Recorder. A missing source gives "none", which keeps a
// call with null visible in the record.
std::string NameOf(const std::shared_ptr<Source>& s) { return s ? s->name : "none"; }
// Reads the content as a shared_ptr to Source, which is why the tests convert derived pointers to
// that type before wrapping them.
std::string NameOf(const Engine::Any& s) { return s.IsNull() ? "none" : s.As<std::shared_ptr<Source>>()->name; }
std::string NameOf(const std::shared_ptr<IChangeable>& s) {
    // IChangeable does not derive from Source, so the name is reached by a cross-cast at run time.
    // The result is dereferenced unchecked: the object must also be a Source.
    return s ? std::dynamic_pointer_cast<Source>(s)->name : "none";
}

// Records "+name" for each attach and "-name" for each detach.
template <typename T>
struct Recorder : ISubscriber<T> {
    std::vector<std::string> calls;
    void Subscribe(const T& source) override { calls.push_back("+" + NameOf(source)); }
    void Unsubscribe(const T& source) override { calls.push_back("-" + NameOf(source)); }
    // Returns the calls and leaves the list empty, so an expectation covers only what happened
    // since the previous Take.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;
using SourcePtr = std::shared_ptr<Source>;

class DynamicSourceSubscriptionTest : public ::testing::Test {
protected:
    SourcePtr a = std::make_shared<Source>("A");
    SourcePtr b = std::make_shared<Source>("B");
    DynamicSourceSubscription<SourcePtr> subscription;
    Recorder<SourcePtr> subscriber;
};

TEST_F(DynamicSourceSubscriptionTest, WhileDisabledOnlyTheSourceIsStored) {
    subscription.UpdateSource(a, subscriber);
    // Replaces A before anything was attached. A therefore appears in no call, not even as a
    // detach.
    subscription.UpdateSource(b, subscriber);
    EXPECT_EQ(subscriber.Take(), Calls{});
    subscription.Enable(subscriber);
    EXPECT_EQ(subscriber.Take(), Calls{"+B"});
}

TEST_F(DynamicSourceSubscriptionTest, ChangingTheSourceWhileEnabledDetachesFirst) {
    subscription.Enable(subscriber);
    subscription.UpdateSource(a, subscriber);
    EXPECT_EQ(subscriber.Take(), Calls{"+A"});
    subscription.UpdateSource(b, subscriber);
    // The order matters: A is let go before B is attached, so the subscriber never follows both.
    EXPECT_EQ(subscriber.Take(), (Calls{"-A", "+B"}));
    // Setting the source that is already attached is no change and must not cause a detach and
    // attach.
    subscription.UpdateSource(b, subscriber);
    EXPECT_EQ(subscriber.Take(), Calls{});
}

TEST_F(DynamicSourceSubscriptionTest, ClearingDetachesAndAttachesNothing) {
    subscription.UpdateSource(a, subscriber);
    subscription.Enable(subscriber);
    subscriber.Take();
    subscription.ClearSource(subscriber);
    EXPECT_EQ(subscriber.Take(), Calls{"-A"});
    // The subscription is still enabled here but has nothing attached, so switching it off must
    // not repeat the detach of A.
    subscription.Disable(subscriber);
    EXPECT_EQ(subscriber.Take(), Calls{});
    EXPECT_EQ(subscription.source(), nullptr);
}

TEST_F(DynamicSourceSubscriptionTest, RepeatedEnableAndDisableAreIgnored) {
    subscription.UpdateSource(a, subscriber);
    subscription.Enable(subscriber);
    subscription.Enable(subscriber);
    subscription.Disable(subscriber);
    subscription.Disable(subscriber);
    subscription.Enable(subscriber);
    // Six calls give three entries: the second Enable and the second Disable find the state
    // already reached.
    EXPECT_EQ(subscriber.Take(), (Calls{"+A", "-A", "+A"}));
}

TEST_F(DynamicSourceSubscriptionTest, EnablingWithoutASourceCallsNothing) {
    subscription.Enable(subscriber);
    subscription.Disable(subscriber);
    EXPECT_EQ(subscriber.Take(), Calls{});
}

TEST(DynamicSourceSubscription, PlainObjectSourcesCompareByIdentity) {
    auto first = std::make_shared<EqualByName>("X");
    auto twin = std::make_shared<EqualByName>("X");
    // Makes sure the premise holds: the two records are equal by value, so a comparison through
    // Equals would miss the switch to the twin below.
    ASSERT_TRUE(first->Equals(*twin));
    DynamicSourceSubscription<Engine::Any> subscription;
    Recorder<Engine::Any> subscriber;
    subscription.Enable(subscriber);
    subscription.UpdateSource(Engine::Any(std::shared_ptr<Source>(first)), subscriber);
    // A new Any around the same object still counts as the same source, because the object inside
    // is compared and not the wrapper.
    subscription.UpdateSource(Engine::Any(std::shared_ptr<Source>(first)), subscriber);
    EXPECT_EQ(subscriber.Take(), Calls{"+X"});
    subscription.UpdateSource(Engine::Any(std::shared_ptr<Source>(twin)), subscriber);
    EXPECT_EQ(subscriber.Take(), (Calls{"-X", "+X"}));
    // An empty Any means no source: X is detached and no "+none" follows.
    subscription.UpdateSource(Engine::Any(), subscriber);
    EXPECT_EQ(subscriber.Take(), Calls{"-X"});
}

class SubscriberProxyTest : public ::testing::Test {
protected:
    Recorder<std::shared_ptr<IChangeable>> model;
    SubscriberProxy<std::shared_ptr<IChangeable>> proxy{model};
    std::shared_ptr<Changeable> item = std::make_shared<Changeable>("Item");
    std::shared_ptr<Source> plain = std::make_shared<Source>("Plain");
};

TEST_F(SubscriberProxyTest, ForwardsTheSourceCastToItsType) {
    // Wrapped as a Source pointer, so the proxy has to find the IChangeable side from the object
    // itself.
    proxy.Subscribe(Engine::Any(std::shared_ptr<Source>(item)));
    proxy.Unsubscribe(Engine::Any(std::shared_ptr<Source>(item)));
    // A null source passes the cast and arrives as a null pointer of the target type, unlike an
    // object of the wrong type, which throws.
    proxy.Subscribe(Engine::Any());
    EXPECT_EQ(model.Take(), (Calls{"+Item", "-Item", "+none"}));
}

TEST_F(SubscriberProxyTest, ASourceOfAnotherTypeIsAnInvalidCastAndReachesNobody) {
    EXPECT_THROW(proxy.Subscribe(Engine::Any(plain)), Engine::InvalidCastException);
    EXPECT_THROW(proxy.Unsubscribe(Engine::Any(plain)), Engine::InvalidCastException);
    // The cast comes before the forwarding, so the model sees no call from either attempt.
    EXPECT_EQ(model.Take(), Calls{});
}

TEST_F(SubscriberProxyTest, AFailedAttachLeavesTheSubscriptionConsistent) {
    DynamicSourceSubscription<Engine::Any> subscription;
    const Engine::Any changeable{std::shared_ptr<Source>(item)};
    const Engine::Any other(plain);
    subscription.UpdateSource(changeable, proxy);
    subscription.Enable(proxy);
    EXPECT_EQ(model.Take(), Calls{"+Item"});

    // The old source is detached, the new one refused: nothing is attached and the
    // subscription says so.
    EXPECT_THROW(subscription.UpdateSource(other, proxy), Engine::InvalidCastException);
    EXPECT_EQ(model.Take(), Calls{"-Item"});
    // The refused source is not kept. If it were, the Disable below would try to detach something
    // that was never attached, and the proxy would throw again.
    EXPECT_TRUE(subscription.source().IsNull());
    EXPECT_TRUE(subscription.enabled());
    subscription.Disable(proxy);
    EXPECT_EQ(model.Take(), Calls{});

    // Stored while off, refused when switched on: following is on, with no source.
    subscription.UpdateSource(other, proxy);
    EXPECT_THROW(subscription.Enable(proxy), Engine::InvalidCastException);
    EXPECT_TRUE(subscription.enabled());
    EXPECT_TRUE(subscription.source().IsNull());
    // Following stayed on after the failure, so a usable source is attached at once, without
    // another Enable.
    subscription.UpdateSource(changeable, proxy);
    EXPECT_EQ(model.Take(), Calls{"+Item"});
}

TEST(IChangeable, MarkingRaisesTheChangedEvent) {
    Changeable item("Item");
    int raised = 0;
    IChangeable& changeable = item;
    changeable.changed().Add([&] { ++raised; });
    changeable.MarkAsChanged();
    EXPECT_EQ(raised, 1);
}

}  // namespace DynamicSourceSubscriptionTests
