/*
 * Turns a counter's number into text: plain digits in the base class, and a format, a scaled value
 * or a clock time in its subclasses. Callers go through the virtual Print, so the object's class
 * picks the form.
 */
#include "app/game/count_print.h"

#include <cmath>

#include "engine/core/component_factory.h"
#include "engine/lang/format.h"
#include "engine/reflect/registry.h"

namespace Corvel::Brolt {

std::string CountPrint::Print(int32_t count) { return std::to_string(count); }

std::string CountPrintFormat::Print(int32_t count) { return Engine::Format(format, count); }

std::string CountPrintRatio::Print(int32_t count) {
    // With ratio 0.5, a count of 5 gives 2.5 and prints "2", while 7 gives 3.5 and prints "4".
    // Counts beyond 16777216 may already lose units in the conversion to float.
    const float value = ratio * static_cast<float>(count);
    // The default rounding mode takes halves to the even neighbour.
    return std::to_string(static_cast<int64_t>(std::nearbyint(value)));
}

std::string CountPrintTime::Print(int32_t count) {
    // For 3725: 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5. Hours have no modulo, so they keep
    // growing.
    return Engine::Format("{0:00}:{1:00}:{2:00}", count / 3600, count / 60 % 60, count % 60);
}

void CountPrint::DescribeType(Engine::Reflect::Module& module) {
    // Print is registered here alone; calling through a pointer to a virtual member still reaches
    // the subclass's override.
    Engine::ComponentClass<CountPrint>(module, "Corvel.Brolt.CountPrint")
        .Base<Engine::Behaviour>()
        .Method("Print", &CountPrint::Print);
}

void CountPrintFormat::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<CountPrintFormat>(module, "Corvel.Brolt.CountPrintFormat")
        .Base<CountPrint>()
        .Field("format", &CountPrintFormat::format);
}

void CountPrintRatio::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<CountPrintRatio>(module, "Corvel.Brolt.CountPrintRatio")
        .Base<CountPrint>()
        .Field("ratio", &CountPrintRatio::ratio);
}

void CountPrintTime::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<CountPrintTime>(module, "Corvel.Brolt.CountPrintTime").Base<CountPrint>();
}

}  // namespace Corvel::Brolt
