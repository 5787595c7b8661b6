/*
 * Gives each Object an id and an anchor, the shared cell through which Refs find it, and clears
 * that cell on destruction so they read null. Also turns mangled class names into readable ones
 * and picks a method overload by argument types.
 */
#include <cxxabi.h>

#include <cstdlib>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Value.h"

namespace tolvan {

thread_local detail::CloneRemap* detail::CloneRemap::current = nullptr;

namespace {
uint64_t nextInstanceId = 1;
}

Object::Object() : anchor_(std::make_shared<detail::Anchor>()), id_(nextInstanceId++) { anchor_->target = this; }

Object::Object(const Object& other) : id_(nextInstanceId++) {
    // During a clone the planned anchor is taken over, so Refs already remapped to it find this
    // copy once target is set.
    if (detail::CloneRemap::current) anchor_ = detail::CloneRemap::current->Planned(other.anchor_);
    if (!anchor_) anchor_ = std::make_shared<detail::Anchor>();
    anchor_->target = this;
}

Object::~Object() {
    if (anchor_->target == this) anchor_->target = nullptr;
}

std::string detail::Demangle(const char* mangled) {
    int status = 0;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && text ? text : mangled;
    // __cxa_demangle allocates with malloc, so the text is copied and then freed; free accepts the
    // null of a failure.
    std::free(text);
    if (out.rfind("tolvan::", 0) == 0) out.erase(0, 8);
    return out;
}

const char* ValueTypeName(ValueType t) {
    switch (t) {
        case ValueType::Bool: return "bool";
        case ValueType::Int: return "int";
        case ValueType::Float: return "float";
        case ValueType::String: return "string";
        case ValueType::Bytes: return "bytes";
        case ValueType::IntArray: return "int[]";
        case ValueType::FloatArray: return "float[]";
        case ValueType::StringArray: return "string[]";
    }
    return "?";
}

const MethodOverload* MethodTableBase::Match(std::string_view name, std::span<const Value> args) const {
    const auto* overloads = Find(name);
    if (!overloads) return nullptr;
    for (const auto& o : *overloads) {
        if (o.params.size() != args.size()) continue;
        bool same = true;
        // Types must match exactly: an int argument does not select a float parameter.
        for (size_t i = 0; i < args.size() && same; ++i) same = o.params[i] == TypeOf(args[i]);
        if (same) return &o;
    }
    return nullptr;
}

}  // namespace tolvan
