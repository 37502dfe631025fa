#pragma once

#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A data-item view whose item is a shop category; the facade scrolls the shop-products popup
// to the view holding a given category. Its sources come with the shop screens.
class GUIItemViewShopCategoryInfo : public GUIDBItemView {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
