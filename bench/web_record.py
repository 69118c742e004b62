#!/usr/bin/python3
"""The page's recorder at a parent's pace: all 29 clips recorded in headless Chromium from a fake
microphone that says a phrase every 4 s (espeak-ng, made here), a second's pause to read the next
words before each Record; prints the time from the first Record to the last clip kept, the level
of the recorded clips against the built-in ones, and what the recordings add to the site's
IndexedDB.
Usage: bench/web_record.py SITE   (after bash build.sh web; SITE: build/web)"""
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
import engines  # noqa: E402
import recorded  # noqa: E402
from selenium.webdriver.common.actions.action_builder import ActionBuilder  # noqa: E402

SITE = sys.argv[1]

USAGE = """
const done = arguments[arguments.length - 1];
navigator.storage.estimate().then((e) => done(e.usageDetails.indexedDB || 0));
"""


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def microphone(directory):
    """A recording of the phrase, then silence, 4 s in all."""
    samples, rate = recorded.spoken('Well done!', directory)
    path = os.path.join(directory, 'microphone.wav')
    recorded.wav(path, rate, [0] * (rate // 2) + list(samples) +
                 [0] * (4 * rate - rate // 2 - len(samples)))
    return path


def main():
    directory = tempfile.mkdtemp(prefix='tot1-record-bench-')
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0),
                                             functools.partial(Quiet, directory=SITE))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = 'http://127.0.0.1:%d/' % server.server_address[1]
    b = engines.Chromium(arguments=['--use-fake-ui-for-media-stream',
                                    '--use-fake-device-for-media-stream',
                                    '--use-file-for-fake-audio-capture=' + microphone(directory)])
    status = lambda: b.js("return document.getElementById('rec-status').textContent")
    busy = lambda: b.js("return document.getElementById('rec-record').disabled")
    try:
        b.get(url)
        while b.js("return document.getElementById('play').disabled"):
            time.sleep(0.05)
        before = b.js_async(USAGE)
        x, y = b.center('#rec-open')
        hold = ActionBuilder(b.driver)
        hold.pointer_action.move_to_location(x, y).pointer_down().pause(2.3).pointer_up()
        hold.perform()
        while 'Press Record' not in status():
            time.sleep(0.05)
        refused = []
        start = time.monotonic()
        for k in range(29):
            time.sleep(1.0)  # reading the words
            b.click_on('#rec-record')
            while not busy():
                time.sleep(0.01)
            while busy():
                time.sleep(0.05)
            if not status().startswith('Kept'):
                refused.append((k, status()))
            if k < 28:
                b.click_on('#rec-next')
        seconds = time.monotonic() - start
        clips = {key: bytes(v) for key, v in b.js_async(recorded.KEPT).items()}
        after = b.js_async(USAGE)
    finally:
        b.quit()
        server.shutdown()
        shutil.rmtree(directory, ignore_errors=True)
    level = lambda voc: recorded.level_db(recorded.voc_samples(voc)[0])
    builtin = []
    for key in clips:
        with open(os.path.join(SITE, key.split('/')[1] + '.voc'), 'rb') as f:
            builtin.append(level(f.read()))
    own = [level(v) for v in clips.values()]
    print('29 clips recorded in %.1f s (%.1f s a clip), %d kept, %d refused %s' %
          (seconds, seconds / 29, len(clips), len(refused), refused))
    print('level of the recorded clips %.1f dBFS (%.1f to %.1f), of the built-in ones %.1f dBFS'
          % (sum(own) / len(own), min(own), max(own),
             sum(builtin) / len(builtin)))
    print('the clips hold %d bytes; the site\'s IndexedDB grew by %d bytes' %
          (sum(len(v) for v in clips.values()), after - before))


main()
