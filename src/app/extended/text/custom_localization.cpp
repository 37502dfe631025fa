/*
 * Creates the text modules and merges the texts they generate into the text table, and implements
 * the modules that print time spans. Awake clones one module per data item and runs ReloadText
 * once; while the component is enabled, each textLoaded event runs it again. The time modules add
 * nothing in that pass: their GetTimeTitle formats a span when called, with patterns looked up
 * under the module item's name.
 */
#include "app/extended/text/custom_localization.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/db/db_resources.h"
#include "engine/core/component_factory.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"

namespace Corvel::Extended::Text {

namespace Reflect = Engine::Reflect;
using Engine::TimeSpan;

Engine::Ref<CustomLocalizationModule> CustomLocalization::GetModule(const CustomLocalizationModuleInfo* info) const {
    for (const auto& [item, module] : _modules) {
        if (item.get() == info) return module;
    }
    return {};
}

void CustomLocalization::Awake() {
    std::vector<Engine::Ref<CustomLocalizationModuleInfo>> infos = DB::DBList::GetItems<CustomLocalizationModuleInfo>();
    // The stable sort keeps registry order among equal priorities, so which of two such modules
    // wins a shared key does not vary with the sort.
    std::stable_sort(infos.begin(), infos.end(),
                     [](const auto& a, const auto& b) { return a->priority < b->priority; });
    for (const Engine::Ref<CustomLocalizationModuleInfo>& info : infos) {
        Engine::Ref<CustomLocalizationModule> module =
            DB::DBUtils::InstantiateTemplate<CustomLocalizationModule>(info.get(), &transform());
        // An item whose template yields no module is left out of the list, and GetModule returns
        // none for it.
        if (!module) continue;
        // The info must be set before ReloadText below, because modules build their keys and read
        // their title format through it.
        module->set_info(info);
        _modules.emplace_back(info, std::move(module));
    }
    // A load that finished before OnEnable subscribed is not announced to this component, so the
    // texts are built once here.
    ReloadText();
}

void CustomLocalization::OnEnable() { DB::DBText::textLoaded.Add(this, &CustomLocalization::ReloadText); }

// Must name the same object and method as OnEnable; until the next OnEnable, loads no longer reach
// ReloadText.
void CustomLocalization::OnDisable() { DB::DBText::textLoaded.Remove(this, &CustomLocalization::ReloadText); }

void CustomLocalization::ReloadText() {
    // One map is shared by all modules, so a later module can replace an earlier one's entry
    // before anything is written.
    GeneratedTexts texts;
    // A copy with handles: a module's LoadText may load the table, whose handlers may
    // change what this component holds.
    const auto modules = _modules;
    for (const auto& [info, module] : modules) {
        if (module) module->LoadText(texts);
    }
    // Written only after every module has run, so a title read from the table during the loop is
    // not yet replaced by this pass. The map's order does not matter, since each key occurs once.
    for (auto& [key, text] : texts) DB::DBText::SetText(key, std::move(text));
}

// Shows a single unit and drops the rest: 1 day 23 hours uses "Day" with 1, and 90 seconds uses
// "Minute" with 1.
std::string CompactLocalizationTime::GetTimeTitle(TimeSpan span) {
    if (span.Days() > 0) return DB::DBTextUtils::GetText(info(), "Day", Engine::Any(span.Days()));
    if (span.Hours() > 0) return DB::DBTextUtils::GetText(info(), "Hour", Engine::Any(span.Hours()));
    // Seconds are the fallback, so a zero span still gets a text: "Second" with 0.
    if (span.Minutes() <= 0) return DB::DBTextUtils::GetText(info(), "Second", Engine::Any(span.Seconds()));
    return DB::DBTextUtils::GetText(info(), "Minute", Engine::Any(span.Minutes()));
}

std::vector<std::string> CompactLocalizationTime::GetRequiredKeys() {
    return {ModuleKey("Day"), ModuleKey("Hour"), ModuleKey("Minute"), ModuleKey("Second")};
}

namespace {

// The composite format's "00": at least two digits, a minus sign before them.
void AppendTwoDigits(std::string& text, int64_t value) {
    // Negated as unsigned, because the lowest int64_t has no positive counterpart and negating it
    // as signed would overflow.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (value < 0) text.push_back('-');
    // The largest 64-bit unsigned value has 20 decimal digits, so the buffer fits every magnitude.
    char digits[20];
    int count = 0;
    // The body runs at least once, so zero produces a digit too.
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    // Digits are stored lowest first, so the padding zero goes last and is printed first: 7 is
    // stored as '7', '0' and comes out as "07".
    if (count < 2) digits[count++] = '0';
    while (count > 0) text.push_back(digits[--count]);
}

// Written digit by digit: the texts of every timer on screen stay in the string's own
// storage, so a frame of timers allocates nothing.
std::string HoursMinutesSeconds(TimeSpan span) {
    // Whole total hours, truncated toward zero: a span of days keeps counting hours.
    const int64_t hours = span.Ticks() / TimeSpan::TicksPerHour;
    std::string text;
    // 4 days, 4 hours, 5 minutes and 7 seconds make 4 * 24 + 4 = 100 hours, printed as
    // "100:05:07".
    AppendTwoDigits(text, hours);
    text.push_back(':');
    AppendTwoDigits(text, span.Minutes());
    text.push_back(':');
    AppendTwoDigits(text, span.Seconds());
    return text;
}

}  // namespace

// Reads no text from the table, so this module declares no keys.
std::string HMSLocalizationTime::GetTimeTitle(TimeSpan span) { return HoursMinutesSeconds(span); }

std::string MixedLocalizationTime::GetTimeTitle(TimeSpan span) {
    // TotalDays counts fractions while Days is whole: exactly two days still prints "48:00:00",
    // and one second more switches to "Day" with 2.
    if (span.TotalDays() > 2) return DB::DBTextUtils::GetText(info(), "Day", Engine::Any(span.Days()));
    return HoursMinutesSeconds(span);
}

// "Day" is looked up only for spans past two days; it is listed as a dynamic key here, while
// CompactLocalizationTime lists its own as required.
std::vector<std::string> MixedLocalizationTime::GetDynamicKeys() { return {ModuleKey("Day")}; }

void CustomLocalizationModuleInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<CustomLocalizationModuleInfo>(module, "Corvel.Extended.Text.CustomLocalizationModuleInfo")
        .Base<DB::DBItem>()
        .Field("priority", &CustomLocalizationModuleInfo::priority);
}

