#!/usr/bin/env python3
"""Runs Qt's moc through a cache, the way ccache runs the compiler.

moc reads every Qt header a file includes, a second or more per file, although its output depends on those
headers only through macros. The automatic moc pass calls this script instead of moc (cmake/MocCache.cmake
writes a small launcher with the paths of one build). A result is reused when the file itself, the options,
the moc program and the content of every file moc read for it (its dependency file) are unchanged;
otherwise moc runs and the result is stored. Paths of the source and build folders are stored as
placeholders, so checkouts in other folders share results. Any doubt (unknown arguments, unreadable cache)
simply runs moc.

usage: MocCache.py <moc> <source dir> <build dir> <cache dir> -- <moc arguments>
"""
import hashlib
import json
import os
import subprocess
import sys
import tempfile

SRC, BLD = '@SRC@', '@BLD@'


def run_moc(moc, args):
    return subprocess.call([moc] + args)


def main(argv):
    sep = argv.index('--')
    moc, src_dir, bld_dir, cache_dir = argv[1:sep]
    args = argv[sep + 1:]
    if '-o' not in args or '--output-dep-file' not in args:
        return run_moc(moc, args)
    out = args[args.index('-o') + 1]
    source = args[-1]
    if not os.path.isfile(source):
        return run_moc(moc, args)

    def generic(text):
        return text.replace(bld_dir, BLD).replace(src_dir, SRC)

    def specific(text):
        return text.replace(BLD, bld_dir).replace(SRC, src_dir)

    def digest_of(path):
        try:
            with open(path, 'rb') as f:
                return hashlib.sha256(f.read()).hexdigest()
        except OSError:
            return None

    st = os.stat(moc)
    key = hashlib.sha256()
    key.update(json.dumps([moc, st.st_size, st.st_mtime_ns, [generic(a) for a in args]]).encode())
    with open(source, 'rb') as f:
        key.update(f.read())
    entry = os.path.join(cache_dir, key.hexdigest()[:2], key.hexdigest() + '.json')

    try:
        with open(entry, encoding='utf-8') as f:
            stored = json.load(f)
        if all(digest_of(specific(p)) == d for p, d in stored['inputs']):
            with open(out, 'w', encoding='utf-8') as f:
                f.write(specific(stored['output']))
            with open(out + '.d', 'w', encoding='utf-8') as f:
                f.write(specific(stored['depfile']))
            return 0
    except (OSError, ValueError, KeyError, TypeError):
        pass

    status = run_moc(moc, args)
    if status != 0:
        return status
    try:
        with open(out, encoding='utf-8') as f:
            output = f.read()
        with open(out + '.d', encoding='utf-8') as f:
            depfile = f.read()
        # "target: dep dep \<newline> dep ..." — every path after the first colon is an input.
        deps = depfile.split(':', 1)[1].replace('\\\n', ' ').split()
        inputs = [(generic(p), digest_of(p)) for p in deps]
        if any(d is None for _, d in inputs):
            return 0
        os.makedirs(os.path.dirname(entry), exist_ok=True)
        fd, tmp = tempfile.mkstemp(dir=os.path.dirname(entry))
        with os.fdopen(fd, 'w', encoding='utf-8') as f:
            json.dump({'inputs': inputs, 'output': generic(output), 'depfile': generic(depfile)}, f)
        os.replace(tmp, entry)
    except (OSError, ValueError, IndexError):
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
