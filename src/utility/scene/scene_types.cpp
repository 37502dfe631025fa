/*
 * Makes the editor's scene-node marker known to the engine's reflection registry, with three of
 * its fields reachable by name. RegisterSceneTypes gives the registry a callback, which defines
 * the module and passes it to DescribeType.
 */
#include "utility/scene/scene_types.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/registry.h"
#include "utility/scene/editor_scene_node_marker.h"

namespace Corvel::Utils {

namespace Reflect = Engine::Reflect;

void Editor::EditorSceneNodeMarker::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<EditorSceneNodeMarker>(module, "Corvel.Utils.Editor.EditorSceneNodeMarker")
        .Base<Engine::Behaviour>()
        .Field("id", &EditorSceneNodeMarker::id)
        .Field("destroyOnSceneChange", &EditorSceneNodeMarker::destroyOnSceneChange)
        .Field("destroyOnPlayModeChange", &EditorSceneNodeMarker::destroyOnPlayModeChange);
}

void RegisterSceneTypes() {
    // The marker's description names Engine::Behaviour as its base, so the engine's own types are
    // registered ahead of it.
    Reflect::RegisterEngineTypes();
    Reflect::Registry::RegisterLibrary("Corvel.Utils.Scene", [] {
        Editor::EditorSceneNodeMarker::DescribeType(Reflect::Registry::DefineModule("Corvel.Utils"));
    });
}

}  // namespace Corvel::Utils
