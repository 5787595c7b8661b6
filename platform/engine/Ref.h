#pragma once
// Handles between objects and components. A Ref reads as null once its target is
// destroyed, so "was it destroyed?" is just a null test and nothing dangles.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace tolvan {

class Object;

namespace detail {
struct Anchor {
    Object* target = nullptr;
};
using AnchorPtr = std::shared_ptr<Anchor>;

// While a tree is being copied, Refs into the copied tree are pointed at the copies.
struct CloneRemap {
    static thread_local CloneRemap* current;
    virtual AnchorPtr Map(const AnchorPtr& original) const = 0;    // the copy's anchor, or the original
    virtual AnchorPtr Planned(const AnchorPtr& original) const = 0;  // the copy's anchor, or null

protected:
    ~CloneRemap() = default;
};
}  // namespace detail

// Everything a Ref can point at: scene objects and components.
class Object {
public:
    Object();
    Object(const Object& other);  // a copy gets its own identity (or the one its clone planned)
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    uint64_t instanceId() const { return id_; }
    bool alive() const { return anchor_->target != nullptr; }

private:
    template <typename T>
    friend class Ref;
    friend class World;
    friend class SceneObject;
    void Unlink() { anchor_->target = nullptr; }

    detail::AnchorPtr anchor_;
    uint64_t id_;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : anchor_(target ? static_cast<const Object*>(target)->anchor_ : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : anchor_(other.anchor_) {}

    Ref(const Ref& other) : anchor_(Remapped(other.anchor_)) {}
    Ref& operator=(const Ref& other) {
        anchor_ = Remapped(other.anchor_);
        return *this;
    }
    Ref(Ref&&) noexcept = default;
    Ref& operator=(Ref&&) noexcept = default;

    T* get() const {
        if (!anchor_ || !anchor_->target) return nullptr;
        if constexpr (std::is_same_v<std::remove_cv_t<T>, Object>) return anchor_->target;
        else return static_cast<T*>(anchor_->target);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // A destroyed target compares equal to null, and two Refs to one target are equal.
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    template <typename U>
    friend bool operator==(const Ref& a, const Ref<U>& b) {
        return static_cast<const void*>(a.TargetObject()) == static_cast<const void*>(b.TargetObject());
    }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

    // Casts: null when the target is not a U.
    template <typename U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    template <typename U>
    friend class Ref;
    const Object* TargetObject() const { return anchor_ ? anchor_->target : nullptr; }
    static detail::AnchorPtr Remapped(const detail::AnchorPtr& a) {
        if (a && detail::CloneRemap::current) return detail::CloneRemap::current->Map(a);
        return a;
    }
    detail::AnchorPtr anchor_;
};

}  // namespace tolvan
