/*
 * Finds the outermost form above a node and keeps the data item of that form's node, marking the
 * source as changed only when the form differs from the stored one.
 */
#include "widgets/components/form_root_info_provider.h"

#include "app/db/db_resources.h"
#include "engine/core/component_factory.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

Forms::BaseGUIForm* FormRootInfoProvider::FindRootForm(const Engine::SceneNode& node) {
    Forms::BaseGUIForm* found = nullptr;
    // The walk does not stop at the first form: each one higher up replaces it, so the last found
    // is the outermost.
    for (const Engine::Transform* at = &node.transform(); at != nullptr; at = at->parent()) {
        if (auto* form = at->sceneNode().GetComponent<Forms::BaseGUIForm>()) found = form;
    }
    return found;
}

void FormRootInfoProvider::ResetRoot() {
    Forms::BaseGUIForm* form = FindRootForm(sceneNode());
    // A destroyed form reads as null while its reference is still assigned; testing IsAssigned
    // lets that case through, so its item is dropped.
    if (form == _rootForm.get() && _rootForm.IsAssigned() == (form != nullptr)) return;
    _rootForm = Engine::Ref<Forms::BaseGUIForm>(form);
    _formInfo = form != nullptr ? DB::DBUtils::GetDBItem(&form->sceneNode()) : Engine::Ref<DB::IDBItem>();
    MarkAsChanged();
}

void FormRootInfoProvider::DescribeType(Engine::Reflect::Module& module) {
    using T = FormRootInfoProvider;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.FormRootInfoProvider")
        .Base<Binding::DataSource>()
        .Property("formInfo", &T::formInfo)
        .Method("ResetRoot", &T::ResetRoot);
}

}  // namespace Corvel::Brolt
