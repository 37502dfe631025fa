/*
 * Checks the reflection helpers against registered sample types such as Dog, its base Animal and
 * the two Twin types. Many expectations are exact lists in order, so renaming, adding or
 * reordering a sample member changes results here. Two scopes run through the look-ups: a stored
 * name with its module reaches other modules, while bare names and type searches see only
 * Corvel.Utils. Descriptors found this way are then used on live objects held in an Any, to read
 * and write members, invoke methods and bind delegates. A failed look-up mostly gives null, false
 * or an empty list, and the tests pin the calls that throw instead.
 */
#include "utility/reflection/reflection_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/test_player.h"
#include "engine/reflect/registry.h"
#include "utility/reflection/reflection_samples.h"

namespace ReflectionUtilsTests {

using Utils = Corvel::Reflection::ReflectionUtils;
using Engine::Any;
using Engine::Reflect::FieldInfo;
using Engine::Reflect::Type;
using namespace ReflectionSamples;

// Resolves a stored name straight through the registry, so expected values do not depend on the
// helpers under test. A miss is recorded as a failure but null is still returned, because the
// fatal ASSERT macros cannot be used in a function that returns a value.
const Type* Named(const char* stored) {
    const Type* type = Engine::Reflect::Registry::FindType(stored);
    EXPECT_NE(type, nullptr) << stored;
    return type;
}

// Flattens a result sequence into strings so that order, duplicates and content are compared in
// one expectation. Types give their full name, which keeps the two Twin types apart; members give
// the bare name. The branch not taken is discarded at compile time, so an item type needs only one
// of the two accessors.
template <typename T>
std::vector<std::string> Names(const Engine::Enumerable<const T*>& items) {
    std::vector<std::string> names;
    for (const T* item : items) {
        if constexpr (std::is_same_v<T, Type>) {
            names.emplace_back(item->FullName());
        } else {
            names.emplace_back(item->Name());
        }
    }
    return names;
}

TEST_F(ReflectionUtils, KnownModulesAreTheUtilityLibraryAlone) {
    const auto& modules = Utils::GetAssemblies();
    // Fatal on purpose: the next line indexes the first module and must not run on an empty list.
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(modules[0]->Name(), "Corvel.Utils");
    const auto& types = Utils::GetAppTypes();
    for (const Type* type : types) EXPECT_EQ(type->ModuleName(), "Corvel.Utils");
    EXPECT_NE(std::find(types.begin(), types.end(), Type::Of<Utils>()), types.end());
    // Addresses are compared, not contents: a second call has to hand back the same list object
    // rather than an equal copy.
    EXPECT_EQ(&Utils::GetAppTypes(), &types);
}

TEST_F(ReflectionUtils, NamespacesInOrderOfFirstAppearance) {
    const auto* module = Engine::Reflect::Registry::FindModule("Corvel.Brolt");
    const auto& namespaces = Utils::GetNamespaces(module);
    // Gives the position of a namespace and checks that it is listed exactly once. An absent name
    // would yield the list's size as its position, so the count check is what exposes it. An empty
    // optional stands for types that have no namespace.
    const auto at = [&](const std::optional<std::string>& name) {
        EXPECT_EQ(std::count(namespaces.begin(), namespaces.end(), name), 1);
        return std::find(namespaces.begin(), namespaces.end(), name) - namespaces.begin();
    };
    // Registered in this order: Elsewhere.Twin, Nameless, Corvel.Samples.*
    EXPECT_LT(at("Elsewhere"), at(std::nullopt));
    EXPECT_LT(at(std::nullopt), at("Corvel.Samples"));
    EXPECT_EQ(&Utils::GetNamespaces(module), &namespaces);
    EXPECT_TRUE(Utils::GetNamespaces(nullptr).empty());
}

TEST_F(ReflectionUtils, SerializeTypeNameIsFullNameCommaModule) {
    // Null in, empty optional out: the absence of a type is kept distinct from an empty string.
    EXPECT_EQ(Utils::SerializeTypeName(nullptr), std::nullopt);
    EXPECT_EQ(Utils::SerializeTypeName(Named("Corvel.Binding.Tests.SampleReceiver,Corvel.DataBinding")),
              "Corvel.Binding.Tests.SampleReceiver,Corvel.DataBinding");
    EXPECT_EQ(Utils::SerializeTypeName(Type::Of<int32_t>()), "System.Int32,Engine");
    // A generic argument is embedded as its own stored name inside double brackets. The text
    // therefore holds two commas, and only the last one, outside the brackets, separates the type
    // from its module.
    EXPECT_EQ(Utils::SerializeTypeName(Type::Of<std::vector<int32_t>>()),
              "System.Collections.Generic.List`1[[System.Int32,Engine]],Engine");
}

// The look-up order: the stored name in any module, a full name in a known module, then
// the first bare simple name of a known module; other modules' bare names stay unknown.
TEST_F(ReflectionUtils, LoadTypeOrder) {
    const Type* self = Type::Of<Utils>();
    const Type* dog = Type::Of<Dog>();
    struct Case {
        const char* name;
        const Type* expected;
    };
    // Spaces around either part are ignored, but case is not. Dog exists in Corvel.Brolt, so it
    // resolves with that module and fails with Corvel.Utils, as a bare name and as a full name
    // without a module. Twin has two candidates in Corvel.Utils, and the one in the First
    // namespace wins.
    const Case cases[] = {
        {"", nullptr},
        {"Corvel.Samples.Dog,Corvel.Brolt", dog},
        {" Corvel.Samples.Dog , Corvel.Brolt ", dog},
        {"Corvel.Samples.Dog,Corvel.Utils", nullptr},
        {"Corvel.Reflection.ReflectionUtils,Corvel.Utils", self},
        {"Corvel.Reflection.ReflectionUtils", self},
        {"ReflectionUtils", self},
        {"Dog", nullptr},
        {"Corvel.Samples.Dog", nullptr},
        {"SampleReceiver", nullptr},
        {"Twin", Named("Corvel.Samples.First.Twin,Corvel.Utils")},
        {"Elsewhere.Twin,Corvel.Brolt", Named("Elsewhere.Twin,Corvel.Brolt")},
        {"reflectionutils", nullptr},
        {"System.Int32,Engine", Type::Of<int32_t>()},
        {"System.Collections.Generic.List`1[[System.Int32,Engine]],Engine", Type::Of<std::vector<int32_t>>()},
        {"No.Such.Type,Nowhere", nullptr},
        {",", nullptr},
    };
    // Both entry points run over the same table, so they must agree on hits and misses alike.
    for (const Case& c : cases) {
        EXPECT_EQ(Utils::LoadType(c.name), c.expected) << '"' << c.name << '"';
        EXPECT_EQ(Utils::DeserializeType(c.name), c.expected) << '"' << c.name << '"';
    }
    // Round trip: what SerializeTypeName writes, LoadType must resolve to the same descriptor,
    // even for a type outside the known module.
    EXPECT_EQ(Utils::LoadType(*Utils::SerializeTypeName(dog)), dog);
}

TEST_F(ReflectionUtils, LoadTypeThrowingFormAndDefault) {
    EXPECT_EQ(Utils::LoadType("Dog", false), nullptr);
    EXPECT_EQ(Utils::LoadType("ReflectionUtils", true), Type::Of<Utils>());
    // Written as try and catch because the message is checked as well as the exception type; FAIL
    // covers the case where nothing is thrown.
    try {
        Utils::LoadType("Corvel.Samples.Wolf,Corvel.Brolt", true);
        FAIL() << "expected ArgumentException";
    } catch (const Engine::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "Can't load type for Corvel.Samples.Wolf,Corvel.Brolt");
    }
    // An unresolved name falls back to the root object type here, so the caller gets a usable
    // descriptor instead of null.
    EXPECT_EQ(Utils::LoadTypeOrDefault("Wolf"), Type::Object());
    EXPECT_EQ(Utils::LoadTypeOrDefault("Corvel.Samples.Dog,Corvel.Brolt"), Type::Of<Dog>());
}

