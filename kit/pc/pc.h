// The PC a speaker clip program runs on: a CPU clock that the program's loops advance, the
// timer tick, the keyboard, the 8259 mask register, port 61h into the speaker model, interrupt
// vectors through DOS, the BIOS configuration table. Paced to real time through the speaker.
#pragma once
#include <cstdint>
#include <vector>

// An interrupt handler as it sits in the vector table; calling it is calling the interrupt.
using interrupt_handler = void (*)();

interrupt_handler getvect(int16_t n);               // DOS 21h function 35h
void setvect(int16_t n, interrupt_handler handler); // DOS 21h function 25h
uint8_t inportb(uint16_t port);
void outportb(uint16_t port, uint8_t value);
void enable();  // sti: interrupts are taken
void disable(); // cli: interrupts wait

// BIOS 15h function C0h called with ES:BX = `preset`: the system configuration table, or `preset`
// itself when the BIOS has no such service.
const uint8_t* biossysconfig(const uint8_t* preset);

// DOS 21h function 4Ch: the machine lets the sound out, and the program ends: the process
// exits, or, for a program that runs inside its parent (PcOptions::exit), the status goes to
// the parent and dosexit returns, for the program's main to return at once.
void dosexit(uint8_t code);

// Pieces of the program's own code whose instructions the model charges as a whole; the spins
// and the port accesses inside them are charged where they happen.
enum class PcCode : uint8_t {
    pass8,  // one pass of the 8-bit output loop
    pass16, // one pass of the 16-bit output loop
    poll,   // one turn of a loop that polls memory
};

// Runs the instructions of one turn of `code`.
void cpucode(PcCode code);

// Runs an empty loop that counts `turns` down to 0.
void spin(uint16_t turns);

namespace kit {

// A machine: its processor's speed, its BIOS model byte and what its instructions cost.
struct PcProfile {
    const char* name;
    uint32_t cpu_hz;
    uint8_t model;          // BIOS model byte; 0: no configuration service
    uint16_t turn;          // one turn of an empty count-down loop
    uint16_t port;          // one port access, the bus's wait included
    uint16_t pass8, pass16; // a pass of the 8-bit and the 16-bit output loop, spins and ports aside
    uint16_t poll;          // one turn of a polling loop
    uint16_t
        interrupt; // taking an interrupt and returning from it, a short handler's body included
    uint16_t bios_timer;    // the BIOS timer handler around the 1Ch hook
    uint16_t bios_keyboard; // the BIOS keyboard handler
};

// The machines offered: an XT (8088, 4.77 MHz), an AT (80286, 8 MHz) and a fast 486 (66 MHz).
const PcProfile& pc_profile_xt();
const PcProfile& pc_profile_at();
const PcProfile& pc_profile_fast();

// The profile of that name ("xt", "at", "fast"); null when there is none.
const PcProfile* pc_find_profile(const char* name);

// The machine a clip program runs on: the one named by the environment variable TOT1_PC, or
// the fast one.
const PcProfile& pc_machine();

// Where the keyboard's scan codes come from.
enum class PcKeys {
    none,           // only those given by pc_key_at
    standard_input, // the parent's forwarded scan codes, or the terminal's keys when on one
    parent,         // given by pc_forward_key: the program runs inside its parent
};

struct PcOptions {
    PcKeys keys = PcKeys::none;
    double tick_phase = 0.37; // how far into a tick period the machine starts, 0 to 1
    bool record_port61 = false;
    // Where DOS's end of the program hands its status; null: the process exits.
    void (*exit)(uint8_t code) = nullptr;
};

// Powers the machine on: vectors, mask and ports as the BIOS leaves them, the speaker open.
void pc_start(const PcProfile& profile, const PcOptions& options = {});

// Powers it off: waits until what the speaker made has been heard, releases the speaker and the
// terminal. Safe to call twice.
void pc_stop();

// Powers it off at once, without letting out what the speaker still holds (the parent is ending).
void pc_halt();

// A scan-code byte the parent forwards; the keyboard sends it at the machine's next millisecond
// (PcKeys::parent).
void pc_forward_key(uint8_t scan);

// The running machine's profile.
const PcProfile& pc_profile();

// Processor cycles since power-on, and the same in microseconds.
uint64_t pc_cycles();
double pc_time_us();

// A scan-code byte from the keyboard at the given machine time (microseconds since power-on).
void pc_key_at(double us, uint8_t scan);

// Timer ticks seen by the BIOS, and keys stored in the BIOS's buffer since power-on.
uint32_t pc_bios_ticks();
int pc_bios_keys();

// The BIOS's own handlers, as found in the vector table at power-on.
interrupt_handler pc_bios_vector(int16_t n);

// Writes to port 61h since power-on (with record_port61): machine cycle and value.
struct PcPortWrite {
    uint64_t cycle;
    uint8_t value;
};
const std::vector<PcPortWrite>& pc_port61_writes();

} // namespace kit
