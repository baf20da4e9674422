#!/usr/bin/env python3
"""Every text the screens translate has a translation in every language.

Scans the client's sources for the string literals inside each
`Translate(...)` call (comments skipped; both branches of a `?:` count) and
fails listing each one that the built locale.json lacks, or has without a
non-empty text for one of the game's languages, so that no label stays
English in a translated game.

Usage: translated_texts_test.py --source <src/Client> --locale <media/locale.json>
"""
import argparse
import json
import pathlib
import re
import sys

LANGUAGES = ('de', 'es', 'fr', 'it', 'nl')
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')


def without_comments(text):
    text = re.sub(r'/\*.*?\*/', '', text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def translated_literals(text):
    """The literals inside each Translate( ... ) call, matching parentheses."""
    for match in re.finditer(r'\bTranslate\(', text):
        depth, i = 1, match.end()
        while i < len(text) and depth:
            depth += {'(': 1, ')': -1}.get(text[i], 0)
            i += 1
        for literal in LITERAL.findall(text[match.end():i - 1]):
            yield literal.encode().decode('unicode_escape')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--source', required=True)
    parser.add_argument('--locale', required=True)
    args = parser.parse_args()
    table = json.loads(pathlib.Path(args.locale).read_text(encoding='utf-8'))
    faults, found = [], 0
    for path in sorted(pathlib.Path(args.source).rglob('*.cpp')):
        for key in translated_literals(without_comments(path.read_text(encoding='utf-8'))):
            found += 1
            missing = [lang for lang in LANGUAGES if not table.get(key, {}).get(lang)]
            if missing:
                faults.append(f'{path}: "{key}" has no text in {", ".join(missing)}')
    if found == 0:
        faults.append('no Translate("...") call found: the scan is broken')
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
