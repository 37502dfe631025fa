/*
 * Both components read their text through ReadMessage at the moment of Show, so the popup words
 * the property's current value. A missing text becomes an empty string and the popup is still
 * requested. Awake must have initialized the property before Show reads it.
 */
#include "widgets/popups/show_action_confirmation.h"

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"
#include "forms/binding/gui_view_events.h"
#include "screens/gui_game.h"
#include "widgets/views/gui_view_arguments.h"

namespace Corvel::Brolt {

std::optional<std::string> ReadMessage(Delegates::PropertyDelegate& property) {
    // Reading as Any lets the property be bound to something other than a string; ToString makes
    // the text.
    const Engine::Any value = Delegates::PropertyDelegateUtils::GetOrDefault<Engine::Any>(property, Engine::Any());
    // Keeps a missing value apart from one whose text is empty, though both callers here merge the
    // two with value_or.
    if (value.IsNull()) return std::nullopt;
    return value.ToString();
}

void ShowActionConfirmation::Awake() { messageProperty.Initialize<Engine::Any>(false); }

void ShowActionConfirmation::Show() {
    const std::optional<std::string> message = ReadMessage(messageProperty);
    // The answer may come long after Show has returned, so the callback holds a Ref to the
    // component, not a bare pointer.
    GUIGame::ConfirmAction(LiveAction(Engine::Ref<ShowActionConfirmation>(this), &ShowActionConfirmation::Release),
                           message.value_or(std::string()));
}

void ShowActionConfirmation::Release() { Forms::Binding::InvokeMessages(*this, releaseMessages); }

void ShowWarningMessage::Awake() { messageProperty.Initialize<Engine::Any>(false); }

void ShowWarningMessage::Show() { GUIGame::ShowWarning(ReadMessage(messageProperty).value_or(std::string())); }

void ShowActionConfirmation::DescribeType(Engine::Reflect::Module& module) {
    using T = ShowActionConfirmation;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.ShowActionConfirmation")
        .Base<Engine::Behaviour>()
        .Field("messageProperty", &T::messageProperty)
        .Field("releaseMessages", &T::releaseMessages)
        .Method("Show", &T::Show)
        .Method("Release", &T::Release);
}

void ShowWarningMessage::DescribeType(Engine::Reflect::Module& module) {
    using T = ShowWarningMessage;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.ShowWarningMessage")
        .Base<Engine::Behaviour>()
        .Field("messageProperty", &T::messageProperty)
        .Method("Show", &T::Show);
}

}  // namespace Corvel::Brolt
