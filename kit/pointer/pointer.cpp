// The choices of the current screen and the way from a window position to the key they type.
#include "kit/pointer/pointer.h"

#include "kit/host/host.h"
#include "kit/keyboard/keyboard.h"
#include "kit/keyboard/keys.h"
#include "kit/reset.h"

#include <vector>

namespace kit {

static std::vector<Choice> shown;

static const OnReset reset_pointer([] { shown.clear(); });

void pointer_choices(std::span<const Choice> choices) {
    shown.assign(choices.begin(), choices.end());
}

uint16_t pointer_click(int x, int y) {
    for (const Choice& c : shown) {
        if (x < c.x1 || x > c.x2 || y < c.y1 || y > c.y2) continue;
        const uint16_t bios = bios_key_for_char(c.key);
        for (uint8_t byte : key_strokes(bios))
            keyboard_byte(byte);
        return bios;
    }
    return 0;
}

} // namespace kit
