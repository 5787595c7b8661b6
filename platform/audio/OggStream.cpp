/*
 * Decodes a compressed stream held in memory through stb_vorbis, one window of frames at a time.
 * Open checks the bytes and records channels, rate and length; Frames answers from the window and
 * has Decode refill it when the asked frame lies outside. The pointer Frames returns leads into
 * that window, so a later call may overwrite what it points at.
 */
#include "platform/audio/OggStream.h"

#include <algorithm>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wshadow"
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace tolvan {

namespace {
constexpr size_t kWindowFrames = 8192;  // about a fifth of a second at 44.1 kHz
}

std::unique_ptr<OggStream> OggStream::Open(std::vector<uint8_t> bytes, std::string& why) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) {
        why = "empty or too large";
        return nullptr;
    }
    auto stream = std::unique_ptr<OggStream>(new OggStream());
    // The decoder reads from this buffer for as long as it lives, so the stream owns the bytes
    // before the decoder opens on them.
    stream->bytes_ = std::move(bytes);
    int error = 0;
    stream->decoder_ = stb_vorbis_open_memory(stream->bytes_.data(), static_cast<int>(stream->bytes_.size()), &error, nullptr);
    if (!stream->decoder_) {
        why = "not an Ogg Vorbis stream (decoder error " + std::to_string(error) + ")";
        return nullptr;
    }
    stb_vorbis_info info = stb_vorbis_get_info(stream->decoder_);
    stream->channels_ = info.channels;
    stream->frequency_ = static_cast<int>(info.sample_rate);
    stream->frames_ = stb_vorbis_stream_length_in_samples(stream->decoder_);
    if (stream->channels_ < 1 || stream->channels_ > 8 || stream->frequency_ < 1000 || stream->frames_ == 0) {
        why = "no playable samples";
        return nullptr;
    }
    stream->window_.resize(kWindowFrames * static_cast<size_t>(stream->channels_));
    return stream;
}

OggStream::~OggStream() {
    if (decoder_) stb_vorbis_close(decoder_);
}

bool OggStream::Decode(size_t first) {
    // Reading straight on needs no seek: after a full window from frame 0 the decoder stands at
    // 8192, just where the next request falls. A failed seek leaves the old window as it was.
    if (first != decoderAt_) {
        if (!stb_vorbis_seek(decoder_, static_cast<unsigned>(first))) return false;
        decoderAt_ = first;
    }
    windowStart_ = first;
    windowFrames_ = 0;
    const int channels = channels_;
    while (windowFrames_ < kWindowFrames) {
        float* at = window_.data() + windowFrames_ * static_cast<size_t>(channels);
        // Room is counted in floats, while the decoder answers in frames per channel.
        int room = static_cast<int>((kWindowFrames - windowFrames_) * static_cast<size_t>(channels));
        int got = stb_vorbis_get_samples_float_interleaved(decoder_, channels, at, room);
        if (got <= 0) break;
        windowFrames_ += static_cast<size_t>(got);
    }
    decoderAt_ += windowFrames_;
    return windowFrames_ > 0;
}

const float* OggStream::Frames(size_t first, size_t& available) {
    available = 0;
    if (first >= frames_) return nullptr;
    if (first < windowStart_ || first >= windowStart_ + windowFrames_)
        if (!Decode(first)) return nullptr;
    // With a window of [8192, 16384) and first = 10000, 6384 frames remain, starting 1808 ×
    // channels floats into the buffer.
    available = windowStart_ + windowFrames_ - first;
    return window_.data() + (first - windowStart_) * static_cast<size_t>(channels_);
}

}  // namespace tolvan
