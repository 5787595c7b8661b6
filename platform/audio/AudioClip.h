#pragma once
// Sound data: interleaved samples in -1..1 with their rate and channel count.
// Clips are shared between sources and never change once made.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tolvan {

class OggStream;

class AudioClip {
public:
    AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved);

    // assets/Audio/<name>.wav; null, with a log line, when the file is missing or unreadable.
    static std::shared_ptr<AudioClip> Load(const std::string& name);
    // Parses WAV bytes (PCM 8, 16, 24 or 32 bit, or 32-bit float); null and a log line on error.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const uint8_t> bytes);
    // assets/Audio/Music/<name>.ogg, decoded while it plays (music and jingles); null, with a
    // log line, when the file is missing or not Ogg Vorbis.
    static std::shared_ptr<AudioClip> LoadStreamed(const std::string& name);
    static std::shared_ptr<AudioClip> FromOgg(std::string name, std::vector<uint8_t> bytes);
    // Silence of the given length, for sounds made in code and for tests.
    static std::shared_ptr<AudioClip> Create(std::string name, int samples, int channels, int frequency);

    const std::string& name() const { return name_; }
    int samples() const { return samples_; }  // frames: one sample per channel
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }
    const std::vector<float>& data() const { return data_; }  // empty for a streamed clip
    bool streamed() const { return stream_ != nullptr; }

    // Interleaved samples from frame `first` on, and how many frames follow in this run (at
    // least one while first < samples()). Null past the end. A streamed clip decodes here,
    // so this belongs to the thread that mixes.
    const float* Frames(size_t first, size_t& available) const;

private:
    std::string name_;
    int channels_;
    int frequency_;
    int samples_;
    std::vector<float> data_;
    std::shared_ptr<OggStream> stream_;
};

}  // namespace tolvan
