#!/usr/bin/env python3
"""Measures the game in a window beside a peer from Debian (neverball), the same way, in one run.

Every run is a fresh process on one Xvfb server (1280 x 720 x 24, Mesa's llvmpipe), with a fresh
data or home folder, the programs taking turns (game, peer, game with the ball, ...). A probe
loaded with LD_PRELOAD notes each frame a program shows (clock, CPU, resident memory); the game's
own log says when its table's first frame was shown. From outside, /proc is read at fixed moments
after the start. Figures are whole-process figures, medians of the runs with the lowest and the
highest beside them.

  bench/peers/run.sh [--runs 5] [--game build/roulette] [--also NAME=BINARY] [--out FILE]
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")
# Moments after the start at which /proc is read (seconds), and when a run is ended.
SAMPLES = (10.0, 25.0, 30.0, 45.0)
IDLE_END = 46.0
BALL_END = 16.0

IDLE_SCRIPT = "wait 1.5\ntap AgreePrivacyPolicy\nwait 600\n"
# A chip on red, then the spin; the ball runs for several seconds after the camera's move.
BALL_SCRIPT = "wait 1.5\ntap AgreePrivacyPolicy\nwait 0.5\ntap Red\nwait 0.5\ntap Spin\nwait 600\n"
# The frames measured for the ball: this long after the table's first frame, seconds.
BALL_WINDOW = (6.0, 10.0)
# A peer's frames measured (its menu moves): this long after its first frame.
PEER_WINDOW = (2.0, 8.0)


def proc_figures(pid):
    """CPU seconds and resident MB of a live process, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        cpu = (int(fields[11]) + int(fields[12])) / TICKS
        rss = 0.0
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    rss = int(line.split()[1]) / 1024.0
        return cpu, rss
    except (OSError, IndexError, ValueError):
        return None


def read_swaps(path):
    swaps = []
    try:
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3:
                    swaps.append((float(parts[0]), float(parts[1]), int(parts[2]) / 1024.0))
    except OSError:
        pass
    return swaps


def busy_ms_a_frame(swaps, start, end):
    """CPU milliseconds per shown frame between two clock readings."""
    inside = [s for s in swaps if start <= s[0] <= end]
    if len(inside) < 2:
        return None
    return 1000.0 * (inside[-1][1] - inside[0][1]) / (len(inside) - 1)


def run_once(argv, env, end, work, probe):
    swaps_file = os.path.join(work, "swaps.txt")
    env = dict(env, LD_PRELOAD=probe, SWAP_PROBE_FILE=swaps_file)
    begun = time.monotonic()
    child = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    samples = {}
    reaped = None

    def reap(flags):
        nonlocal reaped
        if reaped is None:
            pid, _, use = os.wait4(child.pid, flags)
            if pid == child.pid:
                reaped = use
                child.returncode = 0
        return reaped is not None

    for moment in [m for m in SAMPLES if m < end] + [end]:
        delay = begun + moment - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        if reap(os.WNOHANG):
            break
        figures = proc_figures(child.pid)
        if figures:
            samples[moment] = figures
    if not reap(os.WNOHANG):
        child.send_signal(signal.SIGTERM)
        deadline = time.monotonic() + 10
        while not reap(os.WNOHANG) and time.monotonic() < deadline:
            time.sleep(0.05)
        if not reap(os.WNOHANG):
            child.kill()
            reap(0)
    peak = reaped.ru_maxrss / 1024.0
    return begun, samples, read_swaps(swaps_file), peak


def table_frame(log_path):
    """The monotonic moment and the CPU of the game's table's first frame, from its log."""
    try:
        with open(log_path) as f:
            for line in f:
                m = re.search(r"the table's first frame presented at monotonic ([0-9.]+) s, ([0-9.]+) CPU s", line)
                if m:
                    return float(m.group(1)), float(m.group(2))
    except OSError:
        pass
    return None


def game_run(binary, script, end, env, probe, ball, cache):
    work = tempfile.mkdtemp(prefix="roulette-peers-")
    env = dict(env, XDG_CACHE_HOME=cache)
    try:
        data = os.path.join(work, "data")
        os.makedirs(data)
        script_path = os.path.join(work, "script.txt")
        with open(script_path, "w") as f:
            f.write(script)
        argv = [binary, "--data-dir", data, "--script", script_path]
        begun, samples, swaps, peak = run_once(argv, env, end, work, probe)
        fig = common_figures(begun, samples, swaps, peak)
        table = table_frame(os.path.join(data, "roulette.log"))
        if table:
            fig["table_frame"] = table[0] - begun
            fig["table_cpu"] = table[1]
            if ball:
                fig["busy_ms"] = busy_ms_a_frame(swaps, table[0] + BALL_WINDOW[0], table[0] + BALL_WINDOW[1])
        return fig
    finally:
        shutil.rmtree(work, ignore_errors=True)


