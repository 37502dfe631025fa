/*
 * Describes the popup menu entry to reflection as a data asset based on DB::DBItem, so that its
 * switch and its popup can be set from data.
 */
#include "screens/views/menu/gui_popup_menu_element_info.h"

#include "engine/reflect/module.h"
#include "forms/gui_popup_info.h"

namespace Corvel::Brolt {

void GUIPopupMenuElementInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIPopupMenuElementInfo;
    Engine::AssetClass<T>(module, "Corvel.Brolt.GUIPopupMenuElementInfo")
        .Base<DB::DBItem>()
        .Field("enabled", &T::enabled_)
        .Field("popupInfo", &T::popupInfo);
}

}  // namespace Corvel::Brolt
