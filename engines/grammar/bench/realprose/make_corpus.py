#!/usr/bin/env python3
"""Cuts a clean corpus of correct Russian sentences out of installed Debian packages.

Sources: the Russian gettext catalogues named in catalogues.txt (read with msgunfmt), the
fortunes of fortunes-ru without verse and the manual pages of manpages-ru. Only whole sentences
are kept (a capital first, a stop last, 4 to 40 words, no Latin letters, digits, markup or
unpaired brackets and quotes), each once. The sentences are shuffled with seed 401 and the first
third is set aside: aside.txt is for the figures only, work.txt for finding causes. Each file
holds one sentence per paragraph, the form `velthost --bench` reads.

Nothing is fetched: the packages' files are read under ROOT (the installed system, or a folder
that `dpkg-deb -x` filled).
"""
import argparse
import glob
import gzip
import os
import random
import re
import subprocess
import sys

SEED = 401


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--root', default='/', help='where the packages are installed (default /)')
    ap.add_argument('--catalogues', default=os.path.join(here, 'catalogues.txt'))
    ap.add_argument('--out', required=True, help='folder for aside.txt, work.txt, sources.txt')
    args = ap.parse_args()

    sentences = {}  # clean sentence -> its first source
    drawn = set()  # every sentence the split is drawn over, verse too
    counts = {}

    def take(text, source, keep=True):
        text = re.sub(r'\s+', ' ', text)
        for sent in re.split(r'(?<=[.!?])\s+(?=[А-ЯЁ«])', text):
            sent = sent.strip()
            if not re.match(r'^[А-ЯЁ][а-яё]', sent):
                continue
            if not re.search(r'[а-яё»)][.!?]$', sent):
                continue
            if re.search(r'[%$<>{}\[\]\\|_=@#/*`~^"+]|--|\.\.|&|\d', sent):
                continue
            if re.search(r'[A-Za-z]', sent):
                continue
            if not 4 <= len(sent.split()) <= 40:
                continue
            if sent.count('«') != sent.count('»') or sent.count('(') != sent.count(')'):
                continue
            drawn.add(sent)
            if keep and sent not in sentences:
                sentences[sent] = source
                counts[source] = counts.get(source, 0) + 1

    def under(path):
        return os.path.join(args.root, path.lstrip('/'))

    missing = []
    names = [l.split()[0] for l in open(args.catalogues, encoding='utf-8')
             if l.strip() and not l.startswith('#')]
    for name in sorted(names):
        mo = under('/usr/share/locale/ru/LC_MESSAGES/' + name)
        if not os.path.exists(mo):
            missing.append(name)
            continue
        po = subprocess.run(['msgunfmt', mo], capture_output=True, text=True,
                            errors='replace', check=True).stdout
        for m in re.finditer(r'^msgstr(?:\[\d+\])? ((?:".*"\n?)+)', po, re.M):
            s = ''.join(re.findall(r'"(.*)"', m.group(1)))
            s = s.replace('\\n', '\n').replace('\\"', '"').replace('\\t', ' ')
            for part in s.split('\n'):
                take(part, 'gettext catalogues (msgunfmt)')

    fortunes = sorted(glob.glob(under('/usr/share/games/fortunes/ru/*.u8')))
    for f in fortunes:
        for entry in open(f, encoding='utf-8', errors='replace').read().split('\n%\n'):
            # The signature lines (-- Author) are no part of the text.
            lines = [l for l in entry.split('\n') if not re.match(r'^\s*(--|—|-)\s', l)]
            # Verse: a line opening with a capital after a line that ends without a stop.
            verse = any(re.match(r'^\s*[А-ЯЁ]', b) and a.strip() and
                        not re.search(r'[.!?:;»)]\s*$', a) for a, b in zip(lines, lines[1:]))
            take(' '.join(lines), 'fortunes-ru', keep=not verse)

    pages = sorted(glob.glob(under('/usr/share/man/ru/man*/*.gz')))
    for f in pages:
        try:
            t = gzip.open(f).read().decode('utf-8', errors='replace')
        except OSError:
            continue
        para = []
        for line in t.split('\n'):
            if line.startswith('.') or line.startswith("'"):
                if re.match(r"^\.(PP|P|LP|SH|SS|TP|IP|br|sp|HP|RS|RE|nf|fi|EX|EE)\b", line):
                    take(' '.join(para), 'manpages-ru')
                    para = []
                continue
            line = re.sub(r'\\f[BIRP]|\\f\(..|\\\(..|\\-|\\&|\\e|\\ ',
                          lambda m: '-' if m.group(0) == '\\-' else '', line)
            para.append(line)
        take(' '.join(para), 'manpages-ru')

    if missing or not fortunes or not pages:
        print('missing: %s%s%s' % (' '.join(missing), ' fortunes-ru' if not fortunes else '',
                                   ' manpages-ru' if not pages else ''), file=sys.stderr)
        print('the figures are comparable only over the same sources', file=sys.stderr)

    # The split is drawn over the sentences verse included and the verse left out after it, so
    # that the set-aside third stays the one the first figures were taken on.
    ordered = sorted(drawn)
    random.Random(SEED).shuffle(ordered)
    third = len(ordered) // 3
    aside = [s for s in ordered[:third] if s in sentences]
    work = [s for s in ordered[third:] if s in sentences]
    os.makedirs(args.out, exist_ok=True)
    with open(os.path.join(args.out, 'aside.txt'), 'w', encoding='utf-8') as f:
        f.write('\n\n'.join(aside) + '\n')
    with open(os.path.join(args.out, 'work.txt'), 'w', encoding='utf-8') as f:
        f.write('\n\n'.join(work) + '\n')
    with open(os.path.join(args.out, 'sources.txt'), 'w', encoding='utf-8') as f:
        f.write(''.join('%s: %d\n' % kv for kv in sorted(counts.items())))
    print('%d sentences: %d set aside, %d working; %s' %
          (len(sentences), len(aside), len(work),
           ', '.join('%s %d' % kv for kv in sorted(counts.items()))))


if __name__ == '__main__':
    main()
