#!/usr/bin/env python3
"""Every media file the code refers to exists in the built media folder.

Scans the sources for string literals that start with "Textures/", "Sounds/",
"Music/" or "Models/" (comments are skipped), adds the paths the code builds
at run time from the table below and the language variants the manifest
names, and fails listing each path whose file is missing from the media
folder or whose entry is missing from the manifest (so the build's format
check covers it).

Usage: media_paths_test.py --source <src> --media <media folder> --manifest <media-manifest.txt>
"""
import argparse
import pathlib
import re
import sys

PREFIXES = ('Textures/', 'Sounds/', 'Music/', 'Models/')
SOURCE_SUFFIXES = {'.cpp', '.h', '.hpp', '.cc'}
LANGUAGES = ('de', 'es', 'fr', 'it', 'nl')

# Paths the code puts together at run time, so that no literal holds them whole.
RUNTIME_PATHS = [
]


def literals(text):
    """The contents of the string literals of C++ source text, comments skipped."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            i = text.find('\n', i)
            i = n if i < 0 else i
        elif text.startswith('/*', i):
            i = text.find('*/', i + 2)
            i = n if i < 0 else i + 2
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            open_paren = text.find('(', i)
            delimiter = text[i + 2:open_paren]
            end = text.find(')' + delimiter + '"', open_paren)
            end = n if end < 0 else end
            out.append(text[open_paren + 1:end])
            i = end + len(delimiter) + 2
        elif c == '"':
            j, chars = i + 1, []
            while j < n and text[j] != '"':
                if text[j] == '\\' and j + 1 < n:
                    chars.append(text[j:j + 2])
                    j += 2
                else:
                    chars.append(text[j])
                    j += 1
            out.append(''.join(chars))
            i = j + 1
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == '\\' else 1
            i = j + 1
        else:
            i += 1
    return out


def referenced_paths(source):
    paths = {}
    for file in sorted(source.rglob('*')):
        if file.suffix not in SOURCE_SUFFIXES:
            continue
        for literal in literals(file.read_text(encoding='utf-8', errors='replace')):
            if literal.startswith(PREFIXES) and re.search(r'\.[A-Za-z0-9]+$', literal):
                paths.setdefault(literal, str(file.relative_to(source)))
    return paths


def variant(path, code):
    stem, dot, extension = path.rpartition('.')
    return f'{stem}.{code}.{extension}'


def read_manifest(manifest):
    """The paths the manifest names, language variants included."""
    names = set()
    for line in manifest.read_text(encoding='utf-8').splitlines():
        line = line.strip()
        if not line or line.startswith('#'):
            continue
        rule, _, path = line.partition(' ')
        path = path.strip()
        names.add(path)
        if rule.endswith('+languages'):
            names.update(variant(path, code) for code in LANGUAGES)
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--source', type=pathlib.Path, required=True)
    parser.add_argument('--media', type=pathlib.Path, required=True)
    parser.add_argument('--manifest', type=pathlib.Path, required=True)
    args = parser.parse_args()

    paths = referenced_paths(args.source)
    paths.update({path: 'the run-time table of media_paths_test.py' for path in RUNTIME_PATHS})
    if not paths:
        print(f'no media paths found in {args.source}: the scan is broken')
        return 1
    manifest = read_manifest(args.manifest)
    faults = []
    for path, where in sorted(paths.items()):
        if not (args.media / path).is_file():
            faults.append(f'missing from the media folder: "{path}" (named in {where})')
        if path not in manifest:
            faults.append(f'not in the manifest {args.manifest.name}: "{path}" (named in {where})')
    for path in sorted(manifest):
        if path.startswith(PREFIXES) and not (args.media / path).is_file():
            faults.append(f'missing from the media folder: "{path}" (named in the manifest)')
    for fault in faults:
        print(fault)
    print(f'{len(paths)} paths named by the code, {len(faults)} fault(s)')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
