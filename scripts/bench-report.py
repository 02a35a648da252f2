#!/usr/bin/env python3
"""Prints each figure of the anchors table next to its bare anchor, their ratio and its bound.

usage: bench-report.py <anchors.txt> <folder of <program>.json>

A figure is `Benchmark` (its real time in ms) or `Benchmark:name`, name a counter or one of
real_time and cpu_time (ms); with repetitions the median is taken. A bound of `-` shows the
ratio without judging it. Benchmark is the run's name
without how it was run ("/iterations:20", "/real_time"). An anchor of `-` makes the
bound a plain ceiling of the figure. Exits 1 only when a benchmark reported an error.
"""
import json
import math
import pathlib
import re
import sys

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
# The parts of a run's name that say how it was run, not what it measures.
HOW_RUN = re.compile(r"/(iterations:\d+|repeats:\d+|min_time:[\d.]+s?|real_time|manual_time|process_time|threads:\d+)")


def runs_of(path):
    """{run name: {field: value}} of one program's JSON, medians where repeated."""
    data = json.loads(path.read_text())
    plain, medians, errors = {}, {}, []
    for b in data.get("benchmarks", []):
        name = HOW_RUN.sub("", b.get("run_name", b["name"]))
        if b.get("error_occurred"):
            errors.append(f"{path.stem} {name}: {b.get('error_message', 'error')}")
            continue
        fields = {}
        for key, value in b.items():
            if isinstance(value, (int, float)) and not isinstance(value, bool):
                fields[key] = float(value)
        scale = TO_MS.get(b.get("time_unit", "ns"), 1.0)
        for key in ("real_time", "cpu_time"):
            if key in fields:
                fields[key] *= scale
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = fields
        else:
            plain.setdefault(name, fields)
    plain.update(medians)
    return plain, errors


def value_of(runs, figure):
    bench, _, field = figure.partition(":")
    fields = runs.get(bench)
    if fields is None:
        return None
    return fields.get(field or "real_time")


def show(x):
    if x is None:
        return "missing"
    if x == 0 or 0.01 <= abs(x) < 1e6:
        return f"{x:.3f}" if abs(x) < 100 else f"{x:.1f}"
    return f"{x:.3g}"


def main():
    anchors, folder = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    programs, errors = {}, []
    for path in sorted(folder.glob("*.json")):
        try:
            programs[path.stem], found = runs_of(path)
            errors += found
        except (ValueError, KeyError) as why:
            errors.append(f"{path.stem}: unreadable results ({why})")
    rows = []
    for line in anchors.read_text().splitlines():
        parts = line.split("#", 1)[0].split()
        if len(parts) < 4 or parts[0] == "repeat":
            continue
        program, figure, anchor, bound = parts[:4]
        if program not in programs:
            continue
        runs = programs[program]
        value = value_of(runs, figure)
        base = None if anchor == "-" else value_of(runs, anchor)
        if anchor == "-":
            ratio = value
        elif value is None or not base:
            ratio = None
        else:
            ratio = value / base
        if ratio is None or math.isnan(ratio):
            verdict = "no figure"
        elif bound == "-":
            verdict = ""
        else:
            verdict = "meets" if ratio <= float(bound) else "OVER"
        rows.append((program, figure, show(value), anchor, "" if anchor == "-" else show(base),
                     show(ratio), bound, verdict))
    if rows:
        head = ("program", "figure", "value", "anchor", "value", "ratio", "bound", "")
        widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
        print()
        for r in [head] + rows:
            print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
        over = sum(r[-1] == "OVER" for r in rows)
        print(f"\n{len(rows)} figures, {over} over their bound")
    for e in errors:
        print("error:", e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
