/*
 * Loads a material for one part model and applies it to the model's renderer as a private
 * instance, then adds the style texture and colours. StartJob finishes at once when there is
 * nothing to dress, and otherwise hands the work to a routine run by the context. The routine
 * tries the style's material first and the model's own path second, and suspends at each load. Its
 * handled exits all set the done flag, failed loads included, so done means the work has ended and
 * not that the model was dressed.
 */
#include "bike/assembly/inti_bike_part_material_job.h"

#include <exception>
#include <string>

#include "app/db/db_resources.h"
#include "app/game/object_ref.h"
#include "app/scenes/material_instance.h"
#include "bike/assembly/bike_part_model.h"
#include "bike/bike_items.h"
#include "core/extra/object_referenceable.h"
#include "core/jobs/game_async_job_utils.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace Corvel::Brolt {

IntiBikePartMaterialJob::IntiBikePartMaterialJob(Engine::Ref<Engine::Behaviour> context,
                                                 Engine::Ref<BikePartModel> model,
                                                 Engine::Ref<BikePartStyleInfo> styleInfo,
                                                 std::optional<std::vector<Engine::Color>> styleColors,
                                                 int32_t materialIndex, bool immediate)
    : context(std::move(context)),
      model(std::move(model)),
      styleInfo(std::move(styleInfo)),
      styleColors(std::move(styleColors)),
      immediate(immediate),
      materialIndex(materialIndex) {}

bool IntiBikePartMaterialJob::NeedLoad() const {
    const BikePartModel* target = model.get();
    return target != nullptr && target->hasRenderer();
}

bool IntiBikePartMaterialJob::StartJob() {
    if (!NeedLoad()) {
        _done = true;
        return true;
    }
    if (Engine::Behaviour* runner = context.get()) {
        // The routine receives a shared pointer to the job, which keeps the job and its fields
        // alive across the waits even if the caller lets go of it.
        runner->StartRoutine(AsyncJobUtils::C_SmartRoutine(C_AsyncLoad(SharedSelf<IntiBikePartMaterialJob>())));
    }
    return true;
}

Engine::Routine IntiBikePartMaterialJob::C_AsyncLoad(std::shared_ptr<IntiBikePartMaterialJob> job) {
    // Every wait may outlive the model (a rebuild destroys it), so its handle is asked again
    // after each one.
    const auto renderer = [&job]() -> Engine::Renderer* {
        BikePartModel* target = job->model.get();
        return target != nullptr ? target->modelRenderer().get() : nullptr;
    };
    // Applied before the first wait, so it holds even if no material is found later.
    if (Engine::Renderer* shown = renderer()) shown->set_receiveShadows(false);

    Engine::Ref<Engine::Material> material;
    if (const BikePartStyleInfo* style = job->styleInfo.get()) {
        auto request = DB::DBUtils::LoadRequest<Engine::Material>(style, "Material", job->immediate);
        co_yield AsyncJobUtils::AsYieldInstruction(request, true);
        material = request->result();
    }
    // Reached without a style as well as when the style's load gave nothing, so both cases fall
    // back to the model's own path.
    if (!material) {
        const BikePartModel* target = job->model.get();
        const std::string path = target != nullptr ? target->GetMaterialPath(job->materialIndex) : std::string();
        // An empty list names no path, so there is nothing to request.
        if (!path.empty()) {
            auto request = DB::DBUtils::LoadRequest<Engine::Material>(DB::DBList::dbRuntime(), path, job->immediate);
            co_yield AsyncJobUtils::AsYieldInstruction(request, true);
            material = request->result();
        }
        // Covers a model that is gone, an empty material list and a failed load. The renderer
        // keeps the material it had, and done is still set so that pollers stop waiting.
        if (!material) {
            Engine::Log::Error(Engine::Format("No material with path {0}", path));
            job->_done = true;
            co_return;
        }
    }

    Engine::Renderer* shown = renderer();
    if (shown == nullptr) {
        job->_done = true;
        co_return;
    }
    // The shared material is set before the instance is looked at, because the checks below
    // compare the instance against it.
    shown->set_sharedMaterial(material);
    Engine::SceneNode& node = shown->sceneNode();
    const Engine::Ref<Engine::Renderer> shownRef(shown);
    MaterialInstance* instance = node.GetComponent<MaterialInstance>();
    if (instance == nullptr) instance = &node.AddComponent<MaterialInstance>();
    // The handle, unlike the raw pointer, can tell whether the renderer still exists after the
    // component was added.
    if (!shownRef) {
        job->_done = true;
        co_return;
    }
    // An instance carried by the template, or made before this material was set, holds a
    // copy of another material (or none, on a node that has not woken).
    if (instance->sourceMaterial().get() != material.get() || instance->material().get() == material.get()) {
        // The second half of the test catches an instance that holds the shared material itself,
        // where the texture and colours set below would alter the shared material. The old copy is
        // destroyed before a new one is made.
        instance->DestroyMaterial();
        instance->ForceInit();
    }
    const Engine::Ref<Engine::Material> own = instance->material();

    const BikePartModel* target = job->model.get();
    // Both flags are copied before the next wait, so the colour step does not need the model to
    // outlive the texture load.
    const bool useStyle = target != nullptr && target->useStyle;
    const bool useColorStyle = target != nullptr && target->useColorStyle;
    if (useStyle) {
        const BikePartStyleInfo* style = job->styleInfo.get();
        Engine::Ref<ObjectRefInfo> reference;
        if (style != nullptr) {
            auto request = DB::DBUtils::LoadRequest<ObjectRefInfo>(style, "Obj", job->immediate);
            co_yield AsyncJobUtils::AsYieldInstruction(request, true);
            reference = request->result();
        }
        // A missing reference is logged without leaving the routine, so the colours are still
        // applied.
        if (!reference) {
            Engine::Log::Error(Engine::Format("Style {0} doesnt have a reference with texture",
                                              style != nullptr ? style->name() : std::string("null")));
        } else if (Engine::Material* dressed = own.get()) {
            try {
                dressed->set_mainTexture(ObjectReferenceableUtils::GetTarget<Engine::Texture>(*reference));
            } catch (const std::exception& error) {
                // A reference to something other than a texture: the colours still apply.
                Engine::Log::Error(error.what());
            }
        }
    }
    if (useColorStyle && job->styleColors) {
        // The handle is asked again, since the instanced material may have been destroyed during
        // the texture wait.
        if (Engine::Material* dressed = own.get()) {
            const std::vector<Engine::Color>& colors = *job->styleColors;
            for (size_t i = 0; i < colors.size(); ++i) {
                // Property numbers start at 1 while the list starts at 0, so two colours go to
                // _Color1 and _Color2.
                dressed->SetColor(Engine::Format("_Color{0}", static_cast<int32_t>(i + 1)), colors[i]);
            }
        }
    }
    // Set last, so a waiter that sees done finds the texture and colours already in place.
    job->_done = true;
}

}  // namespace Corvel::Brolt
