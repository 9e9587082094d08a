#!/usr/bin/env python3
"""Fails when a text the program shows has no French entry in the message catalogs.

The shown texts are the ones marked in the code (`_("...")`, `N_("...")`, `dgettext(domain,
"...")`, `pgettext(context, "...")`, whose entry needs that context), read with xgettext, and the
texts of the .ui windows (titles, captions, tool tips, place-holders, items) that are not marked
`notr="true"`. A text counts as translated when any French catalog holds a non-empty translation of
it: the lookup falls back through every domain. A French entry may equal the English text (names
such as "Code 128" read the same in both). Every French entry must also keep the placeholders
("%s", "%1") and "&" accelerators of its text, and follow French typography: a non-breaking space
(U+00A0) before : ; ! ? » and a literal % after a number, and after « and n° before a number; "n°",
not "no" or "#"; a question ends with "?".

    check_translations.py [--root DIR] [--stubs]

--stubs prints the missing texts as catalog entries to fill in, grouped by the catalog they belong
in (texts of framework/ in Zubrintek.po, the others in QV.po).
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

SOURCE_DIRS = ("framework", "labels", "app")
SOURCE_SUFFIXES = (".cpp", ".h")
UI_DIRS = ("forms", "framework", "labels", "app")
SHOWN_UI_PROPERTIES = {
    "text", "title", "windowTitle", "toolTip", "statusTip", "whatsThis", "placeholderText",
    "prefix", "suffix", "specialValueText",
}
FRENCH_CATALOGS = "resources/locale/fr"
LETTER = re.compile(r"[^\W\d_]")
PLACEHOLDER = re.compile(r"%(?:\d+|[sdfxu%])")
NBSP = "\u00a0"
# A placeholder, or a percent sign standing for itself ("%%" in a C format, a lone "%").
PERCENT_TOKEN = re.compile(r"%%|%(?:\d+|[sdfxu])|%")
SPACED_PUNCTUATION = ":;!?"
# What may follow a punctuation mark: a colon or a question mark followed by a letter ("http://",
# "?id=") or by another sign ("%1:%2", ";;" between file filters) is no punctuation.
AFTER_PUNCTUATION = re.compile(r"$|[\s»)\"'.,]")


class ShownText:
    def __init__(self, text, where, domain, context=None):
        self.text = text
        self.where = where
        self.domain = domain
        self.context = context


def domain_of(relative_path):
    return "Zubrintek" if relative_path.startswith("framework" + os.sep) else "QV"


def files_under(root, dirs, suffixes):
    found = []
    for top in dirs:
        for folder, _, names in os.walk(os.path.join(root, top)):
            found.extend(os.path.join(folder, name) for name in names if name.endswith(suffixes))
    return sorted(found)


def unquote(po_string):
    """The text of a catalog string's quoted parts, with C escapes undone."""
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r", "a": "\a", "b": "\b",
               "f": "\f", "v": "\v"}
    return re.sub(r'\\(.)', lambda m: escapes.get(m.group(1), m.group(1)), po_string)


def read_catalog_entries(path):
    """(msgctxt, msgid, msgstr, references, fuzzy) of each entry of a .po or .pot file."""
    entries = []
    entry = None
    field = None

    def finish():
        if entry is not None and "msgid" in entry:
            entries.append(entry)

    with open(path, encoding="utf-8") as catalog:
        for line in catalog:
            line = line.rstrip("\n")
            if not line.strip():
                finish()
                entry, field = None, None
                continue
            if entry is None:
                entry = {"references": [], "fuzzy": False}
            if line.startswith("#:"):
                entry["references"].extend(line[2:].split())
            elif line.startswith("#,"):
                entry["fuzzy"] = entry["fuzzy"] or "fuzzy" in line
            elif line.startswith("#"):
                continue
            else:
                match = re.match(r'^(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?)\s+"(.*)"$', line)
                if match:
                    field = match.group(1)
                    entry[field] = unquote(match.group(2))
                elif line.startswith('"') and field:
                    entry[field] += unquote(line.strip()[1:-1])
    finish()
    return entries


def code_texts(root):
    sources = files_under(root, SOURCE_DIRS, SOURCE_SUFFIXES)
    with tempfile.TemporaryDirectory() as scratch:
        listing = os.path.join(scratch, "files")
        template = os.path.join(scratch, "code.pot")
        with open(listing, "w", encoding="utf-8") as files:
            files.write("\n".join(os.path.relpath(path, root) for path in sources) + "\n")
        subprocess.run(
            ["xgettext", "--from-code=UTF-8", "--language=C++", "--keyword=_", "--keyword=N_",
             "--keyword=dgettext:2", "--keyword=pgettext:1c,2", "--force-po", "--no-wrap",
             "--directory", root,
             "--files-from", listing, "--output", template],
            check=True)
        texts = []
        for entry in read_catalog_entries(template):
            if not entry["msgid"]:
                continue
            where = entry["references"][0] if entry["references"] else "?"
            texts.append(ShownText(entry["msgid"], where, domain_of(where),
                                   entry.get("msgctxt")))
        return texts


