#!/usr/bin/env python3
"""Fills a PO template's translations by converting each source text with OpenCC.

usage: scripts/opencc-po.py IN.pot OUT.po LANG CONFIG   (e.g. zh_CN t2s.json)
Each msgstr becomes the OpenCC conversion of its msgid; the result is a starting point that a
proofreader corrects in the PO file itself (the converted file is kept in demo/lang/).
"""
import subprocess
import sys

src, out, lang, config = sys.argv[1:5]
blocks = open(src, encoding="utf-8").read().split("\n\n")
SEP = "@@@@MERIDIAN@@@@"
ids = []
for b in blocks:
    lines = b.split("\n")
    start = next(i for i, l in enumerate(lines) if l.startswith("msgid "))
    end = next(i for i, l in enumerate(lines) if l.startswith("msgstr "))
    ids.append("\n".join(lines[start:end]))
converted = subprocess.run(["opencc", "-c", config], input=("\n" + SEP + "\n").join(ids),
                           capture_output=True, text=True, check=True).stdout
converted = converted.split("\n" + SEP + "\n")
assert len(converted) == len(blocks)
result = []
for i, b in enumerate(blocks):
    lines = b.split("\n")
    end = next(k for k, l in enumerate(lines) if l.startswith("msgstr "))
    head = "\n".join(lines[:end])
    if i == 0:
        result.append("# Simplified Chinese, converted from the game's template with OpenCC (%s).\n"
                      % config + head + '\nmsgstr ""\n"Language: %s\\n"\n'
                      % lang + '"Content-Type: text/plain; charset=UTF-8\\n"')
        continue
    result.append(head + "\n" + "msgstr" + converted[i].rstrip("\n")[len("msgid"):])
open(out, "w", encoding="utf-8").write("\n\n".join(result).rstrip("\n") + "\n")
