#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_resources.h"
#include "binding/data_source.h"
#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"

namespace Corvel::DB::Binding {

// The localised text of a key, announced again after each language change while enabled.
class DataSourceLocalizedText : public Corvel::Binding::DataSource {
public:
    // Set from scene data.
    std::string key;

    virtual std::optional<std::string> localizedText();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
};

// The text of `key` for the item of the nearest DBResource on the node or above it; none
// without one.
class DataSourceDBResourceLocalizedText : public DataSourceLocalizedText {
public:
    std::optional<std::string> localizedText() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The nearest DBResource item's text under `_key`, formatted with the bound arguments in
// order ({0} is the first). Receivers are told only when the resulting text changes, also
// after a language change; before its first update it shows the key.
class DataTranslatorDBResourceLocalizedFormattedText : public Corvel::Binding::DataTranslator {
public:
    // Set from scene data.
    std::string _key;
    std::vector<Delegates::PropertyDelegate> _argsProperties;

    std::optional<std::string> localizedText() const;
    bool hasDefaultState() const override { return true; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;
    void HandleEnabled() override;
    void HandleDisabled() override;

private:
    std::optional<std::string> ActualText();

    Engine::Ref<DBResource> _dbResourceComponent;
    std::optional<std::string> _localizedText;
};

}  // namespace Corvel::DB::Binding
