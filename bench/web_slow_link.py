#!/usr/bin/python3
"""The browser site on a slow link: headless Chromium with the network emulated by CDP (400 ms
latency, 400 kbit/s each way unless given) in every target, the page's workers and service worker
too, the site served gzip-compressed as a static host serves it. One first visit to the card
route (a fresh profile): the bytes the server sends until the service worker has kept the route's
files, when the Play button is ready, from the Play tap to the first frame and to the first sound,
and whether the tune, which the program plays alone for its first second and a half, is heard.
Usage: bench/web_slow_link.py SITE [LATENCY_MS] [KBIT_PER_S] [plain]   (after bash build.sh web;
needs Debian's python3-websocket; plain: served uncompressed, as python3 -m http.server does)"""
import functools
import gzip
import http.server
import itertools
import json
import os
import shutil
import sys
import tempfile
import threading
import time

import urllib.request

import websocket
from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SITE = sys.argv[1]
LATENCY_MS = float(sys.argv[2]) if len(sys.argv) > 2 else 400
KBIT = float(sys.argv[3]) if len(sys.argv) > 3 else 400
GZIP = sys.argv[4:5] != ['plain']

# When the Play button becomes ready, and when the page first sends its output a loud sample.
WATCH = """
window.benchPlayReady = 0;
window.benchSound = 0;
window.benchFirstSecondPeak = 0; // of the first 48000 samples sent: the tune, alone at the start
let sent = 0;
const watch = setInterval(() => {
  const play = document.getElementById('play');
  if (play && !play.disabled) {
    window.benchPlayReady = performance.now();
    clearInterval(watch);
  }
}, 10);
const post = MessagePort.prototype.postMessage;
MessagePort.prototype.postMessage = function (data, ...rest) {
  if (data instanceof Float32Array) {
    if (!window.benchSound && data.some((s) => Math.abs(s) > 0.05)) {
      window.benchSound = performance.now();
    }
    for (const s of data) {
      if (sent++ < 48000) {
        window.benchFirstSecondPeak = Math.max(window.benchFirstSecondPeak, Math.abs(s));
      }
    }
  }
  return post.call(this, data, ...rest);
};
"""

KEPT = """
const done = arguments[arguments.length - 1];
caches.keys().then(async (names) => {
  const all = [];
  for (const n of names) {
    for (const r of await (await caches.open(n)).keys()) all.push(new URL(r.url).pathname.slice(1));
  }
  done(all);
}).catch(() => done([]));
"""


class Emulation:
    """The slow link in every target of the browser: each page, worker and service worker is
    attached as it starts, paused until its network is emulated."""

    def __init__(self, debugger_address, conditions):
        with urllib.request.urlopen('http://%s/json/version' % debugger_address) as r:
            endpoint = json.load(r)['webSocketDebuggerUrl']
        self.ws = websocket.create_connection(endpoint, suppress_origin=True)
        self.conditions = conditions
        self.ids = itertools.count(1)
        self.targets = []
        threading.Thread(target=self.listen, daemon=True).start()
        self.send('Target.setAutoAttach',
                  {'autoAttach': True, 'waitForDebuggerOnStart': True, 'flatten': True})

    def send(self, method, params, session=None):
        message = {'id': next(self.ids), 'method': method, 'params': params}
        if session:
            message['sessionId'] = session
        self.ws.send(json.dumps(message))

    def listen(self):
        while True:
            try:
                message = json.loads(self.ws.recv())
            except (websocket.WebSocketException, OSError):
                return
            if message.get('method') != 'Target.attachedToTarget':
                continue
            session = message['params']['sessionId']
            self.targets.append(message['params']['targetInfo']['type'])
            self.send('Network.enable', {}, session)
            self.send('Network.emulateNetworkConditions', self.conditions, session)
            self.send('Target.setAutoAttach',
                      {'autoAttach': True, 'waitForDebuggerOnStart': True, 'flatten': True},
                      session)
            self.send('Runtime.runIfWaitingForDebugger', {}, session)


