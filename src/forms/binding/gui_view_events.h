#pragma once

#include <vector>

#include "binding/delegates/message_delegate.h"
#include "forms/gui_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Binding {

// Runs its messages, in order, when shown, while it is active and enabled.
class GUIViewOnShowEvent : public GUIView {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> messages;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
};

// Runs its messages, in order, when hidden, while it is active and enabled.
class GUIViewOnHideEvent : public GUIView {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> messages;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnHide() override;
};

// Tells apart, on a stack layer, a form opened fresh from one shown again after the forms
// above it closed, and a form covered from one closed. The stack saves a form's views
// before it covers the form and loads them before it shows the form again; the flags
// record those calls.
class GUIViewStackEvents : public GUIView, public virtual IGUIViewSavable {
public:
    // Set from scene data.
    std::vector<Delegates::MessageDelegate> _showEnqueue;
    std::vector<Delegates::MessageDelegate> _showDequeue;
    std::vector<Delegates::MessageDelegate> _hideEnqueue;
    std::vector<Delegates::MessageDelegate> _hideDequeue;
    bool _isEnqueue = false;
    bool _isDequeue = false;

    void OnLoadData(const Json::HashPtr& data) override;
    void OnSaveData(const Json::HashPtr& data) override;
    void ResetFlags();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
    void OnHide() override;
};

// Each message in order, binding it on first use; stops when a message destroys `owner`.
void InvokeMessages(Engine::Object& owner, std::vector<Delegates::MessageDelegate>& messages);

}  // namespace Corvel::Forms::Binding
