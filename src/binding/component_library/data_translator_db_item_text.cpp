#include "binding/component_library/data_translator_db_item_text.h"

#include <optional>

#include "app/db/db_resources.h"
#include "app/db/db_text.h"
#include "app/db/db_text_utils.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"

namespace Corvel::Binding {

namespace Reflect = Engine::Reflect;
using DB::DBText;
using DB::DBTextUtils;
using ItemRef = Engine::Ref<DB::IDBItem>;

bool DataTranslatorDBItemValue::Init() { return _itemProperty.Initialize<ItemRef>(); }

void DataTranslatorDBItemValue::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_itemProperty.GetTarget());
}

bool DataTranslatorDBItemValue::sourceEnabled() const {
    return DataTranslator::sourceEnabled() && static_cast<bool>(_item);
}

void DataTranslatorDBItemValue::PrepareData(bool& changed) {
    ItemRef value = Delegates::PropertyDelegateUtils::Get<ItemRef>(_itemProperty);
    if (value.get() != _item.get()) {
        _item = std::move(value);
        changed = true;
    }
    if (HasChanges()) changed = true;
}

std::string DataTranslatorDBItemText::text() const { return DBTextUtils::GetText(_item.get(), _key); }

void DataTranslatorDBItemText::HandleEnabled() {
    DataTranslatorDBItemValue::HandleEnabled();
    DBText::textChanged.Add(this, &DataTranslatorDBItemText::OnDataChanged);
}

void DataTranslatorDBItemText::HandleDisabled() {
    DataTranslatorDBItemValue::HandleDisabled();
    DBText::textChanged.Remove(this, &DataTranslatorDBItemText::OnDataChanged);
}

bool DataTranslatorDBItemTextWithArgs::Init() {
    if (!DataTranslatorDBItemValue::Init()) return false;
    for (auto& property : _argsProperties) {
        if (!property.Initialize<Engine::Any>()) return false;
    }
    return true;
}

void DataTranslatorDBItemTextWithArgs::GetDataSources(IDataSourceApplier& applier) {
    DataTranslatorDBItemValue::GetDataSources(applier);
    for (const auto& property : _argsProperties) applier.ApplyDataSource(property.GetTarget());
}

std::string DataTranslatorDBItemTextWithArgs::text() {
    std::vector<Engine::Any> values;
    values.reserve(_argsProperties.size());
    for (auto& property : _argsProperties) {
        values.push_back(Delegates::PropertyDelegateUtils::Get<Engine::Any>(property));
    }
    return DBTextUtils::GetText(_item.get(), _key, std::span<const Engine::Any>(values));
}

void DataTranslatorDBItemTextWithArgs::HandleEnabled() {
    DataTranslatorDBItemValue::HandleEnabled();
    DBText::textChanged.Add(this, &DataTranslatorDBItemTextWithArgs::OnDataChanged);
}

void DataTranslatorDBItemTextWithArgs::HandleDisabled() {
    DataTranslatorDBItemValue::HandleDisabled();
    DBText::textChanged.Remove(this, &DataTranslatorDBItemTextWithArgs::OnDataChanged);
}

Engine::Ref<Engine::Texture2D> DataTranslatorDBItemTexture2D::texture() const {
    if (!_item) return {};
    return DB::DBUtils::Load<Engine::Texture2D>(_item.get(), _key);
}

Engine::Ref<CanvasUI::ColorInfo> DataTranslatorDBItemColorInfo::colorInfo() const {
    if (!_item) return {};
    return DB::DBUtils::Load<CanvasUI::ColorInfo>(_item.get(), _key);
}

Engine::Color DataTranslatorDBItemColorInfo::color() const {
    const Engine::Ref<CanvasUI::ColorInfo> info = colorInfo();
    return info ? info->color : _defaultColor;
}

bool DataTranslatorEnumText::Init() { return _keyProperty.Initialize<Engine::Any>(); }

void DataTranslatorEnumText::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_keyProperty.GetTarget());
}

void DataTranslatorEnumText::PrepareData(bool& changed) {
    std::string key = DBTextUtils::EnumTextKey(Delegates::PropertyDelegateUtils::Get<Engine::Any>(_keyProperty), _key);
    if (key != _textKey) {
        _textKey = std::move(key);
        changed = true;
    }
}

std::string DataTranslatorEnumText::text() const { return DBTextUtils::Localize(_textKey); }

void DataTranslatorEnumText::HandleEnabled() {
    DataTranslator::HandleEnabled();
    DBText::textChanged.Add(this, &DataTranslatorEnumText::OnDataChanged);
}

