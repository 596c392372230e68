#!/usr/bin/env python3
"""Checks that the library's folders include only folders below them.

The layers, lowest first; a file may include headers of its own folder
and of the folders before its own in this list, never of one after it.
"""
import os
import re
import sys

LAYERS = [
    'foundation',
    'resources/color', 'resources/fonts', 'resources/subset', 'resources/images',
    'pdf/objects', 'pdf/text', 'pdf/canvas', 'pdf/navigation', 'pdf/document', 'pdf/layout',
]
INCLUDE = re.compile(r'#include "((?:foundation|resources|pdf)/[^"]+)"')


def main(root):
    wrong = []
    for layer in LAYERS:
        folder = os.path.join(root, layer)
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if not os.path.isfile(path):
                continue
            with open(path, encoding='utf-8') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = os.path.dirname(m.group(1))
                    if target not in LAYERS:
                        wrong.append(f'{layer}/{name}:{number}: {m.group(1)} is in no known folder')
                    elif LAYERS.index(target) > LAYERS.index(layer):
                        wrong.append(f'{layer}/{name}:{number}: includes {m.group(1)}, a folder above')
    # Every folder of sources is one of the layers.
    for top in ('foundation', 'resources', 'pdf'):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            rel = os.path.relpath(dirpath, root)
            if any(f.endswith(('.cpp', '.h')) for f in files) and rel not in LAYERS:
                wrong.append(f'{rel}: a folder of sources that is not in the list of layers')
    for w in wrong:
        print(w)
    return 1 if wrong else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
