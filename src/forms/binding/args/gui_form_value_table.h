#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "binding/data_translator.h"
#include "binding/delegates/message_delegate.h"
#include "binding/delegates/property_delegate.h"
#include "engine/core/behaviour.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "forms/i_value_table.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Forms::Binding::Args {

// Named values read from bound properties, for the parts of a screen below it. Answers
// only while every bound source offers a value; each change of a source raises `changed`,
// so that every reader reads again.
class GUIFormValueTable : public Corvel::Binding::DataTranslator, public virtual IValueTable {
public:
    struct ValueData {
        std::string key = "Value";
        Delegates::PropertyDelegate valueProperty;
    };

    // Set from scene data.
    std::vector<ValueData> values{ValueData{}};

    bool isEnabledInEditor() const override { return true; }
    // Every source of the table offers a value.
    bool CanGetValue() const { return allSourcesEnabled(); }
    // The first entry of a matching key (ignoring case) gives its property's current value.
    bool GetValue(std::string_view key, Engine::Any& value) const override;
    Engine::Event<>& changed() override { return changed_; }
    void MarkAsChanged() override { changed_.Invoke(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    bool Init() override;
    void GetDataSources(IDataSourceApplier& applier) override;
    void PrepareData(bool& changed) override;

private:
    Engine::Event<> changed_;
};

// Named callbacks: each key answers with a callable of no arguments that runs that entry's
// message. It has no sources; `changed` is raised only by MarkAsChanged.
class GUIFormCallbackTable : public Engine::Behaviour, public virtual IValueTable {
public:
    struct CallbackData {
        std::string key = "Callback";
        Delegates::MessageDelegate message;
    };

    // Set from scene data.
    std::vector<CallbackData> callbacks{CallbackData{"Value", {}}};

    bool GetValue(std::string_view key, Engine::Any& value) const override;
    Engine::Event<>& changed() override { return changed_; }
    void MarkAsChanged() override { changed_.Invoke(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;

private:
    Engine::Event<> changed_;
};

}  // namespace Corvel::Forms::Binding::Args
