#!/usr/bin/env bash
# Lighthouse 12 (from npm, kept in a cache folder of its own) on the browser site, as a phone sees
# it (Lighthouse's mobile emulation and throttling) in Debian's Chromium: the site served on
# 127.0.0.1 with gzip, as a static host such as GitHub Pages serves it. Prints the four category
# scores (0–100) and the page's layout shift, blocking time and largest paint. Not run in CI.
#   bash bench/lighthouse.sh [SITE]   (after bash build.sh web; SITE: build/web)
set -euo pipefail
site=$(realpath "${1:-build/web}")
tools=${XDG_CACHE_HOME:-$HOME/.cache}/tot1-bench/lighthouse
if [ ! -x "$tools/node_modules/.bin/lighthouse" ]; then
    npm install --no-audit --no-fund --silent --prefix "$tools" lighthouse@12 >/dev/null
fi
out=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$out"' EXIT

python3 - "$site" "$out/port" <<'PY' &
import functools, gzip, http.server, io, os, sys

class Gzip(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        if 'gzip' not in self.headers.get('Accept-Encoding', '') or not os.path.isfile(path):
            return super().send_head()
        with open(path, 'rb') as f:
            body = gzip.compress(f.read(), 6)
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Cache-Control', 'max-age=600')  # GitHub Pages' ten minutes
        self.end_headers()
        return io.BytesIO(body)

Gzip.extensions_map['.wasm'] = 'application/wasm'
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0),
                                         functools.partial(Gzip, directory=sys.argv[1]))
with open(sys.argv[2] + '.new', 'w') as f:
    f.write(str(server.server_address[1]))
os.rename(sys.argv[2] + '.new', sys.argv[2])
server.serve_forever()
PY
server=$!
for _ in $(seq 100); do [ -f "$out/port" ] && break; sleep 0.1; done

CHROME_PATH=${CHROME_PATH:-/usr/bin/chromium} "$tools/node_modules/.bin/lighthouse" \
    "http://127.0.0.1:$(cat "$out/port")/" --quiet --form-factor=mobile \
    --chrome-flags="--headless=new --no-sandbox" --output=json --output-path="$out/report.json"

python3 - "$out/report.json" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))
print('Lighthouse %s, %s' % (report['lighthouseVersion'], report['configSettings']['formFactor']))
for key, category in report['categories'].items():
    print('%-15s %3d' % (key, round(category['score'] * 100)))
    for ref in category['auditRefs'] if key != 'performance' else []:  # its metrics below
        audit = report['audits'][ref['id']]
        if ref['weight'] and audit['score'] is not None and audit['score'] < 1:
            print('  %s: %s' % (audit['id'], audit.get('displayValue', audit['score'])))
for key in ['cumulative-layout-shift', 'total-blocking-time', 'largest-contentful-paint']:
    print('%s: %s' % (key, report['audits'][key]['displayValue']))
PY
