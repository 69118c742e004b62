"""The three browser engines the site is tested in, behind one interface: Chromium through
chromedriver, WebKitGTK's MiniBrowser through WebKitWebDriver under a private Xvfb, and Firefox ESR
through its Marionette protocol with a private PulseAudio null sink. Points are CSS pixels of the
page's viewport; scripts are function bodies as WebDriver takes them (an asynchronous one answers
through its last argument)."""
import json
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import warnings

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.webkitgtk.service import Service as WebKitService

NAMES = ('chromium', 'webkit', 'firefox')

# Records, from before the page's own scripts run, what the page reports as an error, the loudest
# sample it sends its audio output and the loudest of its first second: through the worklet's
# port, or written by the script processor that stands in for it. The test's server puts it into
# every page it serves.
PROBE = """'use strict';
window.tot1Errors = [];
window.tot1Peak = 0;
window.tot1FirstSecondPeak = 0;
(function () {
  let sent = 0;
  const heard = (samples) => {
    for (const s of samples) {
      window.tot1Peak = Math.max(window.tot1Peak, Math.abs(s));
      if (sent++ < 48000) window.tot1FirstSecondPeak = window.tot1Peak;
    }
  };
  const keep = (text) => window.tot1Errors.push(String(text));
  addEventListener('error', (e) => keep(e.message ||
      'cannot load ' + (e.target && (e.target.src || e.target.href))), true);
  addEventListener('unhandledrejection', (e) =>
      keep('unhandled rejection: ' + (e.reason && e.reason.message || e.reason)));
  addEventListener('securitypolicyviolation', (e) =>
      keep('refused ' + e.blockedURI + ' by ' + e.violatedDirective));
  const error = console.error;
  console.error = function (...parts) {
    keep(parts.join(' '));
    return error.apply(this, parts);
  };
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (data, ...rest) {
    if (data instanceof Float32Array) heard(data);
    return post.call(this, data, ...rest);
  };
  const processing = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype,
                                                     'onaudioprocess');
  Object.defineProperty(ScriptProcessorNode.prototype, 'onaudioprocess', {
    get() { return processing.get.call(this); },
    set(handler) {
      processing.set.call(this, (e) => {
        handler(e);
        heard(e.outputBuffer.getChannelData(0));
      });
    },
  });
})();
"""
PROBE_NAME = 'tot1-test-probe.js'


def with_probe(html):
    """The page with the probe as its first script."""
    return html.replace('<script ', '<script src="%s"></script>\n<script ' % PROBE_NAME, 1)


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def wait_for_file(path, what, proc, log, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if os.path.exists(path) and os.path.getsize(path):
            with open(path) as f:
                return f.read()
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    raise RuntimeError('no %s (%s ended with %s): %s' % (what, proc.args[0], proc.poll(), log()))


def stop(proc):
    if proc and proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class Engine:
    """One browser session, where the name home, when given, is this machine's, as a home
    network's name would be. Subclasses say what their engine can do: quick_output (a stopped
    audio output runs again within a few tenths of a second), can_name_home (it takes a home
    name)."""
    quick_output = True
    can_name_home = True

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix='tot1-%s-' % self.name)
        self.kept_errors = []

    # --- what every engine does through the ones below ------------------------------------------
    def get(self, url):
        self.keep_errors()
        self.navigate(url)

    def reload(self):
        self.keep_errors()
        self.refresh()

    def keep_errors(self):
        try:
            self.kept_errors += self.js('return window.tot1Errors || []')
        except Exception:  # no page yet
            pass

    def errors(self):
        """What the pages shown so far reported as errors."""
        self.keep_errors()
        found, self.kept_errors = self.kept_errors + self.native_errors(), []
        return found

    def native_errors(self):
        return []

    def center(self, selector):
        r = self.js('const r = document.querySelector(arguments[0]).getBoundingClientRect();'
                    'return [r.x + r.width / 2, r.y + r.height / 2];', selector)
        return int(r[0]), int(r[1])

    def click_on(self, selector):
        self.click(*self.center(selector))

    def tap_on(self, selector):
        self.tap(*self.center(selector))

    def log(self):
        """The end of what the browser and its helpers wrote, to say why it would not start."""
        path = os.path.join(self.dir, 'browser.log')
        if not os.path.exists(path):
            return ''
        with open(path, errors='replace') as f:
            return f.read()[-4000:]

    def quit(self):
        self.close()
        shutil.rmtree(self.dir, ignore_errors=True)


class SeleniumEngine(Engine):
    """The engines driven through Selenium's WebDriver client."""

    def navigate(self, url):
        self.driver.get(url)

    def refresh(self):
        self.driver.refresh()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, *args):
        return self.driver.execute_async_script(script, *args)

    def keys(self, text):
        ActionChains(self.driver).send_keys(text).perform()

    def label(self, selector):
        return self.driver.find_element('css selector', selector).accessible_name

    def pointer(self, kind, x, y):
        actions = ActionBuilder(self.driver, mouse=PointerInput(kind, kind))
        actions.pointer_action.move_to_location(x, y).pointer_down().pointer_up()
        actions.perform()

    def click(self, x, y):
        self.pointer(interaction.POINTER_MOUSE, x, y)

    def tap(self, x, y):
        self.pointer(interaction.POINTER_TOUCH, x, y)

    def set_window_size(self, width, height):
        self.driver.set_window_size(width, height)

    def hide_for(self, seconds):
        """Hides the page behind a new tab for a while."""
        first = self.driver.current_window_handle
        self.driver.switch_to.new_window('tab')
        time.sleep(seconds)
        self.driver.close()
        self.driver.switch_to.window(first)

    def close(self):
        self.driver.quit()


class Chromium(SeleniumEngine):
    name = 'chromium'

    def __init__(self, home=None, arguments=()):
        super().__init__()
        options = webdriver.ChromeOptions()
        options.binary_location = '/usr/bin/chromium'
        for a in ['--headless=new', '--no-sandbox', '--disable-gpu', '--window-size=1000,800',
                  '--user-data-dir=' + os.path.join(self.dir, 'profile'), *arguments]:
            options.add_argument(a)
        if home:
            options.add_argument('--host-resolver-rules=MAP %s 127.0.0.1' % home)
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        self.driver = webdriver.Chrome(
            service=ChromeService('/usr/bin/chromedriver',
                                  log_path=os.path.join(self.dir, 'browser.log')),
            options=options)

    def native_errors(self):
        # less the browser's own asking for an icon that a page without one does not name
        return [e['message'] for e in self.driver.get_log('browser')
                if e['level'] == 'SEVERE' and '/favicon.ico ' not in e['message']]

    def touch_device(self, width, height):
        """From the next page on, a tablet's touch screen of that size."""
        self.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled',
                                    {'enabled': True, 'maxTouchPoints': 5})
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': 2, 'mobile': True})

    def tap(self, x, y):
        point = [{'x': x, 'y': y, 'id': 1}]
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                    {'type': 'touchStart', 'touchPoints': point})
        time.sleep(0.05)
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent',
                                    {'type': 'touchEnd', 'touchPoints': []})


class WebKit(SeleniumEngine):
    """MiniBrowser has no headless mode: it runs on an Xvfb display of its own. Its driver turns a
    touch action into mouse events. A new tab there is a window of its own that leaves the page
    shown: the page hides while its window is minimised."""
    name = 'webkit'
    can_name_home = False

    def __init__(self):
        super().__init__()
        self.log_file = open(os.path.join(self.dir, 'browser.log'), 'w')
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0',
                                      '1280x1024x24', '-nolisten', 'tcp'],
                                     pass_fds=[write], stdout=self.log_file,
                                     stderr=subprocess.STDOUT)
        os.close(write)
        with os.fdopen(read) as f:
            display = f.readline().strip()
        if not display:
            stop(self.xvfb)
            raise RuntimeError('Xvfb did not start')
        env = dict(os.environ, DISPLAY=':' + display)
        options = webdriver.WebKitGTKOptions()
        options.binary_location = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser'
        options.add_argument('--automation')
        service = WebKitService('/usr/bin/WebKitWebDriver', port=free_port(),
                                log_path=os.path.join(self.dir, 'driver.log'), env=env)
        self.service = service
        try:
            service.start()
            with warnings.catch_warnings():  # Selenium's own capability names
                warnings.simplefilter('ignore', DeprecationWarning)
                self.driver = webdriver.Remote(command_executor=service.service_url,
                                               options=options)
        except Exception:
            service.stop()
            stop(self.xvfb)
            raise
        self.driver.set_window_size(1000, 800)

    def touch_device(self, width, height):
        self.set_window_size(width, height)

    def hide_for(self, seconds):
        rect = self.driver.get_window_rect()
        self.driver.minimize_window()
        time.sleep(seconds)
        self.driver.set_window_rect(**rect)

    def close(self):
        try:
            super().close()
        finally:
            self.service.stop()
            stop(self.xvfb)
            self.log_file.close()


