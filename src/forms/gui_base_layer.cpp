#include "forms/gui_base_layer.h"

#include <algorithm>
#include <utility>

#include "app/db/db_resources.h"
#include "app/db/load_resource_request.h"
#include "core/pooling/pool_utils.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "utility/scene/transform_utils.h"

namespace Corvel::Forms {

void FormRecordContainer::RemoveRecord(const GUIFormRecord* record) {
    std::erase_if(formRecords, [record](const std::shared_ptr<GUIFormRecord>& item) { return item.get() == record; });
}

void FormRecordContainer::GetRecords(std::vector<GUIFormRecordPtr>& records) const {
    records.clear();
    records.insert(records.end(), formRecords.begin(), formRecords.end());
}

void LayerDefaultGUIFormClose::Close(const Engine::Ref<GUIForm>& form) {
    (void)form;  // the record chosen at creation decides what is closed
    if (!layer) {
        Engine::Log::Info("No parent layer");
        return;
    }
    CloseGUIFormParams params;
    params.id = formId;
    layer->CloseForm(params, nullptr);
}

GUIBaseLayer::~GUIBaseLayer() = default;

Engine::Ref<IGUIFormLayerInfo> GUIBaseLayer::layerInfo() const {
    return DB::DBItemReferenceUtils::Get<IGUIFormLayerInfo>(const_cast<DB::DBItemReference*>(&layerReference));
}

void GUIBaseLayer::GetRecords(std::vector<GUIFormRecordPtr>& records) const {
    formRecordContainer_.GetRecords(records);
}

void GUIBaseLayer::AddEventHandler(HandlerPtr handler) {
    if (handler != nullptr) eventHandlers.push_back(std::move(handler));
}

void GUIBaseLayer::RemoveEventHandler(const Events::ILayerEventHandler* handler) {
    auto found = std::find_if(eventHandlers.begin(), eventHandlers.end(),
                              [handler](const HandlerPtr& item) { return item.get() == handler; });
    if (found == eventHandlers.end()) return;
    const auto index = static_cast<size_t>(found - eventHandlers.begin());
    eventHandlers.erase(found);
    // A walk past the removed place would otherwise skip the handler that moved into it.
    for (size_t* next : _walks) {
        if (index < *next) --*next;
    }
}

std::shared_ptr<GUIFormRecord> GUIBaseLayer::FindRecord(int32_t id) const {
    for (const std::shared_ptr<GUIFormRecord>& record : formRecordContainer_.formRecords) {
        if (record->id_ == id) return record;
    }
    return nullptr;
}

void GUIBaseLayer::LogMissingTemplate(const IGUIFormInfo* info) {
    Engine::Log::Error(Engine::Format("No template for form {0}", info != nullptr ? info->name() : std::string()));
}

Engine::Ref<GUIForm> GUIBaseLayer::CreateFormRecordInstance(const std::shared_ptr<GUIFormRecord>& record,
                                                            Engine::Transform* formRoot) {
    const Engine::Ref<Engine::SceneNode> prototype = DB::DBUtils::LoadTemplate(record->formInfo_.get());
    if (!prototype) {
        LogMissingTemplate(record->formInfo_.get());
        return {};
    }
    const Engine::Ref<GUIForm> form = CreateInstance(record->formInfo_, *prototype, formRoot, record->id_);
    record->formInstance_ = form;
    if (form) OnFormCreated(record);
    return record->formInstance_;
}

Engine::Ref<GUIForm> GUIBaseLayer::CreateInstance(const Engine::Ref<IGUIFormInfo>& info, Engine::SceneNode& prototype,
                                                  Engine::Transform* root, int32_t formId) {
    CheckPool();
    Engine::SceneNode& node = poolManager->PoolClone(prototype, root, info && info->pool());
    const Engine::Ref<Engine::SceneNode> instance(&node);
    node.SetActive(true);
    if (!instance) return {};
    GUIForm* form = node.GetComponent<GUIForm>();
    if (form == nullptr) form = &node.AddComponent<GUIForm>();
    if (!instance) return {};
    form->formInfo = info;
    form->formClose = std::make_shared<LayerDefaultGUIFormClose>(Engine::Ref<IGUILayer>(this), formId);
    if (info) {
        node.set_name(info->name());
        // Every node of the form then finds the form's item.
        if (node.GetComponent<DB::DBResource>() == nullptr) {
            node.AddComponent<DB::DBResource>().set_item(info.get());
        }
    }
    return Engine::Ref<GUIForm>(form);
}

void GUIBaseLayer::DestroyInstance(const std::shared_ptr<GUIFormRecord>& record) {
    if (!record->formInstance_) return;
    OnFormDestroyed(record);
    if (const Engine::Ref<GUIForm> form = record->formInstance_) {
        Pooling::PoolUtils::Recycle(form->sceneNode());
    }
}

void GUIBaseLayer::AddToPool(const Engine::Ref<IGUIFormInfo>& info, bool immediate,
                             std::function<void(bool)> callback) {
    CheckPool();
    auto request = DB::DBUtils::LoadTemplateRequest(info.get(), immediate);
    _poolLoads.push_back(request);
    const Engine::Ref<GUIBaseLayer> self(this);
    const std::weak_ptr<DB::LoadResourceRequest<Engine::SceneNode>> weak = request;
    request->completed().Add([self, weak, info, callback = std::move(callback)] {
        const auto done = weak.lock();
        if (!self || done == nullptr) return;
        std::erase(self->_poolLoads, done);
        const Engine::Ref<Engine::SceneNode> prototype = done->result();
        if (!prototype) {
            LogMissingTemplate(info.get());
            if (callback) callback(false);
            return;
        }
        self->CheckPool();
        self->poolManager->Cache(*prototype, 1);
        if (callback) callback(true);
    });
    request->Start();
}

void GUIBaseLayer::CheckPool() {
    if (!poolRoot) InitPoolRoot();
    if (poolManager == nullptr) poolManager = std::make_unique<Pooling::SceneNodePoolManager>(*poolRoot);
}

void GUIBaseLayer::InitPoolRoot() {
    Engine::SceneNode& node = Engine::SceneNode::Create("Pool");
    Utils::TransformUtils::ResetPRS(node.transform(), &transform());
    poolRoot = Engine::Ref<Engine::Transform>(&node.transform());
    poolManager = std::make_unique<Pooling::SceneNodePoolManager>(*poolRoot);
}

void GUIBaseLayer::RaiseFormChanged(const GUIFormRecordPtr& record) { formChanged.Invoke(record->formInfo()); }

void GUIBaseLayer::OnFormStateChanged(const GUIFormRecordPtr& record) {
    if (InvokeEventHandler<Events::ILayerFormStateChangeHandler>(
            [&record](Events::ILayerFormStateChangeHandler& handler) { handler.OnLayerFormStateChanged(record); })) {
        RaiseFormChanged(record);
    }
}

void GUIBaseLayer::OnFormCreated(const GUIFormRecordPtr& record) {
    InvokeEventHandler<Events::ILayerFormCreateHandler>(
        [&record](Events::ILayerFormCreateHandler& handler) { handler.OnAfterFormCreated(record); });
}

void GUIBaseLayer::OnFormDestroyed(const GUIFormRecordPtr& record) {
    InvokeEventHandler<Events::ILayerFormDestroyHandler>(
        [&record](Events::ILayerFormDestroyHandler& handler) { handler.OnBeforeFormDestroyed(record); });
}

void GUIBaseLayer::InvokeBeforeShow(const GUIFormRecordPtr& record) {
    if (InvokeEventHandler<Events::ILayerFormBeforeShow>(
            [&record](Events::ILayerFormBeforeShow& handler) { handler.OnBeforeFormShow(record); })) {
        RaiseFormChanged(record);
    }
}

void GUIBaseLayer::InvokeAfterShow(const GUIFormRecordPtr& record) {
    if (InvokeEventHandler<Events::ILayerFormAfterShow>(
            [&record](Events::ILayerFormAfterShow& handler) { handler.OnAfterFormShow(record); })) {
        RaiseFormChanged(record);
    }
}

void GUIBaseLayer::InvokeBeforeHide(const GUIFormRecordPtr& record) {
    if (InvokeEventHandler<Events::ILayerFormBeforeHide>(
            [&record](Events::ILayerFormBeforeHide& handler) { handler.OnBeforeFormHide(record); })) {
        RaiseFormChanged(record);
    }
}

void GUIBaseLayer::InvokeAfterHide(const GUIFormRecordPtr& record) {
    if (InvokeEventHandler<Events::ILayerFormAfterHide>(
            [&record](Events::ILayerFormAfterHide& handler) { handler.OnAfterFormHide(record); })) {
        RaiseFormChanged(record);
    }
}

void GUIBaseLayer::OnFormListChanged() { formListChanged.Invoke(); }

void GUIBaseLayer::InvokeFormChanged(const GUIFormRecordPtr& record) { RaiseFormChanged(record); }

}  // namespace Corvel::Forms
