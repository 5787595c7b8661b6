#include "platform/window/AudioOutput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"

namespace tolvan {
namespace {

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
        gain *= (1 - blend) + blend * attenuation;
        if (distance > 1e-3f) pan = blend * std::clamp(Dot(offset / distance, ear.right), -1.0f, 1.0f);
    }
    left = gain * std::sqrt(0.5f * (1 - pan));
    right = gain * std::sqrt(0.5f * (1 + pan));
}

// Adds `seconds` of a clip from `start` at `pitch` into the stereo buffer.
void AddClip(const AudioClip& clip, double start, float pitch, bool loop, float left, float right, int rate,
             std::vector<float>& out) {
    if (clip.samples() <= 0 || clip.frequency() <= 0) return;
    const int channels = clip.channels();
    const double step = static_cast<double>(clip.frequency()) / rate * pitch;
    double cursor = start * clip.frequency();
    const size_t frames = out.size() / 2;
    const float* run = nullptr;  // the clip's samples from runStart, runFrames long
    size_t runStart = 0, runFrames = 0;
    for (size_t i = 0; i < frames; ++i, cursor += step) {
        if (cursor >= clip.samples()) {
            if (!loop) break;
            cursor = std::fmod(cursor, static_cast<double>(clip.samples()));
        }
        const size_t frame = static_cast<size_t>(cursor);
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

}  // namespace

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
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto output = std::unique_ptr<AudioOutput>(new AudioOutput());
    output->device_ = device;
    output->rate_ = have.freq;
    SDL_PauseAudioDevice(device, 0);
    return output;
}

AudioOutput::~AudioOutput() {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Mix(World& world, float seconds, int rate, std::vector<float>& out) {
    size_t frames = static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(rate));
    out.assign(frames * 2, 0.0f);
    Ear ear;
    if (auto* listener = world.FindObjectOfType<AudioListener>(); listener && listener->enabled()) {
        ear.position = listener->transform().position();
        ear.right = listener->transform().right();
    }
    for (AudioSource* source : world.FindObjectsOfType<AudioSource>()) {
        if (!source->enabled() || source->mute) continue;
        if (AudioListener::pause && !source->ignoreListenerPause) continue;
        float left = 0, right = 0;
        Gains(*source, ear, left, right);
        if (left <= 0 && right <= 0) continue;
        if (source->isPlaying() && source->clip)
            AddClip(*source->clip, source->time(), source->pitch, source->loop, left, right, rate, out);
        for (const auto& shot : source->oneShots())
            if (shot.clip)
                AddClip(*shot.clip, shot.position, source->pitch, false, left * shot.volumeScale, right * shot.volumeScale,
                        rate, out);
    }
    float master = std::clamp(AudioListener::volume, 0.0f, 1.0f);
    for (float& s : out) s = std::clamp(s * master, -1.0f, 1.0f);
}

void AudioOutput::MixFrame(World& world, float frameSeconds) {
    const Uint32 bytesPerSecond = static_cast<Uint32>(rate_) * 2 * sizeof(float);
    Uint32 queued = SDL_GetQueuedAudioSize(device_);
    float ahead = static_cast<float>(queued) / static_cast<float>(bytesPerSecond);
    // Keep about three frames queued: enough to cover a slow frame, little enough to stay in sync.
    float wanted = std::clamp(3 * frameSeconds - ahead, 0.0f, 0.25f);
    if (wanted <= 0) return;
    Mix(world, wanted, rate_, buffer_);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

}  // namespace tolvan
