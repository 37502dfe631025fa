#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/db/db_item.h"
#include "app/db/db_text.h"
#include "app/db/db_text_utils.h"
#include "engine/core/behaviour.h"
#include "engine/lang/time_span.h"

namespace Corvel::Extended::Text {

// The data item of one text module; its template holds the module component and its own
// texts are its texts in the table ("<name>@Title", "<name>@Day", ...).
class CustomLocalizationModuleInfo : public DB::DBItem {
public:
    int32_t priority = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Generated texts, by key, that a module adds after each load of a language's texts.
using GeneratedTexts = std::unordered_map<std::string, std::string>;

// Base of the text modules.
class CustomLocalizationModule : public Engine::Behaviour {
public:
    virtual std::vector<std::string> GetDynamicKeys() { return {}; }
    virtual std::vector<std::string> GetRequiredKeys() { return {}; }
    virtual void LoadText(GeneratedTexts& texts) = 0;

    // The module's own data item; the owning CustomLocalization sets it when it creates the module.
    const CustomLocalizationModuleInfo* info() const { return _info.get(); }
    void set_info(const Engine::Ref<CustomLocalizationModuleInfo>& value) { _info = value; }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // The module item's key under `subKey`.
    std::string ModuleKey(std::string_view subKey) const { return DB::DBTextUtils::GetTextKey(_info.get(), subKey); }

private:
    Engine::Ref<CustomLocalizationModuleInfo> _info;
};

// Generated texts for the data items of kind T: one text per accepted item under the
// item's name, "@" and textKey, made from the module item's title as the format.
template <typename T>
class DBItemKeyLocalizationModule : public CustomLocalizationModule {
public:
    std::string textKey;

    virtual bool requiredFormat() const { return true; }
    virtual bool CanGetItemText(const T& item) { return (void)item, true; }
    virtual std::string GetItemText(const T& item, const std::string& format) = 0;

    std::string GetTextKey(const T& item) const { return DB::DBTextUtils::GetTextKey(&item, textKey); }

    void LoadText(GeneratedTexts& texts) override {
        const std::string format = requiredFormat() ? DB::DBTextUtils::GetTitle(info()) : std::string("{0}");
        // A copy: the registry's list is shared and a module must not hold it across calls out.
        const std::vector<Engine::Ref<T>> items = DB::DBList::GetItems<T>();
        for (const Engine::Ref<T>& item : items) {
            if (item && CanGetItemText(*item)) texts[GetTextKey(*item)] = GetItemText(*item, format);
        }
    }
    std::vector<std::string> GetRequiredKeys() override {
        if (!requiredFormat()) return {};
        return {ModuleKey("Title")};
    }
    std::vector<std::string> GetDynamicKeys() override {
        std::vector<std::string> keys;
        const std::vector<Engine::Ref<T>> items = DB::DBList::GetItems<T>();
        for (const Engine::Ref<T>& item : items) {
            if (item && CanGetItemText(*item)) keys.push_back(GetTextKey(*item));
        }
        return keys;
    }
};

// A module that prints time spans; it generates no texts itself.
class CustomLocalizationTime : public CustomLocalizationModule {
public:
    virtual std::string GetTimeTitle(Engine::TimeSpan span) = 0;
    void LoadText(GeneratedTexts& texts) override { (void)texts; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// The largest non-zero unit with its own text: "Day", "Hour", then "Minute" or "Second".
class CompactLocalizationTime : public CustomLocalizationTime {
public:
    std::string GetTimeTitle(Engine::TimeSpan span) override;
    std::vector<std::string> GetRequiredKeys() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Total hours (possibly past 99), minutes and seconds: "100:05:07".
class HMSLocalizationTime : public CustomLocalizationTime {
public:
    std::string GetTimeTitle(Engine::TimeSpan span) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Whole days past two days, else as HMSLocalizationTime.
class MixedLocalizationTime : public CustomLocalizationTime {
public:
    std::string GetTimeTitle(Engine::TimeSpan span) override;
    std::vector<std::string> GetDynamicKeys() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Extended::Text
