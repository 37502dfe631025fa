/*
 * Checks what the binding library's registration leaves in the reflection registry, using the same
 * strings that stored scenes use. One test walks a table of stored type names and expects a
 * readable property behind each listed name; the other expects a component factory behind several
 * more names and the bound fields on a link type. Types are looked up by string alone, so no node
 * or player is created. Each test registers the types itself first, so they can run alone or in
 * any order.
 */
#include "binding/binding_registration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/property_info.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"

namespace BindingRegistrationTests {

namespace Reflect = Engine::Reflect;

// One row of the table. The properties are a lower bound: the test looks up each listed name and
// never enumerates the type, so a property registered beyond the row goes unreported. A new
// property is covered only once it is added here.
struct Expected {
    const char* storedName;
    std::vector<const char*> properties;
};

// Scene data and property references name these; renaming one breaks stored scenes.
TEST(RegisterBindingTypes, RegistersEveryComponentUnderItsPublicNames) {
    Corvel::Binding::RegisterBindingTypes();
    Corvel::Binding::RegisterBindingTypes();  // a second call does nothing
    // A stored name is the full type name, a comma and a second name, and the whole string is the
    // key. Corvel.Binding.DataTranslatorColorTable stands here twice, with Corvel.DataBinding and
    // with Corvel.Brolt, and each string has to resolve by itself; the second row asks only for
    // "value".
    const std::vector<Expected> expected = {
        {"Corvel.Binding.DataSource,Corvel.DataBinding", {"sourceEnabled"}},
        {"Corvel.Binding.ItemModel,Corvel.DataBinding", {"item", "sourceEnabled"}},
        {"Corvel.Binding.DataSourceConstantFloat,Corvel.DataBinding", {"value"}},
        {"Corvel.Binding.DataSourceConstantInt,Corvel.DataBinding", {"value"}},
        {"Corvel.Binding.DataSourceConstantString,Corvel.DataBinding", {"text"}},
        {"Corvel.Binding.DataSourceConstantEngineObject,Corvel.DataBinding", {"value"}},
        {"Corvel.Binding.DataSourceSmoothValue,Corvel.DataBinding",
         {"targetValue", "targetValueInt", "currentValue", "currentValueInt"}},
        {"Corvel.Binding.DataTranslatorSourceEnabled,Corvel.DataBinding", {"value"}},
        {"Corvel.Binding.DataTranslatorTimerListener,Corvel.DataBinding",
         {"time", "seconds", "minutes", "hours", "days", "totalSeconds", "totalMinutes", "totalHours", "hasSeconds",
          "hasMinitues", "hasHours", "hasDays", "hmsFormat"}},
        {"Corvel.Binding.DataTranslatorBlendColors,Corvel.DataBinding", {"color"}},
        {"Corvel.Binding.DataTranslatorSimpleBlendColor,Corvel.DataBinding", {"color"}},
        {"Corvel.Binding.DataTranslatorBoolFormatter,Corvel.DataBinding", {"value"}},
        {"Corvel.Binding.DataTranslatorTextFormatter,Corvel.DataBinding", {"text", "format"}},
        {"Corvel.Binding.DataTranslatorFormatToStyledText,Corvel.DataBinding", {"text"}},
        {"Corvel.Extended.Binding.DataTranslatorFirstNotNull,Corvel.DataBinding", {"value"}},
        {"Corvel.Binding.DataTranslatorCheckPropertyType,Corvel.DataBinding", {"sameType"}},
        {"Corvel.Binding.DataTranslatorComponentInStorage,Corvel.DataBinding", {"component", "hasComponent"}},
        {"Corvel.Binding.DataTranslatorInverseLerpInt,Corvel.DataBinding", {"value", "percent"}},
        {"Corvel.Binding.DataTranslatorIsEqual,Corvel.DataBinding", {"isEqual"}},
        {"Corvel.Binding.DataTranslatorToList,Corvel.DataBinding", {"list"}},
        {"Corvel.Binding.DataTranslatorColorTable,Corvel.DataBinding", {"value", "defaultValue"}},
        {"Corvel.Binding.DataTranslatorIntTable,Corvel.DataBinding", {"value", "defaultValue"}},
        {"Corvel.Binding.DataTranslatorPropertyTable,Corvel.DataBinding", {"propertyValue"}},
        {"Corvel.Binding.DataTranslatorColorTable,Corvel.Brolt", {"value"}},
        {"Corvel.Binding.DataTranslatorTextTable,Corvel.Brolt", {"value"}},
        {"Corvel.Extended.Binding.SimpleCounter,Corvel.DataBinding",
         {"current", "min", "max", "canDecrement", "canIncrement"}},
        {"Corvel.Binding.DataTranslatorProgressSum,Corvel.DataBinding", {"progress", "percent"}},
        {"Corvel.Binding.DataTranslatorMultiplyColor,Corvel.DataBinding", {"color"}},
    };
    for (const Expected& e : expected) {
        const Reflect::Type* type = Reflect::Registry::FindType(e.storedName);
        // A fatal check, because the type is dereferenced next. It ends the test at the first name
        // that does not resolve, so rows after it are not examined in that run.
        ASSERT_NE(type, nullptr) << e.storedName;
        for (const char* name : e.properties) {
            const Reflect::PropertyInfo* property = type->GetProperty(name);
            ASSERT_NE(property, nullptr) << e.storedName << " " << name;
            // Being registered is not enough: a property without a public getter fails here. The
            // failure is not fatal, so the remaining names are still checked.
            EXPECT_TRUE(property->HasPublicGetter()) << e.storedName << " " << name;
        }
    }
}

// Resolving a type by name and having a factory for it are separate facts, so both are checked.
// The factory is looked up by the identity of the type that the name resolved to. It is not run,
// so no component is created here.
TEST(RegisterBindingTypes, ComponentsAreMadeByTheirStoredNames) {
    Corvel::Binding::RegisterBindingTypes();
    for (const char* name :
         {"Corvel.Binding.DataReceiverLinkFloat,Corvel.DataBinding", "Corvel.Binding.DataReceiverLinkBool,Corvel.Brolt",
          "Corvel.Binding.MessageTable,Corvel.DataBinding", "Corvel.Extended.Binding.DelayedMessage,Corvel.DataBinding",
          "Corvel.Binding.EventTranslator,Corvel.DataBinding"}) {
        const Reflect::Type* type = Reflect::Registry::FindType(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_NE(Engine::ComponentFactory::Find(type->Identity()), nullptr) << name;
    }
    // The loop above asks for the link with the Corvel.Brolt ending; this is the same type name
    // with the Corvel.DataBinding ending.
    const Reflect::Type* link = Reflect::Registry::FindType("Corvel.Binding.DataReceiverLinkBool,Corvel.DataBinding");
    ASSERT_NE(link, nullptr);
    // These are looked up as fields, not properties, so the leading underscores are part of the
    // names. Nothing is dereferenced afterwards, so one run reports every missing field.
    for (const char* field : {"priority", "_sourceProperty", "_targetProperty", "_inverse"}) {
        EXPECT_NE(link->GetField(field), nullptr) << field;
    }
}

}  // namespace BindingRegistrationTests
