// The PC model's core: the CPU clock and the events that fall due as it advances (timer ticks,
// keyboard bytes, pacing), the 8259's request and mask bits, the ports, the vector table and the
// BIOS's own handlers.
#include "kit/pc/pc.h"

#include "kit/dos/dos.h"
#include "kit/host/host.h"
#include "kit/pc/pc_input.h"
#include "kit/reset.h"
#include "kit/speaker/speaker.h"

#include <algorithm>
#include <deque>

namespace kit {

namespace {

constexpr uint64_t pit_hz = 1193182;               // 8253 input clock
constexpr uint64_t tick_clocks = 65536;            // channel 0 counts a full 16 bits a tick
constexpr uint8_t irq_timer = 1, irq_keyboard = 2; // 8259 request bits
constexpr uint8_t port61_at_power_on = 0x30;       // speaker gate and data off
constexpr uint8_t mask_at_power_on = 0xB8;         // the BIOS masks the unused IRQs 3, 4, 5, 7
constexpr uint64_t no_event = ~uint64_t(0);

struct KeyByte {
    uint64_t cycle;
    uint8_t scan;
};

struct Machine {
    const PcProfile* profile = nullptr;
    PcOptions options;
    bool running = false;
    uint64_t clock = 0;
    uint64_t tick_index = 0, next_tick = no_event;
    uint64_t pace_step = 0, next_pace = no_event;
    double speaker_base = 0; // the speaker's timeline at power-on
    bool interrupts = true;  // the CPU's interrupt flag
    bool in_interrupt = false;
    uint8_t requests = 0, mask = mask_at_power_on;
    uint8_t port61 = port61_at_power_on;
    std::deque<KeyByte> keys_coming;
    bool key_latched = false; // the controller holds a byte until its interrupt has been served
    uint8_t key_data = 0;
    interrupt_handler vectors[256] = {};
    uint32_t bios_ticks = 0;
    int bios_keys = 0;
    std::vector<PcPortWrite> port61_log;
    std::vector<uint8_t> input; // keyboard bytes read or forwarded, not yet sent
};

Machine m;

void advance(uint64_t cycles);

uint64_t tick_cycle(uint64_t k) {
    const double phase = m.options.tick_phase;
    const double at = (double(k) - phase) * double(tick_clocks) * m.profile->cpu_hz / pit_hz;
    return uint64_t(std::max(0.0, at));
}

SpeakerTime speaker_time() {
    return m.speaker_base + double(m.clock) * audio_rate / m.profile->cpu_hz;
}

// The BIOS's handlers. Timer: count the tick, call the user hook 1Ch. Keyboard: take the byte
// from port 60h and store a press in the type-ahead buffer.
void bios_iret() {}

void bios_timer() {
    advance(m.profile->bios_timer);
    ++m.bios_ticks;
    advance(m.profile->interrupt);
    m.vectors[0x1C]();
}

void bios_keyboard() {
    advance(m.profile->bios_keyboard);
    const uint8_t scan = inportb(0x60);
    if (scan != 0xE0 && !(scan & 0x80)) ++m.bios_keys;
}

// Serves the requests that are unmasked while the CPU takes interrupts, timer first.
void take_interrupts() {
    while (m.interrupts && !m.in_interrupt && (m.requests & ~m.mask & 3)) {
        const bool timer = m.requests & ~m.mask & irq_timer;
        m.requests &= uint8_t(~(timer ? irq_timer : irq_keyboard));
        m.in_interrupt = true;
        m.interrupts = false;
        advance(m.profile->interrupt);
        m.vectors[timer ? 8 : 9]();
        if (!timer) m.key_latched = false; // served: the controller may send the next byte
        m.in_interrupt = false;
        m.interrupts = true; // iret restores the flag
    }
}

uint64_t next_event() {
    uint64_t at = std::min(m.next_tick, m.next_pace);
    if (!m.key_latched && !m.keys_coming.empty()) at = std::min(at, m.keys_coming.front().cycle);
    return at;
}

void pace() {
    speaker_pace(speaker_time());
    if (m.options.keys == PcKeys::standard_input) pc_input_read(m.input);
    for (uint8_t scan : m.input)
        m.keys_coming.push_back({m.clock, scan});
    m.input.clear();
}

// Everything due at the present cycle.
void serve_events() {
    if (m.clock >= m.next_tick) {
        m.requests |= irq_timer; // a tick while one waits is lost
        m.next_tick = tick_cycle(++m.tick_index);
    }
    if (m.clock >= m.next_pace) {
        m.next_pace += m.pace_step;
        pace();
    }
    if (!m.key_latched && !m.keys_coming.empty() && m.keys_coming.front().cycle <= m.clock) {
        m.key_data = m.keys_coming.front().scan;
        m.keys_coming.pop_front();
        m.key_latched = true;
        m.requests |= irq_keyboard;
    }
    take_interrupts();
}

// Runs the CPU for `cycles` of the program's work; interrupt handlers that fall in between
// take their own time on top.
void advance(uint64_t cycles) {
    uint64_t end = m.clock + cycles;
    for (;;) {
        const uint64_t at = next_event();
        if (at > end) break;
        m.clock = std::max(m.clock, at);
        const uint64_t before = m.clock;
        serve_events();
        end += m.clock - before;
    }
    m.clock = end;
}

void power_on_vectors() {
    std::fill(std::begin(m.vectors), std::end(m.vectors), bios_iret);
    m.vectors[8] = bios_timer;
    m.vectors[9] = bios_keyboard;
}

} // namespace

void pc_start(const PcProfile& profile, const PcOptions& options) {
    pc_stop();
    m = Machine{};
    m.profile = &profile;
    m.options = options;
    m.options.tick_phase = std::clamp(options.tick_phase, 0.0, 0.999);
    m.running = true;
    power_on_vectors();
    m.next_tick = tick_cycle(1);
    m.pace_step = profile.cpu_hz / 1000;
    m.next_pace = m.pace_step;
    speaker_open();
    m.speaker_base = speaker_now();
    if (options.keys == PcKeys::standard_input) pc_input_open();
}

// Powers the machine off; with `let_out`, the speaker first plays out what it still holds.
static void power_off(bool let_out) {
    if (!m.running) return;
    m.running = false;
    if (let_out) speaker_render(speaker_time());
    speaker_close(let_out);
    if (m.options.keys == PcKeys::standard_input) pc_input_close();
}

void pc_stop() {
    power_off(true);
}

void pc_halt() {
    power_off(false);
}

void pc_forward_key(uint8_t scan) {
    if (m.running && m.options.keys == PcKeys::parent) m.input.push_back(scan);
}

static void pc_reset() {
    if (m.running && m.options.keys == PcKeys::standard_input) pc_input_close();
    m = Machine{};
}
static const OnReset pc_reset_hook(pc_reset);

const PcProfile& pc_profile() {
    return *m.profile;
}

uint64_t pc_cycles() {
    return m.clock;
}

double pc_time_us() {
    return double(m.clock) * 1e6 / m.profile->cpu_hz;
}

void pc_key_at(double us, uint8_t scan) {
    const uint64_t cycle = uint64_t(std::max(0.0, us) * m.profile->cpu_hz / 1e6);
    auto at = std::upper_bound(m.keys_coming.begin(), m.keys_coming.end(), cycle,
                               [](uint64_t c, const KeyByte& k) { return c < k.cycle; });
    m.keys_coming.insert(at, KeyByte{cycle, scan});
}

uint32_t pc_bios_ticks() {
    return m.bios_ticks;
}

int pc_bios_keys() {
    return m.bios_keys;
}

interrupt_handler pc_bios_vector(int16_t n) {
    if (n == 8) return bios_timer;
    if (n == 9) return bios_keyboard;
    return bios_iret;
}

const std::vector<PcPortWrite>& pc_port61_writes() {
    return m.port61_log;
}

} // namespace kit

