#!/usr/bin/python3
"""The site in a real browser engine (engines.py), served on 127.0.0.1. Usage: browser_test.py
ENGINE SITE SESSION TRACE FRENCH_SESSION FRENCH_TRACE [unittest arguments]: the title expected is
the last frame of the golden replay TRACE of SESSION before its first key; in French, the same of
FRENCH_TRACE, a replay in French."""
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

from selenium.webdriver.common.actions.action_builder import ActionBuilder

import engines
import recorded

ENGINE, SITE = sys.argv[1:3]


def settled_title(session, trace):
    with open(session) as f:
        first_key = min(int(line.split()[1]) for line in f if line.startswith('key '))
    with open(trace) as f:
        frames = [line.split() for line in f if line.split()[1:2] == ['frame']]
    return [h for ms, _, h in frames if int(ms) < first_key][-1]


TITLE_HASH = settled_title(sys.argv[3], sys.argv[4])  # the headless host's settled title frame
FRENCH_TITLE_HASH = settled_title(sys.argv[5], sys.argv[6])

# The canvas as palette indices, hashed as the replays hash the headless host's screen
# (FNV-1a, 64 bits); null while a pixel is no palette colour.
SCREEN_HASH = """
const palette = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
const index = new Map(palette.map((rgb, k) => [rgb, k]));
const c = document.getElementById('screen');
const d = c.getContext('2d').getImageData(0, 0, 640, 480).data;
let h = 0xcbf29ce484222325n;
for (let k = 0; k < d.length; k += 4) {
  const p = index.get(d[k] << 16 | d[k + 1] << 8 | d[k + 2]);
  if (p === undefined) return null;
  h = BigInt.asUintN(64, (h ^ BigInt(p)) * 0x100000001b3n);
}
return h.toString(16).padStart(16, '0');
"""



# An audio output that never runs, as in a browser with no sound device: asked to, it stays
# suspended.
STOPPED_OUTPUT = """
const Context = AudioContext;
window.AudioContext = class extends Context {
  constructor(options) {
    super(options);
    window.tot1Context = this;
  }
  resume() {
    return Promise.resolve();
  }
};
"""

# Every cache of the origin, by name, with the paths it holds.
CACHES = """
const done = arguments[arguments.length - 1];
caches.keys().then(async (names) => {
  const all = {};
  for (const n of names) {
    all[n] = (await (await caches.open(n)).keys()).map((r) => new URL(r.url).pathname);
  }
  done(all);
});
"""


class Served(http.server.SimpleHTTPRequestHandler):
    """A folder, each page in it with the engines' probe and the test's scripts for every page
    (scripts) ahead of its own."""
    scripts = []

    def do_GET(self):
        path = self.path.split('?')[0]
        page = self.translate_path(path)
        if os.path.isdir(page):
            page = os.path.join(page, 'index.html')
        if path.endswith('/' + engines.PROBE_NAME):
            self.answer('\n'.join([engines.PROBE] + Served.scripts), 'text/javascript')
        elif os.path.basename(page) == 'index.html' and os.path.isfile(page):
            with open(page) as f:
                self.answer(engines.with_probe(f.read()), 'text/html')
        else:
            super().do_GET()

    def answer(self, text, kind):
        body = text.encode()
        self.send_response(200)
        self.send_header('Content-Type', kind + '; charset=utf-8')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Cache-Control', 'no-store')
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], ConnectionError):  # a browser that went away
            super().handle_error(request, client_address)


def serve(directory):
    """A server of the folder on 127.0.0.1, in a thread of its own, and its address."""
    server = Server(('127.0.0.1', 0), functools.partial(Served, directory=directory))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, 'http://127.0.0.1:%d/' % server.server_address[1]


def gap(a, b):
    """The distance between two rectangles apart, along the axis they lie apart on."""
    return max(b['x'] - a['x'] - a['width'], a['x'] - b['x'] - b['width'],
               b['y'] - a['y'] - a['height'], a['y'] - b['y'] - b['height'])


def overlap(a, b):
    return gap(a, b) < 0


