/*
 * Supplies localised text to bindings in two ways. The data sources look the text up on every
 * read, so a language change only needs an announcement. The translator instead keeps a copy: Init
 * finds the DBResource and prepares the argument properties, PrepareData rebuilds the text and
 * compares it with the copy, and localizedText returns the copy. Both listen to
 * DBText::textChanged only between being enabled and disabled.
 */
#include "app/db/binding/data_source_localized_text.h"

#include "app/db/db_text.h"
#include "app/db/db_text_utils.h"
#include "binding/delegates/property_delegate_utils.h"
#include "engine/core/component_factory.h"
#include "engine/lang/any.h"
#include "engine/reflect/module.h"

namespace Corvel::DB::Binding {

namespace Reflect = Engine::Reflect;

std::optional<std::string> DataSourceLocalizedText::localizedText() { return DBTextUtils::Localize(key); }

void DataSourceLocalizedText::OnEnable() { DBText::textChanged.Add(this, &DataSourceLocalizedText::OnDataChanged); }

// Announces the text once at the start; the subscription covers only later language changes.
void DataSourceLocalizedText::Start() { OnDataChanged(); }

// Must name the same object and method as the Add in OnEnable, or the subscription would stay
// behind.
void DataSourceLocalizedText::OnDisable() { DBText::textChanged.Remove(this, &DataSourceLocalizedText::OnDataChanged); }

std::optional<std::string> DataSourceDBResourceLocalizedText::localizedText() {
    // Searched on every read, so a node moved under another DBResource gets that one's text.
    const DBResource* resource = GetComponentInParent<DBResource>();
    if (resource == nullptr) return std::nullopt;
    const Engine::Ref<IDBItem> item = const_cast<DBResource*>(resource)->item();
    if (!item) return std::nullopt;
    return DBTextUtils::GetText(item.get(), key);
}

bool DataTranslatorDBResourceLocalizedFormattedText::Init() {
    // Found here and kept, unlike in DataSourceDBResourceLocalizedText, which searches on each
    // read.
    _dbResourceComponent = Engine::Ref<DBResource>(GetComponentInParent<DBResource>());
    for (auto& property : _argsProperties) {
        // Engine::Any lets arguments of different types share one list. The first property that
        // fails to initialise fails the whole translator.
        if (!property.Initialize<Engine::Any>()) return false;
    }
    return static_cast<bool>(_dbResourceComponent);
}

void DataTranslatorDBResourceLocalizedFormattedText::GetDataSources(IDataSourceApplier& applier) {
    for (const auto& property : _argsProperties) applier.ApplyDataSource(property.GetTarget());
}

std::optional<std::string> DataTranslatorDBResourceLocalizedFormattedText::ActualText() {
    if (!_dbResourceComponent) return std::nullopt;
    const Engine::Ref<IDBItem> item = _dbResourceComponent->item();
    if (!item) return std::nullopt;
    if (_argsProperties.empty()) return DBTextUtils::GetText(item.get(), _key);
    std::vector<Engine::Any> values;
    values.reserve(_argsProperties.size());
    for (auto& property : _argsProperties) {
        // Values are read afresh and in list order, so with three properties the third lands at
        // index 2 and fills {2}.
        values.push_back(Delegates::PropertyDelegateUtils::Get<Engine::Any>(property));
    }
    return DBTextUtils::GetText(item.get(), _key, std::span<const Engine::Any>(values));
}

void DataTranslatorDBResourceLocalizedFormattedText::PrepareData(bool& changed) {
    std::optional<std::string> text = ActualText();
    // Compares optionals, so going from no text to an empty string counts as a change. The flag is
    // only ever raised here, which keeps a true set by the caller.
    if (text != _localizedText) {
        _localizedText = std::move(text);
        changed = true;
    }
}

std::optional<std::string> DataTranslatorDBResourceLocalizedFormattedText::localizedText() const {
    // Once there is data, a missing text stays missing; the key is shown only before that.
    if (hasData()) return _localizedText;
    return _key;
}

void DataTranslatorDBResourceLocalizedFormattedText::HandleEnabled() {
    DataTranslator::HandleEnabled();
    // The text is a stored copy, so a language change has to lead to PrepareData running again;
    // reading localizedText once more would return the old language.
    DBText::textChanged.Add(this, &DataTranslatorDBResourceLocalizedFormattedText::UpdateReceiver);
}

void DataTranslatorDBResourceLocalizedFormattedText::HandleDisabled() {
    DataTranslator::HandleDisabled();
    DBText::textChanged.Remove(this, &DataTranslatorDBResourceLocalizedFormattedText::UpdateReceiver);
}

void DataSourceLocalizedText::DescribeType(Reflect::Module& module) {
    using T = DataSourceLocalizedText;
    Engine::ComponentClass<T>(module, "Corvel.DB.Binding.DataSourceLocalizedText")
        .Base<Corvel::Binding::DataSource>()
        .Field("key", &T::key)
        .Property("localizedText", &T::localizedText);
}

void DataSourceDBResourceLocalizedText::DescribeType(Reflect::Module& module) {
    // The base's property points to the virtual localizedText, and a call through that pointer
    // reaches this class's override, so nothing is registered again.
    Engine::ComponentClass<DataSourceDBResourceLocalizedText>(module,
                                                              "Corvel.DB.Binding.DataSourceDBResourceLocalizedText")
        .Base<DataSourceLocalizedText>();
}

void DataTranslatorDBResourceLocalizedFormattedText::DescribeType(Reflect::Module& module) {
    using T = DataTranslatorDBResourceLocalizedFormattedText;
    // _dbResourceComponent and _localizedText are not described, as Init and PrepareData fill
    // them.
    Engine::ComponentClass<T>(module, "Corvel.DB.Binding.DataTranslatorDBResourceLocalizedFormattedText")
        .Base<Corvel::Binding::DataTranslator>()
        .Field("_key", &T::_key, Reflect::Private | Reflect::Stored)
        .Field("_argsProperties", &T::_argsProperties, Reflect::Private | Reflect::Stored)
        .Property("localizedText", &T::localizedText);
}

}  // namespace Corvel::DB::Binding
