/*
 * Takes the arguments a form is opened with and keeps them for bindings to read. Each view's
 * OnParams replaces what the previous call stored, so nothing from an earlier opening remains;
 * views that are showing then announce the change. The two popups read their arguments by key and
 * log a value of the wrong kind instead of letting the exception out. The confirmation popup also
 * holds a callback, run when the user confirms.
 */
#include "widgets/views/gui_view_arguments.h"

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

namespace {

// Raises the view's argument event, then tells its receivers, while it is shown; a handler
// of the event may destroy the view.
template <typename View>
void AnnounceArguments(View& view) {
    // A hidden view keeps its new values but tells nobody.
    if (!view.showed()) return;
    // Tests false once the view has been destroyed, so the check after the event keeps
    // MarkAsChanged off a dead object.
    const Engine::Ref<View> alive(&view);
    view.agsChanged.Invoke();
    if (alive) view.MarkAsChanged();
}

}  // namespace

std::string TextArgument(const Forms::GUIFormArgArrayPtr& argArray, const char* key) {
    if (argArray == nullptr) return {};
    const Engine::Any value = argArray->Get(key);
    if (value.IsNull()) return {};
    // Throws InvalidCastException for a value that is not text; both popups catch it.
    return value.As<std::string>();
}

void GUIViewArguments::OnParams(const Forms::GUIFormArgArrayPtr& argArray) {
    // Cleared before the null check, so a call without arguments leaves GetArg with nothing to
    // return.
    _args.clear();
    if (argArray != nullptr) {
        _args.reserve(argArray->args.size());
        // Only the values are kept, in order; their keys are dropped. With three arguments,
        // GetArg(2) gives the last one and arg4 is none.
        for (const Forms::GUIFormArg& arg : argArray->args) _args.push_back(arg.value);
    }
    AnnounceArguments(*this);
}

Engine::Any GUIViewArguments::GetArg(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= _args.size()) return {};
    return _args[static_cast<size_t>(index)];
}

void GUIViewItemArg::OnParams(const Forms::GUIFormArgArrayPtr& argArray) {
    // Assigned in either case, so a missing array also wipes the previous item.
    _item = argArray != nullptr ? argArray->Get("item") : Engine::Any();
    AnnounceArguments(*this);
}

void GUIViewMessagePopup::OnParams(const Forms::GUIFormArgArrayPtr& argArray) {
    try {
        _text = TextArgument(argArray, "text");
    } catch (const Engine::InvalidCastException& error) {
        Engine::Log::Exception(error, Engine::Ref<Engine::Object>(this));
        // The failed read left the previous text in place; without this the popup would show an
        // old message.
        _text.clear();
    }
    // A popup that is already up gets its new text shown in place.
    if (showed()) MarkAsChanged();
}

void GUIViewConfirmAction::OnParams(const Forms::GUIFormArgArrayPtr& argArray) {
    // Reset up front, so an argument that is missing or fails its cast below leaves its member
    // empty instead of keeping the last popup's.
    _action = {};
    _message.clear();
    if (argArray == nullptr) return;
    // Each argument on its own: an action of another kind still leaves the question shown.
    try {
        const Engine::Any action = argArray->Get("action");
        // Opening without an action is allowed: Confirm then raises only its event.
        if (!action.IsNull()) _action = action.As<std::shared_ptr<Forms::GUIFormArgCallback0>>();
    } catch (const Engine::InvalidCastException& error) {
        Engine::Log::Exception(error, Engine::Ref<Engine::Object>(this));
    }
    try {
        _message = TextArgument(argArray, "text");
    } catch (const Engine::InvalidCastException& error) {
        Engine::Log::Exception(error, Engine::Ref<Engine::Object>(this));
    }
}

void GUIViewConfirmAction::Confirm() {
    // A copy: the action may reopen this popup with other arguments, or destroy it.
    const std::shared_ptr<Forms::GUIFormArgCallback0> action = _action;
    // Two checks, as the pointer may be null and the callback it points to may itself be empty.
    if (action != nullptr && *action) (*action)();
    // The event is static, so raising it touches no member and works even if the action has just
    // destroyed this popup. It comes after the action, so listeners see the action's effects.
    actionConfirmed.Invoke();
}

// Being static too, this event reaches its listeners whichever popup was rejected; the stored
// action is not run.
void GUIViewConfirmAction::Reject() { actionRejected.Invoke(); }

void GUIViewArguments::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewArguments;
    // Arguments past the fifth have no property and are reached through GetArg, which counts from
    // 0.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewArguments")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Event("agsChanged", &T::agsChanged)
        .Property("arg1", &T::arg1)
        .Property("arg2", &T::arg2)
        .Property("arg3", &T::arg3)
        .Property("arg4", &T::arg4)
        .Property("arg5", &T::arg5)
        .Method("GetArg", &T::GetArg);
}

void GUIViewItemArg::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewItemArg;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewItemArg")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Event("agsChanged", &T::agsChanged)
        .Property("item", &T::item);
}

void GUIViewMessagePopup::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewMessagePopup;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewMessagePopup")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("text", &T::text);
}

void GUIViewConfirmAction::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewConfirmAction;
    // Both events are static members, so these are plain pointers and not pointers to members. The
    // stored action is not exposed.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewConfirmAction")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Event("actionConfirmed", &T::actionConfirmed)
        .Event("actionRejected", &T::actionRejected)
        .Property("message", &T::message)
        .Property("hasMessage", &T::hasMessage)
        .Method("Confirm", &T::Confirm)
        .Method("Reject", &T::Reject);
}

}  // namespace Corvel::Brolt
