#!/usr/bin/python3
"""The site in a real browser: headless Chromium through chromedriver, the site served on
127.0.0.1. Usage: browser_test.py SITE SESSION TRACE [unittest arguments]: the title expected is
the last frame of the golden replay TRACE of SESSION before its first key."""
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains

SITE = sys.argv[1]


def settled_title(session, trace):
    with open(session) as f:
        first_key = min(int(line.split()[1]) for line in f if line.startswith('key '))
    with open(trace) as f:
        frames = [line.split() for line in f if line.split()[1:2] == ['frame']]
    return [h for ms, _, h in frames if int(ms) < first_key][-1]


TITLE_HASH = settled_title(sys.argv[2], sys.argv[3])  # the headless host's settled title frame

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

# Records the loudest sample the page sends its audio output, and the loudest of its first second.
AUDIO_PEAK = """
window.tot1Peak = 0;
window.tot1FirstSecondPeak = 0;
let sent = 0;
const post = MessagePort.prototype.postMessage;
MessagePort.prototype.postMessage = function (data, ...rest) {
  if (data instanceof Float32Array) {
    for (const s of data) {
      window.tot1Peak = Math.max(window.tot1Peak, Math.abs(s));
      if (sent++ < 48000) window.tot1FirstSecondPeak = window.tot1Peak;
    }
  }
  return post.call(this, data, ...rest);
};
"""


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Site(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        handler = functools.partial(Quiet, directory=SITE)
        cls.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.url = 'http://127.0.0.1:%d/' % cls.server.server_address[1]

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()

    def setUp(self):
        self.profile = tempfile.mkdtemp(prefix='tot1-chromium-')
        options = webdriver.ChromeOptions()
        options.binary_location = '/usr/bin/chromium'
        for a in ['--headless=new', '--no-sandbox', '--disable-gpu', '--window-size=1000,800',
                  '--user-data-dir=' + self.profile]:
            options.add_argument(a)
        self.browser = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
        self.browser.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument',
                                     {'source': AUDIO_PEAK})

    def tearDown(self):
        self.browser.quit()
        shutil.rmtree(self.profile, ignore_errors=True)

    def js(self, script, *args):
        return self.browser.execute_script(script, *args)

    def open(self, query=''):
        self.browser.get(self.url + query)
        self.wait_for(lambda: not self.js("return document.getElementById('play').disabled"),
                      'the Play button to be ready')

    def wait_for(self, check, what, seconds=20):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            value = check()
            if value:
                return value
            time.sleep(0.1)
        self.fail('waited in vain for ' + what)

    def screen(self):
        return self.js(SCREEN_HASH)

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
        self.browser.find_element('id', 'play').click()
        self.wait_for(lambda: self.screen() == TITLE_HASH, 'the title')
        time.sleep(4)  # keys and taps while the title's jingle plays are thrown away

    def keys(self, text):
        ActionChains(self.browser).send_keys(text).perform()

    def tap_screen(self, x, y):
        """A tap at a point of the 640×480 screen, through the canvas's place on the page."""
        canvas = self.browser.find_element('id', 'screen')
        w, h = canvas.size['width'], canvas.size['height']
        ActionChains(self.browser).move_to_element_with_offset(
            canvas, int((x + 0.5) * w / 640 - w / 2), int((y + 0.5) * h / 480 - h / 2)).click().perform()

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

    def strip(self, label):
        return self.browser.find_element(
            'xpath', "//div[@id='strip']/button[text()='%s']" % label)

    def test_play_gesture_shows_the_headless_hosts_title_with_the_tune_heard(self):
        self.play()
        self.assertFalse(self.js("return document.getElementById('cover').checkVisibility()"))
        # the program's first second and a half is the tune alone, ahead of the title
        self.wait_for(lambda: self.js('return window.tot1Peak') > 0.05, 'sound')
        self.assertGreater(self.js('return window.tot1FirstSecondPeak'), 0.05)

    def test_b_by_key_the_strips_digit_answers_and_its_esc_goes_back(self):
        self.play('?keys')
        self.assertEqual(self.strip('Esc').accessible_name, 'Esc')
        self.keys('b')
        board = self.settled()
        self.assertNotEqual(board, TITLE_HASH)
        # A press while the program speaks is flushed before it reads the answer: press again
        # until it is taken.
        self.until_taken(self.strip('5').click, lambda: self.screen() != board, 'the answer')
        self.until_taken(self.strip('Esc').click, lambda: self.screen() == TITLE_HASH,
                         'the title again')

    def test_a_by_a_tap_on_its_card(self):
        self.play()
        self.tap_screen(320, 165)  # the A card of the title picture
        self.assertNotEqual(self.settled(), TITLE_HASH)
        self.assertEqual(self.js('return document.fullscreenElement'), None)

    def test_the_strip_beside_or_under_never_covers_the_picture(self):
        for size in [(1000, 600), (600, 1000), (1280, 720), (700, 700)]:
            self.browser.set_window_size(*size)
            self.open('?keys')
            strip = self.browser.find_element('id', 'strip').rect
            canvas = self.browser.find_element('id', 'screen').rect
            apart = (strip['x'] >= canvas['x'] + canvas['width'] - 1 or
                     strip['y'] >= canvas['y'] + canvas['height'] - 1)
            self.assertTrue(apart, 'at %s the strip %s covers the picture %s' % (size, strip, canvas))
            self.assertAlmostEqual(canvas['width'] * 3, canvas['height'] * 4, delta=4)
        self.browser.set_window_size(1000, 800)
        self.open()
        self.assertFalse(self.browser.find_element('id', 'strip').is_displayed())

    def test_a_reload_keeps_the_stamp(self):
        self.play()
        self.keys('\ue00c')  # Escape: the farewell
        self.wait_for(lambda: self.screen() not in (None, TITLE_HASH), 'the farewell')
        time.sleep(1)
        self.keys(' ')
        self.wait_for(lambda: self.js("return !document.getElementById('ending').hidden"),
                      'the exit notice')
        notice = self.js("return document.getElementById('notice').textContent").split('\n')
        self.assertTrue(notice and all(len(line) == 76 for line in notice if line), notice)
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
        self.wait_for(lambda: self.browser.execute_async_script(stamp) == today, 'the stamp')
        self.browser.refresh()
        self.open()
        self.assertEqual(self.browser.execute_async_script(stamp), today)

    def test_a_hidden_page_stops_the_clock_and_goes_on_where_it_was(self):
        self.open()
        self.browser.find_element('id', 'play').click()
        first = self.browser.current_window_handle
        self.browser.switch_to.new_window('tab')
        time.sleep(3)
        self.browser.close()
        self.browser.switch_to.window(first)
        self.wait_for(lambda: self.screen() == TITLE_HASH, 'the title')
        # the program's 1.5 s before the title's first frame did not pass while hidden: a clock
        # that ran on draws it at about 1.5 s, hidden or not; this one after the 3 s hidden and
        # its 1.5 s. The page hides a little after the new tab opens, so the 3 s is a few ms less.
        self.assertGreater(self.js('return window.tot1FirstFrameMs'), 4000)

    def test_the_speaker_route_plays_the_jingle_program_a_key_stops_it_and_b_is_heard(self):
        self.open('?speaker')
        self.browser.find_element('id', 'play').click()
        self.wait_for(lambda: self.js('return window.tot1Peak') > 0.05, 'the jingle to be heard')
        time.sleep(0.8)  # past the player's calibration, which a key does not end
        self.assertNotEqual(self.screen(), TITLE_HASH)  # the title is drawn after the jingle
        pressed = time.monotonic()
        self.keys('x')
        self.wait_for(lambda: self.screen() == TITLE_HASH, 'the title')
        # over 2 s of the jingle were left (4 s to the title without the key)
        self.assertLess(time.monotonic() - pressed, 2.5)
        time.sleep(2)  # the output has stopped: no program holds it
        self.js('window.tot1Peak = 0')
        self.keys('b')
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
            self.wait_for(lambda: all(n in self.browser.execute_async_script(kept)
                                      for n in own + also_kept),
                          'the service worker to keep ' + ', '.join(own + also_kept))

    def test_a_missing_file_is_named_on_the_page(self):
        for n, name in enumerate(['pt.voc', 'tune_render.wasm', 'tot1.wasm']):
            if n:  # a fresh browser, with none of the files the last one kept
                self.tearDown()
                self.setUp()
            hidden = os.path.join(SITE, name)
            os.rename(hidden, hidden + '.away')
            try:
                self.browser.get(self.url)
                self.wait_for(lambda: name in self.js(
                    "return document.getElementById('message').textContent"), 'a word of ' + name)
            finally:
                os.rename(hidden + '.away', hidden)


if __name__ == '__main__':
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:], verbosity=2)
