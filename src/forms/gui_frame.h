#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"
#include "forms/gui_context_info.h"
#include "forms/gui_form.h"
#include "forms/gui_form_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// The info of a full-screen page on the frame stack.
class GUIFrameInfo : public Forms::GUIFormInfo {
public:
    // Set from data: the context forms this frame keeps open while it is the current one.
    std::vector<Engine::Ref<GUIContextInfo>> contexts;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A view on a frame with hooks for the frame's own moments. The framework never calls them
// itself: screens and configured messages do, through the frame's SendViews calls.
class GUIViewFrame : public Forms::Binding::GUIViewDataSource {
public:
    virtual void OnCreate() {}
    virtual void OnBack() {}
    virtual void OnRestore() {}
    virtual void OnStack() {}

    static void DescribeType(Engine::Reflect::Module& module);
};

// A frame's form.
class GUIFrame : public Forms::GUIForm {
public:
    // Each calls its hook on every GUIViewFrame among the frame's views, in view order.
    void SendViewsCreate();
    void SendViewsBack();
    void SendViewsRestore();
    void SendViewsStack();
    // Closes, with a warning: closing is what is meant.
    void Back();

    static void DescribeType(Engine::Reflect::Module& module);
};

class GUIPopup : public Forms::GUIForm {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

class GUIContext : public Forms::GUIForm {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel
