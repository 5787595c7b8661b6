#pragma once
// Drives an object's animation from named parameters. Only the parameters are held here;
// setting one that does not exist yet creates it.
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace tolvan {

class Animator : public Component {
public:
    float speed = 1;

    void SetBool(std::string_view name, bool value) { Set(name, Kind::Bool, value ? 1.0f : 0.0f); }
    bool GetBool(std::string_view name) const { return Get(name) != 0; }
    void SetFloat(std::string_view name, float value) { Set(name, Kind::Float, value); }
    float GetFloat(std::string_view name) const { return Get(name); }
    void SetInteger(std::string_view name, int value) { Set(name, Kind::Int, static_cast<float>(value)); }
    int GetInteger(std::string_view name) const { return static_cast<int>(Get(name)); }
    // A trigger stays set until the animation consumes it or ResetTrigger clears it.
    void SetTrigger(std::string_view name) { Set(name, Kind::Trigger, 1); }
    void ResetTrigger(std::string_view name) { Set(name, Kind::Trigger, 0); }
    bool IsTriggerSet(std::string_view name) const { return Get(name) != 0; }
    bool HasParameter(std::string_view name) const { return parameters_.find(name) != parameters_.end(); }
    int parameterCount() const { return static_cast<int>(parameters_.size()); }

private:
    enum class Kind { Bool, Float, Int, Trigger };
    struct Parameter {
        Kind kind;
        float value;
    };
    void Set(std::string_view name, Kind kind, float value);
    float Get(std::string_view name) const;

    std::map<std::string, Parameter, std::less<>> parameters_;
};

}  // namespace tolvan
