#pragma once

#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "binding/data_source.h"
#include "binding/data_translator.h"
#include "binding/delegates/property_delegate.h"
#include "engine/math/color.h"
#include "engine/render/texture2d.h"
#include "widgets/canvas_ui/color_info.h"

// The component library's item and text translators. Unlike the game data's item
// translator of the same short name, this one has no item-change hook.
namespace Corvel::Binding {

class DataTranslatorDBItemValue : public DataTranslator {
public:
    // Set from scene data.
    Delegates::PropertyDelegate _itemProperty;

    Engine::Ref<DB::IDBItem> item() const { return _item; }
    bool sourceEnabled() const override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;
    virtual bool HasChanges() { return false; }

    Engine::Ref<DB::IDBItem> _item;
};

// Text translators re-notify their receivers after each language change while enabled.
class DataTranslatorDBItemText : public DataTranslatorDBItemValue {
public:
    std::string _key = "Title";

    std::string text() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void HandleEnabled() override;
    void HandleDisabled() override;
};

// The item's text used as a format with the bound arguments; every update notifies.
class DataTranslatorDBItemTextWithArgs : public DataTranslatorDBItemValue {
public:
    std::string _key = "Title";
    std::vector<Delegates::PropertyDelegate> _argsProperties;

    std::string text();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    bool HasChanges() override { return true; }
    void HandleEnabled() override;
    void HandleDisabled() override;
};

class DataTranslatorDBItemTexture2D : public DataTranslatorDBItemValue {
public:
    std::string _key = "Icon";

    Engine::Ref<Engine::Texture2D> texture() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The item's colour asset under `_key`, and its colour or `_defaultColor` without one.
class DataTranslatorDBItemColorInfo : public DataTranslatorDBItemValue {
public:
    std::string _key = "Color";
    Engine::Color _defaultColor = Engine::Color(1, 1, 1, 1);

    Engine::Ref<CanvasUI::ColorInfo> colorInfo() const;
    Engine::Color color() const;
    bool isEnabledInEditor() const override { return true; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// The localised name of an enumeration value: the text of "{type}.{value}@{_key}".
class DataTranslatorEnumText : public DataTranslator {
public:
    Delegates::PropertyDelegate _keyProperty;
    std::string _key = "Title";

    std::string text() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;
    void HandleEnabled() override;
    void HandleDisabled() override;

private:
    std::string _textKey;
};

// The localised text of a bound key; every update notifies.
class DataTranslatorLocalizedTextKey : public DataTranslator {
public:
    Delegates::PropertyDelegate _keyProperty;

    std::string text() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;
    void HandleEnabled() override;
    void HandleDisabled() override;

private:
    std::string _textKey;
};

// The localised text of a fixed key.
class DataSourceLocalizedString : public DataSource {
public:
    std::string _key;

    std::string text() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Corvel::Binding
