/*
 * Checks how types get into the registry, how they are found by C++ type, stored name, full name
 * or simple name, and what a Type tells about its bases, interfaces, generic arguments, defaults
 * and attributes. The registry is one table for the whole process, so each test first has the
 * sample types registered, directly or through Find, and repeating that adds nothing. New types
 * can be added only inside the body given to Registry::RegisterLibrary. Many checks compare Type
 * pointers, which works because the different lookups lead to the same Type object.
 */
#include "engine/reflect/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/lang/dictionary.h"
#include "engine/lang/errors.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector3.h"
#include "engine/math/wrap_mode.h"
#include "engine/reflect/detail/type_ops.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/list_view.h"
#include "engine/reflect/type.h"
#include "sample_types.h"

namespace RegistryTests {

using Engine::Reflect::Registry;
using Engine::Reflect::Type;
using namespace ReflectSample;

// Registers before it searches, so a null result means that the name is unknown and not that
// registration has yet to run.
const Type* Find(std::string_view storedName) {
    RegisterSampleTypes();
    return Registry::FindType(storedName);
}

// Keeps the order of the span, so a comparison checks order as well as content, and a failure
// prints names instead of addresses.
std::vector<std::string> FullNames(std::span<const Type* const> types) {
    std::vector<std::string> names;
    for (const Type* type : types) names.emplace_back(type->FullName());
    return names;
}

TEST(Registry, FindsTypesByStoredName) {
    const Type* derived = Find("ReflectSample.Derived,Reflect.Samples");
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived, Type::Of<Derived>());
    // The stored name is the full name, a comma and the module. The checks below take it apart:
    // "ReflectSample.Derived" before the comma, "Reflect.Samples" after it, and "Derived" behind
    // the last dot of the full name.
    EXPECT_EQ(derived->StoredName(), "ReflectSample.Derived,Reflect.Samples");
    EXPECT_EQ(derived->FullName(), "ReflectSample.Derived");
    EXPECT_EQ(derived->Name(), "Derived");
    EXPECT_EQ(derived->Namespace(), "ReflectSample");
    EXPECT_EQ(derived->ModuleName(), "Reflect.Samples");
    // White space around the parts is tolerated; anything else must match exactly.
    EXPECT_EQ(Find(" ReflectSample.Derived , Reflect.Samples "), derived);
    // The module is part of the key, so leaving it out gives null, as do the wrong case and the
    // right name in another module. For a name without its module there is FindTypeByFullName.
    EXPECT_EQ(Find("ReflectSample.Derived"), nullptr);
    EXPECT_EQ(Find("reflectsample.derived,Reflect.Samples"), nullptr);
    EXPECT_EQ(Find("ReflectSample.Derived,Engine"), nullptr);
    EXPECT_EQ(Find(""), nullptr);
    // A malformed name is answered with null and not with an exception, so callers need only the
    // one check.
    EXPECT_EQ(Find(",,,[[]]"), nullptr);
}

TEST(Registry, LanguageTypesLiveInTheEngineModule) {
    RegisterSampleTypes();
    struct Case {
        const Type* type;
        const char* stored;
    };
    const Case cases[] = {
        {Type::Of<int32_t>(), "System.Int32,Engine"},      {Type::Of<int64_t>(), "System.Int64,Engine"},
        {Type::Of<float>(), "System.Single,Engine"},       {Type::Of<double>(), "System.Double,Engine"},
        {Type::Of<bool>(), "System.Boolean,Engine"},       {Type::Of<char16_t>(), "System.Char,Engine"},
        {Type::Of<uint8_t>(), "System.Byte,Engine"},       {Type::Of<std::string>(), "System.String,Engine"},
        {Type::Of<Engine::Any>(), "System.Object,Engine"}, {Type::Void(), "System.Void,Engine"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.type, nullptr) << c.stored;
        EXPECT_EQ(c.type->StoredName(), c.stored);
        // The round trip matters to whoever saves type names: what StoredName gives out leads back
        // to the same Type.
        EXPECT_EQ(Registry::FindType(c.stored), c.type);
    }
    EXPECT_EQ(Type::Of<Engine::SharedObject>(), Type::Object());
    // A handle and the class it points to share one Type, so shared_ptr<Base> has no description
    // of its own.
    EXPECT_EQ(Type::Of<std::shared_ptr<Base>>(), Type::Of<Base>());
    EXPECT_TRUE(Type::Of<int32_t>()->IsPrimitive());
    EXPECT_TRUE(Type::Of<std::string>()->IsClass());
    // A string counts as a class, so its default is not an empty std::string, while int32_t, a
    // value type, defaults to 0.
    EXPECT_FALSE(Type::Of<std::string>()->DefaultValue().Is<std::string>());
}

