#!/usr/bin/env python3
"""Draws every widget kind at every family it offers on iOS 15, 16 and 17, light and dark, with
`selka-widget --strict`, over the normal fixtures and the stress cases of
make_extension_stress.py, and the share sheet over its stress cases with `share-extension
--strict`, in parallel; fails listing every screen problem with the command that shows it.

  extension_sweep.py --selka SELKA_WIDGET --share SHARE_EXTENSION --root REPO --stress DIR
                     [--make] [--kind K]... [--share-sheet] [--match RE]... [--jobs N]
                     [--pngs DIR]

Without --kind or --share-sheet it runs everything; --match keeps the runs whose label
("SubjectCollectionWidget systemLarge iOS 17 dark hot_items_1", "share ten_images light")
holds the expression. The kinds and their families are asked of
selka-widget itself, so a kind or family the bundle gains is swept too. The lock screen is
drawn once per system: it is always dark (--color-scheme does not reach it).

Exit status: 0 clean, 1 problems or a run that failed, 77 (skipped) when the only problems seen
are on the KNOWN list below."""

import argparse
import concurrent.futures
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# Nothing is written into the source tree, not even byte code.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_extension_stress as stress  # noqa: E402

# Problems that other engineers are mending right now, as (kind, family or "" for every family,
# text the problem line holds, why). They are printed but do not fail the sweep (a test with
# only these reports itself skipped). Keep this list short and precise, and take an entry off as
# soon as its problem is gone (the sweep says so).
KNOWN = []

SYSTEMS = (15, 16, 17)
THEMES = ("light", "dark")
LOCK_SCREEN = "accessoryRectangular"
# A fixed clock and zone: the pictures (dates, lunar day, the hitmap's today) are the same on
# every run and machine.
NOW = ("--now", "2026-05-16T21:30", "--zone", "Asia/Shanghai")
SKIPPED = 77
SHARE = "share"


def known_entry(kind, family, problem):
    return next((k for k in KNOWN if k[0] == kind and k[1] in ("", family) and k[2] in problem), None)


def ask(program, *args):
    p = subprocess.run([program] + list(args), capture_output=True, text=True, timeout=60)
    return p.returncode, p.stdout + p.stderr


def offered(selka):
    """{(kind, os): [family, ...]} of what the bundle offers, asked of selka-widget."""
    out = {}
    for os_version in SYSTEMS:
        status, text = ask(selka, "--list", "--os", str(os_version))
        if status != 0:
            raise SystemExit("selka-widget --list --os %d failed: %s" % (os_version, text))
        for kind in text.split():
            _, said = ask(selka, kind, "--family", "none", "--os", str(os_version))
            m = re.search(r"offers the families (.*) on iOS", said)
            if not m:
                raise SystemExit("selka-widget names no families of %s: %s" % (kind, said))
            out[(kind, os_version)] = [f.strip() for f in m.group(1).split(",")]
    return out


def widget_runs(kind, families_by_os, root, stress_root):
    """Every (label, family, argv) of a kind."""
    fixtures = os.path.join(root, "host/selka_widget/fixtures")
    if kind in stress.KINDS_PODCAST:
        covers = os.path.join(stress_root, "widgets", "covers")
        states = [(os.path.basename(f)[:-5], f)
                  for f in sorted(glob.glob(os.path.join(fixtures, "podcast", "*.json")))]
        states += [(case, os.path.join(stress_root, "podcast", case + ".json"))
                   for case, (kinds, *_) in stress.PODCAST_CASES.items() if kind in kinds]
        folders = [(name, ["--api", covers, "--app-group-state", state]) for name, state in states]
    else:
        folders = [(name, ["--api", os.path.join(fixtures, name)]) for name in ("plain", "grant")]
        folders += [(case, ["--api", os.path.join(stress_root, "widgets", case)])
                    for case, (kinds, _, _) in stress.WIDGET_CASES.items() if kind in kinds]
    runs = []
    for os_version, families in families_by_os:
        for family in families:
            for theme in (("dark",) if family == LOCK_SCREEN else THEMES):
                for name, args in folders:
                    if name in stress.GLYPH_CASES and theme != THEMES[0] and family != LOCK_SCREEN:
                        continue
                    label = "%s %s iOS %d %s %s" % (kind, family, os_version, theme, name)
                    argv = [kind, "--family", family, "--os", str(os_version), "--color-scheme",
                            theme, "--strict"] + list(NOW) + args
                    runs.append((label, family, argv))
    return runs