TEST_F(ReflectionUtils, FindTypesSearchesKnownModulesOnly) {
    // Returns both matches, where LoadType settles for the first one.
    EXPECT_EQ(Names(Utils::FindTypes("Twin")),
              (std::vector<std::string>{"Corvel.Samples.First.Twin", "Corvel.Samples.Second.Twin"}));
    EXPECT_TRUE(Names(Utils::FindTypes("Dog")).empty());
}

TEST_F(ReflectionUtils, HierarchyWalks) {
    const Type* dog = Type::Of<Dog>();
    const Type* animal = Type::Of<Animal>();
    // The walk starts with the type itself and ends with the root object type.
    EXPECT_EQ(Names(Utils::GetTypesHierarchy(dog)),
              (std::vector<std::string>{"Corvel.Samples.Dog", "Corvel.Samples.Animal", "System.Object"}));
    // The second argument is an exclusive stop: walking from Dog to Animal lists Dog alone.
    EXPECT_EQ(Names(Utils::GetTypesHierarchy(dog, animal)), (std::vector<std::string>{"Corvel.Samples.Dog"}));
    // The start type is listed even when it is also the stop, so the result is not empty here.
    EXPECT_EQ(Names(Utils::GetTypesHierarchy(dog, dog)), (std::vector<std::string>{"Corvel.Samples.Dog"}));
    // A null stop means no stop, and the walk runs up to the root.
    EXPECT_EQ(Names(Utils::GetTypesHierarchy(dog, nullptr)).back(), "System.Object");
    EXPECT_TRUE(Names(Utils::GetTypesHierarchy(nullptr)).empty());
    EXPECT_EQ(Names(Utils::GetAllInterfaces(dog)),
              (std::vector<std::string>{"Corvel.Samples.IRunner", "Corvel.Samples.IWalker"}));
}

