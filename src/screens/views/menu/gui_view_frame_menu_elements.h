#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/views/gui_item_view.h"
#include "screens/gui/gui_frame_menu_element_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A menu's entry list, in the order the data gives it.
class GUIViewFrameMenuElements : public Forms::Binding::GUIViewDataSource {
public:
    // Set from data.
    std::vector<Engine::Ref<GUIFrameMenuElementInfo>> _elements;

    const std::vector<Engine::Ref<GUIFrameMenuElementInfo>>& elements() const { return _elements; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// One menu entry: what it opens and the notice whose badge it shows. Its lock and badge are
// the lock and notice views bound to the same item.
class GUIItemViewFrameMenuElement : public GUIDBItemView {
public:
    // None for an empty view or an item of another kind.
    Engine::Ref<GUIFrameMenuElementInfo> elementInfo() const;
    Engine::Ref<GUIFrameInfo> frameInfo() const;
    Engine::Ref<GameNoticeInfo> noticeInfo() const;
    bool hasNoticeInfo() const { return static_cast<bool>(noticeInfo()); }

    // The entry's button: opens its frame, not immediately, without arguments.
    void ShowFrame();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