TEST(Registry, EngineValueTypes) {
    RegisterSampleTypes();
    const Type* vector = Registry::FindType("Engine.Vector3,Engine");
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector, Type::Of<Engine::Vector3>());
    EXPECT_TRUE(vector->IsValueType());
    EXPECT_EQ(vector->Fields().size(), 3u);
    // Gives storage for a value of which only the Type is known. It starts as the default vector,
    // so setting y alone to 2.5 yields (0, 2.5, 0).
    Engine::Reflect::OwnedValue value(vector);
    vector->GetField("y")->SetValue(value.Get(), Engine::Any(2.5f));
    EXPECT_EQ(value.ToAny().As<Engine::Vector3>(), Engine::Vector3(0, 2.5f, 0));

    EXPECT_NE(Registry::FindType("System.DateTime,Engine"), nullptr);
    EXPECT_NE(Registry::FindType("System.TimeSpan,Engine"), nullptr);
    EXPECT_NE(Registry::FindType("System.Guid,Engine"), nullptr);
    EXPECT_NE(Registry::FindType("Engine.Color,Engine"), nullptr);
    // Values sharing a number print as the first declared.
    EXPECT_EQ(Engine::Any(Engine::WrapMode::Clamp).ToString(), "Once");

    const Type* curve = Type::Of<Engine::AnimationCurve>();
    ASSERT_NE(curve, nullptr);
    const auto* keys = curve->GetProperty("keys");
    // The property's type is the list; ElementType leads on to the type of one key.
    EXPECT_EQ(keys->PropertyType()->ElementType(), Type::Of<Engine::Keyframe>());
    Engine::AnimationCurve made;
    // The boxed vector goes through the property into made itself, whose length turns to 2 for the
    // two keys.
    keys->SetValue(Engine::Reflect::Instance::Of(&made),
                   Engine::Any(std::vector<Engine::Keyframe>{{0.0f, 1.0f}, {1.0f, 3.0f}}));
    EXPECT_EQ(made.length(), 2);
}

TEST(Registry, SimpleNameIndexKeepsRegistrationOrder) {
    RegisterSampleTypes();
    // Several types may share a simple name, so the result is a list: Base comes before
    // Other::Base because it was registered first. Where one certain type is meant, the full name
    // tells them apart.
    EXPECT_EQ(FullNames(Registry::FindTypesByName("Base")),
              (std::vector<std::string>{"ReflectSample.Base", "ReflectSample.Other.Base"}));
    EXPECT_TRUE(Registry::FindTypesByName("Nothing").empty());
    // The index is case-sensitive, like the lookup by stored name.
    EXPECT_TRUE(Registry::FindTypesByName("base").empty());
    EXPECT_EQ(Registry::FindTypeByFullName("ReflectSample.Other.Base"), Type::Of<Other::Base>());
}

TEST(Registry, ModulesListTheirTypesInRegistrationOrder) {
    const auto& module = RegisterSampleTypes();
    const auto names = FullNames(module.Types());
    // Needed before the next check, which builds a range up to begin() + 6 and would run past the
    // end of a shorter list.
    ASSERT_GE(names.size(), 6u);
    // Only the first six names are compared. Sample types registered after them do not disturb the
    // test, but one put in among them does.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6),
              (std::vector<std::string>{"ReflectSample.IShape", "ReflectSample.INamed", "ReflectSample.ILabelled",
                                        "ReflectSample.Mode", "ReflectSample.Features", "ReflectSample.Point"}));
    EXPECT_EQ(Registry::Modules().front()->Name(), "Engine");
    EXPECT_EQ(Registry::Types().front(), Type::Object());
    EXPECT_EQ(module.FindType("ReflectSample.Base"), Type::Of<Base>());
}