TEST_F(ReflectionUtils, TypeTests) {
    const Type* dog = Type::Of<Dog>();
    const Type* animal = Type::Of<Animal>();
    const Type* walker = Type::Of<IWalker>();
    EXPECT_TRUE(Utils::IsStatic(Type::Of<Utils>()));
    EXPECT_FALSE(Utils::IsStatic(dog));
    // The direction is from the first type to the second: a subclass converts to its base, to an
    // interface it implements and to itself, but a base does not convert to its subclass. A null
    // source converts to nothing.
    EXPECT_TRUE(Utils::CanConvert(dog, animal));
    EXPECT_TRUE(Utils::CanConvert(dog, walker));
    EXPECT_TRUE(Utils::CanConvert(dog, dog));
    EXPECT_FALSE(Utils::CanConvert(animal, dog));
    EXPECT_FALSE(Utils::CanConvert(nullptr, animal));
    const Type* options[] = {Type::Of<Cat>(), walker};
    EXPECT_TRUE(Utils::CanConvertToAny(dog, options));
    // The span is cut to one element, which leaves only Cat and hides the interface from the
    // check.
    EXPECT_FALSE(Utils::CanConvertToAny(animal, std::span<const Type* const>(options, 1)));
    // The default of a class type is a null Any, while a value type gives a real zero of its own
    // type.
    EXPECT_TRUE(Utils::GetDefaultValue(dog).IsNull());
    EXPECT_EQ(Utils::GetDefaultValue(Type::Of<int32_t>()), Any(int32_t{0}));
    // Growable vectors and fixed-size arrays both count as engine arrays. The element look-up
    // answers null for any other type, as shown with Dog.
    EXPECT_TRUE(Utils::IsEngineArray(Type::Of<std::vector<Stat>>()));
    EXPECT_TRUE(Utils::IsEngineArray(Type::Of<std::array<int32_t, 2>>()));
    EXPECT_FALSE(Utils::IsEngineArray(dog));
    EXPECT_EQ(Utils::GetEngineArrayElementType(Type::Of<std::vector<Stat>>()), Type::Of<Stat>());
    EXPECT_EQ(Utils::GetEngineArrayElementType(dog), nullptr);
}

