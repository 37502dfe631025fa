#pragma once

#include <optional>
#include <string>
#include <vector>

#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Asks the player, through the game's confirm popup, to confirm an action worded by a bound
// property; once confirmed it runs `releaseMessages`. A confirmation answered after this
// component is gone runs nothing.
class ShowActionConfirmation : public Engine::Behaviour {
public:
    // Set from scene data.
    Delegates::PropertyDelegate messageProperty;
    std::vector<Delegates::MessageDelegate> releaseMessages;

    void Show();
    void Release();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

// Shows the game's warning popup with the text of a bound property.
class ShowWarningMessage : public Engine::Behaviour {
public:
    // Set from scene data.
    Delegates::PropertyDelegate messageProperty;

    void Show();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

// The property's value as text: none when it cannot be read or reads none.
std::optional<std::string> ReadMessage(Delegates::PropertyDelegate& property);

}  // namespace Corvel::Brolt
