#pragma once

#include <utility>
#include <vector>

#include "app/extended/text/custom_localization_module.h"
#include "engine/core/behaviour.h"

namespace Corvel::Extended::Text {

// The module owning the text modules: each CustomLocalizationModuleInfo's template is
// cloned under this node in ascending priority, and after every load of a language's
// texts (textLoaded, before textChanged) each module adds its texts in that order, so a
// later module's text wins a shared key.
class CustomLocalization : public Engine::Behaviour {
public:
    // The module made for the item; none when the item has none.
    Engine::Ref<CustomLocalizationModule> GetModule(const CustomLocalizationModuleInfo* info) const;
    // Builds every module's texts and writes them into the text table.
    void ReloadText();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // In creation order: a list keeps the order the texts are applied in.
    std::vector<std::pair<Engine::Ref<CustomLocalizationModuleInfo>, Engine::Ref<CustomLocalizationModule>>> _modules;
};

}  // namespace Corvel::Extended::Text
