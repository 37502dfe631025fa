/*
 * Collects the enabled languages once, before the base class handles the first show, and serves
 * the same list at later shows.
 */
#include "screens/views/menu/gui_view_localization_settings.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void GUIViewLocalizationSettings::OnShow() {
    // A flag marks the work as done, not a filled list, so that a registry without an enabled
    // language is not searched again at each show.
    if (!_collected) {
        _collected = true;
        for (const Engine::Ref<DB::LanguageInfo>& language : DB::DBList::GetItems<DB::LanguageInfo>()) {
            if (language && language->enabled) _languages.push_back(language);
        }
    }
    GUIViewDataSource::OnShow();
}

void GUIViewLocalizationSettings::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewLocalizationSettings;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewLocalizationSettings")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("languages", &T::languages);
}

}  // namespace Corvel::Brolt
