// The browser's decoders linked into the executable.
#include "kit/worx/codecs.h"

const kit::Codecs* kit::codecs() {
    return &web_codecs;
}
