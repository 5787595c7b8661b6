/*
 * Builds clips from WAV bytes, from an Ogg stream, or as silence. A WAV goes through Parse, which
 * checks the header and finds the sample bytes, and then Sample, which turns each stored value
 * into a float, so the whole sound sits in data_. A streamed clip leaves data_ empty and keeps an
 * OggStream instead. Frames hides that difference from whoever reads the sound.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/assets/Resources.h"
#include "platform/audio/OggStream.h"
#include "platform/core/Log.h"

namespace tolvan {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// The top byte is widened to unsigned before the shift, since a value of 0x80 or more would
// otherwise move into the sign bit of an int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

struct Format {
    uint16_t code = 0;
    int channels = 0;
    int frequency = 0;
    int bits = 0;
    int blockAlign = 0;
};

// Reads one channel's value at p. It relies on Parse having let through only 32-bit float and PCM
// of 8, 16, 24 or 32 bits, so the default case is 32-bit PCM.
float Sample(const uint8_t* p, const Format& f) {
    if (f.code == kFormatFloat) {
        float v;
        // Copied rather than read through a float pointer, because p need not be aligned for a
        // float.
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    switch (f.bits) {
        // 0 gives -1, 128 gives 0 and 255 gives about 0.992.
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
        case 16: return static_cast<int16_t>(U16(p)) / 32768.0f;
        case 24: {
            // The three bytes go to the top of the word so that their sign bit becomes the word's,
            // and the shift back down by 8 then extends it. Bytes 00 00 80 become 0x80000000, then
            // -8388608, which scales to -1.
            int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24);
            return static_cast<float>(v >> 8) / 8388608.0f;
        }
        default: return static_cast<float>(static_cast<int32_t>(U32(p))) / 2147483648.0f;
    }
}

// The reason the bytes are not a clip we can play, or nothing when `format` and `data` are filled.
std::optional<std::string> Parse(std::span<const uint8_t> bytes, Format& format, std::span<const uint8_t>& data) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return "not a RIFF WAVE file";
    bool haveFormat = false;
    size_t at = 12;
    // The eight bytes are a chunk's tag and size. This test also keeps the subtraction for
    // available from going below zero.
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        uint32_t size = U32(chunk + 4);
        size_t available = bytes.size() - (at + 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) return "format chunk too short";
            format.code = U16(chunk + 8);
            format.channels = U16(chunk + 10);
            // A rate too large for an int turns negative here and is refused by the range check
            // below.
            format.frequency = static_cast<int>(U32(chunk + 12));
            format.blockAlign = U16(chunk + 20);
            format.bits = U16(chunk + 22);
            if (format.code == kFormatExtensible) {
                // The sub-format code is read from payload bytes 24 and 25, so the chunk needs at
                // least 26.
                if (size < 26) return "format chunk too short";
                format.code = U16(chunk + 32);  // the sub-format's first two bytes are the plain code
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return "data before the format chunk";
            // Streamed files may leave the size unset; take whole frames of what is there.
            data = bytes.subspan(at + 8, std::min<size_t>(size, available));
            // The walk ends at the sample data, so chunks after it are not read and the format has
            // to come first.
            break;
        }
        // Chunks are padded to an even length and the size leaves the pad byte out: a size of 5
        // moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    if (!haveFormat) return "no format chunk";
    // An empty data chunk still has a non-null pointer, so it passes and gives a clip of zero
    // frames.
    if (data.data() == nullptr) return "no data chunk";
    bool pcm = format.code == kFormatPcm && (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
    bool flt = format.code == kFormatFloat && format.bits == 32;
    if (!pcm && !flt) return "unsupported sample format " + std::to_string(format.code) + "/" + std::to_string(format.bits);
    if (format.channels < 1 || format.channels > 8) return "unsupported channel count " + std::to_string(format.channels);
    if (format.frequency < 1000 || format.frequency > 384000) return "unsupported rate " + std::to_string(format.frequency);
    // FromWav divides by blockAlign and steps by bits / 8, so the two must agree. For 16-bit
    // stereo it must be 2 * 16 / 8 = 4, and the checks above rule out zero.
    if (format.blockAlign != format.channels * format.bits / 8) return "inconsistent block size";
    return std::nullopt;
}

}  // namespace

// Members are set in the order the class declares them: samples_ needs channels_, already raised
// to at least 1 for the division, and must read the vector's size before data_ takes its contents.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved)
    : name_(std::move(name)),
      channels_(channels < 1 ? 1 : channels),
      frequency_(frequency),
      samples_(static_cast<int>(interleaved.size() / static_cast<size_t>(channels_))),
      data_(std::move(interleaved)) {
    // Drops a last frame that lacks some channels: 7 values in stereo make 3 frames and keep 6
    // values.
    data_.resize(static_cast<size_t>(samples_) * channels_);
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& name) {
    auto bytes = Resources::LoadBytes("Audio/" + name + ".wav");
    if (!bytes) {
        Log::Warningf("Audio clip \"{}\" not found under Audio/", name);
        return nullptr;
    }
    return FromWav(name, *bytes);
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const uint8_t> bytes) {
    Format format;
    std::span<const uint8_t> data;
    if (auto error = Parse(bytes, format, data)) {
        Log::Warningf("Audio clip \"{}\" could not be read: {}", name, *error);
        return nullptr;
    }
    // Rounds down to whole frames: 10 bytes of 16-bit stereo give 2 frames, or 4 samples, and the
    // last 2 bytes are left out.
    size_t frames = data.size() / format.blockAlign;
    std::vector<float> samples(frames * format.channels);
    const int width = format.bits / 8;
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = Sample(data.data() + i * width, format);
    return std::make_shared<AudioClip>(std::move(name), format.channels, format.frequency, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::LoadStreamed(const std::string& name) {
    auto bytes = Resources::LoadBytes("Audio/Music/" + name + ".ogg");
    if (!bytes) {
        Log::Warningf("Music \"{}\" not found under Audio/Music/", name);
        return nullptr;
    }
    return FromOgg(name, std::vector<uint8_t>(bytes->begin(), bytes->end()));
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::string name, std::vector<uint8_t> bytes) {
    std::string why;
    std::shared_ptr<OggStream> stream = OggStream::Open(std::move(bytes), why);
    if (!stream) {
        Log::Warningf("Music \"{}\" could not be read: {}", name, why);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(std::move(name), stream->channels(), stream->frequency(), std::vector<float>{});
    // The constructor counted zero frames from the empty vector, so the length is taken from the
    // stream, capped to what an int holds.
    clip->samples_ = static_cast<int>(std::min<size_t>(stream->frames(), INT32_MAX));
    clip->stream_ = std::move(stream);
    return clip;
}

// Both first and available count frames, not floats. In a stereo clip of 10 frames, first = 3
// gives a pointer 6 floats in and 7 frames available. Past the end, available is 0 along with the
// null.
const float* AudioClip::Frames(size_t first, size_t& available) const {
    available = 0;
    if (first >= static_cast<size_t>(samples_)) return nullptr;
    if (stream_) return stream_->Frames(first, available);
    available = static_cast<size_t>(samples_) - first;
    return data_.data() + first * static_cast<size_t>(channels_);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int samples, int channels, int frequency) {
    // A negative length counts as 0 and a channel count below 1 as 1, matching the constructor's
    // own limit.
    size_t count = static_cast<size_t>(samples < 0 ? 0 : samples) * (channels < 1 ? 1 : channels);
    return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::vector<float>(count, 0.0f));
}

}  // namespace tolvan
