#pragma once

#include <string>
#include <vector>

#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/gui_frame.h"
#include "forms/gui_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Asks the engine to quit, for a button.
class GUIViewApplicationQuit : public Forms::Binding::GUIViewDataSource {
public:
    void Quit();

    static void DescribeType(Engine::Reflect::Module& module);
};

// Runs its messages when shown and when hidden.
class GUIViewEvents : public Forms::GUIView {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> onShow;
    std::vector<Delegates::MessageDelegate> onHide;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
    void OnHide() override;
};

// Tells a frame shown fresh from one shown again after a return, and a frame left by the
// back action from one covered or closed otherwise. The frame's messages set the flags;
// every hide clears them.
class GUIVIewFrameEvents : public GUIViewFrame {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> onBack;
    std::vector<Delegates::MessageDelegate> onRestore;
    std::vector<Delegates::MessageDelegate> onShowNew;
    std::vector<Delegates::MessageDelegate> onShowRestored;
    std::vector<Delegates::MessageDelegate> onHideBack;
    std::vector<Delegates::MessageDelegate> onHideStack;
    bool restored = false;
    bool back = false;

    void OnBack() override;
    void OnRestore() override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
    void OnHide() override;
};

// Runs its messages when a bound flag differs from `inverse`; otherwise opens the game's
// helper popup with the form's text for `key`.
class GUIViewCheckMessage : public Forms::Binding::GUIViewDataSource {
public:
    // Set from scene data.
    bool inverse = false;
    Delegates::PropertyDelegate property;
    std::vector<Delegates::MessageDelegate> messages;
    std::string key;

    void Send();
    // The helper's text: the parent form item's text for `key`, or the text of `key` alone
    // without a form item.
    std::string HelperText() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

}  // namespace Corvel::Brolt
