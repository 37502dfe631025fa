#include "forms/gui_events.h"

#include "forms/gui_form_manager.h"

namespace Corvel::Brolt {

namespace {

void Raise(const GUIEvents::FormEvent& event, const Forms::GUIFormRecordPtr& record) {
    // The event raises on a snapshot of its subscribers.
    if (!event.empty()) event.Invoke(record->formInfo());
}

}  // namespace

void GUIEvents::OnBeforeFormShow(const Forms::GUIFormRecordPtr& record) { Raise(beforeShow, record); }
void GUIEvents::OnAfterFormShow(const Forms::GUIFormRecordPtr& record) { Raise(afterShow, record); }
void GUIEvents::OnBeforeFormHide(const Forms::GUIFormRecordPtr& record) { Raise(beforeHide, record); }
void GUIEvents::OnAfterFormHide(const Forms::GUIFormRecordPtr& record) { Raise(afterHide, record); }
void GUIEvents::OnDequeueForm(const Forms::GUIFormRecordPtr& record) { Raise(beforeBack, record); }

void GUIEvents::OnEnable() {
    _self = std::shared_ptr<Forms::Events::ILayerEventHandler>(
        std::shared_ptr<void>(),
        static_cast<Forms::Events::ILayerEventHandler*>(static_cast<Forms::Events::ILayerFormBeforeShow*>(this)));
    _layers.clear();
    for (const Engine::Ref<Forms::IGUILayer>& layer : Forms::GUIFormManager::layers()) {
        if (const Engine::Ref<Forms::GUIDefaultLayer> followed = layer.As<Forms::GUIDefaultLayer>()) {
            followed->AddEventHandler(_self);
            _layers.push_back(followed);
        }
    }
}

void GUIEvents::OnDisable() {
    for (const Engine::Ref<Forms::GUIDefaultLayer>& layer : _layers) {
        if (layer) layer->RemoveEventHandler(_self.get());
    }
    _layers.clear();
    _self.reset();
}

}  // namespace Corvel::Brolt
