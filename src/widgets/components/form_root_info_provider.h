#pragma once

#include "app/db/db_item.h"
#include "binding/data_source.h"
#include "engine/core/ref.h"
#include "forms/gui_form.h"
#include "utility/scene/hierarchy_change_handler.h"

namespace Engine {
class SceneNode;
namespace Reflect {
class Module;
}
}  // namespace Engine

namespace Corvel::Brolt {

// Names, for bindings, the data item of the outermost form its node belongs to: the item
// of a list row's form even from deep inside nested forms. Found when it wakes and again
// at every hierarchy change (a list placing its forms tells them).
class FormRootInfoProvider : public Binding::DataSource, public Utils::IHierarchyChangeHandler {
public:
    Engine::Ref<Forms::BaseGUIForm> _rootForm;
    Engine::Ref<DB::IDBItem> _formInfo;

    const Engine::Ref<DB::IDBItem>& formInfo() const { return _formInfo; }

    // Finds the outermost form again; when it is another one, takes its item and tells
    // the receivers.
    void ResetRoot();
    void OnHierarchyChanged() override { ResetRoot(); }

    // The form component of the topmost node carrying one, from `node` up; none without.
    static Forms::BaseGUIForm* FindRootForm(const Engine::SceneNode& node);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override { ResetRoot(); }
};

}  // namespace Corvel::Brolt
