#pragma once

#include <vector>

#include "binding/data_source.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "forms/binding/selection_item_component.h"
#include "forms/lists/gui_list.h"
#include "forms/lists/i_selection_group.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Binding {

// A selection among the item forms of lists on screen. Each form carries a
// SelectionItemComponent; after every change of a list the entries are the components of
// the lists' forms, in list order, each standing for its form's item. A selected
// component stays selected when its form is reused for another item.
class GUIListSelection : public Corvel::Binding::DataSource, public Lists::ISelectionGroup {
public:
    Engine::Event<> listChanged_;
    Engine::Event<> selectionChanged_;
    // Set from scene data.
    std::vector<Engine::Ref<Lists::GUIList>> _lists;
    bool _multiselection = false;
    bool _canReselect = false;

    Engine::Event<>& listChanged() override { return listChanged_; }
    Engine::Event<>& selectionChanged() override { return selectionChanged_; }
    bool IsSelected(Lists::ISelectionItem* selectionItem) const override;
    void Select(Lists::ISelectionItem* selectionItem) override;
    void Unselect(Lists::ISelectionItem* selectionItem) override;

    // The item of the first selected entry in list order, or none; its transform.
    Engine::Any selectedItem() const;
    Engine::Ref<Engine::Transform> selectedTransform() const;
    const std::vector<Engine::Ref<Lists::GUIList>>& GetLists() const { return _lists; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    int32_t EntryCount() const override { return static_cast<int32_t>(_allItems.size()); }
    Lists::ISelectionItem* EntryAt(int32_t index) const override {
        return _allItems.at(static_cast<size_t>(index)).get();
    }

private:
    void OnListChanged();
    SelectionItemComponent* FirstSelected() const;
    Engine::Ref<SelectionItemComponent> Own(Lists::ISelectionItem* item) const;
    bool Holds(const SelectionItemComponent* component) const;

    std::vector<Engine::Ref<SelectionItemComponent>> _allItems;
    // In the order selected.
    std::vector<Engine::Ref<SelectionItemComponent>> _selectedItems;
};

}  // namespace Corvel::Forms::Binding
