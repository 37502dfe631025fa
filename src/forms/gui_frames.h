#pragma once

#include "engine/core/ref.h"
#include "engine/lang/enumerable.h"
#include "engine/lang/event.h"
#include "engine/lang/generator.h"
#include "forms/gui_default_layer.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"
#include "forms/gui_stack_layer.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// The stack layer of the frames. The last one created is `instance()`; its stack and
// records are cleared when the current scene starts to go away.
class GUIFrames : public Forms::GUIStackLayer {
public:
    // Raised after every clear of the frame stack.
    static inline Engine::Event<> stackCleared;

    static Engine::Ref<GUIFrames> instance() { return instance_; }
    static void ResetInstance() { instance_ = {}; }

    // The info of the top entry, or none.
    Engine::Ref<Forms::IGUIFormInfo> GetCurrentFrameInfo() const;
    // The instance of the top frame's record; none for an empty stack, or a top frame
    // without a record or an instance. Makes no record.
    Engine::Ref<Forms::GUIForm> GetCurrentFrame() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnClear() override;

private:
    void OnSceneHide() { CloseAllForms(); }

    static inline Engine::Ref<GUIFrames> instance_;
};

// The default layer of the popups. The last one created is `instance()`.
class GUIPopups : public Forms::GUIDefaultLayer {
public:
    static Engine::Ref<GUIPopups> instance() { return instance_; }
    static void ResetInstance() { instance_ = {}; }

    // The instances of the Ready popup records, in record order; every enumeration reads
    // the records afresh.
    Engine::Enumerable<Engine::Ref<Forms::GUIForm>> GetCurrentPopups() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static Engine::Generator<Engine::Ref<Forms::GUIForm>> WalkPopups(Engine::Ref<GUIPopups> layer);

    static inline Engine::Ref<GUIPopups> instance_;
};

}  // namespace Corvel
