#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/hash_set.h"
#include "forms/gui_form_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms {

// A form info that wants other forms open while it has a record in some layer.
class IGUIRelations {
public:
    virtual ~IGUIRelations() = default;
    virtual std::vector<Engine::Ref<IGUIFormInfo>> relations() const = 0;
};

// Keeps related forms open. Works only when its owner calls UpdateRelations: it does not
// watch the layers.
class GUIFormRelationManager : public Engine::Behaviour {
public:
    // The related forms opened by the last update.
    Engine::HashSet<Engine::Ref<IGUIFormInfo>> activeForms;

    // Closes what is no longer wanted, then opens what became wanted.
    void UpdateRelations();
    // The related forms of every record (in any state, None included) of every registered
    // layer.
    Engine::HashSet<Engine::Ref<IGUIFormInfo>> GetActiveForms() const;
    // Both skip a form whose layer is not registered.
    void AddForm(const Engine::Ref<IGUIFormInfo>& info);
    void RemoveForm(const Engine::Ref<IGUIFormInfo>& info);

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Forms
