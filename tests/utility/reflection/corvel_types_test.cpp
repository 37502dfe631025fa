#include "utility/reflection/corvel_types.h"

#include <gtest/gtest.h>

#include "engine/reflect/registry.h"
#include "engine/reflect/type.h"

namespace CorvelTypesTests {

// The game's one registration function reaches every subsystem's block.
TEST(RegisterCorvelTypes, RegistersEverySubsystemOnce) {
    Corvel::RegisterCorvelTypes();
    const char* storedNames[] = {
        "Corvel.Reflection.ReflectionUtils,Corvel.Utils",
        "Corvel.Utils.Editor.EditorSceneNodeMarker,Corvel.Utils",
        "Corvel.EventTranslator,Corvel.Utils",
        "Corvel.Pooling.Private.SceneNodePool,Corvel.Utils",
        "Corvel.Delegates.PropertyDelegate,Corvel.DataBinding",
        "Corvel.Delegates.EventDelegate,Corvel.DataBinding",
        "Corvel.Binding.DataReceiverLinkFloat,Corvel.DataBinding",
    };
    for (const char* name : storedNames) {
        EXPECT_NE(Engine::Reflect::Registry::FindType(name), nullptr) << name;
    }
    const auto before = Engine::Reflect::Registry::FindTypesByName("PropertyDelegate").size();
    Corvel::RegisterCorvelTypes();
    EXPECT_EQ(Engine::Reflect::Registry::FindTypesByName("PropertyDelegate").size(), before);
}

}  // namespace CorvelTypesTests
