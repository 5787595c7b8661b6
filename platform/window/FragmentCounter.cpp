/*
 * Brackets each render pass with GL queries and adds their results to tallies shared by all
 * counters. Begin takes query objects from free lists and queues them with the pass's kind, End
 * stops the open queries, and Collect reads the queue from its oldest entry and hands the objects
 * back for reuse. Pass and pixel counts are added at Begin, while sample counts follow only at
 * Collect, so the totals can lag behind the passes drawn. Destruction makes GL calls too, so the
 * context must still be current then.
 */
#include "platform/window/FragmentCounter.h"

namespace tolvan::gl {

namespace {
bool shadedKnown = false, shadedCounted = false;
}

FragmentCounter::~FragmentCounter() {
    End();
    // Waiting for every result also moves every query object into the free lists, which are all
    // that is deleted below. End has to run first, since Collect leaves an open pass in the queue.
    Collect(true);
    for (std::vector<GLuint>* free : {&freePassed_, &freeShaded_})
        if (!free->empty()) glDeleteQueries(static_cast<GLsizei>(free->size()), free->data());
}

FragmentCounter::Totals& FragmentCounter::totals() {
    static Totals t;
    return t;
}

bool FragmentCounter::countsShaded() {
    if (!shadedKnown) {
        shadedKnown = true;
        shadedCounted = epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
    }
    return shadedCounted;
}

GLuint FragmentCounter::Take(std::vector<GLuint>& free) {
    if (free.empty()) {
        GLuint q = 0;
        glGenQueries(1, &q);
        return q;
    }
    const GLuint q = free.back();
    free.pop_back();
    return q;
}

void FragmentCounter::Begin(PassKind kind, int64_t pixels, bool sky) {
    End();
    FragmentTally& t = totals()[static_cast<size_t>(kind)];
    ++t.passes;
    t.pixels += pixels;
    Pending p{kind, sky, Take(freePassed_), countsShaded() ? Take(freeShaded_) : 0};
    glBeginQuery(GL_SAMPLES_PASSED, p.passed);
    if (p.shaded) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, p.shaded);
    pending_.push_back(p);
    open_ = true;
}

void FragmentCounter::End() {
    if (!open_) return;
    glEndQuery(GL_SAMPLES_PASSED);
    if (pending_.back().shaded) glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    open_ = false;
}

void FragmentCounter::Collect(bool wait) {
    // Results come in the order the passes ran; the open pass has none yet.
    while (pending_.size() > (open_ ? 1u : 0u)) {
        Pending& p = pending_.front();
        // The shaded query is ended last when there is one, so its readiness stands for both.
        const GLuint last = p.shaded ? p.shaded : p.passed;
        if (!wait) {
            GLuint ready = 0;
            glGetQueryObjectuiv(last, GL_QUERY_RESULT_AVAILABLE, &ready);
            // Stops at the first unfinished pass, which keeps the queue in order; the next call
            // resumes there.
            if (!ready) return;
        }
        FragmentTally& t = totals()[static_cast<size_t>(p.kind)];
        GLuint64 n = 0;
        glGetQueryObjectui64v(p.passed, GL_QUERY_RESULT, &n);
        t.passed += static_cast<int64_t>(n);
        if (p.sky) t.skyPassed += static_cast<int64_t>(n);
        freePassed_.push_back(p.passed);
        if (p.shaded) {
            glGetQueryObjectui64v(p.shaded, GL_QUERY_RESULT, &n);
            t.shaded += static_cast<int64_t>(n);
            if (p.sky) t.skyShaded += static_cast<int64_t>(n);
            freeShaded_.push_back(p.shaded);
        }
        pending_.pop_front();
    }
}

}  // namespace tolvan::gl
