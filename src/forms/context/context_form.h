#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/lang/any.h"
#include "forms/gui_form.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::ContextForms {

enum class ContextFormCloseOptions : int32_t {
    // Close when a press ends.
    ByClick = 0,
    // Close when a press begins.
    ByPress = 1,
};

// Asked once per frame while a context form is attached.
class IContextFormCloseEvent {
public:
    virtual ~IContextFormCloseEvent() = default;
    virtual bool NeedClose() = 0;
};

// A press anywhere, the context form itself included: the primary mouse button, else any
// touch in the phase the options name.
class DefaultContextFormCloseEvent : public IContextFormCloseEvent {
public:
    ContextFormCloseOptions closeOptions = ContextFormCloseOptions::ByClick;
    // The last answer.
    bool needClose = false;

    DefaultContextFormCloseEvent() = default;
    explicit DefaultContextFormCloseEvent(ContextFormCloseOptions options) : closeOptions(options) {}

    bool NeedClose() override;
    // Refreshes `needClose` in the same way; the framework does not call it.
    void Update();
};

struct ContextFormData {
    // The owner record (ContextFormUtils::ContextFormOwner).
    Engine::Any customData;
    std::shared_ptr<IContextFormCloseEvent> closeEvent;
    // What closing means.
    std::function<void()> close;
    Engine::Ref<Engine::Transform> followPoint;
};

// On a context form's template: asks its close event every frame and follows its point
// after the frame's updates. The data stays after the form closes until the next attach.
class ContextForm : public Engine::Behaviour {
public:
    std::shared_ptr<ContextFormData> data;

    void Init(std::shared_ptr<ContextFormData> value) { data = std::move(value); }
    // Calls the data's close, when set.
    void Close();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Update() override;
    void LateUpdate() override;
};

class ContextFormUtils {
public:
    ContextFormUtils() = delete;

    struct OpenParams {
        Engine::Ref<IGUIFormInfo> guiFormInfo;
        Engine::Ref<Engine::Transform> parent;
        Engine::Ref<Engine::Transform> point;
        GUIFormArgArrayPtr argArray;
        std::shared_ptr<IContextFormCloseEvent> closeEvent;
    };

    // Who opened a context form, and in which frame: the press that opened it cannot close it.
    class ContextFormOwner : public Engine::SharedObject, public std::enable_shared_from_this<ContextFormOwner> {
    public:
        Engine::Ref<IGUIFormInfo> guiFormInfo;
        Engine::Ref<Engine::Transform> point;
        int32_t openedAt = 0;

        std::shared_ptr<ContextFormData> ToContextFormData();
        void Close();
    };

    // Opens the form at the point; again at the same point closes it; at another point
    // moves it there, with the new arguments and its appearance played again. The form's
    // layer must make the instance inside the open (a default layer loading templates
    // immediately, or a simple layer); otherwise nothing is attached.
    static void Show(const OpenParams& openParams);
    static void ShowAndAttach(const OpenParams& openParams);
    static void HandleReshow(const OpenParams& openParams, GUIForm& form);
};

}  // namespace Corvel::Forms::ContextForms
