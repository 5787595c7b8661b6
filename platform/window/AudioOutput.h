#pragma once
// Mixes the world's playing audio sources to the sound device, one frame at a time,
// with pitch, volume, 3D attenuation by distance to the listener and the listener volume.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tolvan {

class World;

class AudioOutput {
public:
    // Null with error filled when there is no sound device.
    static std::unique_ptr<AudioOutput> Open(std::string& error);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Queues this frame's sound; the queue is kept a few frames deep so it never runs dry.
    void MixFrame(World& world, float frameSeconds);

    // The mixing itself, open to tests: interleaved stereo at `rate`.
    static void Mix(World& world, float seconds, int rate, std::vector<float>& out);

private:
    AudioOutput() = default;
    uint32_t device_ = 0;
    int rate_ = 44100;
    std::vector<float> buffer_;
};

}  // namespace tolvan
