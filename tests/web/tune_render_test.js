// The page's tune renderer under node, driven as its worker drives it: its rendering of the tune
// (ticks and samples, first pass and loop body) is the desktop card player's byte for byte, and a
// file the player refuses ends it with a failure, not a rendering.
//   node tune_render_test.js TUNE_RENDER_JS TUNE.CMF NATIVE_TUNE NATIVE_PCM
'use strict';
const assert = require('assert');
const fs = require('fs');
const test = require('node:test');

const [script, cmf, nativeTune, nativePcm] = process.argv.slice(2);
const TuneRender = require(script);

async function render(bytes) {
  const errors = [];
  const m = await TuneRender({
    wasmBinary: fs.readFileSync(script.replace(/\.js$/, '.wasm')),
    print: () => {},
    printErr: (line) => errors.push(line),
  });
  m.FS.writeFile('123.CMF', bytes);
  const status = m.callMain(['123.CMF', '123.CMF.tune', '123.CMF.pcm']);
  process.exitCode = 0; // node's exit code follows the program's
  if (status !== 0) return {status, errors};
  return {status, tune: m.FS.readFile('123.CMF.tune'), pcm: m.FS.readFile('123.CMF.pcm')};
}

test('the rendering is the desktop player\'s', async () => {
  const got = await render(fs.readFileSync(cmf));
  assert.strictEqual(got.status, 0);
  assert.strictEqual(Buffer.from(got.tune).toString(), fs.readFileSync(nativeTune, 'utf8'));
  const want = fs.readFileSync(nativePcm);
  const ours = new Int16Array(got.pcm.buffer, got.pcm.byteOffset, got.pcm.length / 2);
  const theirs = new Int16Array(want.buffer, want.byteOffset, want.length / 2);
  assert.strictEqual(ours.length, theirs.length);
  const first = ours.findIndex((s, k) => s !== theirs[k]);
  assert.strictEqual(first, -1, 'the samples differ from sample ' + first);
});

test('a file the player refuses renders nothing', async () => {
  const whole = fs.readFileSync(cmf);
  for (const bytes of [new Uint8Array(0), whole.subarray(0, 4), whole.subarray(0, 40)]) {
    const got = await render(bytes);
    assert.notStrictEqual(got.status, 0, 'a file of ' + bytes.length + ' bytes');
    assert.match(got.errors.join('\n'), /does not play/);
  }
});
