/*
 * Builds mail links and implements small behaviours that each do one job from an engine callback:
 * switch a node off, copy the camera's rotation, sort children, or draw a random animator value. A
 * data asset opens its spreadsheet pages in the browser. The behaviours share no state and do not
 * call one another; the DescribeType functions register the types with the reflection module by
 * name.
 */
#include "core/extra/small_behaviours.h"

#include <memory>

#include "engine/core/application.h"
#include "engine/core/component_factory.h"
#include "engine/core/random.h"
#include "engine/core/scene_node.h"
#include "engine/reflect/module.h"
#include "engine/render/camera.h"
#include "services/tables/google_spreadsheets_utils.h"
#include "utility/scene/engine_object_utils.h"
#include "utility/scene/scene_node_utils.h"
#include "utility/scene/transform_utils.h"

namespace Corvel {

// A raw "&" in the subject would end it early and start another field, so it has to arrive
// escaped, as "%26".
std::string EmailUtils::FormatEmailUrl(std::string_view address, std::string_view subject) {
    return "mailto:" + std::string(address) + "?subject=" + std::string(subject);
}

std::string EmailUtils::FormatEmailUrl(std::string_view address, std::string_view subject, std::string_view body) {
    // Joined with "&" because the subject has already opened the query part with "?".
    return FormatEmailUrl(address, subject) + "&body=" + std::string(body);
}

std::string EmailUtils::EscapeUrl(std::string_view toescape) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    // A byte grows to three characters at most, so appending never reallocates.
    escaped.reserve(toescape.size() * 3);
    for (const char c : toescape) {
        // Unsigned, because char may be signed, and a byte from 0x80 up would then shift to a
        // negative index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' || byte == '~';
        if (plain) {
            escaped += c;
        } else if (byte == ' ') {
            // Escaped as "+" first, and every "+" then becomes "%20".
            escaped += "%20";
        } else {
            escaped += '%';
            // High half first: "+" is 0x2B, so the digits 2 and 11 give "%2B".
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        }
    }
    return escaped;
}

void ObjectDisable::Awake() {
    // A disabled component leaves its node active, and outside a running game nothing is switched
    // off.
    if (Engine::Application::isPlaying() && enabled()) Utils::SceneNodeUtils::ChangeActive(sceneNode(), false);
}

void LookAtCamera::Awake() { _transform = &transform(); }

void LookAtCamera::LateUpdate() {
    if (!Utils::EngineObjectUtils::IsAlive(_cameraTransform)) {
        // Cleared first so that a dead transform is not kept when there is no main camera.
        _cameraTransform = {};
        if (Engine::Camera* camera = Engine::Camera::main()) _cameraTransform = &camera->transform();
    }
    if (Utils::EngineObjectUtils::IsAlive(_cameraTransform) && Utils::EngineObjectUtils::IsAlive(_transform)) {
        // Takes over the camera's rotation rather than aiming at its position, so all nodes turned
        // this way end up parallel.
        _transform->set_rotation(_cameraTransform->rotation());
    }
}

void SortChilndren::Update() {
    // Overwritten every frame with the current count; the sort does not depend on it.
    childCount = transform().childCount();
    Utils::TransformUtils::SortChildrenByName(transform(), naturalCompare);
}

void ObjectDisable::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ObjectDisable>(module, "Corvel.ObjectDisable").Base<Engine::Behaviour>();
}

void LookAtCamera::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<LookAtCamera>(module, "Corvel.LookAtCamera").Base<Engine::Behaviour>();
}

void SortChilndren::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<SortChilndren>(module, "Corvel.SortChilndren")
        .Base<Engine::Behaviour>()
        .Field("childCount", &SortChilndren::childCount)
        .Field("naturalCompare", &SortChilndren::naturalCompare);
}

void ItemColorInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<ItemColorInfo>(module, "Corvel.ItemColorInfo").Base<DB::DBItem>();
}

}  // namespace Corvel

namespace Corvel::Brolt {

// Draws anew on each call and keeps nothing. With min 0 and max 3 the result is 0, 1 or 2.
int32_t AnimationRandomInteger::randomValue() const { return Engine::Random::Range(min, max); }

void AnimationRandomInteger::OnStateEnter(Engine::Animator& animator) { animator.SetInteger(name, randomValue()); }

void AnimationRandomInteger::OnStateMachineEnter(Engine::Animator& animator) {
    animator.SetInteger(name, randomValue());
}

void AnimationRandomInteger::DescribeType(Engine::Reflect::Module& module) {
    module.Class<AnimationRandomInteger>("Corvel.Brolt.AnimationRandomInteger")
        .Base<Engine::StateMachineBehaviour>()
        .Factory([] { return std::make_shared<AnimationRandomInteger>(); })
        .Field("min", &AnimationRandomInteger::min)
        .Field("max", &AnimationRandomInteger::max)
        .Field("name", &AnimationRandomInteger::name);
}

}  // namespace Corvel::Brolt

namespace Corvel::GoogleDocs {

void GoogleSpreadsheetsInfo::OpenPages() const {
    // By index, with the address built first: the opener may run code that edits the list.
    for (size_t i = 0; i < pages.size(); ++i) {
        // Each page is combined with the same docKey; an empty list opens nothing.
        const std::string url = GoogleSpreadsheetsUtils::GetPageUrl(docKey, pages[i]);
        Engine::Application::OpenURL(url);
    }
}

void GoogleSpreadsheetsInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<GoogleSpreadsheetsInfo>(module, "Corvel.GoogleDocs.GoogleSpreadsheetsInfo")
        .Base<Engine::DataAsset>()
        .Field("docKey", &GoogleSpreadsheetsInfo::docKey)
        .Field("pages", &GoogleSpreadsheetsInfo::pages);
}

}  // namespace Corvel::GoogleDocs
