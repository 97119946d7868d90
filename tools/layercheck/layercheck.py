#!/usr/bin/env python3
"""Fails when a file includes a header of a library its target does not link.

Every target's include directory is the repository root, so the compiler would accept any
include; the link graph is what says which layer may use which. This reads the targets, their
sources and their link dependencies from the graph the build writes at configure time, follows each source's quoted includes through the headers of the tree, and
reports every include of a header whose folder belongs only to targets outside the includer's
link closure.

A header belongs to the targets that compile a source in its folder. A folder of headers alone
is an interface that several layers share (the host records every speller reads), so anyone
may include it.

usage: layercheck.py GRAPH SOURCE_DIR   (exit 0 clean, 1 with violations, 2 on bad input)
GRAPH is the file cmake/VeltLayers.cmake writes at configure time.
"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def load_graph(graph: Path, src: Path):
    """name -> (linked targets, compiled sources inside the tree)."""
    targets = {}
    try:
        lines = graph.read_text(encoding="utf-8").splitlines()
    except OSError as error:
        raise SystemExit(f"layercheck: {error}")
    for line in lines:
        name, folder, links, sources = (line.split("\t") + ["", "", ""])[:4]
        files = []
        for s in filter(None, sources.split(";")):
            p = Path(s) if Path(s).is_absolute() else Path(folder) / s
            p = p.resolve()
            if p.suffix in (".cpp", ".c", ".cc") and src in p.parents:
                files.append(p)
        targets[name] = ([d for d in links.split(";") if d], files)
    return targets


def link_closures(targets):
    closures = {}

    def closure(name, seen):
        if name in closures:
            return closures[name]
        if name in seen:
            return {name}
        seen.add(name)
        out = {name}
        for dep in targets.get(name, ([], []))[0]:
            out |= closure(dep, seen)
        closures[name] = out
        return out

    for name in targets:
        closure(name, set())
    return closures


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    graph, src = Path(argv[1]), Path(argv[2]).resolve()
    targets = load_graph(graph, src)
    closures = link_closures(targets)

    folder_owners = {}
    sources_of = {}
    for name, (_, files) in targets.items():
        sources_of[name] = files
        for f in files:
            folder_owners.setdefault(f.parent, set()).add(name)

    def owners(header: Path):
        return folder_owners.get(header.parent, set())

    include_cache = {}

    def includes(path: Path):
        if path not in include_cache:
            found = []
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    for line_no, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        name = m.group(1)
                        for base in (path.parent, src):
                            cand = (base / name).resolve()
                            if cand.is_file():
                                found.append((line_no, cand))
                                break
            except OSError:
                pass
            include_cache[path] = found
        return include_cache[path]

    violations = set()
    for tid, files in sources_of.items():
        allowed = closures[tid]
        seen = set()
        stack = list(files)
        while stack:
            f = stack.pop()
            if f in seen:
                continue
            seen.add(f)
            for line_no, header in includes(f):
                own = owners(header)
                if own and not (own & allowed):
                    violations.add((str(f.relative_to(src)), line_no, str(header.relative_to(src)),
                                    tid, ", ".join(sorted(own))))
                stack.append(header)

    for file, line_no, header, user, owner in sorted(violations):
        print(f"{file}:{line_no}: includes {header} of {owner}, which {user} does not link")
    if violations:
        print(f"layercheck: {len(violations)} include(s) across layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
