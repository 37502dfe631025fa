/*
 * Checks how a delegate binds to a property as a requested type and then reads and writes through
 * that binding. Initialize<T> finds the property and uses a cache entry shared by all delegates
 * with the same property and T, while each delegate keeps its own target. GetValue and SetValue
 * must then name the bound T; PropertyDelegateUtils binds on first use and keeps what it bound.
 * Unsuitable conversions show up when a value is read or written and not at binding, which is why
 * the two tables expect Initialize to succeed even in cells that end in an error.
 */
#include "binding/delegates/property_delegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "binding/delegates/property_delegate_utils.h"
#include "delegate_samples.h"
#include "engine/core/log_sink.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/lang/hash.h"
#include "engine/reflect/property_info.h"
#include "engine/reflect/registry.h"

namespace DelegateSample {

// Two value types whose names hash alike, so their cache keys on one property do too.
struct TaghUoQIPd {
    int32_t value = 1;
};
struct TagrpXBhIw {
    // The default differs from the 1 of the struct above, so a value read back tells which of the
    // two types it came from.
    int32_t value = 2;
};

// A component that isn't a Dial, for checking that a property of that class refuses it.
class Plain : public Engine::Behaviour {};

}  // namespace DelegateSample

namespace PropertyDelegateTests {

using Corvel::Delegates::PropertyDelegate;
using Corvel::Delegates::PropertyDelegateBase;
using Corvel::Delegates::PropertyDelegateUtils;
using DelegateSample::Link;
using DelegateSample::Meter;
using DelegateSample::Mode;
using Engine::Any;
using Engine::Color;
using Engine::LogType;
using Engine::Vector2;
using Engine::Vector3;
namespace Reflect = Engine::Reflect;

const Reflect::Type* PropertyMeterType() { return Reflect::Type::Of<Meter>(); }

// A value as a table cell: text quoted, none as "none".
std::string Show(const Any& value) {
    if (value.IsNull()) return "none";
    // Text has to be caught before the general ToString: the quotes are what tell the text "7"
    // from the number 7 in a cell.
    if (const std::string* text = value.GetIf<std::string>()) return "\"" + *text + "\"";
    return value.ToString();
}

// What a call raised, as a table cell, or "" when it raised nothing.
std::string Failure(const std::function<void()>& call) {
    // Only these three exceptions become cells. Any other one, such as a null reference from a
    // delegate that didn't bind, passes through and fails the test instead of looking like a table
    // result.
    try {
        call();
    } catch (const Engine::InvalidCastException&) {
        return "cast";
    } catch (const Engine::FormatException&) {
        return "format";
    } catch (const Engine::OverflowException&) {
        return "overflow";
    }
    return "";
}

// A table row: cells separated by " | ".
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    size_t start = 0;
    // The separator is three characters long, hence bar + 3. In "a | b" it is found at 1, the
    // first cell is the one character before it, and the search goes on at 4.
    for (size_t bar; (bar = row.find(" | ", start)) != std::string::npos; start = bar + 3) {
        cells.push_back(row.substr(start, bar - start));
    }
    // What follows the last separator is a cell too, so a row without any separator gives one cell
    // holding the whole text.
    cells.push_back(row.substr(start));
    return cells;
}

class PropertyDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        DelegateSample::RegisterSamples();
        // The tests that only read rely on these values as well, for example count 3 and level
        // 2.5, so they are set before every test and not just between writes.
        Reset(*meter);
    }

    // The sample values the matrix reads.
    static void Reset(Meter& m) {
        // The static total and the dial are left alone here; a test that uses one of them has to
        // set it itself.
        m.set_on(true);
        m.set_count(3);
        m.set_level(2.5f);
        m.set_mode(Mode::Running);
        m.set_duration(Engine::TimeSpan::FromSeconds(1));
        m.set_tint(Color(1, 0, 0, 1));
        m.set_position(Vector3(1, 2, 3));
        m.set_label("7");
        m.set_payload(Any(int32_t{5}));
        // A link that isn't null is needed, or writing none to it would leave no visible change.
        m.set_link(std::make_shared<Link>());
    }

    // The property's own value, read past the delegate.
    std::string Raw(const std::string& name) {
        // Reading through the registry keeps the delegate's getter and its conversions out of the
        // result, so a write is judged by what the meter really holds.
        return Show(PropertyMeterType()->GetProperty(name)->GetValue(Reflect::Instance::Of(meter.get())));
    }

    template <typename T>
    std::string ReadAs(const std::string& name) {
        PropertyDelegate reference = PropertyDelegate::Create(Any(meter), name);
        // Binding is expected to succeed for any T, even one the property can't be converted to.
        // The error belongs to the read below.
        EXPECT_TRUE(reference.Initialize<T>()) << name;
        std::string shown;
        // The text is assigned only if GetValue returns. If it throws, the name of the failure
        // becomes the cell instead.
        const std::string failure = Failure([&] { shown = Show(Any(reference.GetValue<T>())); });
        return failure.empty() ? shown : failure;
    }

    template <typename T>
    std::string WriteAs(const std::string& name, T value) {
        // Each cell starts from the same values, so a refused write can't be confused with a
        // leftover of the previous one.
        Reset(*meter);
        PropertyDelegate reference = PropertyDelegate::Create(Any(meter), name);
        EXPECT_TRUE(reference.Initialize<T>()) << name;
        const std::string failure = Failure([&] { reference.SetValue<T>(value); });
        // The cell shows what the property holds afterwards and not what was passed in: 2.5
        // written to the integer count shows as 2.
        return failure.empty() ? Raw(name) : failure;
    }

    Engine::TestPlayer player;
    std::shared_ptr<Meter> meter = std::make_shared<Meter>();
};

TEST_F(PropertyDelegateTest, ReadMatrix) {
    // Colours, vectors and time spans are formatted by Show itself, so the table doesn't depend on
    // how their text looks.
    const std::string tint = Show(Any(Color(1, 0, 0, 1)));
    const std::string position = Show(Any(Vector3(1, 2, 3)));
    const std::string span = Show(Any(Engine::TimeSpan::FromSeconds(1)));
    // Columns: bool int float colour vector2 vector3 object text.
    const struct {
        const char* property;
        // Eight cells in the column order above; a missing or extra one makes the comparison of
        // the two lists fail.
        std::string row;
    } rows[] = {
        {"on", "True | 1 | 1 | cast | cast | cast | True | \"True\""},
        {"count", "True | 3 | 3 | cast | cast | cast | 3 | \"3\""},
        {"level", "True | 2 | 2.5 | cast | cast | cast | 2.5 | \"2.5\""},
        {"mode", "True | 1 | 1 | cast | cast | cast | Running | \"Running\""},
        {"duration", "cast | cast | cast | cast | cast | cast | " + span + " | cast"},
        {"tint", "cast | cast | cast | " + tint + " | cast | cast | " + tint + " | cast"},
        {"position", "cast | cast | cast | cast | cast | " + position + " | " + position + " | cast"},
        {"label", "format | 7 | 7 | cast | cast | cast | \"7\" | \"7\""},
        {"payload", "True | 5 | 5 | cast | cast | cast | 5 | \"5\""},
    };
    // Taking the level row, 2.5 reads as True, as the integer 2, as itself, not at all as a colour
    // or vector, and as the text "2.5". The label "7" fails as a bool with a format error and not
    // a cast error, because text is parsed and only this content is unsuitable.
    for (const auto& r : rows) {
        const std::vector<std::string> actual = {
            ReadAs<bool>(r.property),  ReadAs<int32_t>(r.property),     ReadAs<float>(r.property),
            ReadAs<Color>(r.property), ReadAs<Vector2>(r.property),     ReadAs<Vector3>(r.property),
            ReadAs<Any>(r.property),   ReadAs<std::string>(r.property),
        };
        EXPECT_EQ(actual, Cells(r.row)) << r.property;
    }
}

