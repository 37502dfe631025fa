#include "screens/views/social/gui_view_current_platform.h"

#include <string>

#include "app/app_modules.h"
#include "app/current_platform_helper.h"
#include "engine/core/application.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/member_flags.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt::Views {

namespace {

// An empty address means the platform has no such page: nothing to open.
void Open(const std::string& url) {
    if (!url.empty()) Engine::Application::OpenURL(url);
}

}  // namespace

void GUIViewCurrentPlatform::OnShow() {
    // Screens also open before the module registry exists (start-up, tests): then there is no
    // module to find, and asking would only warn.
    _helper = AppModules::instance() != nullptr
                  ? Engine::Ref<CurrentPlatformHelper>(AppModules::GetInstance<CurrentPlatformHelper>())
                  : Engine::Ref<CurrentPlatformHelper>();
}

void GUIViewCurrentPlatform::ContactWithUs() {
    if (const CurrentPlatformHelper* helper = _helper.get()) Open(helper->supportLink());
}

void GUIViewCurrentPlatform::GoToAppUpdate() {
    if (const CurrentPlatformHelper* helper = _helper.get()) Open(helper->appUpdateUrl);
}

void GUIViewCurrentPlatform::RateUs() {
    if (const CurrentPlatformHelper* helper = _helper.get()) Open(helper->rateUsUrl);
}

void GUIViewCurrentPlatform::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewCurrentPlatform;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.Views.GUIViewCurrentPlatform")
        .Base<Forms::GUIView>()
        .Field("_helper", &T::_helper, Engine::Reflect::Private)
        .Method("ContactWithUs", &T::ContactWithUs)
        .Method("GoToAppUpdate", &T::GoToAppUpdate)
        .Method("RateUs", &T::RateUs);
}

}  // namespace Corvel::Brolt::Views
