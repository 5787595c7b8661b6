/*
 * Mixes the world's audio sources into interleaved stereo floats and queues them on an SDL device.
 * MixFrame decides how much sound is needed and calls Mix, which finds the listener, adds up clips
 * by gain and pan, runs echoes through ReverbTails, and scales and clamps the sum last. The echo
 * lines live in ReverbTails between calls, so an echo carries on from one mixed block into the
 * next. Forget has to follow the last Apply of a block, since it drops the tails that block did
 * not use.
 */
#include "platform/window/AudioOutput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioReverbFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"

namespace tolvan {
namespace {

// The defaults serve a world without an enabled listener: sources are then heard from the origin,
// with right along +x.
struct Ear {
    Vec3 position{0, 0, 0};
    Vec3 right{1, 0, 0};
};

// Gain of the left and right channels for a source heard from the listener.
void Gains(const AudioSource& source, const Ear& ear, float& left, float& right) {
    float gain = source.volume;
    float pan = 0;
    if (source.spatialBlend > 0) {
        Vec3 offset = source.transform().position() - ear.position;
        float distance = Magnitude(offset);
        float minD = std::max(source.minDistance, 0.01f);
        float attenuation = distance <= minD ? 1.0f : minD / distance;  // inverse rolloff
        if (distance >= source.maxDistance) attenuation = 0;
        float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
        // Blends between flat and distance-based loudness: with minDistance 2 and distance 8 the
        // attenuation is 0.25, so a blend of 0.5 gives 0.5 + 0.125 = 0.625 of the volume.
        gain *= (1 - blend) + blend * attenuation;
        // Skipped almost on top of the listener, where dividing by the distance would give no
        // usable direction; the pan stays centred.
        if (distance > 1e-3f) pan = blend * std::clamp(Dot(offset / distance, ear.right), -1.0f, 1.0f);
    }
    // Square roots keep the summed power equal at every pan: centred, each side gets about 0.707
    // of the gain; fully right, 0 and 1.
    left = gain * std::sqrt(0.5f * (1 - pan));
    right = gain * std::sqrt(0.5f * (1 + pan));
}

// Adds `seconds` of a clip from `start` at `pitch` into the stereo buffer.
void AddClip(const AudioClip& clip, double start, float pitch, bool loop, float left, float right, int rate,
             std::vector<float>& out) {
    if (clip.samples() <= 0 || clip.frequency() <= 0) return;
    const int channels = clip.channels();
    // Clip frames to advance per output frame: a 22050 Hz clip at pitch 1 into 44100 Hz steps by
    // 0.5, so each clip frame is used twice. There is no interpolation between frames.
    const double step = static_cast<double>(clip.frequency()) / rate * pitch;
    double cursor = start * clip.frequency();
    const size_t frames = out.size() / 2;
    const float* run = nullptr;  // the clip's samples from runStart, runFrames long
    size_t runStart = 0, runFrames = 0;
    for (size_t i = 0; i < frames; ++i, cursor += step) {
        if (cursor >= clip.samples()) {
            if (!loop) break;
            // The remainder keeps the fractional overshoot, so a loop does not drift in pitch at
            // its seam.
            cursor = std::fmod(cursor, static_cast<double>(clip.samples()));
        }
        const size_t frame = static_cast<size_t>(cursor);
        // The clip hands out its samples in runs; a new one is fetched when the cursor leaves the
        // current run, whether forwards or by looping back.
        if (!run || frame < runStart || frame >= runStart + runFrames) {
            run = clip.Frames(frame, runFrames);
            runStart = frame;
            if (!run) break;
        }
        const float* sample = run + (frame - runStart) * static_cast<size_t>(channels);
        float l = sample[0];
        float r = channels > 1 ? sample[1] : l;
        out[2 * i] += l * left;
        out[2 * i + 1] += r * right;
    }
}

// The enabled reverb on this object, or null.
const AudioReverbFilter* ReverbOn(const SceneObject& object) {
    const auto* filter = object.GetComponent<AudioReverbFilter>();
    return filter && filter->enabled() ? filter : nullptr;
}

}  // namespace

void ReverbTails::Apply(const AudioReverbFilter& filter, const std::vector<float>& dry, int rate, std::vector<float>& out) {
    // Tails are keyed by the filter's address, and the mark keeps this one through the next
    // Forget.
    Tail& tail = tails_[&filter];
    tail.seen = true;
    // Comb delays spread over unrelated lengths so the echoes do not ring at one pitch; the
    // right channel's run a little longer, for width.
    constexpr float kSpread[4] = {1.0f, 1.297f, 1.533f, 1.771f};
    const float delay = std::clamp(filter.reverbDelay, 0.005f, 0.5f);
    const float decay = std::max(filter.decayTime, 0.05f);
    // A new tail, or one made for another rate, starts with silent lines: 0 to 3 for the left
    // channel, 4 to 7 for the right.
    if (tail.rate != rate) {
        for (int k = 0; k < 8; ++k) {
            const float seconds = delay * kSpread[k % 4] * (k < 4 ? 1.0f : 1.037f);
            tail.lines[k].assign(static_cast<size_t>(std::max(1.0f, seconds * static_cast<float>(rate))), 0.0f);
            tail.at[k] = 0;
            tail.lowpass[k] = 0;
        }
        tail.rate = rate;
    }
    float gain[8];
    for (int k = 0; k < 8; ++k) {
        // Measured from the line's real length, so longer lines lose more per pass and all fade
        // together: 0.05 s with a decay of 1.5 s gives 10^-0.1, about 0.79.
        const float seconds = static_cast<float>(tail.lines[k].size()) / static_cast<float>(rate);
        gain[k] = std::pow(10.0f, -3.0f * seconds / decay);  // 60 dB down after decayTime
    }
    const float wet = std::clamp(filter.wetMix, 0.0f, 1.0f);
    const size_t frames = std::min(dry.size(), out.size()) / 2;
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            const float in = dry[2 * i + c];
            float echo = 0;
            for (int k = c * 4; k < c * 4 + 4; ++k) {
                std::vector<float>& line = tail.lines[k];
                // The slot holds what was written one full line length ago; it must be read before
                // the new input overwrites it.
                const float back = line[tail.at[k]];
                // Walls swallow the highs of each reflection.
                tail.lowpass[k] += 0.45f * (back - tail.lowpass[k]);
                line[tail.at[k]] = in + tail.lowpass[k] * gain[k];
                tail.at[k] = (tail.at[k] + 1) % line.size();
                echo += back * (1 - gain[k]);  // a steady sound echoes back at about its own level
            }
            // Expects `out` to hold the dry signal already, so taking `in` away turns the sum into
            // a crossfade: at wet 0.3, 0.7 of the dry sound remains.
            out[2 * i + c] += wet * (echo * 0.5f - in);
        }
    }
}

