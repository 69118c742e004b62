// The level map: a transfer curve from sample value to output level that raises the clip's
// loudness, a straight line for levels up to 100 and a smoothed three-piece curve above.
#include "speaker/speaker.h"

uint8_t levelmap[256];
static const kit::ResetToInitial levelmap_state(playerstate(), levelmap);

// Mean of the first block's samples, rounded half up; the rest position when it has none.
static int16_t firstblockmean() {
    if (blocks == 0 || blockcount[0] == 0) return 128;
    const uint8_t* s = loadimage + blockstart[0];
    uint32_t sum = 0;
    for (uint32_t i = 0; i < blockcount[0]; ++i)
        sum += s[i];
    return int16_t((2 * sum + blockcount[0]) / (2 * uint32_t(blockcount[0])));
}

void smoothmap(int16_t w) {
    uint8_t copy[256 + 100];
    for (int16_t i = 0; i < 256; ++i)
        copy[i] = levelmap[i];
    for (int16_t i = 256; i < 356; ++i)
        copy[i] = levelmap[255];
    uint8_t window[200];
    const int16_t size = int16_t(w + 1);
    int16_t oldest = 0, filled = 0;
    uint16_t sum = 0;
    const int16_t half = int16_t(w / 2);
    for (int16_t t = 0; t < 256 + half; ++t) {
        if (filled == size) {
            sum = uint16_t(sum - window[oldest]);
        } else {
            ++filled;
        }
        window[oldest] = copy[t];
        sum = uint16_t(sum + copy[t]);
        oldest = int16_t((oldest + 1) % size);
        const uint16_t average = uint16_t((2 * sum + filled) / (2 * filled));
        if (t >= half) levelmap[t - half] = uint8_t(average);
    }
}

// Three straight pieces through (0, 0), (x1, 24), (x2, 231) and (255, 255).
static void threepieces(int16_t x1, int16_t x2) {
    for (int16_t i = 0; i < x1; ++i)
        levelmap[i] = uint8_t(i * 24 / x1);
    for (int16_t i = x1; i < x2; ++i)
        levelmap[i] = uint8_t((i - x1) * 207 / (x2 - x1) + 24);
    for (int16_t i = x2; i < 256; ++i)
        levelmap[i] = uint8_t((i - x2) * 24 / (255 - x2) + 231);
}

void buildlevelmap() {
    const int16_t l = int16_t(level > 200 ? 200 : level);
    if (l <= 100) {
        for (int16_t i = 0; i < 256; ++i)
            levelmap[i] = uint8_t(i * l / 100 + 127 - ((255 * l / 100) / 2));
        return;
    }
    const int16_t m = firstblockmean();
    const int16_t d = int16_t(103 * (l - 100) / 100 + 24);
    int16_t x1 = int16_t(d + (m - 128));
    int16_t x2 = int16_t(256 - d + (m - 128));
    if (x1 < 0) x1 = 1;
    if (x1 > 255) x1 = 253;
    if (x2 < 0) x2 = 2;
    if (x2 > 255) x2 = 254;
    // A clip sitting almost wholly at 0 or 255 can leave the top piece no width or the middle
    // none: the curve then steps once.
    if (x2 > 254) x2 = 254;
    if (x1 > 253) x1 = 253;
    if (x2 <= x1) x2 = int16_t(x1 + 1);
    threepieces(x1, x2);
    const int16_t w = int16_t((l - 100) * 30 / 100 + 10);
    for (int16_t pass = 0; pass < 4; ++pass)
        smoothmap(w);
}
