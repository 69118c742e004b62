#!/usr/bin/env python3
"""How clearly each candidate voice speaks each language's clips, as Whisper hears them.

Every clip text of a language is spoken by each candidate voice, made into a clip by the same
chain as the shipped clips (sox's compander and resampling with the data build's settings, then
the build's make_voc: 8-bit VOC at 12048 Hz), and the VOC's samples, at Whisper's 16 kHz, are transcribed by
openai/whisper-small with the language given. A clip counts as heard when the transcript, in
lower case without punctuation, is its words, or for a digit its numeral, or for a letter the
letter itself. Prints one row a voice: digits heard of 10, clips heard of 29, and what was heard
instead of each missed clip.

    python3 bench/voices/measure.py BUILD_DIR [--lang CODE ...] [--voice SPEC ...]
            [--keep DIR]

A voice SPEC is ENGINE:NAME[:ARGS]: espeak-ng:de+f3:-p 70 -s 140, festival:lp_diphone,
flite:awb, piper:en_US-ljspeech-medium (from the model hub's rhasspy/piper-voices). --keep DIR
leaves each voice's clips (DIR/CODE/VOICE/NAME.voc and the levelled NAME.flac before the 8-bit
step) for listening or for the pocketsphinx measure (bench/voice_clarity.sh).
"""

import argparse
import os
import re
import shlex
import subprocess
import sys
import tempfile
import unicodedata
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

