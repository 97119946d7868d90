#!/usr/bin/env python3
"""The layer check over a small tree: an include across a missing link is reported with its
file and line, through a header as well; once the link exists the same tree passes."""
import subprocess
import sys
import tempfile
from pathlib import Path

here = Path(__file__).resolve().parent
check = here.parent / "layercheck.py"
fixture = here / "fixture"


def run(linked):
    with tempfile.TemporaryDirectory() as build:
        subprocess.run(["cmake", "-S", str(fixture), "-B", build, "-G", "Ninja",
                        f"-DLINKED={'ON' if linked else 'OFF'}",
                        f"-DVELT_LAYERS_MODULE={here.parents[2] / 'cmake' / 'VeltLayers.cmake'}",
                        f"-DVELT_LAYERCHECK={check}"],
                       check=True, stdout=subprocess.DEVNULL)
        return subprocess.run([sys.executable, str(check), f"{build}/layers.graph", str(fixture)],
                              capture_output=True, text=True)


failures = []
unlinked = run(False)
expected = {
    "high/high.cpp:1:": False,  # fine: its own header
    "high/high.h:2: includes low/low.h of low, which high does not link": True,
    "high/high.h:2: includes low/low.h of low, which top does not link": True,
}
if unlinked.returncode != 1:
    failures.append(f"unlinked tree: exit {unlinked.returncode}, wanted 1")
for line, wanted in expected.items():
    if (line in unlinked.stdout) != wanted:
        failures.append(f"unlinked tree: {'missing' if wanted else 'unexpected'} {line!r}")
if "iface/shared.h" in unlinked.stdout:
    failures.append("a folder of headers alone was reported")
linked = run(True)
if linked.returncode != 0 or linked.stdout:
    failures.append(f"linked tree: exit {linked.returncode}, output {linked.stdout!r}")
print("\n".join(failures) or "ok")
print(unlinked.stdout, end="")
sys.exit(1 if failures else 0)
