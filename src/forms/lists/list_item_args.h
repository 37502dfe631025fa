#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Lists {

class GUIListItemForm;

// On every list item prototype: hands the form's item to the form's views that take
// arguments, as the one argument `argName`, at every change of the item (none once cleared).
class ListItemArgs : public Engine::Behaviour {
public:
    const std::string& argName() const { return _argName; }
    void set_argName(std::string value) { _argName = std::move(value); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnItemUpdated();

    std::string _argName = "Item";
    Engine::Ref<GUIListItemForm> _listItem;
};

}  // namespace Corvel::Forms::Lists
