/*
 * Enters the binding's types into the reflection registry. RegisterBindingTypes is the way in: it
 * registers the engine's types, then the delegate types, and then hands RegisterBindingLibrary to
 * the registry as the function for the library "Corvel.DataBinding". That function defines two
 * modules and passes one or the other to the static DescribeType of each class, which adds its own
 * name, base and fields. The four interfaces have no such method here and are described in this
 * file. A new component needs its header above and a DescribeType call in the module its stored
 * names belong to.
 */
#include "binding/binding_registration.h"

#include "binding/activity_receivers.h"
#include "binding/component_library/data_receiver_links.h"
#include "binding/component_library/data_receiver_scene_node_active.h"
#include "binding/component_library/data_translator_table.h"
#include "binding/condition_delegate.h"
#include "binding/data_receiver.h"
#include "binding/data_receiver_i_item_model.h"
#include "binding/data_receiver_link_property.h"
#include "binding/data_source.h"
#include "binding/data_source_constants.h"
#include "binding/data_source_smooth_value.h"
#include "binding/data_translator.h"
#include "binding/data_translator_blend_colors.h"
#include "binding/data_translator_bool_formatter.h"
#include "binding/data_translator_check_property_type.h"
#include "binding/data_translator_component_in_storage.h"
#include "binding/data_translator_first_not_null.h"
#include "binding/data_translator_format_to_styled_text.h"
#include "binding/data_translator_inverse_lerp_int.h"
#include "binding/data_translator_is_equal.h"
#include "binding/data_translator_multiply_color.h"
#include "binding/data_translator_progress_sum.h"
#include "binding/data_translator_property_table.h"
#include "binding/data_translator_simple_blend_color.h"
#include "binding/data_translator_source_enabled.h"
#include "binding/data_translator_tables.h"
#include "binding/data_translator_text_formatter.h"
#include "binding/data_translator_timer_listener.h"
#include "binding/data_translator_to_list.h"
#include "binding/delayed_message.h"
#include "binding/delegates/delegate_types.h"
#include "binding/disable_message.h"
#include "binding/enable_message.h"
#include "binding/event_translator.h"
#include "binding/i_data_receiver.h"
#include "binding/i_data_source.h"
#include "binding/i_editor_script.h"
#include "binding/i_item_model.h"
#include "binding/item_model.h"
#include "binding/list_selection_receivers.h"
#include "binding/message_table.h"
#include "binding/message_with_params.h"
#include "binding/send_message_loop.h"
#include "binding/simple_counter.h"
#include "binding/start_message.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"

