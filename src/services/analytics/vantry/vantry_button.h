#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::Analytics::Vantry {

// On a button: reports its clicks through the in-house sink under its id, which an empty
// id takes from the button's node name on the first click.
class VantryButton : public Engine::Behaviour {
public:
    std::string _id;

    const std::string& id() const { return _id; }
    void set_id(std::string value) { _id = std::move(value); }

    void OnClick();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    bool warned_ = false;
};

}  // namespace Corvel::Brolt::Analytics::Vantry
