#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "forms/gui_form.h"
#include "forms/i_gui_layer.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Extended {

// What "back" means for the form it sits in.
class IBackButtonHandler {
public:
    virtual ~IBackButtonHandler() = default;
    virtual void Back() = 0;
};

// Replaces the layer's close for the form whose node carries it.
class ICloseForm {
public:
    virtual ~ICloseForm() = default;
    virtual void Close() = 0;
};

// The back key (Escape going down) goes to the topmost visible form of the last layer
// (in hierarchy order) that has one. Layers are collected when the component is enabled.
class GUIBackComponent : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Forms::IGUILayer>> layers;

    // False when no layer has a visible form: the key then has no effect.
    bool HandleBack();
    bool HandleBackInLayer(Forms::IGUILayer& layer);
    // True also without a handler: a visible form swallows the key.
    bool HandleBackInForm(Forms::GUIForm& form);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void Update() override;
};

class BackFormMessage : public Engine::Behaviour, public IBackButtonHandler {
public:
    std::vector<Delegates::MessageDelegate> messages;

    void Back() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

class CloseFormMessage : public Engine::Behaviour, public ICloseForm {
public:
    std::vector<Delegates::MessageDelegate> messages;

    void Close() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Closes the nearest form above it that can be closed: through the form node's
// ICloseForm, or its layer's close handler.
class GUICloseRootFormButton : public Engine::Behaviour, public IBackButtonHandler {
public:
    void Close();
    void Back() override { Close(); }
    bool CloseForm(Forms::GUIForm& form);

    static void DescribeType(Engine::Reflect::Module& module);
};

class AppExitButton : public Engine::Behaviour {
public:
    // Logs "Exit" and asks the application to quit.
    void Exit();
    // The editor's play-mode exit; nothing in the game.
    void ExitPlayMode() {}

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Extended
