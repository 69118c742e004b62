// The decoders linked into the executable.
#include "kit/worx/codecs.h"

const kit::Codecs* kit::codecs() {
    return &tot1_codecs;
}
