#include "binding/condition_delegate.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;

bool ConditionDelegate::Initialize() {
    for (ConditionElement& element : conditions) {
        if (!element.property.Initialize<bool>()) return false;
    }
    return true;
}

bool ConditionDelegate::IsConditionCorrect() {
    const bool all = conditionMode == ConditionMode::And;
    bool result = all;
    for (ConditionElement& element : conditions) {
        const bool value = Delegates::PropertyDelegateUtils::Get<bool>(element.property) != element.inverse;
        if (value != all) {
            result = value;
            break;
        }
    }
    return result != inverse;
}

void ConditionDelegate::DescribeType(Reflect::Module& module) {
    module.Enum<ConditionMode>("Corvel.Binding.ConditionMode")
        .Value("And", ConditionMode::And)
        .Value("Or", ConditionMode::Or);
    module.Struct<ConditionDelegate>("Corvel.Binding.ConditionDelegate")
        .Field("inverse", &ConditionDelegate::inverse)
        .Field("conditionMode", &ConditionDelegate::conditionMode)
        .Field("conditions", &ConditionDelegate::conditions);
    module.Struct<ConditionElement>("Corvel.Binding.ConditionDelegate+ConditionElement")
        .Field("inverse", &ConditionElement::inverse)
        .Field("property", &ConditionElement::property);
}

}  // namespace Corvel::Binding
