#pragma once

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"
#include "server/rate_us.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The rate prompt's buttons over the rate module (nothing without it).
class GUIViewRateUs : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<RateUs> rateUs() const;

    // The player was asked (Later).
    void MarkAsAked();
    // The player went to rate: never ask again.
    void MarkAsCompleted();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
