#!/usr/bin/env python3
"""Compares the bench output of two builds, sample by sample, for every bench setting.

    scripts/output-difference.py OLD_VELA_COST NEW_VELA_COST [--block N ...] [--setting NAME ...]

Each vela_cost writes one pass of the bench signal (--dump: raw float32, interleaved stereo,
repeatable drift); the table gives, per setting and block size, the largest sample
difference and the difference's RMS level in dB below full scale, and the peak of the old
output. "identical" means every
bit is the same. Exit status 1 when any difference reaches -120 dBFS, the line an
optimisation that is allowed to change the last bits must stay under.
"""
import argparse
import array
import math
import os
import subprocess
import sys
import tempfile

LIMIT_DB = -120.0


def settings_of(cost):
    # The bench's own list: every name `--setting` accepts.
    out = subprocess.run([cost, "--setting", "?"], capture_output=True, text=True)
    names = []
    for line in (out.stdout + out.stderr).splitlines():
        if line.startswith("  ") and line.strip():
            names.append(line.split()[0])
    return names


def dump(cost, setting, block, path):
    subprocess.run([cost, "--setting", setting, "--block", str(block), "--dump", path], check=True,
                   stdout=subprocess.DEVNULL)
    data = array.array("f")
    with open(path, "rb") as f:
        data.frombytes(f.read())
    return data


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--block", type=int, action="append")
    parser.add_argument("--setting", action="append")
    args = parser.parse_args()

    settings = args.setting or settings_of(args.new)
    if not settings:
        sys.exit("output-difference: could not list the bench settings")
    blocks = args.block or [512]
    worst = -math.inf

    print(f"{'setting':<14} {'block':>5} {'peak dBFS':>10} {'max difference':>16} {'rms difference':>16}")
    with tempfile.TemporaryDirectory() as tmp:
        for setting in settings:
            for block in blocks:
                a = dump(args.old, setting, block, os.path.join(tmp, "old.f32"))
                b = dump(args.new, setting, block, os.path.join(tmp, "new.f32"))
                if len(a) != len(b):
                    print(f"{setting:<14} {block:>5} lengths differ: {len(a)} / {len(b)}")
                    worst = math.inf
                    continue
                peak = max((abs(x) for x in a), default=0.0)
                diff = max((abs(x - y) for x, y in zip(a, b)), default=0.0)
                square = sum((x - y) ** 2 for x, y in zip(a, b)) / max(1, len(a))
                rms = f"{10 * math.log10(square):.1f} dBFS" if square > 0 else "-"
                nan = any(math.isnan(x) != math.isnan(y) for x, y in zip(a, b))
                if a.tobytes() == b.tobytes():
                    text = "identical"
                elif nan:
                    text = "NaN differs"
                    worst = math.inf
                else:
                    db = 20 * math.log10(diff) if diff > 0 else -math.inf
                    worst = max(worst, db)
                    text = f"{db:.1f} dBFS"
                peak_db = 20 * math.log10(peak) if peak > 0 else -math.inf
                print(f"{setting:<14} {block:>5} {peak_db:>10.1f} {text:>16} {rms:>16}", flush=True)

    if worst >= LIMIT_DB:
        print(f"output-difference: a difference reaches {LIMIT_DB:.0f} dBFS")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
