/*
 * Defines the closed set of argument types for calls by name, with an enum that tags each type by
 * its place in the variant.
 */
#pragma once
// Arguments of calls addressed by name: timers, messages and remote calls share them.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tolvan {

using Bytes = std::vector<uint8_t>;
using Value = std::variant<bool, int, float, std::string, Bytes, std::vector<int>, std::vector<float>,
                           std::vector<std::string>>;

// The order must match the alternatives of Value, because TypeOf casts the variant's index
// straight to this enum: a std::string is alternative 3 and so String. A new type goes at the same
// place in both lists and needs a ValueTypeOf below.
enum class ValueType : uint8_t { Bool, Int, Float, String, Bytes, IntArray, FloatArray, StringArray };

// Has no body on purpose: a type without a specialization has no value to give in a constant
// expression.
template <typename T>
constexpr ValueType ValueTypeOf();
template <> constexpr ValueType ValueTypeOf<bool>() { return ValueType::Bool; }
template <> constexpr ValueType ValueTypeOf<int>() { return ValueType::Int; }
template <> constexpr ValueType ValueTypeOf<float>() { return ValueType::Float; }
template <> constexpr ValueType ValueTypeOf<std::string>() { return ValueType::String; }
template <> constexpr ValueType ValueTypeOf<Bytes>() { return ValueType::Bytes; }
template <> constexpr ValueType ValueTypeOf<std::vector<int>>() { return ValueType::IntArray; }
template <> constexpr ValueType ValueTypeOf<std::vector<float>>() { return ValueType::FloatArray; }
template <> constexpr ValueType ValueTypeOf<std::vector<std::string>>() { return ValueType::StringArray; }

inline ValueType TypeOf(const Value& v) { return static_cast<ValueType>(v.index()); }
const char* ValueTypeName(ValueType t);

}  // namespace tolvan
