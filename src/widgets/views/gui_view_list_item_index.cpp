/*
 * Publishes a list item's position, and for grids its row and column, to bindings. The item form's
 * reposition event drives RefreshIndex, which reads index and count, lets the subclass derive its
 * cell through OnRefreshIndex, and then notifies once. Enabling does not refresh by itself, so the
 * values stay as they were until the first reposition or direct call.
 */
#include "widgets/views/gui_view_list_item_index.h"

#include <utility>

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "forms/lists/gui_list_layouts.h"
#include "forms/lists/i_gui_list.h"
#include "utility/values/math_utils.h"
#include "widgets/views/live_handler.h"

namespace Corvel::Brolt {

void GUIViewListItemIndex::OnEnable() {
    _listItem = Engine::Ref<Forms::Lists::GUIListItemForm>(sceneNode().GetComponent<Forms::Lists::GUIListItemForm>());
    if (Forms::Lists::GUIListItemForm* form = _listItem.get()) {
        _onReposition = form->reposition.Add(LiveHandler(*this, &GUIViewListItemIndex::RefreshIndex));
    }
}

void GUIViewListItemIndex::OnDisable() {
    // The form may have been destroyed before this component is disabled, and its event with it.
    if (Forms::Lists::GUIListItemForm* form = _listItem.get()) {
        form->reposition.Remove(_onReposition);
    }
    _onReposition = {};
    _listItem = {};
}

void GUIViewListItemIndex::RefreshIndex() {
    Forms::Lists::GUIListItemForm* form = _listItem.get();
    if (form == nullptr) return;
    _index = form->index();
    // Without a list the count is 0, so isLastElement is false even for index 0.
    elementsCount = form->list != nullptr ? form->list->GetCurrentElements().size() : 0;
    OnRefreshIndex(*form);
    MarkAsChanged();
}

bool GuiViewListItemGridIndex::rowIndexEven() const { return Utils::MathUtils::Even(_row); }

bool GuiViewListItemGridIndex::colIndexEven() const { return Utils::MathUtils::Even(_col); }

void GuiViewListItemGridIndex::OnRefreshIndex(Forms::Lists::GUIListItemForm& listItem) {
    // The cast gives null for a missing list too, which then counts as a single horizontal line.
    const auto* grid = dynamic_cast<const GUIListGrid*>(listItem.list);
    maxPerLine = grid != nullptr ? grid->maxPerLine : 0;
    horizontal = grid == nullptr || grid->arrangement == GUIListGrid::Arrangement::Horizontal;
    const int32_t position = index();
    // Also keeps the arithmetic below from dividing by zero.
    if (maxPerLine <= 0) {
        _col = position;
        _row = 0;
    } else {
        // With 3 per line, position 7 is column 1, row 2.
        _col = position % maxPerLine;
        _row = position / maxPerLine;
    }
    // In a vertical grid the lines are columns, so position 7 with 3 per line becomes column 2,
    // row 1.
    if (!horizontal) std::swap(_col, _row);
}

void GUIViewListItemIndex::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewListItemIndex;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewListItemIndex")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("elementsCount", &T::elementsCount, Engine::Reflect::Private)
        .Property("index", &T::index)
        .Property("mathIndex", &T::mathIndex)
        .Property("isFirstElement", &T::isFirstElement)
        .Property("isLastElement", &T::isLastElement)
        .Method("RefreshIndex", &T::RefreshIndex);
}

void GuiViewListItemGridIndex::DescribeType(Engine::Reflect::Module& module) {
    using T = GuiViewListItemGridIndex;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GuiViewListItemGridIndex")
        .Base<GUIViewListItemIndex>()
        .Field("maxPerLine", &T::maxPerLine, Engine::Reflect::Private)
        .Field("horizontal", &T::horizontal, Engine::Reflect::Private)
        .Property("rowIndex", &T::rowIndex)
        .Property("rowIndexEven", &T::rowIndexEven)
        .Property("colIndex", &T::colIndex)
        .Property("colIndexEven", &T::colIndexEven);
}

}  // namespace Corvel::Brolt
