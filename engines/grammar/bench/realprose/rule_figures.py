#!/usr/bin/env python3
"""Findings per 1,000 sentences by rule, from the output of `velthost --grammar FILE` (the
speller and the grammar checker together, as a user sees them).

usage: rule_figures.py SENTENCES OUTPUT [OUTPUT...]  (one column per output, e.g. before, after)
"""
import collections
import re
import sys

FINDING = re.compile(r'^(\d+):(\d+): (.*?): grammar: (.*?): (.*?)(; variants:.*)?$')


def figures(path):
    rules = collections.Counter()
    lines = set()
    variants = 0
    for line in open(path, encoding='utf-8'):
        m = FINDING.match(line.rstrip('\n'))
        if not m:
            continue
        lines.add(int(m.group(1)))
        rules[m.group(4)] += 1
        variants += 1 if m.group(6) and '->' in m.group(6) else 0
    return sum(rules.values()), len(lines), rules, variants


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().split('\n')[-1])
    n = int(sys.argv[1])
    runs = [figures(p) for p in sys.argv[2:]]
    for path, (total, flagged, _, variants) in zip(sys.argv[2:], runs):
        print('%s: %.1f findings per 1,000 sentences, %.2f%% of sentences with any, '
              '%d findings with a replacement' % (path, 1000 * total / n, 100 * flagged / n,
                                                  variants))
    names = sorted(set().union(*(r[2] for r in runs)), key=lambda k: (-runs[0][2][k], k))
    for name in names:
        print(' '.join('%7.1f' % (1000 * r[2][name] / n) for r in runs) + '  ' + name)


if __name__ == '__main__':
    main()
