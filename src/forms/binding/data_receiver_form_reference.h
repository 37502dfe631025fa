#pragma once

#include <string>
#include <vector>

#include "app/db/binding/data_translator_db_item_value.h"
#include "binding/data_receiver.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/ref.h"
#include "forms/gui_form_info.h"
#include "forms/reference/gui_view_form_reference.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Binding::FormReference {

// Switches the nested form of the form reference view on its node to the bound form info.
class DataReceiverFormReference : public Corvel::Binding::DataReceiver {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;
    bool _clearArgsOnChange = true;

    Engine::Ref<Forms::FormReference::GUIViewFormReference> _formReference;

    void SetupForm(const Engine::Ref<IGUIFormInfo>& formInfo);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;
};

// Hands the bound values, each under the key "item" and in order, to the nested form of
// the form reference view on its node. Look-ups take the first entry of a key, so the
// nested views that read "item" see the first value.
class DataReceiverFormReferenceParams : public Corvel::Binding::DataReceiver {
public:
    // Set from scene data.
    std::vector<Delegates::PropertyDelegate> _params;

    Engine::Ref<Forms::FormReference::GUIViewFormReference> _view;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void OnUpdateReceiver() override;
};

// The form info that the bound item names in its form reference sub-asset.
class DataTranslatorDBItemGUIFormReferenceInfo : public DB::Binding::DataTranslatorDBItemValue {
public:
    // Set from scene data: the sub-asset's key under the item.
    std::string _key = "Form";

    Engine::Ref<IGUIFormInfo> formInfo() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Forms::Binding::FormReference
