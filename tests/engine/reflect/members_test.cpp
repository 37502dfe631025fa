/*
 * Exercises registered fields, properties, methods and events through their reflection objects and
 * checks the outcome on the real C++ objects. A test takes a member from its Type, wraps the
 * target in an Instance and passes values as Any, or uses a typed view made with As, so a check
 * covers the way from a name to the object's memory. The sample types have to be registered before
 * a lookup, which DerivedType or RegisterSampleTypes sees to at the start of the tests that use
 * them. Static members of Base and the hook set on Gauge outlive a test, so the code below either
 * puts them back or allows for them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/lang/delegate.h"
#include "engine/lang/errors.h"
#include "engine/reflect/event_info.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/list_view.h"
#include "engine/reflect/method_info.h"
#include "engine/reflect/property_info.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/registry_writer.h"
#include "engine/reflect/type_builder.h"
#include "sample_types.h"

namespace MembersTests {

using Engine::Any;
using Engine::Reflect::FieldInfo;
using Engine::Reflect::Instance;
using Engine::Reflect::MemberFilter;
using Engine::Reflect::Type;
using namespace ReflectSample;

// Registers before it looks up, so a test that calls this does not depend on another having run
// first. Some tests call it for the registration alone and drop the result; repeating it is
// harmless, since a second registration adds nothing.
const Type* DerivedType() {
    RegisterSampleTypes();
    return Type::Of<Derived>();
}

// Keeps the order and the duplicates of the range, so one comparison checks names, order and
// number together: three overloads of Add come out as the same name three times. The elements must
// be pointers to something with a Name().
std::vector<std::string> Names(const auto& members) {
    std::vector<std::string> names;
    for (const auto* member : members) names.emplace_back(member->Name());
    return names;
}

TEST(FieldInfo, OrderAcrossLevels) {
    const Type* derived = DerivedType();
    // Most derived level first, each level in declaration order.
    EXPECT_EQ(Names(derived->Fields(MemberFilter::Instance | MemberFilter::Public)),
              (std::vector<std::string>{"scores", "mode", "features", "link", "tag", "id", "weight", "origin"}));
    // Non-public: the type's own private fields and what it inherits that is not private.
    EXPECT_EQ(Names(derived->Fields(MemberFilter::Instance | MemberFilter::NonPublic)),
              (std::vector<std::string>{"_nickname", "_level"}));
    // Asked on Base itself, the private _secret and _cache appear beside the protected _level;
    // through Derived only _level came up.
    EXPECT_EQ(Names(Type::Of<Base>()->Fields(MemberFilter::Instance | MemberFilter::NonPublic)),
              (std::vector<std::string>{"_level", "_secret", "_cache"}));
    // Static fields belong to their own level only.
    EXPECT_EQ(Names(Type::Of<Base>()->Fields(MemberFilter::Static | MemberFilter::Public)),
              (std::vector<std::string>{"created"}));
    EXPECT_TRUE(derived->Fields(MemberFilter::Static | MemberFilter::Public).empty());
    // No filter is taken here: public and private fields of this one level come out together, so
    // _nickname follows tag and nothing from Base is listed.
    EXPECT_EQ(Names(derived->DeclaredFields()),
              (std::vector<std::string>{"scores", "mode", "features", "link", "tag", "_nickname"}));
}

TEST(FieldInfo, DescriptionsAndMarks) {
    DerivedType();
    const Type* base = Type::Of<Base>();
    const FieldInfo* secret = base->GetField("_secret");
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret->DeclaringType(), base);
    EXPECT_EQ(secret->FieldType(), Type::Of<std::string>());
    EXPECT_EQ(secret->GetVisibility(), Engine::Reflect::Visibility::Private);
    EXPECT_TRUE(secret->Has(Engine::Reflect::DoNotLog));
    EXPECT_TRUE(secret->IsDefined<Engine::Reflect::NotEmptyFiledAttribute>());
    EXPECT_TRUE(secret->IsDefined<Engine::Reflect::FieldValidationAttribute>());
    EXPECT_TRUE(base->GetField("created")->IsStatic());
    EXPECT_EQ(base->GetField("_level")->GetVisibility(), Engine::Reflect::Visibility::Protected);

    const FieldInfo* link = Type::Of<Derived>()->GetField("link");
    EXPECT_EQ(link->FieldType(), base);
    // link holds a handle to a Base. FieldType names the class pointed to, and only the storage
    // kind tells that the object lies outside the field's owner.
    EXPECT_EQ(link->GetStorage(), FieldInfo::Storage::Reference);
    ASSERT_NE(link->GetAttribute<Engine::Reflect::PolymorphValueAttribute>(), nullptr);
    // The attribute carries a Type of its own, the interface IShape, which is not the type of the
    // field.
    EXPECT_EQ(link->GetAttribute<Engine::Reflect::PolymorphValueAttribute>()->type(), Type::Of<IShape>());

    const Type* scores = Type::Of<Derived>()->GetField("scores")->FieldType();
    // A std::vector field counts as a generic list, and the type of its items is reached through
    // ElementType.
    EXPECT_TRUE(scores->IsGenericList());
    EXPECT_EQ(scores->ElementType(), Type::Of<int32_t>());

    // The storing rules: public unless DoNotStore, or marked Stored; the engine's own
    // test differs for protected fields.
    struct Case {
        // The level that is asked for the field. It matters for _secret and _cache: a lookup that
        // starts at Derived skips the private fields of Base and would return null.
        const Type* type;
        const char* name;
        bool serializable;
        bool engineSerialized;
    };
    const Type* derived = Type::Of<Derived>();
    // The two answers part only at _level, which is protected: false by the first rule, true by
    // the engine's. Visibility alone does not decide either, as the private _secret is stored and
    // the public tag is not.
    const Case cases[] = {{base, "id", true, true},
                          {base, "_secret", true, true},
                          {base, "_cache", false, false},
                          {base, "_level", false, true},
                          {derived, "tag", false, false},
                          {derived, "scores", true, true},
                          {derived, "_nickname", false, false}};
    for (const Case& c : cases) {
        const FieldInfo* field = c.type->GetField(c.name);
        // One loop serves every row, so the field name goes into the message to tell which row
        // failed. ASSERT leaves the test before a null field would be used below.
        ASSERT_NE(field, nullptr) << c.name;
        EXPECT_EQ(field->IsSerializable(), c.serializable) << c.name;
        EXPECT_EQ(field->IsEngineSerialized(), c.engineSerialized) << c.name;
    }
}

TEST(FieldInfo, LookupWalksTheChainButSkipsBasePrivates) {
    const Type* derived = DerivedType();
    // The field is found from Derived but still reports Base as its declaring type.
    EXPECT_EQ(derived->GetField("id")->DeclaringType(), Type::Of<Base>());
    EXPECT_NE(derived->GetField("_level"), nullptr);
    // The walk up the chain passes over a private field of Base, so null here does not mean that
    // the field is missing; the next check finds it on its own level.
    EXPECT_EQ(derived->GetField("_secret"), nullptr);
    EXPECT_NE(Type::Of<Base>()->GetField("_secret"), nullptr);
    // DeclaredOnly ends the search at Derived, so id, which was found above by walking up to Base,
    // now gives null.
    EXPECT_EQ(derived->GetField("id", MemberFilter::Instance | MemberFilter::Public | MemberFilter::DeclaredOnly),
              nullptr);
    EXPECT_EQ(derived->GetField("missing"), nullptr);
}

TEST(FieldInfo, GetAndSetThroughAny) {
    const Type* derived = DerivedType();
    auto object = std::make_shared<Derived>();
    const Instance instance = Instance::Of(object);
    EXPECT_EQ(instance.GetType(), derived);

    const FieldInfo* id = derived->GetField("id");
    id->SetValue(instance, Any(int32_t{42}));
    EXPECT_EQ(object->id, 42);
    EXPECT_EQ(id->GetValue(instance), Any(int32_t{42}));
    // Exactly the field's type: no conversions here.
    EXPECT_THROW(id->SetValue(instance, Any(int64_t{1})), Engine::InvalidCastException);
    EXPECT_THROW(id->SetValue(instance, Any(std::string("5"))), Engine::InvalidCastException);
    EXPECT_THROW(id->SetValue(instance, Any(1.0f)), Engine::InvalidCastException);
    // The refused writes left 42 in place, so a value of the wrong type is turned away before the
    // field is touched.
    EXPECT_EQ(object->id, 42);
    // A missing value writes the default.
    id->SetValue(instance, Any());
    EXPECT_EQ(object->id, 0);

    const FieldInfo* mode = derived->GetField("mode");
    mode->SetValue(instance, Any(Mode::Running));
    EXPECT_EQ(object->mode, Mode::Running);
    // Read back through the field, the enum value still knows its type and prints its registered
    // name rather than its number.
    EXPECT_EQ(mode->GetValue(instance).ToString(), "Running");

    const FieldInfo* secret = Type::Of<Base>()->GetField("_secret");
    // Being private limits the lookup, not the access: with the FieldInfo taken from Base, the
    // value is read like that of a public field, here from a Derived object.
    EXPECT_EQ(secret->GetValue(instance), Any(std::string("hidden")));

    // Handle fields take objects of the field's type or derived from it.
    const FieldInfo* link = derived->GetField("link");
    auto other = std::make_shared<Derived>();
    // This Any holds a shared_ptr<Base> and the one in the next write a shared_ptr<Derived>. The
    // field accepts both, although other field types insist on an exact match.
    link->SetValue(instance, Any(std::static_pointer_cast<Base>(other)));
    EXPECT_EQ(object->link, other);
    link->SetValue(instance, Any(other));
    EXPECT_EQ(object->link, other);
    // Other::Base shares only its simple name with Base. The check goes by type, so the write is
    // refused.
    EXPECT_THROW(link->SetValue(instance, Any(std::make_shared<Other::Base>())), Engine::InvalidCastException);
    // For a handle field the default that a missing value writes is a null handle, as it was 0 for
    // id.
    link->SetValue(instance, Any());
    EXPECT_EQ(object->link, nullptr);

    // An Any field takes anything.
    const FieldInfo* tag = derived->GetField("tag");
    tag->SetValue(instance, Any(std::string("free")));
    EXPECT_EQ(object->tag, Any(std::string("free")));

    const FieldInfo* created = Type::Of<Base>()->GetField("created");
    // A static field has no target, so an empty Instance is passed. For an instance field the same
    // empty Instance throws, as TargetsAreChecked shows.
    created->SetValue(Instance(), Any(int32_t{9}));
    EXPECT_EQ(Base::created, 9);
    // created is shared by the whole process, so it is set back here; otherwise 9 would still be
    // there for tests that run later.
    Base::created = 0;
}

TEST(FieldInfo, TargetsAreChecked) {
    const Type* derived = DerivedType();
    const FieldInfo* scores = derived->GetField("scores");
    Base base;
    // Two kinds of bad target are told apart: a Base has no scores and gives ArgumentException,
    // while an empty Instance gives NullReferenceException.
    EXPECT_THROW(scores->GetValue(Instance::Of(&base)), Engine::ArgumentException);
    EXPECT_THROW(scores->GetValue(Instance()), Engine::NullReferenceException);
    // Members of the base work on a derived object seen through any of its types.
    Derived derivedObject;
    derivedObject.id = 5;
    const FieldInfo* id = Type::Of<Base>()->GetField("id");
    // In an object with several bases, a pointer to one of them may differ from the address of the
    // whole object. Reading 5 through this one shows that the target is brought to its Base part
    // before the field is read.
    const IShape* shape = &derivedObject;
    EXPECT_EQ(id->GetValue(Instance::Of(shape)), Any(int32_t{5}));
    // The Instance reports the type of the object itself, not that of the pointer it was made
    // from.
    EXPECT_EQ(Instance::Of(shape).GetType(), derived);
}

TEST(FieldInfo, TypedAccessAndNestedValuesInPlace) {
    const Type* derived = DerivedType();
    Derived object;
    const Instance instance = Instance::Of(&object);
    // As<float>() gives a view whose Get and Set work on plain floats with no Any in between. The
    // type has to match exactly: As<double>() throws below, although a float would convert to
    // double.
    const auto& weight = Type::Of<Base>()->GetField("weight")->As<float>();
    weight.Set(instance, 4.5f);
    EXPECT_EQ(weight.Get(instance), 4.5f);
    EXPECT_THROW(Type::Of<Base>()->GetField("weight")->As<double>(), Engine::InvalidCastException);

    // ValueInstance refers to the Point inside object and not to a copy, which is why the write to
    // x through origin shows up in object.origin.
    const Instance origin = Type::Of<Base>()->GetField("origin")->ValueInstance(instance);
    EXPECT_EQ(origin.GetType(), Type::Of<Point>());
    Type::Of<Point>()->GetField("x")->SetValue(origin, Any(3.0f));
    EXPECT_EQ(object.origin.x, 3.0f);

    // The view works on the vector inside object. Adding 7 and 8 and then setting index 0 to 6
    // leaves {6, 8} in object.scores itself.
    Engine::Reflect::ListView scores(derived->GetField("scores")->ValueInstance(instance));
    scores.Add(Any(int32_t{7}));
    scores.Add(Any(int32_t{8}));
    scores.Set(0, Any(int32_t{6}));
    EXPECT_EQ(object.scores, (std::vector<int32_t>{6, 8}));
    EXPECT_EQ(scores.Count(), 2);
    EXPECT_EQ(scores.Get(1), Any(int32_t{8}));
    EXPECT_THROW(scores.Add(Any(std::string("x"))), Engine::InvalidCastException);
    // Valid indexes run from 0 to Count() - 1. With two items, 2 is the first one outside; it
    // would exist if the refused Add above had stored something.
    EXPECT_THROW(scores.Get(2), Engine::ArgumentOutOfRangeException);
    scores.Clear();
    EXPECT_TRUE(object.scores.empty());
}

// Records without an equality of their own compare in an Any by their registered fields,
// never by bytes (padding, -0 against +0), and agree with their hashes.
TEST(Instance, RecordsInAnAnyCompareByTheirFields) {
    RegisterSampleTypes();
    // Fills the whole object, padding included, and only then writes the two members. An int32_t
    // after an int8_t is usually preceded by three padding bytes, so fills of 0x00 and 0xFF give
    // values with equal fields and different bytes.
    auto tagged = [](unsigned char fill, int8_t tag, int32_t value) {
        Tagged t;
        std::memset(static_cast<void*>(&t), fill, sizeof t);
        t.tag = tag;
        t.value = value;
        return Any(t);
    };
    const struct {
        const char* label;
        Any a;
        Any b;
        bool equal;
    } cases[] = {
        {"padding differs", tagged(0x00, 1, 7), tagged(0xFF, 1, 7), true},
        {"a field differs", tagged(0x00, 1, 7), tagged(0x00, 1, 8), false},
        {"minus zero", Any(Point{-0.0f, 1}), Any(Point{0.0f, 1}), true},
        {"a float differs", Any(Point{2, 1}), Any(Point{2, 1.5f}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.a.Equals(c.b), c.equal);
        // Equal values must hash alike, or a hash table would miss them. Unequal values may share
        // a hash, so nothing is asked of them.
        if (c.equal) {
            EXPECT_EQ(c.a.GetHashCode(), c.b.GetHashCode());
        }
    }
    // Has neither an operator== nor a registration, so there are no fields to compare by. Equals
    // then throws, even for equal contents, instead of falling back to the bytes.
    struct Unregistered {
        int8_t tag;
        int32_t value;
    };
    EXPECT_THROW((void)Any(Unregistered{1, 2}).Equals(Any(Unregistered{1, 2})), Engine::NotSupportedException);
}

TEST(Instance, ValuesInAnAnyAreReadOnly) {
    RegisterSampleTypes();
    const Any boxed(Point{1, 2});
    const Instance view = Instance::Of(boxed);
    // An Instance made from a boxed struct allows reading only: GetValue works below, while
    // SetValue throws InvalidOperationException and leaves the value alone.
    EXPECT_TRUE(view.IsReadOnly());
    const FieldInfo* x = Type::Of<Point>()->GetField("x");
    EXPECT_EQ(x->GetValue(view), Any(1.0f));
    EXPECT_THROW(x->SetValue(view, Any(5.0f)), Engine::InvalidOperationException);

    // The way to change a boxed struct: copy it into an OwnedValue, write through Get() and box
    // the result with ToAny(). The edit stays in the copy, so edited has 5 for x while boxed keeps
    // 1.
    Engine::Reflect::OwnedValue copy = Engine::Reflect::OwnedValue::CopyOf(boxed);
    x->SetValue(copy.Get(), Any(5.0f));
    const Any edited = copy.ToAny();
    EXPECT_EQ(edited.As<Point>().x, 5.0f);
    EXPECT_EQ(boxed.As<Point>().x, 1.0f);

    // Made from a Type alone, the value starts out as the default Point, so y reads 0.
    Engine::Reflect::OwnedValue fresh(Type::Of<Point>());
    EXPECT_EQ(fresh.ToAny().As<Point>().y, 0.0f);
}

TEST(Instance, ObjectsInAnAnyTakeTheirDynamicType) {
    RegisterSampleTypes();
    // The handle is typed as Base while the object is a Derived. The Instance reports Derived and,
    // unlike one over a boxed struct, can be written through, because the object lives outside the
    // Any.
    const Any held(std::shared_ptr<Base>(std::make_shared<Derived>()));
    const Instance instance = Instance::Of(held);
    EXPECT_EQ(instance.GetType(), Type::Of<Derived>());
    EXPECT_FALSE(instance.IsReadOnly());
    // PointerAs gives null when the object is not of the type asked for, so the result has to be
    // checked before use. Derived implements ILabelled and has nothing to do with Other::Base.
    EXPECT_NE(instance.PointerAs(Type::Of<ILabelled>()), nullptr);
    EXPECT_EQ(instance.PointerAs(Type::Of<Other::Base>()), nullptr);
    EXPECT_TRUE(Instance::Of(Any()).IsNull());
}

TEST(PropertyInfo, ReadWriteAndHook) {
    const Type* derived = DerivedType();
    Derived object;
    const Instance instance = Instance::Of(&object);
    const auto* size = derived->GetProperty("size");
    ASSERT_NE(size, nullptr);
    EXPECT_TRUE(size->CanRead());
    EXPECT_TRUE(size->CanWrite());
    EXPECT_TRUE(size->Has(Engine::Reflect::Bindable));
    size->SetValue(instance, Any(int32_t{12}));
    EXPECT_EQ(object.size(), 12);
    EXPECT_EQ(object.sizeWrites, 1);
    EXPECT_EQ(size->GetValue(instance), Any(int32_t{12}));
    // 12.0 is a double and is refused before the write happens: sizeWrites stays at the 1 that the
    // accepted value left.
    EXPECT_THROW(size->SetValue(instance, Any(12.0)), Engine::InvalidCastException);
    EXPECT_EQ(object.sizeWrites, 1);

    const auto* version = derived->GetProperty("version");
    EXPECT_TRUE(version->CanRead());
    EXPECT_FALSE(version->CanWrite());
    EXPECT_EQ(version->GetValue(instance), Any(int32_t{7}));
    // The value has the right type, int32_t, but the property has no setter. That is an
    // ArgumentException, whereas a wrong value type gives InvalidCastException.
    EXPECT_THROW(version->SetValue(instance, Any(int32_t{1})), Engine::ArgumentException);

    const auto* label = Type::Of<Base>()->GetProperty("label");
    EXPECT_TRUE(label->IsStatic());
    label->SetValue(Instance(), Any(std::string("renamed")));
    EXPECT_EQ(Base::label(), "renamed");
    EXPECT_EQ(label->GetValue(Instance()), Any(std::string("renamed")));
    // The label is static and would carry "renamed" into other tests, so a fixed text is written
    // back.
    Base::set_label("base");

    // An interface's property, read through the class that implements it.
    EXPECT_EQ(Type::Of<INamed>()->GetProperty("name")->GetValue(instance), Any(std::string("derived")));
}

TEST(PropertyInfo, BoundAccessorsSkipTheLookup) {
    const Type* derived = DerivedType();
    Derived object;
    const auto& size = derived->GetProperty("size")->As<int32_t>();
    // Binding settles the target once and gives a callable that needs neither Instance nor Any. It
    // works on object itself, so object has to outlive both callables.
    const auto get = size.BindGetter(Instance::Of(&object));
    const auto set = size.BindSetter(Instance::Of(&object));
    set(31);
    EXPECT_EQ(object.size(), 31);
    EXPECT_EQ(get(), 31);
    // A write through the bound setter sets off the same counting as SetValue does, and exactly
    // once.
    EXPECT_EQ(object.sizeWrites, 1);
    EXPECT_THROW(derived->GetProperty("size")->As<float>(), Engine::InvalidCastException);
    // Taking version as int32_t is fine, since that is its type; the error comes only when a
    // setter is asked of a property that cannot be written.
    EXPECT_THROW(derived->GetProperty("version")->As<int32_t>().BindSetter(Instance::Of(&object)),
                 Engine::ArgumentException);
}

// A property registered without an after-set hook, given one by a later library.
struct Gauge {
    int32_t level() const { return level_; }
    void set_level(int32_t value) {
        level_ = value;
        ++writes;
    }
    int32_t level_ = 0;
    // Raised by the setter itself, while hooked is raised only by the hook the test installs.
    // Comparing the two shows whether a write went past the hook.
    int32_t writes = 0;
    int32_t hooked = 0;
};

// Set when the hook's library ran: a repeated run of the test finds the hook in place.
bool gaugeHookSet = false;

// A library name is registered once, so further calls only look up the property again. The module
// is defined inside the library's body because DefineModule throws when no registration is
// running.
const Engine::Reflect::PropertyOf<int32_t>& GaugeLevel() {
    Engine::Reflect::Registry::RegisterLibrary("members test gauge", [] {
        Engine::Reflect::Registry::DefineModule("MembersTests")
            .Struct<Gauge>("MembersTests.Gauge")
            .Property("level", &Gauge::level, &Gauge::set_level);
    });
    return Type::Of<Gauge>()->GetProperty("level")->As<int32_t>();
}

TEST(PropertyInfo, BoundSetterRunsAHookSetAfterBinding) {
    const auto& level = GaugeLevel();
    Gauge gauge;
    // Bound before the hook is installed, on purpose: the setter may not settle at this moment
    // that there is no hook to run.
    const auto set = level.BindSetter(Instance::Of(&gauge));
    const auto get = level.BindGetter(Instance::Of(&gauge));
    // The hook stays for the life of the process. When the test is repeated in one run, set(4)
    // already triggers it, so hooked starts from 1 instead of 0.
    const int32_t hookedBefore = gaugeHookSet ? 1 : 0;
    set(4);
    EXPECT_EQ(get(), 4);
    EXPECT_EQ(gauge.writes, 1);
    EXPECT_EQ(gauge.hooked, hookedBefore);

    // A setter bound before the hook existed still runs it, as every other write does.
    Engine::Reflect::Registry::RegisterLibrary("members test gauge hook", [] {
        // GetProperty gives a pointer to const while SetAfterSet takes a member it can change,
        // hence the cast.
        auto& member = const_cast<Engine::Reflect::PropertyInfo&>(*Type::Of<Gauge>()->GetProperty("level"));
        // The hook gets its target as a bare void*, so the cast holds only if that address is the
        // Gauge being written.
        Engine::Reflect::RegistryWriter::SetAfterSet(member,
                                                     [](void* target) { ++static_cast<Gauge*>(target)->hooked; });
        gaugeHookSet = true;
    });
    set(5);
    level.Set(Instance::Of(&gauge), 6);
    level.SetValue(Instance::Of(&gauge), Any(int32_t{7}));
    EXPECT_EQ(get(), 7);
    // One write came before the hook and three after it: by the bound setter, the typed Set and
    // the boxed SetValue, which makes 4. hooked grows by the last three only, from 0 to 3 in a
    // first run and from 1 to 4 in a repeated one.
    EXPECT_EQ(gauge.writes, 4);
    EXPECT_EQ(gauge.hooked, hookedBefore + 3);
}

TEST(MethodInfo, InvokeByNameWithArguments) {
    const Type* derived = DerivedType();
    auto object = std::make_shared<Derived>();
    const Instance instance = Instance::Of(object);

    // The parameter count chooses among the overloads called Add; by name alone the lookup would
    // throw, as AmbiguousNameIsAnError shows.
    const auto* addTwo = derived->GetMethod("Add", 2);
    ASSERT_NE(addTwo, nullptr);
    EXPECT_EQ(addTwo->DeclaringType(), Type::Of<Base>());
    EXPECT_EQ(addTwo->ReturnType(), Type::Of<int32_t>());
    EXPECT_EQ(addTwo->Call(instance, int32_t{2}, int32_t{3}), Any(int32_t{5}));
    EXPECT_EQ(object->total(), 5);
    // Too few arguments give ArgumentException. The right number with the wrong types gives
    // InvalidCastException, because 2.0 and 3.0 are doubles and are not converted.
    EXPECT_THROW(addTwo->Call(instance, int32_t{2}), Engine::ArgumentException);
    EXPECT_THROW(addTwo->Call(instance, 2.0, 3.0), Engine::InvalidCastException);

    // The derived class's Add(int) hides the base's one of the same parameters.
    const auto* addOne = derived->GetMethod("Add", 1);
    EXPECT_EQ(addOne->DeclaringType(), derived);
    EXPECT_EQ(addOne->Call(instance, int32_t{3}), Any(int32_t{300}));

    const Type* text = Type::Of<std::string>();
    // Names the parameter types instead of their number. A count of 1 gave the int overload above,
    // so the text overload has to be asked for by its type.
    const auto* addText = derived->GetMethod("Add", std::span<const Type* const>(&text, 1));
    ASSERT_NE(addText, nullptr);
    EXPECT_EQ(addText->Call(instance, std::string("hi")), Any(std::string("hi!")));

    const auto* reset = derived->GetMethod("Reset");
    // A void method still returns an Any, an empty one. Its return type is the Void type and not
    // null, so callers can use ReturnType without a check for null.
    EXPECT_TRUE(reset->Call(instance).IsNull());
    EXPECT_EQ(object->total(), 0);
    EXPECT_EQ(reset->ReturnType(), Type::Void());
    EXPECT_FALSE(reset->HasReturnValue());

    // Static methods belong to their own level only.
    EXPECT_EQ(derived->GetMethod("Twice"), nullptr);
    EXPECT_EQ(Type::Of<Base>()->GetMethod("Twice")->Call(Instance(), int32_t{21}), Any(int32_t{42}));
    EXPECT_EQ(Type::Of<Helpers>()->GetMethod("Square")->Call(Instance(), int32_t{9}), Any(int32_t{81}));
    // Interface methods dispatch to the object's override.
    EXPECT_EQ(Type::Of<IShape>()->GetMethod("Area")->Call(instance), Any(8.0));
}

TEST(MethodInfo, ReferenceParametersWriteBack) {
    const Type* derived = DerivedType();
    Derived object;
    object.set_size(17);
    const auto* tryGet = derived->GetMethod("TryGet");
    ASSERT_EQ(tryGet->ParameterCount(), 2);
    EXPECT_FALSE(tryGet->Parameters()[0].byReference);
    EXPECT_TRUE(tryGet->Parameters()[1].byReference);
    // The second slot starts empty. Invoke writes what the method left in its by-reference
    // parameter back into that slot, so the 17 set above arrives in arguments[1] while the result
    // itself is only true. The caller has to keep the vector to see it.
    std::vector<Any> arguments{Any(std::string("size")), Any()};
    EXPECT_EQ(tryGet->Invoke(Instance::Of(&object), arguments), Any(true));
    EXPECT_EQ(arguments[1], Any(int32_t{17}));
}

// An instance of exactly the declaring type takes the short way to its target; the
// checks on the way hold there too.
TEST(MethodInfo, CallsOnTheDeclaringTypeItselfKeepTheChecks) {
    DerivedType();
    // A Base and not a Derived, so that the type of the instance equals the type that declares the
    // methods.
    Base object;
    const Type* base = Type::Of<Base>();
    EXPECT_EQ(base->GetMethod("Add", 2)->Call(Instance::Of(&object), int32_t{2}, int32_t{3}), Any(int32_t{5}));
    EXPECT_THROW(base->GetMethod("Add", 2)->Call(Instance::Of(&object), int32_t{2}), Engine::ArgumentException);
    // Seen through a const reference, the same object gives a read-only Instance. Reset is refused
    // on it, and the total of 5 left by Add is still there afterwards.
    const Base& constant = object;
    EXPECT_THROW(base->GetMethod("Reset")->Call(Instance::Of(&constant)), Engine::InvalidOperationException);
    EXPECT_EQ(object.total(), 5);
    std::vector<Any> arguments{Any(std::string("size")), Any()};
    // TryGet runs on the very instance that refused Reset, so being read-only does not shut out
    // every method.
    EXPECT_EQ(base->GetMethod("TryGet")->Invoke(Instance::Of(&constant), arguments), Any(true));
    EXPECT_THROW(base->GetMethod("Add", 2)->Call(Instance(), int32_t{2}, int32_t{3}), Engine::NullReferenceException);
}

TEST(MethodInfo, ResultsAnAnyCannotHoldComeTyped) {
    const Type* derived = DerivedType();
    Derived object;
    object.set_size(4);
    const auto* take = derived->GetMethod("Take");
    ASSERT_NE(take, nullptr);
    EXPECT_TRUE(take->IsConst());
    // A std::unique_ptr can be moved but not copied, and Invoke, which returns an Any, throws for
    // it. InvokeAs hands the result over in its own type, and the caller becomes its owner.
    EXPECT_THROW(take->Invoke(Instance::Of(&object), {}), Engine::NotSupportedException);
    const std::unique_ptr<int32_t> taken = take->InvokeAs<std::unique_ptr<int32_t>>(Instance::Of(&object), {});
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 4);
    // InvokeAs wants exactly the return type; asking for int32_t does not fetch the number that
    // the pointer leads to.
    EXPECT_THROW(take->InvokeAs<int32_t>(Instance::Of(&object), {}), Engine::InvalidCastException);
    // Const methods may run on read-only instances.
    const Derived& constant = object;
    EXPECT_NE(take->InvokeAs<std::unique_ptr<int32_t>>(Instance::Of(&constant), {}), nullptr);
    EXPECT_THROW(derived->GetMethod("Reset")->Call(Instance::Of(&constant)), Engine::InvalidOperationException);
}

TEST(MethodInfo, AmbiguousNameIsAnError) {
    const Type* derived = DerivedType();
    EXPECT_THROW(derived->GetMethod("Add"), Engine::AmbiguousMatchException);
    // Three and not four: Derived's Add(int) stands in for the one it hides, next to the two other
    // overloads from Base.
    EXPECT_EQ(Names(derived->Methods("Add")), (std::vector<std::string>{"Add", "Add", "Add"}));
    // No overload takes five parameters. That gives null, like an unknown name, and only a name
    // with several matches throws.
    EXPECT_EQ(derived->GetMethod("Add", 5), nullptr);
    EXPECT_EQ(derived->GetMethod("Missing"), nullptr);
}

TEST(EventInfo, AddAndRemoveAHandlerByName) {
    const Type* derived = DerivedType();
    Derived object;
    const Instance instance = Instance::Of(&object);
    const auto* changed = derived->GetEvent("changed");
    ASSERT_NE(changed, nullptr);
    EXPECT_FALSE(changed->IsStatic());
    ASSERT_EQ(changed->ParameterCount(), 1);
    EXPECT_EQ(changed->ParameterTypes()[0], Type::Of<int32_t>());

    std::vector<int32_t> seen;
    // Kept in a variable because RemoveHandler is given the same delegate again to find what it
    // should take out. The lambda refers to seen, which therefore has to live as long as the
    // handler is attached.
    const Any handler(Engine::Action<int32_t>([&seen](int32_t value) { seen.push_back(value); }));
    changed->AddHandler(instance, handler);
    EXPECT_EQ(changed->HandlerCount(instance), 1);
    object.changed(4);
    changed->RemoveHandler(instance, handler);
    object.changed(5);
    // 4 was raised while the handler was attached and 5 after its removal, so only 4 was recorded.
    EXPECT_EQ(seen, (std::vector<int32_t>{4}));
    EXPECT_EQ(changed->HandlerCount(instance), 0);

    // A delegate with the wrong parameters and a value that is no delegate at all are refused with
    // the same exception.
    EXPECT_THROW(changed->AddHandler(instance, Any(Engine::Action<>([] {}))), Engine::InvalidCastException);
    EXPECT_THROW(changed->AddHandler(instance, Any(int32_t{1})), Engine::InvalidCastException);
    // An empty Any is accepted without an error and adds nothing, so the count stays 0.
    changed->AddHandler(instance, Any());
    EXPECT_EQ(changed->HandlerCount(instance), 0);
}

TEST(EventInfo, StaticEventsAndBoxingHandlers) {
    DerivedType();
    const auto* counter = Type::Of<Base>()->GetEvent("counterChanged");
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->IsStatic());
    EXPECT_EQ(counter->ParameterCount(), 0);
    int32_t calls = 0;
    const Engine::Action<> handler([&calls] { ++calls; });
    counter->Add(Instance(), handler);
    Base::counterChanged();
    // The event belongs to the class and outlives this test, while the handler refers to the local
    // calls. Left attached, it would write to a dead variable the next time the event is raised.
    counter->Remove(Instance(), handler);
    Base::counterChanged();
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(counter->Add(Instance(), Engine::Action<int32_t>([](int32_t) {})), Engine::InvalidCastException);

    // A handler that boxes what the event passes, for callers that know the event only by name.
    Derived object;
    // Interface members are found on the interface, and reach the implementing object.
    EXPECT_EQ(Type::Of<Derived>()->GetEvent("relabelled"), nullptr);
    const auto* relabelled = Type::Of<ILabelled>()->GetEvent("relabelled");
    ASSERT_NE(relabelled, nullptr);
    EXPECT_EQ(relabelled->DeclaringType(), Type::Of<ILabelled>());
    std::vector<Any> received;
    // MakeHandler builds a delegate that fits the event and passes its arguments on as a span of
    // Any. A span owns nothing, so the callback copies the items into received before it returns.
    const Any boxing = relabelled->MakeHandler(
        [&received](std::span<const Any> arguments) { received.assign(arguments.begin(), arguments.end()); });
    relabelled->AddHandler(Instance::Of(&object), boxing);
    // Raised directly on the object, without reflection; that "new" arrives in received shows the
    // handler was attached to this object's event.
    object.relabelled()(std::string("new"));
    EXPECT_EQ(received, (std::vector<Any>{Any(std::string("new"))}));
    relabelled->RemoveHandler(Instance::Of(&object), boxing);
    EXPECT_EQ(object.relabelled().Count(), 0);
}

}  // namespace MembersTests
