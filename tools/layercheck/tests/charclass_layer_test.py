#!/usr/bin/env python3
"""The character classes' layer in the tree's own link graph: a store file may include a
character-class header, a character-class file may not include a store header. The graph's
targets and links are the build's; the sources are two small stand-ins per layer, so the check
sees exactly these two includes.

usage: charclass_layer_test.py GRAPH   (the build's layers.graph)"""
import subprocess
import sys
import tempfile
from pathlib import Path

check = Path(__file__).resolve().parents[1] / "layercheck.py"

FILES = {
    # velt_charclass
    "store/charclass/charclass.h": "#pragma once\n",
    "store/charclass/charclass.cpp": '#include "store/charclass/charclass.h"\n',
    "store/charclass/probe.cpp": '#include "store/vocabulary.h"\n',
    # velt_core
    "store/vocabulary.h": "#pragma once\n",
    "store/vocabulary.cpp": '#include "store/vocabulary.h"\n',
    "store/probe.cpp": '#include "store/charclass/charclass.h"\n',
}
OWN = {"velt_charclass": "store/charclass", "velt_core": "store"}


def main(graph_path):
    links = {}
    for line in Path(graph_path).read_text(encoding="utf-8").splitlines():
        name, _, linked = (line.split("\t") + ["", ""])[:3]
        links[name] = linked
    missing = [name for name in OWN if name not in links]
    if missing:
        print(f"the graph has no target {', '.join(missing)}")
        return 1
    with tempfile.TemporaryDirectory() as tree:
        src = Path(tree).resolve()
        for path, text in FILES.items():
            (src / path).parent.mkdir(parents=True, exist_ok=True)
            (src / path).write_text(text, encoding="utf-8")
        lines = []
        for name, linked in links.items():
            folder = OWN.get(name)
            sources = [str(src / p) for p in FILES if folder and p.endswith(".cpp")
                       and str(Path(p).parent) == folder]
            lines.append(f"{name}\t{src}\t{linked}\t{';'.join(sources)}")
        graph = src / "layers.graph"
        graph.write_text("\n".join(lines) + "\n", encoding="utf-8")
        run = subprocess.run([sys.executable, str(check), str(graph), str(src)],
                             capture_output=True, text=True)
    print(run.stdout, end="")
    wanted = ("store/charclass/probe.cpp:1: includes store/vocabulary.h of velt_core, "
              "which velt_charclass does not link\n")
    if run.returncode != 1 or run.stdout != wanted:
        print(f"exit {run.returncode}; wanted 1 with only: {wanted}", end="")
        return 1
    print("ok: store/probe.cpp may include store/charclass/charclass.h")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
