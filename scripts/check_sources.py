#!/usr/bin/env python3
"""Fails when an #include runs against the direction scripts/layers.txt writes, or when a source
file does not follow .clang-format.

    check_sources.py [--root DIR] [--rules FILE] [--qt-headers DIR] [--check includes|format]
                     [FILE...]

Without files it checks every .cpp and .h file git knows of (tracked, or new and not ignored);
with files, only those, so a contributor passes the ones changed (other files are passed over).
--check chooses one half; both run by default. Each break is printed as "file:line: what: the
rule it breaks"; the exit status is 1 when there is one, 2 when the check could not run.
"""

import argparse
import os
import posixpath
import re
import subprocess
import sys

RULES = "scripts/layers.txt"
SOURCE_SUFFIXES = (".cpp", ".h")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
FORM_HEADER = re.compile(r"^ui_(.+)\.h$")
ROOMS_SECTION = re.compile(r"^rooms (\S+)$")
FORMAT_ERROR = re.compile(r"^(.+?):(\d+):\d+: error: code should be clang-formatted")


class CheckError(Exception):
    """The check cannot run: its rules, its files or its tools are wrong."""


class Entry:
    def __init__(self, key, names, line):
        self.key = key
        self.names = names
        self.line = line


class Rules:
    def __init__(self):
        self.layers = {}  # library -> the libraries it links
        self.rooms = {}  # library -> {room -> the rooms it uses}
        self.qt_headers = {}  # Qt module or "Module/Header" -> the layer from which up it is used
        self.forms = {}  # folder or .ui file -> its layer
        self.exceptions = []  # (file, include as written, line in the rules)

    def library_of(self, path):
        return longest_holder(self.layers, path)

    def room_of(self, library, path):
        rooms = self.rooms.get(library, {})
        room = path[len(library) + 1:].split("/")[0]
        return room if room in rooms and path.startswith(f"{library}/{room}/") else None

    def layer_of_form(self, form):
        return self.forms[longest_holder(self.forms, form)]

    def library_reach(self, library):
        return reach(self.layers, library)

    def room_reach(self, library, room):
        return reach(self.rooms[library], room)


def longest_holder(paths, path):
    """The longest of the paths that is path or a folder holding it."""
    holders = [p for p in paths if path == p or path.startswith(p + "/")]
    return max(holders, key=len, default=None)


def reach(uses, name):
    """name and every name it uses, directly or through others."""
    found = {name}
    for used in uses[name]:
        found |= reach(uses, used)
    return found


def read_entries(path):
    """{section: [Entry]} of a rules file."""
    sections = {}
    entries = None
    with open(path, encoding="utf-8") as rules:
        for number, line in enumerate(rules, 1):
            text = line.split("#", 1)[0].rstrip()
            where = f"{path}:{number}"
            if not text:
                continue
            if text.startswith("["):
                if not text.endswith("]"):
                    raise CheckError(f"{where}: a section is written as [name]")
                entries = sections.setdefault(text[1:-1].strip(), [])
            elif text[0].isspace():
                if not entries:
                    raise CheckError(f"{where}: an indented line goes on with a line above it")
                entries[-1].names.extend(text.split())
            elif ":" not in text or entries is None:
                raise CheckError(f'{where}: expected "name: names" in a section')
            else:
                key, names = text.split(":", 1)
                entries.append(Entry(key.strip(), names.split(), where))
    return sections


def ordered_uses(entries, what):
    """{name: names it uses} of entries each written below the ones it uses."""
    uses = {}
    for entry in entries:
        if entry.key in uses:
            raise CheckError(f"{entry.line}: the {what} {entry.key} is written twice")
        for used in entry.names:
            if used not in uses:
                raise CheckError(f"{entry.line}: the {what} {entry.key} uses {used}, which is no "
                                 f"{what} written above it")
        uses[entry.key] = set(entry.names)
    return uses


