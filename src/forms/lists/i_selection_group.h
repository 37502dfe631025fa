#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"

namespace Corvel::Forms::Lists {

class ISelectionGroup;

// One entry of a selection group: the object it stands for and the group it belongs to.
class ISelectionItem {
public:
    virtual ~ISelectionItem() = default;
    virtual Engine::Ref<ISelectionGroup> selectionGroup() const = 0;
    virtual void set_selectionGroup(const Engine::Ref<ISelectionGroup>& value) = 0;
    virtual const Engine::Any& item() const = 0;
    virtual void set_item(Engine::Any value) = 0;
};

// A group that selects one (or, in multiselection, several) of its entries. Entries are
// borrowed: a pointer from `list` is valid until the group's next list change, so callers
// that call out (select, unselect) read the entry again by index afterwards.
class ISelectionGroup {
public:
    // A read-only view of the entries, in order, live: it follows the group.
    class Entries {
    public:
        explicit Entries(const ISelectionGroup& group) : group_(&group) {}
        int32_t size() const { return group_->EntryCount(); }
        bool empty() const { return size() == 0; }
        ISelectionItem* operator[](int32_t index) const { return group_->EntryAt(index); }

    private:
        const ISelectionGroup* group_;
    };

    virtual ~ISelectionGroup() = default;
    // Raised after the entries were replaced.
    virtual Engine::Event<>& listChanged() = 0;
    // Raised after the selection changed.
    virtual Engine::Event<>& selectionChanged() = 0;
    Entries list() const { return Entries(*this); }
    // False for none.
    virtual bool IsSelected(ISelectionItem* selectionItem) const = 0;
    // Without multiselection the previous selection is dropped first, so that selecting
    // none clears it.
    virtual void Select(ISelectionItem* selectionItem) = 0;
    virtual void Unselect(ISelectionItem* selectionItem) = 0;

    // The position of the first entry reported selected, or -1.
    int32_t FirstSelectedIndex() const;
    // The first entry whose item is the very object `item` (identity, not equality), or none.
    ISelectionItem* FindEntry(const Engine::Any& item) const;
    // Shared and engine objects by identity; values (numbers, texts) by equality.
    static bool SameItem(const Engine::Any& a, const Engine::Any& b);

protected:
    virtual int32_t EntryCount() const = 0;
    virtual ISelectionItem* EntryAt(int32_t index) const = 0;
};

}  // namespace Corvel::Forms::Lists
