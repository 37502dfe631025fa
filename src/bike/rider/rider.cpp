/*
 * Builds a rider's visible suit: it clones the suit's skinned mesh, ties it by bone name to the
 * rider's own skeleton and puts the style's textures on a material instance. Awake records the
 * bones and the skins already present, Init supplies the look, and Start builds it unless that has
 * been done. Later a partsChanged event for the same look rebuilds it. Reconstruct needs the bones
 * from Awake and replaces the previous skins each time.
 */
#include "bike/rider/rider.h"

#include "app/db/db_resources.h"
#include "app/game/game_utils.h"
#include "app/scenes/material_instance.h"
#include "bike/layer.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_cloner.h"
#include "engine/core/scene_node.h"
#include "engine/lang/errors.h"
#include "engine/reflect/module.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace Corvel::Brolt {

namespace {

// Every transform of the subtree in scene-tree order, the top one first.
void CollectBones(Engine::Transform& transform,
                  Engine::Dictionary<std::string, Engine::Ref<Engine::Transform>>& bones) {
    // Of equal names the later in scene-tree order wins.
    bones.Remove(transform.name());
    bones.Add(transform.name(), Engine::Ref<Engine::Transform>(&transform));
    for (int32_t i = 0; i < transform.childCount(); ++i) CollectBones(transform.GetChild(i), bones);
}

}  // namespace

void Rider::Awake() {
    // The bones are collected just once. Without a top bone the map stays empty and GetBone finds
    // nothing.
    if (Engine::Transform* top = _root.get()) CollectBones(*top, _bones);
    // Skins already under this node are recorded so that the first Reconstruct removes them like
    // the ones it makes itself.
    for (Engine::SkinnedMeshRenderer* skin : sceneNode().GetComponentsInChildren<Engine::SkinnedMeshRenderer>(true)) {
        _skins.emplace_back(skin);
    }
}

void Rider::OnEnable() { RiderData::partsChanged.Add(this, &Rider::OnPartsChanged); }

void Rider::OnDisable() { RiderData::partsChanged.Remove(this, &Rider::OnPartsChanged); }

void Rider::Start() {
    if (!_data) {
        _data = std::make_shared<RiderData>(DB::DBUtils::GetDBItem<RiderSuitInfo>(this));
        // Without a look from Init, the rider wears the suit of its own database item in the
        // default way.
        Reconstruct();
    } else if (!_reconstructed) {
        // Skipped when Reconstruct already completed between Init and Start, which avoids building
        // the mesh twice.
        Reconstruct();
    }
}

void Rider::OnPartsChanged(const RiderData& changed) {
    // The event is shared by all looks, so each rider reacts only to the very object it holds, not
    // to an equal one.
    if (&changed == _data.get()) Reconstruct();
}

// Only stores the look. Before Start that is enough, since Start builds it; afterwards the mesh
// stays as it was until the next Reconstruct. Null data is refused like a look for another model,
// and the check comes before the assignment, so a refused call leaves the earlier look in place.
void Rider::Init(std::shared_ptr<RiderData> data) {
    const Engine::Ref<RiderInfo> model = DB::DBUtils::GetDBItem<RiderInfo>(this);
    const Engine::Ref<RiderInfo> wanted = data ? data->riderInfo() : Engine::Ref<RiderInfo>();
    // A look without suit (another player's record naming unknown items) fits no model.
    if (!wanted || model.get() != wanted.get()) throw Engine::InvalidOperationException("Wrong rider data!!!");
    _data = std::move(data);
    _reconstructed = false;
}

Engine::Transform* Rider::GetBone(std::string_view name) const {
    const Engine::Ref<Engine::Transform>* found = _bones.Find(name);
    return found != nullptr ? found->get() : nullptr;
}

// The arguments are taken by value because the coroutine outlives the call that made it;
// references could dangle between steps. Each name yields one element, null for an unknown bone or
// once the rider is gone, so positions match the names.
Engine::Generator<Engine::Transform*> Rider::WalkBones(Engine::Ref<Rider> rider, std::vector<std::string> names) {
    for (const std::string& name : names) co_yield rider ? rider->GetBone(name) : nullptr;
}

Engine::Enumerable<Engine::Transform*> Rider::GetBones(std::vector<std::string> names) const {
    return Engine::Enumerable<Engine::Transform*>::FromGenerator(
        &Rider::WalkBones, Engine::Ref<Rider>(const_cast<Rider*>(this)), std::move(names));
}

