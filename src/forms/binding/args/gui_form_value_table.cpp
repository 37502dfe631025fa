/*
 * Answers look-ups by key from lists of entries: one table reads a bound property at each call,
 * the other wraps an entry's message in a callable. Both reset the output first, so a failed
 * look-up leaves null and not an old value. Nothing read is cached, so readers have to ask again
 * when `changed` is raised.
 */
#include "forms/binding/args/gui_form_value_table.h"

#include <memory>

#include "binding/delegates/message_delegate_utils.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/ref.h"
#include "forms/gui_form_arg_array.h"

namespace Corvel::Forms::Binding::Args {

bool GUIFormValueTable::GetValue(std::string_view key, Engine::Any& value) const {
    value = Engine::Any();
    if (!CanGetValue()) return false;
    for (const ValueData& entry : values) {
        if (!GUIFormArgUtils::IsSameKey(entry.key, key)) continue;
        // Reading binds the delegate on first use, which changes it but not the table.
        value = Delegates::PropertyDelegateUtils::Get<Engine::Any>(const_cast<ValueData&>(entry).valueProperty);
        return true;
    }
    return false;
}

bool GUIFormValueTable::Init() {
    bool result = true;
    // Initialize stands before the &&, so the remaining entries are still bound after one fails,
    // though the result stays false.
    for (ValueData& entry : values) result = entry.valueProperty.Initialize<Engine::Any>() && result;
    return result;
}

void GUIFormValueTable::GetDataSources(IDataSourceApplier& applier) {
    for (const ValueData& entry : values) applier.ApplyDataSource(entry.valueProperty.GetTarget());
}

void GUIFormValueTable::PrepareData(bool& changed) {
    // Set without comparing, since the table keeps no earlier values to compare with.
    changed = true;
    MarkAsChanged();
}

bool GUIFormCallbackTable::GetValue(std::string_view key, Engine::Any& value) const {
    value = Engine::Any();
    for (size_t i = 0; i < callbacks.size(); ++i) {
        if (!GUIFormArgUtils::IsSameKey(callbacks[i].key, key)) continue;
        // The callable may outlive the table, and the vector may reallocate, so it holds a Ref and
        // an index rather than an entry's address.
        const Engine::Ref<GUIFormCallbackTable> table(const_cast<GUIFormCallbackTable*>(this));
        // Runs the entry's message while the table lives and still has that entry.
        value = Engine::Any(std::make_shared<GUIFormArgCallback0>([table, i] {
            GUIFormCallbackTable* live = table.get();
            if (live != nullptr && i < live->callbacks.size()) {
                Delegates::MessageDelegateUtils::Invoke(live->callbacks[i].message);
            }
        }));
        return true;
    }
    return false;
}

void GUIFormCallbackTable::OnEnable() {
    for (CallbackData& entry : callbacks) {
        // OnEnable runs at every enable, so messages already bound are skipped. The zero matches
        // the callable, which passes no arguments.
        if (!entry.message.isInitialized()) entry.message.Initialize(true, 0);
    }
}

}  // namespace Corvel::Forms::Binding::Args