class Counting(http.server.SimpleHTTPRequestHandler):
    """Serves each file as a static host such as GitHub Pages does (gzip-compressed when the
    browser takes it, fresh for 10 minutes, with a validator), and counts the bytes it sends."""
    sent = 0
    requests = []
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        if not os.path.isfile(path):
            self.send_error(404)
            return
        with open(path, 'rb') as f:
            body = f.read()
        gzipped = GZIP and 'gzip' in self.headers.get('Accept-Encoding', '')
        if gzipped:
            body = gzip.compress(body, 9)
        tag = '"%x-%x-%d"' % (int(os.stat(path).st_mtime), len(body), gzipped)
        fresh = self.headers.get('If-None-Match') == tag
        self.send_response(304 if fresh else 200)
        self.send_header('ETag', tag)
        self.send_header('Cache-Control', 'max-age=600')
        if fresh:
            self.end_headers()
            body = b''
        else:
            self.send_header('Content-Type', self.guess_type(path))
            if gzipped:
                self.send_header('Content-Encoding', 'gzip')
            self.send_header('Content-Length', str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        with Counting.lock:
            Counting.sent += len(body)
            Counting.requests.append((time.monotonic(), self.path, len(body)))


def main():
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0),
                                             functools.partial(Counting, directory=SITE))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = 'http://127.0.0.1:%d/' % server.server_address[1]
    profile = tempfile.mkdtemp(prefix='tot1-bench-')
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for a in ['--headless=new', '--no-sandbox', '--disable-gpu', '--window-size=1000,800',
              '--user-data-dir=' + profile]:
        options.add_argument(a)
    b = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
    try:
        rate = KBIT * 1000 / 8
        emulation = Emulation(b.capabilities['goog:chromeOptions']['debuggerAddress'], {
            'offline': False, 'latency': LATENCY_MS, 'downloadThroughput': rate,
            'uploadThroughput': rate})
        time.sleep(1)  # the blank page attached
        b.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': WATCH})
        start = time.monotonic()
        b.get(url)
        end = start + 300
        while not b.execute_script('return window.benchPlayReady'):
            if time.monotonic() > end:
                raise RuntimeError('the Play button never became ready')
            time.sleep(0.05)
        ready = b.execute_script('return window.benchPlayReady') / 1000
        tapped = b.execute_script('return performance.now()')
        b.find_element('id', 'play').click()
        while not (b.execute_script('return window.tot1FirstFrameMs') and
                   b.execute_script('return window.benchSound')):
            if time.monotonic() > end:
                raise RuntimeError('no first frame or no sound')
            time.sleep(0.05)
        first = b.execute_script('return window.tot1FirstFrameMs') / 1000
        sound = (b.execute_script('return window.benchSound') - tapped) / 1000
        time.sleep(1.5)  # the first second sent
        peak = b.execute_script('return window.benchFirstSecondPeak')
        # the first visit ends once the service worker has kept the route's files and the
        # server has been quiet for 3 s
        while True:
            kept = b.execute_async_script(KEPT)
            with Counting.lock:
                last = Counting.requests[-1][0]
            if 'pt.voc' in kept and time.monotonic() - last > 3:
                break
            if time.monotonic() > end:
                raise RuntimeError('the service worker did not keep the route')
            time.sleep(0.5)
        with Counting.lock:
            sent, count = Counting.sent, len(Counting.requests)
        print('network: %.0f ms latency, %.0f kbit/s; site %s' % (LATENCY_MS, KBIT, SITE))
        print('card first visit sends   %.3f MB (%s) in %d requests' %
              (sent / 1e6, 'gzip' if GZIP else 'plain', count))
        print('Play ready after         %.1f s' % ready)
        print('Play to first frame      %.2f s' % first)
        print('Play to first sound      %.2f s' % sound)
        print('first second\'s peak     %.3f (the tune %s)' % (
            peak, 'heard with the title' if peak > 0.05 else 'silent'))
        print('targets emulated:        ', ', '.join(sorted(emulation.targets)))
    finally:
        b.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == '__main__':
    main()
