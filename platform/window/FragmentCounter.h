#pragma once
// Counts what the renderer's passes write, for benches: the samples that pass the depth test
// (an occlusion query) and, where the driver counts them, the fragments shaded, by kind of pass.
// Queries are read once the driver has their result, a frame or more late, so counting never
// waits on the GPU mid-frame.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace tolvan::gl {

enum class PassKind { Window, Texture, CubeFace, Shadow, Count };

struct FragmentTally {
    int64_t passes = 0;
    int64_t pixels = 0;   // the area of the passes' viewports
    int64_t passed = 0;   // samples that passed the depth test and were written
    int64_t shaded = 0;   // fragment shader runs, including those the depth test then threw away
    int64_t skyPassed = 0, skyShaded = 0;  // the part of those two that the sky drew
};

class FragmentCounter {
public:
    FragmentCounter() = default;
    ~FragmentCounter();
    FragmentCounter(const FragmentCounter&) = delete;
    FragmentCounter& operator=(const FragmentCounter&) = delete;

    // One pass at a time; Begin while a pass is open closes that one first.
    void Begin(PassKind kind, int64_t pixels, bool sky = false);
    void End();
    // Adds the results the driver has finished to the totals; with wait, all of them.
    void Collect(bool wait);

    using Totals = std::array<FragmentTally, static_cast<size_t>(PassKind::Count)>;
    static Totals& totals();
    // Whether the driver counts shaded fragments (else only the depth test's survivors are known).
    static bool countsShaded();

private:
    struct Pending {
        PassKind kind;
        bool sky = false;
        GLuint passed = 0, shaded = 0;
    };
    // A query object keeps the target it was first begun with, so each target has its own.
    GLuint Take(std::vector<GLuint>& free);
    std::vector<GLuint> freePassed_, freeShaded_;
    std::deque<Pending> pending_;
    bool open_ = false;
};

}  // namespace tolvan::gl