TEST(Registry, SecondRegistrationDoesNothing) {
    RegisterSampleTypes();
    // Counted after the first registration, so that whatever it added is already included and a
    // difference can come only from the repeated calls.
    const size_t count = Registry::Types().size();
    RegisterSampleTypes();
    Engine::Reflect::RegisterEngineTypes();
    EXPECT_EQ(Registry::Types().size(), count);
    EXPECT_TRUE(Registry::IsLibraryRegistered("reflect samples"));
}

TEST(Registry, RegisteringOutsideALibraryIsRefused) {
    RegisterSampleTypes();
    // A module can be defined only while a library's body is running, and here none is.
    EXPECT_THROW(Registry::DefineModule("Late"), Engine::InvalidOperationException);
}

TEST(Registry, RegistrationMistakesAreCaught) {
    RegisterSampleTypes();
    struct Twice {
        static void Body() {
            auto& module = Registry::DefineModule("Reflect.Mistakes");
            // Other::Base already belongs to the samples. A C++ type has one description, so
            // registering it again under another name and module is refused.
            module.Class<Other::Base>("Reflect.Mistakes.Again");
        }
    };
    EXPECT_THROW(Registry::RegisterLibrary("mistake: twice", &Twice::Body), Engine::InvalidOperationException);
    struct Unnamed {};
    struct BadName {
        // The space makes the name unacceptable. This is an ArgumentException, while registering a
        // type twice is an InvalidOperationException.
        static void Body() { Registry::DefineModule("Reflect.Mistakes").Struct<Unnamed>("Bad Name"); }
    };
    EXPECT_THROW(Registry::RegisterLibrary("mistake: name", &BadName::Body), Engine::ArgumentException);
    // A library whose body threw does not count as registered.
    EXPECT_FALSE(Registry::IsLibraryRegistered("mistake: name"));
}

TEST(Registry, ReverseLookupOfMemberPointers) {
    RegisterSampleTypes();
    EXPECT_EQ(Registry::NameOf(&Base::Reset), "Reset");
    EXPECT_EQ(Registry::NameOf(&Base::id), "id");
    // A property is found by the address of its getter and gives the property's name.
    EXPECT_EQ(Registry::NameOf(&Base::size), "size");
    EXPECT_EQ(Registry::NameOf(&Helpers::Square), "Square");
    // Add is overloaded in Base, so its address alone is ambiguous in C++ and the cast has to pick
    // one. Derived declares a single Add, so the next line does without.
    EXPECT_EQ(Registry::NameOf(static_cast<int32_t (Base::*)(int32_t, int32_t)>(&Base::Add)), "Add");
    EXPECT_EQ(Registry::FindMember(&Derived::Add)->DeclaringType(), Type::Of<Derived>());
    // Members that exist in C++ but were not registered under a name give an empty one and no
    // error.
    EXPECT_EQ(Registry::NameOf(&Base::OnSizeSet), "");
    EXPECT_EQ(Registry::NameOf(&Base::sizeWrites), "");
}

