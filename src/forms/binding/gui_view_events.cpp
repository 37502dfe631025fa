/*
 * Runs configured messages when views are shown or hidden, and updates a view's data receivers.
 * The stack variant picks between two message lists for each case by flags that its save and load
 * calls have set beforehand.
 */
#include "forms/binding/gui_view_events.h"

#include "binding/data_binding_utils.h"
#include "binding/delegates/message_delegate_utils.h"
#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Corvel::Forms::Binding {

// The size is read again on each pass, and the owner is tested before the list is touched, as the
// list may be a member of the owner.
void InvokeMessages(Engine::Object& owner, std::vector<Delegates::MessageDelegate>& messages) {
    const Engine::Ref<Engine::Object> alive(&owner);
    // By index: a message may change the list's owner, or destroy it.
    for (size_t i = 0; alive && i < messages.size(); ++i) Delegates::MessageDelegateUtils::Invoke(messages[i]);
}

void GUIViewDataSource::OnDataChanged() { Corvel::Binding::DataBindingUtils::UpdateReceivers(*this); }

void GUIViewOnShowEvent::OnShow() {
    if (isActiveAndEnabled()) InvokeMessages(*this, messages);
}

void GUIViewOnHideEvent::OnHide() {
    if (isActiveAndEnabled()) InvokeMessages(*this, messages);
}

void GUIViewStackEvents::OnLoadData(const Json::HashPtr& data) {
    (void)data;
    _isDequeue = true;
}

void GUIViewStackEvents::OnSaveData(const Json::HashPtr& data) {
    (void)data;
    _isEnqueue = true;
}

void GUIViewStackEvents::ResetFlags() {
    _isEnqueue = false;
    _isDequeue = false;
}

// The flags are reset after the messages, even when the view is inactive and ran none, so one load
// affects one show.
void GUIViewStackEvents::OnShow() {
    const Engine::Ref<GUIViewStackEvents> self(this);
    if (isActiveAndEnabled()) InvokeMessages(*this, _isDequeue ? _showDequeue : _showEnqueue);
    if (self) ResetFlags();
}

// Leaves _isEnqueue set; the next OnShow resets it.
void GUIViewStackEvents::OnHide() {
    if (isActiveAndEnabled()) InvokeMessages(*this, _isEnqueue ? _hideEnqueue : _hideDequeue);
}

}  // namespace Corvel::Forms::Binding
