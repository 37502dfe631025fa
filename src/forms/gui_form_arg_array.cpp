#include "forms/gui_form_arg_array.h"

#include "engine/lang/text.h"

namespace Corvel::Forms {

bool GUIFormArgUtils::IsSameKey(std::string_view key, std::string_view other) {
    return Engine::Text::EqualsIgnoreCase(key, other);
}

GUIFormArgArray& GUIFormArgArray::Add(std::string key, Engine::Any value) {
    args.push_back({std::move(key), std::move(value)});
    return *this;
}

bool GUIFormArgArray::Has(std::string_view key) const {
    for (const GUIFormArg& arg : args) {
        if (GUIFormArgUtils::IsSameKey(arg.key, key)) return true;
    }
    return false;
}

bool GUIFormArgArray::GetValue(std::string_view key, Engine::Any& value) const {
    for (const GUIFormArg& arg : args) {
        if (GUIFormArgUtils::IsSameKey(arg.key, key)) {
            value = arg.value;
            return true;
        }
    }
    value = Engine::Any();
    return false;
}

Engine::Any GUIFormArgArray::Get(std::string_view key) const {
    Engine::Any value;
    GetValue(key, value);
    return value;
}

void GUIFormArgArray::MarkAsChanged() { changed_.Invoke(); }

}  // namespace Corvel::Forms
