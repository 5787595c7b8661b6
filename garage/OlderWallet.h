#pragma once
// The older garage's wallet under "Money", apart from the main wallet "Currency". Every
// older screen and shop reads and pays through here, so a fresh install shows one
// starting balance on all of them and a purchase is checked against the stored balance.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace Vrak::OlderWallet {

inline constexpr int kStartMoney = 50000;

// The stored balance; kStartMoney while nothing has been paid.
int Balance();
// Takes `price` when the stored balance covers it (an exact balance leaves 0); false,
// with nothing stored, when it does not or the price is negative.
bool TryPay(int price);

}  // namespace Vrak::OlderWallet

namespace Vrak::Older {

inline void Play(const tolvan::Ref<tolvan::AudioSource>& source, const std::shared_ptr<tolvan::AudioClip>& clip) {
    if (source && clip) source->PlayOneShot(clip);
}

inline void Show(const tolvan::Ref<tolvan::SceneObject>& object, bool on) {
    if (object) object->SetActive(on);
}

// value stepped into 0..count-1, wrapping at both ends; 0 for an empty list.
inline int Wrap(int value, int count) { return count <= 0 ? 0 : ((value % count) + count) % count; }

}  // namespace Vrak::Older
