#pragma once

#include "app/db/db_item.h"
#include "engine/core/object.h"
#include "engine/core/player_context.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/resources/resource_store.h"
#include "screens/shipped_gui_support.h"
#include "support/window_test.h"
#include "utility/reflection/corvel_types.h"

namespace ShippedGUISupport {

// A 1280 × 720 window over the shipped data. The screens, and whatever `ResetState` adds, are
// forgotten before and after each test; `module`, the GUI module a test made, is destroyed.
class ShippedWindowTest : public TestSupport::WindowTest {
protected:
    ShippedWindowTest() {
        windowWidth = 1280;
        windowHeight = 720;
    }
    void SetUp() override {
        Corvel::RegisterCorvelTypes();
        ResetAll();
        WindowTest::SetUp();
        if (!player) return;
        player->context().resources().set_dataRoot(DataRoot());
        Corvel::DB::DBList::Clear();
    }
    void TearDown() override {
        if (module != nullptr) Engine::Object::DestroyImmediate(Engine::Ref<Engine::Object>(module));
        module = nullptr;
        WindowTest::TearDown();
        ResetAll();
        Corvel::DB::DBList::Clear();
    }
    // The process-wide state of a test's own modules, beside the screens.
    virtual void ResetState() {}

    Engine::SceneNode* module = nullptr;

private:
    void ResetAll() {
        ResetScreens();
        ResetState();
    }
};

}  // namespace ShippedGUISupport
