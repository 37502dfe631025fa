#pragma once

#include <string>
#include <vector>

#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/gui_form_arg_array.h"
#include "forms/i_value_table.h"
#include "utility/scene/hierarchy_change_handler.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Binding::Args {

// One named value: from the form's arguments when they hold the key, else from the
// nearest value table above the view that holds it. It listens to every table on its node
// and its ancestors (inactive ones too) while enabled, and finds them again when the
// hierarchy around it changes.
class GUIViewFormArg : public GUIViewDataSource,
                       public virtual IGUIViewParamsHandler,
                       public Utils::IHierarchyChangeHandler {
public:
    Engine::Event<> argChanged;
    // Set from scene data.
    std::string key = "item";

    Engine::Any value() const;
    bool hasValue() const { return _hasArgValue || _hasTableValue; }

    void OnParams(const GUIFormArgArrayPtr& argArray) override;
    void OnHierarchyChanged() override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

    GUIFormArgArrayPtr _argArray;
    std::vector<Engine::Ref<IValueTable>> _valueTables;
    bool _hasArgValue = false;
    Engine::Any _argValue;
    bool _hasTableValue = false;
    Engine::Any _tableValue;

private:
    void ReadArg();
    void RefreshTables();
    void ReleaseTables();
    void OnTableChanged();
};

// Calls the callable found under its key with the bound arguments, or, without one, its
// default messages.
class GUIViewFormArgCallback : public GUIViewFormArg {
public:
    // Set from scene data.
    std::vector<Delegates::PropertyDelegate> callbackArgs;
    std::vector<Delegates::MessageDelegate> defaultCallback;

    // A callable of as many untyped arguments as `callbackArgs` holds (none to four). More
    // arguments give a warning, a value of another kind an invalid-cast error (logged);
    // nothing is called then.
    void SendCallback();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Forms::Binding::Args
