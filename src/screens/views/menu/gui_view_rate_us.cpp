/*
 * Forwards the rate prompt's two answers to the RateUs module, which is fetched from AppModules at
 * each call and not stored in the view.
 */
#include "screens/views/menu/gui_view_rate_us.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

Engine::Ref<RateUs> GUIViewRateUs::rateUs() const { return Engine::Ref<RateUs>(AppModules::GetInstance<RateUs>()); }

void GUIViewRateUs::MarkAsAked() {
    // Without the module the answer is dropped silently.
    if (const Engine::Ref<RateUs> module = rateUs()) module->MarkAsAked();
}

void GUIViewRateUs::MarkAsCompleted() {
    // Sends the completed mark alone; MarkAsAked is not called along with it.
    if (const Engine::Ref<RateUs> module = rateUs()) module->MarkAsCompleted();
}

void GUIViewRateUs::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewRateUs;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewRateUs")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("rateUs", &T::rateUs)
        .Method("MarkAsAked", &T::MarkAsAked)
        .Method("MarkAsCompleted", &T::MarkAsCompleted);
}

}  // namespace Corvel::Brolt
