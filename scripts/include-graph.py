#!/usr/bin/env python3
"""Prints the include graph between the folders under src/ (and the tools), from the
#include "folder/file.h" lines, with every cycle between folders and the includes that close
it. Used to keep docs/architecture.md true:

    python3 scripts/include-graph.py            # text for the document
    python3 scripts/include-graph.py --check    # exit 1 when a folder cycle exists
"""
import collections
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
SRC = os.path.join(ROOT, "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(rel):
    """The top folder of a path under src/ ("app/x.h" -> "app")."""
    return rel.split("/", 1)[0] if "/" in rel else "."


def scan():
    folders = sorted(d for d in os.listdir(SRC) if os.path.isdir(os.path.join(SRC, d)))
    edges = collections.defaultdict(list)  # (from, to) -> [(file, included)]
    for top in folders:
        for base, _, files in os.walk(os.path.join(SRC, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(base, name)
                rel = os.path.relpath(path, SRC).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = folder_of(m.group(1))
                        if target in folders and target != top:
                            edges[(top, target)].append((rel, m.group(1)))
    return folders, edges


def cycles(folders, edges):
    """Strongly connected components of more than one folder (Tarjan)."""
    graph = collections.defaultdict(set)
    for a, b in edges:
        graph[a].add(b)
    index, low, stack, on, out = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    for v in folders:
        if v not in index:
            visit(v)
    return out


def main():
    folders, edges = scan()
    found = cycles(folders, edges)
    if "--check" in sys.argv:
        for comp in found:
            print("folder cycle: " + " <-> ".join(comp))
        return 1 if found else 0

    print("Includes between folders (from -> to: number of include lines):")
    print()
    for a in folders:
        targets = sorted(b for (x, b) in edges if x == a)
        line = ", ".join("%s (%d)" % (b, len(edges[(a, b)])) for b in targets)
        print("  %-12s -> %s" % (a, line if line else "(none)"))
    print()
    if not found:
        print("No cycle between folders.")
        return 0
    for comp in found:
        print("Cycle between folders: " + ", ".join(comp))
        members = set(comp)
        for (a, b), lines in sorted(edges.items()):
            if a in members and b in members:
                print("  %s -> %s:" % (a, b))
                for rel, inc in lines:
                    print("    %s includes %s" % (rel, inc))
    return 0


if __name__ == "__main__":
    sys.exit(main())