def share_runs(root, stress_root):
    pictures = os.path.join(stress_root, "share", "pictures")
    runs = []
    for case, (_, api, images, link, text, taps) in stress.SHARE_CASES.items():
        argv = ["--strict", "--api", stress.share_api_folder(root, stress_root, api)]
        for image in images:
            argv += ["--image", os.path.join(pictures, image)]
        if link:
            argv += ["--url", link]
        if text is not None:
            argv += ["--text", text]
        for tap in taps:
            argv += ["--tap", tap]
        for theme in THEMES[:1] if case in stress.GLYPH_CASES else THEMES:
            runs.append(("share %s %s" % (case, theme), "", argv + ["--theme", theme]))
    return runs


def run_one(program, label, argv, png):
    cmd = [os.path.abspath(program)] + argv + (["--png", png] if png else [])
    try:
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        return cmd, "timeout", []
    except OSError as e:
        return cmd, "cannot start: %s" % e, []
    problems = []
    if "== problems\n" in p.stdout:
        section = p.stdout.split("== problems\n", 1)[1]
        problems = [line.strip() for line in section.splitlines() if line.startswith("  ")]
    # 4: a strict run whose pictures had problems.
    if p.returncode not in (0, 4):
        return cmd, "exit %d: %s" % (p.returncode, (p.stderr or p.stdout).strip()[-600:]), problems
    return cmd, None, problems


def quoted(cmd):
    return " ".join("'%s'" % c if re.search(r"[\s&;()]", c) or not c else c for c in cmd)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--selka", required=True, help="the selka-widget program")
    ap.add_argument("--share", required=True, help="the share-extension program")
    ap.add_argument("--root", required=True, help="the repository")
    ap.add_argument("--stress", required=True, help="folder of the stress cases")
    ap.add_argument("--make", action="store_true", help="make the stress cases first")
    ap.add_argument("--kind", action="append", help="widget kinds to sweep (default all)")
    ap.add_argument("--share-sheet", action="store_true", help="sweep the share sheet")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--pngs", help="keep the pictures in this folder (default: thrown away)")
    ap.add_argument("--match", action="append",
                    help="only the runs whose label holds this regular expression (repeatable)")
    a = ap.parse_args()
    root = os.path.abspath(a.root)
    stress_root = os.path.abspath(a.stress)
    if a.make:
        stress.make_all(root, stress_root)
    start = time.monotonic()
    offers = offered(a.selka)
    every_kind = list(dict.fromkeys(k for k, _ in offers))
    kinds = a.kind or ([] if a.share_sheet else every_kind)
    for kind in kinds:
        if not any(k == kind for k, _ in offers):
            raise SystemExit("the bundle offers no kind %s" % kind)
    runs = []
    for kind in kinds:
        families_by_os = [(o, offers[(kind, o)]) for o in SYSTEMS if (kind, o) in offers]
        runs += [(kind, a.selka) + r for r in widget_runs(kind, families_by_os, root, stress_root)]
    if a.share_sheet or not a.kind:
        runs += [(SHARE, a.share) + r for r in share_runs(root, stress_root)]

    if a.match:
        runs = [r for r in runs if any(re.search(m, r[2]) for m in a.match)]
    # share-extension checks only the pictures it writes; selka-widget checks them all, and
    # writes them only when they are kept.
    pngs = a.pngs or tempfile.mkdtemp(prefix="extension-sweep-")
    os.makedirs(pngs, exist_ok=True)
    failed, known, seen = [], [], set()
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        jobs = []
        for kind, program, label, family, argv in runs:
            png = None
            if a.pngs or kind == SHARE:
                png = os.path.join(pngs, re.sub(r"[^A-Za-z0-9_.-]+", "-", label) + ".png")
            jobs.append((kind, label, family, pool.submit(run_one, program, label, argv, png)))
        for kind, label, family, job in jobs:
            cmd, error, problems = job.result()
            lines = (["run failed: " + error] if error else []) + problems
            unknown = [p for p in lines if error or not known_entry(kind, family, p)]
            expected = [p for p in lines if p not in unknown]
            if unknown:
                failed.append((label, cmd, unknown))
            if expected:
                known.append((label, cmd, expected))
                seen.update(known_entry(kind, family, p) for p in expected)
    if not a.pngs:
        shutil.rmtree(pngs, ignore_errors=True)
    for title, results in (("known problems (KNOWN list)", known), ("problems", failed)):
        for label, cmd, lines in results:
            print("== %s: %s" % (title, label))
            print("   " + quoted(cmd))
            for line in lines:
                print("   " + line)
    swept = set(kinds) | ({SHARE} if any(r[0] == SHARE for r in runs) else set())
    for entry in KNOWN:
        if entry[0] in swept and entry not in seen:
            print("== no longer seen, take it off the KNOWN list: %s %s %r" % entry[:3])
    print("== %d runs of %s in %.1f s: %d with problems, %d with known ones only or besides" %
          (len(runs), ", ".join(sorted(swept)), time.monotonic() - start, len(failed), len(known)))
    if failed:
        return 1
    return SKIPPED if known else 0


if __name__ == "__main__":
    sys.exit(main())
