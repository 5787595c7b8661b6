#pragma once
// An Ogg Vorbis file decoded as it plays: the compressed bytes stay in memory and only a
// short run of samples around the play position is decoded at a time.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct stb_vorbis;

namespace tolvan {

class OggStream {
public:
    // Null when the bytes are not an Ogg Vorbis stream; `why` says what is wrong.
    static std::unique_ptr<OggStream> Open(std::vector<uint8_t> bytes, std::string& why);
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    size_t frames() const { return frames_; }  // samples per channel in the whole stream

    // Interleaved samples from frame `first` on; `available` receives how many frames follow
    // (at least one while first < frames()). Null past the end or when decoding fails.
    const float* Frames(size_t first, size_t& available);

private:
    OggStream() = default;
    bool Decode(size_t first);
    std::vector<uint8_t> bytes_;
    stb_vorbis* decoder_ = nullptr;
    int channels_ = 0, frequency_ = 0;
    size_t frames_ = 0;
    std::vector<float> window_;   // decoded frames [windowStart_, windowStart_ + windowFrames_)
    size_t windowStart_ = 0, windowFrames_ = 0;
    size_t decoderAt_ = 0;        // the next frame the decoder returns
};

}  // namespace tolvan