class Marionette:
    """Firefox's own remote protocol: length-prefixed JSON commands and answers."""

    def __init__(self, port):
        self.sock = socket.create_connection(('127.0.0.1', port), timeout=120)
        self.buffer = b''
        self.next_id = 0
        self.receive()  # the greeting

    def receive(self):
        while b':' not in self.buffer:
            self.fill()
        size, _, rest = self.buffer.partition(b':')
        self.buffer = rest
        while len(self.buffer) < int(size):
            self.fill()
        message, self.buffer = self.buffer[:int(size)], self.buffer[int(size):]
        return json.loads(message)

    def fill(self):
        data = self.sock.recv(65536)
        if not data:
            raise ConnectionError('Firefox closed its Marionette connection')
        self.buffer += data

    def send(self, command, params=None):
        self.next_id += 1
        data = json.dumps([0, self.next_id, command, params or {}]).encode()
        self.sock.sendall(b'%d:%s' % (len(data), data))
        while True:
            kind, message_id, error, result = self.receive()
            if kind == 1 and message_id == self.next_id:
                break
        if error:
            raise RuntimeError('%s: %s: %s' % (command, error.get('error'), error.get('message')))
        return result.get('value', result) if isinstance(result, dict) else result


FIREFOX_PREFS = {
    'marionette.port': 0,  # any free one, written to the profile's MarionetteActivePort
    # calls home fail at once
    'network.proxy.type': 1,
    'network.proxy.http': '127.0.0.1', 'network.proxy.http_port': 9,
    'network.proxy.ssl': '127.0.0.1', 'network.proxy.ssl_port': 9,
    'app.update.disabledForTesting': True,
    'browser.shell.checkDefaultBrowser': False,
    'browser.startup.homepage_override.mstone': 'ignore',
    'browser.startup.page': 0,
    'datareporting.policy.dataSubmissionEnabled': False,
    'toolkit.telemetry.reportingpolicy.firstRun': False,
    'dom.w3c_touch_events.enabled': 1,
    'remote.prefs.recommended': True,
}


