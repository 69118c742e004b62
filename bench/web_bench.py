#!/usr/bin/python3
"""The browser site's sizes and speed: what it sends, compressed (gzip -9), on a first visit to
each route and before the title can show; from the Play tap to the program's first frame; and the
processor time headless Chromium takes waiting at the title, on both routes, beside a blank page in
the same run.
Usage: bench/web_bench.py SITE [SECONDS] [RUNS]   (after bash build.sh web; SITE: build/web)"""
import functools
import gzip
import http.server
import json
import os
import re
import shutil
import statistics
import sys
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SITE = sys.argv[1]
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
RUNS = int(sys.argv[3]) if len(sys.argv) > 3 else 3
TICK = os.sysconf('SC_CLK_TCK')


def compressed(name):
    with open(os.path.join(SITE, name), 'rb') as f:
        return len(gzip.compress(f.read(), 9))


def sizes():
    """What a first visit sends on each route: the files the service worker keeps at install
    (the list in sw.js), the data files and the route's own, in English and in each language; and
    what comes before the title can show."""
    names = sorted(os.path.relpath(os.path.join(d, f), SITE)
                   for d, _, fs in os.walk(SITE) for f in fs)
    every = {n: compressed(n) for n in names}
    with open(os.path.join(SITE, 'files.json')) as f:
        lists = json.load(f)
    with open(os.path.join(SITE, 'sw.js')) as f:
        kept = re.search(r'const files = \[(.*)\];', f.read()).group(1)
    installed = ['sw.js'] + [n for n in json.loads('[' + kept + ']') if n != './']
    page = ['index.html', 'tot1.css', 'page.js', 'recorder.js', 'recorder.css', 'tot1.js',
            'tot1.wasm', 'worklet.js', 'files.json', 'manifest.webmanifest',
            'icons/tot1-64.png'] + lists['data']
    routes = {'card': lists['clips'] + lists['renderer'], 'speaker': lists['images']}
    mb = lambda b: '%.3f MB' % (b / 1e6)
    print('all files of the site:        ', mb(sum(every.values())))
    for route, own in routes.items():
        visit = set(installed + own + lists['data'])
        print('%-7s first visit sends:   ' % route, mb(sum(every[n] for n in visit)))
        print('%-7s before the title:    ' % route, mb(sum(every[n] for n in set(page + own))))
    for n in ['tot1.wasm', 'tot1.js'] + lists['renderer']:
        print('  %-16s' % n, mb(every[n]))
    # in another language: its own files in place of English's, and its catalog and the page's
    # words, which English has none of
    for code, language in lists.get('languages', {}).items():
        theirs = set(language['data'] + language['clips'] + language['images'])
        mine = lambda names: [code + '/' + n if n in theirs else n for n in names]
        extra = [code + '/' + n for n in language['data'] if n not in lists['data']]
        extra.append(code + '/words.json')
        for route, own in routes.items():
            visit = set(installed + mine(own + lists['data']) + extra)
            print('%-5s %-7s first visit sends:' % (code, route), mb(sum(every[n] for n in visit)))


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def cpu_seconds(profile):
    """Processor time of every process of the browser (its command line names its profile)."""
    total = 0
    for pid in filter(str.isdigit, os.listdir('/proc')):
        try:
            with open('/proc/%s/cmdline' % pid, 'rb') as f:
                if profile.encode() not in f.read():
                    continue
            with open('/proc/%s/stat' % pid) as f:
                fields = f.read().rsplit(')', 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            continue
    return total / TICK


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for a in ['--headless=new', '--no-sandbox', '--disable-gpu', '--window-size=1000,800',
              '--user-data-dir=' + profile]:
        options.add_argument(a)
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)


def run(url, query):
    profile = tempfile.mkdtemp(prefix='tot1-bench-')
    b = browser(profile)
    try:
        b.get(url + 'blank.html')
        time.sleep(2)
        start = cpu_seconds(profile)
        time.sleep(SECONDS)
        blank = (cpu_seconds(profile) - start) / SECONDS
        b.get(url + query)
        end = time.monotonic() + 30
        while b.execute_script("return document.getElementById('play').disabled"):
            if time.monotonic() > end:
                raise RuntimeError('the page did not load')
            time.sleep(0.05)
        b.find_element('id', 'play').click()
        while not b.execute_script('return window.tot1FirstFrameMs'):
            time.sleep(0.05)
        first = b.execute_script('return window.tot1FirstFrameMs')
        time.sleep(8)  # the title built, its jingle over, the tune playing on the card route
        start = cpu_seconds(profile)
        time.sleep(SECONDS)
        title = (cpu_seconds(profile) - start) / SECONDS
        return first, blank, title
    finally:
        b.quit()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    sizes()
    served = tempfile.mkdtemp(prefix='tot1-bench-site-')
    shutil.copytree(SITE, served, dirs_exist_ok=True)
    with open(os.path.join(served, 'blank.html'), 'w') as f:
        f.write('<!DOCTYPE html><title>blank</title>\n')
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0),
                                             functools.partial(Quiet, directory=served))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    url = 'http://127.0.0.1:%d/' % server.server_address[1]
    try:
        for route, query in [('card', ''), ('speaker', '?speaker')]:
            runs = [run(url, query) for _ in range(RUNS)]
            first, blank, title = (statistics.median(r[k] for r in runs) for k in range(3))
            print('%-7s Play to first frame %6.0f ms; CPU blank page %.1f %%, at the title %.1f %%'
                  ' (%.1f %% above), medians of %d' % (route, first, 100 * blank, 100 * title,
                                                       100 * (title - blank), RUNS))
    finally:
        server.shutdown()
        shutil.rmtree(served, ignore_errors=True)


if __name__ == '__main__':
    main()
