// The clip program's start-up: the sound block found at its link-time offset, the machine
// class, the header read and the samples split into 64 KB blocks, packed samples unpacked.
#include "speaker/speaker.h"

uint8_t* loadimage;
uint32_t imagesize;
uint32_t soundoffset;
soundheader* header;
uint32_t samplecount;
uint16_t samplerate;
uint8_t packed;
uint16_t speed;
uint16_t level;
uint32_t blockstart[maxblocks];
uint16_t blockcount[maxblocks];
int16_t blocks;

kit::ResetSet& playerstate() {
    static kit::ResetSet set;
    return set;
}

static const kit::ResetToInitial startup_state(playerstate(), loadimage, imagesize, soundoffset,
                                               header, samplecount, samplerate, packed, speed,
                                               level, blockstart, blockcount, blocks);

// Offset of the first sample read: the first 16-byte boundary at or after the header's end.
static uint32_t firstsample() {
    const uint32_t end = soundoffset + uint32_t(sizeof(soundheader));
    return (end + 15) & ~uint32_t(15);
}

void splitblocks() {
    const uint32_t h = samplecount >> 16, l = samplecount & 0xFFFF;
    blocks = 0;
    for (uint32_t k = 0; k < h && blocks < maxblocks; ++k)
        blockcount[blocks++] = 65535;
    if (l != 0 && blocks < maxblocks) blockcount[blocks++] = uint16_t(l);
    // A damaged samplecount may point past the memory: those samples are not there to play.
    for (int16_t k = 0; k < blocks; ++k) {
        const uint32_t start = blockstart[k];
        const uint32_t room = start < imagesize ? imagesize - start : 0;
        if (blockcount[k] > room) blockcount[k] = uint16_t(room);
    }
}

void unpack() {
    uint8_t* samples = loadimage + soundoffset + sizeof(soundheader);
    const uint32_t room = imagesize - (soundoffset + uint32_t(sizeof(soundheader)));
    uint32_t n = samplecount;
    if (n > room / 2) n = room / 2; // the doubled samples must stay in the memory
    for (uint32_t k = n; k-- > 0;) {
        const uint8_t b = samples[k];
        samples[2 * k + 1] = uint8_t((b & 0x0F) << 4);
        samples[2 * k] = uint8_t(b & 0xF0);
    }
    samplecount = 2 * n;
}

// The machine class: an AT (model FCh) or a PS/2 model 80 (F8h) is new, anything else old.
static void machineclass() {
    const uint8_t* table = biossysconfig(nullptr);
    oldmodel = (table != nullptr && (table[2] == 0xFC || table[2] == 0xF8)) ? 0 : 1;
}

void startup() {
    header = reinterpret_cast<soundheader*>(loadimage + soundoffset);
    machineclass();
    samplecount = header->samplecount;
    samplerate = uint16_t(header->samplerate & 0xFFFF);
    packed = header->packed;
    speed = header->speed;
    level = header->level;
    for (int16_t k = 0; k < maxblocks; ++k)
        blockstart[k] = firstsample() + 65536u * uint32_t(k);
    splitblocks();
    if (packed == 1) {
        unpack();
        splitblocks();
    }
}

void speakermain() {
    startup();
    buildlevelmap();
    savespeaker();
    firstmeasure();
    calibrate(samplerate);
    putspeaker();
    playclip();
    dosexit(0);
}

void playerreset() {
    playerstate().reset();
}
