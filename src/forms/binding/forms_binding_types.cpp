/*
 * Describes the form and binding types to the reflection registry, so that their fields,
 * properties, methods and events can be found by name. Each DescribeType registers one component
 * or asset class, along with any helper struct nested in it, and RegisterFormBindingTypes runs
 * them all inside one library callback. The strings are separate from the C++ identifiers:
 * renaming a member leaves its registered name as it was, while changing a string breaks whatever
 * refers to the old name. A new type needs both its own DescribeType and a call in that callback.
 */
#include "forms/binding/forms_binding_types.h"

#include "app/app_types.h"
#include "binding/binding_registration.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "forms/binding/args/gui_form_value_table.h"
#include "forms/binding/args/gui_form_value_translator.h"
#include "forms/binding/args/gui_view_form_arg.h"
#include "forms/binding/data_receiver_form_reference.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/binding/gui_view_events.h"
#include "forms/binding/item_models.h"
#include "forms/binding/scroll_to_list_element.h"
#include "forms/binding/show_gui_form.h"
#include "forms/context/context_form.h"
#include "forms/reference/gui_form_reference_info.h"
#include "forms/reference/gui_view_form_reference.h"

namespace Corvel::Forms {

namespace Reflect = Engine::Reflect;

void FormReference::GUIFormReferenceInfo::DescribeType(Reflect::Module& module) {
    // An asset and not a component, hence AssetClass with DataAsset as the base. `formInfo` is
    // computed by a getter, so it is a property beside the field `formReference`.
    Engine::AssetClass<GUIFormReferenceInfo>(module, "Corvel.Forms.FormReference.GUIFormReferenceInfo")
        .Base<Engine::DataAsset>()
        .Field("formReference", &GUIFormReferenceInfo::formReference)
        .Property("formInfo", &GUIFormReferenceInfo::formInfo);
}

void FormReference::GUIViewFormReference::DescribeType(Reflect::Module& module) {
    using T = GUIViewFormReference;
    // `currentGUIFormInfo` is registered with a getter and a setter, so it can be assigned by name
    // as well as read; `instance` has a getter only.
    Engine::ComponentClass<T>(module, "Corvel.Forms.FormReference.GUIViewFormReference")
        .Base<GUIView>()
        .Field("formReference", &T::formReference)
        .Field("useFormArgs", &T::useFormArgs)
        .Field("hasPool", &T::hasPool)
        .Field("previewInEditor", &T::previewInEditor)
        .Property("instance", &T::instance)
        .Property("currentGUIFormInfo", &T::currentGUIFormInfo, &T::set_currentGUIFormInfo)
        .Method("RestartAppearance", &T::RestartAppearance);
}

void ContextForms::ContextForm::DescribeType(Reflect::Module& module) {
    // Only Close is offered by name, which lets a bound message close the form without C++ code.
    Engine::ComponentClass<ContextForm>(module, "Corvel.Forms.ContextForms.ContextForm")
        .Base<Engine::Behaviour>()
        .Method("Close", &ContextForm::Close);
}

namespace Binding {

void GUIViewDataSource::DescribeType(Reflect::Module& module) {
    // The IDataSource interface is declared at this level, and GUIViewFormArg names this class as
    // its base instead of repeating it.
    Engine::ComponentClass<GUIViewDataSource>(module, "Corvel.Forms.Binding.GUIViewDataSource")
        .Base<GUIView>()
        .Interface<Corvel::Binding::IDataSource>()
        .Property("sourceEnabled", &GUIViewDataSource::sourceEnabled)
        .Method("MarkAsChanged", &GUIViewDataSource::MarkAsChanged);
}

void GUIViewOnShowEvent::DescribeType(Reflect::Module& module) {
    // The same shape as GUIViewOnHideEvent below: one `messages` field on top of GUIView.
    Engine::ComponentClass<GUIViewOnShowEvent>(module, "Corvel.Forms.Binding.GUIViewOnShowEvent")
        .Base<GUIView>()
        .Field("messages", &GUIViewOnShowEvent::messages);
}

void GUIViewOnHideEvent::DescribeType(Reflect::Module& module) {
    // Registered separately from the show event although the field has the same name, since each
    // member pointer belongs to its own class.
    Engine::ComponentClass<GUIViewOnHideEvent>(module, "Corvel.Forms.Binding.GUIViewOnHideEvent")
        .Base<GUIView>()
        .Field("messages", &GUIViewOnHideEvent::messages);
}

void GUIViewStackEvents::DescribeType(Reflect::Module& module) {
    using T = GUIViewStackEvents;
    // Private and Stored are separate flags. The four show and hide fields carry both, while
    // `_isEnqueue` and `_isDequeue` are only Private: they are visible to reflection but not
    // marked as stored data.
    constexpr auto stored = Reflect::Private | Reflect::Stored;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Binding.GUIViewStackEvents")
        .Base<GUIView>()
        .Field("_showEnqueue", &T::_showEnqueue, stored)
        .Field("_showDequeue", &T::_showDequeue, stored)
        .Field("_hideEnqueue", &T::_hideEnqueue, stored)
        .Field("_hideDequeue", &T::_hideDequeue, stored)
        .Field("_isEnqueue", &T::_isEnqueue, Reflect::Private)
        .Field("_isDequeue", &T::_isDequeue, Reflect::Private)
        .Method("ResetFlags", &T::ResetFlags);
}

void ShowGUIForm::DescribeType(Reflect::Module& module) {
    using T = ShowGUIForm;
    // All four fields are set from data, so all carry Stored; Show is the entry point that can be
    // called by name.
    constexpr auto stored = Reflect::Private | Reflect::Stored;
    Engine::ComponentClass<T>(module, "Corvel.Forms.Binding.ShowGUIForm")
        .Base<Engine::Behaviour>()
        .Field("_formReference", &T::_formReference, stored)
        .Field("_immediate", &T::_immediate, stored)
        .Field("_customLayerReference", &T::_customLayerReference, stored)
        .Field("_args", &T::_args, stored)
        .Method("Show", &T::Show);
    // A plain struct goes through the module and not through ComponentClass. The plus sign in the
    // name marks it as nested in ShowGUIForm.
    module.Struct<ArgData>("Corvel.Forms.Binding.ShowGUIForm+ArgData")
        .Field("key", &ArgData::key)
        .Field("property", &ArgData::property);
}

void ContextForms::ShowContextForm::DescribeType(Reflect::Module& module) {
    using T = ShowContextForm;
    // These fields take no flags, unlike those of ShowGUIForm. The enum ContextFormCloseOptions is
    // registered separately in RegisterFormBindingTypes.
    Engine::ComponentClass<T>(module, "Corvel.Forms.Binding.ContextForms.ShowContextForm")
        .Base<Engine::Behaviour>()
        .Field("closeOptions", &T::closeOptions)
        .Field("parent", &T::parent)
        .Field("formInfo", &T::formInfo)
        .Field("pointProperty", &T::pointProperty)
        .Field("args", &T::args)
        .Method("Show", &T::Show);
}

void FormReference::DataReceiverFormReference::DescribeType(Reflect::Module& module) {
    using T = DataReceiverFormReference;
    constexpr auto stored = Reflect::Private | Reflect::Stored;
    // `_formReference` is left out on purpose of data: Init fills it from the component on the
    // same node, so a stored value would be overwritten.
    Engine::ComponentClass<T>(module, "Corvel.Forms.Binding.FormReference.DataReceiverFormReference")
        .Base<Corvel::Binding::DataReceiver>()
        .Field("_sourceProperty", &T::_sourceProperty, stored)
        .Field("_clearArgsOnChange", &T::_clearArgsOnChange, stored);
}

void FormReference::DataReceiverFormReferenceParams::DescribeType(Reflect::Module& module) {
    using T = DataReceiverFormReferenceParams;
    // Only the list of bound parameters is stored; `_view` is found again by Init.
    Engine::ComponentClass<T>(module, "Corvel.Forms.Binding.FormReference.DataReceiverFormReferenceParams")
        .Base<Corvel::Binding::DataReceiver>()
        .Field("_params", &T::_params, Reflect::Private | Reflect::Stored);
}

void FormReference::DataTranslatorDBItemGUIFormReferenceInfo::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorDBItemGUIFormReferenceInfo;
    // `formInfo` returns a Ref to IGUIFormInfo, the same type that DataReceiverFormReference
    // initializes its source property with, so the one can feed the other.
    Engine::ComponentClass<T>(module, "Corvel.Forms.Binding.FormReference.DataTranslatorDBItemGUIFormReferenceInfo")
        .Base<DB::Binding::DataTranslatorDBItemValue>()
        .Field("_key", &T::_key, Reflect::Private | Reflect::Stored)
        .Property("formInfo", &T::formInfo);
}

void DBItemModel::DescribeType(Reflect::Module& module) {
    // `dbItem` has a getter only; the rest comes from the ItemModel base.
    Engine::ComponentClass<DBItemModel>(module, "Corvel.Forms.Binding.DBItemModel")
        .Base<Corvel::Binding::ItemModel>()
        .Property("dbItem", &DBItemModel::dbItem);
}

void ItemModelSubscriber::DescribeType(Reflect::Module& module) {
    // The signature is spelled out to select the InitializeSubscribers that takes no arguments;
    // the other Method calls here let it be deduced.
    Engine::ComponentClass<ItemModelSubscriber>(module, "Corvel.Forms.Binding.ItemModelSubscriber")
        .Base<Corvel::Binding::ItemModel>()
        .Method<void()>("InitializeSubscribers", &ItemModelSubscriber::InitializeSubscribers);
}

void ItemModelIChangeable::DescribeType(Reflect::Module& module) {
    // The event is added on top of ItemModelSubscriber, so InitializeSubscribers is reached
    // through the base and is not listed again.
    Engine::ComponentClass<ItemModelIChangeable>(module, "Corvel.Forms.Binding.ItemModelIChangeable")
        .Base<ItemModelSubscriber>()
        .Event("itemStateChanged", &ItemModelIChangeable::itemStateChanged);
}

namespace Args {

void GUIFormValueTable::DescribeType(Reflect::Module& module) {
    // The `changed` event is not registered: C++ readers subscribe through IValueTable, and data
    // can raise it by calling MarkAsChanged.
    Engine::ComponentClass<GUIFormValueTable>(module, "Corvel.Forms.Binding.Args.GUIFormValueTable")
        .Base<Corvel::Binding::DataTranslator>()
        .Field("values", &GUIFormValueTable::values)
        .Property("isEnabledInEditor", &GUIFormValueTable::isEnabledInEditor)
        .Method("MarkAsChanged", &GUIFormValueTable::MarkAsChanged);
    // The element type of `values`. Its two fields have to be described as well for an entry's key
    // and bound property to be reachable by name.
    module.Struct<ValueData>("Corvel.Forms.Binding.Args.GUIFormValueTable+ValueData")
        .Field("key", &ValueData::key)
        .Field("valueProperty", &ValueData::valueProperty);
}

void GUIFormCallbackTable::DescribeType(Reflect::Module& module) {
    // Its base is Behaviour and not DataTranslator, because this table has no sources; so there is
    // no `isEnabledInEditor` here either.
    Engine::ComponentClass<GUIFormCallbackTable>(module, "Corvel.Forms.Binding.Args.GUIFormCallbackTable")
        .Base<Engine::Behaviour>()
        .Field("callbacks", &GUIFormCallbackTable::callbacks)
        .Method("MarkAsChanged", &GUIFormCallbackTable::MarkAsChanged);
    // Describes the elements of `callbacks`, each pairing a key with the message to run.
    module.Struct<CallbackData>("Corvel.Forms.Binding.Args.GUIFormCallbackTable+CallbackData")
        .Field("key", &CallbackData::key)
        .Field("message", &CallbackData::message);
}

void GUIViewFormArg::DescribeType(Reflect::Module& module) {
    // `value` and `hasValue` are getters over the argument and table results, which stay
    // unregistered themselves. ReadArg raises `argChanged` but OnTableChanged does not, so a
    // reader that also needs table changes has to follow the view as a data source.
    Engine::ComponentClass<GUIViewFormArg>(module, "Corvel.Forms.Binding.Args.GUIViewFormArg")
        .Base<GUIViewDataSource>()
        .Field("key", &GUIViewFormArg::key)
        .Property("value", &GUIViewFormArg::value)
        .Property("hasValue", &GUIViewFormArg::hasValue)
        .Event("argChanged", &GUIViewFormArg::argChanged);
}

void GUIViewFormArgCallback::DescribeType(Reflect::Module& module) {
    // `key`, `value` and `argChanged` come from the GUIViewFormArg base; only the call's own data
    // and SendCallback are added.
    Engine::ComponentClass<GUIViewFormArgCallback>(module, "Corvel.Forms.Binding.Args.GUIViewFormArgCallback")
        .Base<GUIViewFormArg>()
        .Field("callbackArgs", &GUIViewFormArgCallback::callbackArgs)
        .Field("defaultCallback", &GUIViewFormArgCallback::defaultCallback)
        .Method("SendCallback", &GUIViewFormArgCallback::SendCallback);
}

void GUIFormColorTranslator::DescribeType(Reflect::Module& module) {
    using T = GUIFormColorTranslator;
    // The base given is DataTranslator, skipping the template GUIFormValueTranslator, which is not
    // registered itself. The template's members are therefore listed here and again for
    // GUIFormObjectTranslator, and a field added to the template must be added in both places.
    Engine::ComponentClass<T>(module, "Corvel.Forms.Binding.Args.GUIFormColorTranslator")
        .Base<Corvel::Binding::DataTranslator>()
        .Field("key", &T::key)
        .Field("defaultValue", &T::defaultValue)
        .Property("value", &T::value)
        .Property("hasFormValue", &T::hasFormValue)
        .Property("isEnabledInEditor", &T::isEnabledInEditor);
}

void GUIFormObjectTranslator::DescribeType(Reflect::Module& module) {
    using T = GUIFormObjectTranslator;
    // The same names as for the color translator, but here `defaultValue` and `value` are of type
    // Engine::Any, so the member pointers come from another instantiation.
    Engine::ComponentClass<T>(module, "Corvel.Forms.Binding.Args.GUIFormObjectTranslator")
        .Base<Corvel::Binding::DataTranslator>()
        .Field("key", &T::key)
        .Field("defaultValue", &T::defaultValue)
        .Property("value", &T::value)
        .Property("hasFormValue", &T::hasFormValue)
        .Property("isEnabledInEditor", &T::isEnabledInEditor);
}

}  // namespace Args

void RegisterFormBindingTypes() {
    // The binding and database libraries go first, since types below build on bases such as
    // DataReceiver and DataTranslatorDBItemValue.
    Corvel::Binding::RegisterBindingTypes();
    DB::RegisterDBTypes();
    Reflect::Registry::RegisterLibrary("Corvel.Forms.Binding", [] {
        // The module name differs from the library name and from the Corvel.Forms prefix of the
        // types: all of them are placed in the one module "Corvel.Brolt".
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        // Both enumerators are listed by hand, so a new close option stays unknown by name until
        // it is added here.
        brolt.Enum<Forms::ContextForms::ContextFormCloseOptions>("Corvel.Forms.ContextForms.ContextFormCloseOptions")
            .Value("ByClick", Forms::ContextForms::ContextFormCloseOptions::ByClick)
            .Value("ByPress", Forms::ContextForms::ContextFormCloseOptions::ByPress);
        // Within Binding, a bare FormReference or ContextForms means the namespace nested in
        // Binding, so the outer ones need the Forms:: prefix. Compare
        // ContextForms::ShowContextForm further down, which has none.
        Forms::FormReference::GUIFormReferenceInfo::DescribeType(brolt);
        Forms::FormReference::GUIViewFormReference::DescribeType(brolt);
        Forms::ContextForms::ContextForm::DescribeType(brolt);
        // Bases come before the classes built on them: this one before GUIViewFormArg, and that
        // before GUIViewFormArgCallback. Keep that order when adding a type.
        GUIViewDataSource::DescribeType(brolt);
        GUIViewOnShowEvent::DescribeType(brolt);
        GUIViewOnHideEvent::DescribeType(brolt);
        GUIViewStackEvents::DescribeType(brolt);
        ShowGUIForm::DescribeType(brolt);
        Binding::ScrollToListElement::DescribeType(brolt);
        ContextForms::ShowContextForm::DescribeType(brolt);
        FormReference::DataReceiverFormReference::DescribeType(brolt);
        FormReference::DataReceiverFormReferenceParams::DescribeType(brolt);
        FormReference::DataTranslatorDBItemGUIFormReferenceInfo::DescribeType(brolt);
        DBItemModel::DescribeType(brolt);
        // Described before ItemModelIChangeable, which names it as its base.
        ItemModelSubscriber::DescribeType(brolt);
        ItemModelIChangeable::DescribeType(brolt);
        Args::GUIFormValueTable::DescribeType(brolt);
        Args::GUIFormCallbackTable::DescribeType(brolt);
        Args::GUIViewFormArg::DescribeType(brolt);
        Args::GUIViewFormArgCallback::DescribeType(brolt);
        Args::GUIFormColorTranslator::DescribeType(brolt);
        Args::GUIFormObjectTranslator::DescribeType(brolt);
    });
}

}  // namespace Binding

}  // namespace Corvel::Forms
