#pragma once

#include "engine/core/ref.h"
#include "forms/gui_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {
class CurrentPlatformHelper;
}

namespace Corvel::Brolt::Views {

// The platform's outward links as buttons: support mail, store update page, rating page.
// The platform module is found when the view is shown; before that, and without the
// module (or the module registry), the buttons do nothing.
class GUIViewCurrentPlatform : public Forms::GUIView {
public:
    Engine::Ref<CurrentPlatformHelper> _helper;

    void ContactWithUs();
    void GoToAppUpdate();
    void RateUs();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
};

}  // namespace Corvel::Brolt::Views
