#pragma once

#include <memory>
#include <vector>

#include "core/components/changeable.h"
#include "engine/core/behaviour.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "forms/lists/i_selection_group.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Lists {

// A selection among plain items, without forms: one entry per item given to SetList.
class ListSelectionGroup : public Engine::Behaviour, public ISelectionGroup {
public:
    // An entry of the group; `changed` tells whoever shows it that its state may differ.
    class SelectionItem final : public ISelectionItem, public Subscriptions::IChangeable {
    public:
        Engine::Event<>& changed() override { return changed_; }
        void MarkAsChanged() override { changed_.Invoke(); }
        Engine::Ref<ISelectionGroup> selectionGroup() const override { return _selectionGroup; }
        void set_selectionGroup(const Engine::Ref<ISelectionGroup>& value) override { _selectionGroup = value; }
        const Engine::Any& item() const override { return _item; }
        void set_item(Engine::Any value) override { _item = std::move(value); }

    private:
        Engine::Event<> changed_;
        Engine::Ref<ISelectionGroup> _selectionGroup;
        Engine::Any _item;
    };

    Engine::Event<> listChanged_;
    Engine::Event<> selectionChanged_;
    // Set from scene data.
    bool _multiselection = false;
    bool _canReselect = false;

    Engine::Event<>& listChanged() override { return listChanged_; }
    Engine::Event<>& selectionChanged() override { return selectionChanged_; }

    // Drops the selection without telling the old entries, makes one entry per item, in
    // order, and raises listChanged.
    void SetList(const std::vector<Engine::Any>& items);
    bool IsSelected(ISelectionItem* selectionItem) const override;
    void Select(ISelectionItem* selectionItem) override;
    void Unselect(ISelectionItem* selectionItem) override;
    // The entry at `index` as this group's own type.
    SelectionItem& EntryOf(int32_t index) const { return *_items.at(static_cast<size_t>(index)); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    int32_t EntryCount() const override { return static_cast<int32_t>(_items.size()); }
    ISelectionItem* EntryAt(int32_t index) const override { return _items.at(static_cast<size_t>(index)).get(); }

private:
    // The shared entry behind `item`, none when it is not one of this group's.
    std::shared_ptr<SelectionItem> Own(ISelectionItem* item) const;

    std::vector<std::shared_ptr<SelectionItem>> _items;
    // In the order selected; the entries are shared so that a handler replacing the list
    // while they are told cannot free them under the loop.
    std::vector<std::shared_ptr<SelectionItem>> _selected;
};

}  // namespace Corvel::Forms::Lists