TEST_F(ReflectionUtils, ChildrenTypesAndGenericChildren) {
    // This is the open definition, with its type parameter unfilled. GetChildrenOfGenericType
    // wants this form, while GetChildrenTypes below is given the instantiation Pool<int32_t>.
    const Type* pool = Named("Corvel.Samples.Pool`1,Corvel.Utils");
    EXPECT_EQ(Names(Utils::GetChildrenTypes(Type::Of<Pool<int32_t>>())),
              (std::vector<std::string>{"Corvel.Samples.IntPool", "Corvel.Samples.IntPoolChild"}));
    // Only application types count: the samples of other modules are not among them.
    EXPECT_TRUE(Names(Utils::GetChildrenTypes(Type::Of<Animal>())).empty());
    // Non-abstract classes whose direct base is made from the definition.
    EXPECT_EQ(Names(Utils::GetChildrenOfGenericType(pool)), (std::vector<std::string>{"Corvel.Samples.IntPool"}));
    // A type that is not a generic definition is treated like null: both give an empty list.
    EXPECT_TRUE(Names(Utils::GetChildrenOfGenericType(Type::Of<Dog>())).empty());
    EXPECT_TRUE(Names(Utils::GetChildrenOfGenericType(nullptr)).empty());
}

// The list is not free of duplicates. Inherited protected fields are visible from Dog's level and
// again from Animal's, so _age and _keptAge appear twice, while Animal's private _id appears once.
// The total is 8 public entries, then 3, then 5.
TEST_F(ReflectionUtils, InstanceFieldsListPublicThenEachLevelsNonPublic) {
    EXPECT_EQ(
        Names(Utils::GetInstanceFields(Type::Of<Dog>())),
        (std::vector<std::string>{// public: Dog's, then Animal's
                                  "goodBoy", "fetched", "legs", "name", "scratch", "forcedScratch", "token", "spoken",
                                  // Dog's level: its private field, the protected ones it inherits
                                  "_bones", "_age", "_keptAge",
                                  // Animal's level: its protected and private fields
                                  "_age", "_keptAge", "_id", "_stored", "_weight"}));
    // Filtering keeps the order and the duplicates of the full list, so _keptAge still comes twice
    // and code that walks the result meets that field twice.
    EXPECT_EQ(Names(Utils::GetSerializableFields(Type::Of<Dog>())),
              (std::vector<std::string>{"goodBoy", "fetched", "legs", "name", "forcedScratch", "token", "spoken",
                                        "_keptAge", "_keptAge", "_stored"}));
}

// The serialisable-field rule against the engine's own storing test.
TEST_F(ReflectionUtils, SerializableFieldTable) {
    struct Case {
        const char* field;
        bool serializable;
        bool engineSerialized;
    };
    // The two rules part on two rows. For forcedScratch, store-this-field outweighs do-not-store
    // in IsSerializable but not in the engine's test. For _age, the engine stores a protected
    // field without a marker, while IsSerializable asks for one.
    const Case cases[] = {
        {"legs", true, true},            // public
        {"scratch", false, false},       // public, do-not-store
        {"forcedScratch", true, false},  // public, do-not-store and store-this-field
        {"_age", false, true},           // protected
        {"_keptAge", true, true},        // protected, store-this-field
        {"_id", false, false},           // private
        {"_stored", true, true},         // private, store-this-field
    };
    const Type* animal = Type::Of<Animal>();
    for (const Case& c : cases) {
        const FieldInfo* field = Utils::GetInstanceField(animal, c.field);
        // Stops the test at a misspelt or renamed field, before a null descriptor reaches the two
        // checks.
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(Utils::IsSerializable(field), c.serializable) << c.field;
        EXPECT_EQ(Utils::IsEngineSerialized(field), c.engineSerialized) << c.field;
    }
    // Static fields are never serialisable, public or not.
    EXPECT_FALSE(Utils::IsSerializable(Utils::FindFieldInfo(animal, "population")));
}

