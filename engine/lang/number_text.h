#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::Number {

// Invariant-culture text. Empty format = "G" (G15 for double, G7 for float, plain digits for integers).
std::string ToString(int8_t value, std::string_view format = {});
std::string ToString(uint8_t value, std::string_view format = {});
std::string ToString(int16_t value, std::string_view format = {});
std::string ToString(uint16_t value, std::string_view format = {});
std::string ToString(int32_t value, std::string_view format = {});
std::string ToString(uint32_t value, std::string_view format = {});
std::string ToString(int64_t value, std::string_view format = {});
std::string ToString(uint64_t value, std::string_view format = {});
std::string ToString(double value, std::string_view format = {});
std::string ToString(float value, std::string_view format = {});

}  // namespace Engine::Number
