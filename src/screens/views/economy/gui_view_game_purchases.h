#pragma once

#include "economy/prices/payment_data.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GamePurchases;

// Whether a buy or a conversion is running, for marks and disabled buttons. The purchases
// module is taken when the view is shown; while enabled it redraws on every buy and
// conversion event.
class GUIViewGamePurchases : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<GamePurchases> purchases() const { return _purchases; }
    // Both read the module's one flag: a buy and a conversion never run at once.
    bool itemBuying() const;
    bool resourceConverting() const { return itemBuying(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPurchasesChanged() { MarkAsChanged(); }
    void OnItemChanged(Engine::Ref<IBuyable>) { MarkAsChanged(); }

    Engine::Ref<GamePurchases> _purchases;
};

}  // namespace Corvel::Brolt