TEST_F(ReflectionUtils, FieldLookUpsAlongTheHierarchy) {
    const Type* dog = Type::Of<Dog>();
    // GetInstanceField climbs the base classes, so it reaches a private field that Animal
    // declares. FindFieldInfo does not find that one, but it does find the static population,
    // which GetInstanceField leaves out.
    const FieldInfo* id = Utils::GetInstanceField(dog, "_id");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->DeclaringType(), Type::Of<Animal>());
    EXPECT_EQ(Utils::FindFieldInfo(dog, "_id"), nullptr);
    EXPECT_NE(Utils::FindFieldInfo(dog, "legs"), nullptr);
    EXPECT_NE(Utils::FindFieldInfo(dog, "population"), nullptr);
    EXPECT_EQ(Utils::GetInstanceField(dog, "population"), nullptr);
    EXPECT_EQ(Utils::GetInstanceField(nullptr, "legs"), nullptr);
}

TEST_F(ReflectionUtils, FieldValuesThroughTheRunTimeType) {
    auto dog = std::make_shared<Dog>();
    // The Dog is held through a pointer to its base. Finding _bones, which Dog declares, shows
    // that the look-up goes by the object's run-time type and not by the static type of the
    // pointer.
    const Any held{std::shared_ptr<Animal>(dog)};
    EXPECT_EQ(Utils::GetFieldInfo(held, "_bones")->DeclaringType(), Type::Of<Dog>());
    EXPECT_TRUE(Utils::SetFieldValue(held, "_id", Any(int32_t{42})));
    EXPECT_EQ(Utils::GetFieldValue(held, "_id"), Any(int32_t{42}));
    EXPECT_TRUE(Utils::SetFieldValue(held, "goodBoy", Any(false)));
    EXPECT_FALSE(dog->goodBoy);
    // An unknown field is no error: writing reports false and reading gives a null Any. Reading
    // from an empty Any does the same.
    EXPECT_FALSE(Utils::SetFieldValue(held, "wings", Any(int32_t{2})));
    EXPECT_TRUE(Utils::GetFieldValue(held, "wings").IsNull());
    EXPECT_TRUE(Utils::GetFieldValue(Any(), "legs").IsNull());
    // The registry sees an unregistered class only as the root object type.
    EXPECT_EQ(Utils::GetFieldInfo(Any(std::make_shared<Stranger>()), "x"), nullptr);
}

TEST_F(ReflectionUtils, PropertiesAndEventsByName) {
    const Type* dog = Type::Of<Dog>();
    // The two property look-ups differ in reach: weight is missed by FindPropertyInfo and found by
    // GetInstanceProperty, while age is found by the former.
    EXPECT_NE(Utils::FindPropertyInfo(dog, "age"), nullptr);
    EXPECT_EQ(Utils::FindPropertyInfo(dog, "weight"), nullptr);
    EXPECT_NE(Utils::GetInstanceProperty(dog, "weight"), nullptr);
    const auto* barked = Utils::FindEventInfo(dog, "barked");
    ASSERT_NE(barked, nullptr);
    EXPECT_NE(Utils::FindEventInfo(dog, "counted"), nullptr);
    // The handler signature of an event is described as a method named Invoke, here taking one
    // int32_t and returning nothing.
    const auto invoke = Utils::GetEventMethodInfo(barked);
    EXPECT_EQ(invoke.Name(), "Invoke");
    ASSERT_EQ(invoke.ParameterCount(), 1);
    EXPECT_EQ(invoke.Parameters()[0], Type::Of<int32_t>());
    EXPECT_EQ(invoke.ReturnType(), Type::Void());
    // A null event throws, unlike a null type passed to the field look-up, which just gives null.
    EXPECT_THROW(Utils::GetEventMethodInfo(nullptr), Engine::ArgumentNullException);

    auto animal = std::make_shared<Dog>();
    const Any held(animal);
    EXPECT_TRUE(Utils::SetPropertyValue(held, "age", Any(int32_t{5})));
    EXPECT_EQ(Utils::GetPropertyValue(held, "age"), Any(int32_t{5}));
    // Reading weight works although setting it is refused below. A false from SetPropertyValue can
    // thus mean a property that cannot be set or, as with height, one that does not exist.
    EXPECT_EQ(Utils::GetPropertyValue(held, "weight"), Any(int32_t{30}));
    EXPECT_FALSE(Utils::SetPropertyValue(held, "weight", Any(int32_t{1})));
    EXPECT_FALSE(Utils::SetPropertyValue(held, "height", Any(int32_t{1})));
    EXPECT_TRUE(Utils::GetPropertyValue(held, "height").IsNull());
}

