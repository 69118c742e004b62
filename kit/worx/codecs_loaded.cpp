// The decoder loaded on first use from the module beside the running program.
#include "kit/host/desktop/module.h"
#include "kit/worx/codecs.h"

namespace kit {

const Codecs* codecs() {
    static const Codecs* const loaded =
        static_cast<const Codecs*>(module_symbol("tot1codecs.so", "tot1_codecs", "no tune"));
    return loaded;
}

} // namespace kit
