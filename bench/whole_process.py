#!/usr/bin/env python3
"""Whole-process cost of pel against a bare XML parse.

Generates documents of cubic and arc paths with solid and gradient fills and strokes
(5,000, 10,000 and 50,000 paths, with and without a style sheet of 200 rules), then runs
`pel in.svg out.swf` and `xmlwf in.svg` in turns on each (in a random order within each
turn) and prints the median of the paired time ratios, pel's peak resident memory and that
peak over the input's size.

    bench/whole_process.py [--pel PATH] [--pairs N] [--keep DIR] [--sizes 5000,10000,50000]
                           [--against OTHER_PEL]

With --against, another build of pel runs in the same turns, and the last column gives the
median of its time over pel's (above 1: pel is the faster).

The last lines compare the largest document's time with the smallest's (ten times the paths
by default; a movie holds at most 65,535 placed items, so 100,000 paths do not convert).
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

RULES = 200


def path_data(i):
    x, y = (i * 37) % 900, (i * 53) % 700
    return (f"M{x} {y}c10-20 30-20 40 0s30 20 40 0a15 10 30 0 1 20 20"
            f"C{x + 60} {y + 50} {x + 30} {y + 70} {x + 10} {y + 60}"
            f"A25 25 0 1 0 {x + 5} {y + 40}q-5 10-10 15l-10 30z")


def style_sheet():
    # Class, id and descendant selectors; each kind a third of the rules.
    rules = []
    for k in range(RULES):
        colour = f"#{(k * 2654435761) & 0xFFFFFF:06x}"
        if k % 3 == 0:
            rules.append(f".c{k} {{ fill: {colour}; stroke: #203040 }}")
        elif k % 3 == 1:
            rules.append(f"#p{k * 7} {{ stroke-width: 3 }}")
        else:
            rules.append(f"g.layer{k % 10} path.c{k} {{ stroke: {colour}; stroke-opacity: 0.8 }}")
    return "<style type=\"text/css\">\n" + "\n".join(rules) + "\n</style>\n"


def make_document(n, css):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="800">\n'
           '<defs><linearGradient id="g"><stop offset="0" stop-color="red"/>'
           '<stop offset="1" stop-color="blue"/></linearGradient></defs>\n']
    if css:
        out.append(style_sheet())
    per_group = 100
    for i in range(n):
        if i % per_group == 0:
            out.append(f'<g class="layer{(i // per_group) % 10}">\n' if css else "<g>\n")
        fill = "url(#g)" if i % 2 else "#3366cc"
        extra = f' id="p{i}" class="c{i % RULES}"' if css else ""
        out.append(f'<path{extra} fill="{fill}" stroke="#102030" stroke-width="2" '
                   f'd="{path_data(i)}"/>\n')
        if i % per_group == per_group - 1 or i == n - 1:
            out.append("</g>\n")
    out.append("</svg>\n")
    return "".join(out)


def run(argv):
    """Runs a command, returns its wall-clock seconds; fails loudly on a non-zero exit."""
    start = time.perf_counter()
    proc = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    err = proc.stderr.decode(errors="replace")
    if proc.returncode != 0 or err.strip():
        sys.exit(f"{argv[0]} failed ({proc.returncode}): {err.strip()}")
    return elapsed


def peak_kb(argv):
    """The command's peak resident memory in kB, as GNU time reports it. A child's own
    rusage would not do: started from this process, it counts this process's peak too."""
    proc = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE)
    lines = proc.stderr.decode(errors="replace").strip().splitlines()
    if proc.returncode != 0 or not lines:
        sys.exit(f"{argv[0]} failed ({proc.returncode}): {' '.join(lines)}")
    return int(lines[-1])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--pel", default=os.path.join(here, "..", "build", "release", "converter", "pel"))
    ap.add_argument("--xmlwf", default=shutil.which("xmlwf") or "xmlwf")
    ap.add_argument("--pairs", type=int, default=11)
    ap.add_argument("--sizes", default="5000,10000,50000")
    ap.add_argument("--keep", help="write the documents and movies here and keep them")
    ap.add_argument("--against", help="another pel (an earlier build, say) run in the same turns: "
                    "its median time over pel's is printed as well")
    args = ap.parse_args()
    if not os.access(args.pel, os.X_OK):
        sys.exit(f"no pel at {args.pel} (run ./pel once to build it)")
    if args.against and not os.access(args.against, os.X_OK):
        sys.exit(f"no pel at {args.against}")
    if not shutil.which(args.xmlwf):
        sys.exit("xmlwf not found (Debian package expat)")
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("/usr/bin/time not found (Debian package time)")

    work = args.keep or tempfile.mkdtemp(prefix="pel-bench-")
    os.makedirs(work, exist_ok=True)
    sizes = [int(s) for s in args.sizes.split(",")]
    results = {}
    order = random.Random(1)
    print(f"{'document':<22}{'input':>10}{'pel ms':>10}{'xmlwf ms':>10}{'ratio':>8}"
          f"{'peak MiB':>10}{'peak/input':>12}" + (f"{'other/pel':>11}" if args.against else ""))
    try:
        for css in (False, True):
            for n in sizes:
                name = f"paths{n}{'-css' if css else ''}"
                svg = os.path.join(work, name + ".svg")
                swf = os.path.join(work, name + ".swf")
                with open(svg, "w") as f:
                    f.write(make_document(n, css))
                size = os.path.getsize(svg)
                run([args.pel, svg, swf])  # warm the page cache and the binaries
                run([args.xmlwf, svg])
                other_swf = os.path.join(work, name + "-other.swf")
                if args.against:
                    run([args.against, svg, other_swf])
                ratios, pel_times, xml_times, others = [], [], [], []
                for _ in range(args.pairs):
                    # In a new order each turn: in a fixed one, the later runs of a turn
                    # came out faster (by up to a tenth on this machine).
                    turn = [("pel", [args.pel, svg, swf]), ("xmlwf", [args.xmlwf, svg])]
                    if args.against:
                        turn.append(("other", [args.against, svg, other_swf]))
                    order.shuffle(turn)
                    t = {what: run(argv) for what, argv in turn}
                    tp, tx = t["pel"], t["xmlwf"]
                    ratios.append(tp / tx)
                    pel_times.append(tp)
                    xml_times.append(tx)
                    if args.against:
                        others.append(t["other"] / tp)
                ratio = statistics.median(ratios)
                peak = max(peak_kb([args.pel, svg, swf]) for _ in range(3))
                results[(css, n)] = (ratio, statistics.median(pel_times))
                print(f"{name:<22}{size / 1e6:>8.1f}MB{statistics.median(pel_times) * 1e3:>10.0f}"
                      f"{statistics.median(xml_times) * 1e3:>10.0f}{ratio:>8.2f}"
                      f"{peak / 1024:>10.1f}{peak * 1024 / size:>12.2f}"
                      + (f"{statistics.median(others):>11.2f}" if others else ""))
        if len(sizes) >= 2:
            small, large = sizes[0], sizes[-1]
            for css in (False, True):
                growth = results[(css, large)][1] / results[(css, small)][1]
                print(f"{'with' if css else 'without'} style sheet: {large // small} times the paths "
                      f"take {growth:.2f} times the time")
    finally:
        if not args.keep:
            shutil.rmtree(work)


if __name__ == "__main__":
    main()
