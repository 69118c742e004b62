#!/usr/bin/python3
"""Puts each language of the run directory into the site: its folder's files (catalog, fonts,
pictures, clips) and its clip programs' images in SITE/<code>/, with words.json, the page's own
words in that language (its catalog's messages in the context "page"), and manifest.webmanifest,
the site's manifest with its description in that language, which starts the app in it, and
clips.json and recorder.json, the recorder's words of each clip (from the folder's clips.tsv) and
its own words (the catalog's messages in the context "recorder"). Prints the
site's list of the languages, as files.json holds it: by code, the language's name in itself and
its files by kind (data, clips, images), as the page fetches English's for each route.
Usage: site_languages.py RUN_DIR IMAGE_DIR SITE"""
import json
import os
import shutil
import struct
import sys

def page_words(mo, wanted='page'):
    """The messages of a GNU .mo catalog in a context, by their English text."""
    with open(mo, 'rb') as f:
        data = f.read()
    order = {b'\xde\x12\x04\x95': '<', b'\x95\x04\x12\xde': '>'}.get(data[:4])
    if order is None:
        sys.exit('site_languages.py: %s is not a message catalog' % mo)
    count, originals, translations = struct.unpack(order + '3I', data[8:20])
    words = {}
    def text(table, k):
        length, at = struct.unpack(order + '2I', data[table + 8 * k:table + 8 * k + 8])
        return data[at:at + length].decode()
    for k in range(count):
        context, _, english = text(originals, k).partition('\x04')
        if context == wanted and english:
            words[english] = text(translations, k)
    return words


def manifest(site, code, words):
    """The site's manifest for the language's folder: its description, and the app started in
    the language, its addresses taken from the folder to the site's."""
    with open(os.path.join(site, 'manifest.webmanifest'), encoding='utf-8') as f:
        m = json.load(f)
    english = m['description']
    m.update(lang=code.replace('_', '-'), description=words.get(english, english),
             start_url='../?lang=' + code, scope='../')
    for icon in m['icons']:
        icon['src'] = '../' + icon['src']
    return m


def main():
    run, images, site = sys.argv[1:4]
    languages = {}
    for code in sorted(os.listdir(run)):
        folder = os.path.join(run, code)
        if not os.path.isfile(os.path.join(folder, 'tot1.mo')):
            continue
        out = os.path.join(site, code)
        os.makedirs(out)
        kinds = {'data': [], 'clips': [], 'images': []}
        # the program's files: its catalog, its clips, and its own of English's other files in the
        # site (the run folder's .exe files are the desktop's clip programs: the site takes their
        # images)
        for name in sorted(os.listdir(folder)):
            if name.endswith('.exe') or not (name == 'tot1.mo' or name.endswith('.voc') or
                                             os.path.isfile(os.path.join(site, name))):
                continue
            shutil.copy(os.path.join(folder, name), out)
            kinds['clips' if name.endswith('.voc') else 'data'].append(name)
        own_images = os.path.join(images, code)
        if os.path.isdir(own_images):
            for name in sorted(os.listdir(own_images)):
                if name.endswith('.exe'):
                    shutil.copy(os.path.join(own_images, name), out)
                    kinds['images'].append(name)
        words = page_words(os.path.join(folder, 'tot1.mo'))
        with open(os.path.join(out, 'words.json'), 'w', encoding='utf-8') as f:
            json.dump(words, f, ensure_ascii=False, sort_keys=True)
        with open(os.path.join(out, 'recorder.json'), 'w', encoding='utf-8') as f:
            json.dump(page_words(os.path.join(folder, 'tot1.mo'), 'recorder'), f,
                      ensure_ascii=False, sort_keys=True)
        clips = os.path.join(folder, 'clips.tsv')  # the recorder's words of each clip, if any
        said = {}
        if os.path.isfile(clips):
            with open(clips, encoding='utf-8') as f:
                said = dict(line.rstrip('\n').split('\t', 1) for line in f
                            if line.strip() and not line.startswith('#'))
        with open(os.path.join(out, 'clips.json'), 'w', encoding='utf-8') as f:
            json.dump(said, f, ensure_ascii=False, sort_keys=True)
        with open(os.path.join(out, 'manifest.webmanifest'), 'w', encoding='utf-8') as f:
            json.dump(manifest(site, code, words), f, ensure_ascii=False, indent=2)
        languages[code] = {'name': words.get('English', code), **kinds}
    print(json.dumps(languages, ensure_ascii=False))


main()
