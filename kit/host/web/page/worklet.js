// The audio output: keeps a little of the program's mix buffered and asks the page for more as it
// plays, so the program is pulled from only when sound is wanted.
'use strict';
const target = 4096; // frames kept ahead, about 85 ms at 48 kHz
const chunk = 1024;  // frames asked for at a time

class Pull extends AudioWorkletProcessor {
  constructor() {
    super();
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
    while (this.buffered + this.asked + chunk <= target) {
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
