/*
 * Keeps released forms in one vector and marks each with its slot number in freeSlot_, where -1
 * means not free. The mark lives on the form, so duplicates are refused and a removal needs no
 * search. Searches by item go through FindSlot, which rebuilds the hash index when indexValid_ is
 * false. Appending, moving slots and clearing items reset that flag, while a removal only leaves a
 * gap counted in holes_. Hiding, clearing and recycling can call back into the container, so
 * handles are read again afterwards.
 */
#include "forms/lists/utils/gui_list_free_form_container.h"

#include <algorithm>
#include <utility>

#include "core/pooling/pool_utils.h"
#include "forms/lists/gui_list_item_form.h"

namespace Corvel::Forms::Lists::Utils {

GUIListFreeFormContainer::~GUIListFreeFormContainer() { ForgetAll(); }

bool GUIListFreeFormContainer::Append(const Engine::Ref<GUIListItemForm>& form) {
    GUIListItemForm* live = form.get();
    // A form that is free in another container is refused too, because it can hold only one slot
    // number.
    if (live == nullptr || live->freeSlot_ >= 0) return false;
    live->freeSlot_ = static_cast<int32_t>(_freeListItems.size());
    _freeListItems.push_back(form);
    indexValid_ = false;
    return true;
}

void GUIListFreeFormContainer::BuildIndex() {
    // Slot numbers must be final before they are written into the chains, so the gaps are closed
    // first.
    Compact();
    const size_t count = _freeListItems.size();
    // A power of two, at least twice the number of forms, lets a mask replace the modulo: 20 forms
    // give 64 buckets and mask 63.
    size_t buckets = 16;
    while (buckets < count * 2) buckets *= 2;
    heads_.assign(buckets, -1);
    tails_.assign(buckets, -1);
    next_.assign(count, -1);
    hashes_.assign(count, 0);
    const size_t mask = buckets - 1;
    for (size_t slot = 0; slot < count; ++slot) {
        GUIListItemForm* form = _freeListItems[slot].get();
        if (form == nullptr) continue;
        const int32_t hash = form->item().GetHashCode();
        hashes_[slot] = hash;
        // The unsigned cast keeps a negative hash in range: with mask 63, hash -1 lands in bucket
        // 63. Hashes 5 and 69 share bucket 5, where the later slot is linked behind the tail, so
        // the chain keeps free-list order.
        const size_t bucket = static_cast<uint32_t>(hash) & mask;
        if (tails_[bucket] < 0) {
            heads_[bucket] = static_cast<int32_t>(slot);
        } else {
            next_[static_cast<size_t>(tails_[bucket])] = static_cast<int32_t>(slot);
        }
        tails_[bucket] = static_cast<int32_t>(slot);
    }
    indexValid_ = true;
}

void GUIListFreeFormContainer::CollectFreeForm(Engine::Ref<GUIListItemForm>&& form) {
    GUIListItemForm* live = form.get();
    if (live == nullptr || live->freeSlot_ >= 0) return;
    live->freeSlot_ = static_cast<int32_t>(_freeListItems.size());
    // The move comes after both checks, so a refused handle stays with the caller.
    _freeListItems.push_back(std::move(form));
    indexValid_ = false;
}

int32_t GUIListFreeFormContainer::FindSlot(const Engine::Any& item) {
    if (_freeListItems.empty()) return -1;
    if (!indexValid_) BuildIndex();
    const int32_t hash = item.GetHashCode();
    const size_t bucket = static_cast<uint32_t>(hash) & (heads_.size() - 1);
    for (int32_t slot = heads_[bucket]; slot >= 0; slot = next_[static_cast<size_t>(slot)]) {
        const auto index = static_cast<size_t>(slot);
        if (hashes_[index] != hash) continue;
        GUIListItemForm* form = _freeListItems[index].get();
        // A slot that was emptied or whose form died is passed over, but its next_ link still
        // leads on. With equal items in slots 1 and 4, taking slot 1 makes the next search return
        // 4.
        if (form != nullptr && form->item().Equals(item)) return slot;
    }
    return -1;
}

Engine::Ref<GUIListItemForm> GUIListFreeFormContainer::FindFreeFormWithSameItem(const Engine::Any& item) {
    const int32_t slot = FindSlot(item);
    return slot >= 0 ? _freeListItems[static_cast<size_t>(slot)] : Engine::Ref<GUIListItemForm>();
}

Engine::Ref<GUIListItemForm> GUIListFreeFormContainer::TakeFreeFormWithSameItem(const Engine::Any& item) {
    const int32_t slot = FindSlot(item);
    if (slot < 0) return {};
    // The slot stays as a gap, so the index keeps pointing at the right slots.
    Engine::Ref<GUIListItemForm> form = std::move(_freeListItems[static_cast<size_t>(slot)]);
    _freeListItems[static_cast<size_t>(slot)] = {};
    form->freeSlot_ = -1;
    ++holes_;
    return form;
}

bool GUIListFreeFormContainer::RemoveFreeForm(GUIListItemForm& form) {
    const int32_t slot = form.freeSlot_;
    // The number alone proves nothing, as the form may be free in another container; the handle in
    // that slot must be this very form.
    if (slot < 0 || static_cast<size_t>(slot) >= _freeListItems.size() ||
        _freeListItems[static_cast<size_t>(slot)].get() != &form) {
        return false;
    }
    // The slot stays as a gap, so the index keeps pointing at the right slots.
    _freeListItems[static_cast<size_t>(slot)] = {};
    form.freeSlot_ = -1;
    ++holes_;
    return true;
}

void GUIListFreeFormContainer::Compact() {
    if (holes_ > 0 && static_cast<size_t>(holes_) == _freeListItems.size()) {
        // Every form was taken: nothing to move (the usual end of a re-set).
        _freeListItems.clear();
        holes_ = 0;
        indexValid_ = false;
        return;
    }
    // Also drops forms destroyed meanwhile.
    size_t kept = 0;
    // Live forms slide down in order and get their new slot number: A, gap, C becomes A, C, and
    // C's slot goes from 2 to 1. If nothing is dropped, no slot changes and a valid index stays
    // valid.
    for (size_t slot = 0; slot < _freeListItems.size(); ++slot) {
        GUIListItemForm* form = _freeListItems[slot].get();
        if (form == nullptr) continue;
        form->freeSlot_ = static_cast<int32_t>(kept);
        if (kept != slot) _freeListItems[kept] = std::move(_freeListItems[slot]);
        ++kept;
    }
    if (kept != _freeListItems.size()) {
        _freeListItems.resize(kept);
        indexValid_ = false;
    }
    holes_ = 0;
}

// The span looks straight into the vector, so it must not be used after a later append, compaction
// or recycling. When there are no gaps it may still hold handles of destroyed forms.
std::span<const Engine::Ref<GUIListItemForm>> GUIListFreeFormContainer::GetCurrentFreeForms() {
    if (holes_ > 0) Compact();
    return _freeListItems;
}

void GUIListFreeFormContainer::PrepareFreeFormsForReuse() {
    Compact();
    // By index with a fresh read each time: a view's hide or the item's handlers may
    // release or recycle forms of this container meanwhile.
    for (size_t slot = 0; slot < _freeListItems.size(); ++slot) {
        const Engine::Ref<GUIListItemForm> form = _freeListItems[slot];
        if (!form) continue;
        form->Hide();
        if (form) form->ClearItem();
    }
    // The stored hashes come from the items the forms had before ClearItem, so they no longer fit
    // even though no slot moved.
    indexValid_ = false;
}

bool GUIListFreeFormContainer::AddFreeFormAndPrepareToUse(const Engine::Ref<GUIListItemForm>& form) {
    GUIListItemForm* live = form.get();
    if (live == nullptr || live->freeSlot_ >= 0) return false;
    live->Hide();
    if (form) form->ClearItem();
    // Append tests the handle and the slot again, since hiding and clearing may have destroyed the
    // form or already added it.
    return Append(form);
}

void GUIListFreeFormContainer::RecycleFreeForms() {
    // Taken out first: recycling tells the node's components, which may call back here.
    std::vector<Engine::Ref<GUIListItemForm>> forms = std::move(_freeListItems);
    _freeListItems.clear();
    holes_ = 0;
    indexValid_ = false;
    // All marks are reset before the first form is recycled, so a call back can add a form of this
    // batch without an old slot number getting it refused.
    for (const Engine::Ref<GUIListItemForm>& form : forms) {
        if (GUIListItemForm* live = form.get()) live->freeSlot_ = -1;
    }
    for (const Engine::Ref<GUIListItemForm>& form : forms) {
        if (GUIListItemForm* live = form.get()) Pooling::PoolUtils::Recycle(live->sceneNode());
    }
    // Keep the storage for the next update unless a call back refilled the list.
    if (_freeListItems.empty()) {
        forms.clear();
        _freeListItems = std::move(forms);
    }
}

void GUIListFreeFormContainer::ForgetAll() {
    for (const Engine::Ref<GUIListItemForm>& form : _freeListItems) {
        // Forms can outlive the container; with the old mark left on, any other container would
        // refuse them.
        if (GUIListItemForm* live = form.get()) live->freeSlot_ = -1;
    }
    _freeListItems.clear();
}

}  // namespace Corvel::Forms::Lists::Utils