void CustomLocalizationModule::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<CustomLocalizationModule>(module, "Corvel.Extended.Text.CustomLocalizationModule")
        .Base<Engine::Behaviour>();
}

// GetTimeTitle is registered once on this base; the concrete time modules below only name it as
// their base.
void CustomLocalizationTime::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<CustomLocalizationTime>(module, "Corvel.Extended.Text.CustomLocalizationTime")
        .Base<CustomLocalizationModule>()
        .Method("GetTimeTitle", &CustomLocalizationTime::GetTimeTitle);
}

void CompactLocalizationTime::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<CompactLocalizationTime>(module, "Corvel.Extended.Text.CompactLocalizationTime")
        .Base<CustomLocalizationTime>();
}

void HMSLocalizationTime::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<HMSLocalizationTime>(module, "Corvel.Extended.Text.HMSLocalizationTime")
        .Base<CustomLocalizationTime>();
}

void MixedLocalizationTime::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<MixedLocalizationTime>(module, "Corvel.Extended.Text.MixedLocalizationTime")
        .Base<CustomLocalizationTime>();
}

void CustomLocalization::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<CustomLocalization>(module, "Corvel.Extended.Text.CustomLocalization")
        .Base<Engine::Behaviour>()
        .Method("ReloadText", &CustomLocalization::ReloadText);
}

}  // namespace Corvel::Extended::Text
