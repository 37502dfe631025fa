#pragma once

#include "app/settings/setting_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "screens/app_action.h"

namespace Corvel::Brolt {

// Measures the frame rate once per device and turns shadows off where it is below
// `minFps`. The result lives in two settings: the test has run, and shadows on.
class QualityTester : public Engine::Behaviour {
public:
    Engine::Ref<SettingInfo> testSettings;
    Engine::Ref<SettingInfo> shadowsSettings;
    float testTime = 5.0f;  // seconds of game time
    float minFps = 40.0f;

    // Nothing while shadows are off, or once the test has run unless forced.
    void StartTest(bool force);

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Routine C_StartTest();

    Engine::RoutineHandle _test;
};

// The flow step that starts the quality test; it is finished at once.
class AppActionStartQualityTest : public AppAction {
public:
    bool force = false;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnStartAction() override;
};

}  // namespace Corvel::Brolt
