/*
 * Feeds a menu from data and opens the frame behind an entry. The list view exposes its stored
 * elements for binding; the entry view resolves its item to a GUIFrameMenuElementInfo and takes
 * the frame and the notice from there. The getters resolve the item afresh at each read, so
 * nothing has to be reset when the view gets another item.
 */
#include "screens/views/menu/gui_view_frame_menu_elements.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_frame.h"

namespace Corvel::Brolt {

void GUIViewFrameMenuElements::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewFrameMenuElements;
    // The list is described twice: `_elements` as the stored private field that data fills, and
    // `elements` as the property that has a getter and no setter.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewFrameMenuElements")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("_elements", &T::_elements, Engine::Reflect::Private | Engine::Reflect::Stored)
        .Property("elements", &T::elements);
}

Engine::Ref<GUIFrameMenuElementInfo> GUIItemViewFrameMenuElement::elementInfo() const {
    Engine::Ref<DB::IDBItem> held;
    if (!item().TryGet(held) || !held) return {};
    return Engine::Ref<GUIFrameMenuElementInfo>(dynamic_cast<GUIFrameMenuElementInfo*>(held.get()));
}

Engine::Ref<GUIFrameInfo> GUIItemViewFrameMenuElement::frameInfo() const {
    const Engine::Ref<GUIFrameMenuElementInfo> element = elementInfo();
    // None for a missing element and also for an element whose own frameInfo is none, so ShowFrame
    // needs a single check.
    return element ? element->frameInfo : Engine::Ref<GUIFrameInfo>();
}

Engine::Ref<GameNoticeInfo> GUIItemViewFrameMenuElement::noticeInfo() const {
    const Engine::Ref<GUIFrameMenuElementInfo> element = elementInfo();
    return element ? element->noticeInfo() : Engine::Ref<GameNoticeInfo>();
}

void GUIItemViewFrameMenuElement::ShowFrame() {
    const Engine::Ref<Forms::IGUIFormInfo> frame(frameInfo());
    // An entry without a frame does nothing when its button is pressed.
    if (!frame) return;
    Forms::GUIFormManagerUtils::SimpleOpen(frame, false, nullptr);
}

void GUIItemViewFrameMenuElement::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewFrameMenuElement;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewFrameMenuElement")
        .Base<GUIDBItemView>()
        .Property("elementInfo", &T::elementInfo)
        .Property("frameInfo", &T::frameInfo)
        .Property("noticeInfo", &T::noticeInfo)
        .Property("hasNoticeInfo", &T::hasNoticeInfo)
        .Method("ShowFrame", &T::ShowFrame);
}

}  // namespace Corvel::Brolt
