#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine {
class WidgetLabel;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Widgets {

// Shows the localised text of a fixed key in the label on its node, again after each
// change of language. The text table is authored: the label's markup switch applies.
class WidgetLabelLocalized : public Engine::Behaviour {
public:
    // Set from scene data.
    std::string key;

    Engine::Ref<Engine::WidgetLabel> _label;

    void Refresh();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Corvel::Widgets
