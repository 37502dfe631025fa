/*
 * Reads a list through a property reference set in data. Awake binds the reference after the base
 * class has run its own Awake, and items() asks it for the value at each read, keeping nothing in
 * between.
 */
#include "screens/views/menu/gui_view_static_list.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void GUIViewStaticList::Awake() {
    GUIViewDataSource::Awake();
    // Bound once, when the component is created; a reference that cannot be bound is logged.
    Delegates::PropertyDelegateUtils::CheckInitialization<Engine::Any>(listProperty, true);
}

Engine::Any GUIViewStaticList::items() const {
    Engine::Any value;
    // An empty Any is both the start value and the fallback. The const_cast is there because the
    // getter is const while TryGet takes a delegate it may change.
    Delegates::PropertyDelegateUtils::TryGet<Engine::Any>(const_cast<Delegates::PropertyDelegate&>(listProperty), value,
                                                          Engine::Any());
    return value;
}

void GUIViewStaticList::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewStaticList;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewStaticList")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("listProperty", &T::listProperty)
        .Property("items", &T::items);
}

}  // namespace Corvel::Brolt