TEST_F(PropertyDelegateTest, WriteMatrix) {
    const std::string tint = Show(Any(Color(0, 1, 0, 1)));
    // Writing an object that is none stores the zero value of the property's type: False, 0, the
    // mode Idle, an empty text, a colour of zeros. Only payload and link can hold none itself.
    const std::string zeroTint = Show(Any(Color(0, 0, 0, 0)));
    const std::string position = Show(Any(Vector3(4, 5, 6)));
    const std::string offset = Show(Any(Vector2(7, 8)));
    const std::string zeroSpan = Show(Any(Engine::TimeSpan()));
    const std::string zeroPosition = Show(Any(Vector3()));
    // Columns: bool true, int 7, float 2.5, a colour, a vector2, a vector3, an object that is
    // none, the text 8.
    const struct {
        const char* property;
        // Reading and writing aren't symmetric. The mode reads as 1 and as "Running", yet it
        // accepts neither a number nor a text. The payload takes every value unchanged because it
        // is an object itself.
        std::string row;
    } rows[] = {
        {"on", "True | True | True | cast | cast | cast | False | format"},
        {"count", "1 | 7 | 2 | cast | cast | cast | 0 | 8"},
        {"level", "1 | 7 | 2.5 | cast | cast | cast | 0 | 8"},
        {"mode", "cast | cast | cast | cast | cast | cast | Idle | cast"},
        {"duration", "cast | cast | cast | cast | cast | cast | " + zeroSpan + " | cast"},
        {"tint", "cast | cast | cast | " + tint + " | cast | cast | " + zeroTint + " | cast"},
        {"position", "cast | cast | cast | cast | cast | " + position + " | " + zeroPosition + " | cast"},
        {"label", "\"True\" | \"7\" | \"2.5\" | cast | cast | cast | \"\" | \"8\""},
        {"payload", "True | 7 | 2.5 | " + tint + " | " + offset + " | " + position + " | none | \"8\""},
        {"link", "cast | cast | cast | cast | cast | cast | none | cast"},
    };
    for (const auto& r : rows) {
        // A braced list is evaluated from left to right and each WriteAs resets the meter first,
        // so the cells don't influence one another.
        const std::vector<std::string> actual = {
            WriteAs<bool>(r.property, true),
            WriteAs<int32_t>(r.property, 7),
            WriteAs<float>(r.property, 2.5f),
            WriteAs<Color>(r.property, Color(0, 1, 0, 1)),
            WriteAs<Vector2>(r.property, Vector2(7, 8)),
            WriteAs<Vector3>(r.property, Vector3(4, 5, 6)),
            WriteAs<Any>(r.property, Any()),
            WriteAs<std::string>(r.property, "8"),
        };
        EXPECT_EQ(actual, Cells(r.row)) << r.property;
    }
}

TEST_F(PropertyDelegateTest, IntPropertyBoundAsFloatRoundsHalvesToEven) {
    PropertyDelegate reference = PropertyDelegate::Create(Any(meter), "count");
    ASSERT_TRUE(reference.Initialize<float>());
    EXPECT_EQ(reference.GetValue<float>(), 3.0f);
    reference.SetValue(2.5f);
    EXPECT_EQ(meter->count(), 2);
    reference.SetValue(3.5f);
    // The two writes pin down the rule together: rounding halves up would give 3 and 4, and
    // cutting off the fraction 2 and 3, while halves to even give 2 and 4.
    EXPECT_EQ(meter->count(), 4);
}

TEST_F(PropertyDelegateTest, TextPropertyBoundAsObjectReadsDirectlyAndConvertsWrites) {
    PropertyDelegate reference = PropertyDelegate::Create(Any(meter), "label");
    ASSERT_TRUE(reference.Initialize<Any>());
    const auto& entry = PropertyDelegateBase::GetOrCreateDelegaetCache<Any>(*PropertyMeterType()->GetProperty("label"));
    // Text can be boxed as it is, so reading needs no converter. Writing does need one, since the
    // object may hold something other than text, such as the 7 and the 1.5 below.
    EXPECT_EQ(entry.getterConverter, nullptr);
    EXPECT_NE(entry.setterConverter, nullptr);
    EXPECT_EQ(reference.GetValue<Any>().As<std::string>(), "7");
    reference.SetValue(Any(int32_t{7}));
    EXPECT_EQ(meter->label(), "7");
    reference.SetValue(Any(1.5f));
    EXPECT_EQ(meter->label(), "1.5");
}

