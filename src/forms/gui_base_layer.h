#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app/db/db_item.h"
#include "core/pooling/scene_node_pool_manager.h"
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/lang/event.h"
#include "forms/gui_form.h"
#include "forms/i_gui_layer.h"
#include "forms/layer_event_handlers.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::DB {
template <typename T>
class LoadResourceRequest;
}

namespace Corvel::Forms {

// A layer's records in order of creation, and the id counter, which a clear never resets.
class FormRecordContainer {
public:
    std::vector<std::shared_ptr<GUIFormRecord>> formRecords;
    int32_t formRecordIndex = 0;

    int32_t GenerateFormRecordId() { return formRecordIndex++; }
    void AddRecord(std::shared_ptr<GUIFormRecord> record) { formRecords.push_back(std::move(record)); }
    void RemoveRecord(const GUIFormRecord* record);
    void Clear() { formRecords.clear(); }
    void GetRecords(std::vector<GUIFormRecordPtr>& records) const;
    std::vector<std::shared_ptr<GUIFormRecord>>& GetRecordsDirect() { return formRecords; }
};

// The close handler every instance a layer makes carries: it closes the record chosen
// at creation, whatever form it is given.
class LayerDefaultGUIFormClose : public IGUIFormClose {
public:
    Engine::Ref<IGUILayer> layer;
    int32_t formId = 0;

    LayerDefaultGUIFormClose() = default;
    LayerDefaultGUIFormClose(Engine::Ref<IGUILayer> layer, int32_t formId) : layer(std::move(layer)), formId(formId) {}

    void Close(const Engine::Ref<GUIForm>& form) override;
};

// The base of the layers: records, the pool of instances under a "Pool" child, and the
// handlers told of each step of a form's life. Handlers are walked by index, re-reading
// the count, so one added during a walk is reached in it; one removed during a walk is
// not called afterwards and no other is skipped.
class GUIBaseLayer : public Engine::Behaviour, public virtual IGUILayer {
public:
    using HandlerPtr = std::shared_ptr<Events::ILayerEventHandler>;

    Engine::Event<> formListChanged;
    Engine::Event<Engine::Ref<IGUIFormInfo>> formChanged;
    DB::DBItemReference layerReference;
    Engine::Ref<Engine::Transform> poolRoot;
    std::unique_ptr<Pooling::SceneNodePoolManager> poolManager;
    std::vector<HandlerPtr> eventHandlers;

    ~GUIBaseLayer() override;

    Engine::Ref<IGUIFormLayerInfo> layerInfo() const override;
    void OpenForm(const OpenGUIFormParams& params, OpenCallback callback) override = 0;
    void CloseForm(const CloseGUIFormParams& params, CloseCallback callback) override = 0;
    void GetRecords(std::vector<GUIFormRecordPtr>& records) const override;
    void CloseAllForms() override {}

    FormRecordContainer& formRecordContainer() { return formRecordContainer_; }
    void AddEventHandler(HandlerPtr handler);
    void RemoveEventHandler(const Events::ILayerEventHandler* handler);
    std::shared_ptr<GUIFormRecord> FindRecord(int32_t id) const;

    // Loads the info's template synchronously and makes the record's instance under
    // `formRoot`; none (with the error naming the info) when the info has no template.
    Engine::Ref<GUIForm> CreateFormRecordInstance(const std::shared_ptr<GUIFormRecord>& record,
                                                  Engine::Transform* formRoot);
    Engine::Ref<GUIForm> CreateInstance(const Engine::Ref<IGUIFormInfo>& info, Engine::SceneNode& prototype,
                                        Engine::Transform* root, int32_t formId);
    void DestroyInstance(const std::shared_ptr<GUIFormRecord>& record);
    void AddToPool(const Engine::Ref<IGUIFormInfo>& info, bool immediate, std::function<void(bool)> callback);
    void CheckPool();
    void InitPoolRoot();

    // Notifications; each calls out, so a caller re-checks what it holds afterwards.
    void OnFormStateChanged(const GUIFormRecordPtr& record);
    void OnFormCreated(const GUIFormRecordPtr& record);
    void OnFormDestroyed(const GUIFormRecordPtr& record);
    void InvokeBeforeShow(const GUIFormRecordPtr& record);
    void InvokeAfterShow(const GUIFormRecordPtr& record);
    void InvokeBeforeHide(const GUIFormRecordPtr& record);
    void InvokeAfterHide(const GUIFormRecordPtr& record);
    void OnFormListChanged();
    void InvokeFormChanged(const GUIFormRecordPtr& record);

    // "No template for form {0}", logged once per failed load.
    static void LogMissingTemplate(const IGUIFormInfo* info);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Calls `call` on every handler that is a T; false when the layer went away meanwhile.
    template <typename T, typename F>
    bool InvokeEventHandler(const F& call);

    FormRecordContainer formRecordContainer_;

private:
    void RaiseFormChanged(const GUIFormRecordPtr& record);

    // Cursors of the walks under way (the index of the next handler to visit), moved back
    // when a handler before them is removed.
    std::vector<size_t*> _walks;
    std::vector<std::shared_ptr<DB::LoadResourceRequest<Engine::SceneNode>>> _poolLoads;
};

template <typename T, typename F>
bool GUIBaseLayer::InvokeEventHandler(const F& call) {
    // The cursor leaves the list on every way out, unless the layer itself went away.
    struct Walk {
        Engine::Ref<GUIBaseLayer> layer;
        size_t next = 0;
        explicit Walk(GUIBaseLayer* owner) : layer(owner) { owner->_walks.push_back(&next); }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        ~Walk() {
            if (GUIBaseLayer* owner = layer.get()) std::erase(owner->_walks, &next);
        }
    } walk(this);
    while (walk.next < eventHandlers.size()) {
        const HandlerPtr handler = eventHandlers[walk.next];
        ++walk.next;
        if (auto* typed = dynamic_cast<T*>(handler.get())) {
            try {
                call(*typed);
            } catch (const std::exception& error) {
                Engine::Log::Exception(error);
            }
            if (!walk.layer) return false;
        }
    }
    return true;
}

}  // namespace Corvel::Forms
