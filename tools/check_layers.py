#!/usr/bin/env python3
"""Checks that the program's folders include only the layers below them.

Every `#include "folder/..."` in a source folder must name a folder (or a single header) that LAYERS
allows for it. The same table decides what CMakeLists.txt links: a folder's library links exactly the
folders listed here, so an include this check refuses would also fail to link as soon as it calls
anything.

    check_layers.py SOURCE_DIR      checks the tree, lists every include that breaks the table
    check_layers.py --self-test     shows that a stray include is caught
"""
import os
import re
import sys
import tempfile

# Who may include whom. Layers from the bottom: platform, shell, the business folders. A business folder
# does not include another one unless its windows really open the other's windows; each such edge says
# why.
LAYERS = {
    'platform': [],
    'shell': ['platform'],
    'masterdata': ['platform', 'shell'],
    'sms': ['platform', 'shell'],
    'system': ['platform', 'shell'],
    'delivery': [
        'platform',
        'shell',
        'sms',     # the note window and its print commands open the single-SMS window for the note
        'system',  # the note list opens the express tracking of the note's waybill
    ],
    # The update program compiles the start-up check's rules itself and nothing else of the program.
    'updater': ['platform', 'shell/UpdateCheck.h'],
    # The program's main joins every part to the main window.
    'app': ['platform', 'shell', 'masterdata', 'delivery', 'sms', 'system'],
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def allowed(folder, header):
    top = header.split('/', 1)[0]
    if '/' not in header or top == folder:
        return True  # the folder's own headers (and generated ones found by name)
    if top not in LAYERS and top != 'tests':
        return True  # not one of the program's folders
    return any(header == rule or top == rule for rule in LAYERS[folder])


def violations(root):
    found = []
    for folder in LAYERS:
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m and not allowed(folder, m.group(1)):
                            found.append(f'{os.path.relpath(path, root)}:{number}: {folder} may not include '
                                         f'"{m.group(1)}"')
    return found


def self_test():
    cases = [
        ('shell/A.cpp', '#include "delivery/B.h"\n', True),     # upwards
        ('sms/A.cpp', '#include "masterdata/B.h"\n', True),     # sideways
        ('platform/db/A.cpp', '#include "shell/B.h"\n', True),  # out of the platform
        ('updater/A.cpp', '#include "shell/Settings.h"\n', True),
        ('delivery/A.cpp', '#include "sms/B.h"\n', False),
        ('updater/A.cpp', '#include "shell/UpdateCheck.h"\n', False),
        ('masterdata/A.cpp', '#include "shell/B.h"\n#include "B.h"\n#include <QString>\n', False),
    ]
    failed = 0
    for path, text, refused in cases:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, os.path.dirname(path)))
            with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                f.write(text)
            if bool(violations(root)) != refused:
                print(f'self-test: {path} with {text.strip()!r} should be {"refused" if refused else "taken"}')
                failed += 1
    return failed


def main(argv):
    if argv[1:] == ['--self-test']:
        return 1 if self_test() else 0
    if len(argv) != 2:
        print(__doc__)
        return 2
    found = violations(argv[1])
    for v in found:
        print(v)
    if found:
        print(f'{len(found)} include(s) cross the layers; see LAYERS in {os.path.basename(argv[0])}')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
