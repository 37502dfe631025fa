/*
 * Registers the frame, popup, context and related screen types with the reflection module under
 * their "Corvel." names. Infos are registered as asset classes and the behaviours as component
 * classes, each with its base type. Fields, properties, methods and events are listed by a string
 * name, which is separate from the C++ name: renaming a member in code leaves the string as it
 * was, and changing the string breaks whatever refers to it.
 */
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "forms/gui_context_info.h"
#include "forms/gui_contexts.h"
#include "forms/gui_frame.h"
#include "forms/gui_frames.h"
#include "forms/gui_start_frame.h"

namespace Corvel {

namespace Reflect = Engine::Reflect;

// Adds no fields of its own to those of the form info base.
void GUIContextInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GUIContextInfo>(module, "Corvel.GUIContextInfo").Base<Forms::GUIFormInfo>();
}

void GUIFrameInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GUIFrameInfo>(module, "Corvel.GUIFrameInfo")
        .Base<Forms::GUIFormInfo>()
        .Field("contexts", &GUIFrameInfo::contexts);
}

// This registered name also matters to saved data: GetClassName takes a view's name from its
// registered type, and GetDataCode builds the storage key from it.
void GUIViewFrame::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIViewFrame>(module, "Corvel.GUIViewFrame").Base<Forms::Binding::GUIViewDataSource>();
}

// The hooks are listed as methods so that configured messages can call them by name, since the
// framework does not call them itself.
void GUIFrame::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIFrame>(module, "Corvel.GUIFrame")
        .Base<Forms::GUIForm>()
        .Method("SendViewsCreate", &GUIFrame::SendViewsCreate)
        .Method("SendViewsBack", &GUIFrame::SendViewsBack)
        .Method("SendViewsRestore", &GUIFrame::SendViewsRestore)
        .Method("SendViewsStack", &GUIFrame::SendViewsStack)
        .Method("Back", &GUIFrame::Back);
}

void GUIPopup::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIPopup>(module, "Corvel.GUIPopup").Base<Forms::GUIForm>();
}

void GUIContext::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIContext>(module, "Corvel.GUIContext").Base<Forms::GUIForm>();
}

// Both the event and the instance getter are static, so they belong to the class and not to one
// layer object.
void GUIFrames::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIFrames>(module, "Corvel.GUIFrames")
        .Base<Forms::GUIStackLayer>()
        .Event("stackCleared", &GUIFrames::stackCleared)
        .Property("instance", &GUIFrames::instance);
}

void GUIPopups::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIPopups>(module, "Corvel.GUIPopups")
        .Base<Forms::GUIDefaultLayer>()
        .Property("instance", &GUIPopups::instance);
}

// Based on a plain behaviour, unlike GUIFrames and GUIPopups, which are layers.
void GUIContexts::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIContexts>(module, "Corvel.GUIContexts").Base<Engine::Behaviour>();
}

// These three fields make the component configurable from data.
void GUIStartFrame::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIStartFrame>(module, "Corvel.GUIStartFrame")
        .Base<Engine::Behaviour>()
        .Field("frameInfo", &GUIStartFrame::frameInfo)
        .Field("immediate", &GUIStartFrame::immediate)
        .Field("checking", &GUIStartFrame::checking);
}

// The interface is declared beside the base because a behaviour is not a data source by itself.
void GUIBehaviour::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIBehaviour>(module, "Corvel.GUIBehaviour")
        .Base<Engine::Behaviour>()
        .Interface<Binding::IDataSource>()
        .Property("sourceEnabled", &GUIBehaviour::sourceEnabled);
}

// The three methods are reachable by these exact names, prefix included.
void GUIFrameLoginWindow::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIFrameLoginWindow>(module, "Corvel.GUIFrameLoginWindow")
        .Base<Engine::Behaviour>()
        .Method("G_SignIn", &GUIFrameLoginWindow::G_SignIn)
        .Method("G_LogOut", &GUIFrameLoginWindow::G_LogOut)
        .Method("G_Register", &GUIFrameLoginWindow::G_Register);
}

// Registered with its base alone; it offers no members by name.
void GUIFrameRideLevelFilterSelection::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GUIFrameRideLevelFilterSelection>(module, "Corvel.GUIFrameRideLevelFilterSelection")
        .Base<Engine::Behaviour>();
}

}  // namespace Corvel
