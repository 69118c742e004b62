// Measuring the spin loop against the timer tick: the first measurement (which loop width the
// machine takes), and the calibration of the period count for the clip's rate.
#include "speaker/speaker.h"

#include <cstring>

// Finds how many spin turns make one output period by counting the samples a loop moves on in one
// timer tick. firstmeasure picks the loop width and the reference that calibrate starts from, so
// it runs first, and savespeaker before both, as they write its port values. calibrate then
// rescales periodcount until the count meets ticksamples. The handler calibtick ends a running
// loop through shared state: the remaining count for the 16-bit loop, the patched branch bytes for
// the 8-bit one.
uint16_t periodcount;
uint8_t widecounts;
uint8_t oldmodel;
uint16_t advancepattern;
uint16_t rateclass;
uint16_t ticksamples;
volatile uint16_t tickcount;
volatile uint8_t stopflag;
volatile uint16_t remaining;
volatile uint16_t position;
uint16_t reference;
uint8_t speakerfound, speakeroff, speakeron, speakersaved;
interrupt_handler oldtick;
uint8_t tickhooked;
uint8_t* looppatch;
uint8_t loopbytes[4];
uint8_t loopbranch[4] = {0xE9, 0xD0, 0xFF, 0x90}; // jmp near back to the loop's top; nop
static const kit::ResetToInitial calibrate_state(playerstate(), periodcount, widecounts, oldmodel,
                                                 advancepattern, rateclass, ticksamples, tickcount,
                                                 stopflag, remaining, position, reference,
                                                 speakerfound, speakeroff, speakeron, speakersaved,
                                                 oldtick, tickhooked, looppatch, loopbytes,
                                                 loopbranch);

static constexpr int16_t maxpasses = 64; // a calibration that never settles ends here

void savespeaker() {
    // The port is read once; a later call would otherwise take a value the output loops wrote for
    // the one to restore.
    if (!speakersaved) {
        speakerfound = inportb(0x61);
        speakersaved = 1;
    }
    speakeroff = uint8_t(speakerfound & ~3); // timer 2 gated off, data line low
    speakeron = uint8_t(speakeroff | 2);
}

void putspeaker() {
    outportb(0x61, speakerfound);
}

void hooktick(interrupt_handler handler) {
    // Hooking twice would save our own handler as oldtick, and unhooktick could no longer restore
    // the system's.
    if (tickhooked) return;
    oldtick = getvect(0x1C);
    tickhooked = 1;
    setvect(0x1C, handler);
}

void unhooktick() {
    // Makes a second call harmless: playtick may already have unhooked itself when playclip does
    // so at its end.
    if (!tickhooked) return;
    setvect(0x1C, oldtick);
    tickhooked = 0;
}

void waittick(uint16_t until) {
    while (tickcount != until)
        cpucode(PcCode::poll);
}

void maskirq(uint8_t bits) {
    outportb(0x21, uint8_t(inportb(0x21) | bits));
} // 8259 mask register

void unmaskirq(uint8_t bits) {
    outportb(0x21, uint8_t(inportb(0x21) & ~bits));
}

void chooserate(uint16_t rate) {
    // The pattern sets how often a pass moves to the next sample: 0xFFFF every pass, 0xAAAA every
    // second, 0x8888 every fourth, and 0x9248 five times in 16. A rate of 8000 gets the 7333
    // class.
    if (rate > 15000) {
        rateclass = 22000;
        advancepattern = 0xFFFF;
    } else if (rate > 9000) {
        rateclass = 11000;
        advancepattern = 0xAAAA;
    } else if (rate > 6000) {
        rateclass = 7333;
        advancepattern = 0x9248;
    } else {
        rateclass = 5500;
        advancepattern = 0x8888;
    }
}

void patchloop() {
    std::memset(looppatch, 0x90, 4);
} // the closing branch becomes nops

void calibtick() {
    if (tickcount > 0) tickcount = uint16_t(tickcount - 1);
    if (tickcount == 0) {
        stopflag = 1;
        // 1, not 0: the loop subtracts before it tests, so 0 would wrap to 65535 and run on.
        remaining = 1;
        if (looppatch) patchloop();
    }
}

static uint16_t rotate(uint16_t pattern) {
    return uint16_t((pattern >> 1) | (pattern << 15));
}

