#!/usr/bin/env python3
"""Prints the include graph between the folders under src/ and between the sub-folders of
src/ui, from the #include "folder/file.h" lines, with every cycle between folders, every
include of a higher layer by a lower one, and the includes that make them. Used to keep
docs/architecture.md true:

    python3 scripts/include-graph.py            # text for the document
    python3 scripts/include-graph.py --check    # exit 1 on a folder cycle or an upward include
"""
import collections
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
SRC = os.path.join(ROOT, "src")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# The layers from the bottom up: a folder may include only the folders before it. A folder
# that is not listed here is only checked for cycles.
LAYERS = {
    "": ["components", "fields", "instrument", "processing", "file", "export", "app", "sim",
         "test_data", "graphs", "automation", "ui"],
    # The window: the ground (command runner, page, owner window) at the bottom, the frame
    # (the main window and the user interface that composes everything) on top.
    "ui": ["window", "keys", "shell", "panels", "dialogs", "web", "pages", "frame"],
}


def scan(under=""):
    """The include lines between the folders of src/<under> (the top folders when empty)."""
    base_dir = os.path.join(SRC, under) if under else SRC
    prefix = under + "/" if under else ""
    folders = sorted(d for d in os.listdir(base_dir) if os.path.isdir(os.path.join(base_dir, d)))
    edges = collections.defaultdict(list)  # (from, to) -> [(file, included)]
    for top in folders:
        for base, _, files in os.walk(os.path.join(base_dir, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(base, name)
                rel = os.path.relpath(path, SRC).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m or not m.group(1).startswith(prefix):
                            continue
                        target = m.group(1)[len(prefix):].split("/", 1)[0]
                        if target in folders and target != top:
                            edges[(top, target)].append((rel, m.group(1)))
    return folders, edges


def upward(under, edges):
    """The includes of a folder listed above the included one in LAYERS."""
    order = LAYERS.get(under, [])
    rank = {name: i for i, name in enumerate(order)}
    return sorted((a, b) for (a, b) in edges if a in rank and b in rank and rank[a] < rank[b])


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


def report(under, folders, edges, found, up):
    where = "src/" + under + "/" if under else "src/"
    print("Includes between the folders of %s (from -> to: number of include lines):" % where)
    print()
    for a in folders:
        targets = sorted(b for (x, b) in edges if x == a)
        line = ", ".join("%s (%d)" % (b, len(edges[(a, b)])) for b in targets)
        print("  %-12s -> %s" % (a, line if line else "(none)"))
    print()
    if not found and not up:
        print("No cycle and no upward include between folders.")
    for comp in found:
        print("Cycle between folders: " + ", ".join(comp))
        members = set(comp)
        for (a, b), lines in sorted(edges.items()):
            if a in members and b in members:
                print("  %s -> %s:" % (a, b))
                for rel, inc in lines:
                    print("    %s includes %s" % (rel, inc))
    for a, b in up:
        print("Upward include %s -> %s:" % (a, b))
        for rel, inc in edges[(a, b)]:
            print("    %s includes %s" % (rel, inc))


def main():
    failed = False
    for i, under in enumerate(["", "ui"]):
        folders, edges = scan(under)
        found = cycles(folders, edges)
        up = upward(under, edges)
        failed = failed or bool(found) or bool(up)
        if "--check" in sys.argv:
            prefix = under + "/" if under else ""
            for comp in found:
                print("folder cycle: " + " <-> ".join(prefix + c for c in comp))
            for a, b in up:
                for rel, inc in edges[(a, b)]:
                    print("upward include: %s includes %s" % (rel, inc))
            continue
        if i:
            print()
        report(under, folders, edges, found, up)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
