#pragma once
// The player's options: every key they live under, with the value a reader uses when the
// key is missing. Switches are ints 0/1. The options screen writes most of them; the
// components named beside each read them.
#include "common/Keys.h"

namespace Vrak::Keys {

// Sound.
inline constexpr Key<float> kMasterVolume{"MasterVolume", 1.0f};  // listener volume (menu, race sounds)
inline constexpr Key<float> kVolume{"VOLUME", 0.5f};              // music; the loading jingle plays above 0.3
inline constexpr Key<float> kMusicVolume{"MusicVolume", 0.0f};    // the section switcher's player

// Controls and helpers.
inline constexpr Key<std::string_view> kMobileControlType{"MobileControlType", "Touch"};  // or "Tilt"
inline constexpr Key<std::string_view> kAutoAcceleration{"AutoAcceleration", "False"};    // "True": automatic throttle
inline constexpr Key<int> kMobileController{"MobileController", 1};  // 0 none, 1 accelerometer, 2 steering wheel
inline constexpr Key<int> kVibration{"Vibration", 0};
inline constexpr Key<int> kHelpValue{"HelpValue", 0};  // driving-help level; divides rewards
inline constexpr Key<int> kArrowHelper{"ArrowHelper", 0};
inline constexpr Key<int> kRacerName{"RacerName", 1};
inline constexpr Key<int> kVoice{"Voice", 0};
inline constexpr Key<int> kAutoMultiplayer{"AutoMultiplayer", 1};
inline constexpr Key<int> kDashBoard{"DashBoard", 1};
inline constexpr Key<float> kAlphaUI{"AlphaUI", 0.8f};
inline constexpr Key<int> kCamera{"Camera", 0};

// Graphics.
inline constexpr Key<int> kQualityLevel{"QualityLevel", 1};  // 0 low, 1 medium, 2 high (3 extreme)
inline constexpr Key<float> kResFactor{"ResFactor", 1.0f};   // render size = factor x native size
inline constexpr Key<int> kNativeX{"NativeX", 0};            // missing until the first run measures it
inline constexpr Key<int> kNativeY{"NativeY", 0};
inline constexpr Key<float> kRendDist{"RendDist", 1300.0f};  // far clipping distance
inline constexpr Key<int> kBloom{"Bloom", 1};
inline constexpr Key<int> kContrast{"Contrast", 1};  // 0 off, 1 low, 2 high
inline constexpr Key<int> kMotionBlur{"MotionBlur", 0};
inline constexpr Key<int> kAntialiasing{"Antialiasing", 0};
inline constexpr Key<int> kSSAO{"SSAO", 0};
inline constexpr Key<int> kFog{"Fog", 0};
inline constexpr Key<int> kFilters{"filters", 0};
inline constexpr Key<int> kParticles{"particles", 1};  // 0 off, 1 low, 2 medium, 3 high
inline constexpr Key<int> kSkid{"skid", 0};
inline constexpr Key<int> kReflection{"Reflection", 0};
inline constexpr Key<int> kGyro{"gyro", 0};
inline constexpr Key<int> kFullScreen{"FullScreen", 0};  // stored only

// Outside services (read by platform/services under the same names).
inline constexpr Key<std::string_view> kLeaderboardServer{"LeaderboardServer", ""};  // "host:port"; empty: the default backend
inline constexpr Key<int> kNoVideoOffers{"NoVideoOffers", 0};  // 1: rewarded videos are never ready

float Get(const Key<float>& key);
void Set(const Key<float>& key, float value);

}  // namespace Vrak::Keys
