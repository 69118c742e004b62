// Playback: the pulse table, the 8-bit and 16-bit output loops, the fine-tuning on the first
// ticks, the keyboard stop, and everything put back at the end.
#include "speaker/speaker.h"

#include <cstring>

uint16_t pulsetable[128];
uint16_t expectedtick;
uint16_t lastposition;
interrupt_handler oldkeyboard;
uint8_t savedmask;
static const kit::ResetToInitial playback_state(playerstate(), pulsetable, expectedtick,
                                                lastposition, oldkeyboard, savedmask);

const uint16_t speedtable[21] = {200, 190, 180, 170, 160, 150, 140, 130, 120, 110, 100,
                                 95,  90,  85,  80,  75,  70,  65,  60,  55,  50};

void buildpulsetable(uint16_t count) {
    for (int16_t s = 0; s < 128; ++s) {
        uint32_t b = uint32_t(levelmap[2 * s]) * count / 256 + 1;
        if (b >= count) b = uint32_t(count - 1);
        pulsetable[s] = widecounts ? uint16_t(b) : uint16_t(b | (count - b) << 8);
    }
}

static uint16_t rotate(uint16_t pattern) {
    return uint16_t((pattern >> 1) | (pattern << 15));
}

// The 8-bit loop: off, spin the low byte, on, spin the high byte. No flag test inside: a stop
// patches its closing branch.
static void playblock8(const uint8_t* samples, uint16_t count) {
    uint16_t pattern = advancepattern;
    for (;;) {
        cpucode(PcCode::pass8);
        const uint16_t e = pulsetable[samples[position] >> 1];
        outportb(0x61, speakeroff);
        spin(uint8_t(e));
        outportb(0x61, speakeron);
        spin(uint8_t(e >> 8));
        const bool move = pattern & 1;
        pattern = rotate(pattern);
        if (move) {
            position = uint16_t(position + 1);
            if (--count == 0) break;
        }
        if (loopbranch[0] != 0xE9) break; // patched: falls through
    }
}

// The 16-bit loop: spin b, off, spin the rest of the period, on. Its remaining count lives in
// memory, where a stop sets it to 1.
static void playblock16(const uint8_t* samples) {
    uint16_t pattern = advancepattern;
    for (;;) {
        cpucode(PcCode::pass16);
        const uint16_t b = pulsetable[samples[position] >> 1];
        spin(b);
        outportb(0x61, speakeroff);
        const uint16_t count = periodcount; // read afresh: the tick may have tuned it
        spin(count > b ? uint16_t(count - b) : 1);
        outportb(0x61, speakeron);
        const bool move = pattern & 1;
        pattern = rotate(pattern);
        if (move) {
            position = uint16_t(position + 1);
            remaining = uint16_t(remaining - 1);
            if (remaining == 0) break;
        }
    }
}

void playblock(int16_t k) {
    const uint8_t* samples = loadimage + blockstart[k];
    position = 0;
    if (blockcount[k] == 0) return;
    if (widecounts) {
        remaining = blockcount[k];
        playblock16(samples);
    } else {
        playblock8(samples, blockcount[k]);
    }
}

static void endfinetune() {
    unhooktick();
    maskirq(1); // the timer: no tick disturbs the periods from here on
}

void playtick() {
    tickcount = uint16_t(tickcount - 1);
    if (tickcount == 3) return;
    const uint16_t now = position;
    const uint16_t c =
        now >= lastposition ? uint16_t(now - lastposition) : uint16_t(now + 65535 - lastposition);
    lastposition = now;
    if (tickcount == 1) return;
    const int32_t off = int32_t(c) - int32_t(expectedtick);
    if (off >= -3 && off <= 3) {
        endfinetune();
        return;
    }
    uint32_t next = uint32_t(c) * periodcount / expectedtick;
    const uint32_t most = widecounts ? 65535 : 255; // an 8-bit count must fit its byte pair
    next = next < 2 ? 2 : (next > most ? most : next);
    periodcount = uint16_t(next);
    buildpulsetable(periodcount);
    if (tickcount == 0) endfinetune();
}

void keystop() {
    if (looppatch) patchloop();
    stopflag = 1;
    remaining = 1;
    oldkeyboard(); // the system handles the key as usual
}

void playclip() {
    const uint16_t c0 = periodcount;
    chooserate(samplerate);
    const uint16_t index = speed / 10 < 21 ? uint16_t(speed / 10) : 20;
    uint32_t count = uint32_t(c0) * speedtable[index] / 100;
    if (count < 2) count = 2;
    if (!widecounts && count > 255) count = 255;
    if (count > 65535) count = 65535;
    periodcount = uint16_t(count);
    expectedtick = uint16_t(uint32_t(ticksamples) * c0 / periodcount);
    if (expectedtick == 0) expectedtick = 1;
    buildlevelmap();
    savespeaker();
    buildpulsetable(periodcount);

    savedmask = inportb(0x21);
    stopflag = 0; // the calibration's last tick set it
    oldkeyboard = getvect(9);
    setvect(9, keystop);
    enable();
    if (!widecounts) {
        looppatch = loopbranch;
        std::memcpy(loopbytes, loopbranch, 4);
    }
    hooktick(playtick);
    tickcount = 4;
    waittick(3);
    lastposition = 0;
    for (int16_t k = 0; k < blocks && !stopflag; ++k)
        playblock(k);

    unhooktick();
    if (looppatch) {
        std::memcpy(loopbranch, loopbytes, 4);
        looppatch = nullptr;
    }
    setvect(9, oldkeyboard);
    outportb(0x21, savedmask);
    enable();
    outportb(0x61, speakerfound);
}
