"""Turns the user guide's Markdown pages into HTML pages and writes the help-context map.

Usage: user_guide.py [--lang LANGUAGE] OUTPUT_DIR PAGE.md...

The pages are in English unless LANGUAGE ("fr") says otherwise.

A line "<!-- help 10 1001 -->" in a page gives those help contexts to the next heading: to the
page itself when that heading is the page's title (level 1), else to the heading's anchor. The map
"contexts.txt" holds one "context page[#anchor]" line per context; the program opens the page a
context names. A context given twice stops the build.
"""

import html
import os
import re
import sys

import markdown
from markdown.extensions.toc import slugify

HELP_LINE = re.compile(r"^<!--\s*help\s+([\d\s]+?)\s*-->\s*$")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")

PAGE = """<!DOCTYPE html>
<html lang="{lang}">
<head>
<meta charset="utf-8">
<title>{title} - Quorvel</title>
<style>
body {{ font-family: sans-serif; max-width: 50em; margin: 2em auto; padding: 0 1em; line-height: 1.5; }}
table {{ border-collapse: collapse; }}
th, td {{ border: 1px solid #bbb; padding: 0.2em 0.6em; text-align: left; vertical-align: top; }}
nav {{ border-bottom: 1px solid #bbb; padding-bottom: 0.5em; }}
</style>
</head>
<body>
<nav><a href="index.html">{guide}</a></nav>
{body}
</body>
</html>
"""


GUIDE_TITLES = {"en": "Quorvel user guide", "fr": "Guide de l'utilisateur de Quorvel"}


def convert(source, output_dir, contexts, lang):
    name = os.path.splitext(os.path.basename(source))[0] + ".html"
    with open(source, encoding="utf-8") as page:
        lines = page.read().splitlines()
    pending = []
    title = name
    for line in lines:
        found = HELP_LINE.match(line)
        if found:
            pending += [int(number) for number in found.group(1).split()]
            continue
        heading = HEADING.match(line)
        if not heading:
            continue
        level, text = len(heading.group(1)), heading.group(2)
        if level == 1:
            title = text
        target = name if level == 1 else name + "#" + slugify(text, "-")
        for context in pending:
            if context in contexts:
                sys.exit(f"{source}: help context {context} already belongs to {contexts[context]}")
            contexts[context] = target
        pending = []
    if pending:
        sys.exit(f"{source}: help contexts {pending} are followed by no heading")
    body = markdown.markdown("\n".join(lines), extensions=["toc", "tables"])
    with open(os.path.join(output_dir, name), "w", encoding="utf-8") as out:
        out.write(PAGE.format(lang=lang, guide=html.escape(GUIDE_TITLES[lang]),
                              title=html.escape(title), body=body))


def main():
    arguments = sys.argv[1:]
    lang = "en"
    if arguments[:1] == ["--lang"]:
        lang, arguments = arguments[1], arguments[2:]
    output_dir, sources = arguments[0], arguments[1:]
    os.makedirs(output_dir, exist_ok=True)
    contexts = {}
    for source in sources:
        convert(source, output_dir, contexts, lang)
    with open(os.path.join(output_dir, "contexts.txt"), "w", encoding="utf-8") as out:
        for context in sorted(contexts):
            out.write(f"{context} {contexts[context]}\n")


if __name__ == "__main__":
    main()
