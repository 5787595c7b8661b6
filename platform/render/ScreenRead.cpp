/*
 * Holds textures' reads of the screen until a finished frame arrives. Texture2D::ReadPixels adds
 * requests through Queue, and Deliver copies each request's part of the frame into its texture.
 * Requests keep bare pointers, so a texture must call Cancel before it is destroyed, as its
 * destructor does.
 */
#include "platform/render/ScreenRead.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Texture2D.h"

namespace tolvan::ScreenRead {
namespace {

struct Request {
    Texture2D* target;
    int sx, sy, w, h, dx, dy;
};

bool& Windowed() {
    static bool on = false;
    return on;
}

std::vector<Request>& Queue() {
    static std::vector<Request> queue;
    return queue;
}

}  // namespace

void SetWindowed(bool on) {
    Windowed() = on;
    // Without a window no frame will be handed over, so waiting reads are dropped and their
    // textures keep the pixels they had.
    if (!on) Queue().clear();
}

bool windowed() { return Windowed(); }

void Queue(Texture2D& target, Rect source, int destX, int destY) {
    Queue().push_back({&target, static_cast<int>(std::lround(source.x)), static_cast<int>(std::lround(source.y)),
                       static_cast<int>(std::lround(source.width)), static_cast<int>(std::lround(source.height)), destX,
                       destY});
}

void Cancel(const Texture2D& target) {
    auto& q = Queue();
    q.erase(std::remove_if(q.begin(), q.end(), [&](const Request& r) { return r.target == &target; }), q.end());
}

size_t pending() { return Queue().size(); }

void Deliver(int width, int height, std::span<const uint8_t> rgba) {
    std::vector<Request> requests;
    // Swapping comes before the size check, so a frame with too few bytes still empties the queue:
    // its reads are dropped, not kept for the next frame.
    requests.swap(Queue());
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return;
    for (const Request& r : requests) {
        Texture2D& t = *r.target;
        for (int j = 0; j < r.h; ++j)
            for (int i = 0; i < r.w; ++i) {
                const int fx = r.sx + i, fy = r.sy + j, tx = r.dx + i, ty = r.dy + j;
                // Tested pixel by pixel, so a read partly off the frame or the texture still
                // copies the part that overlaps.
                if (fx < 0 || fy < 0 || fx >= width || fy >= height) continue;
                if (tx < 0 || ty < 0 || tx >= t.width() || ty >= t.height()) continue;
                const uint8_t* p = &rgba[(static_cast<size_t>(fy) * width + fx) * 4];
                t.SetPixel(tx, ty, ToColor(Color32{p[0], p[1], p[2], p[3]}));
            }
    }
}

}  // namespace tolvan::ScreenRead