TEST(Type, KindsAndNames) {
    RegisterSampleTypes();
    const Type* inner = Type::Of<Outer::Inner>();
    // A plus sign joins a nested type to its outer one. Name drops the outer part, and the
    // namespace remains that of Outer.
    EXPECT_EQ(inner->FullName(), "ReflectSample.Outer+Inner");
    EXPECT_EQ(inner->Name(), "Inner");
    EXPECT_EQ(inner->Namespace(), "ReflectSample");
    EXPECT_EQ(inner->DeclaringType(), Type::Of<Outer>());
    EXPECT_TRUE(inner->IsNested());

    EXPECT_TRUE(Type::Of<IShape>()->IsInterface());
    EXPECT_TRUE(Type::Of<IShape>()->IsAbstract());
    // An interface has no base type, not even the root. Code that climbs through BaseType ends
    // there at once, although Type::Object() is assignable from an interface.
    EXPECT_EQ(Type::Of<IShape>()->BaseType(), nullptr);
    EXPECT_TRUE(Type::Of<Derived>()->IsSealed());
    EXPECT_FALSE(Type::Of<Base>()->IsSealed());
    EXPECT_TRUE(Type::Of<Helpers>()->IsStatic());
    EXPECT_TRUE(Type::Of<Point>()->IsValueType());
    EXPECT_TRUE(Type::Of<Mode>()->IsEnum());
    EXPECT_TRUE(Type::Of<Features>()->Is(Engine::Reflect::TypeKind::Flags));
    // Enums and structs have the special types System.Enum and System.ValueType as their base.
    // These come from the registry, as a C++ enum has no base class.
    EXPECT_EQ(Type::Of<Mode>()->BaseType()->FullName(), "System.Enum");
    EXPECT_EQ(Type::Of<Point>()->BaseType()->FullName(), "System.ValueType");
}

TEST(Type, BaseChainEndsAtTheRoot) {
    RegisterSampleTypes();
    std::vector<std::string> chain;
    // The root has no base type, and that null ends the loop.
    for (const Type* level = Type::Of<Derived>(); level != nullptr; level = level->BaseType()) {
        chain.emplace_back(level->FullName());
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"ReflectSample.Derived", "ReflectSample.Base", "System.Object"}));
    EXPECT_TRUE(Type::Of<Derived>()->IsSubclassOf(Type::Of<Base>()));
    // A type is not a subclass of itself, whereas IsAssignableFrom accepts the same type on both
    // sides.
    EXPECT_FALSE(Type::Of<Base>()->IsSubclassOf(Type::Of<Base>()));
}

TEST(Type, InterfacesPerLevelAndInAll) {
    RegisterSampleTypes();
    EXPECT_EQ(FullNames(Type::Of<Derived>()->Interfaces()), (std::vector<std::string>{"ReflectSample.ILabelled"}));
    // Interfaces() gives only what a level names itself. AllInterfaces() goes on from ILabelled to
    // INamed, which it extends, and then to IShape, which comes from Base.
    EXPECT_EQ(FullNames(Type::Of<Derived>()->AllInterfaces()),
              (std::vector<std::string>{"ReflectSample.ILabelled", "ReflectSample.INamed", "ReflectSample.IShape"}));
    EXPECT_EQ(FullNames(Type::Of<Base>()->AllInterfaces()), (std::vector<std::string>{"ReflectSample.IShape"}));
}

TEST(Type, Assignability) {
    RegisterSampleTypes();
    struct Case {
        // The type of the receiving side, on which the question is asked; from is the type of the
        // value to be put there.
        const Type* to;
        const Type* from;
        bool assignable;
    };
    const Type* base = Type::Of<Base>();
    const Type* derived = Type::Of<Derived>();
    // Being alike is not enough: Other::Base shares only a name with Base, and Mode is not taken
    // for its underlying number. Type::Object() accepts interfaces and value types too. A null
    // source gives false and no failure, which the last row holds fixed.
    const Case cases[] = {
        {base, derived, true},
        {derived, base, false},
        {base, base, true},
        {Type::Of<IShape>(), derived, true},                // through the base class's interface
        {Type::Of<INamed>(), derived, true},                // through an interface's interface
        {Type::Of<INamed>(), Type::Of<ILabelled>(), true},  // interface extending interface
        {Type::Of<ILabelled>(), base, false},
        {Type::Object(), Type::Of<IShape>(), true},
        {Type::Object(), Type::Of<int32_t>(), true},
        {base, Type::Of<Other::Base>(), false},
        {Type::Of<int32_t>(), Type::Of<Mode>(), false},
        {Type::Of<Box<int32_t>>(), Type::Of<IntBox>(), true},
        {base, nullptr, false},
    };
    for (const Case& c : cases) {
        // from is null in the last row, so the message has to test it before asking for its name.
        EXPECT_EQ(c.to->IsAssignableFrom(c.from), c.assignable)
            << c.to->FullName() << " <- " << (c.from ? c.from->FullName() : "null");
    }
}