void ReverbTails::Forget() {
    for (auto it = tails_.begin(); it != tails_.end();) {
        if (!it->second.seen) it = tails_.erase(it);
        else (it++)->second.seen = false;
    }
}

std::unique_ptr<AudioOutput> AudioOutput::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device) {
        error = SDL_GetError();
        // Balances the successful init above, as no object exists yet whose destructor would do
        // it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto output = std::unique_ptr<AudioOutput>(new AudioOutput());
    output->device_ = device;
    output->rate_ = have.freq;
    // SDL opens a device paused; this starts playback.
    SDL_PauseAudioDevice(device, 0);
    return output;
}

AudioOutput::~AudioOutput() {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Mix(World& world, float seconds, int rate, std::vector<float>& out, ReverbTails* tails) {
    size_t frames = static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate));
    out.assign(frames * 2, 0.0f);
    ReverbTails once;
    // Without tails from the caller, echoes start from silence and are dropped when the call ends.
    if (!tails) tails = &once;
    Ear ear;
    const AudioReverbFilter* heard = nullptr;
    if (auto* listener = world.FindObjectOfType<AudioListener>(); listener && listener->enabled()) {
        ear.position = listener->transform().position();
        ear.right = listener->transform().right();
        // The listener rides on a camera rig; an echo set on the rig is heard too.
        for (const Transform* t = &listener->transform(); t && !heard; t = t->parent()) heard = ReverbOn(t->gameObject());
    }
    std::vector<float> own;
    for (AudioSource* source : world.FindObjectsOfType<AudioSource>()) {
        if (!source->enabled() || source->mute) continue;
        if (AudioListener::pause && !source->ignoreListenerPause) continue;
        float left = 0, right = 0;
        Gains(*source, ear, left, right);
        if (left <= 0 && right <= 0) continue;
        // A source with its own echo is mixed apart, echoed, then added.
        const AudioReverbFilter* echo = ReverbOn(source->gameObject());
        std::vector<float>& into = echo ? own : out;
        if (echo) own.assign(out.size(), 0.0f);
        if (source->isPlaying() && source->clip)
            AddClip(*source->clip, source->time(), source->pitch, source->loop, left, right, rate, into);
        for (const auto& shot : source->oneShots())
            if (shot.clip)
                AddClip(*shot.clip, shot.position, source->pitch, false, left * shot.volumeScale, right * shot.volumeScale,
                        rate, into);
        if (echo) {
            // Apply adds onto the dry sound, so its output starts as a copy of the source's own
            // mix.
            std::vector<float> echoed = own;
            tails->Apply(*echo, own, rate, echoed);
            for (size_t i = 0; i < out.size(); ++i) out[i] += echoed[i];
        }
    }
    if (heard) {
        // The listener's echo takes the whole mix, including sources that already have their own.
        const std::vector<float> dry = out;
        tails->Apply(*heard, dry, rate, out);
    }
    tails->Forget();
    float master = std::clamp(AudioListener::volume, 0.0f, 1.0f);
    // Clamped only after everything is summed, since several loud sources together can pass 1.
    for (float& s : out) s = std::clamp(s * master, -1.0f, 1.0f);
}

void AudioOutput::MixFrame(World& world, float frameSeconds) {
    const Uint32 bytesPerSecond = static_cast<Uint32>(rate_) * 2 * sizeof(float);
    Uint32 queued = SDL_GetQueuedAudioSize(device_);
    // At 44100 Hz a second is 352800 bytes, so 10584 queued bytes are 0.03 s ahead; with 0.02 s
    // frames, another 0.03 s is mixed.
    float ahead = static_cast<float>(queued) / static_cast<float>(bytesPerSecond);
    // Keep about three frames queued: enough to cover a slow frame, little enough to stay in sync.
    float wanted = std::clamp(3 * frameSeconds - ahead, 0.0f, 0.25f);
    if (wanted <= 0) return;
    Mix(world, wanted, rate_, buffer_, &tails_);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace tolvan
