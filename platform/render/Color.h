#pragma once
// Colours: linear RGBA floats in 0..1 for everything the game sets, and 8-bit RGBA for
// pixel storage.
#include <cstdint>

#include "platform/core/math.h"

namespace tolvan {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    Vec4 ToVec4() const { return {r, g, b, a}; }
    static Color FromVec4(Vec4 v) { return {v.x, v.y, v.z, v.w}; }
    static Color Lerp(Color a, Color b, float t);  // t clamped to [0, 1]

    friend constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    friend constexpr Color operator*(Color x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    friend constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend constexpr bool operator==(Color, Color) = default;
};

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    friend constexpr bool operator==(Color32, Color32) = default;
};

// Rounds each channel to the nearest of 256 steps after clamping to 0..1.
Color32 ToColor32(Color c);
Color ToColor(Color32 c);

}  // namespace tolvan
