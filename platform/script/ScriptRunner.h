#pragma once
// Plays a script inside the world's frames, after the frame's own work (so what it feeds is
// seen from the next frame on), the same way headless and in a window. A failed check, a
// wait that runs out or a refused tap logs the line, what it wanted and what it saw, and
// ends the run with status 4; "quit" ends it with 0; the end of the script ends nothing.
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/core/math.h"
#include "platform/engine/World.h"
#include "platform/script/Script.h"

namespace tolvan {

class LogCapture;
class Texture2D;

namespace script {

inline constexpr int kFailedStatus = 4;

class ScriptRunner : public WorldSystem {
public:
    explicit ScriptRunner(World& world);
    ~ScriptRunner() override;

    void Start(Script script);
    bool running() const { return running_; }
    // 4 once a line failed, 0 once the script quit; nullopt otherwise.
    std::optional<int> exitStatus() const { return exitStatus_; }
    std::ostream* out;  // where "print" writes (standard output)

    void FrameEnd() override;
    int order() const override { return 100; }  // after the widgets' own frame work

private:
    enum class Result { Done, Pending, Failed };
    Result Run(const Command& c);
    Result Fail(std::string what);
    Result Timed(bool holds, const Command& c, const std::string& waitingFor, const std::string& saw);
    double Now() const { return world_.unscaledTime(); }
    std::string Shown(const std::string& path, bool& found) const;

    World& world_;
    Script script_;
    bool running_ = false;
    std::optional<int> exitStatus_;
    size_t line_ = 0, command_ = 0;
    bool lineStarted_ = false;
    int stage_ = 0;               // of a command that takes more than one frame
    double commandStart_ = 0;
    double lastLineDone_ = 0;
    Vec2 tapPoint_{0, 0};
    std::set<KeyCode> held_;      // keys this script pressed into the game's input
    std::unique_ptr<LogCapture> log_;
    std::shared_ptr<Texture2D> shot_;
};

}  // namespace script
}  // namespace tolvan
