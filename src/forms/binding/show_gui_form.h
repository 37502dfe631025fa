#pragma once

#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "forms/context/context_form.h"
#include "forms/gui_form_arg_array.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Binding {

// Opens a form in its layer (or a layer of choice) with arguments read from bound
// properties at the call. Buttons and message lists call Show by name.
class ShowGUIForm : public Engine::Behaviour {
public:
    struct ArgData {
        std::string key = "Item";
        Delegates::PropertyDelegate property;
    };

    // Set from scene data.
    DB::DBItemReference _formReference;
    bool _immediate = false;
    DB::DBItemReference _customLayerReference;
    std::vector<ArgData> _args;

    void Show();

    // A new array with each property's current value (untyped) under its key, in order.
    static GUIFormArgArrayPtr BuildArgs(std::vector<ArgData>& args);

    static void DescribeType(Engine::Reflect::Module& module);
};

namespace ContextForms {

// Opens a context form at a point read from a bound property. The close event is the one
// on this node when there is one, else a default one with `closeOptions`.
class ShowContextForm : public Engine::Behaviour {
public:
    // Set from scene data.
    Forms::ContextForms::ContextFormCloseOptions closeOptions = Forms::ContextForms::ContextFormCloseOptions::ByClick;
    Engine::Ref<Engine::Transform> parent;
    DB::DBItemReference formInfo;
    Delegates::PropertyDelegate pointProperty;
    std::vector<ShowGUIForm::ArgData> args;

    void Show();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace ContextForms

}  // namespace Corvel::Forms::Binding
