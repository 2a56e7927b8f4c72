#!/usr/bin/env python3
"""Checks the include structure of src/: no circle of includes between folders, and every
library link in src/*/CMakeLists.txt backed by an include (a link with nothing included behind
it is stale). Prints what it finds; exit status 1 when anything is wrong."""
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/([^"]+)"', re.M)


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def libraries():
    """name -> (folder, set of source files as 'folder/File.cpp'), name -> set of linked names."""
    libs, links = {}, {}
    for folder in sorted(os.listdir(ROOT)):
        cm = os.path.join(ROOT, folder, "CMakeLists.txt")
        if not os.path.isfile(cm):
            continue
        text = read(cm)
        for m in re.finditer(r"add_library\((meridian_\w+)\s+STATIC\s+([^)]*)\)", text):
            files = {folder + "/" + f for f in m.group(2).split() if f.endswith((".cpp", ".c"))}
            libs[m.group(1)] = (folder, files)
        for m in re.finditer(r"target_link_libraries\((meridian_\w+)\s+([^)]*)\)", text):
            names = set(re.findall(r"meridian_\w+", m.group(2))) - {"meridian_warnings", "meridian_ffmpeg"}
            links.setdefault(m.group(1), set()).update(names)
    return libs, links


def owner_of_headers(libs):
    """'folder/File.h' -> library: a header goes with its .cpp, else with its folder's largest library."""
    main = {}
    for name, (folder, files) in libs.items():
        if folder not in main or len(files) > len(libs[main[folder]][1]):
            main[folder] = name
    owner = {}
    for folder in main:
        for f in os.listdir(os.path.join(ROOT, folder)):
            if f.endswith((".h", ".inl")):
                stem = folder + "/" + os.path.splitext(f)[0]
                lib = next((n for n, (_, fs) in libs.items() if stem + ".cpp" in fs), main[folder])
                owner[folder + "/" + f] = lib
    return owner


def folder_cycles(edges):
    seen, stack, cycles = set(), [], []

    def visit(n):
        if n in stack:
            cycles.append(stack[stack.index(n):] + [n])
            return
        if n in seen:
            return
        seen.add(n)
        stack.append(n)
        for m in sorted(edges.get(n, ())):
            visit(m)
        stack.pop()

    for n in sorted(edges):
        visit(n)
    return cycles


def main():
    problems = []
    folders = [d for d in sorted(os.listdir(ROOT)) if os.path.isdir(os.path.join(ROOT, d))]
    edges = {}
    includes = {}
    for d in folders:
        for f in os.listdir(os.path.join(ROOT, d)):
            rel = d + "/" + f
            got = {a + "/" + b for a, b in INCLUDE.findall(read(os.path.join(ROOT, rel)))}
            includes[rel] = got
            edges.setdefault(d, set()).update(x.split("/")[0] for x in got if x.split("/")[0] != d)
    for c in folder_cycles(edges):
        problems.append("include circle between folders: " + " -> ".join(c))
    libs, links = libraries()
    owner = owner_of_headers(libs)
    for name, (folder, files) in sorted(libs.items()):
        mine = set(files) | {h for h, o in owner.items() if o == name}
        used = {owner.get(i) for f in mine for i in includes.get(f, ())} - {None, name}
        for dep in sorted(links.get(name, ())):
            if dep in libs and dep not in used:
                problems.append(f"stale link: {name} -> {dep} (no include of {dep} behind it)")
        reach, todo = set(), list(links.get(name, ()))
        while todo:
            d = todo.pop()
            if d not in reach:
                reach.add(d)
                todo.extend(links.get(d, ()))
        for dep in sorted(used - reach):
            problems.append(f"missing link: {name} includes {dep} but does not reach it")
    for p in problems:
        print(p)
    if not problems:
        print(f"include graph: {len(folders)} folders, {len(libs)} libraries, no circle, no stale link")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
