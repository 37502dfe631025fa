/*
 * Holds the stored settings and the cached lookup result of a translator that reads a storage
 * through one property; the result is exposed through component() and hasComponent().
 */
#pragma once

#include <memory>
#include <string>

#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"
#include "core/components/component_storage.h"
#include "engine/lang/shared_object.h"

namespace Engine::Reflect {
class Type;
}

namespace Corvel::Binding {

// The first component of a named type in the component storage a property yields.
class DataTranslatorComponentInStorage final : public DataTranslator {
public:
    using Storage = Corvel::Components::ComponentStorage<>;

    // Set from scene data.
    Delegates::PropertyDelegate _sourceProperty;
    std::string _componentTypeName;

    // Null until a lookup succeeds. The reference is to the cached member, so copy the pointer to
    // keep the object past the next update.
    const std::shared_ptr<Engine::SharedObject>& component() const { return _component; }
    bool hasComponent() const { return _component != nullptr; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override { applier.ApplyDataSource(_sourceProperty.GetTarget()); }
    void PrepareData(bool& changed) override;

private:
    // Not owned; non-null whenever Init has returned true.
    const Engine::Reflect::Type* _componentType = nullptr;
    // Shares ownership, so the last component found stays alive until PrepareData replaces it,
    // even if its storage drops it.
    std::shared_ptr<Engine::SharedObject> _component;
};

}  // namespace Corvel::Binding
