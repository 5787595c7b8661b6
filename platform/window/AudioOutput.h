#pragma once
// Mixes the world's playing audio sources to the sound device, one frame at a time,
// with pitch, volume, 3D attenuation by distance to the listener and the listener volume.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolvan {

class World;
class AudioReverbFilter;

// The echoes of the reverb filters still sounding, carried from one mixed stretch to the
// next so a tail rings on past the sound that made it.
class ReverbTails {
public:
    struct Tail {
        std::vector<float> lines[8];  // four comb filters per channel
        size_t at[8] = {};
        float lowpass[8] = {};
        int rate = 0;
        bool seen = false;
    };
    // Adds the echo of `dry` to `out` (both interleaved stereo) as the filter sets it.
    void Apply(const AudioReverbFilter& filter, const std::vector<float>& dry, int rate, std::vector<float>& out);
    void Forget();  // drops the tails of filters not applied since the last call
private:
    std::unordered_map<const AudioReverbFilter*, Tail> tails_;
};

class AudioOutput {
public:
    // Null with error filled when there is no sound device.
    static std::unique_ptr<AudioOutput> Open(std::string& error);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Queues this frame's sound; the queue is kept a few frames deep so it never runs dry.
    void MixFrame(World& world, float frameSeconds);

    // The mixing itself, open to tests: interleaved stereo at `rate`. A reverb filter on a
    // source's object echoes that source; one on the listener's object (or the rig it rides
    // on) echoes everything. Without `tails` an echo ends with the stretch mixed.
    static void Mix(World& world, float seconds, int rate, std::vector<float>& out, ReverbTails* tails = nullptr);

private:
    AudioOutput() = default;
    uint32_t device_ = 0;
    int rate_ = 44100;
    std::vector<float> buffer_;
    ReverbTails tails_;
};

}  // namespace tolvan