# Whisper's language, espeak-ng's voice and the other candidates of each language.
LANGUAGES = {
    "en": ("en", "en-us", ["flite:awb", "piper:en_US-ljspeech-medium", "piper:en_US-john-medium",
                           "piper:en_GB-cori-high"]),
    "es": ("es", "es", []),
    "fr": ("fr", "fr-fr", []),
    "de": ("de", "de", []),
    "pt_BR": ("pt", "pt-br", []),
    "it": ("it", "it", ["festival:lp_diphone", "festival:pc_diphone"]),
    "ru": ("ru", "ru", ["festival:msu_ru_nsh_clunits"]),
    "pl": ("pl", "pl", []),
    "nl": ("nl", "nl", []),
    "tr": ("tr", "tr", []),
    "id": ("id", "id", []),
}
# espeak-ng's own voice, its female variant, slower, and raised and slower.
ESPEAK_VARIANTS = ["{v}", "{v}+f3", "{v}:-s 130", "{v}+f3:-p 70 -s 130"]
DIGITS = ["ZERO", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
LETTERS = {"a": "a", "b": "b", "c": "c"}


def clips_of(code):
    """[(name, words, other spellings)] of a language, in the order of its file (English: the
    data build's)."""
    if code == "en":
        text = (ROOT / "data/CMakeLists.txt").read_text()
        return [(n, w, []) for n, w in re.findall(r'^tot1_clip\(([A-Za-z0-9]+) "(.*)"\)', text, re.M)]
    rows = []
    for line in (ROOT / "data/voice" / code / "clips.tsv").read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            name, words, *other = line.split("\t")
            rows.append((name, words, other[0].split("|") if other else []))
    return rows


def voice_effects():
    """The sox effects the data build levels and resamples every clip with."""
    text = (ROOT / "data/CMakeLists.txt").read_text()
    return [arg for name in ("LEVEL", "RATE")
            for arg in shlex.split(re.search(rf"^set\(TOT1_VOICE_{name} (.*)\)$", text, re.M)[1])]


def normal(text):
    """TEXT in lower case without punctuation or spaces ("noch mal" and "nochmal" are one)."""
    text = unicodedata.normalize("NFC", text).lower()
    return "".join(ch for ch in text if unicodedata.category(ch)[0] not in "PSZ")


def accepted(name, words, other):
    ok = {normal(w) for w in [words, *other]}
    if name in DIGITS:
        ok.add(str(DIGITS.index(name)))
    if name in LETTERS:
        ok.add(LETTERS[name])
    return ok


class Piper:
    def __init__(self):
        self.voices = {}

    def speak(self, name, text, out):
        if name not in self.voices:
            from huggingface_hub import hf_hub_download
            from piper import PiperVoice
            lang, speaker, quality = name.split("-")
            base = f"{lang.split('_')[0]}/{lang}/{speaker}/{quality}/{name}.onnx"
            model = hf_hub_download("rhasspy/piper-voices", base)
            config = hf_hub_download("rhasspy/piper-voices", base + ".json")
            self.voices[name] = PiperVoice.load(model, config_path=config)
        with wave.open(str(out), "wb") as w:
            self.voices[name].synthesize_wav(text, w)


PIPER = Piper()


def speak(spec, text, out, work):
    engine, _, rest = spec.partition(":")
    name, _, args = rest.partition(":")
    args = shlex.split(args)
    if engine == "espeak-ng":
        subprocess.run(["espeak-ng", "-v", name, *args, "-w", out, text], check=True)
    elif engine == "festival":
        # the Italian voices read Latin-1 text, the Russian one UTF-8
        encoding = "latin-1" if name in ("lp_diphone", "pc_diphone") else "utf-8"
        words = Path(work) / "words.txt"
        words.write_bytes((text + "\n").encode(encoding))
        subprocess.run(["text2wave", "-eval", f"(voice_{name})", *args, "-o", out, words],
                       check=True)
    elif engine == "flite":
        subprocess.run(["flite", "-voice", name, *args, "-t", text, "-o", out], check=True)
    elif engine == "piper":
        PIPER.speak(name, text, out)
    else:
        sys.exit(f"unknown engine {engine}")


def make_clips(spec, clips, build, work, keep):
    """Each clip of SPEC as the data build would make it; returns [(name, 16 kHz samples)]."""
    import numpy
    import soundfile
    # half a second of silence before and after each clip, as a child hears it after a pause:
    # Whisper misses more first sounds of a clip that starts at once
    pause = numpy.zeros(8000, dtype="float32")
    effects = voice_effects()
    made = []
    for name, words, _ in clips:
        raw, levelled = f"{work}/raw.wav", f"{work}/level.wav"
        voc, heard = f"{work}/{name}.voc", f"{work}/heard.wav"
        speak(spec, words, raw, work)
        subprocess.run(["sox", "-D", raw, "-e", "floating-point", "-b", "32", levelled, *effects],
                       check=True)
        subprocess.run([f"{build}/data/make_voc", levelled, voc], check=True)
        subprocess.run(["sox", "-D", voc, "-r", "16000", "-b", "16", "-e", "signed-integer",
                        heard], check=True)
        samples, _ = soundfile.read(heard, dtype="float32")
        made.append((name, numpy.concatenate([pause, samples, pause])))
        if keep:
            keep.mkdir(parents=True, exist_ok=True)
            os.replace(voc, keep / f"{name}.voc")
            subprocess.run(["sox", "-D", levelled, "-b", "16", keep / f"{name}.flac"], check=True)
    return made


class Whisper:
    def __init__(self, model="openai/whisper-small"):
        import torch
        from transformers import WhisperForConditionalGeneration, WhisperProcessor
        self.torch = torch
        self.processor = WhisperProcessor.from_pretrained(model)
        self.model = WhisperForConditionalGeneration.from_pretrained(model).eval()

    def hear(self, sounds, language):
        inputs = self.processor(sounds, sampling_rate=16000, return_tensors="pt")
        with self.torch.no_grad():
            ids = self.model.generate(inputs.input_features, language=language,
                                      task="transcribe", num_beams=1, max_new_tokens=40)
        return self.processor.batch_decode(ids, skip_special_tokens=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--lang", action="append", choices=list(LANGUAGES))
    parser.add_argument("--voice", action="append", help="only these voices")
    parser.add_argument("--keep", type=Path)
    opts = parser.parse_args()
    build = Path(opts.build).resolve()
    whisper = Whisper()
    print(f"{'language':8} {'voice':44} {'digits':>6} {'clips':>6}", flush=True)
    for code in opts.lang or LANGUAGES:
        language, espeak, others = LANGUAGES[code]
        voices = opts.voice or ([f"espeak-ng:{v.format(v=espeak)}" for v in ESPEAK_VARIANTS]
                                + others)
        clips = clips_of(code)
        for spec in voices:
            keep = opts.keep / code / re.sub(r"[^A-Za-z0-9_.+-]+", "_", spec) if opts.keep else None
            with tempfile.TemporaryDirectory() as work:
                made = make_clips(spec, clips, build, work, keep)
            heard = whisper.hear([s for _, s in made], language)
            digits = right = 0
            missed = []
            for (name, words, other), text in zip(clips, heard):
                if normal(text) in accepted(name, words, other):
                    right += 1
                    digits += name in DIGITS
                else:
                    missed.append(f"{name} {words!r} as {text.strip()!r}")
            print(f"{code:8} {spec:44} {digits:>3}/10 {right:>3}/{len(clips)}", flush=True)
            for m in missed:
                print(f"{'':10}{m}", flush=True)


if __name__ == "__main__":
    main()
