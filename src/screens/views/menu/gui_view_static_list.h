#pragma once

#include "binding/delegates/property_delegate.h"
#include "engine/lang/any.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A list source over a property of another object: the list is read through the reference
// at each read, so that the rows follow whatever that property holds now.
class GUIViewStaticList : public Forms::Binding::GUIViewDataSource {
public:
    // Set from data.
    Delegates::PropertyDelegate listProperty;

    // None while the reference cannot be read.
    Engine::Any items() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
};

}  // namespace Corvel::Brolt
