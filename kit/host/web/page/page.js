// The page around the program: loads the site's files, waits for a first tap or key (the browser
// lets audio start only then), runs TOT1 on the canvas with the page's keys, taps, clock and audio
// output, keeps the writable TOT1.EXE in IndexedDB, and shows the exit notice at the end; in the
// language of the address, of the parent's choice on the cover or of the browser, English else.
'use strict';
(function () {
  const params = new URLSearchParams(location.search);
  const speaker = params.has('speaker');
  const pc = params.get('pc');
  const byId = (id) => document.getElementById(id);
  const area = byId('screen-area');
  const canvas = byId('screen');
  const cover = byId('cover');
  const playButton = byId('play');
  const message = byId('message');
  const ending = byId('ending');
  const stage = byId('stage');
  const context2d = canvas.getContext('2d', {alpha: false});
  const image = context2d.createImageData(640, 480);

  if (params.has('keys') || matchMedia('(pointer: coarse)').matches) {
    document.body.classList.add('keys');
  }

  // --- the program's clock: the page's, stopped while the page is hidden --------------------
  let hiddenSince = document.hidden ? performance.now() : null;
  let hiddenFor = 0;
  const nowUs = () => ((hiddenSince ?? performance.now()) - hiddenFor) * 1000;

  // The program's one wait: until a time on its clock, or until the page has news for it.
  let wake = null;
  let wakeAt = 0;
  let timer = null;
  function fire() {
    clearTimeout(timer);
    timer = null;
    const w = wake;
    wake = null;
    try {
      if (w) w();
    } catch (e) {
      // the program ran on to its end, which the runtime throws after telling the page
      if (!e || e.name !== 'ExitStatus') throw e;
    }
  }
  function schedule() {
    clearTimeout(timer);
    timer = null;
    if (wake && hiddenSince === null) {
      timer = setTimeout(fire, Math.max(0, (wakeAt - nowUs()) / 1000));
    }
  }
  function news() {
    if (wake && hiddenSince === null) fire();
  }

  // --- files ----------------------------------------------------------------------------------
  class Missing extends Error {}
  class Unreachable extends Error {} // no answer: offline, and the file not kept for it
  async function fetchBytes(name) {
    let response;
    try {
      response = await fetch(name);
    } catch (e) {
      throw new Unreachable(name);
    }
    if (!response.ok) throw new Missing(name);
    return new Uint8Array(await response.arrayBuffer());
  }
  function say(text) {
    message.textContent = text;
  }

  // --- the language: its words on the page, its files in the program's folder ------------------
  let language = ''; // the code of a language of the site, as its folder is named; '' for English
  let words = new Map();
  // The page's words in the chosen language; "%s" in a text stands for `what`.
  const tr = (english, what) => (words.get(english) || english).replace('%s', what);
  const N_ = (english) => english; // a text the page looks up elsewhere, as the catalogs hold it
  // The site's language for a browser's tag ("pt-BR") or a code ("pt_BR"): that one, else its
  // language's, else one of another country of the same language; '' for English, null for none.
  function languageFor(tag, languages) {
    const [lang, country] = tag.toLowerCase().split(/[-_.@]/);
    if (lang === 'en') return '';
    const code = country ? lang + '_' + country.toUpperCase() : lang;
    if (languages[code]) return code;
    if (languages[lang]) return lang;
    return Object.keys(languages).sort().find((c) => c.startsWith(lang + '_')) ?? null;
  }
  const remembered = {
    get() {
      try {
        return localStorage.getItem('tot1-language');
      } catch (e) {
        return null; // storage refused
      }
    },
    set(code) {
      try {
        localStorage.setItem('tot1-language', code);
      } catch (e) {
        // storage refused: the choice lasts for this page only
      }
    },
  };
  // ?lang=CODE (a code the site lacks is English), else the language chosen on the cover, else
  // the browser's first that the site has.
  function chooseLanguage(languages) {
    const asked = params.get('lang');
    if (asked !== null) return languageFor(asked, languages) ?? '';
    const kept = remembered.get();
    if (kept !== null && (kept === '' || languages[kept])) return kept;
    for (const tag of navigator.languages || []) {
      const code = languageFor(tag, languages);
      if (code !== null) return code;
    }
    return '';
  }
  function showWords() {
    document.documentElement.lang = language ? language.replace('_', '-') : 'en';
    playButton.textContent = tr('Play');
    byId('again').textContent = tr('Play again');
    byId('note').textContent =
        tr('Playing offline and adding to the home screen need this page served over HTTPS.');
    // TRANSLATORS: the name of the group of on-screen keys, as a screen reader says it
    byId('strip').setAttribute('aria-label', tr('Keys'));
    // TRANSLATORS: the label of the on-screen Escape key, as that language's keyboards name it
    byId('esc').textContent = tr('Esc');
    byId('full').setAttribute('aria-label', tr('Full screen'));
    byId('full').title = tr('Full screen');
    byId('language-label').textContent = tr('Language');
    byId('rec-open-label').textContent = tr('Record your own voice (hold)');
    byId('rec-open').title = tr('Hold for two seconds');
    // the app a parent installs starts in this language, described in it
    if (language) {
      document.querySelector('link[rel=manifest]').href = language + '/manifest.webmanifest';
    }
  }
  // The cover's choice of the languages, each named in itself; a choice plays after a reload.
  function offerLanguages(languages) {
    const picker = byId('language');
    // TRANSLATORS: this language's name in itself, as the language picker shows it
    const names = [['', N_('English')], ...Object.entries(languages).map(([c, l]) => [c, l.name])];
    for (const [code, name] of names) {
      const option = new Option(name, code, false, code === language);
      option.lang = code ? code.replace('_', '-') : 'en';
      picker.add(option);
    }
    picker.addEventListener('change', () => {
      remembered.set(picker.value);
      if (params.has('lang')) {
        params.set('lang', picker.value || 'en');
        location.search = params.toString();
      } else {
        location.reload();
      }
    });
    byId('languages').hidden = false;
  }
  async function loadWords() {
    try {
      const json = JSON.parse(new TextDecoder().decode(await fetchBytes(language + '/words.json')));
      words = new Map(Object.entries(json));
    } catch (e) {
      words = new Map(); // the page speaks English
    }
    showWords();
  }

  // --- the writable TOT1.EXE, kept in IndexedDB -------------------------------------------------
  function openFolder() {
    return new Promise((resolve) => {
      try {
        const request = indexedDB.open('tot1', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('folder');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(null);
      } catch (e) {
        resolve(null); // storage refused: nothing is kept
      }
    });
  }
  async function keptExe() {
    const db = await openFolder();
    if (!db) return null;
    return new Promise((resolve) => {
      try {
        const get = db.transaction('folder').objectStore('folder').get('TOT1.EXE');
        get.onsuccess = () => resolve(get.result instanceof Uint8Array ? get.result : null);
        get.onerror = () => resolve(null);
      } catch (e) {
        resolve(null);
      }
    });
  }
  async function keepExe(bytes) {
    const db = await openFolder();
    if (!db) return;
    try {
      db.transaction('folder', 'readwrite').objectStore('folder').put(bytes, 'TOT1.EXE');
    } catch (e) {
      // storage refused: no stamp kept
    }
  }
  // Where the install date lies: after the marker "123456" and a zero byte.
  const marker = [0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0];
  function datePlace(bytes) {
    next: for (let i = 0; i + 13 <= bytes.length; ++i) {
      for (let j = 0; j < 7; ++j) if (bytes[i + j] !== marker[j]) continue next;
      return i + 7;
    }
    return -1;
  }
  // The program's file in its folder: its install date, behind the marker, ahead of the
  // WebAssembly, whose text ahead of its own stamp holds the marker's digits ("0123456789"),
  // where the program would take them for the date.
  function exeFile(wasm) {
    const at = datePlace(wasm);
    const file = new Uint8Array(13 + wasm.length);
    file.set(marker);
    if (at >= 0) file.set(wasm.subarray(at, at + 6), 7);
    file.set(wasm, 13);
    return file;
  }
  // The site's program with the date of the kept copy: a new program keeps the old date.
  function withKeptDate(site, kept) {
    const exe = site.slice();
    const to = datePlace(exe);
    const from = kept ? datePlace(kept) : -1;
    if (to >= 0 && from >= 0 && from + 6 <= kept.length && to + 6 <= exe.length) {
      exe.set(kept.subarray(from, from + 6), to);
    }
    return exe;
  }

  // --- audio: a worklet pulls the program's mix through the page -----------------------------
  let audio = null;
  let output = null; // the node that plays the mix
  let audioOpen = false;
  // Where there is no AudioWorklet (a page served over plain HTTP from another machine, an old
  // engine), a script processor pulls the mix on the page's thread, in blocks of the
  // worklet's chunk on the speaker route, whose clip program renders only that far ahead.
  function fallbackOutput() {
    const node = audio.createScriptProcessor(speaker ? 1024 : 4096, 0, 1);
    node.onaudioprocess = (e) => {
      const out = e.outputBuffer.getChannelData(0);
      out.set(pullMix(out.length));
    };
    return node;
  }
  async function workletOutput() {
    await audio.audioWorklet.addModule('worklet.js');
    const node = new AudioWorkletNode(audio, 'tot1-pull', {
      numberOfInputs: 0,
      outputChannelCount: [1],
      processorOptions: {burst: Math.ceil((audio.baseLatency || 0) * audio.sampleRate)},
    });
    node.port.onmessage = (e) => {
      const samples = pullMix(e.data);
      node.port.postMessage(samples, [samples.buffer]);
    };
    return node;
  }
  async function prepareAudio() {
    try {
      // The output takes its sound in bursts, each waking the browser's audio thread and the
      // page: on the card route, whose sounds are ready in whole, a tenth of a second's, as short
      // ones would cost a tablet its battery; on the speaker route the shortest, as a clip
      // program renders only a little ahead of the output.
      audio = new AudioContext({sampleRate: 48000, latencyHint: speaker ? 'interactive' : 0.1});
      output = audio.audioWorklet ? await workletOutput() : fallbackOutput();
      output.connect(audio.destination);
    } catch (e) {
      audio = null; // no audio output: the program finds no sound card
      output = null;
    }
  }
  // The output runs while the program holds it and the page shows; let go, it stops a second
  // later, once the sound already taken has played out, and costs nothing while it waits.
  let idleTimer = null;
  function settleAudio() {
    clearTimeout(idleTimer);
    if (!audio) return;
    if (running && audioOpen && hiddenSince === null) {
      audio.resume();
    } else if (hiddenSince !== null) {
      audio.suspend();
    } else {
      idleTimer = setTimeout(() => audio.suspend(), 1000);
    }
  }
  // Browsers let a stopped output start only on a gesture, and a finger's counts only as it
  // lifts: every gesture asks the output to run while the program holds it and it does not.
  // A key or a tap may also start a sound: without the program holding the output it starts
  // on each, and stops again a second later if the program takes no sound.
  function gesture() {
    if (!audio || !running || hiddenSince !== null) return;
    if (audioOpen) {
      if (audio.state !== 'running') audio.resume();
      return;
    }
    audio.resume();
    settleAudio();
  }
  function pullMix(frames) {
    const out = new Float32Array(frames);
    if (program && audioOpen) {
      const at = program._web_audio_pull(frames) >> 1;
      const samples = program.HEAP16.subarray(at, at + frames);
      for (let k = 0; k < frames; ++k) out[k] = samples[k] / 32768;
    }
    return out;
  }

  // --- the program --------------------------------------------------------------------------
  let files = null;   // name → bytes, the data files
  let tune = null;    // the tune's rendering, name → bytes, once made
  let tuneName = null;
  let exe = null;     // TOT1.EXE as it starts
  let program = null; // the running instance
  let ready = null;   // the next instance, loaded and waiting for the gesture
  let running = false;
  let printed = [];
  let screenClosed = false;
  let playStarted = 0;

  const hooks = {
    showScreen(shown) {
      screenClosed = !shown;
      if (shown) printed = [];
    },
    present(rgba) {
      image.data.set(rgba);
      context2d.putImageData(image, 0, 0);
      if (playStarted && !window.tot1FirstFrameMs) {
        window.tot1FirstFrameMs = performance.now() - playStarted;
      }
    },
    nowUs,
    wait(us, wakeUp) {
      wake = wakeUp;
      wakeAt = us;
      schedule();
    },
    openAudio() {
      audioOpen = output !== null;
      settleAudio();
      return audioOpen;
    },
    closeAudio() {
      audioOpen = false;
      settleAudio();
    },
  };

  async function load(exeBytes) {
    const module = await WebAssembly.compile(exeBytes);
    return TOT1({
      noInitialRun: true,
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(module, imports).then((instance) => done(instance, module));
        return {};
      },
      preRun: [(m) => {
        m.FS.mkdir('/tot1');
        m.FS.chdir('/tot1');
        if (language) m.FS.mkdir(language);
        for (const [name, bytes] of files) m.FS.writeFile(name, bytes);
        m.FS.writeFile('TOT1.EXE', exeFile(exeBytes));
        tot1Recorder.fill(m.FS); // the family's own clips, found before the built-in ones
        if (tune) for (const [name, bytes] of tune) m.FS.writeFile(name, bytes);
        if (pc) m.ENV.TOT1_PC = pc;
        m.ENV.TOT1_LANGUAGE = language || 'en';
      }],
      print: (line) => {
        if (screenClosed) printed.push(line);
      },
      printErr: (line) => console.warn(line),
      onExit: () => setTimeout(finished),
      page: hooks,
    });
  }

  function layout() {
    if (!ready && !program) return;
    const m = program || ready;
    const w = area.clientWidth;
    const h = area.clientHeight;
    const r = m.HEAP32.subarray(m._web_viewport(w, h) >> 2, (m._web_viewport(w, h) >> 2) + 4);
    canvas.style.left = r[0] + 'px';
    canvas.style.top = r[1] + 'px';
    canvas.style.width = r[2] + 'px';
    canvas.style.height = r[3] + 'px';
    canvas.style.visibility = 'visible';
  }

  function start() {
    if (running || !ready) return;
    running = true;
    program = ready;
    ready = null;
    cover.hidden = true;
    ending.hidden = true;
    stage.hidden = false;
    playStarted = performance.now();
    if (audio) audio.resume();
    layout();
    program.callMain(speaker ? ['speaker'] : []);
  }

  async function finished() {
    running = false;
    let stamped = null;
    try {
      stamped = program.FS.readFile('/tot1/TOT1.EXE');
    } catch (e) {
      stamped = null;
    }
    program = null;
    audioOpen = false;
    settleAudio();
    byId('notice').textContent = printed.join('\n');
    stage.hidden = true;
    ending.hidden = false;
    byId('again').focus();
    const stampedExe = stamped ? withKeptDate(exe, stamped) : exe;
    if (stampedExe.some((b, k) => b !== exe[k])) {
      exe = stampedExe;
      await keepExe(exe);
    }
    ready = await load(exe);
  }

  // The service worker keeps the site for the next visit without a network, the route's own files
  // too. It is registered once the page has fetched them, so that its install takes the files
  // from the browser's cache rather than fetching them a second time beside the page.
  function keepOffline(names) {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js', {scope: './'}).catch(() => {});
    navigator.serviceWorker.ready.then((r) => r.active && r.active.postMessage({keep: names}))
        .catch(() => {});
  }
  // The tune's rendering, made by the card's player in the worker from the file CMF brings;
  // resolves once it is written into the program's folder, or once the page has said why it
  // cannot be.
  function renderTune(worker, cmf) {
    return new Promise((resolve) => {
      const done = (text) => {
        if (text) say(text);
        worker.terminate();
        resolve();
      };
      worker.onerror = (e) => {
        e.preventDefault();
        done(tr('The tune cannot be played: the file %s is missing from this site.',
                'tune_worker.js'));
      };
      worker.onmessage = (e) => {
        const {tune: ticks, pcm, missing, error} = e.data;
        if (missing) {
          return done(tr('The tune cannot be played: the file %s is missing from this site.',
                         missing));
        }
        if (error) return done(tr('The tune cannot be played here: %s', error));
        tune = [[tuneName + '.tune', ticks], [tuneName + '.pcm', pcm]];
        for (const m of [program, ready]) {
          if (m) for (const [name, bytes] of tune) m.FS.writeFile('/tot1/' + name, bytes);
        }
        done();
      };
      cmf.then((bytes) => worker.postMessage({name: tuneName, bytes}), () => done());
    });
  }

  // The voice clips, fetched once Play is ready, so that they share no link with what it waits
  // for: the title's first, in the second and a half the tune plays alone, then the others; each
  // is written into the program's folder as it comes (a clip not there yet is silent). Then they
  // are kept for offline play with the route's other files.
  async function fetchClips(title, clips, own) {
    const fetchInto = (names) => Promise.all(names.map(async (name) => {
      let bytes;
      try {
        bytes = await fetchBytes(name);
      } catch (e) {
        say(tr('The voice clip %s cannot be had from this site: it stays silent.', name));
        return;
      }
      files.push([name, bytes]);
      for (const m of [program, ready]) {
        if (m) m.FS.writeFile('/tot1/' + name, bytes);
      }
    }));
    await fetchInto(title);
    await fetchInto(clips.filter((name) => !title.includes(name)));
    keepOffline(own);
  }

  async function boot() {
    // The program, the largest file, and on the card route the tune renderer start loading at
    // once, ahead of the files the list names.
    const site = fetchBytes('tot1.wasm');
    site.catch(() => {}); // awaited below
    const worker = speaker ? null : new Worker('tune_worker.js');
    try {
      const list = JSON.parse(new TextDecoder().decode(await fetchBytes('files.json')));
      const languages = list.languages || {};
      language = chooseLanguage(languages);
      const said = language ? loadWords() : null;
      offerLanguages(languages);
      // the language's own file where it has one, in its folder, English's else; and the
      // language's files that English has none of
      const theirs = languages[language] || {data: [], clips: [], images: []};
      const inLanguage = (name) => ([theirs.data, theirs.clips, theirs.images].some(
          (names) => names.includes(name)) ? language + '/' + name : name);
      const of = (kind) => list[kind].map(inLanguage).concat(
          theirs[kind].filter((n) => !list[kind].includes(n)).map((n) => language + '/' + n));
      const [data, clips, images] = ['data', 'clips', 'images'].map(of);
      // the card route speaks the voice clips and plays the tune; the speaker route runs the
      // clip programs, which Play waits for; the data files, English's or a language's, are kept
      // as the route's
      const own = (speaker ? images : clips.concat(list.renderer)).concat(data);
      if (language) {
        own.push(language + '/words.json', language + '/manifest.webmanifest',
                 language + '/recorder.json', language + '/clips.json');
      }
      const fetched = new Map(data.concat(speaker ? images : [])
                                  .map((name) => [name, fetchBytes(name)]));
      tuneName = speaker ? null : list.tune;
      const rendered = worker && renderTune(worker, fetched.get(inLanguage(tuneName)));
      const [wasm, kept, , loaded] = await Promise.all([
        site, keptExe(),
        tot1Recorder.load({language: () => language, speaker, instances: () => [program, ready]}),
        Promise.all([...fetched].map(async ([name, bytes]) => [name, await bytes])),
        prepareAudio(), said,
      ]);
      files = loaded;
      exe = withKeptDate(wasm, kept);
      ready = await load(exe);
      await rendered; // the tune starts with the title
      layout();
      playButton.disabled = false;
      if (speaker) {
        keepOffline(own);
      } else {
        await fetchClips(list.title.map(inLanguage), clips, own);
      }
    } catch (e) {
      if (worker) worker.terminate();
      if (e instanceof Missing) {
        say(tr('TOT1 cannot start: the file %s is missing from this site.', e.message));
      } else if (e instanceof Unreachable) {
        say(tr('TOT1 cannot reach the site to start. Play this once while online: it is kept ' +
               'then, to play offline.'));
      } else {
        say(tr('TOT1 cannot start in this browser: %s', e.message));
      }
    }
  }

  // --- what the page hears ---------------------------------------------------------------------
  // In full screen Esc belongs to the program where the browser lets the page take it (the
  // Keyboard Lock API): F11 or the full-screen control leaves.
  function fullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen()
          .then(() => navigator.keyboard && navigator.keyboard.lock(['Escape']))
          .catch(() => {});
    }
  }
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && navigator.keyboard) navigator.keyboard.unlock();
  });
  const encoder = new TextEncoder();
  function key(code, text, pressed) {
    if (!running) return;
    const at = program._web_key_text();
    for (const [k, t] of [code, text].entries()) {
      const bytes = encoder.encode(t).subarray(0, 31);
      program.HEAPU8.set(bytes, at + 32 * k);
      program.HEAPU8[at + 32 * k + bytes.length] = 0;
    }
    program._web_key(pressed ? 1 : 0);
    news();
  }
  // the cover's language picker takes its own keys and taps
  const picking = (e) => byId('languages').contains(e.target);
  addEventListener('keydown', (e) => {
    if (e.ctrlKey || e.metaKey || picking(e)) return;
    e.preventDefault();
    if (e.code === 'F11' || (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter'))) {
      if (!e.repeat) fullScreen();
      return;
    }
    if (!running) {
      const again = !ending.hidden && ['Enter', 'NumpadEnter', 'Space'].includes(e.code);
      if (!e.repeat && (!cover.hidden || again)) start();
      return;
    }
    key(e.code, e.key, true);
  });
  addEventListener('keyup', (e) => {
    if (e.ctrlKey || e.metaKey) return;
    e.preventDefault();
    key(e.code, e.key, false);
  });
  addEventListener('blur', () => {
    if (!running) return;
    program._web_blur();
    news();
  });
  cover.addEventListener('pointerdown', (e) => {
    if (picking(e)) return;
    e.preventDefault();
    start();
  });
  area.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    if (!running || !e.isPrimary || e.button !== 0) return;
    const r = area.getBoundingClientRect();
    program._web_point(e.clientX - r.left, e.clientY - r.top, area.clientWidth, area.clientHeight);
    news();
  });
  for (const button of document.querySelectorAll('#strip button')) {
    const up = (e) => {
      e.preventDefault();
      if (!button.classList.contains('down')) return;
      button.classList.remove('down');
      key(button.dataset.code, button.dataset.key, false);
    };
    button.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      button.classList.add('down');
      button.setPointerCapture(e.pointerId);
      key(button.dataset.code, button.dataset.key, true);
    });
    button.addEventListener('pointerup', up);
    button.addEventListener('pointercancel', up);
  }
  for (const type of ['pointerdown', 'pointerup', 'touchend', 'click', 'keydown']) {
    addEventListener(type, gesture, true);
  }
  byId('again').addEventListener('click', start);
  byId('full').addEventListener('click', fullScreen);
  addEventListener('contextmenu', (e) => e.preventDefault());
  addEventListener('dblclick', (e) => e.preventDefault());
  addEventListener('resize', layout);
  new ResizeObserver(layout).observe(area);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      if (hiddenSince === null) hiddenSince = performance.now();
    } else if (hiddenSince !== null) {
      hiddenFor += performance.now() - hiddenSince;
      hiddenSince = null;
    }
    settleAudio();
    schedule();
  });

  // Served over plain HTTP from another machine, the page has no service worker to keep it
  if (!isSecureContext) byId('note').hidden = false;
  if (location.protocol === 'file:') {
    say(tr('TOT1 plays from a web server, not from a file: serve this folder (in TOT1\'s ' +
           'source folder, bash build.sh web-play does) and open the address it gives.'));
  } else {
    boot();
  }
})();
