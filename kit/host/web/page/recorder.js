// The recorder: a parent records the spoken clips in their own voice. A link on the cover, held
// for two seconds, opens it; the microphone is asked for only here. Each take goes through the
// take-processing chain (voice_chain.js) and is kept in IndexedDB for its language, whence the
// page puts it into the program's folder where the kit looks first: voice/<code>/NAME.voc, and
// on the speaker route the program image that plays it, voice/<code>/NAME.exe. Nothing leaves
// the browser.
'use strict';
window.tot1Recorder = (function () {
  const byId = (id) => document.getElementById(id);
  const holdMs = 2000;
  const silenceMs = 800;   // quiet after speech that ends a take
  const longestMs = 6000;  // a take runs no longer: words longer than a clip are refused
  const speechLevel = 0.06; // a block this loud is speech (about −24 dBFS)
  const quietLevel = 0.03;

  let page = null; // the page's hooks: language(), speaker, instances()
  let words = {};  // the recorder's words in the chosen language, by their English text
  // The chosen language's words for an English text; each "%s" in it stands for one of `what`.
  function tr(english, ...what) {
    let k = 0;
    return (words[english] || english).replace(/%s/g, () => String(what[k++]));
  }
  // A text for the template, translated where tr() shows it.
  function N_(english) {
    return english;
  }

  // --- the kept clips: IndexedDB "tot1-voice", store "clips", key "<code>/<NAME>" ------------
  // Each change is one transaction, which the browser keeps whole or not at all: a page closed
  // mid-save leaves the earlier clip.
  function openStore() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open('tot1-voice', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('clips');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
  function folderOf(code) {
    return code || 'en';
  }
  // The language's kept clips, NAME → bytes.
  async function keptClips(code) {
    const db = await openStore();
    const prefix = folderOf(code) + '/';
    return new Promise((resolve, reject) => {
      const clips = new Map();
      const request = db.transaction('clips').objectStore('clips')
          .openCursor(IDBKeyRange.bound(prefix, prefix + '\uffff'));
      request.onsuccess = () => {
        const cursor = request.result;
        if (!cursor) return resolve(clips);
        clips.set(cursor.key.slice(prefix.length), cursor.value);
        cursor.continue();
      };
      request.onerror = () => reject(request.error);
    });
  }
  // Puts (bytes) or deletes (null) clips of a language in one transaction.
  async function change(code, entries) {
    const db = await openStore();
    return new Promise((resolve, reject) => {
      const t = db.transaction('clips', 'readwrite');
      const store = t.objectStore('clips');
      for (const [name, bytes] of entries) {
        const key = folderOf(code) + '/' + name;
        if (bytes) store.put(bytes, key); else store.delete(key);
      }
      t.oncomplete = () => resolve();
      t.onabort = () => reject(t.error);
      t.onerror = () => {};
    });
  }
  function storeSentence(e) {
    if (e && e.name === 'QuotaExceededError') {
      return tr('The browser\'s storage is full, so the take was not kept; the earlier clip is ' +
                'kept.');
    }
    return tr('The take could not be saved (%s); the earlier clip is kept.',
              e ? e.message || e.name : 'no storage');
  }

  // --- the chain, loaded once -----------------------------------------------------------------
  let chainPromise = null;
  function chain() {
    if (!chainPromise) {
      chainPromise = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'voice_chain.js';
        script.onload = () => VoiceChain().then(resolve, reject);
        script.onerror = () => reject(new Error('the file voice_chain.js is missing'));
        document.head.appendChild(script);
      });
      chainPromise.catch(() => { chainPromise = null; });
    }
    return chainPromise;
  }
  function withBytes(m, bytes, f) {
    const at = m._malloc(Math.max(1, bytes.length));
    m.HEAPU8.set(bytes, at);
    try {
      return f(at, bytes.length);
    } finally {
      m._free(at);
    }
  }
  function withText(m, text, f) {
    const at = m.allocateUTF8(text);
    try {
      return f(at);
    } finally {
      m._free(at);
    }
  }
  const output = (m) => m.HEAPU8.slice(m._voice_out(), m._voice_out() + m._voice_out_size());
  function imageOf(m, voc) {
    withBytes(m, voc, (at, n) => m._voice_image(at, n));
    return output(m);
  }

  // --- the program's folder -----------------------------------------------------------------
  let kept = new Map(); // the chosen language's clips, NAME → VOC bytes
  let images = new Map(); // on the speaker route, NAME → program image
  function folderPath() {
    return '/tot1/voice/' + folderOf(page.language());
  }
  function makeFolder(FS) {
    for (const dir of ['/tot1/voice', folderPath()]) {
      try {
        FS.mkdir(dir);
      } catch (e) {
        // there already
      }
    }
  }
  function writeClip(FS, name) {
    makeFolder(FS);
    FS.writeFile(folderPath() + '/' + name + '.voc', kept.get(name));
    if (images.has(name)) FS.writeFile(folderPath() + '/' + name + '.exe', images.get(name));
  }
  function removeClip(FS, name) {
    for (const ext of ['.voc', '.exe']) {
      try {
        FS.unlink(folderPath() + '/' + name + ext);
      } catch (e) {
        // not there
      }
    }
  }
  // Called by the page as it fills a new program's folder.
  function fill(FS) {
    for (const name of kept.keys()) writeClip(FS, name);
  }
  function toInstances(f) {
    for (const m of page.instances()) if (m) f(m.FS);
  }
  async function imagesFor(names) {
    if (!page.speaker || names.length === 0) return;
    const m = await chain();
    for (const name of names) images.set(name, imageOf(m, kept.get(name)));
  }
  // Loads the chosen language's clips before the page makes its program: resolves once they
  // are ready to fill its folder (none when the browser keeps nothing).
  async function load(hooks) {
    page = hooks;
    try {
      kept = await keptClips(page.language());
      await imagesFor([...kept.keys()]);
    } catch (e) {
      kept = new Map();
      images = new Map();
    }
  }

  // --- sound: a clip heard through the recorder's own output --------------------------------
  let context = null;
  let playing = null;
  function audioContext() {
    if (!context) context = new AudioContext();
    return context;
  }
  // An 8-bit Creative Voice file's samples (blocks 1 and 2) and rate.
  function readVoc(bytes) {
    const at = bytes[20] | bytes[21] << 8;
    const parts = [];
    let rate = 0;
    for (let k = at; k + 4 <= bytes.length && bytes[k] !== 0;) {
      const size = bytes[k + 1] | bytes[k + 2] << 8 | bytes[k + 3] << 16;
      const body = k + 4;
      if (bytes[k] === 1) {
        rate = Math.round(1000000 / (256 - bytes[body]));
        parts.push(bytes.subarray(body + 2, body + size));
      } else if (bytes[k] === 2) {
        parts.push(bytes.subarray(body, body + size));
      }
      k = body + size;
    }
    const count = parts.reduce((n, p) => n + p.length, 0);
    const samples = new Float32Array(count);
    let n = 0;
    for (const p of parts) for (const b of p) samples[n++] = (b - 128) / 128;
    return {samples, rate};
  }
  function play(voc) {
    stopPlaying();
    const {samples, rate} = readVoc(voc);
    if (!rate || !samples.length) return;
    const ctx = audioContext();
    const buffer = ctx.createBuffer(1, samples.length, rate);
    buffer.copyToChannel(samples, 0);
    const source = ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(ctx.destination);
    ctx.resume();
    source.start();
    playing = source;
  }
  function stopPlaying() {
    if (playing) playing.stop();
    playing = null;
  }

  // --- the microphone -------------------------------------------------------------------------
  let stream = null;
  async function microphone() {
    if (stream) return stream;
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
      throw new Error(tr('The browser offers no microphone here: a page served over plain HTTP ' +
                         'from another machine may not use one. Open it over HTTPS or on this ' +
                         'machine.'));
    }
    try {
      stream = await navigator.mediaDevices.getUserMedia({audio: {
        echoCancellation: false, noiseSuppression: false, autoGainControl: false}});
    } catch (e) {
      if (e.name === 'NotAllowedError' || e.name === 'SecurityError') {
        throw new Error(tr('The browser was not allowed to use the microphone. Allow it for this ' +
                           'site in the browser\'s settings and press Record again.'));
      }
      if (e.name === 'NotFoundError' || e.name === 'OverconstrainedError') {
        throw new Error(tr('No microphone was found. Plug one in and press Record again.'));
      }
      throw new Error(tr('The microphone cannot be used: %s.', e.message || e.name));
    }
    return stream;
  }
  function releaseMicrophone() {
    if (stream) for (const track of stream.getTracks()) track.stop();
    stream = null;
  }
  // Records until quiet follows speech, or longestMs; resolves with the samples and their rate.
  function capture(source, onLevel) {
    const ctx = audioContext();
    return new Promise((resolve) => {
      const input = ctx.createMediaStreamSource(source);
      const node = ctx.createScriptProcessor(2048, 1, 1);
      const mute = ctx.createGain();
      mute.gain.value = 0;
      const blocks = [];
      let count = 0, spoke = false, quietFor = 0;
      const finish = () => {
        node.onaudioprocess = null;
        input.disconnect();
        node.disconnect();
        mute.disconnect();
        const samples = new Float32Array(count);
        let n = 0;
        for (const b of blocks) {
          samples.set(b, n);
          n += b.length;
        }
        resolve({samples, rate: ctx.sampleRate});
      };
      node.onaudioprocess = (e) => {
        const block = new Float32Array(e.inputBuffer.getChannelData(0));
        blocks.push(block);
        count += block.length;
        let peak = 0;
        for (const s of block) peak = Math.max(peak, Math.abs(s));
        onLevel(peak);
        if (peak >= speechLevel) spoke = true;
        quietFor = spoke && peak < quietLevel ? quietFor + block.length : 0;
        if (quietFor >= silenceMs * ctx.sampleRate / 1000 ||
            count >= longestMs * ctx.sampleRate / 1000) finish();
      };
      input.connect(node);
      node.connect(mute);
      mute.connect(ctx.destination);
      ctx.resume();
    });
  }

  // --- the recorder's screen ------------------------------------------------------------------
  let clips = [];  // [{name, words}] in the recorder's order, the chosen language's words
  let at = 0;
  let busy = false;
  const screen = byId('recorder');
  function say(text) {
    byId('rec-status').textContent = text;
  }
  function show() {
    const clip = clips[at];
    byId('rec-count').textContent = tr('%s of %s', at + 1, clips.length);
    byId('rec-words').textContent = clip.words;
    const recorded = kept.has(clip.name);
    byId('rec-which').textContent = recorded ? tr('Your own recording is used.') :
                                               tr('The built-in voice is used.');
    byId('rec-play').disabled = !recorded || busy;
    byId('rec-revert').disabled = !recorded || busy;
    byId('rec-record').disabled = busy;
    byId('rec-previous').disabled = at === 0;
    byId('rec-next').disabled = at + 1 === clips.length;
    byId('rec-revert-all').disabled = kept.size === 0 || busy;
    byId('rec-export').disabled = kept.size === 0 || busy;
    byId('rec-import').disabled = busy;
    byId('rec-kept').textContent = tr('%s of %s recorded', kept.size, clips.length);
  }
  // A file of the chosen language's folder in the site, as JSON; empty for English, or when the
  // site cannot be reached and the file is not kept.
  async function languageFile(name) {
    const code = page.language();
    if (!code) return {};
    try {
      const response = await fetch(code + '/' + name);
      if (response.ok) return await response.json();
    } catch (e) {
      // the English words stand in
    }
    return {};
  }
  // The screen's fixed words in the chosen language.
  function translate() {
    for (const [id, english] of [['rec-title', N_('Record your own voice')],
                                 ['rec-record', N_('Record')], ['rec-play', N_('Play back')],
                                 ['rec-example', N_('Hear the example')],
                                 ['rec-previous', N_('< Back')], ['rec-next', N_('Next >')],
                                 ['rec-revert', N_('Use the built-in voice')],
                                 ['rec-revert-all', N_('Use the built-in voice for all')],
                                 ['rec-export', N_('Export')], ['rec-import', N_('Import')],
                                 ['rec-done', N_('Done')]]) {
      byId(id).textContent = tr(english);
    }
  }
  async function wordsOf(m) {
    const english = [];
    for (let k = 0; k < m._voice_clip_count(); ++k) {
      english.push({name: m.UTF8ToString(m._voice_clip_name(k)),
                    words: m.UTF8ToString(m._voice_clip_words(k))});
    }
    const own = await languageFile('clips.json');
    return english.map((c) => ({name: c.name, words: own[c.name] || c.words}));
  }
  async function open() {
    stopPlaying();
    screen.hidden = false;
    say(tr('Loading the recorder…'));
    try {
      const m = await chain();
      words = await languageFile('recorder.json');
      translate();
      clips = await wordsOf(m);
      kept = await keptClips(page.language());
      at = Math.min(at, clips.length - 1);
      say(tr('Press Record and say the words; it stops by itself.'));
      show();
      byId('rec-record').focus();
    } catch (e) {
      say(tr('The recorder cannot start here: %s.', e.message || e.name));
    }
  }
  function close() {
    stopPlaying();
    releaseMicrophone();
    screen.hidden = true;
    armRevertAll(false);
  }
  async function record() {
    if (busy) return;
    stopPlaying();
    busy = true;
    show();
    const clip = clips[at];
    try {
      const source = await microphone();
      say(tr('Listening... say the words now.'));
      const meter = byId('rec-meter');
      const {samples, rate} = await capture(source, (peak) => {
        meter.value = peak;
      });
      meter.value = 0;
      const m = await chain();
      const verdict = withBytes(m, new Uint8Array(samples.buffer),
                                (p, n) => m._voice_process(p, n / 4, rate));
      if (verdict !== 0) {
        say(tr(m.UTF8ToString(m._voice_sentence(verdict))));
        return;
      }
      const voc = output(m);
      await change(page.language(), [[clip.name, voc]]);
      kept.set(clip.name, voc);
      if (page.speaker) images.set(clip.name, imageOf(m, voc));
      toInstances((FS) => writeClip(FS, clip.name));
      say(tr(m.UTF8ToString(m._voice_sentence(0))));
      window.tot1RecorderTakes = (window.tot1RecorderTakes || 0) + 1;
    } catch (e) {
      say(e.name === 'QuotaExceededError' || e instanceof DOMException ? storeSentence(e) :
          e.message);
    } finally {
      busy = false;
      show();
    }
  }
  async function revert(names) {
    try {
      await change(page.language(), names.map((name) => [name, null]));
    } catch (e) {
      say(tr('The browser would not change its storage (%s).', e.message || e.name));
      return;
    }
    for (const name of names) {
      kept.delete(name);
      images.delete(name);
      toInstances((FS) => removeClip(FS, name));
    }
    say(names.length === 1 ? tr('The built-in clip is back.') :
                             tr('Every recording of this language is removed.'));
    show();
  }
  let revertAllTimer = null;
  function armRevertAll(armed) {
    clearTimeout(revertAllTimer);
    const button = byId('rec-revert-all');
    button.classList.toggle('armed', armed);
    button.textContent = armed ? tr('Press again to remove all') : tr('Use the built-in voice for all');
    if (armed) revertAllTimer = setTimeout(() => armRevertAll(false), 4000);
  }
  async function exportVoice() {
    const m = await chain();
    const code = folderOf(page.language());
    withText(m, code, (p) => m._voice_pack_begin(p));
    for (const {name} of clips) {
      if (!kept.has(name)) continue;
      withText(m, name, (p) => withBytes(m, kept.get(name), (v, n) => m._voice_pack_add(p, v, n)));
    }
    m._voice_pack_write();
    const file = new Blob([output(m)], {type: 'application/octet-stream'});
    const link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = 'tot1-voice-' + code + '.tot1voice';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    say(tr('The voice was saved as %s: open it with Import on another device.', link.download));
  }
  async function importVoice(file) {
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      say(tr('%s Nothing was changed.', tr('The file %s cannot be read.', file.name)));
      return;
    }
    const m = await chain();
    if (!withBytes(m, bytes, (p, n) => m._voice_pack_read(p, n))) {
      say(tr('%s Nothing was changed.', tr(m.UTF8ToString(m._voice_pack_why()))));
      return;
    }
    const code = m.UTF8ToString(m._voice_pack_language());
    const entries = [];
    for (let k = 0; k < m._voice_pack_count(); ++k) {
      const name = m.UTF8ToString(m._voice_pack_clip(k));
      entries.push([name, output(m)]);
    }
    const own = code === folderOf(page.language());
    try {
      await change(code === 'en' ? '' : code, entries);
    } catch (e) {
      say(tr('%s Nothing was changed.', storeSentence(e)));
      return;
    }
    if (own) {
      for (const [name, voc] of entries) {
        kept.set(name, voc);
        if (page.speaker) images.set(name, imageOf(m, voc));
        toInstances((FS) => writeClip(FS, name));
      }
    }
    say(entries.length + (entries.length === 1 ? ' clip was' : ' clips were') + ' imported' +
        (own ? '.' : ' for the language "' + code + '": choose it to hear them.'));
    show();
  }

  function wire() {
    const link = byId('rec-open');
    const fill = byId('rec-hold');
    let holding = null;
    const release = () => {
      clearTimeout(holding);
      holding = null;
      link.classList.remove('holding');
    };
    const hold = (e) => {
      e.preventDefault();
      e.stopPropagation();
      if (holding || !page) return;
      link.classList.add('holding');
      holding = setTimeout(() => {
        release();
        open();
      }, holdMs);
    };
    fill.style.animationDuration = holdMs + 'ms';
    link.addEventListener('pointerdown', (e) => {
      link.setPointerCapture(e.pointerId);
      hold(e);
    });
    link.addEventListener('pointerup', release);
    link.addEventListener('pointercancel', release);
    link.addEventListener('click', (e) => e.stopPropagation());
    link.addEventListener('keydown', (e) => {
      e.stopPropagation();
      if (e.code === 'Enter' || e.code === 'Space') {
        if (!e.repeat) hold(e);
      } else if (e.code !== 'Tab') {
        e.preventDefault();
      }
    });
    link.addEventListener('keyup', (e) => {
      e.stopPropagation();
      release();
    });
    const on = (id, f) => byId(id).addEventListener('click', f);
    on('rec-example', async () => {
      const name = clips[at].name;
      const code = page.language();
      for (const path of (code ? [code + '/' + name + '.voc'] : []).concat([name + '.voc'])) {
        try {
          const response = await fetch(path);
          if (!response.ok) continue;
          return play(new Uint8Array(await response.arrayBuffer()));
        } catch (e) {
          break;
        }
      }
      say(tr('The built-in clip cannot be had from this site now.'));
    });
    on('rec-record', record);
    on('rec-play', () => play(kept.get(clips[at].name)));
    on('rec-revert', () => revert([clips[at].name]));
    on('rec-revert-all', () => {
      const button = byId('rec-revert-all');
      if (!button.classList.contains('armed')) return armRevertAll(true);
      armRevertAll(false);
      revert([...kept.keys()]);
    });
    on('rec-previous', () => {
      at = Math.max(0, at - 1);
      say('');
      show();
    });
    on('rec-next', () => {
      at = Math.min(clips.length - 1, at + 1);
      say('');
      show();
    });
    on('rec-export', exportVoice);
    on('rec-import', () => byId('rec-file').click());
    byId('rec-file').addEventListener('change', () => {
      const file = byId('rec-file').files[0];
      byId('rec-file').value = '';
      if (file) importVoice(file);
    });
    on('rec-done', close);
  }
  if (screen) {
    wire();
    // while the recorder shows, the keys are its own and not the page's or the program's
    for (const type of ['keydown', 'keyup']) {
      addEventListener(type, (e) => {
        if (!screen.hidden) e.stopPropagation();
      }, true);
    }
  }

  return {load, fill};
})();
