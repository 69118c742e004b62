"""What the tests and the bench of the page's recorder share: the spoken recordings its fake
microphone plays, the clips it keeps as a script reads them, and their level."""
import array
import math
import os
import subprocess
import wave

# The recorder's kept clips, key → bytes as a list.
KEPT = """
const done = arguments[arguments.length - 1];
const request = indexedDB.open('tot1-voice', 1);
request.onupgradeneeded = () => request.result.createObjectStore('clips');
request.onsuccess = () => {
  const all = {};
  const cursor = request.result.transaction('clips').objectStore('clips').openCursor();
  cursor.onsuccess = () => {
    const c = cursor.result;
    if (!c) return done(all);
    all[c.key] = Array.from(c.value);
    c.continue();
  };
};
"""


def wav(path, rate, samples):
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(array.array('h', samples).tobytes())


def spoken(text, directory):
    """espeak-ng's samples of the text, and their rate."""
    path = os.path.join(directory, 'spoken.wav')
    subprocess.run(['espeak-ng', '-v', 'en', '-w', path, text], check=True)
    with wave.open(path) as w:
        return array.array('h', w.readframes(w.getnframes())), w.getframerate()


def voc_samples(voc):
    """The 8-bit samples of a Creative Voice file of one sound block, and its rate."""
    at = voc[20] | voc[21] << 8
    assert voc[at] == 1
    size = voc[at + 1] | voc[at + 2] << 8 | voc[at + 3] << 16
    return voc[at + 6:at + 4 + size], round(1000000 / (256 - voc[at + 4]))


def level_db(samples):
    """The RMS level of 8-bit samples over their louder half, in dBFS."""
    values = sorted(((s - 128) / 128) ** 2 for s in samples)
    loud = values[len(values) // 2:]
    return 10 * math.log10(sum(loud) / len(loud))
