#pragma once

#include <vector>

#include "binding/delegates/property_delegate.h"
#include "engine/canvas/canvas_scroll_rect.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "forms/lists/gui_list.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Binding {

// Scrolls a canvas scroll view so that the form showing the bound item sits at the
// viewport's centre. Buttons and bindings call the two entry points by name.
class ScrollToListElement : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Lists::GUIList>> _lists;
    // Taken from this node when unset, then kept.
    Engine::Ref<Engine::CanvasScrollRect> _scrollRect;
    // The item to scroll to.
    Delegates::PropertyDelegate elementProperty;

    void ScrollToElement() { Scroll(false); }
    void ScrollToElementImmediate() { Scroll(true); }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    void Scroll(bool immediate);
};

}  // namespace Corvel::Forms::Binding
