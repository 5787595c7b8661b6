#pragma once
// A picture resized in place, its destination rows split into bands: every band but the
// last on a worker thread of its own, the last on the calling thread, which then waits for
// the others. One resize at a time: the state is shared by the whole process.
#include <mutex>
#include <vector>

#include "platform/render/Color.h"

namespace tolvan {
class Texture2D;
}

namespace Pellum {

class TextureScale {
public:
    struct ThreadData {
        int start = 0;
        int end = 0;
        bool operator==(const ThreadData&) const = default;
    };

    static void Bilinear(tolvan::Texture2D& tex, int newWidth, int newHeight);
    static void Point(tolvan::Texture2D& tex, int newWidth, int newHeight);

    // The bands for a new height on so many processors; the last one is the caller's.
    static std::vector<ThreadData> Bands(int newHeight, int processors);
    // 0: the machine's processor count. Tests and the benchmark compare against one.
    static inline int processorsOverride = 0;

private:
    static void ThreadedScale(tolvan::Texture2D& tex, int newWidth, int newHeight, bool useBilinear);
    static void BilinearScale(ThreadData data);
    static void PointScale(ThreadData data);
    static void Finished();

    static inline std::vector<tolvan::Color> texColors;
    static inline std::vector<tolvan::Color> newColors;
    static inline int w = 0;
    static inline int h = 0;  // kept so a neighbour row never reads past the picture
    static inline float ratioX = 0;
    static inline float ratioY = 0;
    static inline int w2 = 0;
    static inline int finishCount = 0;
    static inline std::mutex mutex;
};

}  // namespace Pellum
