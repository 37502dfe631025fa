#pragma once

#include "engine/lang/any.h"

namespace Corvel::Binding {

// Something that holds one arbitrary object (a data item, a reward, a user record) for
// the receivers of a view to read.
class IItemModel {
public:
    virtual ~IItemModel() = default;

    // The held item, valid until the next set_item.
    virtual const Engine::Any& item() const = 0;
    virtual void set_item(Engine::Any value) = 0;
};

}  // namespace Corvel::Binding