class Browser(unittest.TestCase):
    """A browser on the served site, and what the tests ask of it."""

    @classmethod
    def setUpClass(cls):
        cls.server, cls.url = serve(SITE)

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()

    def setUp(self):
        Served.scripts = []
        self.engine = engines.start(ENGINE)
        self.errors_expected = False

    def restart(self, **options):
        """A fresh browser, with the engine's options."""
        self.engine.quit()
        self.engine = engines.start(ENGINE, **options)

    def tearDown(self):
        try:
            if not self.errors_expected:
                self.assertEqual(self.engine.errors(), [], 'errors reported on the page')
        finally:
            self.engine.quit()

    def js(self, script, *args):
        return self.engine.js(script, *args)

    def open(self, query='', url=None):
        self.engine.get((url or self.url) + query)
        self.wait_for(lambda: not self.js("return document.getElementById('play').disabled"),
                      'the Play button to be ready')

    def wait_for(self, check, what, seconds=20):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            value = check()
            if value:
                return value
            time.sleep(0.1)
        self.fail('waited in vain for %s; the page reported %s' % (what, self.engine.errors()))

    def screen(self):
        return self.js(SCREEN_HASH)

    def message(self):
        return self.js("return document.getElementById('message').textContent")

    def settled(self, seconds=20):
        """The screen's hash once it has not changed for a second."""
        last, since = None, time.monotonic()
        end = since + seconds
        while time.monotonic() < end:
            h = self.screen()
            if h != last:
                last, since = h, time.monotonic()
            elif time.monotonic() - since >= 1.0:
                return h
            time.sleep(0.1)
        self.fail('the screen did not settle')

    def play(self, query=''):
        self.open(query)
        self.engine.click_on('#play')
        self.wait_for(lambda: self.screen() == TITLE_HASH, 'the title')
        time.sleep(4)  # keys and taps while the title's jingle plays are thrown away

    def screen_point(self, x, y):
        """Where a point of the 640×480 screen lies on the page."""
        r = self.js("return document.getElementById('screen').getBoundingClientRect().toJSON()")
        return (int(r['x'] + (x + 0.5) * r['width'] / 640),
                int(r['y'] + (y + 0.5) * r['height'] / 480))

    def until_taken(self, press, check, what, tries=8):
        """Presses until check holds within 3 s of a press."""
        for _ in range(tries):
            press()
            end = time.monotonic() + 3
            while time.monotonic() < end:
                if check():
                    return
                time.sleep(0.1)
        self.fail('%d presses in vain for %s' % (tries, what))

    def rect(self, selector):
        return self.js('return document.querySelector(arguments[0]).getBoundingClientRect()'
                       '.toJSON()', selector)

    def shown(self, selector):
        return self.js('return document.querySelector(arguments[0]).checkVisibility()', selector)


