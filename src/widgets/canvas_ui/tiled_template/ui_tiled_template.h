#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/pooling/scene_node_pool_manager.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/math/vector2.h"
#include "widgets/canvas_ui/ui_layout_direction.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::CanvasUI::TiledTemplate {

// Keeps a number of instances of one template as children of its node, taken from and
// given back to a pool; a layout group on the node arranges them. The count is checked in
// every Update.
class UITiledTemplateBase : public Engine::Behaviour {
public:
    // More tiles than this are never built (a count bound from data, a tiny element size).
    static constexpr int32_t kMaxTiles = 1000;

    struct TileData {
        Engine::Ref<Engine::SceneNode> tileTemplate;
        Engine::Ref<Engine::SceneNode> tileInstance;
    };

    Engine::Ref<Engine::SceneNode> templateNode;

    const std::vector<TileData>& tiles() const { return tiles_; }
    int32_t lastUpdateHash() const { return lastUpdateHash_; }

    // Rebuilds when the count or the template changed since the last build, or when forced.
    void DoUpdate(bool force);
    void ForceUpdate(int32_t count) { ForceUpdate(true, count); }
    void ForceUpdate(bool usePool, int32_t count);
    int32_t GetElementCountInternal() const;
    static int32_t CalculateHash(const Engine::SceneNode* tileTemplate, int32_t count);
    bool CanReuseTile(const TileData& tile) const;
    TileData CreateTile(int32_t index);
    Engine::SceneNode& CreateTileInstance(Engine::SceneNode& tileTemplate);
    void InitTileInstance(Engine::SceneNode& node, int32_t index);
    static void DestroyTile(const TileData& tile);
    // Destroys every child, forgets the tiles and the pools, and resets the hash.
    void EditorClear();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    virtual int32_t GetElementCount() const = 0;
    virtual void InitElement(Engine::SceneNode& node) { (void)node; }

    void Update() override;

private:
    std::unique_ptr<Pooling::SceneNodePoolManager> pools_;
    std::vector<TileData> tiles_;
    int32_t lastUpdateHash_ = 0;
    bool started_ = false;
    // What the last build was for: a change whose hash equals the old one is still seen.
    Engine::Ref<Engine::SceneNode> builtTemplate_;
    int32_t builtCount_ = -1;
    int32_t warnedCount_ = -1;
};

// A fixed number of tiles (none when negative).
class UITiledTemplateDefault : public UITiledTemplateBase {
public:
    int32_t count = 0;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    int32_t GetElementCount() const override { return count; }
};

// As many tiles of `elementSize` as fit in the node's rectangle along `direction`.
class UITiledTemplateByRectSize : public UITiledTemplateBase {
public:
    UILayoutDirection::Mode direction = UILayoutDirection::Mode::None;
    Engine::Vector2 elementSize{100.0f, 100.0f};
    bool ceil = false;

    Engine::Vector2 GetCurrentSize() const;
    // floor (or ceil) of available ÷ size; 0 for a quotient that is not finite or negative.
    int32_t CalculateCount(float available, float size) const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    int32_t GetElementCount() const override;
};

}  // namespace Corvel::CanvasUI::TiledTemplate
