#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A callback for a form argument that calls `method` on `target` only while the target
// lives: a popup answered after its requester went away calls nothing.
template <typename T>
std::function<void()> LiveAction(const Engine::Ref<T>& target, void (T::*method)()) {
    return [target, method] {
        if (T* live = target.get()) (live->*method)();
    };
}

// The values of the form's arguments, in their order, for bindings.
class GUIViewArguments : public Forms::Binding::GUIViewDataSource, public Forms::IGUIViewParamsHandler {
public:
    Engine::Event<> agsChanged;
    // Run time: the argument values of the last arguments given.
    std::vector<Engine::Any> _args;

    void OnParams(const Forms::GUIFormArgArrayPtr& argArray) override;
    // None past the end, before any arguments and for a negative index.
    Engine::Any GetArg(int32_t index) const;
    Engine::Any arg1() const { return GetArg(0); }
    Engine::Any arg2() const { return GetArg(1); }
    Engine::Any arg3() const { return GetArg(2); }
    Engine::Any arg4() const { return GetArg(3); }
    Engine::Any arg5() const { return GetArg(4); }

    static void DescribeType(Engine::Reflect::Module& module);
};

// The form's "item" argument, for bindings.
class GUIViewItemArg : public Forms::Binding::GUIViewDataSource, public Forms::IGUIViewParamsHandler {
public:
    Engine::Event<> agsChanged;

    void OnParams(const Forms::GUIFormArgArrayPtr& argArray) override;
    const Engine::Any& item() const { return _item; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Any _item;
};

// The "text" of a message popup; the empty text when the popup was opened without one.
class GUIViewMessagePopup : public Forms::Binding::GUIViewDataSource, public Forms::IGUIViewParamsHandler {
public:
    void OnParams(const Forms::GUIFormArgArrayPtr& argArray) override;
    const std::string& text() const { return _text; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    std::string _text;
};

// A confirmation popup's question and answer: Confirm calls the "action" it was opened
// with, then actionConfirmed; Reject raises only actionRejected. Neither closes the popup.
class GUIViewConfirmAction : public Forms::Binding::GUIViewDataSource, public Forms::IGUIViewParamsHandler {
public:
    static inline Engine::Event<> actionConfirmed;
    static inline Engine::Event<> actionRejected;

    void OnParams(const Forms::GUIFormArgArrayPtr& argArray) override;
    const std::string& message() const { return _message; }
    bool hasMessage() const { return !_message.empty(); }
    const std::shared_ptr<Forms::GUIFormArgCallback0>& action() const { return _action; }

    void Confirm();
    void Reject();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    std::shared_ptr<Forms::GUIFormArgCallback0> _action;
    std::string _message;
};

// Reads a text argument: none gives the empty text, and a value of another kind is an
// invalid cast.
std::string TextArgument(const Forms::GUIFormArgArrayPtr& argArray, const char* key);

}  // namespace Corvel::Brolt
