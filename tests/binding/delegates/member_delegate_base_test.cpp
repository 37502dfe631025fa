/*
 * Checks how a delegate turns its configuration, a target or a type plus a member name, into a
 * reflected member and the object to use it on. The tests make a PropertyDelegate with Create or
 * fill its stored fields through the registry, then ask TryGetMemberInfo and compare the member,
 * the target and the logged error. The fixture's player collects the log, and TakeError and
 * TakeContext both empty it, so one logged error can give its message or its context through them,
 * but not both in turn.
 */
#include "binding/delegates/member_delegate_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "binding/delegates/property_delegate.h"
#include "delegate_samples.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/property_info.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"

namespace MemberDelegateBaseTests {

using Corvel::Delegates::PropertyDelegate;
using DelegateSample::Dial;
using DelegateSample::Meter;
using Engine::Any;
using Engine::LogType;
namespace Reflect = Engine::Reflect;

// The lookup goes by registered name, so the samples must be registered before this is called;
// SetUp does that ahead of each test body.
const Reflect::Type* MeterType() { return Reflect::Registry::FindType("DelegateSample.Meter,Delegate.Samples"); }

// Writes a stored field of a delegate through the registry, as scene data does.
void SetStored(PropertyDelegate& reference, std::string_view field, const Any& value) {
    const Reflect::Type* type = Reflect::Type::Of<PropertyDelegate>();
    // The field must exist under exactly this name, as the lookup result is used at once. The
    // instance wraps the caller's own delegate, so the write changes it in place.
    type->GetField(field)->SetValue(Reflect::Instance::Of(&reference), value);
}

class MemberDelegateBaseTest : public ::testing::Test {
protected:
    void SetUp() override { DelegateSample::RegisterSamples(); }

    // The one error logged since the last call, or "" when none was; fails on more.
    std::string TakeError() {
        const auto& entries = player.log().entries();
        // EXPECT_LE doesn't stop the test: with two entries it records a failure and the first
        // message is still returned.
        EXPECT_LE(entries.size(), 1u);
        std::string message = entries.empty() ? "" : entries.front().message;
        if (!entries.empty()) {
            EXPECT_EQ(entries.front().type, LogType::Error);
        }
        // The message had to be copied out before this, because entries refers to the log's own
        // list, which is emptied here.
        player.log().Clear();
        return message;
    }
    // Gives the object attached to the first entry and empties the log, so a TakeError right after
    // it returns "". A null result can mean no entry at all or an entry without a context.
    Engine::Ref<Engine::Object> TakeContext() {
        const auto& entries = player.log().entries();
        Engine::Ref<Engine::Object> context = entries.empty() ? nullptr : entries.front().context;
        player.log().Clear();
        return context;
    }