def ui_texts(root):
    texts = []
    for path in files_under(root, UI_DIRS, (".ui",)):
        relative = os.path.relpath(path, root)
        tree = ElementTree.parse(path)
        for holder in tree.iter():
            if holder.tag not in ("property", "attribute"):
                continue
            if holder.get("name") not in SHOWN_UI_PROPERTIES:
                continue
            string = holder.find("string")
            if string is None or string.get("notr") == "true" or not string.text:
                continue
            texts.append(ShownText(string.text, relative, "QV"))
    return texts


def translated_french_entries(root):
    """(catalog name, entry) of every translated entry of the French catalogs."""
    folder = os.path.join(root, FRENCH_CATALOGS)
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".po"):
            continue
        for entry in read_catalog_entries(os.path.join(folder, name)):
            if entry["msgid"] and entry.get("msgstr") and not entry["fuzzy"]:
                yield name, entry


def french_entries(root):
    """(catalog name, msgid, msgstr) of every translated entry of the French catalogs."""
    for name, entry in translated_french_entries(root):
        yield name, entry["msgid"], entry["msgstr"]


def french_translations(root):
    """(context, English text) of each translated entry; a text without a context has None."""
    return {(entry.get("msgctxt"), entry["msgid"]) for _, entry in translated_french_entries(root)}


def accelerators(text):
    return text.replace("&&", "").count("&")


def unfaithful_translations(root):
    """Entries whose French lost or gained a placeholder (a value would be dropped from the
    message) or an "&" (a button would lose its key)."""
    return [(catalog, english) for catalog, english, french in french_entries(root)
            if sorted(PLACEHOLDER.findall(english)) != sorted(PLACEHOLDER.findall(french))
            or accelerators(english) != accelerators(french)]


def punctuation_breaches(text):
    breaches = []
    for at, mark in enumerate(text):
        before = text[at - 1] if at else ""
        if mark == "«" and not text.startswith(NBSP, at + 1):
            breaches.append("« without a non-breaking space after it")
        elif mark == "»" and before != NBSP:
            breaches.append("» without a non-breaking space before it")
        elif (mark in SPACED_PUNCTUATION and at and before != NBSP and before != mark
              and (before.isspace() or AFTER_PUNCTUATION.match(text, at + 1))):
            breaches.append(f"{mark} without a non-breaking space before it")
    return breaches


def percent_breaches(text):
    breaches = []
    placeholder_end = -1
    for token in PERCENT_TOKEN.finditer(text):
        if token.group() not in ("%", "%%"):
            placeholder_end = token.end()
            continue
        before = text[token.start() - 1] if token.start() else ""
        if before.isdigit() or (before.isspace() and before != NBSP) \
                or token.start() == placeholder_end:
            breaches.append("% after a number without a non-breaking space")
    return breaches


def number_sign_breaches(text):
    breaches = []
    if re.search(r"\b[nN]o\s*(?=\d|%)", text):
        breaches.append('"no" for the number sign, not "n°"')
    if re.search(r"#\s*(?=\d|%)", text):
        breaches.append('"#" for the number sign, not "n°"')
    if re.search(r"[nN]°(?!" + NBSP + r")\s*(?=\d|%)", text):
        breaches.append("n° without a non-breaking space before its number")
    return breaches


def typography_breaches_of(english, french):
    """What the French text breaks of French typography, in words."""
    breaches = punctuation_breaches(french) + percent_breaches(french) \
        + number_sign_breaches(french)
    if english.rstrip().endswith("?") and not french.rstrip().endswith("?"):
        breaches.append('a question that does not end with "?"')
    return breaches


def typography_breaches(root):
    """(catalog, English text, breach) of every French entry that breaks French typography."""
    return [(catalog, english, breach) for catalog, english, french in french_entries(root)
            for breach in typography_breaches_of(english, french)]


def missing_texts(root):
    translated = french_translations(root)
    missing = {}
    for shown in code_texts(root) + ui_texts(root):
        if not LETTER.search(shown.text) or (shown.context, shown.text) in translated:
            continue
        missing.setdefault((shown.context, shown.text), shown)
    return sorted(missing.values(), key=lambda shown: (shown.domain, shown.where, shown.text))


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--stubs", action="store_true")
    arguments = parser.parse_args()
    root = os.path.abspath(arguments.root)

    missing = missing_texts(root)
    if arguments.stubs:
        for domain in sorted({shown.domain for shown in missing}):
            print(f"# {domain}.po")
            for shown in (s for s in missing if s.domain == domain):
                context = f"msgctxt {quoted(shown.context)}\n" if shown.context else ""
                print(f"#: {shown.where}\n{context}msgid {quoted(shown.text)}\nmsgstr \"\"\n")
        return 0
    for shown in missing:
        context = f" in the context {quoted(shown.context)}" if shown.context else ""
        print(f"{shown.where}: no French entry for {quoted(shown.text)}{context}")
    unfaithful = unfaithful_translations(root)
    for catalog, english in unfaithful:
        print(f"{catalog}: the French of {quoted(english)} does not keep its placeholders and "
              "accelerators")
    breaches = typography_breaches(root)
    for catalog, english, breach in breaches:
        print(f"{catalog}: the French of {quoted(english)} breaks French typography: {breach}")
    if missing:
        print(f"{len(missing)} shown texts have no French entry", file=sys.stderr)
    return 1 if missing or unfaithful or breaches else 0


if __name__ == "__main__":
    sys.exit(main())