def read_rules(path):
    rules = Rules()
    sections = read_entries(path)
    rules.layers = ordered_uses(sections.pop("layers", []), "layer")

    def place(placed, entry):
        for name in entry.names:
            if name in placed:
                raise CheckError(f"{entry.line}: {name} is placed twice")
            if entry.key not in rules.layers:
                raise CheckError(f"{entry.line}: {entry.key} is no layer of [layers]")
            placed[name] = entry.key

    for entry in sections.pop("qt headers", []):
        place(rules.qt_headers, entry)
    for entry in sections.pop("forms", []):
        place(rules.forms, entry)
    for entry in sections.pop("exceptions", []):
        rules.exceptions.extend((entry.key, include, entry.line) for include in entry.names)
    for section, entries in sections.items():
        rooms_of = ROOMS_SECTION.match(section)
        if not rooms_of:
            raise CheckError(f"{path}: [{section}] is no section of the rules")
        library = rooms_of.group(1)
        if library not in rules.layers:
            raise CheckError(f"{path}: [{section}]: {library} is no layer of [layers]")
        rules.rooms[library] = ordered_uses(entries, "room")
    return rules


def qt_header_index(qt_headers):
    """{header name: its Qt modules} of Qt's header folder (QtCore/QString...)."""
    index = {}
    for module in os.listdir(qt_headers):
        folder = os.path.join(qt_headers, module)
        if module.startswith("Qt") and os.path.isdir(folder):
            for header in os.listdir(folder):
                index.setdefault(header, set()).add(module)
    return index


