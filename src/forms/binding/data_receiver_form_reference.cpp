/*
 * Feeds a form reference view on the same node from bound properties: one receiver chooses the
 * nested form, another supplies its arguments, and a translator reads a form info from a database
 * item. Both receivers find the view in Init and fail without it. Later updates go through a Ref,
 * so they do nothing once the view is gone.
 */
#include "forms/binding/data_receiver_form_reference.h"

#include <memory>

#include "app/db/db_resources.h"
#include "binding/delegates/property_delegate_utils.h"
#include "forms/gui_form_arg_array.h"
#include "forms/reference/gui_form_reference_info.h"

namespace Corvel::Forms::Binding::FormReference {

using Forms::FormReference::GUIFormReferenceInfo;
using Forms::FormReference::GUIViewFormReference;

bool DataReceiverFormReference::Init() {
    _formReference = Engine::Ref<GUIViewFormReference>(GetComponent<GUIViewFormReference>());
    if (!_formReference) return false;
    return _sourceProperty.Initialize<Engine::Ref<IGUIFormInfo>>();
}

void DataReceiverFormReference::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_sourceProperty.GetTarget());
}

void DataReceiverFormReference::OnUpdateReceiver() {
    const auto formInfo = Delegates::PropertyDelegateUtils::Get<Engine::Ref<IGUIFormInfo>>(_sourceProperty);
    GUIViewFormReference* view = _formReference.get();
    if (view == nullptr) return;
    // Compared by address, so an update that yields the same form info does not set the nested
    // form up again. Null counts as a difference while a form is set and is passed on as well.
    if (formInfo.get() != view->currentGUIFormInfo().get()) SetupForm(formInfo);
}

void DataReceiverFormReference::SetupForm(const Engine::Ref<IGUIFormInfo>& formInfo) {
    if (GUIViewFormReference* view = _formReference.get()) view->Init(formInfo, _clearArgsOnChange);
}

bool DataReceiverFormReferenceParams::Init() {
    _view = Engine::Ref<GUIViewFormReference>(GetComponent<GUIViewFormReference>());
    if (!_view) return false;
    bool result = true;
    // Each property is initialized even after a failure, because the call stands before the &&.
    for (Delegates::PropertyDelegate& property : _params) result = property.Initialize<Engine::Any>() && result;
    return result;
}

void DataReceiverFormReferenceParams::GetDataSources(IDataSourceApplier& applier) {
    for (const Delegates::PropertyDelegate& property : _params) applier.ApplyDataSource(property.GetTarget());
}

void DataReceiverFormReferenceParams::OnUpdateReceiver() {
    // A new array at each update keeps values from piling up: two parameters give two "item"
    // entries every time, not four after the second update.
    auto args = std::make_shared<GUIFormArgArray>();
    for (Delegates::PropertyDelegate& property : _params) {
        args->Add("item", Delegates::PropertyDelegateUtils::Get<Engine::Any>(property));
    }
    if (GUIViewFormReference* view = _view.get()) view->SetContextParams(args);
}

Engine::Ref<IGUIFormInfo> DataTranslatorDBItemGUIFormReferenceInfo::formInfo() const {
    // No item, or no reference asset under the key, gives an empty Ref. The asset is looked up at
    // each call, so a changed item needs no reset here.
    if (!_item) return {};
    const Engine::Ref<GUIFormReferenceInfo> reference = DB::DBUtils::Load<GUIFormReferenceInfo>(_item.get(), _key);
    if (!reference) return {};
    return reference->formInfo();
}

}  // namespace Corvel::Forms::Binding::FormReference
