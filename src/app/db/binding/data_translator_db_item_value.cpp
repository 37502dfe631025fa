/*
 * Reads an item from a bound property and offers it, its text or its texture to receivers.
 * PrepareData stores the item in the base class, and the subclasses derive their values from that
 * stored item on each read instead of caching them. A change is therefore reported for a new item
 * object, for a subclass's own HasChanges, or, for text, after a language change.
 */
#include "app/db/binding/data_translator_db_item_value.h"

#include "app/db/db_resources.h"
#include "app/db/db_text.h"
#include "app/db/db_text_utils.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "engine/render/texture.h"

namespace Corvel::DB::Binding {

namespace Reflect = Engine::Reflect;
using ItemRef = Engine::Ref<IDBItem>;

bool DataTranslatorDBItemValue::Init() { return _itemProperty.Initialize<ItemRef>(); }

void DataTranslatorDBItemValue::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_itemProperty.GetTarget());
}

bool DataTranslatorDBItemValue::sourceEnabled() const {
    // Depends on the item stored by the last PrepareData, not on the property's current value.
    return DataTranslator::sourceEnabled() && static_cast<bool>(_item);
}

void DataTranslatorDBItemValue::PrepareData(bool& changed) {
    ItemRef value = Delegates::PropertyDelegateUtils::Get<ItemRef>(_itemProperty);
    // Compares object identity: the same item with edited contents is no change, and neither is
    // none followed by none.
    if (value.get() != _item.get()) {
        _item = std::move(value);
        // Called after the store, so an override sees the new item in _item, which may be empty
        // when the property lost its item.
        OnItemChanged();
        changed = true;
    }
    // Asked even when the item has just changed, so a subclass that updates its own state in
    // HasChanges does so on every pass.
    if (HasChanges()) changed = true;
}

std::string DataTranslatorDBItemText::text() const { return DBTextUtils::GetText(_item.get(), key); }

void DataTranslatorDBItemText::HandleEnabled() {
    DataTranslatorDBItemValue::HandleEnabled();
    // The item stays the same when the language changes, so PrepareData would notice nothing;
    // receivers are told directly and read text() again.
    DBText::textChanged.Add(this, &DataTranslatorDBItemText::OnDataChanged);
}

void DataTranslatorDBItemText::HandleDisabled() {
    DataTranslatorDBItemValue::HandleDisabled();
    DBText::textChanged.Remove(this, &DataTranslatorDBItemText::OnDataChanged);
}

Engine::Ref<Engine::Texture> DataTranslatorDBItemTexture::texture() const {
    if (!_item) return {};
    return DBUtils::Load<Engine::Texture>(_item.get(), _key);
}

void DataTranslatorDBItemValue::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorDBItemValue;
    Engine::ComponentClass<T>(module, "Corvel.DB.Binding.DataTranslatorDBItemValue")
        .Base<Corvel::Binding::DataTranslator>()
        .Field("_itemProperty", &T::_itemProperty, Reflect::Private | Reflect::Stored)
        .Property("item", &T::item)
        .Property("sourceEnabled", &T::sourceEnabled);
}

void DataTranslatorDBItemText::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorDBItemText;
    Engine::ComponentClass<T>(module, "Corvel.DB.Binding.DataTranslatorDBItemText")
        .Base<DataTranslatorDBItemValue>()
        .Field("key", &T::key)
        .Property("text", &T::text);
}

void DataTranslatorDBItemTexture::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorDBItemTexture;
    Engine::ComponentClass<T>(module, "Corvel.DB.Binding.DataTranslatorDBItemTexture")
        .Base<DataTranslatorDBItemValue>()
        .Field("_key", &T::_key, Reflect::Private | Reflect::Stored)
        .Property("texture", &T::texture);
}

}  // namespace Corvel::DB::Binding