def default_qt_headers():
    try:
        return subprocess.run(["qtpaths6", "--query", "QT_INSTALL_HEADERS"], check=True,
                              capture_output=True, text=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        raise CheckError("Qt's header folder is unknown: pass it with --qt-headers") from None


def form_index(root, rules):
    """{form name: its .ui file} of the forms the rules place."""
    forms = {}
    for place in rules.forms:
        for folder, _, names in os.walk(os.path.join(root, place)):
            for name in names:
                if name.endswith(".ui"):
                    form = os.path.relpath(os.path.join(folder, name), root)
                    forms.setdefault(name[:-3], form.replace(os.sep, "/"))
        if place.endswith(".ui") and os.path.isfile(os.path.join(root, place)):
            forms.setdefault(posixpath.basename(place)[:-3], place)
    return forms


def includes_of(root, path):
    """(line number, "<" or '"', name) of each #include of a file."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            include = INCLUDE.match(line)
            if include:
                yield number, include.group(1), include.group(2)


def project_file(root, path, bracket, name):
    """The project file an include names, from the root, or None."""
    candidates = [name]
    if bracket == '"':
        candidates.insert(0, posixpath.join(posixpath.dirname(path), name))
    for candidate in map(posixpath.normpath, candidates):
        if not candidate.startswith("../") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def others(names):
    return ", ".join(sorted(names)) or "nothing else"


class IncludeCheck:
    def __init__(self, root, rules, qt_headers):
        self.root = root
        self.rules = rules
        self.forms = form_index(root, rules)
        self.qt_index = qt_header_index(qt_headers) if rules.qt_headers else {}

    def broken_rule(self, path, library, bracket, name):
        """The rule an include of a file of library breaks, or None."""
        reach = self.rules.library_reach(library)
        target = project_file(self.root, path, bracket, name)
        if target:
            return self.layer_rule(path, library, target, reach)
        form = FORM_HEADER.match(name)
        if form and form.group(1) in self.forms:
            form_file = self.forms[form.group(1)]
            owner = self.rules.layer_of_form(form_file)
            if owner not in reach:
                return f"the form {form_file} belongs to {owner}, which {library} may not include"
            return None
        if bracket == "<":
            return self.qt_rule(library, name, reach)
        return None

    def layer_rule(self, path, library, target, reach):
        target_library = self.rules.library_of(target)
        if target_library is None:
            return None
        if target_library not in reach:
            return (f"{library} may not include {target_library} (it may include "
                    f"{others(reach - {library})})")
        if target_library != library:
            return None
        room = self.rules.room_of(library, path)
        target_room = self.rules.room_of(library, target)
        if room is None or target_room is None:
            return None
        room_reach = self.rules.room_reach(library, room)
        if target_room not in room_reach:
            return (f"the room {room} of {library} may not include the room {target_room} (it "
                    f"may include {others(room_reach - {room})})")
        return None

    def qt_rule(self, library, name, reach):
        first, _, rest = name.partition("/")
        if rest and first.startswith("Qt"):
            modules, header = {first}, rest
        else:
            modules, header = self.qt_index.get(name, set()), name
        for module in sorted(modules):
            for spelled in (module, f"{module}/{header}"):
                lowest = self.rules.qt_headers.get(spelled)
                if lowest and lowest not in reach:
                    return (f"{spelled} is for {lowest} and the layers using it, which {library} "
                            "is not")
        return None

    def breaks(self, files):
        excused = {(path, include): line for path, include, line in self.rules.exceptions}
        used = set()
        checked = set(files)
        found = []
        for path in files:
            library = self.rules.library_of(path)
            if library is None:
                continue
            for number, bracket, name in includes_of(self.root, path):
                rule = self.broken_rule(path, library, bracket, name)
                if rule is None:
                    continue
                spelled = f"<{name}>" if bracket == "<" else f'"{name}"'
                if (path, spelled) in excused:
                    used.add((path, spelled))
                else:
                    found.append(f"{path}:{number}: #include {spelled}: {rule}")
        for (path, include), line in excused.items():
            gone = not os.path.isfile(os.path.join(self.root, path))
            if gone or (path in checked and (path, include) not in used):
                found.append(f"{line}: the exception of {path} for {include} excuses nothing: "
                             "an exception goes once its include keeps the rules")
        return found


def format_breaks(root, files):
    """The first line of each file that does not follow .clang-format."""
    if not files:
        return []
    try:
        run = subprocess.run(["clang-format", "--dry-run", "--Werror", "--style=file", *files],
                             cwd=root, capture_output=True, text=True)
    except OSError:
        raise CheckError("clang-format is missing: scripts/install-deps.sh installs it") from None
    first_lines = {}
    for line in run.stderr.splitlines():
        wrong = FORMAT_ERROR.match(line)
        if wrong:
            first_lines.setdefault(wrong.group(1), wrong.group(2))
    if run.returncode != 0 and not first_lines:
        raise CheckError(f"clang-format failed: {run.stderr.strip()}")
    return [f"{path}:{line}: not laid out as .clang-format says (clang-format -i {path})"
            for path, line in first_lines.items()]


def source_files(root):
    """The .cpp and .h files git knows of, from the root."""
    try:
        listed = subprocess.run(
            ["git", "ls-files", "--cached", "--others", "--exclude-standard", "--",
             *(f"*{suffix}" for suffix in SOURCE_SUFFIXES)],
            cwd=root, check=True, capture_output=True, text=True).stdout.splitlines()
    except (OSError, subprocess.CalledProcessError):
        raise CheckError(f"{root} is no git checkout: pass the files to check") from None
    return sorted(path for path in set(listed) if os.path.isfile(os.path.join(root, path)))


def given_files(root, names):
    """The given .cpp and .h files, from the root."""
    files = []
    for name in names:
        path = os.path.relpath(os.path.abspath(name), root).replace(os.sep, "/")
        if path.startswith("../"):
            raise CheckError(f"{name} is outside {root}")
        if not os.path.isfile(os.path.join(root, path)):
            raise CheckError(f"{name}: no such file")
        if path.endswith(SOURCE_SUFFIXES):
            files.append(path)
    return files


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), os.pardir))
    parser.add_argument("--rules", help=f"the rules (default: {RULES} of the root)")
    parser.add_argument("--qt-headers", help="Qt's header folder (default: qtpaths6 tells)")
    parser.add_argument("--check", choices=("includes", "format"))
    parser.add_argument("files", nargs="*")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    try:
        files = given_files(root, args.files) if args.files else source_files(root)
        found = []
        if args.check != "format":
            rules = read_rules(args.rules or os.path.join(root, RULES))
            qt_headers = args.qt_headers or (default_qt_headers() if rules.qt_headers else None)
            found += IncludeCheck(root, rules, qt_headers).breaks(files)
        if args.check != "includes":
            found += format_breaks(root, files)
    except CheckError as error:
        print(error, file=sys.stderr)
        return 2
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} break(s) in {len(files)} file(s) checked", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
