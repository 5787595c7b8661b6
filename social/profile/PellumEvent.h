#pragma once
// A multicast event of the profile component. Handlers are known by their object and
// method name, so one can be removed without keeping what was added; a raise runs the
// handlers present when it began, in the order they were added.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Pellum {

template <typename Record>
class PellumEvent {
public:
    using Fn = std::function<void(const Record&)>;
    void Add(const void* object, std::string method, Fn fn) { handlers_.push_back({object, std::move(method), std::move(fn)}); }
    void Remove(const void* object, const std::string& method) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->object == object && it->method == method) {
                handlers_.erase(it);
                return;
            }
    }
    void Raise(const Record& record) const {
        auto copy = handlers_;
        for (auto& h : copy) h.fn(record);
    }
    size_t Count() const { return handlers_.size(); }

private:
    struct Handler {
        const void* object;
        std::string method;
        Fn fn;
    };
    std::vector<Handler> handlers_;
};

}  // namespace Pellum
