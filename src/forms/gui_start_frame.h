#pragma once

#include "binding/data_event_receivers.h"
#include "binding/i_data_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "forms/gui_frame.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {

// Opens a scene's first frame before its own first frame; with `checking`, again at every
// scene load that gets ready while a start frame is in the loaded scenes. An unset frame
// opens nothing.
class GUIStartFrame : public Engine::Behaviour {
public:
    // Set from scene data.
    Engine::Ref<GUIFrameInfo> frameInfo;
    bool immediate = true;
    bool checking = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Open();
    void OnSceneReady();
};

// A component that is a data source which never offers a value; its receivers are updated
// on request.
class GUIBehaviour : public Engine::Behaviour, public Binding::IDataSource {
public:
    bool sourceEnabled() const override { return false; }
    Binding::DataEventReceivers& receivers() override { return _receivers; }
    virtual void OnDataChanged();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Binding::DataEventReceivers _receivers;
};

// Scene data refers to these; they have nothing to do.
class GUIFrameLoginWindow : public Engine::Behaviour {
public:
    void G_SignIn() {}
    void G_LogOut() {}
    void G_Register() {}

    static void DescribeType(Engine::Reflect::Module& module);
};

class GUIFrameRideLevelFilterSelection : public Engine::Behaviour {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel
