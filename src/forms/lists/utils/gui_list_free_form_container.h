#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/ref.h"
#include "engine/lang/any.h"

namespace Corvel::Forms::Lists {
class GUIListItemForm;
}

namespace Corvel::Forms::Lists::Utils {

// The forms a list has released during an update, kept for reuse until the update ends.
// A form is never in it twice.
//
// Finding a free form by item goes through a hash index over the forms' items, so that
// matching n elements against n free forms costs O(n): each slot is chained, in free-list
// order, into the bucket of its item's hash, and a search walks one chain and takes the
// first slot whose item is equal. A removal leaves an empty slot behind (the chains stay
// valid) until the list is read whole again, which closes the gaps and rebuilds the index
// at its next use. All storage is reused from update to update.
class GUIListFreeFormContainer {
public:
    GUIListFreeFormContainer() = default;
    GUIListFreeFormContainer(const GUIListFreeFormContainer&) = delete;
    GUIListFreeFormContainer& operator=(const GUIListFreeFormContainer&) = delete;
    ~GUIListFreeFormContainer();

    // Appends each live form that is not free yet, in order.
    template <typename Elements, typename FormOf>
    void CollectFreeForms(const Elements& elements, FormOf formOf) {
        for (const auto& element : elements) Append(formOf(element));
    }
    // The same for one form, taking the handle over (a list that is about to drop it).
    void CollectFreeForm(Engine::Ref<GUIListItemForm>&& form);
    // The first free form (in free-list order) whose item equals `item`, else none.
    Engine::Ref<GUIListItemForm> FindFreeFormWithSameItem(const Engine::Any& item);
    // FindFreeFormWithSameItem and RemoveFreeForm in one, handing over the container's handle.
    Engine::Ref<GUIListItemForm> TakeFreeFormWithSameItem(const Engine::Any& item);
    bool RemoveFreeForm(GUIListItemForm& form);
    // Hides and empties every free form; they stay free.
    void PrepareFreeFormsForReuse();
    // Hides and empties a live form that is not free yet, then appends it (true).
    bool AddFreeFormAndPrepareToUse(const Engine::Ref<GUIListItemForm>& form);
    // Gives every free form back to its pool (or destroys one without pool), then empties.
    void RecycleFreeForms();
    // The free list itself, in order.
    std::span<const Engine::Ref<GUIListItemForm>> GetCurrentFreeForms();

private:
    bool Append(const Engine::Ref<GUIListItemForm>& form);
    // The slot of the first free form whose item equals `item`, or -1.
    int32_t FindSlot(const Engine::Any& item);
    void Compact();
    void BuildIndex();
    void ForgetAll();

    std::vector<Engine::Ref<GUIListItemForm>> _freeListItems;
    int32_t holes_ = 0;
    // The index: bucket heads and tails, per slot the item's hash and the next slot.
    bool indexValid_ = false;
    std::vector<int32_t> heads_;
    std::vector<int32_t> tails_;
    std::vector<int32_t> next_;
    std::vector<int32_t> hashes_;
};

}  // namespace Corvel::Forms::Lists::Utils
