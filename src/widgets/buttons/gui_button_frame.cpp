/*
 * Opens a frame or popup with arguments read from bound properties. Awake prepares the property
 * delegates, and Show reads them into a named argument list, which goes to the form manager. The
 * popup path first looks for an existing record, so that a ready popup is updated in place instead
 * of being opened again.
 */
#include "widgets/buttons/gui_button_frame.h"

#include <memory>
#include <utility>

#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "forms/gui_extra_utils.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_form_utils.h"

namespace Corvel::Widgets {

namespace {

// The two buttons declare separate PropertyData types with the same members, so these helpers are
// templates over either one.
template <typename Data>
void InitializeProperties(std::vector<Data>& properties) {
    for (Data& data : properties) {
        // Delegates already initialized keep their binding. The untyped form matches the untyped
        // read in BuildArgs.
        if (!data.property.isInitialized()) data.property.template Initialize<Engine::Any>();
    }
}

// One argument per property, in order, each read now (untyped).
template <typename Data>
Forms::GUIFormArgArrayPtr BuildArgs(std::vector<Data>& properties) {
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    // By index: a property's getter may run game code that edits the list.
    for (size_t i = 0; i < properties.size(); ++i) {
        Engine::Any value = Delegates::PropertyDelegateUtils::Get<Engine::Any>(properties[i].property);
        // The getter may have shortened the list, so the index is tested again before the name is
        // read. If the getter at index 2 leaves only 2 entries, its value is dropped and the
        // arguments gathered so far are returned.
        if (i >= properties.size()) break;
        args->Add(properties[i].name, std::move(value));
    }
    return args;
}

}  // namespace

void GUIButtonFrame::Awake() { InitializeProperties(properties); }

void GUIButtonFrame::Show() {
    // Tested before the arguments are built, so a click dropped during a transition runs no
    // property getter.
    if (GUIExtraUtils::IsAnyTransitionsNow()) return;
    Forms::GUIFormArgArrayPtr args = BuildArgs(properties);
    Forms::GUIFormManagerUtils::SimpleOpen(Engine::Ref<Forms::IGUIFormInfo>(target), immediate, std::move(args));
}

void GUIButtonPopup::Awake() { InitializeProperties(properties); }

void GUIButtonPopup::Show() {
    if (GUIExtraUtils::IsAnyTransitionsNow()) return;
    // The getters have already run when ShowPopup looks at the popup's state, so they run even if
    // it then opens nothing.
    ShowPopup(target, immediate, BuildArgs(properties));
}

void GUIButtonPopup::ShowPopup(const Engine::Ref<GUIPopupInfo>& popupInfo, bool immediate,
                               Forms::GUIFormArgArrayPtr args) {
    const Engine::Ref<Forms::IGUIFormInfo> info(popupInfo);
    const Forms::GUIFormRecordPtr record = Forms::GUIFormManagerUtils::FindRecord(info);
    if (record != nullptr) {
        // ShowPopup can be called directly, without the transition test in Show, so a popup still
        // on its way in is handled here and the new arguments are dropped.
        if (record->formState() == Forms::GUILayerFormState::Showing) return;
        if (record->formState() == Forms::GUILayerFormState::Ready) {
            const Engine::Ref<Forms::GUIForm> form = record->formInstance();
            if (Forms::GUIForm* live = form.get()) {
                Forms::GUIFormUtils::SetViewsParams(*live, args);
                // Setting the parameters may run view code that destroys the form, hence the
                // second read of the reference.
                if (Forms::GUIForm* still = form.get()) GUIExtraUtils::RefreshViews(*still);
            }
            // A ready record ends the call even when its form instance is gone; nothing is opened
            // in that case.
            return;
        }
    }
    Forms::GUIFormManagerUtils::SimpleOpen(info, immediate, std::move(args));
}

void GUIButtonFrame::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIButtonFrame;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.GUIButtonFrame")
        .Base<Engine::Behaviour>()
        .Field("target", &T::target)
        .Field("immediate", &T::immediate)
        .Field("properties", &T::properties)
        .Method("Show", &T::Show)
        .Method("OnClick", &T::OnClick);
    module.Struct<PropertyData>("Corvel.Widgets.GUIButtonFrame+PropertyData")
        .Field("name", &PropertyData::name)
        .Field("property", &PropertyData::property);
}

void GUIButtonPopup::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIButtonPopup;
    Engine::ComponentClass<T>(module, "Corvel.Widgets.GUIButtonPopup")
        .Base<Engine::Behaviour>()
        .Field("target", &T::target)
        .Field("immediate", &T::immediate)
        .Field("properties", &T::properties)
        .Method("Show", &T::Show)
        .Method("OnClick", &T::OnClick)
        .Method("ShowPopup", &T::ShowPopup);
    // The nested type is registered under its owner's name, which keeps it apart from the struct
    // of the same name in GUIButtonFrame.
    module.Struct<PropertyData>("Corvel.Widgets.GUIButtonPopup+PropertyData")
        .Field("name", &PropertyData::name)
        .Field("property", &PropertyData::property);
}

}  // namespace Corvel::Widgets
