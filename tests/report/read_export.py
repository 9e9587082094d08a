#!/usr/bin/env python3
"""Reads an exported report back with readers that are not ours and prints what it holds.

read_export.py KIND PATH...
  csv, xls, xlsx, xml, txt: one line per row, its cells joined by a tab, trailing empty cells
                            dropped (txt: cells are parted by two or more blanks)
  pdf, html, rtf, docx:     the text, one line per paragraph or cell
  png, jpeg, bmp, tiff, gif: per file "FORMAT WIDTHxHEIGHT"
"""
import csv
import html.parser
import io
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def print_rows(rows):
    for row in rows:
        cells = [("" if cell is None else str(cell)) for cell in row]
        while cells and cells[-1] == "":
            cells.pop()
        print("\t".join(cells))


def read_csv(path):
    with open(path, "rb") as file:
        data = file.read()
    if not data.startswith(b"\xef\xbb\xbf"):
        sys.exit("no UTF-8 byte order mark")
    print_rows(csv.reader(io.StringIO(data[3:].decode("utf-8"), newline=""), delimiter=";"))


def read_xls(path):
    import xlrd
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    print_rows(sheet.row_values(row) for row in range(sheet.nrows))


def read_xlsx(path):
    import openpyxl
    sheet = openpyxl.load_workbook(path).worksheets[0]
    print_rows(sheet.iter_rows(values_only=True))


def read_xml(path):
    ns = {"ss": "urn:schemas-microsoft-com:office:spreadsheet"}
    table = ElementTree.parse(path).getroot().find("ss:Worksheet/ss:Table", ns)
    rows = []
    for row in table.findall("ss:Row", ns):
        cells = []
        for cell in row.findall("ss:Cell", ns):
            index = cell.get("{%s}Index" % ns["ss"])
            if index:
                cells += [""] * (int(index) - 1 - len(cells))
            data = cell.find("ss:Data", ns)
            cells.append("" if data is None else (data.text or ""))
        rows.append(cells)
    print_rows(rows)


def read_txt(path):
    with open(path, encoding="utf-8") as file:
        print_rows(re.split(r" {2,}", line.rstrip("\n")) for line in file)


class HtmlText(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.lines = [""]

    def handle_starttag(self, tag, attrs):
        if tag in ("div", "p", "br", "tr", "td", "img"):
            self.lines.append("")

    def handle_data(self, data):
        self.lines[-1] += data


def read_html(path):
    parser = HtmlText()
    with open(path, encoding="utf-8") as file:
        parser.feed(file.read())
    print("\n".join(line for line in parser.lines if line.strip()))


def read_rtf(path):
    with open(path, "rb") as file:
        data = file.read().decode("ascii")
    if not data.startswith("{\\rtf1"):
        sys.exit("not RTF")
    out, depth, skip_depth, i, skip_chars = [], 0, None, 0, 0
    uc = 1
    token = re.compile(r"\\([a-z]+)(-?\d+)? ?|\\'([0-9a-f]{2})|\\(.)|([{}])|([^\\{}\r\n]+)|[\r\n]")
    for match in token.finditer(data):
        word, number, hexa, symbol, brace, text = match.groups()
        if brace == "{":
            depth += 1
            continue
        if brace == "}":
            if skip_depth is not None and depth == skip_depth:
                skip_depth = None
            depth -= 1
            continue
        if skip_depth is not None:
            continue
        if word in ("fonttbl", "colortbl", "stylesheet", "info", "pict") or symbol == "*":
            skip_depth = depth
        elif word == "uc":
            uc = int(number)
        elif word == "u":
            out.append(chr(int(number) % 65536))
            skip_chars = uc
        elif word in ("par", "cell", "row", "line", "page"):
            out.append("\n")
        elif hexa:
            if skip_chars:
                skip_chars -= 1
            else:
                out.append(bytes([int(hexa, 16)]).decode("cp1252"))
        elif symbol:
            out.append(symbol)
        elif text:
            if skip_chars:
                text = text[skip_chars:]
                skip_chars = 0
            out.append(text)
    print("\n".join(line for line in "".join(out).split("\n") if line.strip()))


def read_docx(path):
    import docx
    document = docx.Document(path)
    for table in document.tables:
        for row in table.rows:
            for cell in row.cells:
                if cell.text.strip():
                    print(cell.text)


def read_pdf(path):
    print(subprocess.run(["pdftotext", "-layout", path, "-"], check=True, capture_output=True,
                         text=True).stdout)


def read_pictures(paths):
    from PIL import Image
    for path in paths:
        with Image.open(path) as image:
            print("%s %dx%d" % (image.format, image.width, image.height))


READERS = {"csv": read_csv, "xls": read_xls, "xlsx": read_xlsx, "xml": read_xml, "txt": read_txt,
           "html": read_html, "rtf": read_rtf, "docx": read_docx, "pdf": read_pdf}

if __name__ == "__main__":
    kind, paths = sys.argv[1], sys.argv[2:]
    if kind in READERS:
        READERS[kind](paths[0])
    else:
        read_pictures(paths)
