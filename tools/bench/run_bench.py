#!/usr/bin/env python3
"""The benchmark table of `make bench` (scripts/bench.sh builds and calls this).

Runs, in one go, and prints as one table with ratios:
  1. Google Benchmark (vela_bench): the whole processor per setting, blocks 512 and 64;
  2. the built LV2 in a lilv host (vela_lv2_cost) per setting, beside its peers, over
     the fixed 10 s signal at block 512, plus JUCE's 8x oversampling round trip;
  3. silence against signal;
  4. construction of 50 instances with 20 presets, heap of one instance; the editor: its first
     open in a process, the resident memory it adds in process and through real hosts (the
     built VST3 and LV2 loaded by JUCE's hosting), the CPU the open editor takes with nothing
     moving and with audio moving its rings (its own increment on the host's message loop, the
     audio thread apart), and the size of the plug-in binaries;
and the goals, judged on figures of this run.

With --callgrind, parts 2 and 3 count instructions per frame under callgrind instead of
timing them: slower, but the same on every run however busy the machine is.
"""

import argparse
import concurrent.futures
import datetime
import json
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile

SETTINGS = ["defaults", "all_off", "od", "os_vint", "os_intel", "os_hd", "analog_lpf", "followers_sc", "all_on", "all_on_2x"]

# label, URI, bundle, settings. The settings do the job a user would give them here: a
# resonant low-pass near 1 kHz, an envelope follower on it, saturation, an EQ with a
# high-pass, a resonant low-pass and two peaks.
PEERS = [
    ("calf_filter", "http://calf.sourceforge.net/plugins/Filter", "/usr/lib/lv2/calf.lv2", "mode=1 freq=1000 res=4"),
    ("calf_envfilter", "http://calf.sourceforge.net/plugins/EnvelopeFilter", "/usr/lib/lv2/calf.lv2",
     "mode=1 res=4 attack=5 release=150 upper=6000 lower=300 gain=1 mix=1 level_out=1 sidechain_enable=0"),
    ("calf_saturator", "http://calf.sourceforge.net/plugins/Saturator", "/usr/lib/lv2/calf.lv2",
     "drive=5 blend=10 mix=1 pre=1 lp_pre_freq=12000 hp_pre_freq=30 post=1 lp_post_freq=12000 hp_post_freq=30"),
    ("x42_eq", "http://gareus.org/oss/lv2/fil4#stereo", "/usr/lib/lv2/fil4.lv2",
     "HighPass=1 HPfreq=40 HPQ=0.7 LowPass=1 LPfreq=1000 LPQ=1.0 LSsec=0 HSsec=0 sec1=1 freq1=300 q1=0.5 gain1=-12 "
     "sec2=1 freq2=2500 q2=1 gain2=6 sec3=0 sec4=0"),
    ("fomp_moog_lpf", "http://drobilla.net/plugins/fomp/mvclpf4", "/usr/lib/lv2/fomp.lv2", "freq=1000 res=0.6 poles=4"),
    ("lsp_para_eq_x16", "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo", "/usr/lib/lv2/lsp-plugins.lv2",
     "mode=0 fft=0 ft_0=2 fm_0=0 s_0=1 f_0=40 ft_1=4 fm_1=0 s_1=1 f_1=1000 q_1=1 ft_2=1 f_2=300 g_2=0.251 q_2=2 "
     "ft_3=1 f_3=2500 g_3=2 q_3=1"),
]
PEER_CHAIN = ["calf_envfilter", "calf_saturator", "x42_eq"]

BUDGET_NS = 1e9 / 48000.0  # one stereo frame at 48 kHz on one core

# Instructions per stereo frame in the LV2 host (--callgrind) that each setting must not exceed.
CALLGRIND_GOALS = [("defaults", 917), ("od", 2000), ("os_hd", 3000), ("all_on", 5000)]
CHAIN_SHARE_GOAL = 0.25         # defaults against the peer chain, in the callgrind run
EDITOR_MEMORY_GOAL_MB = 60.0    # resident memory the editor adds when a host opens it (1 MB = 10^6 bytes)
BINARY_GOAL_MB = 8.0            # each plug-in binary (the VST3's and the LV2's .so)
FIRST_OPEN_GOAL_MS = 300.0      # the editor built and drawn, the first time in a process
EDITOR_IDLE_GOAL_PCT = 0.2      # % of one core an open editor takes with nothing moving
EDITOR_MOVING_GOAL_PCT = 2.0    # ... and with audio moving its rings (the audio thread's own apart)
EDITOR_CPU_SECONDS = 10         # the stretch of the message loop each is measured over


