// The speaker clip program: plays the sound block in its own load image through the PC speaker
// by pulse-width modulation from a spin loop calibrated against the timer tick.
#pragma once
#include <cstdint>

#include "kit/pc/pc.h"
#include "kit/reset.h"

// The sound block's header, as it lies in the load image (little-endian).
#pragma pack(push, 1)
struct soundheader {
    char signature[5];     // "SOUND"
    uint8_t eofmark;       // 1Ah
    uint16_t reserved;     // 0
    uint32_t samplecount;  // sample bytes after the header
    uint32_t zero;         // 0, not read
    uint32_t samplecount2; // a copy of samplecount, not read
    uint32_t samplerate;   // samples a second; the player uses the low 16 bits
    uint16_t field24;      // 20, not read
    uint16_t field26;      // 4, not read
    uint8_t unused[91];    // 0
    uint8_t packed;        // 1: two samples a byte
    uint16_t speed;        // 0 to 209; 100 plays at the recorded rate
    uint16_t level;        // 0 to 200; larger values act as 200
};
#pragma pack(pop)
static_assert(sizeof(soundheader) == 124, "the samples follow a 124-byte header");

constexpr int16_t maxblocks = 6;
constexpr uint32_t guardsize = 1000; // a copy of the block's first bytes after the samples

// --- the load image (start-up) -------------------------------------------------------------
extern uint8_t* loadimage;   // start of the program's memory, on a 16-byte boundary
extern uint32_t imagesize;   // bytes of memory the program has, from loadimage on
extern uint32_t soundoffset; // where the sound block lies, fixed when the program is linked
extern soundheader* header;
extern uint32_t samplecount;
extern uint16_t samplerate;
extern uint8_t packed;
extern uint16_t speed;
extern uint16_t level;
extern uint32_t blockstart[maxblocks]; // offsets in the load image, 65,536 bytes apart
extern uint16_t blockcount[maxblocks]; // samples in each block
extern int16_t blocks;

// --- the playback engine's state -----------------------------------------------------------
extern uint16_t periodcount;     // spin turns in one output period
extern uint8_t widecounts;       // 1: the 16-bit output loop
extern uint8_t oldmodel;         // machine class from the BIOS configuration call
extern uint8_t levelmap[256];    // output level for each sample value
extern uint16_t pulsetable[128]; // per even sample value: 8-bit byte pair, or 16-bit first part
extern uint16_t advancepattern;  // bit per pass, lowest first: 1 = move to the next sample
extern uint16_t rateclass;       // 22000, 11000, 7333 or 5500
extern uint16_t ticksamples;     // target samples per timer tick
extern uint16_t expectedtick;    // samples per tick the fine-tuning aims at
extern volatile uint16_t tickcount;
extern volatile uint8_t stopflag;
extern volatile uint16_t remaining; // samples left in the block (16-bit loop)
extern volatile uint16_t position;  // sample position within the block
extern uint16_t lastposition;
extern uint16_t reference; // first measurement, passes per second
extern uint8_t speakerfound, speakeroff, speakeron, speakersaved;
extern interrupt_handler oldtick, oldkeyboard;
extern uint8_t tickhooked;
extern uint8_t savedmask;
extern uint8_t* looppatch;    // the 8-bit loop's closing branch while registered
extern uint8_t loopbytes[4];  // the bytes found there
extern uint8_t loopbranch[4]; // the 8-bit loop's closing branch (a near jump to its top)
extern const uint16_t speedtable[21];

// --- start-up ------------------------------------------------------------------------------
void speakermain(); // start-up, calibration, playback, end
// The clip program on its load image, given by its own file or, run inside its parent, by a
// program image (a kit::ImageMain).
void clipimage(uint8_t* memory, uint32_t size, uint32_t entry);
void startup();               // the block found, the machine class, the header read, blocks split
void playerreset();           // every global as a freshly loaded program has it
kit::ResetSet& playerstate(); // the player's globals, each file's registered beside them
void splitblocks();           // samplecount into blocks of at most 65,535 samples
void unpack();                // packed samples to one a byte, in place, from the end backwards

// --- level map -----------------------------------------------------------------------------
void buildlevelmap();
void smoothmap(int16_t w);

// --- measurement and calibration -----------------------------------------------------------
void savespeaker();
void putspeaker();
void hooktick(interrupt_handler handler);
void unhooktick();
void waittick(uint16_t until);
void maskirq(uint8_t bits);
void unmaskirq(uint8_t bits);
void chooserate(uint16_t rate);
uint16_t measure(); // samples moved on until the next tick; 0 counts as 65535
void firstmeasure();
void calibrate(uint16_t rate);
void calibtick(); // calibration-tick handler

// --- playback ------------------------------------------------------------------------------
void buildpulsetable(uint16_t count);
void playblock(int16_t k);
void playclip();
void playtick(); // playback-tick handler
void keystop();  // keyboard stop handler
void patchloop();