    Engine::TestPlayer player;
};

TEST_F(MemberDelegateBaseTest, ConfigurationErrorsAreLoggedAndAnswerFalse) {
    auto meter = std::make_shared<Meter>();
    const struct {
        const char* what;
        PropertyDelegate reference;
        const char* error;
    } cases[] = {
        {"no target", PropertyDelegate(), "No target"},
        {"empty name", PropertyDelegate::Create(Any(meter), ""), "Empty member name in Meter"},
        {"unknown member", PropertyDelegate::Create(Any(meter), "speed"), "Can't find member with name speed in Meter"},
        {"a method is no property", PropertyDelegate::Create(Any(meter), "Ping"),
         "Can't find member with name Ping in Meter"},
        {"case matters", PropertyDelegate::Create(Any(meter), "Count"), "Can't find member with name Count in Meter"},
        {"static, unknown type", PropertyDelegate::Create(static_cast<const Reflect::Type*>(nullptr), "total"),
         "Unknown type"},
        {"unregistered target", PropertyDelegate::Create(Any(std::make_shared<Engine::SharedObject>()), "count"),
         "Can't find member with name count in Object"},
    };
    // Each faulty configuration is tried twice, first with logging and then without. The answer is
    // false both times; only the logged message differs.
    for (const auto& c : cases) {
        const Reflect::PropertyInfo* property = nullptr;
        Any target;
        EXPECT_FALSE(c.reference.TryGetMemberInfo(property, target, true)) << c.what;
        EXPECT_EQ(property, nullptr) << c.what;
        // Reading the error also empties the log, so the check after the silent call sees only
        // what that call added.
        EXPECT_EQ(TakeError(), c.error) << c.what;
        EXPECT_FALSE(c.reference.TryGetMemberInfo(property, target, false)) << c.what;
        EXPECT_EQ(TakeError(), "") << c.what << ": silent without logging";
    }
}

TEST_F(MemberDelegateBaseTest, FindsMemberAndTarget) {
    auto meter = std::make_shared<Meter>();
    const PropertyDelegate reference = PropertyDelegate::Create(Any(meter), "count");
    const Reflect::PropertyInfo* property = nullptr;
    Any target;
    ASSERT_TRUE(reference.TryGetMemberInfo(property, target, true));
    EXPECT_EQ(property->Name(), "count");
    // Comparing shared pointers compares addresses, so this shows that the target is the very
    // meter given to Create and not an equal one.
    EXPECT_EQ(target.As<std::shared_ptr<Meter>>(), meter);
    EXPECT_EQ(reference.GetMemberInfo(), property);

    // Members declared on a base class are found through the target's own type.
    const PropertyDelegate derived =
        PropertyDelegate::Create(Any(std::make_shared<DelegateSample::SubMeter>()), "level");
    ASSERT_TRUE(derived.TryGetMemberInfo(property, target, true));
    // The delegate was made for a SubMeter, yet the member found reports Meter, the class that
    // declares it.
    EXPECT_EQ(property->DeclaringType(), MeterType());
    EXPECT_EQ(TakeError(), "");
}

TEST_F(MemberDelegateBaseTest, MemberOfAnotherKindIsAnInvalidCast) {
    const PropertyDelegate reference = PropertyDelegate::Create(Any(std::make_shared<Meter>()), "count");
    const Reflect::MethodInfo* method = nullptr;
    Any target;
    // The member "count" exists, so this isn't a failed search: asking a property delegate for a
    // method throws even where a wrong name would only answer false.
    EXPECT_THROW(reference.TryGetMemberInfo(method, target, true), Engine::InvalidCastException);
}

TEST_F(MemberDelegateBaseTest, DestroyedEngineObjectIsNoTarget) {
    Dial& dial = Engine::SceneNode::Create("dial").AddComponent<Dial>();
    PropertyDelegate reference = PropertyDelegate::Create(Engine::RefTo(dial), "value");
    const Reflect::PropertyInfo* property = nullptr;
    Any target;
    ASSERT_TRUE(reference.TryGetMemberInfo(property, target, true));

    // The component names itself as the context of errors about it.
    PropertyDelegate missing = PropertyDelegate::Create(Engine::RefTo(dial), "speed");
    EXPECT_FALSE(missing.TryGetMemberInfo(property, target, true));
    // The context must be taken while the dial is alive and before any TakeError, which would
    // discard the entry.
    EXPECT_EQ(TakeContext().get(), &dial);

    // Destroying the node takes its component along, which leaves the delegate with a handle to a
    // dead object. That counts as having no target, although the handle was once assigned.
    Engine::Object::DestroyImmediate(Engine::RefTo(dial.sceneNode()));
    EXPECT_FALSE(reference.TryGetMemberInfo(property, target, true));
    EXPECT_EQ(TakeError(), "No target");
}

TEST_F(MemberDelegateBaseTest, StaticReferencesResolveTheirStoredType) {
    PropertyDelegate stored;
    // These three fields make a static reference from data alone: the flag allows the target to be
    // null, the full name stands in for the target's type, and the last one names the member.
    SetStored(stored, "_staticMember", Any(true));
    SetStored(stored, "_typeFullName", Any("DelegateSample.Meter,Delegate.Samples"));
    SetStored(stored, "_propertyName", Any("total"));
    EXPECT_TRUE(stored.targetCanBeNull());
    EXPECT_TRUE(stored.GetTarget().IsNull());
    EXPECT_EQ(stored.GetTargetType(), MeterType());
    const Reflect::PropertyInfo* property = nullptr;
    Any target;
    ASSERT_TRUE(stored.TryGetMemberInfo(property, target, true));
    // A null target is a success here, so callers have to go by the returned bool and not by the
    // target.
    EXPECT_TRUE(target.IsNull());

    // An unknown stored name fails as an unknown type, with no context object.
    SetStored(stored, "_typeFullName", Any("DelegateSample.Meter,Elsewhere"));
    EXPECT_FALSE(stored.TryGetMemberInfo(property, target, true));
    // The context is read straight from the log because TakeError on the next line empties it.
    EXPECT_EQ(player.log().entries().at(0).context, nullptr);
    EXPECT_EQ(TakeError(), "Unknown type");

    // A reference made for a type uses that type, whatever name is stored.
    PropertyDelegate made = PropertyDelegate::Create(MeterType(), "total");
    SetStored(made, "_typeFullName", Any("Nothing,Nowhere"));
    EXPECT_EQ(made.GetTargetType(), MeterType());
}

TEST_F(MemberDelegateBaseTest, RuntimeTargetTakesPrecedenceOverStoredOne) {
    Dial& stored = Engine::SceneNode::Create("stored").AddComponent<Dial>();
    auto meter = std::make_shared<Meter>();
    PropertyDelegate reference = PropertyDelegate::Create(Any(meter), "count");
    SetStored(reference, "_target", Any(Engine::Ref<Engine::Object>(Engine::RefTo(stored))));
    // Both targets are set and of different classes, Meter and Dial, so the value and the type
    // each show which one was chosen.
    EXPECT_EQ(reference.GetTarget().As<std::shared_ptr<Meter>>(), meter);
    EXPECT_EQ(reference.GetTargetType(), MeterType());

    // Without a run-time target the stored engine object is the target.
    PropertyDelegate fromData;
    SetStored(fromData, "_target", Any(Engine::Ref<Engine::Object>(Engine::RefTo(stored))));
    SetStored(fromData, "_propertyName", Any("value"));
    // The stored handle is typed as a plain Object, but the target type is the class of the object
    // it refers to, Dial.
    EXPECT_EQ(fromData.GetTargetType(), Reflect::Type::Of<Dial>());
    EXPECT_EQ(fromData.GetMemberName(), "value");
}

}  // namespace MemberDelegateBaseTests