TEST_F(PropertyDelegateTest, ClassPropertyReadsAsBaseOrObjectAndRefusesOtherKinds) {
    auto special = std::make_shared<DelegateSample::SpecialLink>();
    meter->set_link(special);
    PropertyDelegate reference = PropertyDelegate::Create(Any(meter), "link");
    ASSERT_TRUE(reference.Initialize<std::shared_ptr<Link>>());
    // The property is declared as Link but holds a SpecialLink. The pointer read back is the same
    // object, so nothing is copied or cut down to the base.
    EXPECT_EQ(reference.GetValue<std::shared_ptr<Link>>(), special);
    reference.SetValue(std::shared_ptr<Link>());
    EXPECT_EQ(meter->link(), nullptr);

    // Binding again for another type needs no Clear in between; the new binding takes the place of
    // the old one.
    ASSERT_TRUE(reference.Initialize<Any>());
    reference.SetValue(Any(special));
    EXPECT_EQ(meter->link(), special);
    // The box could carry anything, so the class is checked at the write, and a Meter is no Link.
    EXPECT_THROW(reference.SetValue(Any(std::make_shared<Meter>())), Engine::InvalidCastException);
}

TEST_F(PropertyDelegateTest, EngineObjectPropertyReadsAsBaseHandleAndChecksWrites) {
    auto& dial = Engine::SceneNode::Create("dial").AddComponent<DelegateSample::Dial>();
    meter->set_dial(Engine::RefTo(dial));
    PropertyDelegate asObject = PropertyDelegate::Create(Any(meter), "dial");
    // The property is a handle to a Dial but is bound as a handle to its base Object. Reads widen
    // the handle, and writes have to narrow it and check the class.
    ASSERT_TRUE(asObject.Initialize<Engine::Ref<Engine::Object>>());
    EXPECT_EQ(asObject.GetValue<Engine::Ref<Engine::Object>>().get(), &dial);
    asObject.SetValue(Engine::Ref<Engine::Object>());
    // An unassigned handle passes the class check and empties the property.
    EXPECT_FALSE(meter->dial().IsAssigned());
    asObject.SetValue(Engine::Ref<Engine::Object>(&dial));
    EXPECT_EQ(meter->dial().get(), &dial);
    // An engine object of another class is refused by the write.
    auto& other = Engine::SceneNode::Create("other").AddComponent<DelegateSample::Plain>();
    EXPECT_THROW(asObject.SetValue(Engine::Ref<Engine::Object>(&other)), Engine::InvalidCastException);

    PropertyDelegate asAny = PropertyDelegate::Create(Any(meter), "dial");
    ASSERT_TRUE(asAny.Initialize<Any>());
    // Bound as Any, the box holds a handle of the property's own class, Dial, and not the base
    // handle used above.
    EXPECT_EQ(asAny.GetValue<Any>().As<Engine::Ref<DelegateSample::Dial>>().get(), &dial);
}

TEST_F(PropertyDelegateTest, AccessorsFollowThePublicAccessors) {
    const struct {
        const char* property;
        bool canRead;
        bool canWrite;
    } cases[] = {{"count", true, true}, {"readOnly", true, false}, {"secret", false, true}};
    for (const auto& c : cases) {
        PropertyDelegate reference = PropertyDelegate::Create(Any(meter), c.property);
        // Binding succeeds even when one of the two accessors isn't public, so success alone
        // doesn't mean that a value can be both read and written; canRead and canWrite tell.
        ASSERT_TRUE(reference.Initialize<int32_t>()) << c.property;
        EXPECT_TRUE(reference.isInitialized());
        EXPECT_EQ(reference.canRead(), c.canRead) << c.property;
        EXPECT_EQ(reference.canWrite(), c.canWrite) << c.property;
    }

    PropertyDelegate readOnly = PropertyDelegate::Create(Any(meter), "readOnly");
    int32_t value = -1;
    // The utility answers true although nothing can be written, whereas the delegate's own
    // TrySetValue answers false for the same property. A caller who needs to know whether the
    // value was stored can't go by the utility's answer.
    EXPECT_TRUE(PropertyDelegateUtils::TrySet<int32_t>(readOnly, 5));
    EXPECT_TRUE(readOnly.isInitialized());
    EXPECT_FALSE(readOnly.TrySetValue<int32_t>(5));
    EXPECT_TRUE(readOnly.TryGetValue<int32_t>(value, 0));
    // Still the property's own 11: neither attempt to write 5 changed it.
    EXPECT_EQ(value, 11);
    EXPECT_THROW(readOnly.SetValue<int32_t>(5), Engine::NullReferenceException);

    PropertyDelegate secret = PropertyDelegate::Create(Any(meter), "secret");
    // The same difference exists for reading. The utility returns true and hands out the fallback
    // 9; the delegate's TryGetValue returns false but also fills in its fallback, 4.
    EXPECT_TRUE(PropertyDelegateUtils::TryGet<int32_t>(secret, value, 9));
    EXPECT_EQ(value, 9);
    EXPECT_FALSE(secret.TryGetValue<int32_t>(value, 4));
    EXPECT_EQ(value, 4);
}

