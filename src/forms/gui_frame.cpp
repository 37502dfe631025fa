/*
 * Passes a frame's create, back, restore and stack moments to those of its views that are a
 * GUIViewFrame, skipping the others by a cast.
 */
#include "forms/gui_frame.h"

#include "engine/core/log.h"
#include "forms/gui_form_utils.h"

namespace Corvel {

void GUIFrame::SendViewsCreate() {
    Forms::GUIFormUtils::SendMessageToViews<GUIViewFrame>(*this, [](GUIViewFrame& view) { view.OnCreate(); });
}

void GUIFrame::SendViewsBack() {
    Forms::GUIFormUtils::SendMessageToViews<GUIViewFrame>(*this, [](GUIViewFrame& view) { view.OnBack(); });
}

void GUIFrame::SendViewsRestore() {
    Forms::GUIFormUtils::SendMessageToViews<GUIViewFrame>(*this, [](GUIViewFrame& view) { view.OnRestore(); });
}

void GUIFrame::SendViewsStack() {
    Forms::GUIFormUtils::SendMessageToViews<GUIViewFrame>(*this, [](GUIViewFrame& view) { view.OnStack(); });
}

// Does not call SendViewsBack itself: a caller that wants the OnBack hooks must send them
// separately.
void GUIFrame::Back() {
    Engine::Log::Warning("Use Close instead of Back", Engine::Ref<Engine::Object>(this));
    Close();
}

}  // namespace Corvel