void DataTranslatorEnumText::HandleDisabled() {
    DataTranslator::HandleDisabled();
    DBText::textChanged.Remove(this, &DataTranslatorEnumText::OnDataChanged);
}

bool DataTranslatorLocalizedTextKey::Init() { return _keyProperty.Initialize<Engine::Any>(); }

void DataTranslatorLocalizedTextKey::GetDataSources(IDataSourceApplier& applier) {
    applier.ApplyDataSource(_keyProperty.GetTarget());
}

void DataTranslatorLocalizedTextKey::PrepareData(bool& changed) {
    const Engine::Any value = Delegates::PropertyDelegateUtils::Get<Engine::Any>(_keyProperty);
    _textKey = value.IsNull() ? std::string() : value.ToString();
    changed = true;
}

std::string DataTranslatorLocalizedTextKey::text() const { return DBTextUtils::Localize(_textKey); }

void DataTranslatorLocalizedTextKey::HandleEnabled() {
    DataTranslator::HandleEnabled();
    DBText::textChanged.Add(this, &DataTranslatorLocalizedTextKey::OnDataChanged);
}

void DataTranslatorLocalizedTextKey::HandleDisabled() {
    DataTranslator::HandleDisabled();
    DBText::textChanged.Remove(this, &DataTranslatorLocalizedTextKey::OnDataChanged);
}

std::string DataSourceLocalizedString::text() const { return DBTextUtils::Localize(_key); }

void DataSourceLocalizedString::OnEnable() { DBText::textChanged.Add(this, &DataSourceLocalizedString::OnDataChanged); }

void DataSourceLocalizedString::OnDisable() {
    DBText::textChanged.Remove(this, &DataSourceLocalizedString::OnDataChanged);
}

void DataTranslatorDBItemValue::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorDBItemValue;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorDBItemValue")
        .Base<DataTranslator>()
        .Field("_itemProperty", &T::_itemProperty, Reflect::Private | Reflect::Stored)
        .Property("item", &T::item)
        .Property("sourceEnabled", &T::sourceEnabled);
}

void DataTranslatorDBItemText::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorDBItemText;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorDBItemText")
        .Base<DataTranslatorDBItemValue>()
        .Field("_key", &T::_key, Reflect::Private | Reflect::Stored)
        .Property("text", &T::text);
}

void DataTranslatorDBItemTextWithArgs::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorDBItemTextWithArgs;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorDBItemTextWithArgs")
        .Base<DataTranslatorDBItemValue>()
        .Field("_key", &T::_key, Reflect::Private | Reflect::Stored)
        .Field("_argsProperties", &T::_argsProperties, Reflect::Private | Reflect::Stored)
        .Property("text", &T::text);
}

void DataTranslatorDBItemTexture2D::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorDBItemTexture2D;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorDBItemTexture2D")
        .Base<DataTranslatorDBItemValue>()
        .Field("_key", &T::_key, Reflect::Private | Reflect::Stored)
        .Property("texture", &T::texture);
}

void DataTranslatorDBItemColorInfo::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorDBItemColorInfo;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorDBItemColorInfo")
        .Base<DataTranslatorDBItemValue>()
        .Field("_key", &T::_key, Reflect::Private | Reflect::Stored)
        .Field("_defaultColor", &T::_defaultColor, Reflect::Private | Reflect::Stored)
        .Property("colorInfo", &T::colorInfo)
        .Property("color", &T::color);
}

void DataTranslatorEnumText::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorEnumText;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorEnumText")
        .Base<DataTranslator>()
        .Field("_keyProperty", &T::_keyProperty, Reflect::Private | Reflect::Stored)
        .Field("_key", &T::_key, Reflect::Private | Reflect::Stored)
        .Property("text", &T::text);
}

void DataTranslatorLocalizedTextKey::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorLocalizedTextKey;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataTranslatorLocalizedTextKey")
        .Base<DataTranslator>()
        .Field("_keyProperty", &T::_keyProperty, Reflect::Private | Reflect::Stored)
        .Property("text", &T::text);
}

void DataSourceLocalizedString::DescribeType(Reflect::Module& module) {
    using T = DataSourceLocalizedString;
    Engine::ComponentClass<T>(module, "Corvel.Binding.DataSourceLocalizedString")
        .Base<DataSource>()
        .Field("_key", &T::_key, Reflect::Private | Reflect::Stored)
        .Property("text", &T::text);
}

}  // namespace Corvel::Binding
