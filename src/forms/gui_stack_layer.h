#pragma once

#include <memory>
#include <vector>

#include "core/json/hash.h"
#include "engine/core/ref.h"
#include "forms/gui_default_layer.h"
#include "forms/layer_event_handlers.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms {

// A default layer with a back stack: opening another form pushes it and closes the one
// below; closing the top form pops it and opens the one below again, which gets back the
// view state it had when it was covered. All stack changes happen inside the before-open
// and before-close notifications.
class GUIStackLayer : public GUIDefaultLayer {
public:
    struct StackElementData {
        Engine::Ref<IGUIFormInfo> item;
        // Saved view state; a new, empty object per entry.
        Json::HashPtr data = std::make_shared<Json::Hash>();
        // `data` holds state not restored yet.
        bool saved = false;
    };

    class FormEventHandler : public Events::ILayerFormBeforeOpenHandler,
                             public Events::ILayerFormBeforeCloseHandler,
                             public Events::ILayerFormBeforeShow,
                             public Events::ILayerFormBeforeHide {
    public:
        Engine::Ref<GUIStackLayer> stackLayer;

        void OnBeforeFormOpen(const OpenGUIFormParams& params, const GUIFormRecordPtr& record) override;
        void OnBeforeCloseOpen(const CloseGUIFormParams& params, const GUIFormRecordPtr& record) override;
        void OnBeforeFormShow(const GUIFormRecordPtr& record) override;
        void OnBeforeFormHide(const GUIFormRecordPtr& record) override;
    };

    const std::vector<StackElementData>& stackElements() const { return _stackElements; }
    bool canGoBack() const { return _stackElements.size() > 1; }
    // The top entry, or none for an empty stack. Valid until the stack changes.
    const StackElementData* GetTopElementData() const;

    void HandleFormOpen(const OpenGUIFormParams& params, const GUIFormRecordPtr& record);
    void HandleFormClose(const CloseGUIFormParams& params, const GUIFormRecordPtr& record);
    void HandleFormBeforeShow(const GUIFormRecordPtr& record);
    void HandleFormBeforeHide(const GUIFormRecordPtr& record);
    void AddToStack(const GUIFormRecordPtr& record);
    void RemoveFromStack(const GUIFormRecordPtr& record);
    void CloseCurrentForm(const Engine::Ref<IGUIFormInfo>& item, bool immediate);
    void OpenPreviousForm(const Engine::Ref<IGUIFormInfo>& item, bool immediate);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Sets the handler's layer and registers it; a derived layer that replaces Awake calls
    // it itself.
    void BaseInitialization();
    void Awake() override { BaseInitialization(); }
    void OnClear() override;
    // The top form's open failed: it is popped and the form below opens again, as closing
    // the top would, so the screen is not left empty.
    void OnOpenFailed(const std::shared_ptr<GUIFormRecord>& record) override;

private:
    // The entry of the record's form, searched from the top down; none when absent.
    StackElementData* FindFromTop(const IGUIFormInfo* info);

    std::vector<StackElementData> _stackElements;
    std::shared_ptr<FormEventHandler> handler = std::make_shared<FormEventHandler>();
};

// A layer that opens and closes at once: one record per request, no processes; its records
// are only ever Ready or gone. No state-change, show or hide handlers are told.
class GUISimpleLayer : public GUIBaseLayer {
public:
    void OpenForm(const OpenGUIFormParams& params, OpenCallback callback) override;
    void CloseForm(const CloseGUIFormParams& params, CloseCallback callback) override;
    void CloseAllForms() override;

    // Makes, fills and shows the record's instance; none when the info has no template.
    Engine::Ref<GUIForm> CreateForm(const OpenGUIFormParams& params, const std::shared_ptr<GUIFormRecord>& record);
    void DestroyForm(const std::shared_ptr<GUIFormRecord>& record);

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Forms