TEST_F(ReflectionUtils, MethodLookUps) {
    const Type* dog = Type::Of<Dog>();
    EXPECT_NE(Utils::FindMethodInfo(dog, "Speak"), nullptr);
    EXPECT_NE(Utils::FindMethodInfo(dog, "Census"), nullptr);
    // Hidden is out of reach for FindMethodInfo but is returned by GetInstanceMethods and
    // FindMethods. The static Census is the reverse for GetInstanceMethods, which lists no static
    // methods.
    EXPECT_EQ(Utils::FindMethodInfo(dog, "Hidden"), nullptr);
    EXPECT_EQ(Names(Utils::GetInstanceMethods(dog, "Hidden")), (std::vector<std::string>{"Hidden"}));
    EXPECT_TRUE(Names(Utils::GetInstanceMethods(dog, "Census")).empty());
    EXPECT_EQ(Names(Utils::FindMethods(dog, "Speak")), (std::vector<std::string>{"Speak"}));
    EXPECT_EQ(Names(Utils::FindMethods(dog, "Hidden")), (std::vector<std::string>{"Hidden"}));
}

TEST_F(ReflectionUtils, InvokeMethodSkipsGenericInstantiations) {
    auto dog = std::make_shared<Dog>();
    const Any held(dog);
    std::vector<Any> three{Any(int32_t{3})};
    EXPECT_EQ(Utils::InvokeMethod(held, "Speak", three), Any(int32_t{3}));
    std::vector<Any> none;
    EXPECT_EQ(Utils::InvokeMethod(held, "Fetch", none), Any(int32_t{1}));
    std::vector<Any> echo{Any(int32_t{9})};
    // A skipped generic method looks the same to the caller as a missing one: both give a null Any
    // and no exception.
    EXPECT_TRUE(Utils::InvokeMethod(held, "Echo", echo).IsNull());
    EXPECT_TRUE(Utils::InvokeMethod(held, "Missing", none).IsNull());
    // Confirms that Fetch ran on the held object itself and exactly once.
    EXPECT_EQ(dog->fetched, 1);
}

TEST_F(ReflectionUtils, AttributesOnMembers) {
    const FieldInfo* legs = Utils::GetInstanceField(Type::Of<Dog>(), "legs");
    EXPECT_TRUE(Utils::IsAttributeDefined<Tagged>(legs));
    EXPECT_EQ(Utils::GetAttribute<Tagged>(legs)->level, 2);
    const std::function<int32_t(const Tagged&)> level = [](const Tagged& tag) { return tag.level; };
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument list.
    EXPECT_EQ((Utils::GetAttributeValue<Tagged, int32_t>(legs, level, -1)), 2);
    const FieldInfo* name = Utils::GetInstanceField(Type::Of<Dog>(), "name");
    // The name field carries no Tagged marker, so the supplied fallback of -1 comes back and the
    // selector has nothing to read.
    EXPECT_EQ((Utils::GetAttributeValue<Tagged, int32_t>(name, level, -1)), -1);
    // Markers of a class hold for its subclasses.
    EXPECT_EQ(Utils::GetAttributes<Tagged>(Type::Of<Dog>(), true).size(), 1u);
    // Without the inherit flag only markers placed on Dog itself count, and it has none of its
    // own.
    EXPECT_TRUE(Utils::GetAttributes<Tagged>(Type::Of<Dog>(), false).empty());
    EXPECT_THROW(Utils::IsAttributeDefined<Tagged>(nullptr), Engine::ArgumentNullException);
}

