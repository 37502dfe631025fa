#pragma once

#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"
#include "social/menu/social_menu_element_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A row of a platform's menu on the social screens: binds the entry and its platform, and its
// button runs the entry.
class GUIItemViewSocialMenuElement : public GUIDBItemView {
public:
    // The entry shown; none for an item of another kind.
    Engine::Ref<SocialMenuElementInfo> info() const;
    Engine::Ref<Social::SocialPlatformInfo> platformInfo() const;
    void InvokeMenuElement();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
