#pragma once

#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "core/extra/object_referenceable.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/resources/data_asset.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// A reference to any engine object kept as scene data.
class ObjectRef : public Engine::Behaviour, public IObjectReferenceable {
public:
    // The stored field "target".
    Engine::Ref<Engine::Object> target() const override { return target_; }
    void set_target(const Engine::Ref<Engine::Object>& value) { target_ = value; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Ref<Engine::Object> target_;
};

// The same as a data asset: an item's sub-asset that stands for a texture, a template or
// another asset (reached with GameDBUtils::LoadFromReference).
class ObjectRefInfo : public Engine::DataAsset, public IObjectReferenceable {
public:
    // The stored field "target".
    Engine::Ref<Engine::Object> target() const override { return target_; }
    void set_target(const Engine::Ref<Engine::Object>& value) { target_ = value; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Ref<Engine::Object> target_;
};

// An item whose only content is its texts in the text table.
class TextItem : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// The lines of the start-up text screen for one language (each language item keeps one
// under its sub-asset key "InitText").
class AppCustomText : public Engine::DataAsset {
public:
    static constexpr const char* Key = "InitText";

    std::vector<std::string> appInit;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
