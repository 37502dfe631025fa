#pragma once

#include "binding/data_source.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "forms/lists/i_selection_group.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Binding {

// The selection entry of a list item form: a source of the form's selected state, which
// its group tells through MarkAsChanged whenever that state may have changed.
class SelectionItemComponent : public Corvel::Binding::DataSource, public Lists::ISelectionItem {
public:
    Engine::Event<> becomeSelected;
    Engine::Event<> becomeUnselected;

    // The group exists and reports this entry selected.
    bool isSelected() const;
    // Forward to the group; without one, the warning "No selection group".
    void Select();
    void Unselect();

    Engine::Ref<Lists::ISelectionGroup> selectionGroup() const override { return _selectionGroup; }
    void set_selectionGroup(const Engine::Ref<Lists::ISelectionGroup>& value) override { _selectionGroup = value; }
    const Engine::Any& item() const override { return _item; }
    void set_item(Engine::Any value) override { _item = std::move(value); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // The receivers first, then becomeSelected or becomeUnselected when the state differs
    // from the one last reported.
    void OnDataChanged() override;

private:
    bool _wasSelected = false;
    Engine::Ref<Lists::ISelectionGroup> _selectionGroup;
    Engine::Any _item;
};

}  // namespace Corvel::Forms::Binding
