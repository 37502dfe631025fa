/*
 * Resolves one key from two places, the form's arguments and the value tables above, and keeps
 * both results side by side with a flag for each. New arguments go through ReadArg, and table or
 * hierarchy changes end in OnTableChanged; both finish by reporting a data change. The callback
 * variant uses the resolved value as a function and falls back to its default messages. Listeners,
 * table reads and messages can run foreign code that destroys the view, so a Ref to itself is
 * tested before members are used again.
 */
#include "forms/binding/args/gui_view_form_arg.h"

#include <memory>
#include <span>
#include <utility>

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/log.h"
#include "engine/lang/errors.h"
#include "engine/lang/format.h"

namespace Corvel::Forms::Binding::Args {

Engine::Any GUIViewFormArg::value() const {
    // The flags decide, not the values: an argument reported as present hides the table's value
    // even when it is null.
    if (_hasArgValue) return _argValue;
    if (_hasTableValue) return _tableValue;
    return {};
}

void GUIViewFormArg::OnParams(const GUIFormArgArrayPtr& argArray) {
    _argArray = argArray;
    ReadArg();
}

void GUIViewFormArg::ReadArg() {
    _argValue = Engine::Any();
    _hasArgValue = false;
    if (_argArray != nullptr) _hasArgValue = _argArray->GetValue(key, _argValue);
    // Taken before the event, because a listener of argChanged may destroy this view.
    const Engine::Ref<GUIViewFormArg> self(this);
    argChanged.Invoke();
    if (self) OnDataChanged();
}

void GUIViewFormArg::OnHierarchyChanged() {
    // Ignored while disabled, since OnEnable searches for the tables again.
    if (isActiveAndEnabled()) RefreshTables();
}

void GUIViewFormArg::OnEnable() { RefreshTables(); }

void GUIViewFormArg::OnDisable() { ReleaseTables(); }

void GUIViewFormArg::ReleaseTables() {
    for (const Engine::Ref<IValueTable>& table : _valueTables) {
        // Tables destroyed in the meantime have no subscription left to remove and are skipped.
        if (IValueTable* live = table.get()) live->changed().Remove(this, &GUIViewFormArg::OnTableChanged);
    }
    _valueTables.clear();
}

void GUIViewFormArg::RefreshTables() {
    // Releasing first keeps one subscription per table; a second refresh would otherwise add the
    // handler twice.
    ReleaseTables();
    for (IValueTable* table : sceneNode().GetComponentsInParent<IValueTable>(true)) {
        _valueTables.emplace_back(table);
        table->changed().Add(this, &GUIViewFormArg::OnTableChanged);
    }
    // Read at once, as the tables may have been filled before this view subscribed.
    OnTableChanged();
}

void GUIViewFormArg::OnTableChanged() {
    _hasTableValue = false;
    _tableValue = Engine::Any();
    // A copy: reading a table may run bindings that change the list.
    const std::vector<Engine::Ref<IValueTable>> tables = _valueTables;
    const Engine::Ref<GUIViewFormArg> self(this);
    for (const Engine::Ref<IValueTable>& table : tables) {
        IValueTable* live = table.get();
        if (live == nullptr) continue;
        Engine::Any found;
        // A table that does not answer passes the search on: if the nearest lacks the key and the
        // next has it, the next one's value is taken.
        if (live->GetValue(key, found)) {
            if (!self) return;
            _tableValue = std::move(found);
            _hasTableValue = true;
            break;
        }
        if (!self) return;
    }
    // Reported even when no table answered, so that a value that has gone away is noticed too.
    OnDataChanged();
}

namespace {

// The callable of that many arguments; an invalid-cast error, logged, for a value of
// another kind. Taken apart from the call, so that an error of the callable's own casts
// still reaches the caller.
template <typename Callback, size_t... I>
void CallWith(const Engine::Any& callable, const std::vector<Engine::Any>& args,
              const Engine::Ref<Engine::Object>& context, std::index_sequence<I...>) {
    std::shared_ptr<Callback> function;
    try {
        function = callable.As<std::shared_ptr<Callback>>();
    } catch (const Engine::InvalidCastException& error) {
        Engine::Log::Exception(error, context);
        return;
    }
    // The indices expand to one argument each, so two give (args[0], args[1]); their count must
    // equal args.size(). A null or empty function is skipped silently.
    if (function != nullptr && *function) (*function)(args[I]...);
}

void CallByCount(const Engine::Any& callable, const std::vector<Engine::Any>& args,
                 const Engine::Ref<Engine::Object>& context) {
    // The number of bound arguments picks the expected type: with two, the value must hold a
    // GUIFormArgCallback2, and a callable of one argument ends in the logged cast error.
    switch (args.size()) {
        case 0:
            CallWith<GUIFormArgCallback0>(callable, args, context, std::make_index_sequence<0>());
            break;
        case 1:
            CallWith<GUIFormArgCallback1>(callable, args, context, std::make_index_sequence<1>());
            break;
        case 2:
            CallWith<GUIFormArgCallback2>(callable, args, context, std::make_index_sequence<2>());
            break;
        case 3:
            CallWith<GUIFormArgCallback3>(callable, args, context, std::make_index_sequence<3>());
            break;
        case 4:
            CallWith<GUIFormArgCallback4>(callable, args, context, std::make_index_sequence<4>());
            break;
        default:
            Engine::Log::Warning(Engine::Format("Unsupported arg count ({0})", static_cast<int32_t>(args.size())),
                                 context);
            break;
    }
}

}  // namespace

void GUIViewFormArgCallback::SendCallback() {
    std::vector<Engine::Any> args;
    args.reserve(callbackArgs.size());
    for (Delegates::PropertyDelegate& property : callbackArgs) {
        args.push_back(Delegates::PropertyDelegateUtils::Get<Engine::Any>(property));
    }
    if (hasValue()) {
        // A copy, so the callable stays alive even if running it replaces the value held here.
        const Engine::Any chosen = _hasArgValue ? _argValue : _tableValue;
        if (!chosen.IsNull()) {
            CallByCount(chosen, args, Engine::Ref<Engine::Object>(this));
            // Returns even if the call was refused with a log entry; the default messages run only
            // when there is no value or a null one.
            return;
        }
    }
    const Engine::Ref<GUIViewFormArgCallback> self(this);
    const auto count = static_cast<int32_t>(args.size());
    // `self` is tested before defaultCallback is touched, as the previous message may have
    // destroyed this view.
    for (size_t i = 0; self && i < defaultCallback.size(); ++i) {
        Delegates::MessageDelegate& message = defaultCallback[i];
        if (!message.isInitialized()) message.Initialize(true, count);
        message.InvokeWithArgs(std::span<Engine::Any>(args));
    }
}

}  // namespace Corvel::Forms::Binding::Args
