#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "binding/data_receiver.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"

namespace Engine {
class Renderer;
}

namespace Corvel::Binding {

// Switches the direct children of its node on or off with the bound flag (XOR
// `_inverse`), only when that flag changes: a child switched by other means in between
// stays as it is until the flag flips. The node itself is not touched.
class DataReceiverChildrenActive final : public DataReceiver {
public:
    // Set from scene data.
    bool _inverse = false;
    Delegates::PropertyDelegate _sourceProperty;

    bool isActive() const { return _active.value_or(false); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override { return _sourceProperty.Initialize<bool>(); }
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_sourceProperty.GetTarget()); }
    void OnUpdateReceiver() override;

private:
    std::optional<bool> _active;
};

// Sets every live target node active or inactive to the bound flag (XOR `_inverse`) at
// every update, whatever it set before.
class DataReceiverSceneNodeActive final : public DataReceiver {
public:
    // Set from scene data.
    bool _inverse = false;
    Delegates::PropertyDelegate _sourceProperty;
    std::vector<Engine::Ref<Engine::SceneNode>> _targets;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override { return _sourceProperty.Initialize<bool>(); }
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_sourceProperty.GetTarget()); }
    void OnUpdateReceiver() override;
};

// Puts the bound texture into the renderer's material at `_materialIndex` under
// `_textureKey`; nothing without such a material, or when it already holds that texture.
class DataReceiverRendererMaterialTexture final : public DataReceiver {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;
    int32_t _materialIndex = 0;
    std::string _textureKey = "_MainTex";

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_sourceProperty.GetTarget()); }
    void OnUpdateReceiver() override;

private:
    Engine::Ref<Engine::Renderer> _renderer;
};

}  // namespace Corvel::Binding
