#pragma once
// Where text sits in its box: shared by 3D text and the UI's text.
namespace tolvan {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

}  // namespace tolvan