def run(cmd, env=None):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    if p.returncode != 0:
        raise RuntimeError("%s failed (%d):\n%s%s" % (" ".join(cmd), p.returncode, p.stdout[-2000:], p.stderr[-2000:]))
    return p.stdout


def kib_to_mb(kib):
    return float(kib) * 1024.0 / 1e6


def result_fields(text):
    for line in text.splitlines():
        if line.startswith("RESULT "):
            return dict(kv.split("=", 1) for kv in line.split()[1:] if "=" in kv)
    raise RuntimeError("no RESULT line in:\n" + text)


class Bench:
    def __init__(self, args):
        self.args = args
        self.build = os.path.abspath(args.build)
        self.work = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="vela-bench-")
        os.makedirs(self.work, exist_ok=True)
        self.lv2_host = os.path.join(self.build, "tools", "bench", "vela_lv2_cost")
        self.cost = os.path.join(self.build, "tools", "bench", "vela_cost")
        self.gbench = os.path.join(self.build, "benchmarks", "vela_bench")
        self.editor_host = os.path.join(self.build, "tools", "bench", "vela_editor_host")
        self.vst3 = args.vst3
        self.bundle = args.bundle
        self.uri = args.uri

    # -- one measurement: ns per frame (time) or instructions per frame (callgrind)
    def measure(self, label, cmd):
        if self.args.callgrind:
            out_file = os.path.join(self.work, "callgrind.%s.out" % label)
            fields = result_fields(run(["valgrind", "--tool=callgrind", "--toggle-collect=vela_measured_pass",
                                        "--callgrind-out-file=" + out_file] + cmd + ["--passes", "1"]))
            with open(out_file) as f:
                total = next(int(l.split()[1]) for l in f if l.startswith(("summary:", "totals:")))
            return total / float(fields["frames"])
        fields = result_fields(run(cmd + ["--passes", str(self.args.passes)]))
        return float(fields["ns_min"])

    def lv2_cmd(self, uri, bundle, settings, silence=False):
        cmd = [self.lv2_host, "--bundle", bundle]
        for s in settings:
            cmd += ["--set", s]
        if silence:
            cmd.append("--silence")
        return cmd + [uri]

    def vela_settings(self, name):
        return run([self.cost, "--print-setting", name]).split()

    def jobs(self):
        """Every LV2-host and reference measurement: label -> command."""
        jobs = {}
        for name in SETTINGS:
            jobs["vela_" + name] = self.lv2_cmd(self.uri, self.bundle, self.vela_settings(name))
        for name in ("defaults", "all_on"):
            jobs["vela_%s_silence" % name] = self.lv2_cmd(self.uri, self.bundle, self.vela_settings(name), silence=True)
        if not self.args.no_peers:
            for label, uri, bundle, settings in PEERS:
                jobs[label] = self.lv2_cmd(uri, bundle, settings.split())
            for label, uri, bundle, settings in PEERS:
                if label in PEER_CHAIN:
                    jobs[label + "_silence"] = self.lv2_cmd(uri, bundle, settings.split(), silence=True)
        jobs["juce_os8x_two_stages"] = [self.cost, "--reference-os8x"]
        return jobs

    def run_lv2(self):
        jobs = self.jobs()
        results = {}
        if self.args.callgrind:
            # Instruction counts do not mind sharing the cores.
            with concurrent.futures.ThreadPoolExecutor(max_workers=self.args.jobs) as pool:
                futures = {pool.submit(self.measure, k, v): k for k, v in jobs.items()}
                for f in concurrent.futures.as_completed(futures):
                    results[futures[f]] = f.result()
                    print("  measured %s" % futures[f], file=sys.stderr)
        else:
            for k, v in jobs.items():
                results[k] = self.measure(k, v)
                print("  measured %s" % k, file=sys.stderr)
        return results

    def run_gbench(self):
        out = run([self.gbench, "--benchmark_filter=BM_Processor/|BM_Reference_Juce|BM_OdTypeSwitch", "--benchmark_format=json",
                   "--benchmark_min_time=%s" % self.args.min_time])
        data = json.loads(out)
        figures = {}
        for b in data["benchmarks"]:
            if "items_per_second" in b:
                figures[b["name"]] = 1e9 / b["items_per_second"]
        return figures, data.get("context", {})

    def run_construction(self):
        return result_fields(run([self.cost, "--construct", "50", "--presets", "20"]))

    def with_display(self, cmd):
        if os.environ.get("DISPLAY"):
            return cmd
        if not shutil.which("xvfb-run"):
            return None
        return ["xvfb-run", "-a", "-s", "-screen 0 1920x1200x24"] + cmd

    def sandbox_env(self):
        """Presets, the window-size file and ~/.lv2 in the work folder, never the user's."""
        env = dict(os.environ)
        for var, sub in (("VELA_PRESET_DIR", "presets"), ("VELA_CONFIG_DIR", "config"), ("HOME", "home")):
            env[var] = os.path.join(self.work, "editor-" + sub)
            os.makedirs(env[var], exist_ok=True)
        return env

    def run_editor(self):
        cmd = self.with_display([self.cost, "--editor", "--passes", "5"])
        return result_fields(run(cmd, env=self.sandbox_env())) if cmd else None

    def run_editor_hosts(self):
        """The editor through JUCE's hosting of the built binaries: label -> fields."""
        results = {}
        targets = [("vst3", ["--bundle", self.vst3]), ("lv2", ["--bundle", self.bundle, "--uri", self.uri])]
        for fmt, args in targets:
            cmd = self.with_display([self.editor_host, "--format", fmt] + args)
            if cmd is None or not os.path.exists(args[1]):
                continue
            try:
                results[fmt] = result_fields(run(cmd, env=self.sandbox_env()))
            except RuntimeError as e:
                print("  editor through the %s host failed: %s" % (fmt, str(e).splitlines()[0]), file=sys.stderr)
        return results

    def run_editor_cpu(self):
        """The open editor's CPU in a host's process (the VST3 in JUCE's host, or the LV2 without
        a VST3): 'idle' with nothing moving, 'audio' with an audio thread moving the rings."""
        if self.vst3 and os.path.exists(self.vst3):
            target = ["--format", "vst3", "--bundle", self.vst3]
        elif os.path.exists(self.bundle):
            target = ["--format", "lv2", "--bundle", self.bundle, "--uri", self.uri]
        else:
            return {}
        results = {}
        for mode, extra in (("idle", []), ("audio", ["--audio"])):
            cmd = self.with_display([self.editor_host] + target + ["--cpu-seconds", str(EDITOR_CPU_SECONDS)] + extra)
            if cmd is None:
                return {}
            try:
                results[mode] = result_fields(run(cmd, env=self.sandbox_env()))
                results[mode]["format"] = target[1]
            except RuntimeError as e:
                print("  editor CPU (%s) failed: %s" % (mode, str(e).splitlines()[0]), file=sys.stderr)
        return results

    def binary_sizes(self):
        """Bytes of each plug-in binary (the .so a host loads)."""
        sizes = {}
        vst3_so = os.path.join(self.vst3, "Contents", "x86_64-linux", os.path.basename(self.vst3)[:-len(".vst3")] + ".so")
        lv2_so = [os.path.join(self.bundle, f) for f in os.listdir(self.bundle) if f.endswith(".so")] if os.path.isdir(self.bundle) else []
        for label, path in (("VST3", vst3_so), ("LV2", lv2_so[0] if lv2_so else "")):
            if path and os.path.exists(path):
                sizes[label] = (os.path.relpath(path, self.build), os.path.getsize(path))
        return sizes


