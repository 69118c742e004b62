// The PC speaker: the level of its data line, stamped with time, rendered to 48 kHz sound with
// band-limited steps and a small speaker's band, and mixed into the host audio output.
#pragma once
#include <cstdint>

namespace kit {

// Time on the speaker's own timeline, in output frames (1/48000 s). It starts at 0 with the
// speaker's first user and only moves forward while anyone holds the speaker; the host's
// listener hears the frames in order, a little behind the producer.
using SpeakerTime = double;

// Frames the producer keeps rendered ahead of the listener while it paces itself.
constexpr int speaker_lead_frames = 1920; // 40 ms

// Starts a user of the speaker: joins the mix and holds the host audio output open (the model
// also runs when no audio device opens; nothing is heard then). Uses nest; a first user finds the
// speaker at rest at the start of its timeline.
void speaker_open();

// Ends a user. With `drain`, first waits until the listener has heard what is rendered.
void speaker_close(bool drain);

// True while some user holds the speaker and a host audio output hears it.
bool speaker_heard();

// The present of the timeline: every level change so far lies at or before it.
SpeakerTime speaker_now();

// The speaker line goes high (pushed out) or low from time t on; t earlier than the present
// counts as the present.
void speaker_level(SpeakerTime t, bool high);

// Says that nothing changes before t: the frames that no later change can reach are rendered.
void speaker_render(SpeakerTime t);

// Marks the present as the moment now on the host clock, for pacing without a listener.
void speaker_anchor();

// Renders up to t and waits, on the kit clock, until the listener (or the host clock when no
// listener takes frames) is within the lead of t.
void speaker_pace(SpeakerTime t);

// Frames rendered that the listener has not taken yet.
int64_t speaker_backlog();

// Amplitude of the output for a line held high long enough to settle through the band filter
// (before the high-pass lets it fall back to rest).
constexpr int speaker_full_scale = 20000;

} // namespace kit
