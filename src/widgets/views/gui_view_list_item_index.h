#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/lists/gui_list_item_form.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Where the list item form on its node stands in its list, refreshed at every layout of
// the form while enabled.
class GUIViewListItemIndex : public Forms::Binding::GUIViewDataSource {
public:
    int32_t index() const { return _index; }
    int32_t mathIndex() const { return _index + 1; }
    bool isFirstElement() const { return _index == 0; }
    bool isLastElement() const { return elementsCount == _index + 1; }

    // Run time.
    int32_t elementsCount = 0;

    void RefreshIndex();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // After the index and the count are read, before the receivers are told.
    virtual void OnRefreshIndex(Forms::Lists::GUIListItemForm& listItem) { (void)listItem; }

private:
    Engine::Ref<Forms::Lists::GUIListItemForm> _listItem;
    Engine::Event<>::Handler _onReposition;
    int32_t _index = 0;
};

// The cell of a grid list's item: column and row by the grid's arrangement and line length.
// Under a list that is not a grid, one horizontal line: column = index, row 0.
class GuiViewListItemGridIndex : public GUIViewListItemIndex {
public:
    int32_t rowIndex() const { return _row; }
    bool rowIndexEven() const;
    int32_t colIndex() const { return _col; }
    bool colIndexEven() const;

    // Run time.
    int32_t maxPerLine = 0;
    bool horizontal = true;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnRefreshIndex(Forms::Lists::GUIListItemForm& listItem) override;

private:
    int32_t _row = 0;
    int32_t _col = 0;
};

}  // namespace Corvel::Brolt