def goal_line(name, value, goal, ok):
    """One row of the goals: what, this run's figure, the goal, met or MISSED."""
    print("   %-31s %9s   %-26s %s" % (name, value, "goal " + goal, "met" if ok else "MISSED"))


def machine_line():
    cpu = platform.processor() or "?"
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next(l.split(":", 1)[1].strip() for l in f if l.startswith("model name"))
    except (OSError, StopIteration):
        pass
    return "%s, %d cores, Linux %s, %s" % (cpu, os.cpu_count() or 0, platform.release(),
                                          datetime.datetime.utcnow().strftime("%Y-%m-%d %H:%M UTC"))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default="build")
    ap.add_argument("--bundle", required=True, help="the built LV2 bundle")
    ap.add_argument("--vst3", default="", help="the built VST3 bundle")
    ap.add_argument("--uri", required=True, help="the plug-in's LV2 URI")
    ap.add_argument("--callgrind", action="store_true", help="count instructions instead of timing parts 2 and 3")
    ap.add_argument("--passes", type=int, default=5, help="timed passes per LV2 run (the minimum is reported)")
    ap.add_argument("--min-time", default="0.3", help="Google Benchmark minimum time per benchmark, seconds")
    ap.add_argument("--jobs", type=int, default=2, help="parallel callgrind runs")
    ap.add_argument("--no-peers", action="store_true")
    ap.add_argument("--keep", metavar="DIR", help="keep the callgrind profiles in DIR (for callgrind_annotate)")
    args = ap.parse_args()

    bench = Bench(args)
    print("Running Google Benchmark ...", file=sys.stderr)
    gb, _ = bench.run_gbench()
    print("Running the LV2 host%s ..." % (" under callgrind" if args.callgrind else ""), file=sys.stderr)
    lv2 = bench.run_lv2()
    print("Construction and editor ...", file=sys.stderr)
    construction = bench.run_construction()
    editor = bench.run_editor()
    hosted = bench.run_editor_hosts()
    editor_cpu = bench.run_editor_cpu()
    sizes = bench.binary_sizes()

    unit = "Ir/frame" if args.callgrind else "ns/frame"
    git = subprocess.run(["git", "rev-parse", "--short", "HEAD"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True).stdout.strip()
    print()
    print("Vela Strix benchmark (%s)  git %s" % ("callgrind" if args.callgrind else "timed", git or "?"))
    print("machine: " + machine_line())
    print()
    print("1. Google Benchmark, whole processor, 48 kHz stereo + sidechain, ns per stereo frame")
    print("   %-16s %10s %10s %8s %12s %8s" % ("setting", "block 512", "block 64", "64/512", "vs defaults", "% core"))
    base = gb.get("BM_Processor/defaults/512")
    for name in SETTINGS + ["bypassed"]:
        a, b = gb.get("BM_Processor/%s/512" % name), gb.get("BM_Processor/%s/64" % name)
        if a is None:
            continue
        print("   %-16s %10.1f %10.1f %8.2f %12.2f %7.2f%%" % (name, a, b or 0, (b or 0) / a, a / base, 100 * a / BUDGET_NS))
    ref_gb = gb.get("BM_Reference_JuceOversampling8xTwoStages")
    if ref_gb:
        print("   %-16s %10.1f %21s %12s   (JUCE 8x FIR round trip, two stages)" % ("juce_os8x_x2", ref_gb, "", ""))
    print("   a block with an \"OD Type\" switch against ordinary ones (OD on, drive 60 %), ns per frame:")
    print("   %-16s %10s %10s %10s %8s" % ("prepared/block", "type 0", "type 1", "switch", "ratio"))
    for prepared in (512, 8192):
        for block in (64, 512):
            key = "BM_OdTypeSwitch/prepared:%d/block:%d/mode:%d"
            t0, t1, sw = (gb.get(key % (prepared, block, m)) for m in (0, 1, 2))
            if t0 and t1 and sw:
                # The switching run spends half its blocks at each type.
                print("   %-16s %10.1f %10.1f %10.1f %8.2f" % ("%d/%d" % (prepared, block), t0, t1, sw, sw / (0.5 * (t0 + t1))))
    print()

    print("2. LV2 in a lilv host, 10 s of pink noise and drums, 48 kHz stereo, block 512, %s%s" %
          (unit, "" if args.callgrind else " (min of %d passes)" % args.passes))
    print("   %-22s %12s %12s %8s" % ("plug-in / setting", unit, "vs defaults", "% core" if not args.callgrind else ""))
    vdef = lv2["vela_defaults"]
    for name in SETTINGS:
        v = lv2["vela_" + name]
        print("   %-22s %12.1f %12.2f %s" % ("vela " + name, v, v / vdef, "%7.2f%%" % (100 * v / BUDGET_NS) if not args.callgrind else ""))
    for label, _, _, _ in PEERS:
        if label in lv2:
            v = lv2[label]
            print("   %-22s %12.1f %12.2f %s" % (label, v, v / vdef, "%7.2f%%" % (100 * v / BUDGET_NS) if not args.callgrind else ""))
    chain = sum(lv2[p] for p in PEER_CHAIN) if all(p in lv2 for p in PEER_CHAIN) else None
    if chain:
        print("   %-22s %12.1f %12.2f   (%s)" % ("peer chain", chain, chain / vdef, " + ".join(PEER_CHAIN)))
    ref = lv2["juce_os8x_two_stages"]
    print("   %-22s %12.1f %12.2f   (in process)" % ("juce_os8x_x2", ref, ref / vdef))
    print()

    print("3. Silence against signal (%s, 10 s each)" % unit)
    print("   %-22s %12s %12s %8s" % ("", "signal", "silence", "ratio"))
    silence_ok = True
    for label in ["vela_defaults", "vela_all_on"] + [p + "" for p in PEER_CHAIN]:
        if label + "_silence" in lv2:
            s, z = lv2[label], lv2[label + "_silence"]
            if label.startswith("vela") and z > s * (1.0 if args.callgrind else 1.1):
                silence_ok = False
            print("   %-22s %12.1f %12.1f %8.2f" % (label, s, z, z / s))
    print()

    print("4. Instances and editor")
    total_ms = float(construction["total_ms"])
    print("   50 instances constructed in one process, 20 presets in the folder: %.0f ms (%.1f ms each)" %
          (total_ms, float(construction["per_instance_ms"])))
    print("   heap of one instance, prepared for 48 kHz / 512: %s KiB" % construction["heap_per_instance_kib"])
    if editor:
        print("   editor open (create + first paint): first in the process %s ms, again %s ms (median of 5)" %
              (editor["first_open_ms"], editor["open_ms_med"]))
        print("   resident memory the editor adds, in process: %.1f MB (%.1f -> %.1f MB)" %
              (kib_to_mb(editor["added_rss_kib"]), kib_to_mb(editor["rss_before_kib"]), kib_to_mb(editor["rss_open_kib"])))
    else:
        print("   editor open: not measured (no display and no xvfb-run)")
    for fmt, f in sorted(hosted.items()):
        print("   resident memory the editor adds, %s in JUCE's host: %.1f MB (%.1f -> %.1f MB; editor and window %s ms, then drawn)" %
              (fmt.upper(), kib_to_mb(f["added_rss_kib"]), kib_to_mb(f["rss_before_kib"]), kib_to_mb(f["rss_open_kib"]), f["create_ms"]))
    # editor_pct: the editor's own increment on the message loop's threads (the main thread and
    # JUCE's timer threads), the audio thread not in it; the process's totals beside it.
    if "idle" in editor_cpu:
        f = editor_cpu["idle"]
        print("   editor open, nothing moving: %.2f %% of one core, the editor's own (%s in JUCE's host over %s s under %s:"
              " the message loop's threads %.2f %% with the editor, %.2f %% without; the whole process %.2f %% with it)" %
              (float(f["editor_pct"]), f["format"].upper(), f["seconds"], "the display" if os.environ.get("DISPLAY") else "Xvfb",
               float(f["loop_pct"]), float(f["loop_host_pct"]), float(f["process_pct"])))
    if "audio" in editor_cpu:
        f = editor_cpu["audio"]
        print("   editor open, audio moving the rings: %.2f %% of one core, the editor's own, beside the audio thread's own %.2f %%"
              " (the message loop's threads %.2f %% with the editor, %.2f %% without; the whole process %.2f %% with it)" %
              (float(f["editor_pct"]), float(f["audio_pct"]), float(f["loop_pct"]), float(f["loop_host_pct"]), float(f["process_pct"])))
    for label, (path, size) in sorted(sizes.items()):
        print("   plug-in binary, %-4s %6.2f MB  (%s)" % (label, size / 1e6, path))
    print()

    print("5. Goals (ratios of this run)")
    hd, all_on = lv2["vela_os_hd"], lv2["vela_all_on"]
    if chain:
        print("   defaults / peer chain           %6.2f   goal <= 1.00, aim <= 0.50   %s" %
              (vdef / chain, "met" if vdef <= chain else "MISSED"))
    print("   HD / JUCE 8x two-stage trip     %6.2f   goal <= 2.50                %s" % (hd / ref, "met" if hd <= 2.5 * ref else "MISSED"))
    if args.callgrind:
        print("   everything on: %.0f Ir/frame (see the timed run for %% of a core)" % all_on)
    else:
        print("   everything on, %% of one core   %5.2f%%  goal < 5 %%                  %s" %
              (100 * all_on / BUDGET_NS, "met" if all_on < 0.05 * BUDGET_NS else "MISSED"))
        print("     (with \"Intel.\" 2x for \"HD\": %.2f%%; JUCE's 8x round trip for two stages alone: %.2f%%)" %
              (100 * lv2["vela_all_on_2x"] / BUDGET_NS, 100 * ref / BUDGET_NS))
    if args.callgrind:
        if chain:
            goal_line("defaults / peer chain", "%.2f" % (vdef / chain), "<= %.2f" % CHAIN_SHARE_GOAL,
                      vdef <= CHAIN_SHARE_GOAL * chain)
        for name, goal in CALLGRIND_GOALS:
            v = lv2["vela_" + name]
            goal_line(name + ", Ir/frame", "{:,.0f}".format(v), "<= {:,}".format(goal), v <= goal)
    else:
        print("   (the Ir/frame goals of %s are judged in the callgrind run)" % ", ".join(n for n, _ in CALLGRIND_GOALS))
    print("   50 instances                    %5.2f s  goal < 2 s                  %s" %
          (total_ms / 1000.0, "met" if total_ms < 2000 else "MISSED"))
    # Through a real host when one ran; in process otherwise.
    added = [(fmt.upper() + " host", kib_to_mb(f["added_rss_kib"])) for fmt, f in sorted(hosted.items())]
    if not added and editor:
        added = [("in process", kib_to_mb(editor["added_rss_kib"]))]
    for where, mb in added:
        goal_line("editor adds, " + where, "%.1f MB" % mb, "<= %.0f MB" % EDITOR_MEMORY_GOAL_MB, mb <= EDITOR_MEMORY_GOAL_MB)
    if not added:
        goal_line("editor adds", "-", "<= %.0f MB (no display)" % EDITOR_MEMORY_GOAL_MB, False)
    for label, (_, size) in sorted(sizes.items()):
        mb = size / 1e6
        goal_line("plug-in binary, " + label, "%.2f MB" % mb, "<= %.0f MB" % BINARY_GOAL_MB, mb <= BINARY_GOAL_MB)
    for mode, name, goal in (("idle", "editor open, nothing moving", EDITOR_IDLE_GOAL_PCT),
                             ("audio", "editor open, rings moving", EDITOR_MOVING_GOAL_PCT)):
        if mode in editor_cpu:
            pct = float(editor_cpu[mode]["editor_pct"])
            goal_line(name, "%.2f %%" % pct, "<= %.1f %% of a core" % goal, pct <= goal)
    if editor:
        first = float(editor["first_open_ms"])
        goal_line("first editor open", "%.0f ms" % first, "<= %.0f ms" % FIRST_OPEN_GOAL_MS, first <= FIRST_OPEN_GOAL_MS)
    print("   silence never costs more than signal (vela)      %s" % ("met" if silence_ok else "MISSED"))
    if not args.keep:
        shutil.rmtree(bench.work, ignore_errors=True)


if __name__ == "__main__":
    main()
