#pragma once
// Reads of the drawn screen. Headless the screen reads black at once. While a window
// draws the world, a read asked for during the frame (an end-of-frame routine runs before
// the widgets are drawn) waits until the whole frame, widgets included, is on screen; the
// window then hands over its pixels and every waiting texture gets its part.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/render/Rect.h"

namespace tolvan {

class Texture2D;

namespace ScreenRead {

// The window backend says whether it will hand over each finished frame.
void SetWindowed(bool windowed);
bool windowed();

// Texture2D::ReadPixels queues here when windowed; a texture going away drops its reads.
void Queue(Texture2D& target, Rect source, int destX, int destY);
void Cancel(const Texture2D& target);
size_t pending();

// The finished frame: width × height RGBA8 pixels, bottom row first (as GL reads them).
// Copies into every waiting texture and empties the queue.
void Deliver(int width, int height, std::span<const uint8_t> rgba);

}  // namespace ScreenRead
}  // namespace tolvan
