#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "forms/gui_base_layer.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms {

class GUIDefaultLayer;

// The layer that opens and closes forms over frames. One record per form info, reused by
// every later open of it, and at most one process (an open or a close) per record. A
// request meeting the other process joins or cancels it; every request is answered once.
class GUIDefaultLayer : public GUIBaseLayer {
public:
    struct FormRecordProcess;

    class BaseFormProcess {
    public:
        std::weak_ptr<FormRecordProcess> parentProcess;
        GUIDefaultLayer* context = nullptr;
        Engine::RoutineHandle routine;

        virtual ~BaseFormProcess() = default;
        // Stops the routine on the layer when there is one, and forgets it.
        void Clear();
    };

    class FormOpenProcess : public BaseFormProcess {
    public:
        OpenGUIFormParams openParams;
        // In the order added; each with the number of its request, so that answers given
        // together keep the order of the requests.
        std::vector<std::pair<uint64_t, OpenCallback>> callback;

        void Add(OpenCallback call);
        void Start();
        // Answers every queued callback (each once) with {code, form}.
        void Finish(const Engine::Ref<GUIForm>& form, OpenGUIFormResultCode code);
    };

    class FormCloseProcess : public BaseFormProcess {
    public:
        CloseGUIFormParams closeParams;
        std::vector<std::pair<uint64_t, CloseCallback>> callback;

        void Add(CloseCallback call);
        void Start();
        void Finish(CloseGUIFormResultCode code);
    };

    struct FormRecordProcess {
        std::shared_ptr<GUIFormRecord> formRecord;
        std::shared_ptr<FormOpenProcess> openProcess;
        std::shared_ptr<FormCloseProcess> closeProcess;
        // Moves on whenever a process is stored or dropped, so a step that called out can
        // tell whether the call started another process for the record.
        uint64_t generation = 0;
    };

    bool loadTemplateImmediate = false;
    std::vector<std::shared_ptr<FormRecordProcess>> processList;

    void OpenForm(const OpenGUIFormParams& params, OpenCallback callback) override;
    void CloseForm(const CloseGUIFormParams& params, CloseCallback callback) override;
    void CloseAllForms() override;

    std::shared_ptr<GUIFormRecord> FindRecord(const Engine::Ref<IGUIFormInfo>& formInfo, bool create);
    std::shared_ptr<GUIFormRecord> FindRecord(const Engine::Ref<IGUIFormInfo>& formInfo) {
        return FindRecord(formInfo, false);
    }
    using GUIBaseLayer::FindRecord;
    std::shared_ptr<FormRecordProcess> FindProcess(const GUIFormRecord* record) const;

    void UpdateForm(const std::shared_ptr<GUIFormRecord>& record, const OpenGUIFormParams& params);
    static void PlaceFormToTop(const Engine::Ref<GUIForm>& form);
    // Each answers the process's callbacks, then tells the state-change handlers; false
    // when a callback started another process for the record or emptied the layer.
    bool SetShowed(const std::shared_ptr<FormRecordProcess>& process, OpenGUIFormResultCode code);
    bool SetHided(const std::shared_ptr<FormRecordProcess>& process, CloseGUIFormResultCode code);
    void ClearForm(const std::shared_ptr<FormRecordProcess>& process);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    virtual void OnClear() {}
    // After an open ended Failed and everyone was told (the stack layer mends its stack).
    virtual void OnOpenFailed(const std::shared_ptr<GUIFormRecord>& record) { (void)record; }

    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class FormOpenProcess;
    friend class FormCloseProcess;

    // What a step holds across a call out: the layer, the record's process entry and the
    // generations at the time.
    struct Token {
        Engine::Ref<GUIDefaultLayer> layer;
        std::shared_ptr<FormRecordProcess> entry;
        uint64_t generation = 0;
        uint64_t clears = 0;
    };
    Token Hold(const std::shared_ptr<FormRecordProcess>& entry);
    // Nothing started another process for the record nor emptied the layer since `token`.
    static bool Unchanged(const Token& token);
    void Forget(FormRecordProcess& entry);

    Engine::Routine C_ShowElement(std::shared_ptr<FormOpenProcess> process);
    Engine::Routine C_HideElement(std::shared_ptr<FormCloseProcess> process);
    // The open ends Failed: the record is None without instance, every waiting open gets
    // Failed with no form, the state-change handlers and formListChanged are told.
    void FailOpen(const std::shared_ptr<FormRecordProcess>& entry);
    // The hide steps without waiting, for a layer that cannot run routines.
    void HideNow(const std::shared_ptr<FormCloseProcess>& process);
    // Ends the processes that routines can no longer drive (the layer's node went
    // inactive): opens with an instance show at once, others are cancelled; closes hide
    // at once.
    void FinishProcessesNow();
    bool IsActiveLayer() const;

    uint64_t _clears = 0;
    uint64_t _requests = 0;
};

}  // namespace Corvel::Forms