TEST_F(PropertyDelegateTest, ReadingAsAnotherTypeThanBoundIsAnInvalidCast) {
    PropertyDelegate reference = PropertyDelegate::Create(Any(meter), "count");
    ASSERT_TRUE(reference.Initialize<int32_t>());
    // Conversion is settled when binding, so a bound delegate doesn't convert on request, even
    // from int to float. Binding again as float below makes the same read work.
    EXPECT_THROW(reference.GetValue<float>(), Engine::InvalidCastException);
    EXPECT_THROW(reference.SetValue<float>(1.0f), Engine::InvalidCastException);
    ASSERT_TRUE(reference.Initialize<float>());
    EXPECT_EQ(reference.GetValue<float>(), 3.0f);

    reference.Clear();
    EXPECT_FALSE(reference.isInitialized());
    EXPECT_FALSE(reference.canRead());
    EXPECT_FALSE(reference.canWrite());
    // The kinds of misuse stay distinct: a wrong type on a bound delegate is an invalid cast, and
    // using an unbound one is a null reference.
    EXPECT_THROW(reference.GetValue<float>(), Engine::NullReferenceException);
}

TEST_F(PropertyDelegateTest, OneSharedEntryPerPropertyAndRequestedType) {
    const Reflect::PropertyInfo& level = *PropertyMeterType()->GetProperty("level");
    auto other = std::make_shared<Meter>();
    other->set_level(9.0f);
    PropertyDelegate first = PropertyDelegate::Create(Any(meter), "level");
    PropertyDelegate second = PropertyDelegate::Create(Any(other), "level");
    // Other tests may have made these entries already: count what this one adds.
    const int32_t before = PropertyDelegateBase::delegatesCacheCount();
    ASSERT_TRUE(first.Initialize<int32_t>());
    ASSERT_TRUE(second.Initialize<int32_t>());
    // Binding the same delegate to the same type again must not add an entry either.
    ASSERT_TRUE(first.Initialize<int32_t>());
    const int32_t afterInt = PropertyDelegateBase::delegatesCacheCount();
    // At most one entry may be added for the three bindings, and none if an earlier test already
    // made it, so an exact count can't be expected.
    EXPECT_LE(afterInt - before, 1);
    const auto* asInt = &PropertyDelegateBase::GetOrCreateDelegaetCache<int32_t>(level);
    // Asking twice gives the same address, so an entry can be shared by pointer.
    EXPECT_EQ(asInt, &PropertyDelegateBase::GetOrCreateDelegaetCache<int32_t>(level));
    EXPECT_EQ(PropertyDelegateBase::delegatesCacheCount(), afterInt);

    // Each binding reads its own target through the shared entry.
    EXPECT_EQ(first.GetValue<int32_t>(), 2);
    EXPECT_EQ(second.GetValue<int32_t>(), 9);

    ASSERT_TRUE(second.Initialize<float>());
    EXPECT_LE(PropertyDelegateBase::delegatesCacheCount() - afterInt, 1);
    EXPECT_NE(&PropertyDelegateBase::GetOrCreateDelegaetCache<float>(level), asInt);

    // Entries outlive their delegates' bindings.
    const int32_t count = PropertyDelegateBase::delegatesCacheCount();
    first.Clear();
    EXPECT_EQ(PropertyDelegateBase::delegatesCacheCount(), count);
    // An entry belongs to the cache and not to the delegate that caused it to be made, so Clear
    // may drop only the delegate's use of it.
    EXPECT_EQ(&PropertyDelegateBase::GetOrCreateDelegaetCache<int32_t>(level), asInt);
}

