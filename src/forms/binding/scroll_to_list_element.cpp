/*
 * Finds the form that shows the bound item and scrolls the canvas scroll view to it. Scroll reads
 * the item through elementProperty at each call, searches the lists in order, and hands the
 * position computed for the first usable form to the scroll spring. The two public entry points
 * differ only in the immediate flag.
 */
#include "forms/binding/scroll_to_list_element.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/lang/shared_object.h"
#include "engine/reflect/module.h"
#include "widgets/canvas_ui/scroll/scroll_spring.h"
#include "widgets/canvas_ui/scroll/scroll_utils.h"

namespace Corvel::Forms::Binding {

namespace {

// The very same object: shared objects and engine objects by identity, anything else (a
// value) by equality.
bool SameItem(const Engine::Any& a, const Engine::Any& b) {
    // One side being an object is enough to enter this branch, so an object and a plain value
    // never match. Two distinct objects with equal contents do not match either, while two equal
    // numbers reach Equals below and do.
    if (a.Kind() == Engine::AnyKind::Object || b.Kind() == Engine::AnyKind::Object) {
        return a.Kind() == b.Kind() && a.GetIfShared<Engine::SharedObject>() == b.GetIfShared<Engine::SharedObject>();
    }
    if (a.Kind() == Engine::AnyKind::Handle || b.Kind() == Engine::AnyKind::Handle) {
        return a.Kind() == b.Kind() &&
               a.As<Engine::Ref<Engine::Object>>().get() == b.As<Engine::Ref<Engine::Object>>().get();
    }
    return a.Equals(b);
}

}  // namespace

void ScrollToListElement::Scroll(bool immediate) {
    const Engine::Any item = Delegates::PropertyDelegateUtils::Get<Engine::Any>(elementProperty);
    Engine::RectTransform* target = nullptr;
    for (const Engine::Ref<Lists::GUIList>& list : _lists) {
        if (!list) continue;
        const auto elements = list->currentElements();
        const auto forms = list->currentListItems();
        // Elements and forms are read side by side: the form at index i shows the element at index
        // i. A match whose form is missing or has no rect transform does not end the search, so a
        // later equal element, or another list, can still supply the target.
        for (int32_t i = 0; target == nullptr && i < elements.size(); ++i) {
            if (!SameItem(elements[i], item)) continue;
            const Engine::Ref<Lists::GUIListItemForm> form = forms[i];
            if (form && form->transform().isRect()) target = &static_cast<Engine::RectTransform&>(form->transform());
        }
        if (target != nullptr) break;
    }
    if (target == nullptr) {
        Engine::Log::Warning("No list item", Engine::Ref<Engine::Object>(this));
        return;
    }
    // Looked up only while the reference is empty, so a scroll view set from outside wins over the
    // one on this node. If neither exists, the call ends without a warning.
    if (!_scrollRect) _scrollRect = Engine::Ref<Engine::CanvasScrollRect>(GetComponent<Engine::CanvasScrollRect>());
    Engine::CanvasScrollRect* scrollRect = _scrollRect.get();
    if (scrollRect == nullptr) return;
    const Engine::Vector2 position =
        CanvasUI::Scroll::ScrollUtils::CalculateNormalizedPosition(*scrollRect, *target, {0.5f, 0.5f}, {0.5f, 0.5f});
    CanvasUI::Scroll::ScrollSpring::StandardScrollTo(*scrollRect, position, immediate);
}

void ScrollToListElement::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    using T = ScrollToListElement;
    constexpr auto stored = Reflect::Private | Reflect::Stored;
    // Callers reach the two methods by these strings, so renaming a string breaks them even if the
    // C++ name stays.
    Engine::ComponentClass<T>(module, "Corvel.Forms.Binding.ScrollToListElement")
        .Base<Engine::Behaviour>()
        .Field("_lists", &T::_lists, stored)
        .Field("_scrollRect", &T::_scrollRect, stored)
        .Field("elementProperty", &T::elementProperty)
        .Method("ScrollToElement", &T::ScrollToElement)
        .Method("ScrollToElementImmediate", &T::ScrollToElementImmediate);
}

}  // namespace Corvel::Forms::Binding
