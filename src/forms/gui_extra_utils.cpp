#include "forms/gui_extra_utils.h"

#include <memory>
#include <vector>

#include "core/pooling/list_pool_utils.h"
#include "forms/gui_base_layer.h"
#include "forms/gui_form.h"
#include "forms/gui_form_manager.h"
#include "forms/gui_form_manager_utils.h"
#include "forms/gui_form_utils.h"
#include "forms/gui_view.h"

namespace Corvel {

namespace {

// Marks `changed` on every state change of the layer's records for the info, and stops
// listening when the wait ends in any way.
class StateChangeWatch {
public:
    StateChangeWatch(Engine::Ref<Forms::IGUILayer> layer, const Forms::IGUIFormInfo* info)
        : layer_(layer.As<Forms::GUIBaseLayer>()) {
        if (!layer_) return;
        std::shared_ptr<bool> changed = changed_;
        handler_ = layer_->formChanged.Add([changed, info](const Engine::Ref<Forms::IGUIFormInfo>& form) {
            if (form.get() == info) *changed = true;
        });
    }
    StateChangeWatch(const StateChangeWatch&) = delete;
    StateChangeWatch& operator=(const StateChangeWatch&) = delete;
    ~StateChangeWatch() {
        if (layer_) layer_->formChanged.Remove(handler_);
    }
    bool changed() const { return *changed_; }

private:
    Engine::Ref<Forms::GUIBaseLayer> layer_;
    std::shared_ptr<bool> changed_ = std::make_shared<bool>(false);
    Engine::Event<Engine::Ref<Forms::IGUIFormInfo>>::Handler handler_;
};

}  // namespace

void GUIExtraUtils::RefreshViews(Forms::GUIForm& form) {
    Forms::GUIFormUtils::SendMessageToViews<Forms::GUIView>(form, [](Forms::GUIView& view) { view.Refresh(); });
}

Engine::Routine GUIExtraUtils::C_WaitForState(Engine::Ref<Forms::IGUIFormInfo> formInfo,
                                              Forms::GUILayerFormState state) {
    const Engine::Ref<Forms::IGUILayer> layer =
        formInfo ? Forms::GUIFormManager::GetLayer(formInfo->layer()) : Engine::Ref<Forms::IGUILayer>();
    const Forms::GUIFormRecordPtr record = layer ? Forms::GUIFormManagerUtils::FindRecord(*layer, formInfo) : nullptr;
    if (record == nullptr) co_return;
    const bool opening = state == Forms::GUILayerFormState::Showing || state == Forms::GUILayerFormState::Ready;
    const StateChangeWatch watch(layer, formInfo.get());
    const Forms::GUILayerFormState initial = record->formState();
    while (record->formState() != state) {
        const Forms::GUILayerFormState now = record->formState();
        if (opening && now == Forms::GUILayerFormState::None && (watch.changed() || now != initial)) co_return;
        co_yield nullptr;
    }
}

bool GUIExtraUtils::IsAnyTransitionsNow() {
    auto records = Pooling::ListPoolUtils::Get<Forms::GUIFormRecordPtr>();
    for (const Engine::Ref<Forms::IGUILayer>& layer : Forms::GUIFormManager::layers()) {
        if (!layer) continue;
        layer->GetRecords(*records);
        for (const Forms::GUIFormRecordPtr& record : *records) {
            const Forms::GUILayerFormState state = record->formState();
            if (state == Forms::GUILayerFormState::Showing || state == Forms::GUILayerFormState::Hiding) return true;
        }
    }
    return false;
}

}  // namespace Corvel
