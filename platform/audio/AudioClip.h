#pragma once
// Sound data: interleaved samples in -1..1 with their rate and channel count.
// Clips are shared between sources and never change once made.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tolvan {

class AudioClip {
public:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved);

    // assets/Audio/<name>.wav; null, with a log line, when the file is missing or unreadable.
    static std::shared_ptr<AudioClip> Load(const std::string& name);
    // Parses WAV bytes (PCM 8, 16, 24 or 32 bit, or 32-bit float); null and a log line on error.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const uint8_t> bytes);
    // Silence of the given length, for sounds made in code and for tests.
    static std::shared_ptr<AudioClip> Create(std::string name, int samples, int channels, int frequency);

    const std::string& name() const { return name_; }
    int samples() const { return samples_; }  // frames: one sample per channel
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }
    const std::vector<float>& data() const { return data_; }

private:
    std::string name_;
    int channels_;
    int frequency_;
    int samples_;
    std::vector<float> data_;
};

}  // namespace tolvan
