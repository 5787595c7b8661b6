#include "platform/render/Animator.h"

#include "platform/core/Log.h"

namespace tolvan {

void Animator::Set(std::string_view name, Kind kind, float value) {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) {
        parameters_.emplace(std::string(name), Parameter{kind, value});
        return;
    }
    // One name, one kind: a mismatch is a scene error worth seeing, not a silent retype.
    if (it->second.kind != kind) {
        Log::Warningf("Animator parameter \"{}\" changes its kind on \"{}\"", name, this->name());
        it->second.kind = kind;
    }
    it->second.value = value;
}

float Animator::Get(std::string_view name) const {
    auto it = parameters_.find(name);
    return it == parameters_.end() ? 0.0f : it->second.value;
}

}  // namespace tolvan
