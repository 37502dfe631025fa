#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// How a counter's number is shown: a counter view prints through the one on its node.
class CountPrint : public Engine::Behaviour {
public:
    // The count as decimal digits.
    virtual std::string Print(int32_t count);

    static void DescribeType(Engine::Reflect::Module& module);
};

// The count through a composite format, as {0}.
class CountPrintFormat : public CountPrint {
public:
    std::string format = "{0}";

    std::string Print(int32_t count) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// ratio × count in single precision, rounded to the nearest integer, halves to even.
class CountPrintRatio : public CountPrint {
public:
    float ratio = 0.0f;

    std::string Print(int32_t count) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The count as seconds: whole hours (past 99 too), minutes and seconds, "01:02:05".
class CountPrintTime : public CountPrint {
public:
    std::string Print(int32_t count) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
