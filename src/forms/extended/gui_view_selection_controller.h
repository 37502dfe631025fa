#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "binding/delegates/property_delegate.h"
#include "core/json/hash.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/gui_view.h"
#include "forms/lists/i_selection_group.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Extended {

// A view that follows the selection group of its node: it exposes the selected item, its
// neighbours and position for binding, re-selects the default item when a list change
// drops the selection, and keeps the selected position across back navigation.
class GUIViewSelectionController : public Forms::Binding::GUIViewDataSource, public virtual Forms::IGUIViewSavable {
public:
    using Items = std::vector<Engine::Any>;

    // Set from scene data.
    bool resetSelectionOnListChanged = true;
    // Where the default item is read from.
    Delegates::PropertyDelegate defaultElementProperty;

    const Engine::Any& selectedItem() const { return selectedItem_; }
    void set_selectedItem(const Engine::Any& value) { SetSelected(value); }
    bool hasSelected() const { return !selectedItem_.IsNull(); }
    // The items of the group's entries, in order.
    std::shared_ptr<Items> currentListElements() const;
    Engine::Any firstElement() const { return ItemAt(0); }
    Engine::Any lastElement() const { return ItemAt(itemsCount() - 1); }
    bool firstSelected() const { return hasSelected() && _selectedItemIndex == 0; }
    bool lastSelected() const {
        return hasSelected() && _selectedItemIndex >= 0 && _selectedItemIndex == itemsCount() - 1;
    }
    // One-based: 1 for the first item, 0 when the selected item is not in the list.
    int32_t selectedItemIndex() const { return _selectedItemIndex + 1; }
    Engine::Any prevElement() const { return _selectedItemIndex < 0 ? Engine::Any() : ItemAt(_selectedItemIndex - 1); }
    // The first item while the selected one is not in the list.
    Engine::Any nextElement() const { return ItemAt(_selectedItemIndex + 1); }
    int32_t itemsCount() const;
    int32_t savedItemIndex() const { return _savedItemIndex; }
    Engine::Any savedItem() const { return ItemAt(_savedItemIndex); }

    void SetSelected(const Engine::Any& item);
    void ResetSelected() { SetSelected(GetDefaultItem()); }
    Engine::Any GetDefaultItem();

    void OnLoadData(const Json::HashPtr& data) override;
    void OnSaveData(const Json::HashPtr& data) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { OnListChanged(); }
    void OnHide() override;

private:
    void OnListChanged();
    void OnSelectionChanged();
    void SetSelectedInternal(const Engine::Any& item);
    // The zero-based position of the first item equal to `item`, or -1.
    int32_t IndexOf(const Engine::Any& item) const;
    Engine::Any ItemAt(int32_t index) const;

    Engine::Ref<Forms::Lists::ISelectionGroup> _selectionGroup;
    Engine::Any selectedItem_;
    int32_t _selectedItemIndex = -1;
    int32_t _savedItemIndex = -1;
};

}  // namespace Corvel::Extended