using kit::m;

interrupt_handler getvect(int16_t n) {
    kit::advance(m.profile->interrupt);
    return m.vectors[uint8_t(n)];
}

void setvect(int16_t n, interrupt_handler handler) {
    kit::advance(m.profile->interrupt);
    m.vectors[uint8_t(n)] = handler ? handler : kit::bios_iret;
}

uint8_t inportb(uint16_t port) {
    kit::advance(m.profile->port);
    switch (port) {
    case 0x60:
        return m.key_data;
    case 0x21:
        return m.mask;
    case 0x61:
        return m.port61;
    default:
        return 0xFF;
    }
}

// Port 61h: bit 1 is the speaker's data line. With bit 0 set the line is also ANDed with timer
// channel 2, which the model leaves high (no program here sets the timer running).
void outportb(uint16_t port, uint8_t value) {
    kit::advance(m.profile->port);
    if (port == 0x61) {
        m.port61 = value;
        kit::speaker_level(kit::speaker_time(), value & 2);
        if (m.options.record_port61) m.port61_log.push_back({m.clock, value});
    } else if (port == 0x21) {
        m.mask = value;
        kit::take_interrupts();
    }
}

void enable() {
    m.interrupts = true;
    kit::take_interrupts();
}

void disable() {
    m.interrupts = false;
}

const uint8_t* biossysconfig(const uint8_t* preset) {
    // Length 8, model, submodel, BIOS revision, feature bytes.
    static uint8_t table[10] = {8, 0, 0, 0, 0, 0x70, 0, 0, 0, 0};
    kit::advance(m.profile->interrupt);
    if (m.profile->model == 0) return preset;
    table[2] = m.profile->model;
    return table;
}

void dosexit(uint8_t code) {
    void (*const to_parent)(uint8_t) = m.options.exit;
    kit::pc_stop();
    if (to_parent) return to_parent(code);
    kit::exit_program(code);
}

void cpucode(PcCode code) {
    const kit::PcProfile& p = *m.profile;
    switch (code) {
    case PcCode::pass8:
        kit::advance(p.pass8);
        break;
    case PcCode::pass16:
        kit::advance(p.pass16);
        break;
    case PcCode::poll: {
        // Only an interrupt can change what the loop reads: the turns that end before the next
        // event are run at once, then the turn the event falls in.
        const uint64_t at = kit::next_event();
        const uint64_t turns = at > m.clock + p.poll ? (at - m.clock) / p.poll : 1;
        kit::advance(turns * p.poll);
        break;
    }
    }
}

void spin(uint16_t turns) {
    kit::advance(uint64_t(turns) * m.profile->turn);
}