TEST_F(ReflectionUtils, CreateDelegateBindsFittingMethods) {
    const Type* dog = Type::Of<Dog>();
    auto rex = std::make_shared<Dog>();
    const Any target(rex);
    const auto* speak = Utils::FindMethodInfo(dog, "Speak");
    // The last argument selects how a misfit is reported: false gives an empty callable, which the
    // caller must test before calling, and true throws ArgumentException.
    auto typed = Utils::CreateDelegate<Engine::Func<int32_t, int32_t>>(speak, target, false);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed(2), 2);
    // Speak keeps a running total in its object: 2, then 2 + 3 = 5. The second result shows that
    // both calls reach the same Dog.
    EXPECT_EQ(typed(3), 5);

    // Not fitting: another argument type, another result, an extra argument.
    EXPECT_FALSE((Utils::CreateDelegate<Engine::Func<int32_t, float>>(speak, target, false)));
    EXPECT_FALSE((Utils::CreateDelegate<Engine::Action<int32_t>>(speak, target, false)));
    EXPECT_FALSE((Utils::CreateDelegate<Engine::Func<int32_t, int32_t, int32_t>>(speak, target, false)));
    EXPECT_THROW((Utils::CreateDelegate<Engine::Action<int32_t>>(speak, target, true)), Engine::ArgumentException);
    // An instance method needs a target of its class.
    EXPECT_FALSE((Utils::CreateDelegate<Engine::Func<int32_t, int32_t>>(speak, Any(), false)));
    EXPECT_FALSE((Utils::CreateDelegate<Engine::Func<int32_t, int32_t>>(speak, Any(std::make_shared<Part>()), false)));

    // An out parameter stands behind a reference argument only, and writes back through it.
    const auto* lookup = Utils::FindMethodInfo(dog, "TryLookup");
    auto find = Utils::CreateDelegate<Engine::Func<bool, int32_t, int32_t&>>(lookup, target, true);
    int32_t found = 0;
    // The key 4 yields 40, written into the caller's own variable through the int32_t& argument.
    EXPECT_TRUE(find(4, found));
    EXPECT_EQ(found, 40);
    EXPECT_FALSE((Utils::CreateDelegate<Engine::Func<bool, int32_t, int32_t>>(lookup, target, false)));

    // A callable returning an untyped value takes a class result, not a value-type one.
    auto bark = Utils::CreateDelegate<Engine::Func<Any>>(Utils::FindMethodInfo(dog, "Bark"), target, false);
    ASSERT_TRUE(bark);
    EXPECT_EQ(bark(), Any(std::string("woof")));
    EXPECT_FALSE(Utils::CreateDelegate<Engine::Func<Any>>(Utils::FindMethodInfo(dog, "Fetch"), target, false));

    // A static method ignores the target.
    Animal::population = 12;
    auto census = Utils::CreateDelegate<Engine::Func<int32_t>>(Utils::FindMethodInfo(dog, "Census"), Any(), false);
    ASSERT_TRUE(census);
    EXPECT_EQ(census(), 12);
}

// The callable finds its engine object again on each call: once the object is
// destroyed, calling it is the null-reference error.
TEST_F(ReflectionUtils, CreateDelegateOnADestroyedComponentRaises) {
    Engine::TestPlayer player;
    Engine::Animator& animator = Engine::SceneNode::Create("rig").AddComponent<Engine::Animator>();
    // The delegate's target is this handle and not a plain reference, which is what lets a later
    // call notice that the component is gone.
    const Engine::Ref<Engine::Animator> handle(&animator);
    const auto* set = Utils::FindMethodInfo(Type::Of<Engine::Animator>(), "SetInteger");
    auto setter = Utils::CreateDelegate<Engine::Action<std::string_view, int32_t>>(set, Any(handle), true);
    setter("gear", 3);
    EXPECT_EQ(animator.GetInteger("gear"), 3);
    // Destruction takes effect at once, without a player step. From here on animator refers to a
    // destroyed object, so only the delegate is used.
    Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(handle));
    EXPECT_THROW(setter("gear", 4), Engine::NullReferenceException);
}

}  // namespace ReflectionUtilsTests
