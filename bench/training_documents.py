#!/usr/bin/env python3
"""Documents for the release build's training run.

    bench/training_documents.py DIR

Writes DIR/paths.svg and DIR/paths-css.svg: the benchmark's cubic and arc paths with solid
and gradient fills and strokes, the second with its style sheet of 200 rules. A few
thousand paths are enough for the record; the run takes a fraction of a second.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from whole_process import make_document  # noqa: E402

PATHS = 3000


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: training_documents.py DIR")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, css in (("paths.svg", False), ("paths-css.svg", True)):
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(make_document(PATHS, css))


if __name__ == "__main__":
    main()
