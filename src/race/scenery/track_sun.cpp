#include "race/scenery/track_sun.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/registered_members.h"
#include "engine/lang/format.h"
#include "engine/reflect/field_info.h"
#include "engine/reflect/instance.h"
#include "engine/reflect/module.h"
#include "engine/reflect/property_info.h"
#include "engine/reflect/type.h"
#include "engine/render/light.h"

namespace Corvel::Brolt {

namespace {

// What belongs to the scene rather than to the light's look, where the light has it.
constexpr std::array<std::string_view, 6> kSceneOwned = {
    "alreadyLightmapped", "bakingOutput", "cookie", "enabled", "name", "tag"};

bool SceneOwned(std::string_view name) {
    return std::find(kSceneOwned.begin(), kSceneOwned.end(), name) != kSceneOwned.end();
}

}  // namespace

void TrackSun::Start() {
    if (Engine::Light* light = runtimeLight.get()) SetLight(*light);
}

// The engine's light keeps its settings in registered stored fields (public or not) with
// few properties, so both are copied: every registered field and every public property
// that can be read and written, in the log format of ComponentUtils::CopyComponentFrom.
void TrackSun::SetLight(Engine::Light& light) {
    Engine::Light* own = GetComponent<Engine::Light>();
    if (own == nullptr) return;
    namespace Reflect = Engine::Reflect;
    const Reflect::Instance source = Engine::RegisteredMembers::InstanceOf(light);
    const Reflect::Instance target = Engine::RegisteredMembers::InstanceOf(*own);
    const Reflect::Type* type = source.GetType();
    if (type == nullptr || target.GetType() != type) return;
    for (const Reflect::FieldInfo* field : type->Fields(
             Reflect::MemberFilter::Instance | Reflect::MemberFilter::Public | Reflect::MemberFilter::NonPublic)) {
        if (SceneOwned(field->Name())) continue;
        const Engine::Any value = field->GetValue(source);
        if (debug) {
            Engine::Log::Info(Engine::Format("Change field {0} value from {1} to {2}", std::string(field->Name()),
                                             field->GetValue(target), value));
        }
        field->SetValue(target, value);
    }
    for (const Reflect::PropertyInfo* property :
         type->Properties(Reflect::MemberFilter::Instance | Reflect::MemberFilter::Public)) {
        if (!property->HasPublicGetter() || !property->HasPublicSetter() || SceneOwned(property->Name())) continue;
        const Engine::Any value = property->GetValue(source);
        if (debug) {
            Engine::Log::Info(Engine::Format("Change property {0} value from {1} to {2}", std::string(property->Name()),
                                             property->GetValue(target), value));
        }
        property->SetValue(target, value);
    }
    currentLight = Engine::Ref<Engine::Light>(&light);
}

void TrackSun::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<TrackSun>(module, "Corvel.Brolt.TrackSun")
        .Base<Engine::Behaviour>()
        .Field("runtimeLight", &TrackSun::runtimeLight)
        .Field("debug", &TrackSun::debug)
        .Field("currentLight", &TrackSun::currentLight);
}

}  // namespace Corvel::Brolt
