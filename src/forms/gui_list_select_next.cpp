/*
 * Moves a list selection by a fixed step and tells its receivers when the list or the selection
 * changes. Position and count are read from the selection on every call, so there is no copy to
 * keep in step. Next works out the target and wraps it when looping, and SetIndex does the range
 * check and the selecting.
 */
#include "forms/gui_list_select_next.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"

namespace Corvel {

// OnDisable unsubscribes from whatever listSelection holds by then, so the field must keep its
// value while the component is enabled.
void GUIListSelectNext::OnEnable() {
    if (Forms::Binding::GUIListSelection* selection = listSelection.get()) {
        selection->listChanged_.Add(this, &GUIListSelectNext::MarkAsChanged);
        selection->selectionChanged_.Add(this, &GUIListSelectNext::MarkAsChanged);
    }
}

void GUIListSelectNext::OnDisable() {
    if (Forms::Binding::GUIListSelection* selection = listSelection.get()) {
        selection->listChanged_.Remove(this, &GUIListSelectNext::MarkAsChanged);
        selection->selectionChanged_.Remove(this, &GUIListSelectNext::MarkAsChanged);
    }
}

int32_t GUIListSelectNext::currentIndex() const {
    const Forms::Binding::GUIListSelection* selection = listSelection.get();
    return selection != nullptr ? selection->FirstSelectedIndex() : -1;
}

int32_t GUIListSelectNext::count() const {
    const Forms::Binding::GUIListSelection* selection = listSelection.get();
    return selection != nullptr ? selection->list().size() : 0;
}

// Looping is not considered: at index 4 of 5 with delta 1 the target is 5 and the answer is false.
// With nothing selected the sum starts from -1.
bool GUIListSelectNext::hasNext() const {
    const int32_t target = currentIndex() + delta;
    return target >= 0 && target < count();
}

void GUIListSelectNext::Next() {
    const int32_t n = count();
    // Also the case when no selection is set, as count is then 0.
    if (n == 0) {
        Engine::Log::Info("No elements in list", Engine::Ref<Engine::Object>(list));
        return;
    }
    const int32_t index = currentIndex();
    // With nothing selected, the first entry is taken whatever delta is.
    if (index < 0) {
        SetIndex(0);
        return;
    }
    int32_t target = index + delta;
    if (loop) {
        // Overshooting goes to the opposite end and not by remainder: with 5 entries, index 3 and
        // delta 3 give 6, which becomes 0.
        if (target < 0) {
            target = n - 1;
        } else if (target >= n) {
            target = 0;
        }
    }
    // Without looping the target can lie outside the list; SetIndex then ignores it and the
    // selection stays.
    SetIndex(target);
}

void GUIListSelectNext::SetIndex(int32_t index) {
    Forms::Binding::GUIListSelection* selection = listSelection.get();
    if (selection == nullptr || index < 0 || index >= selection->list().size()) return;
    selection->Select(selection->list()[index]);
}

void GUIListSelectNext::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIListSelectNext;
    Engine::ComponentClass<T>(module, "Corvel.GUIListSelectNext")
        .Base<Binding::DataSource>()
        .Field("listSelection", &T::listSelection)
        .Field("list", &T::list)
        .Field("delta", &T::delta)
        .Field("loop", &T::loop)
        .Property("currentIndex", &T::currentIndex)
        .Property("count", &T::count)
        .Property("hasNext", &T::hasNext)
        .Method("Next", &T::Next)
        .Method("SetIndex", &T::SetIndex);
}

}  // namespace Corvel