class Site(Browser):
    def test_play_gesture_shows_the_headless_hosts_title_with_the_tune_heard(self):
        self.play()
        self.assertFalse(self.shown('#cover'))
        # the program's first second and a half is the tune alone, ahead of the title
        self.wait_for(lambda: self.js('return window.tot1Peak') > 0.05, 'sound')
        self.assertGreater(self.js('return window.tot1FirstSecondPeak'), 0.05)

    def test_a_finger_on_play_starts_the_program_and_its_sound(self):
        """Play pressed by a finger, on a tablet with no keyboard: the tune is heard, and after
        the title's jingle the finger's tap on the A card is taken. WebKit's driver turns a touch
        into mouse events, so there this is a mouse's press."""
        self.engine.touch_device(1024, 768)
        self.open()
        self.engine.tap_on('#play')
        self.wait_for(lambda: self.screen() == TITLE_HASH, 'the title')
        self.wait_for(lambda: self.js('return window.tot1Peak') > 0.05, 'the tune to be heard')
        self.until_taken(lambda: self.engine.tap(*self.screen_point(320, 165)),
                         lambda: self.screen() != TITLE_HASH, 'the A card')

    def test_b_by_key_the_strips_digit_answers_and_its_esc_goes_back(self):
        self.play('?keys')
        esc = '#strip button[data-code="Escape"]'
        self.assertEqual(self.engine.label(esc), 'Esc')
        self.engine.keys('b')
        board = self.settled()
        self.assertNotEqual(board, TITLE_HASH)
        # A press while the program speaks is flushed before it reads the answer: press again
        # until it is taken.
        self.until_taken(lambda: self.engine.click_on('#strip button[data-code="Digit5"]'),
                         lambda: self.screen() != board, 'the answer')
        self.until_taken(lambda: self.engine.click_on(esc), lambda: self.screen() == TITLE_HASH,
                         'the title again')

    def test_a_by_a_tap_on_its_card(self):
        self.play()
        self.engine.click(*self.screen_point(320, 165))  # the A card of the title picture
        self.assertNotEqual(self.settled(), TITLE_HASH)
        self.assertEqual(self.js('return document.fullscreenElement'), None)

    def test_the_strip_beside_or_under_never_covers_the_picture(self):
        for size in [(1000, 600), (600, 1000), (1280, 720), (700, 700)]:
            self.engine.set_window_size(*size)
            self.open('?keys')
            strip, canvas = self.rect('#strip'), self.rect('#screen')
            apart = (strip['x'] >= canvas['x'] + canvas['width'] - 1 or
                     strip['y'] >= canvas['y'] + canvas['height'] - 1)
            self.assertTrue(apart, 'at %s the strip %s covers the picture %s' % (size, strip, canvas))
            self.assertAlmostEqual(canvas['width'] * 3, canvas['height'] * 4, delta=4)
            # the full-screen control, a drawing and no font's glyph, beside the strip's keys;
            # Esc further from the digits than they are from one another, in a colour of its own
            self.assertTrue(self.shown('#full'))
            self.assertEqual(self.js("return document.getElementById('full').innerText"), '')
            keys = {k['text']: k for k in self.js("""
                return [...document.querySelectorAll('#strip button')].map((b) => ({
                  text: b.innerText, rect: b.getBoundingClientRect().toJSON(),
                  colour: getComputedStyle(b).backgroundColor}));""")}
            full = self.rect('#full')
            self.assertFalse([k for k, b in keys.items() if overlap(full, b['rect'])], size)
            self.assertGreater(gap(keys['0']['rect'], keys['Esc']['rect']),
                               2 * gap(keys['9']['rect'], keys['0']['rect']), size)
            self.assertNotEqual(keys['Esc']['colour'], keys['0']['colour'])
        self.engine.set_window_size(1000, 800)
        self.open()
        self.assertFalse(self.shown('#strip'))

    def test_a_reload_keeps_the_stamp(self):
        self.play()
        self.engine.keys('\ue00c')  # Escape: the farewell
        self.wait_for(lambda: self.screen() not in (None, TITLE_HASH), 'the farewell')
        time.sleep(1)
        self.engine.keys(' ')
        self.wait_for(lambda: self.js("return !document.getElementById('ending').hidden"),
                      'the exit notice')
        notice = self.js("return document.getElementById('notice').textContent").split('\n')
        self.assertTrue(notice and all(len(line) == 76 for line in notice if line), notice)
        self.assertEqual(self.engine.errors(), [])
        self.engine.keys('\ue007')  # Enter: as Play again
        self.wait_for(lambda: self.screen() == TITLE_HASH, 'the title again')
        stamp = """
        const done = arguments[arguments.length - 1];
        const open = indexedDB.open('tot1', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('folder');
        open.onsuccess = () => {
          const get = open.result.transaction('folder').objectStore('folder').get('TOT1.EXE');
          get.onsuccess = () => {
            const b = get.result;
            if (!b) return done(null);
            for (let i = 0; i + 13 <= b.length; ++i) {
              if (String.fromCharCode(...b.subarray(i, i + 6)) === '123456' && b[i + 6] === 0) {
                const n = (k) => b[i + 7 + 2 * k] | b[i + 8 + 2 * k] << 8;
                return done([n(0), n(1), n(2)]);
              }
            }
            done(null);
          };
        };
        """
        d = time.localtime()
        today = [d.tm_year, d.tm_mday, d.tm_mon]
        self.wait_for(lambda: self.engine.js_async(stamp) == today, 'the stamp')
        self.engine.reload()
        self.open()
        self.assertEqual(self.engine.js_async(stamp), today)

    def test_a_hidden_page_stops_the_clock_and_goes_on_where_it_was(self):
        self.open()
        self.engine.click_on('#play')
        self.engine.hide_for(3)
        self.wait_for(lambda: self.screen() == TITLE_HASH, 'the title')
        # the program's 1.5 s before the title's first frame did not pass while hidden: a clock
        # that ran on draws it at about 1.5 s, hidden or not; this one after the 3 s hidden and
        # its 1.5 s. The page hides a little after it is asked to, so the 3 s is a few ms less.
        self.assertGreater(self.js('return window.tot1FirstFrameMs'), 4000)

    def test_the_speaker_route_plays_the_jingle_program_a_key_stops_it_and_b_is_heard(self):
        self.open('?speaker')
        self.engine.click_on('#play')
        self.wait_for(lambda: self.js('return window.tot1Peak') > 0.05, 'the jingle to be heard')
        time.sleep(0.8)  # past the player's calibration, which a key does not end
        self.assertNotEqual(self.screen(), TITLE_HASH)  # the title is drawn after the jingle
        pressed = time.monotonic()
        self.engine.keys('x')
        self.wait_for(lambda: self.screen() == TITLE_HASH, 'the title')
        # over 2 s of the jingle were left (4 s to the title without the key)
        self.assertLess(time.monotonic() - pressed, 2.5)
        if not self.engine.quick_output:
            self.skipTest("this output starts too late to hear B's clip once it has stopped")
        time.sleep(2)  # the output has stopped: no program holds it
        self.js('window.tot1Peak = 0')
        self.engine.keys('b')
        self.wait_for(lambda: self.js('return window.tot1Peak') > 0.05, "B's clip program heard")

    def test_each_route_fetches_its_own_files_and_keeps_them_for_offline_play(self):
        fetched = """return performance.getEntriesByType('resource')
                       .map((e) => new URL(e.name).pathname.slice(1));"""
        kept = """
        const done = arguments[arguments.length - 1];
        caches.keys().then(async (names) => {
          const all = [];
          for (const n of names) {
            const cache = await caches.open(n);
            for (const r of await cache.keys()) all.push(new URL(r.url).pathname.slice(1));
          }
          done(all);
        });
        """
        # the page's own fetches, and what the service worker keeps: the tune renderer's worker
        # fetches its wasm itself
        for query, own, also_kept, other in [
                ('', ['pt.voc', 'tune_worker.js'], ['tune_render.wasm'], ['.exe']),
                ('?speaker', ['pt.exe'], [], ['.voc', 'tune_worker.js'])]:
            self.open(query)
            self.wait_for(lambda: all(n in self.js(fetched) for n in own), 'the route\'s files')
            self.assertEqual([n for n in self.js(fetched) if n.endswith(tuple(other))], [])
            self.wait_for(lambda: all(n in self.engine.js_async(kept) for n in own + also_kept),
                          'the service worker to keep ' + ', '.join(own + also_kept))

    def test_the_page_plays_and_speaks_in_the_language_asked_for_chosen_or_the_browsers(self):
        fetched = """return performance.getEntriesByType('resource')
                       .map((e) => new URL(e.name).pathname.slice(1));"""
        cover = """const byId = (id) => document.getElementById(id);
                   return [document.documentElement.lang, byId('play').textContent,
                           byId('language-label').textContent,
                           byId('language').selectedOptions[0]?.textContent];"""
        # French by the address: its words on the cover and its title, its files in place of
        # English's, and no other language's; played, they are kept for offline play
        self.open('?lang=fr')
        self.wait_for(lambda: self.js(cover) == ['fr', 'Jouer', 'Langue', 'Français'],
                      'the cover in French')
        # the app a parent installs from here starts in French, described in French
        app = self.engine.js_async("""
        const done = arguments[arguments.length - 1];
        const link = document.querySelector('link[rel=manifest]').href;
        fetch(link).then((r) => r.json()).then(async (m) => done([
            new URL(m.start_url, link).href, new URL(m.scope, link).href, m.description,
            await Promise.all(m.icons.map(async (i) => (await fetch(new URL(i.src, link))).ok))]));
        """)
        self.assertEqual(app[:2], [self.url + '?lang=fr', self.url])
        self.assertIn('apprentissage', app[2])
        self.assertEqual(set(app[3]), {True})
        names = self.js(fetched)
        self.assertTrue({'fr/tot1.mo', 'fr/playtote.gxx', 'fr/hed44.gft'} <= set(names), names)
        self.assertFalse({'playtote.gxx', 'hed44.gft'} & set(names), names)
        self.assertEqual([n for n in names if '/' in n and not n.startswith(('fr/', 'icons/'))],
                         [])
        self.engine.click_on('#play')
        self.wait_for(lambda: self.screen() == FRENCH_TITLE_HASH, 'the French title')
        # its own clips, and English's jingle, which it lacks
        self.wait_for(lambda: {'/fr/tot1.mo', '/fr/words.json', '/fr/a.voc', '/pt.voc'} <= set(
                          sum(self.engine.js_async(CACHES).values(), [])),
                      'the French files kept for offline play')
        self.assertNotIn('a.voc', self.js(fetched))
        # English by a code the site lacks; by the browser's languages, the first the site has,
        # a country's by its language's
        for query, browser, words in [
                ('?lang=xx', ['de'], ['en', 'Play', 'Language', 'English']),
                ('', ['sw', 'de-AT', 'fr'], ['de', 'Spielen', 'Sprache', 'Deutsch']),
                ('', ['pt-BR'], ['pt-BR', 'Jogar', 'Idioma', 'Português (Brasil)'])]:
            Served.scripts = ["Object.defineProperty(navigator, 'languages', {get: () => %s});"
                              % browser]
            self.open(query)
            self.wait_for(lambda: self.js(cover) == words, ' '.join(words))
        # a choice on the cover plays at once and is kept over the browser's for the next visit
        self.js("""const picker = document.getElementById('language');
                   picker.value = 'ru';
                   picker.dispatchEvent(new Event('change'));""")
        self.wait_for(lambda: self.js(cover)[:2] == ['ru', 'Играть'], 'the cover in Russian')
        self.open()
        self.wait_for(lambda: self.js(cover) == ['ru', 'Играть', 'Язык', 'Русский'],
                      'the choice kept over the browser\'s')

    def test_an_output_that_never_runs_holds_nothing_up(self):
        Served.scripts.append(STOPPED_OUTPUT)
        self.play()
        self.until_taken(lambda: self.engine.keys('b'), lambda: self.screen() != TITLE_HASH,
                         'Vevuzi Vivor')
        self.assertNotEqual(self.settled(), TITLE_HASH)
        self.assertEqual(self.js('return window.tot1Context.state'), 'suspended')
        self.assertEqual(self.js('return window.tot1Peak'), 0)

    def test_over_plain_http_from_another_name_sound_plays_and_a_line_says_what_needs_https(self):
        if not self.engine.can_name_home:
            self.skipTest('this browser cannot be given a name for this machine')
        # a name not this machine's, as a home network's: no secure context, so no AudioWorklet
        self.restart(home='tot1.home')
        self.open(url=self.url.replace('127.0.0.1', 'tot1.home'))
        self.assertEqual(self.js('return [isSecureContext, "serviceWorker" in navigator]'),
                         [False, False])
        self.assertIn('HTTPS', self.js("return document.getElementById('note').innerText"))
        self.engine.click_on('#play')
        self.wait_for(lambda: self.js('return window.tot1Peak') > 0.05, 'sound')

    def test_the_service_worker_keeps_to_its_own_folder_and_caches(self):
        # the site in a folder of a host that serves other sites too, as a GitHub Pages user's
        host = tempfile.mkdtemp(prefix='tot1-host-')
        self.addCleanup(shutil.rmtree, host)
        os.symlink(os.path.abspath(SITE), os.path.join(host, 'tot1'))
        os.mkdir(os.path.join(host, 'other'))
        server, url = serve(host)
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        site = url + 'tot1/'
        before = {'other app': True, 'tot1 %sother/ 1' % url: True, 'tot1 %s 0' % site: False}
        self.engine.get(url + 'other/')
        self.engine.js_async("""
        const done = arguments[arguments.length - 1];
        Promise.all(arguments[0].map(async (n) => (await caches.open(n)).put(
            '/other/app.js', new Response('app')))).then(done);
        """, list(before))
        self.open(url=site)
        registration = """
        const done = arguments[arguments.length - 1];
        navigator.serviceWorker.ready.then((r) => done(r.scope));
        """
        self.assertEqual(self.engine.js_async(registration), site)
        self.wait_for(lambda: not any(n in self.engine.js_async(CACHES)
                                      for n, kept in before.items() if not kept),
                      'its own old cache to go')
        after = self.engine.js_async(CACHES)
        for name, kept in before.items():
            self.assertEqual(after.get(name), ['/other/app.js'] if kept else None, name)
        self.assertIn('/tot1/tot1.wasm', sum(after.values(), []))

    def test_the_page_says_what_to_do_offline_or_opened_as_a_file(self):
        self.errors_expected = True  # the browser reports the fetches that find no server
        server, url = serve(SITE)
        self.open(url=url)
        self.wait_for(lambda: 'pt.voc' in str(self.engine.js_async(CACHES)),
                      'the card route kept')
        server.shutdown()
        server.server_close()
        self.engine.get(url + '?speaker')  # its clip programs not kept yet
        self.wait_for(lambda: 'once while online' in self.message(), 'a word of going online')
        self.engine.get('file://' + os.path.abspath(SITE) + '/index.html')
        self.wait_for(lambda: 'bash build.sh web-play' in self.message(),
                      'a word of serving the folder')

    def test_a_missing_file_is_named_on_the_page(self):
        self.errors_expected = True  # the browser reports the failed fetch
        for n, name in enumerate(['pt.voc', 'tune_render.wasm', 'tot1.wasm']):
            if n:  # a fresh browser, with none of the files the last one kept
                self.restart()
            hidden = os.path.join(SITE, name)
            os.rename(hidden, hidden + '.away')
            try:
                self.engine.get(self.url)
                self.wait_for(lambda: name in self.message(), 'a word of ' + name)
            finally:
                os.rename(hidden + '.away', hidden)