def peer_run(argv, end, env, probe):
    work = tempfile.mkdtemp(prefix="roulette-peers-")
    try:
        home = os.path.join(work, "home")
        os.makedirs(home)
        env = dict(env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"))
        begun, samples, swaps, peak = run_once(argv, env, end, work, probe)
        fig = common_figures(begun, samples, swaps, peak)
        if swaps:
            fig["busy_ms"] = busy_ms_a_frame(swaps, swaps[0][0] + PEER_WINDOW[0], swaps[0][0] + PEER_WINDOW[1])
        return fig
    finally:
        shutil.rmtree(work, ignore_errors=True)


def common_figures(begun, samples, swaps, peak):
    fig = {"peak": peak}
    if swaps:
        fig["first_frame"] = swaps[0][0] - begun
        fig["first_cpu"] = swaps[0][1]
    if 10.0 in samples:
        fig["rss10"] = samples[10.0][1]
    if 10.0 in samples and 30.0 in samples:
        fig["cpu_10_30"] = (samples[30.0][0] - samples[10.0][0]) / 20.0
    if 25.0 in samples and 45.0 in samples:
        fig["cpu_25_45"] = (samples[45.0][0] - samples[25.0][0]) / 20.0
    return fig


def start_xvfb():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x720x24",
                               "-nolisten", "tcp"], pass_fds=(write,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def summary(values, unit_format):
    values = [v for v in values if v is not None]
    if not values:
        return "—"
    med = statistics.median(values)
    if len(values) == 1 or min(values) == max(values):
        return unit_format.format(med)
    return (unit_format + " ({}-{})").format(med, unit_format.format(min(values)), unit_format.format(max(values)))


ROWS = [
    ("start to the first frame", "first_frame", "{:.2f} s"),
    ("start to the table's first frame", "table_frame", "{:.3f} s"),
    ("CPU spent up to the first frame", "first_cpu", "{:.2f} CPU s"),
    ("CPU spent up to the table's first frame", "table_cpu", "{:.2f} CPU s"),
    ("peak memory", "peak", "{:.0f} MB"),
    ("resident 10 s after start", "rss10", "{:.0f} MB"),
    ("CPU 10-30 s after start", "cpu_10_30", "{:.3f} core"),
    ("CPU at rest, 25-45 s after start", "cpu_25_45", "{:.3f} core"),
    ("busy ms a frame (the game: the ball running; a peer: its menu)", "busy_ms", "{:.1f} ms"),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--game", default=os.path.join(here, "..", "..", "build", "roulette"))
    ap.add_argument("--also", action="append", default=[], metavar="NAME=BINARY",
                    help="another build of the game measured the same way (a before)")
    ap.add_argument("--peer", default="/usr/games/neverball")
    ap.add_argument("--probe", required=True, help="the built swap probe (swap_probe.so)")
    ap.add_argument("--out", help="also write the table to this file")
    args = ap.parse_args()

    games = [("this game", os.path.abspath(args.game))]
    for item in args.also:
        name, _, binary = item.partition("=")
        games.append((name, os.path.abspath(binary)))
    server, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display)
    env.pop("LD_PRELOAD", None)
    load_before = os.getloadavg()
    results = {name: [] for name, _ in games}
    results["neverball"] = []
    # Each build keeps its pictures in a cache folder of its own, as a player's does between
    # runs; the first run of each (not counted) starts with it empty, and is shown on its own.
    caches = {name: tempfile.mkdtemp(prefix="roulette-peers-cache-") for name, _ in games}
    cold = {}
    try:
        for name, binary in games:
            cold[name] = game_run(binary, BALL_SCRIPT, BALL_END, env, args.probe, True, caches[name])
            print(f"first run {name}: {cold[name]}", file=sys.stderr)
        for i in range(args.runs):
            for name, binary in games:
                idle = game_run(binary, IDLE_SCRIPT, IDLE_END, env, args.probe, False, caches[name])
                ball = game_run(binary, BALL_SCRIPT, BALL_END, env, args.probe, True, caches[name])
                idle["busy_ms"] = ball.get("busy_ms")
                results[name].append(idle)
                print(f"run {i + 1} {name}: {idle}", file=sys.stderr)
            peer = peer_run([args.peer], IDLE_END, env, args.probe)
            results["neverball"].append(peer)
            print(f"run {i + 1} neverball: {peer}", file=sys.stderr)
    finally:
        server.terminate()
        server.wait()
        for folder in caches.values():
            shutil.rmtree(folder, ignore_errors=True)
    load_after = os.getloadavg()

    names = [name for name, _ in games] + ["neverball"]
    lines = [
        f"Mesa llvmpipe under Xvfb, 1280 x 720, {os.cpu_count()} cores; medians of {args.runs} "
        f"interleaved runs (lowest-highest); load average {load_before[0]:.1f} before, "
        f"{load_after[0]:.1f} after.",
        "",
        "| figure | " + " | ".join(names) + " |",
        "|---|" + "---|" * len(names),
    ]
    for label, key, fmt in ROWS:
        cells = [summary([r.get(key) for r in results[n]], fmt) for n in names]
        lines.append(f"| {label} | " + " | ".join(cells) + " |")
    lines.append("")
    lines.append("The first run of each build, its picture cache empty (not in the medians):")
    lines.append("")
    for name in cold:
        c = cold[name]
        parts = [f"{label} {fmt.format(c[key])}" for label, key, fmt in ROWS[:5] if c.get(key) is not None]
        lines.append(f"- {name}: " + "; ".join(parts))
    text = "\n".join(lines) + "\n"
    print(text)
    if args.out:
        with open(args.out, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