TEST_F(PropertyDelegateTest, CacheKeysWithEqualHashesStayApart) {
    using DelegateSample::TaghUoQIPd;
    using DelegateSample::TagrpXBhIw;
    // The test depends on the two type names having equal hashes and stops here if they don't, as
    // the checks below would pass without a collision.
    ASSERT_EQ(Engine::Hashing::String(Engine::TypeOf<TaghUoQIPd>()->name),
              Engine::Hashing::String(Engine::TypeOf<TagrpXBhIw>()->name));
    const Reflect::PropertyInfo& payload = *PropertyMeterType()->GetProperty("payload");
    const auto& first = PropertyDelegateBase::GetOrCreateDelegaetCache<TaghUoQIPd>(payload);
    const auto& second = PropertyDelegateBase::GetOrCreateDelegaetCache<TagrpXBhIw>(payload);
    EXPECT_NE(&first, &second);
    // The second lookup must compare the type itself and not just the hash, or it would return the
    // entry made for the first type.
    EXPECT_EQ(second.convertType, Engine::TypeOf<TagrpXBhIw>());

    meter->set_payload(Any(TagrpXBhIw{}));
    PropertyDelegate reference = PropertyDelegate::Create(Any(meter), "payload");
    ASSERT_TRUE(reference.Initialize<TaghUoQIPd>());
    ASSERT_TRUE(reference.Initialize<TagrpXBhIw>());
    // The delegate was last bound for the second type. If that binding had picked up the first
    // type's entry, this read would fail instead of giving 2.
    EXPECT_EQ(reference.GetValue<TagrpXBhIw>().value, 2);
}

TEST_F(PropertyDelegateTest, StaticPropertyReadsAndWritesWithoutTarget) {
    // The total is static and keeps its value from one test to the next, so it is set here before
    // it is read.
    Meter::set_total(3);
    PropertyDelegate reference = PropertyDelegate::Create(PropertyMeterType(), "total");
    EXPECT_EQ(PropertyDelegateUtils::Get<int32_t>(reference), 3);
    PropertyDelegate asText = PropertyDelegate::Create(PropertyMeterType(), "total");
    PropertyDelegateUtils::Set<std::string>(asText, "12");
    EXPECT_EQ(Meter::total(), 12);
    // The first delegate stays bound and gets the 12 written through the other one: a binding
    // holds accessors and not a value.
    EXPECT_EQ(PropertyDelegateUtils::Get<int32_t>(reference), 12);
}

TEST_F(PropertyDelegateTest, UnboundDelegateIsTriedAndLoggedAgainOnEveryGet) {
    PropertyDelegate reference = PropertyDelegate::Create(Any(meter), "speed");
    EXPECT_FALSE(reference.Initialize<int32_t>());
    EXPECT_EQ(player.log().Count(LogType::Error), 1u);
    EXPECT_THROW(PropertyDelegateUtils::Get<int32_t>(reference), Engine::NullReferenceException);
    EXPECT_THROW(PropertyDelegateUtils::Set<int32_t>(reference, 1), Engine::NullReferenceException);
    // One error comes from Initialize and one each from Get and Set. A failed binding isn't
    // remembered, so each use tries again and logs again before it throws.
    EXPECT_EQ(player.log().Count(LogType::Error), 3u);
    EXPECT_TRUE(player.log().Has(LogType::Error, "Can't find member with name speed in Meter"));

    player.log().Clear();
    // From here on the log must stay empty: GetOrDefault, TryGet and TrySet try to bind as well
    // but fail silently and fall back.
    EXPECT_EQ(PropertyDelegateUtils::GetOrDefault<int32_t>(reference, 6), 6);
    int32_t value = 0;
    // True is returned even though the property doesn't exist; the 8 is the fallback given in the
    // call.
    EXPECT_TRUE(PropertyDelegateUtils::TryGet<int32_t>(reference, value, 8));
    EXPECT_EQ(value, 8);
    EXPECT_TRUE(PropertyDelegateUtils::TrySet<int32_t>(reference, 1));
    EXPECT_FALSE(PropertyDelegateUtils::CheckInitialization<int32_t>(reference, false));
    EXPECT_EQ(player.log().entries().size(), 0u);
}

