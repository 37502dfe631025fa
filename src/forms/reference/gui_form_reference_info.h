#pragma once

#include "app/db/db_item.h"
#include "engine/core/ref.h"
#include "engine/core/scene_node.h"
#include "engine/resources/data_asset.h"
#include "forms/gui_form_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::FormReference {

// A data asset that names a form, so that other data can point to a form.
class GUIFormReferenceInfo : public Engine::DataAsset {
public:
    DB::DBItemReference formReference;

    Engine::Ref<IGUIFormInfo> formInfo() const {
        return DB::DBItemReferenceUtils::Get<IGUIFormInfo>(const_cast<DB::DBItemReference*>(&formReference));
    }

    static void DescribeType(Engine::Reflect::Module& module);
};

// Told of each nested instance a form reference view on the same node creates.
class IFormReferenceInitializer {
public:
    virtual ~IFormReferenceInitializer() = default;
    virtual void InitForm(Engine::SceneNode& node) = 0;
};

}  // namespace Corvel::Forms::FormReference
