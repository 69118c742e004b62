// Voice clips played once in the background through the card.
#pragma once
#include <cstdint>
#include <string>

int16_t PlayVOCFile(const char* name, int16_t volume); // stops any clip still playing
int16_t VOCPlaying();                                  // non-zero while a clip plays

namespace kit {

// The card opens: the voice joins the mix. The card closes: the clip stops, the voice leaves.
void voice_attach();
void voice_detach();

// PlayVOCFile for a file given by its path (the recorder's built-in and recorded clips).
int16_t play_voc_path(const std::string& path, int16_t volume);

} // namespace kit
