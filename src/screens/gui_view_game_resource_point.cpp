/*
 * Keeps a shared list of the resource points now shown and finds the one that stands for a given
 * counter. Points join in OnShow and leave in OnHide, which destruction also calls; GetPoint
 * searches the list in the order they joined.
 */
#include "screens/gui_view_game_resource_point.h"

#include <algorithm>

#include "economy/economy_services.h"
#include "engine/core/component_factory.h"
#include "engine/core/transform.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

// A function-local static, built on first use and shared by all points.
std::vector<Engine::Ref<GUIViewGameResourcePoint>>& GUIViewGameResourcePoint::Shown() {
    static std::vector<Engine::Ref<GUIViewGameResourcePoint>> shown;
    return shown;
}

void GUIViewGameResourcePoint::Awake() {
    // A transform set in the scene wins; only an empty field falls back to the view's own.
    if (!point) point = Engine::Ref<Engine::Transform>(&transform());
}

void GUIViewGameResourcePoint::OnShow() {
    auto& shown = Shown();
    // A repeated show must not add a second entry for the same view.
    if (std::find(shown.begin(), shown.end(), Engine::Ref<GUIViewGameResourcePoint>(this)) == shown.end()) {
        shown.emplace_back(this);
    }
}

void GUIViewGameResourcePoint::OnHide() {
    auto& shown = Shown();
    // Does nothing when the view is not listed, so hiding and then destroying it is fine.
    std::erase_if(shown, [this](const Engine::Ref<GUIViewGameResourcePoint>& entry) { return entry.get() == this; });
}

Engine::Ref<GUIViewGameResourcePoint> GUIViewGameResourcePoint::GetPoint(const GameCounterInfo* info) {
    if (info == nullptr) return {};
    for (const Engine::Ref<GUIViewGameResourcePoint>& entry : Shown()) {
        // Entries whose view or target transform is gone are passed over. With two points for one
        // counter, the one shown first is returned until it hides, then the other.
        if (entry && entry->point && entry->gameResourceInfo.get() == info) return entry;
    }
    return {};
}

void GUIViewGameResourcePoint::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIViewGameResourcePoint>(module, "Corvel.Brolt.GUIViewGameResourcePoint")
        .Base<Engine::Behaviour>()
        .Field("gameResourceInfo", &GUIViewGameResourcePoint::gameResourceInfo)
        .Field("point", &GUIViewGameResourcePoint::point);
}

void RegisterResourcePointTypes() {
    RegisterEconomyServiceTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.ResourcePoints", [] {
        GUIViewGameResourcePoint::DescribeType(Engine::Reflect::Registry::DefineModule("Corvel.Brolt"));
    });
}

}  // namespace Corvel::Brolt
