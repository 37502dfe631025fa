#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "binding/data_source.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "forms/lists/i_selection_group.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Binding {

// Commands for buttons over the selection group of its own node (next, previous, clear,
// select an item) and the selection's values for binding receivers.
class SelectionGroupFacade : public Corvel::Binding::DataSource {
public:
    using Items = std::vector<Engine::Any>;

    // A group was found, and the facade is active and enabled.
    bool sourceEnabled() const override;
    // The items of the selected entries, in list order; gathered on first read after a change.
    const std::shared_ptr<Items>& selectedItems() const;
    Engine::Any selectedItem() const;
    bool hasSelectedItem() const { return !selectedItems()->empty(); }
    int32_t selectedItemCount() const { return static_cast<int32_t>(selectedItems()->size()); }

    void SelectNext() { SelectNext(1); }
    void SelectPrevious() { SelectNext(-1); }
    // Moves the selection by `delta`, wrapping to the other end; with nothing selected,
    // forward starts at the first entry and backward at the last.
    void SelectNext(int32_t delta);
    void ClearSelection();
    // The position of the first selected entry, or -1.
    int32_t GetSelectedIndex() const;
    // Selects the first entry holding the very object `item`; nothing when none does.
    void SelectItem(const Engine::Any& item);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDataChanged() override;

private:
    Engine::Ref<Lists::ISelectionGroup> _selectionGroup;
    mutable std::shared_ptr<Items> _selectedItems;
};

}  // namespace Corvel::Forms::Binding