TEST_F(PropertyDelegateTest, UtilitiesBindOnceAndKeepTheBinding) {
    PropertyDelegate reference = PropertyDelegate::Create(Any(meter), "count");
    EXPECT_EQ(PropertyDelegateUtils::Get<int32_t>(reference), 3);
    // The first binding stays: asking for another type now is an invalid cast.
    EXPECT_THROW(PropertyDelegateUtils::Get<float>(reference), Engine::InvalidCastException);
    // The refused read as float above left the binding as int in place, so this gives the real
    // value 3 and not the default 0.
    EXPECT_EQ(PropertyDelegateUtils::GetOrDefault<int32_t>(reference, 0), 3);
}

TEST_F(PropertyDelegateTest, SafeInitialize) {
    // A null pointer is an accepted argument and simply answers false.
    EXPECT_FALSE(PropertyDelegateUtils::SafeInitialize<float>(nullptr, false));
    PropertyDelegate readOnly = PropertyDelegate::Create(Any(meter), "readOnly");
    EXPECT_TRUE(PropertyDelegateUtils::SafeInitialize<float>(&readOnly, false));
    // With true as the last argument, a property that can't be written is refused. The binding
    // made by the call above stays, so a false answer doesn't mean the delegate is unbound.
    EXPECT_FALSE(PropertyDelegateUtils::SafeInitialize<float>(&readOnly, true));
    EXPECT_TRUE(readOnly.isInitialized());
    PropertyDelegate missing = PropertyDelegate::Create(Any(meter), "speed");
    EXPECT_FALSE(PropertyDelegateUtils::SafeInitialize<float>(&missing, false));
    // Only the missing member was logged. The null pointer and the refused property answered false
    // without an entry.
    EXPECT_EQ(player.log().Count(LogType::Error), 1u);  // logged while playing
}

TEST_F(PropertyDelegateTest, ConversionErrorsComeWithEachValueAndLeaveTheBinding) {
    PropertyDelegate reference = PropertyDelegate::Create(Any(meter), "tint");
    ASSERT_TRUE(reference.Initialize<bool>());
    // Having a public getter is enough for canRead. It says nothing about whether the value can be
    // converted to the bound type.
    EXPECT_TRUE(reference.canRead());
    EXPECT_THROW(reference.GetValue<bool>(), Engine::InvalidCastException);

    PropertyDelegate count = PropertyDelegate::Create(Any(meter), "count");
    ASSERT_TRUE(count.Initialize<std::string>());
    EXPECT_THROW(count.SetValue<std::string>("x"), Engine::FormatException);
    // The same binding works again after the format error, and the spaces around the number are
    // ignored.
    count.SetValue<std::string>(" 41 ");
    EXPECT_EQ(meter->count(), 41);
}

