/*
 * Keeps one program-wide list of the points on screen and answers which of them stands for a
 * counter. OnShow appends a point, OnHide and OnDestroy take it out, and GetPoint searches from
 * the newest end.
 */
#include "screens/views/economy/gui_view_game_resource_point.h"

#include <algorithm>

#include "economy/economy_services.h"
#include "engine/core/component_factory.h"
#include "engine/core/transform.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "forms/forms_types.h"

namespace Corvel::Brolt {

std::vector<Engine::Ref<GUIViewGameResourcePoint>>& GUIViewGameResourcePoint::Shown() {
    // Built on first use, so it does not depend on the initialization order of other statics.
    static std::vector<Engine::Ref<GUIViewGameResourcePoint>> shown;
    return shown;
}

void GUIViewGameResourcePoint::Awake() {
    // A transform that is already set is kept.
    if (!point) point = Engine::Ref<Engine::Transform>(&transform());
}

void GUIViewGameResourcePoint::OnShow() {
    // A point shown again moves to the end: it is the newest.
    Leave();
    Shown().emplace_back(this);
    GUIViewDataSource::OnShow();
}

void GUIViewGameResourcePoint::OnHide() {
    Leave();
    GUIViewDataSource::OnHide();
}

void GUIViewGameResourcePoint::Leave() {
    // Also sweeps out entries whose reference has become empty. Leaving twice, as on hide and then
    // destroy, changes nothing.
    std::erase_if(Shown(),
                  [this](const Engine::Ref<GUIViewGameResourcePoint>& entry) { return !entry || entry.get() == this; });
}

Engine::Ref<GUIViewGameResourcePoint> GUIViewGameResourcePoint::GetPoint(const GameCounterInfo* info) {
    // Without this a null counter would match a point whose gameResourceInfo is unset.
    if (info == nullptr) return {};
    const std::vector<Engine::Ref<GUIViewGameResourcePoint>>& shown = Shown();
    for (auto entry = shown.rbegin(); entry != shown.rend(); ++entry) {
        // Counters match by address, not content. If A and then B are shown for one counter, B
        // answers; once B hides, A does again.
        if (*entry && (*entry)->point && (*entry)->gameResourceInfo.get() == info) return *entry;
    }
    return {};
}

void GUIViewGameResourcePoint::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GUIViewGameResourcePoint>(module, "Corvel.Brolt.GUIViewGameResourcePoint")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("gameResourceInfo", &GUIViewGameResourcePoint::gameResourceInfo)
        .Field("point", &GUIViewGameResourcePoint::point);
}

void RegisterResourcePointTypes() {
    // These come before the block below, whose description names a Forms base class and a counter
    // field.
    RegisterEconomyServiceTypes();
    Forms::RegisterFormTypes();
    Engine::Reflect::Registry::RegisterLibrary("Corvel.ResourcePoints", [] {
        GUIViewGameResourcePoint::DescribeType(Engine::Reflect::Registry::DefineModule("Corvel.Brolt"));
    });
}

}  // namespace Corvel::Brolt
