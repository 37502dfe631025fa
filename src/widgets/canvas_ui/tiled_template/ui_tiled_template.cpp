/*
 * Keeps the list of tiles in step with a template and a wanted count. Update runs DoUpdate, which
 * compares both with the last build and calls ForceUpdate only on a difference; that gives back
 * unusable tiles, then surplus ones, and creates what is lacking. Subclasses supply the count,
 * either a fixed number or one derived from the node's rectangle. Pool and element callbacks may
 * destroy the component, so after each such call a Ref to it is tested before members are used
 * again.
 */
#include "widgets/canvas_ui/tiled_template/ui_tiled_template.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "core/jobs/common_utils.h"
#include "core/pooling/scene_node_pool.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/rect_transform.h"
#include "engine/lang/format.h"
#include "utility/scene/hierarchy_utils.h"

namespace Corvel::CanvasUI::TiledTemplate {

int32_t UITiledTemplateBase::GetElementCountInternal() const { return std::max(0, GetElementCount()); }

// A missing template counts as id 0.
int32_t UITiledTemplateBase::CalculateHash(const Engine::SceneNode* tileTemplate, int32_t count) {
    const int32_t id = tileTemplate != nullptr ? tileTemplate->GetInstanceID() : 0;
    return Utils::CommonUtils::MergeHashcode(count, id);
}

void UITiledTemplateBase::Update() {
    if (!started_) {
        started_ = true;
        lastUpdateHash_ = 0;
    }
    DoUpdate(false);
}

void UITiledTemplateBase::DoUpdate(bool force) {
    const int32_t count = GetElementCountInternal();
    Engine::SceneNode* current = templateNode.get();
    const int32_t hash = CalculateHash(current, count);
    // Different inputs can share a hash, so template and count are compared as well. builtCount_
    // starts at -1, which a count clamped to 0 or more never equals, so the first check always
    // builds.
    if (!force && hash == lastUpdateHash_ && current == builtTemplate_.get() && count == builtCount_) {
        return;
    }
    const Engine::Ref<UITiledTemplateBase> alive(this);
    ForceUpdate(true, count);
    if (alive.get() == nullptr) {
        return;
    }
    // These are the values read before the build, so a count that changes during it is noticed at
    // the next Update.
    lastUpdateHash_ = hash;
    builtTemplate_ = current;
    builtCount_ = count;
}

// The null test on the tile's template matters when templateNode is empty too: two nulls would
// otherwise compare equal and keep the tile.
bool UITiledTemplateBase::CanReuseTile(const TileData& tile) const {
    return tile.tileInstance.get() != nullptr && tile.tileTemplate.get() != nullptr &&
           tile.tileTemplate.get() == templateNode.get();
}

void UITiledTemplateBase::ForceUpdate(bool usePool, int32_t count) {
    if (pools_ == nullptr) {
        pools_ = std::make_unique<Pooling::SceneNodePoolManager>(transform());
    }
    Engine::SceneNode* current = templateNode.get();
    if (current != nullptr && usePool) {
        pools_->GetPool(*current, true);
    }
    // Returning a tile may run callbacks that destroy this component: check after each.
    const Engine::Ref<UITiledTemplateBase> alive(this);
    // The index moves on only past a kept tile, since erasing shifts the next one into the same
    // place.
    for (size_t i = 0; i < tiles_.size();) {
        if (CanReuseTile(tiles_[i])) {
            ++i;
            continue;
        }
        // Copied and taken off the list before it is given back, so a callback finds a list
        // without it and the copy outlives the erased entry.
        const TileData tile = tiles_[i];
        tiles_.erase(tiles_.begin() + static_cast<std::ptrdiff_t>(i));
        DestroyTile(tile);
        if (alive.get() == nullptr) {
            return;
        }
    }
    // Without a template the target is 0, and the remaining tiles are all given back.
    int32_t target = current != nullptr ? count : 0;
    if (target > kMaxTiles) {
        // Rebuilding with the same excessive count does not repeat the warning; a different
        // excessive count does warn.
        if (count != warnedCount_) {
            warnedCount_ = count;
            Engine::Log::Warning(Engine::Format("Tile count {0} over the limit {1}", count, kMaxTiles), this);
        }
        target = kMaxTiles;
    }
    // Surplus tiles leave from the end, so those before them keep their places.
    while (static_cast<int32_t>(tiles_.size()) > target) {
        const TileData tile = tiles_.back();
        tiles_.pop_back();
        DestroyTile(tile);
        if (alive.get() == nullptr) {
            return;
        }
    }
    // Only the missing tiles are made: with 3 kept and a target of 5, indices 3 and 4 are created.
    for (auto index = static_cast<int32_t>(tiles_.size()); index < target; ++index) {
        TileData tile = CreateTile(index);
        if (alive.get() == nullptr) {
            return;
        }
        tiles_.push_back(std::move(tile));
    }
}

UITiledTemplateBase::TileData UITiledTemplateBase::CreateTile(int32_t index) {
    Engine::SceneNode* current = templateNode.get();
    if (current == nullptr) {
        return {};
    }
    Engine::SceneNode& node = CreateTileInstance(*current);
    // The references are taken before initialisation, whose callbacks may destroy the node. The
    // tile then holds a null instance, and the next rebuild drops it through CanReuseTile.
    TileData tile{current, &node};
    InitTileInstance(node, index);
    return tile;
}

Engine::SceneNode& UITiledTemplateBase::CreateTileInstance(Engine::SceneNode& tileTemplate) {
    // Also made here, because this method is public and may be called before any ForceUpdate.
    if (pools_ == nullptr) {
        pools_ = std::make_unique<Pooling::SceneNodePoolManager>(transform());
    }
    // From the template's pool when there is one, else a plain clone under this node.
    return pools_->PoolClone(tileTemplate, &transform(), false);
}

void UITiledTemplateBase::InitTileInstance(Engine::SceneNode& node, int32_t index) {
    node.set_name("Tile_" + std::to_string(index));
    // InitElement is overridable and may destroy the node; the hierarchy message goes out only if
    // it survived.
    const Engine::Ref<Engine::SceneNode> held(&node);
    InitElement(node);
    if (Engine::SceneNode* still = held.get()) {
        Utils::HierarchyUtils::SendHierarchyChange(*still);
    }
}

// The instance goes back to a pool instead of being destroyed; one that is already gone is passed
// over.
void UITiledTemplateBase::DestroyTile(const TileData& tile) {
    if (Engine::SceneNode* instance = tile.tileInstance.get()) {
        Pooling::Private::SceneNodePool::Push(*instance);
    }
}

void UITiledTemplateBase::EditorClear() {
    // Collected first, because destroying children while indexing them would shift the ones not
    // yet reached.
    std::vector<Engine::Ref<Engine::Object>> children;
    const int32_t count = transform().childCount();
    for (int32_t i = 0; i < count; ++i) {
        children.emplace_back(&transform().GetChild(i).sceneNode());
    }
    tiles_.clear();
    pools_.reset();
    lastUpdateHash_ = 0;
    builtTemplate_ = nullptr;
    // With -1 the next Update rebuilds, whatever the count.
    builtCount_ = -1;
    for (const auto& child : children) {
        if (child.get() != nullptr) {
            Engine::Object::DestroyImmediate(child);
        }
    }
}

Engine::Vector2 UITiledTemplateByRectSize::GetCurrentSize() const {
    if (!transform().isRect()) {
        return {0.0f, 0.0f};
    }
    const Engine::Rect rect = static_cast<const Engine::RectTransform&>(transform()).rect();
    return {rect.width, rect.height};
}

// With 250 available and a size of 100 the quotient is 2.5, giving 2 tiles, or 3 with `ceil`.
int32_t UITiledTemplateByRectSize::CalculateCount(float available, float size) const {
    const float quotient = available / size;
    // Checked before any conversion: a zero size gives infinity or NaN.
    if (!std::isfinite(quotient) || quotient < 0.0f) {
        return 0;
    }
    const float rounded = ceil ? std::ceil(quotient) : std::floor(quotient);
    // As a float the int32 maximum rounds up to 2147483648, which no int32 holds, so >= catches
    // that value too; converting it would be undefined.
    if (rounded >= static_cast<float>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(rounded);
}

int32_t UITiledTemplateByRectSize::GetElementCount() const {
    const Engine::Vector2 size = GetCurrentSize();
    // Horizontal is asked first, so Both counts along the width alone.
    if (UILayoutDirection::IsHorizontal(direction)) {
        return CalculateCount(size.x, elementSize.x);
    }
    if (UILayoutDirection::IsVertical(direction)) {
        return CalculateCount(size.y, elementSize.y);
    }
    return 0;
}

void UITiledTemplateBase::DescribeType(Engine::Reflect::Module& module) {
    // The class is abstract, hence no factory. The field is reflected as "template", a keyword
    // that no C++ member can be named.
    module.Class<UITiledTemplateBase>("Corvel.CanvasUI.TiledTemplate.UITiledTemplateBase")
        .Base<Engine::Behaviour>()
        .NoFactory()
        .Field("template", &UITiledTemplateBase::templateNode);
}

void UITiledTemplateDefault::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<UITiledTemplateDefault>(module, "Corvel.CanvasUI.TiledTemplate.UITiledTemplateDefault")
        .Base<UITiledTemplateBase>()
        .Field("count", &UITiledTemplateDefault::count);
}

void UITiledTemplateByRectSize::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<UITiledTemplateByRectSize>(module, "Corvel.CanvasUI.TiledTemplate.UITiledTemplateByRectSize")
        .Base<UITiledTemplateBase>()
        .Field("direction", &UITiledTemplateByRectSize::direction)
        .Field("elementSize", &UITiledTemplateByRectSize::elementSize)
        .Field("ceil", &UITiledTemplateByRectSize::ceil);
}

}  // namespace Corvel::CanvasUI::TiledTemplate
