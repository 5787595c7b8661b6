/*
 * Sends each log line to every live LogCapture and then, unless quiet is set, to stderr. A capture
 * adds its own address to one process-wide list when constructed and takes it out when destroyed,
 * which is how Write finds it.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace tolvan {
namespace {
std::vector<LogCapture*>& Captures() {
    // Built on first use, so a capture or log call made during static initialisation still finds a
    // list.
    static std::vector<LogCapture*> captures;
    return captures;
}
bool quiet = false;
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    for (LogCapture* c : Captures()) c->lines_.push_back({level, std::string(line)});
    if (!quiet) std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

void Log::SetQuiet(bool q) { quiet = q; }

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() { std::erase(Captures(), this); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace tolvan
