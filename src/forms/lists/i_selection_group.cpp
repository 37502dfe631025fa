/*
 * Searches and comparisons shared by selection groups, written against EntryCount, EntryAt and
 * IsSelected so that they work for whatever storage a group uses.
 */
#include "forms/lists/i_selection_group.h"

#include "engine/core/object.h"
#include "engine/lang/shared_object.h"

namespace Corvel::Forms::Lists {

int32_t ISelectionGroup::FirstSelectedIndex() const {
    const int32_t count = EntryCount();
    for (int32_t i = 0; i < count; ++i) {
        if (IsSelected(EntryAt(i))) return i;
    }
    return -1;
}

ISelectionItem* ISelectionGroup::FindEntry(const Engine::Any& item) const {
    const int32_t count = EntryCount();
    for (int32_t i = 0; i < count; ++i) {
        ISelectionItem* entry = EntryAt(i);
        if (entry != nullptr && SameItem(entry->item(), item)) return entry;
    }
    return nullptr;
}

bool ISelectionGroup::SameItem(const Engine::Any& a, const Engine::Any& b) {
    // One side being an object is enough to enter this branch, so an object against the number 5
    // fails on the kind and never reaches Equals. The handle branch below works the same way.
    if (a.Kind() == Engine::AnyKind::Object || b.Kind() == Engine::AnyKind::Object) {
        return a.Kind() == b.Kind() && a.GetIfShared<Engine::SharedObject>() == b.GetIfShared<Engine::SharedObject>();
    }
    if (a.Kind() == Engine::AnyKind::Handle || b.Kind() == Engine::AnyKind::Handle) {
        return a.Kind() == b.Kind() &&
               a.As<Engine::Ref<Engine::Object>>().get() == b.As<Engine::Ref<Engine::Object>>().get();
    }
    return a.Equals(b);
}

}  // namespace Corvel::Forms::Lists