void Rider::Reconstruct() {
    // Cloning and styling can run other code that destroys this rider; this reference is tested
    // after each before members are touched again.
    Engine::Ref<Rider> self(this);
    const RiderSuitInfo* suit = _data ? _data->suitInfo().get() : nullptr;
    const Engine::Ref<Engine::SceneNode> sourceNode =
        suit != nullptr ? GameDBUtils::LoadFromReference<Engine::SceneNode>(suit, suitObjectKey)
                        : Engine::Ref<Engine::SceneNode>();
    Engine::SkinnedMeshRenderer* source =
        sourceNode ? sourceNode->GetComponent<Engine::SkinnedMeshRenderer>() : nullptr;
    // The old skins go before the new source is checked, so a rider whose suit has no mesh ends up
    // with none. In that case reconstructed isn't raised.
    for (const auto& skin : _skins) {
        if (skin) Engine::Object::Destroy(Engine::Ref<Engine::Object>(&skin->sceneNode()));
    }
    _skins.clear();
    if (source == nullptr) {
        Engine::Log::Warning("No suit mesh", Engine::Ref<Engine::Object>(this));
        return;
    }

    auto& mesh = Engine::Object::Instantiate(*source, &transform());
    if (!self) return;
    Engine::Ref<Engine::SkinnedMeshRenderer> meshRef(&mesh);
    mesh.set_sharedMaterial(DB::DBUtils::Load<Engine::Material>(suit, materialKey));

    std::vector<Engine::Ref<Engine::Transform>> bones;
    std::vector<std::string> missing;
    for (const auto& bone : source->bones()) {
        Engine::Transform* own = bone ? GetBone(bone->name()) : nullptr;
        if (bone && own == nullptr) missing.push_back(bone->name());
        // An unknown bone still takes its slot as null. The mesh's weights refer to bones by
        // position, so leaving it out would shift the later ones: with the second of three
        // missing, the third must stay at index 2.
        bones.emplace_back(own);
    }
    mesh.set_bones(std::move(bones));
    // A suit mesh whose root bone this rider lacks hangs from the rider's top bone.
    const Engine::Transform* sourceRoot = source->rootBone().get();
    Engine::Transform* rootBone = sourceRoot != nullptr ? GetBone(sourceRoot->name()) : nullptr;
    if (rootBone == nullptr) {
        // The root is often one of the mesh's bones as well, so it is added only if the loop above
        // hasn't listed it.
        if (sourceRoot != nullptr && std::find(missing.begin(), missing.end(), sourceRoot->name()) == missing.end()) {
            missing.push_back(sourceRoot->name());
        }
        rootBone = _root.get();
    }
    mesh.set_rootBone(Engine::Ref<Engine::Transform>(rootBone));
    if (!missing.empty()) {
        std::string text = "Empty bones: ";
        for (size_t i = 0; i < missing.size(); ++i) {
            if (i > 0) text += ";\t";
            text += missing[i];
        }
        Engine::Log::Warning(text, Engine::Ref<Engine::Object>(this));
    }
    mesh.sceneNode().set_layer(Layer::Rider);
    // Recorded before styling, so that a later Reconstruct can remove this mesh even if the steps
    // below don't finish.
    _skins.push_back(meshRef);
    SetStyle(mesh.sceneNode());
    if (!self) return;
    // Set before the event so that listeners see a finished rider. Nothing is touched after the
    // event, as a listener may destroy the rider.
    _reconstructed = true;
    reconstructed.Invoke();
}

Engine::Ref<RiderSuitStyleInfo> Rider::ShownStyle() {
    if (!_data) return {};
    const Engine::Ref<RiderSuitStyleInfo>& style = _data->styleInfo();
    const RiderSuitInfo* suit = _data->suitInfo().get();
    // A look without a style is normal and gets the default silently; only a style of another suit
    // is logged.
    if (!style) return RiderInfoUtils::GetDefaultStyle(suit);
    // Looks come from other players' records, which are not checked on reading.
    if (style->suit.get() != suit) {
        Engine::Log::Warning("Incorrect style", Engine::Ref<Engine::Object>(this));
        return RiderInfoUtils::GetDefaultStyle(suit);
    }
    return style;
}

void Rider::SetStyle(Engine::SceneNode& node) {
    Engine::Renderer* renderer = node.GetComponent<Engine::Renderer>();
    MaterialInstance* instance = node.GetComponent<MaterialInstance>();
    if (instance == nullptr) instance = &node.AddComponent<MaterialInstance>();
    // A clone may carry an instance made from the material it had before it was dressed.
    Engine::Ref<Engine::Material> material = instance->material();
    // A new instance is needed if there is none, if it is still the shared source, or if the
    // renderer shows something else. The last case covers a clone: Reconstruct has just given its
    // renderer the suit's material, which a carried instance doesn't match. Writing textures to
    // the shared source would restyle everything that uses it.
    if (renderer != nullptr && (!material || material.get() == instance->sourceMaterial().get() ||
                                renderer->sharedMaterial().get() != material.get())) {
        instance->DestroyMaterial();
        instance->ForceInit();
        // Fetched again because the earlier reference belongs to the instance just destroyed.
        material = instance->material();
    }
    const Engine::Ref<RiderSuitStyleInfo> style = ShownStyle();
    // Without a style the material keeps the textures it came with.
    if (!material || !style) return;
    material->set_mainTexture(GameDBUtils::LoadFromReference<Engine::Texture>(style.get(), styleTextureReferenceKey));
    // Shaders without this property are skipped, and a style without a specular texture leaves the
    // material's own one in place.
    if (material->HasProperty(shaderSpecularKey)) {
        if (const Engine::Ref<Engine::Texture> specular =
                GameDBUtils::LoadFromReference<Engine::Texture>(style.get(), styleSpecularReferenceKey)) {
            material->SetTexture(shaderSpecularKey, specular);
        }
    }
}

void Rider::DescribeType(Engine::Reflect::Module& module) {
    namespace Reflect = Engine::Reflect;
    Engine::ComponentClass<Rider>(module, "Corvel.Brolt.Rider")
        .Base<Engine::Behaviour>()
        .Event("reconstructed", &Rider::reconstructed)
        .Field("suitObjectKey", &Rider::suitObjectKey)
        .Field("materialKey", &Rider::materialKey)
        .Field("styleTextureReferenceKey", &Rider::styleTextureReferenceKey)
        .Field("styleSpecularReferenceKey", &Rider::styleSpecularReferenceKey)
        .Field("shaderSpecularKey", &Rider::shaderSpecularKey)
        .Field("_root", &Rider::_root, Reflect::Private | Reflect::Stored)
        .Method("Reconstruct", &Rider::Reconstruct);
}

}  // namespace Corvel::Brolt