TEST_F(PropertyDelegateTest, EngineObjectTargetDestroyedAfterBindingRaisesNullReference) {
    auto& dial = Engine::SceneNode::Create("dial").AddComponent<DelegateSample::Dial>();
    dial.set_value(1.5f);
    PropertyDelegate reference = PropertyDelegate::Create(Engine::RefTo(dial), "value");
    ASSERT_TRUE(reference.Initialize<float>());
    EXPECT_EQ(reference.GetValue<float>(), 1.5f);
    reference.SetValue(2.0f);
    EXPECT_EQ(dial.value(), 2.0f);
    // A converted read and write check the target too.
    PropertyDelegate converted = PropertyDelegate::Create(Engine::RefTo(dial), "value");
    // A double differs from the property's float, so this binding goes through a converter, where
    // the one above reads directly.
    ASSERT_TRUE(converted.Initialize<double>());
    EXPECT_EQ(converted.GetValue<double>(), 2.0);
    // So does a boxed read, whose target was converted once when binding; it reads the
    // object's value of the moment.
    PropertyDelegate boxed = PropertyDelegate::Create(Engine::RefTo(dial), "value");
    ASSERT_TRUE(boxed.Initialize<Any>());
    EXPECT_EQ(boxed.GetValue<Any>().As<float>(), 2.0f);
    dial.set_value(3.0f);
    EXPECT_EQ(boxed.GetValue<Any>().As<float>(), 3.0f);
    // All three bindings were made while the dial was alive. Each has to check the target at the
    // time of the call, or it would reach into a destroyed object.
    Engine::Object::DestroyImmediate(Engine::RefTo(dial.sceneNode()));
    EXPECT_THROW(reference.GetValue<float>(), Engine::NullReferenceException);
    EXPECT_THROW(reference.SetValue(1.0f), Engine::NullReferenceException);
    EXPECT_THROW(converted.GetValue<double>(), Engine::NullReferenceException);
    EXPECT_THROW(converted.SetValue(1.0), Engine::NullReferenceException);
    EXPECT_THROW(boxed.GetValue<Any>(), Engine::NullReferenceException);
}

// A text the getter hands out by reference is lent as the object's own text, so a reader can
// compare it without a copy; every other binding lends nothing and is read with GetValue.
TEST_F(PropertyDelegateTest, TextHeldByReferenceIsLentWithoutACopy) {
    meter->set_label(std::string(40, 'x'));
    PropertyDelegate label = PropertyDelegate::Create(Any(meter), "label");
    EXPECT_EQ(label.TryBorrowValue<std::string>(), nullptr);  // unbound
    ASSERT_TRUE(label.Initialize<std::string>());
    // Equal addresses prove that the pointer leads to the meter's own text. It remains the meter's
    // property, so the borrower must not free it or count on it after the meter changes.
    EXPECT_EQ(label.TryBorrowValue<std::string>(), &meter->label());
    meter->set_label("changed");
    // The text is borrowed again after the change and not kept from before. The null check has to
    // stop the test here because the next line dereferences the result.
    ASSERT_NE(label.TryBorrowValue<std::string>(), nullptr);
    EXPECT_EQ(*label.TryBorrowValue<std::string>(), "changed");

    PropertyDelegate boxed = PropertyDelegate::Create(Any(meter), "label");
    ASSERT_TRUE(boxed.Initialize<Any>());
    // The property is the same one that was lent above; only the type it was bound for stands in
    // the way.
    EXPECT_EQ(boxed.TryBorrowValue<std::string>(), nullptr);  // bound for another type
    PropertyDelegate count = PropertyDelegate::Create(Any(meter), "count");
    ASSERT_TRUE(count.Initialize<int32_t>());
    EXPECT_EQ(count.TryBorrowValue<int32_t>(), nullptr);  // a getter returning a value
    PropertyDelegate converted = PropertyDelegate::Create(Any(meter), "count");
    ASSERT_TRUE(converted.Initialize<std::string>());
    EXPECT_EQ(converted.TryBorrowValue<std::string>(), nullptr);  // a converted read
    // Null from TryBorrowValue isn't an error: the value can still be read as a copy, here the
    // number 3 converted to text.
    EXPECT_EQ(converted.GetValue<std::string>(), "3");
}

TEST_F(PropertyDelegateTest, CopyKeepsConfigurationAndStartsUnbound) {
    PropertyDelegate reference = PropertyDelegate::Create(Any(meter), "count");
    ASSERT_TRUE(reference.Initialize<int32_t>());
    PropertyDelegate copy = reference;
    // A copy takes over the target and the member name but not the binding, so it has to be
    // initialized again or used through the utilities, as below.
    EXPECT_FALSE(copy.isInitialized());
    EXPECT_EQ(copy.GetMemberName(), "count");
    EXPECT_EQ(PropertyDelegateUtils::Get<int32_t>(copy), 3);
    PropertyDelegate moved = std::move(reference);
    // Moving carries the binding along, so the new delegate reads at once without another
    // Initialize.
    EXPECT_TRUE(moved.isInitialized());
    EXPECT_EQ(moved.GetValue<int32_t>(), 3);
}

}  // namespace PropertyDelegateTests
