#pragma once

#include <memory>

#include "economy/prices/payment_data.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A data item whose completion the profile records. The entry is taken when the item is set
// (and again on each refresh); none reads as not completed.
class GUIItemViewCompletable : public GUIDBItemView {
public:
    std::shared_ptr<ICompletableEntry> _entry;

    Engine::Ref<ICompletable> info() const;
    std::shared_ptr<ICompletableEntry> entry() const { return _entry; }
    bool completed() const { return _entry != nullptr && _entry->completed(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateItem() override;
    void OnClear() override { _entry = nullptr; }
};

}  // namespace Corvel::Brolt