// The 16-bit measuring loop: every pass uses the entry for sample 0.
static uint16_t measure16() {
    uint16_t pattern = advancepattern;
    position = 0;
    remaining = 0xFFFF;
    for (;;) {
        cpucode(PcCode::pass16);
        const uint16_t b = pulsetable[0];
        spin(b);
        outportb(0x61, speakeroff);
        spin(uint16_t(periodcount - b));
        outportb(0x61, speakeron);
        const bool move = pattern & 1;
        pattern = rotate(pattern);
        if (move) {
            position = uint16_t(position + 1);
            remaining = uint16_t(remaining - 1);
            if (remaining == 0) break;
        }
    }
    return position;
}

// The 8-bit measuring loop: the on value in both halves, so it makes no sound; stopped by the
// tick patching its closing branch.
static uint16_t measure8() {
    looppatch = loopbranch;
    std::memcpy(loopbytes, loopbranch, 4);
    uint16_t pattern = advancepattern, count = 0xFFFF;
    position = 0;
    for (;;) {
        cpucode(PcCode::pass8);
        const uint16_t e = pulsetable[0];
        outportb(0x61, speakeron);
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
    // Without the restored branch, the next call would leave after a single pass.
    std::memcpy(loopbranch, loopbytes, 4);
    looppatch = nullptr;
    return position;
}

uint16_t measure() {
    const uint16_t moved = widecounts ? measure16() : measure8();
    // The 8-bit loop can be stopped before its first move, since 0xAAAA, for one, starts with a
    // clear bit; it then returns 0.
    return moved == 0 ? 65535 : moved;
}

void firstmeasure() {
    maskirq(2);
    periodcount = 6;
    pulsetable[0] = 3;
    advancepattern = 0xFFFF;
    hooktick(calibtick);
    // Waiting out one tick first lets the measurement start on a tick's edge and span a whole one.
    tickcount = 1;
    waittick(0);
    tickcount = 1;
    stopflag = 0;
    uint16_t n = measure16();
    if (n == 0) n = 65535;
    unhooktick();
    putspeaker();
    widecounts = n > 6000 ? 1 : 0;
    // Passes per tick times 18.2, rounded: 1000 gives 18200. The bound keeps the product within 16
    // bits.
    reference = n < 3600 ? uint16_t((uint32_t(n) * 182 + 5) / 10) : 65535;
    unmaskirq(2);
    putspeaker();
}

static uint16_t distance(uint16_t a, uint16_t b) {
    return a > b ? uint16_t(a - b) : uint16_t(b - a);
}

void calibrate(uint16_t rate) {
    chooserate(rate);
    maskirq(2);
    // A rate of 11000 gives 604. Rates below 10 round to 0, which could not serve as the divisor
    // further down.
    ticksamples = uint16_t((uint32_t(rate) * 20 + 182) / 364); // rate × 10 / 182, rounded
    if (ticksamples == 0) ticksamples = 1;
    uint16_t prevm = uint16_t((uint32_t(reference) * 20 + 182) / 364), prevcount = 6;
    uint16_t lastchange = 5000;
    periodcount = oldmodel ? 99 : (widecounts ? 1000 : 255);
    hooktick(calibtick);
    tickcount = 1;
    waittick(0);
    bool finish = false;
    for (int16_t pass = 0; !finish && pass < maxpasses; ++pass) {
        // The 8-bit entry holds both spin counts: a period of 255 gives 2 in the low byte and 253
        // in the high.
        pulsetable[0] = widecounts ? 2 : uint16_t(2 | uint8_t(periodcount - 2) << 8);
        tickcount = 1;
        stopflag = 0;
        uint16_t m = measure();
        const bool worse = distance(prevm, ticksamples) < distance(m, ticksamples);
        // The last step changed the period by less than 2 and still did worse, so the search goes
        // back to the best pair so far and ends.
        if (worse && lastchange < 2) {
            m = prevm;
            periodcount = prevcount;
            finish = true;
        }
        lastchange = distance(periodcount, prevcount);
        if (lastchange < 2) finish = true;
        if (!worse) {
            prevm = m;
            prevcount = periodcount;
        }
        if (distance(m, ticksamples) < 2) finish = true;
        // Scales the period by measured over wanted samples, rounded: 1208 moved against 604
        // wanted turns 100 into 200. This also runs on the finishing pass, so the result is the
        // corrected count, not the one just measured.
        uint32_t next = (2 * uint32_t(m) * periodcount + ticksamples) / (2 * uint32_t(ticksamples));
        const uint32_t most = widecounts ? 65535 : 255; // an 8-bit count must fit its byte pair
        next = next < 1 ? 1 : (next > most ? most : next);
        lastchange = distance(uint16_t(next), prevcount);
        periodcount = uint16_t(next);
    }
    unhooktick();
    unmaskirq(2);
    putspeaker();
}