class Firefox(Engine):
    """Headless Firefox ESR, with its sound through a PulseAudio null sink of its own at the page's
    rate (at another, its output's first start takes 1.9 s, not 0.5 s): without a sound server its
    AudioContext never runs. Through that sink a stopped output often takes 1.9 s to run again."""
    name = 'firefox'
    quick_output = False

    def __init__(self, home=None):
        super().__init__()
        self.log_file = open(os.path.join(self.dir, 'browser.log'), 'w')
        self.pulse = self.firefox = None
        try:
            self.start(home)
        except Exception:
            self.close()
            raise

    def start(self, home):
        pulse_dir = os.path.join(self.dir, 'pulse')
        os.mkdir(pulse_dir)
        socket_path = os.path.join(pulse_dir, 'native')
        env = dict(os.environ, HOME=self.dir, XDG_RUNTIME_DIR=pulse_dir,
                   PULSE_SERVER='unix:' + socket_path, MOZ_CRASHREPORTER_DISABLE='1')
        self.pulse = subprocess.Popen(
            ['pulseaudio', '--daemonize=no', '-n', '--exit-idle-time=-1', '--disable-shm=yes',
             '--use-pid-file=no', '--load=module-null-sink sink_name=null rate=48000',
             '--load=module-native-protocol-unix socket=%s auth-anonymous=1' % socket_path],
            env=env, stdout=self.log_file, stderr=subprocess.STDOUT)
        end = time.monotonic() + 20
        while not os.path.exists(socket_path):
            if self.pulse.poll() is not None or time.monotonic() > end:
                raise RuntimeError('PulseAudio did not start: ' + self.log())
            time.sleep(0.05)
        profile = os.path.join(self.dir, 'profile')
        os.mkdir(profile)
        with open(os.path.join(profile, 'user.js'), 'w') as f:
            prefs = dict(FIREFOX_PREFS)
            if home:  # this machine's name, reached past the proxy
                prefs.update({'network.dns.localDomains': home, 'network.proxy.no_proxies_on': home})
            for name, value in prefs.items():
                f.write('user_pref(%s, %s);\n' % (json.dumps(name), json.dumps(value)))
        self.firefox = subprocess.Popen(
            ['/usr/bin/firefox-esr', '--headless', '--marionette', '--no-remote', '--profile',
             profile, '--width', '1000', '--height', '800', 'about:blank'],
            env=env, stdout=self.log_file, stderr=subprocess.STDOUT, start_new_session=True)
        port = wait_for_file(os.path.join(profile, 'MarionetteActivePort'), 'Marionette port',
                             self.firefox, self.log)
        self.m = Marionette(int(port))
        self.m.send('WebDriver:NewSession', {'capabilities': {'alwaysMatch': {
            'pageLoadStrategy': 'normal', 'unhandledPromptBehavior': 'dismiss'}}})
        self.set_window_size(1000, 800)

    def navigate(self, url):
        self.m.send('WebDriver:Navigate', {'url': url})

    def refresh(self):
        self.m.send('WebDriver:Refresh')

    def js(self, script, *args):
        return self.m.send('WebDriver:ExecuteScript', {'script': script, 'args': list(args)})

    def js_async(self, script, *args):
        return self.m.send('WebDriver:ExecuteAsyncScript',
                           {'script': script, 'args': list(args)})

    def label(self, selector):
        element = self.m.send('WebDriver:FindElement', {'using': 'css selector', 'value': selector})
        return self.m.send('WebDriver:GetComputedLabel', {'id': next(iter(element.values()))})

    def act(self, source):
        self.m.send('WebDriver:PerformActions', {'actions': [source]})
        self.m.send('WebDriver:ReleaseActions')

    def keys(self, text):
        steps = []
        for c in text:
            steps += [{'type': 'keyDown', 'value': c}, {'type': 'keyUp', 'value': c}]
        self.act({'type': 'key', 'id': 'keyboard', 'actions': steps})

    def pointer(self, kind, x, y):
        self.act({'type': 'pointer', 'id': kind, 'parameters': {'pointerType': kind},
                  'actions': [{'type': 'pointerMove', 'x': x, 'y': y, 'origin': 'viewport'},
                              {'type': 'pointerDown', 'button': 0},
                              {'type': 'pointerUp', 'button': 0}]})

    def click(self, x, y):
        self.pointer('mouse', x, y)

    def tap(self, x, y):
        self.pointer('touch', x, y)

    def touch_device(self, width, height):
        self.set_window_size(width, height)

    def set_window_size(self, width, height):
        self.m.send('WebDriver:SetWindowRect', {'width': width, 'height': height})

    def hide_for(self, seconds):
        first = self.m.send('WebDriver:GetWindowHandle')
        tab = self.m.send('WebDriver:NewWindow', {'type': 'tab'})['handle']
        self.m.send('WebDriver:SwitchToWindow', {'handle': tab})
        time.sleep(seconds)
        self.m.send('WebDriver:CloseWindow')
        self.m.send('WebDriver:SwitchToWindow', {'handle': first})

    def close(self):
        if self.firefox and self.firefox.poll() is None:
            try:
                self.m.send('Marionette:Quit', {'flags': ['eForceQuit']})
                self.firefox.wait(20)
            except Exception:
                os.killpg(self.firefox.pid, signal.SIGTERM)
            stop(self.firefox)
        if hasattr(self, 'm'):
            self.m.sock.close()
        stop(self.pulse)
        self.log_file.close()


def start(name, **options):
    return {'chromium': Chromium, 'webkit': WebKit, 'firefox': Firefox}[name](**options)