namespace Corvel::Binding {

namespace {

// The names given here are strings apart from the C++ ones, so renaming a member in C++ does not
// rename it for reflection. The item of IItemModel is the one property described with a setter as
// well; the others are given a getter only.
void DescribeInterfaces(Engine::Reflect::Module& module) {
    module.Interface<IDataSource>("Corvel.Binding.IDataSource").Property("sourceEnabled", &IDataSource::sourceEnabled);
    module.Interface<IDataReceiver>("Corvel.Binding.IDataReceiver")
        .Property("priority", &IDataReceiver::priority)
        .Property("receiverEnabled", &IDataReceiver::receiverEnabled)
        .Method("UpdateReceiver", &IDataReceiver::UpdateReceiver);
    module.Interface<IItemModel>("Corvel.Binding.IItemModel")
        .Property("item", &IItemModel::item, &IItemModel::set_item);
    module.Interface<IEditorScript>("Corvel.Binding.IEditorScript")
        .Property("isEnabledInEditor", &IEditorScript::isEnabledInEditor);
}

void RegisterBindingLibrary() {
    // The module is part of how stored type names are told apart, so moving a class from this
    // module to the one defined further down changes how stored data refers to it.
    Engine::Reflect::Module& binding = Engine::Reflect::Registry::DefineModule("Corvel.DataBinding");
    DescribeInterfaces(binding);
    // Core.
    DataSource::DescribeType(binding);
    // The receivers name this class as their base in their own descriptions, and it is described
    // ahead of them. Keep the interfaces and these core types in front when adding to the list.
    DataReceiver::DescribeType(binding);
    DataTranslator::DescribeType(binding);
    // Translators.
    DataTranslatorTimerListener::DescribeType(binding);
    DataTranslatorBlendColors::DescribeType(binding);
    DataTranslatorSimpleBlendColor::DescribeType(binding);
    DataTranslatorBoolFormatter::DescribeType(binding);
    DataTranslatorTextFormatter::DescribeType(binding);
    DataTranslatorFormatToStyledText::DescribeType(binding);
    // Classes from the Extended::Binding namespace go into the same module as the rest; the C++
    // namespace has no say in which module a class joins, only the argument does.
    Extended::Binding::DataTranslatorFirstNotNull::DescribeType(binding);
    DataTranslatorCheckPropertyType::DescribeType(binding);
    DataTranslatorComponentInStorage::DescribeType(binding);
    DataTranslatorInverseLerpInt::DescribeType(binding);
    DataTranslatorIsEqual::DescribeType(binding);
    DataTranslatorToList::DescribeType(binding);
    // Item models, conditions and messages.
    ItemModel::DescribeType(binding);
    DataReceiverIItemModel::DescribeType(binding);
    ConditionDelegate::DescribeType(binding);
    MessageTable::DescribeType(binding);
    MessageWithParams::DescribeType(binding);
    SendMessageLoop::DescribeType(binding);
    StartMessage::DescribeType(binding);
    Extended::Binding::EnableMessage::DescribeType(binding);
    Extended::Binding::DisableMessage::DescribeType(binding);
    Extended::Binding::DelayedMessage::DescribeType(binding);
    EventTranslator::DescribeType(binding);
    // Tables.
    DataTranslatorColorTable::DescribeType(binding);
    DataTranslatorFloatTable::DescribeType(binding);
    DataTranslatorIntTable::DescribeType(binding);
    DataTranslatorStringTable::DescribeType(binding);
    DataTranslatorEngineObjectTable::DescribeType(binding);
    DataTranslatorVector2Table::DescribeType(binding);
    DataTranslatorVector3Table::DescribeType(binding);
    DataTranslatorPropertyTable::DescribeType(binding);
    // Links.
    DataReceiverLinkBool::DescribeType(binding);
    // Each link class is a separate component for one value type, so each needs its own line;
    // describing the shared base alone would not register them.
    DataReceiverLinkColor::DescribeType(binding);
    DataReceiverLinkFloat::DescribeType(binding);
    DataReceiverLinkInt::DescribeType(binding);
    DataReceiverLinkObject::DescribeType(binding);
    DataReceiverLinkString::DescribeType(binding);
    DataReceiverLinkVector2::DescribeType(binding);
    DataReceiverLinkVector3::DescribeType(binding);
    // Value sources, counters and sums.
    DataSourceConstantFloat::DescribeType(binding);
    DataSourceConstantInt::DescribeType(binding);
    DataSourceConstantString::DescribeType(binding);
    DataSourceConstantEngineObject::DescribeType(binding);
    DataSourceSmoothValue::DescribeType(binding);
    Extended::Binding::SimpleCounter::DescribeType(binding);
    DataTranslatorProgressSum::DescribeType(binding);
    DataTranslatorMultiplyColor::DescribeType(binding);
    DataTranslatorSourceEnabled::DescribeType(binding);
    // List, selection and activity receivers.
    DataReceiverGUIListItems::DescribeType(binding);
    Extended::Binding::DataReceiverListSelectionGroup::DescribeType(binding);
    DataReceiverSelectionGroupItem::DescribeType(binding);
    SelectionGroupMessage::DescribeType(binding);
    DataTranslatorFillListWithEmpty::DescribeType(binding);
    DataReceiverChildrenActive::DescribeType(binding);
    // Two classes bear this name. This one sets a whole list of target nodes at every update,
    // while the one in ComponentLibrary, described last, switches its own node and only when the
    // flag changes.
    DataReceiverSceneNodeActive::DescribeType(binding);
    DataReceiverRendererMaterialTexture::DescribeType(binding);

    // The application's older tables and links keep the library's names; their module
    // tells them apart in stored type names.
    Engine::Reflect::Module& application = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
    // The ComponentLibrary qualifier matters: for a name that both namespaces have, such as
    // DataReceiverLinkBool, leaving it out would pick the library's class and describe that one a
    // second time, in the wrong module. Both are then called
    // "Corvel.Binding.DataReceiverLinkBool", and only the module argument separates them.
    ComponentLibrary::DataTranslatorColorTable::DescribeType(application);
    ComponentLibrary::DataTranslatorInt32Table::DescribeType(application);
    ComponentLibrary::DataTranslatorTextTable::DescribeType(application);
    ComponentLibrary::DataTranslatorVector3Table::DescribeType(application);
    ComponentLibrary::DataReceiverLinkBool::DescribeType(application);
    ComponentLibrary::DataReceiverLinkFloat::DescribeType(application);
    ComponentLibrary::DataReceiverLinkInt::DescribeType(application);
    ComponentLibrary::DataReceiverLinkObject::DescribeType(application);
    ComponentLibrary::DataReceiverLinkString::DescribeType(application);
    ComponentLibrary::DataReceiverLinkVector3::DescribeType(application);
    // List, selection and activity receivers.
    ComponentLibrary::DataReceiverSceneNodeActive::DescribeType(application);
}

}  // namespace

// The order goes from the general to the specific: the components' fields are of delegate and
// engine types, which are registered first. The library function is passed by address and not
// called here, so when it runs is up to the registry.
void RegisterBindingTypes() {
    Engine::Reflect::RegisterEngineTypes();
    Delegates::RegisterDelegateTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.DataBinding", &RegisterBindingLibrary);
}

}  // namespace Corvel::Binding
