#pragma once

#include <string>

#include "app/db/db_item.h"
#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"
#include "engine/render/texture.h"

namespace Corvel::DB::Binding {

// Exposes the data item read from a bound property: the base of the item-driven
// translators of the screens. Receivers are told when the item object changes, or when
// a subclass reports changes of its own.
class DataTranslatorDBItemValue : public Corvel::Binding::DataTranslator {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _itemProperty;

    Engine::Ref<IDBItem> item() const { return _item; }
    // Holding an item, beside the translator's own rule.
    bool sourceEnabled() const override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;
    virtual bool HasChanges() { return false; }
    // Runs after a new item object was stored.
    virtual void OnItemChanged() {}

    Engine::Ref<IDBItem> _item;
};

// The item's localised text under a sub-key ("Title" by default), looked up on every read;
// receivers are told again after each language change while the translator is enabled.
class DataTranslatorDBItemText : public DataTranslatorDBItemValue {
public:
    std::string key = "Title";

    std::string text() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void HandleEnabled() override;
    void HandleDisabled() override;
};

// The item's texture sub-asset under `_key` ("Texture" by default), loaded on every read.
class DataTranslatorDBItemTexture : public DataTranslatorDBItemValue {
public:
    std::string _key = "Texture";

    Engine::Ref<Engine::Texture> texture() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::DB::Binding
