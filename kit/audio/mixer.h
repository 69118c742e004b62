// The host audio output and its mixer: every source (the sound card's voice and tune, the
// speaker model, …) adds its samples at the host rate into one sum, clipped to int16 for the host.
#pragma once
#include <cstdint>

namespace kit {

// A sound source: adds `frames` samples at kit::audio_rate into `acc`. Called on the audio
// pull, so it must not block, allocate or touch files.
using MixSource = void (*)(int32_t* acc, int frames);

// Adds a source to the mix; adding one twice has no effect. Returns false when the mixer has
// no room left.
bool mix_add_source(MixSource source);

// Takes a source out of the mix; a pull already running may still call it once.
void mix_remove_source(MixSource source);

// Holds the host audio output open for one more user; the first user opens it. False (and no
// hold taken) when no audio device opens.
bool mix_acquire();

// Gives up one hold; the output closes when the last user lets go.
void mix_release();

// True while some user holds the host audio output open.
bool mix_output_open();

// Mixes every source into `frames` samples at the host rate (the host audio pull).
void audio_mix(int16_t* out, int frames);

// While the output is held open but has stopped pulling (suspended, refused, stalled), mixes
// and drops the sound due on the program's clock, so that sources end on time and the program
// waiting on them goes on; the output's next pull takes the sound from where it is then. Called
// at each wait.
void mix_drain();

// Holds the host's audio lock while the output is open, so the pull sees whole changes.
class AudioLock {
  public:
    AudioLock();
    ~AudioLock();
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;

  private:
    bool held_;
};

} // namespace kit
