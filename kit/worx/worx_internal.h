// Shared state of the sound kit's pieces: result codes, the audio lock, and each source's
// mix, stop and reset functions.
#pragma once
#include <cstdint>

namespace kit {

// Results of the kit's operations; 0 is success.
enum class WorxResult : int16_t {
    ok = 0,
    not_found = 1,    // no file of that name
    bad_file = 2,     // the file is not a playable clip or tune
    no_output = 3,    // the audio output is not open
    bad_sequence = 4, // not a sequence this kit loaded
};
inline int16_t result(WorxResult r) { return int16_t(r); }

// True while the host audio output is open (between DSPReset and DSPClose).
bool worx_audio_open();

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

// Voice clip: its share of the mix, cutting it off, and the fresh-process state.
void voice_mix(int32_t* acc, int frames);
void voice_stop();
void voice_reset();

// FM tune: its share of the mix, silencing it, freeing every loaded sequence, fresh state.
void fm_mix(int32_t* acc, int frames);
void fm_stop();
void fm_free_all();
void fm_reset();

} // namespace kit
