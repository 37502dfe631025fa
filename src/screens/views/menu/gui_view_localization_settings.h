#pragma once

#include <vector>

#include "app/db/language_info.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The language chooser's list. The rows are setting views bound to the language setting;
// this view only lists what they may choose.
class GUIViewLocalizationSettings : public Forms::Binding::GUIViewDataSource {
public:
    // The enabled languages in registry order, collected at the first show and kept for the
    // view's life.
    const std::vector<Engine::Ref<DB::LanguageInfo>>& languages() const { return _languages; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;

private:
    bool _collected = false;
    std::vector<Engine::Ref<DB::LanguageInfo>> _languages;
};

}  // namespace Corvel::Brolt
