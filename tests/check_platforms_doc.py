#!/usr/bin/env python3
"""Checks that docs/platforms.md shows every platform of make test-platforms as it is: between
its lines <!-- platforms --> and <!-- /platforms -->, one row per configure preset platform-NAME
of CMakePresets.json, in their order, with its displayName, what its test preset's filter runs,
and the Debian packages tools/packages.txt names for it. With --write it writes that table.
  check_platforms_doc.py SOURCE_DIR [--write]"""
import json
import re
import sys

src = sys.argv[1]
presets = json.load(open(f"{src}/CMakePresets.json", encoding="utf-8"))
packages = {}
for line in open(f"{src}/tools/packages.txt", encoding="utf-8"):
    fields = line.split()
    if fields and not fields[0].startswith("#"):
        for used_by in fields[2:]:
            packages.setdefault(used_by, [])
            if fields[1] not in packages[used_by]:
                packages[used_by].append(fields[1])
tests = {p["name"]: p.get("filter", {}) for p in presets["testPresets"]}


def selection(test_filter):
    parts = []
    for kind, words in (("include", "the tests"), ("exclude", "none")):
        for field, what in (("label", "labelled"), ("name", "matching")):
            value = test_filter.get(kind, {}).get(field)
            if value:
                parts.append(f"{words} {what} `{value.replace('|', chr(92) + '|')}`")
    return re.sub("^none", "all but those", ", ".join(parts)) or "every test"


rows = ["| platform | what is built | tests run | Debian packages |", "|---|---|---|---|"]
for preset in presets["configurePresets"]:
    name = preset["name"]
    if name.startswith("platform-"):
        shown = ", ".join(f"`{p}`" for p in packages.get(name, [])) or "none named"
        rows.append(f"| `{name[9:]}` | {preset['displayName']} | "
                    f"{selection(tests.get(name, {}))} | {shown} |")
table = "\n".join(rows) + "\n"
path = f"{src}/docs/platforms.md"
document = open(path, encoding="utf-8").read()
match = re.search(r"(<!-- platforms -->\n)(.*?)(<!-- /platforms -->\n)", document, re.S)
if not match:
    sys.exit(f"{path} has no lines <!-- platforms --> and <!-- /platforms -->")
if sys.argv[2:] == ["--write"]:
    open(path, "w", encoding="utf-8").write(document[:match.end(1)] + table +
                                            document[match.start(3):])
elif match.group(2) != table:
    sys.exit(f"{path} shows\n{match.group(2)}instead of\n{table}"
             "(tests/check_platforms_doc.py . --write writes it)")
print(f"{path} shows every platform of CMakePresets.json")
