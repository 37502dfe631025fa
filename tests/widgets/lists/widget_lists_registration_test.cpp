/*
 * Checks that types can be found by the full names under which they are stored, and that the
 * members looked up by name exist on two of them. Registration runs first, then each name goes
 * from the registry to a type and from the type's identity to a component factory.
 */
#include "widgets/lists/widget_lists_types.h"

#include <gtest/gtest.h>

#include "engine/core/component_factory.h"
#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"
#include "utility/reflection/corvel_types.h"

namespace WidgetListsRegistrationTests {

namespace Reflect = Engine::Reflect;

TEST(WidgetListsRegistration, ComponentsAreMadeByTheirStoredNames) {
    // The lookups below rely on this call having filled the registry.
    Corvel::RegisterCorvelTypes();
    for (const char* name : {
             "Corvel.Widgets.GUIListWidgetGrid,Corvel.Brolt",
             "Corvel.Widgets.GUIListLoopScroll,Corvel.Brolt",
             "Corvel.Widgets.GUIListItemLoopScroll,Corvel.Brolt",
             "Corvel.Widgets.GUIViewListItemsCheckBounds,Corvel.Brolt",
             "Corvel.Widgets.GUIItemViewListItemCheckBounds,Corvel.Brolt",
             "Corvel.Widgets.ScrollFocusOnListItem,Corvel.Brolt",
             "Corvel.Widgets.Scroll.ScrollFocus,Corvel.Brolt",
             "Corvel.Widgets.Scroll.ScrollFocusListSelection,Corvel.Brolt",
             "Corvel.Widgets.Scroll.ScrollReset,Corvel.Brolt",
             "Corvel.Widgets.Scroll.ScrollCenterTest,Corvel.Brolt",
             "Corvel.Brolt.ScrollFocusObject,Corvel.Brolt",
             "Corvel.Brolt.GUIViewMapScroll,Corvel.Brolt",
             "Corvel.Brolt.GUIViewMapScrollObject,Corvel.Brolt",
             "Corvel.Brolt.ScrollViewItemFocus,Corvel.Brolt",
             "Corvel.Widgets.WidgetsDepth,Corvel.Brolt",
             "Corvel.Widgets.AdjustDepthByLocalZ,Corvel.Brolt",
             "Corvel.Widgets.MarkParentAsChanged,Corvel.Brolt",
         }) {
        const Reflect::Type* type = Reflect::Registry::FindType(name);
        // A null type would be dereferenced on the next line, so the first missing name ends the
        // test and the names after it go unchecked.
        ASSERT_NE(type, nullptr) << name;
        // Being known to the registry is not enough: a component also needs a factory under the
        // same identity before it can be made by name.
        EXPECT_NE(Engine::ComponentFactory::Find(type->Identity()), nullptr) << name;
    }
    // The settings are checked for their fields only, with no factory lookup.
    const Reflect::Type* settings = Reflect::Registry::FindType("Corvel.Widgets.WidgetRootSettings,Corvel.Brolt");
    ASSERT_NE(settings, nullptr);
    for (const char* field : {"cameraSize", "cameraLayerMask", "resolution", "scalingStyle", "fitWidth", "fitHeight"}) {
        EXPECT_NE(settings->GetField(field), nullptr) << field;
    }
    const Reflect::Type* check =
        Reflect::Registry::FindType("Corvel.Widgets.GUIItemViewListItemCheckBounds,Corvel.Brolt");
    // These members are looked up as properties, a separate lookup from the fields above.
    for (const char* property : {"target", "targetLocalPosition", "inInnerBounds", "inOuterBounds", "direction",
                                 "innerClosestPosition", "outerClosestPosition"}) {
        EXPECT_NE(check->GetProperty(property), nullptr) << property;
    }
}

}  // namespace WidgetListsRegistrationTests