TEST(Type, GenericDefinitionsAndConstructedTypes) {
    RegisterSampleTypes();
    const Type* box = Type::Of<Box<int32_t>>();
    // The number after the backquote counts the type parameters. The brackets hold the stored name
    // of each argument, module included, so the full name already contains a comma.
    EXPECT_EQ(box->FullName(), "ReflectSample.Box`1[[System.Int32,Engine]]");
    EXPECT_EQ(box->Name(), "Box`1");
    EXPECT_TRUE(box->IsGenericType());
    const Type* definition = box->GenericTypeDefinition();
    ASSERT_NE(definition, nullptr);
    EXPECT_TRUE(definition->IsGenericTypeDefinition());
    // The definition is registered in its own right and found by the name without brackets.
    EXPECT_EQ(definition, Registry::FindType("ReflectSample.Box`1,Reflect.Samples"));
    EXPECT_EQ(FullNames(definition->ConstructedTypes()), (std::vector<std::string>{std::string(box->FullName())}));
    EXPECT_EQ(FullNames(box->GenericArguments()), (std::vector<std::string>{"System.Int32"}));
    // The module of the box follows the closing brackets. The comma inside them belongs to the
    // argument and must not be taken for the one that separates the module.
    EXPECT_EQ(Registry::FindType("ReflectSample.Box`1[[System.Int32,Engine]],Reflect.Samples"), box);
    EXPECT_EQ(Type::Of<IntBox>()->BaseType(), box);
    // A definition stands for no concrete C++ type, so there is nothing it could create.
    EXPECT_FALSE(definition->HasFactory());
}

TEST(Type, ListsAreDescribedFromTheirElements) {
    RegisterSampleTypes();
    const Type* list = Type::Of<std::vector<int32_t>>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsGenericList());
    EXPECT_EQ(list->ElementType(), Type::Of<int32_t>());
    EXPECT_EQ(list->FullName(), "System.Collections.Generic.List`1[[System.Int32,Engine]]");
    EXPECT_EQ(Registry::FindType(list->StoredName()), list);
    // A new list is boxed as the vector itself, while a class such as Derived comes back in a
    // shared_ptr.
    EXPECT_TRUE(list->CreateInstance().Is<std::vector<int32_t>>());
    // Not a registered type of its own: the simple-name index does not list it.
    EXPECT_TRUE(Registry::FindTypesByName("List`1").size() <= 1);
}

struct DictionaryHolder {
    Engine::Dictionary<std::string, int32_t> counts;
};

TEST(Type, DictionariesAreDescribedFromTheirKeysAndValues) {
    RegisterSampleTypes();
    Registry::RegisterLibrary("dictionary samples", [] {
        Registry::DefineModule("Reflect.Dictionaries")
            .Struct<DictionaryHolder>("ReflectSample.DictionaryHolder")
            .Field("counts", &DictionaryHolder::counts);
    });
    const Type* dictionary = Type::Of<Engine::Dictionary<std::string, int32_t>>();
    ASSERT_NE(dictionary, nullptr);
    EXPECT_EQ(dictionary->KeyType(), Type::Of<std::string>());
    EXPECT_EQ(dictionary->ElementType(), Type::Of<int32_t>());
    // Key and value each stand in brackets of their own, in that order, since each stored name
    // contains a comma.
    EXPECT_EQ(dictionary->FullName(),
              "System.Collections.Generic.Dictionary`2[[System.String,Engine],[System.Int32,Engine]]");
    EXPECT_EQ(Registry::FindType(dictionary->StoredName()), dictionary);

    // Entries go in and out as boxed keys and values, in the dictionary's order.
    const Engine::Reflect::DictionaryOps* entries = dictionary->DictionaryEntries();
    ASSERT_NE(entries, nullptr);
    Engine::Dictionary<std::string, int32_t> counts;
    entries->set(&counts, Engine::Any("b"), Engine::Any(int32_t{2}));
    entries->set(&counts, Engine::Any("a"), Engine::Any(int32_t{1}));
    // Setting "b" again replaces its value and keeps its place: the count stays 2, and the walk
    // below still gives b first, now with 3.
    entries->set(&counts, Engine::Any("b"), Engine::Any(int32_t{3}));
    EXPECT_EQ(entries->count(&counts), 2);
    std::string seen;
    // The callback captures nothing; the address of seen is handed through as context and cast
    // back inside.
    entries->forEach(&counts, &seen, [](void* context, const Engine::Any& key, const Engine::Any& value) {
        *static_cast<std::string*>(context) += key.As<std::string>() + "=" + value.ToString() + ";";
    });
    EXPECT_EQ(seen, "b=3;a=1;");
    EXPECT_THROW(entries->set(&counts, Engine::Any(int32_t{1}), Engine::Any(int32_t{1})), Engine::InvalidCastException);
    entries->clear(&counts);
    EXPECT_EQ(counts.Count(), 0);
}

