/*
 * Averages the frame rate over a stretch of game time and keeps shadows on only if the average
 * reaches a minimum. StartTest checks the two settings and launches the routine, which writes its
 * verdict and the "has run" mark back into them; the action class lets a flow trigger it.
 */
#include "app/settings/quality_tester.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/lang/format.h"

namespace Corvel::Brolt {

void QualityTester::StartTest(bool force) {
    if (shadowsSettings.get() == nullptr || testSettings.get() == nullptr) return;
    if (!shadowsSettings->boolean()) return;
    if (testSettings->boolean() && !force) return;
    Engine::Log::Info("Start quality test");
    // A forced restart drops the measurement in progress, so two routines never write a verdict
    // side by side. The "has run" mark is set only at the routine's end, so a stopped test does
    // not count as run.
    StopRoutine(_test);
    _test = StartRoutine(C_StartTest());
}

Engine::Routine QualityTester::C_StartTest() {
    float average = 0.0f;
    int32_t frames = 0;
    const float end = Engine::Time::time() + testTime;
    while (Engine::Time::time() < end) {
        const float step = Engine::Time::deltaTime();
        if (step > 0.0f) {
            ++frames;
            // Running mean of the per-frame rates, with no sum to keep: steps of 0.02 s and 0.04 s
            // give 50, then 50 + (25 - 50) / 2 = 37.5, which is below the default `minFps` of 40.
            // Frames with a zero step are skipped to avoid dividing by zero.
            average += (1.0f / step - average) / static_cast<float>(frames);
        }
        co_yield nullptr;
    }
    Engine::Log::Info(Engine::Format("Tester avg fps: {0}", average));
    if (shadowsSettings.get() != nullptr) shadowsSettings->set_boolean(average >= minFps);
    if (testSettings.get() != nullptr) testSettings->set_boolean(true);
}

void AppActionStartQualityTest::OnStartAction() {
    if (QualityTester* tester = AppModules::GetInstance<QualityTester>()) tester->StartTest(force);
}

void QualityTester::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<QualityTester>(module, "Corvel.Brolt.QualityTester")
        .Base<Engine::Behaviour>()
        .Field("testSettings", &QualityTester::testSettings)
        .Field("shadowsSettings", &QualityTester::shadowsSettings)
        .Field("testTime", &QualityTester::testTime)
        .Field("minFps", &QualityTester::minFps)
        .Method("StartTest", &QualityTester::StartTest);
}

void AppActionStartQualityTest::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<AppActionStartQualityTest>(module, "Corvel.Brolt.AppActionStartQualityTest")
        .Base<AppAction>()
        .Field("force", &AppActionStartQualityTest::force);
}

}  // namespace Corvel::Brolt
