#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "binding/item_model.h"
#include "engine/lang/any.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Extended {

// An item model whose item is a list: its count, whether it has elements, and its ends.
class ItemModelIList : public Binding::ItemModel {
public:
    using List = std::vector<Engine::Any>;

    // The elements of the item, or none when the item is no list.
    std::shared_ptr<List> list() const;
    int32_t count() const;
    bool hasElements() const { return count() > 0; }
    Engine::Any firstElement() const;
    Engine::Any lastElement() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Extended