TEST(Type, FactoriesAndDefaults) {
    RegisterSampleTypes();
    Engine::Any made = Type::Of<Derived>()->CreateInstance();
    // The object comes in a shared_ptr of its exact class, so As has to name shared_ptr<Derived>
    // and not a base.
    ASSERT_TRUE(made.Is<std::shared_ptr<Derived>>());
    EXPECT_EQ(made.As<std::shared_ptr<Derived>>()->name(), "derived");
    // Defaults follow the kind of type: nothing for a class, 0 for a number, Mode::Idle for the
    // enum and a whole Point for the struct.
    EXPECT_TRUE(Type::Of<Derived>()->DefaultValue().IsNull());
    EXPECT_EQ(Type::Of<int32_t>()->DefaultValue(), Engine::Any(int32_t{0}));
    EXPECT_EQ(Type::Of<Mode>()->DefaultValue(), Engine::Any(Mode::Idle));
    EXPECT_TRUE(Type::Of<Point>()->DefaultValue().Is<Point>());
    // Interfaces and static classes cannot be created. HasFactory tells so beforehand, while
    // CreateInstance throws NotSupportedException.
    EXPECT_FALSE(Type::Of<IShape>()->HasFactory());
    EXPECT_FALSE(Type::Of<Helpers>()->HasFactory());
    EXPECT_THROW(Type::Of<IShape>()->CreateInstance(), Engine::NotSupportedException);
    EXPECT_EQ(Type::Of<Made>()->CreateInstance().As<std::shared_ptr<Made>>()->seed, 11);
}

TEST(Type, MarkersInheritWhenTheirClassSaysSo) {
    RegisterSampleTypes();
    const Type* base = Type::Of<Base>();
    const Type* derived = Type::Of<Derived>();
    EXPECT_TRUE(base->IsDefined<LocalMarker>());
    EXPECT_FALSE(derived->IsDefined<LocalMarker>());
    ASSERT_NE(derived->GetAttribute<SharedMarker>(), nullptr);
    EXPECT_EQ(derived->GetAttribute<SharedMarker>()->level, 1);
    // Passing false leaves out the base classes. Derived carries no SharedMarker of its own, so
    // the one found above came from Base.
    EXPECT_EQ(derived->GetAttribute<SharedMarker>(false), nullptr);
    // Asking for the common class Attribute gathers whatever applies: Base has both markers, and
    // Derived only the SharedMarker that it inherits.
    EXPECT_EQ(derived->GetAttributes<Engine::Reflect::Attribute>().size(), 1u);
    EXPECT_EQ(base->GetAttributes<Engine::Reflect::Attribute>().size(), 2u);
}

TEST(Type, HashOfTheStoredNameIsStable) {
    RegisterSampleTypes();
    // The hash is taken from the text of the stored name and not from an address. Renaming the
    // type or moving it to another module therefore changes its hash.
    EXPECT_EQ(Type::Of<Base>()->GetHashCode(), Engine::Hashing::String("ReflectSample.Base,Reflect.Samples"));
}

}  // namespace RegistryTests
