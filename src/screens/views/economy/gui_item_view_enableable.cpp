/*
 * Tells whether the view's item is enabled, by finding the IEnableable behind it and asking it on
 * each read.
 */
#include "screens/views/economy/gui_item_view_enableable.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "screens/views/economy/item_view_cast.h"

namespace Corvel::Brolt {

const IEnableable* GUIItemViewEnableable::enableable() const { return ItemViewCast::As<IEnableable>(item()); }

bool GUIItemViewEnableable::itemEnabled() const {
    const IEnableable* held = enableable();
    return held != nullptr && held->enabled();
}

void GUIItemViewEnableable::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewEnableable;
    // The "enableable" property is bound to enableableItem(), so it gives the raw item, even one
    // that is not an IEnableable.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewEnableable")
        .Base<GUIItemView>()
        .Property("enableable", &T::enableableItem)
        .Property("itemEnabled", &T::itemEnabled);
}

}  // namespace Corvel::Brolt
