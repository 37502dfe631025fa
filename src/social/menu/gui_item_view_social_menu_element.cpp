/*
 * Presents one social menu entry and invokes it on request. info() narrows the view's database
 * item to a menu entry, and both the platform getter and the invoke call start from it. With no
 * item, or one of another kind, the platform is therefore empty and invoking does nothing.
 */
#include "social/menu/gui_item_view_social_menu_element.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/menu/social_menu.h"

namespace Corvel::Brolt {

Engine::Ref<SocialMenuElementInfo> GUIItemViewSocialMenuElement::info() const {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    return Engine::Ref<SocialMenuElementInfo>(dynamic_cast<SocialMenuElementInfo*>(item.get()));
}

Engine::Ref<Social::SocialPlatformInfo> GUIItemViewSocialMenuElement::platformInfo() const {
    const Engine::Ref<SocialMenuElementInfo> entry = info();
    return entry ? entry->platform : Engine::Ref<Social::SocialPlatformInfo>();
}

void GUIItemViewSocialMenuElement::InvokeMenuElement() {
    // The entry is taken into a local first, so the call keeps working with it even if the view's
    // item changes meanwhile.
    if (const Engine::Ref<SocialMenuElementInfo> entry = info()) SocialMenu::InvokeMenuElement(entry);
}

void GUIItemViewSocialMenuElement::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIItemViewSocialMenuElement>(module, "Corvel.Brolt.GUIItemViewSocialMenuElement")
        .Base<GUIDBItemView>()
        .Property("info", &GUIItemViewSocialMenuElement::info)
        .Property("platformInfo", &GUIItemViewSocialMenuElement::platformInfo)
        .Method("InvokeMenuElement", &GUIItemViewSocialMenuElement::InvokeMenuElement);
}

}  // namespace Corvel::Brolt
