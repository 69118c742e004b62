// The audio output: keeps the program's mix buffered and asks the page for more as it plays, so
// the program is pulled from only when sound is wanted. The output takes a whole burst of frames
// at once, while no answer can arrive: two bursts and a chunk are kept ahead, and at least 85 ms
// for a page busy with the program.
'use strict';
const chunk = 1024; // frames asked for at a time

class Pull extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.target = Math.max(4096, 2 * options.processorOptions.burst + chunk); // frames kept ahead
    this.chunks = [];
    this.offset = 0;
    this.buffered = 0;
    this.asked = 0;
    this.port.onmessage = (e) => {
      this.asked -= e.data.length;
      this.chunks.push(e.data);
      this.buffered += e.data.length;
    };
  }
  ask() {
    while (this.buffered + this.asked + chunk <= this.target) {
      this.port.postMessage(chunk);
      this.asked += chunk;
    }
  }
  process(inputs, outputs) {
    const out = outputs[0][0];
    let k = 0;
    while (k < out.length && this.chunks.length) {
      const c = this.chunks[0];
      const n = Math.min(out.length - k, c.length - this.offset);
      out.set(c.subarray(this.offset, this.offset + n), k);
      k += n;
      this.offset += n;
      this.buffered -= n;
      if (this.offset === c.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    out.fill(0, k);
    this.ask();
    return true;
  }
}
registerProcessor('tot1-pull', Pull);
