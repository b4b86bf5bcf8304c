#!/usr/bin/env python3
"""Checks that the program's folders include only the layers below them.

Every include of one of the program's own headers in a source folder, `#include "folder/..."` as well as
`#include <folder/...>` (and a quoted path that climbs out of its folder with "../"), must name a folder (or
a single header) that LAYERS allows for it. Headers outside the program's folders (Qt, the standard library,
the system) are not looked at. The same table decides what CMakeLists.txt links: a folder's library links exactly the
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

# Both forms: the compiler finds a project header given in angle brackets just as well, since the source
# root is on the include path.
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def included_path(root, source, quoted, header):
    """The included header as a path from the source root, as the compiler would find it."""
    if quoted:
        # A quoted include is looked for beside the including file first.
        beside = os.path.normpath(os.path.join(os.path.dirname(os.path.relpath(source, root)), header))
        if header.startswith('.') or os.path.isfile(os.path.join(root, beside)):
            return beside
    return os.path.normpath(header)


def allowed(folder, header):
    top = header.split('/', 1)[0]
    if '/' not in header or top == folder:
        return True  # the folder's own headers (and generated ones found by name)
    if top not in LAYERS and top != 'tests':
        return True  # not one of the program's folders (Qt, the standard library, the system)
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
                        if not m:
                            continue
                        quoted = m.group(1) is not None
                        written = m.group(1) if quoted else m.group(2)
                        if not allowed(folder, included_path(root, path, quoted, written)):
                            shown = f'"{written}"' if quoted else f'<{written}>'
                            found.append(f'{os.path.relpath(path, root)}:{number}: {folder} may not include '
                                         f'{shown}')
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
        # Angle brackets reach a project header as well as quotes do.
        ('masterdata/A.cpp', '#include <delivery/NoteDescription.h>\n', True),
        ('masterdata/A.h', '#  include<delivery/NoteDescription.h>\n', True),
        ('platform/db/A.cpp', '#include <shell/B.h>\n', True),
        ('updater/A.cpp', '#include <shell/Settings.h>\n', True),
        ('delivery/A.cpp', '#include <sms/B.h>\n#include <platform/db/B.h>\n', False),
        ('updater/A.cpp', '#include <shell/UpdateCheck.h>\n', False),
        # Qt, the standard library and the system stay out of the check.
        ('shell/A.cpp', '#include <QtCore/QString>\n#include <vector>\n#include <sys/types.h>\n', False),
        # A quoted path that climbs out of its folder is judged by where it lands.
        ('masterdata/A.cpp', '#include "../delivery/B.h"\n', True),
        ('platform/db/A.cpp', '#include "../../shell/B.h"\n', True),
        ('delivery/A.cpp', '#include "../shell/B.h"\n#include "./B.h"\n', False),
        ('platform/db/A.cpp', '#include "../widgets/B.h"\n', False),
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
        print(f'{len(found)} include(s) cross the layers; see LAYERS in {os.path.basename(argv[0])}.')
        print('To mend: move what is included down to a folder both may use (a shared rule into shell/ or '
              'platform/), or include a header of an allowed folder instead. Only when a window really opens '
              "another folder's window, add that edge with its reason to LAYERS and link it in CMakeLists.txt.")
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
