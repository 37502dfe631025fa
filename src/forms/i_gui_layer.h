#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_info.h"
#include "forms/gui_layer_form_state.h"

namespace Engine {
class Transform;
}

namespace Corvel::Forms {

class GUIForm;

enum class OpenGUIFormResultCode : int32_t { Success = 0, Canceled = 1, Failed = 2 };
enum class CloseGUIFormResultCode : int32_t { Success = 0, Canceled = 1, Failed = 2, Unknown = 3 };

// One open request.
struct OpenGUIFormParams {
    Engine::Ref<IGUIFormInfo> formInfo;
    // Skips the form's appearance animation.
    bool immediate = false;
    // Parent of a new instance; none: the layer's own node.
    Engine::Ref<Engine::Transform> customFormRoot;
    GUIFormArgArrayPtr argArray;
};

struct CloseGUIFormParams {
    int32_t id = 0;
    bool immediate = false;
};

struct OpenGUIFormResult {
    OpenGUIFormResultCode resultCode = OpenGUIFormResultCode::Success;
    Engine::Ref<GUIForm> form;
};

struct CloseGUIFormResult {
    CloseGUIFormResultCode resultCode = CloseGUIFormResultCode::Success;
};

// A form inside its layer. Records are shared: whoever waits on a record's state keeps
// it alive after the layer has dropped it.
class IGUIFormRecord {
public:
    virtual ~IGUIFormRecord() = default;
    virtual int32_t id() const = 0;
    virtual Engine::Ref<IGUIFormInfo> formInfo() const = 0;
    virtual Engine::Ref<GUIForm> formInstance() const = 0;
    virtual GUILayerFormState formState() const = 0;
    virtual GUIFormArgArrayPtr argArray() const = 0;
};

using GUIFormRecordPtr = std::shared_ptr<IGUIFormRecord>;

class GUIFormRecord : public IGUIFormRecord {
public:
    int32_t id_ = 0;
    Engine::Ref<IGUIFormInfo> formInfo_;
    Engine::Ref<GUIForm> formInstance_;
    GUILayerFormState formState_ = GUILayerFormState::None;
    GUIFormArgArrayPtr argArray_;

    int32_t id() const override { return id_; }
    Engine::Ref<IGUIFormInfo> formInfo() const override { return formInfo_; }
    Engine::Ref<GUIForm> formInstance() const override { return formInstance_; }
    GUILayerFormState formState() const override { return formState_; }
    GUIFormArgArrayPtr argArray() const override { return argArray_; }
};

// A layer owns the forms opened into it and keeps one record per form. Callbacks may be
// empty; a layer calls them null-safe, and may call them later (an animated open).
class IGUILayer {
public:
    using OpenCallback = std::function<void(const OpenGUIFormResult&)>;
    using CloseCallback = std::function<void(const CloseGUIFormResult&)>;

    virtual ~IGUILayer() = default;
    virtual Engine::Ref<IGUIFormLayerInfo> layerInfo() const = 0;
    virtual void OpenForm(const OpenGUIFormParams& params, OpenCallback callback) = 0;
    virtual void CloseForm(const CloseGUIFormParams& params, CloseCallback callback) = 0;
    // Clears `records`, then appends every record in creation order.
    virtual void GetRecords(std::vector<GUIFormRecordPtr>& records) const = 0;
    virtual void CloseAllForms() = 0;
};

}  // namespace Corvel::Forms
