// Renders the tune off the page's thread: the card's player built for the browser
// (tune_render.js) plays the Creative Music File it is sent, and the worker answers with the
// rendering the program plays back, {tune: its ticks, pcm: its samples}; {missing: a file of the
// renderer's} or {error} when it cannot.
'use strict';
class Missing extends Error {}

// The renderer, loaded while the page still fetches the file to render.
const renderer = (async () => {
  try {
    importScripts('tune_render.js');
  } catch (e) {
    throw new Missing('tune_render.js');
  }
  let response;
  try {
    response = await fetch('tune_render.wasm');
  } catch (e) {
    throw new Missing('tune_render.wasm');
  }
  if (!response.ok) throw new Missing('tune_render.wasm');
  const wasmBinary = new Uint8Array(await response.arrayBuffer());
  const errors = [];
  const m = await TuneRender({wasmBinary, print: () => {}, printErr: (line) => errors.push(line)});
  return {m, errors};
})();
renderer.catch(() => {}); // answered when the file comes

onmessage = async (e) => {
  const {name, bytes} = e.data;
  try {
    const {m, errors} = await renderer;
    m.FS.writeFile(name, bytes);
    const status = m.callMain([name, name + '.tune', name + '.pcm']);
    if (status !== 0) throw new Error(errors.join(' ') || 'status ' + status);
    const tune = m.FS.readFile(name + '.tune');
    const pcm = m.FS.readFile(name + '.pcm');
    postMessage({tune, pcm}, [tune.buffer, pcm.buffer]);
  } catch (error) {
    postMessage(error instanceof Missing ? {missing: error.message} :
                                           {error: String(error.message || error)});
  }
};