# What the page sends its audio output, as the time and loudest sample of each burst.
HEARD = """
window.tot1Heard = [];
(function () {
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (data, ...rest) {
    if (data instanceof Float32Array) {
      let peak = 0;
      for (const s of data) peak = Math.max(peak, Math.abs(s));
      window.tot1Heard.push([performance.now(), peak]);
    }
    return post.call(this, data, ...rest);
  };
})();
"""

# Keeps bytes as the recorder's clip of a key.
STORE = """
const [key, bytes, done] = arguments;
const request = indexedDB.open('tot1-voice', 1);
request.onupgradeneeded = () => request.result.createObjectStore('clips');
request.onsuccess = () => {
  const t = request.result.transaction('clips', 'readwrite');
  t.objectStore('clips').put(new Uint8Array(bytes), key);
  t.oncomplete = () => done();
};
"""


@unittest.skipUnless(ENGINE == 'chromium', 'only Chromium records from a file')
class Recorder(Browser):
    """The recorder, fed by Chromium's fake capture device from a recording made here: a voice
    saying "bee" four times, about 2 s, where the built-in B says it once in half a second."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.dir = tempfile.mkdtemp(prefix='tot1-recorder-')
        speech, rate = recorded.spoken('bee, bee, bee, bee', cls.dir)
        ramble, _ = recorded.spoken('Once upon a time there was a little apple tree that grew and '
                                    'grew in the garden, and every morning the children came to '
                                    'count its apples', cls.dir)
        quiet = [0] * rate
        cls.wavs = {}
        for name, samples in [('speech', quiet + list(speech) + quiet * 3),
                              ('silence', quiet * 6),
                              ('ramble', quiet + list(ramble) + quiet * 3),
                              ('loud', quiet + [max(-32768, min(32767, 12 * s)) for s in speech] +
                               quiet * 3)]:
            cls.wavs[name] = os.path.join(cls.dir, name + '.wav')
            recorded.wav(cls.wavs[name], rate, samples)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)
        super().tearDownClass()

    def microphone(self, recording='speech', allowed=True):
        """A fresh browser whose microphone plays the recording (none: it has no microphone),
        which the page may use when allowed."""
        Served.scripts = [HEARD]
        arguments = ['--use-fake-ui-for-media-stream'] if allowed else ['--deny-permission-prompts']
        if recording:
            arguments += ['--use-fake-device-for-media-stream',
                          '--use-file-for-fake-audio-capture=' + self.wavs[recording]]
        self.restart(arguments=arguments)

    def hold(self, selector, seconds):
        x, y = self.engine.center(selector)
        actions = ActionBuilder(self.engine.driver)
        actions.pointer_action.move_to_location(x, y).pointer_down().pause(seconds).pointer_up()
        actions.perform()

    def open_recorder(self, earlier=None, query=''):
        """Opens the recorder, with `earlier` kept as B's clip when given."""
        self.open(query)
        if earlier:
            self.engine.js_async(STORE, 'en/b', list(earlier))
        self.hold('#rec-open', 0.5)  # too short: neither the recorder nor the program
        time.sleep(2)
        self.assertFalse(self.shown('#recorder'))
        self.assertTrue(self.shown('#cover'))
        self.hold('#rec-open', 2.3)
        self.wait_for(lambda: self.js("return document.getElementById('rec-count').textContent"),
                      'the recorder')

    def builtin_b(self):
        with open(os.path.join(SITE, 'b.voc'), 'rb') as f:
            return f.read()

    def import_file(self, data):
        self.js("""const t = new DataTransfer();
                   t.items.add(new File([new Uint8Array(arguments[0])], 'voice.tot1voice'));
                   const input = document.getElementById('rec-file');
                   input.files = t.files;
                   input.dispatchEvent(new Event('change'));""", list(data))

    def status(self):
        return self.js("return document.getElementById('rec-status').textContent")

    def go_to(self, words):
        while self.js("return document.getElementById('rec-words').textContent") != words:
            self.engine.click_on('#rec-next')

    def record(self, expected):
        self.engine.click_on('#rec-record')
        end = time.monotonic() + 15
        while expected not in self.status():
            self.assertLess(time.monotonic(), end, 'the recorder says "%s"' % self.status())
            time.sleep(0.1)

    def kept(self):
        return {k: bytes(v) for k, v in self.engine.js_async(recorded.KEPT).items()}

    def heard_seconds(self, press):
        """How long the sound the page plays after the press lasts."""
        self.js('window.tot1Heard = []')
        press()
        time.sleep(4)
        loud = [t for t, peak in self.js('return window.tot1Heard') if peak > 0.03]
        return (loud[-1] - loud[0]) / 1000 if loud else 0

    def test_a_take_is_kept_as_a_clip_and_played_on_both_routes(self):
        self.microphone()
        for query in ['', '?speaker']:  # the built-in B, half a second
            self.play(query)
            self.assertLess(self.heard_seconds(lambda: self.engine.keys('b')), 1.0)
        self.open_recorder()
        self.go_to('B')
        self.assertEqual(self.js("return document.getElementById('rec-count').textContent"), '12 of 29')
        self.record('Kept')
        clip = self.kept()['en/b']
        samples, rate = recorded.voc_samples(clip)
        self.assertEqual(rate, 12048)
        self.assertTrue(1.5 < len(samples) / rate < 4.0, len(samples) / rate)
        self.assertEqual(max(samples), 128 + round(0.891 * 127))  # levelled to −1 dBFS
        builtin, _ = recorded.voc_samples(self.builtin_b())
        print('\nlevel of the recorded B %.1f dBFS, of the built-in %.1f dBFS; %d bytes kept' %
              (recorded.level_db(samples), recorded.level_db(builtin), len(clip)))
        for query in ['', '?speaker']:  # each route plays the family's B
            self.play(query)
            self.assertGreater(self.heard_seconds(lambda: self.engine.keys('b')), 1.5)

    def test_a_refused_take_says_why_and_the_earlier_clip_stays(self):
        earlier = self.builtin_b()
        for recording, allowed, full, sentence in [
                ('silence', True, False, 'Only silence was heard'),
                ('ramble', True, False, 'longer than 4 seconds'),
                ('loud', True, False, 'too loud'),
                (None, True, False, 'No microphone was found'),
                ('speech', False, False, 'not allowed to use the microphone'),
                ('speech', True, True, 'storage is full')]:
            with self.subTest(recording=recording, allowed=allowed, full=full):
                self.microphone(recording, allowed)
                if full:  # the site may keep nothing, not even an earlier clip
                    self.engine.driver.execute_cdp_cmd('Storage.overrideQuotaForOrigin', {
                        'origin': self.url.rstrip('/'), 'quotaSize': 1})
                self.open_recorder(None if full else earlier)
                self.go_to('B')
                self.record(sentence)
                self.assertEqual(self.kept(), {} if full else {'en/b': earlier})

    def test_the_recorder_shows_the_chosen_languages_words_and_keeps_its_clips_apart(self):
        self.microphone()
        self.open_recorder(query='?lang=de')
        self.assertEqual(self.js("return document.getElementById('rec-title').textContent"),
                         'Die eigene Stimme aufnehmen')
        self.go_to('Beh')  # German's B
        self.record('Behalten')  # kept
        self.assertEqual(list(self.kept()), ['de/b'])
        self.open_recorder(query='?lang=en')
        self.assertEqual(self.js("return document.getElementById('rec-kept').textContent"),
                         '0 of 29 recorded')

    def test_an_export_imported_in_another_browser_gives_the_same_clips(self):
        self.microphone()
        self.open_recorder()
        for words in ['B', 'C']:
            self.go_to(words)
            self.record('Kept')
        recorded = self.kept()
        self.assertEqual(sorted(recorded), ['en/b', 'en/c'])
        self.js("""window.tot1Exported = null;
                   const make = URL.createObjectURL;
                   URL.createObjectURL = (blob) => {
                     blob.arrayBuffer().then((b) => {
                       window.tot1Exported = [...new Uint8Array(b)];
                     });
                     return make(blob);
                   };""")
        self.engine.click_on('#rec-export')
        exported = bytes(self.wait_for(lambda: self.js('return window.tot1Exported'), 'the export'))
        self.restart()
        self.open_recorder()
        damaged = bytearray(exported)
        damaged[len(damaged) // 2] ^= 0x40
        for data, why in [(bytes(damaged), 'damaged or incomplete'),
                          (exported[:-100], 'damaged or incomplete'),
                          (self.builtin_b(), 'not a file of a recorded TOT1 voice')]:
            self.import_file(data)
            self.wait_for(lambda: 'Nothing was changed' in self.status(), 'a refusal')
            self.assertIn(why, self.status())
            self.assertEqual(self.kept(), {})
        self.import_file(exported)
        self.wait_for(lambda: '2 clips were imported' in self.status(), 'the import')
        self.assertEqual(self.kept(), recorded)
        self.go_to('C')
        self.engine.click_on('#rec-revert')
        self.wait_for(lambda: sorted(self.kept()) == ['en/b'], 'C put back')
        self.engine.click_on('#rec-revert-all')
        self.assertEqual(sorted(self.kept()), ['en/b'])  # a first press only asks again
        self.engine.click_on('#rec-revert-all')
        self.wait_for(lambda: self.kept() == {}, 'every clip put back')


if __name__ == '__main__':
    unittest.main(argv=[sys.argv[0]] + sys.argv[7:], verbosity=2)
