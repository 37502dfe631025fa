#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/event.h"
#include "forms/gui_form.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The back action: closes the shown popup of the highest back layer, else the current
// frame, unless a view of that form takes the action over.
class GUIBackFrameButton : public Engine::Behaviour {
public:
    // Nothing while a form is showing or hiding, nor without a back popup or a frame.
    void Back();
    // Closes the form unless the first view of it implementing ICustomFrameBack answers
    // true; without such a view, the first enabled component on the form's own node that
    // implements it is asked.
    static void CloseForm(const Engine::Ref<Forms::GUIForm>& form);

    static void DescribeType(Engine::Reflect::Module& module);
};

// Marks a popup (on the form's node) as one the back action closes; higher layers first.
class GUIBackPopup : public Engine::Behaviour {
public:
    // Raised by the back action before it closes the popup.
    Engine::Event<> back;
    // Set from scene data.
    int32_t layer = 0;

    void Back() { back.Invoke(); }

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
