#!/usr/bin/env python3
"""Runs `nimbo-host --strict` on every page of a family (or all), in light and dark, over the
normal fixtures and each stress folder of make_stress_fixtures.py, in parallel, and fails listing
every screen problem.

  sweep.py --host NIMBO_HOST --url-host HOST --root REPO --stress DIR [--family F]... [--jobs N]

Exit status: 0 clean, 1 problems or a run that failed, 77 (skipped) when only families of the
problems of the KNOWN list below were seen."""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_stress_fixtures  # noqa: E402
import routes  # noqa: E402

# Problems that are being mended elsewhere, as (family, text the problem line holds, why): they
# are printed but do not fail the sweep (a family with only these reports itself skipped). Keep
# this list short and take an entry off as soon as its problem is gone.
KNOWN = []

THEMES = ("light", "dark")
# Variants that change only the lines, lengths or paging of what the pages show, never a colour:
# their runs look the same in both themes, so one theme shows what they show.
ONE_THEME = tuple(make_stress_fixtures.ODD_TEXT_VARIANTS) + tuple(make_stress_fixtures.CAPTIONS) + (
    "short_first_page",) + tuple(make_stress_fixtures.SPACE_VARIANTS) + ("wide_counts",) + \
    make_stress_fixtures.GLYPH_VARIANTS
SKIPPED = 77


def known_entry(family, problem):
    return next((k for k in KNOWN if k[0] == family and k[1] in problem), None)


def variants_of(family):
    """The stress variants a family runs over: every common one, and those that concern it."""
    scoped = [v for v in make_stress_fixtures.SCOPED_VARIANTS
              if family in routes.VARIANT_FAMILIES.get(v, ())]
    common = [v for v in make_stress_fixtures.VARIANTS
              if family in make_stress_fixtures.VARIANT_FAMILIES.get(v, (family,))]
    return common + scoped


def steps_in(variant, args, steps_map):
    """The run's steps in a variant whose replies changed the texts it taps."""
    changed = steps_map.get(variant, {})
    out = list(args)
    for i in range(1, len(out)):
        if out[i - 1] in ("--tap", "--scroll-to") and out[i] in changed:
            out[i] = changed[out[i]]
    return out


def runs_of(family, stress_root):
    """Every (label, argv-without-host) of a family."""
    out, seen = [], set()
    steps_map = {}
    steps_file = os.path.join(stress_root, make_stress_fixtures.STEPS_FILE)
    if os.path.exists(steps_file):
        with open(steps_file, encoding="utf-8") as f:
            steps_map = json.load(f)
    for name, args, url in routes.FAMILIES[family]:
        pinned = "--fixtures" in args
        folders = [("normal", None)]
        if not pinned:
            folders += [(v, os.path.join(stress_root, v)) for v in variants_of(family)]
        for variant, folder in folders:
            run_args = args
            if variant == "short_first_page":
                run_args = routes.SHORT_PAGE_STEPS.get(name, args)
            steps = steps_in(variant, run_args, steps_map)
            url_used = make_stress_fixtures.lengthened_url(url, variant)
            cut = variant in make_stress_fixtures.FIRST_SCREEN or variant in routes.FIRST_SCREEN_ONLY.get(name, ())
            if cut and any(a in ("--tap", "--scroll-to") for a in run_args):
                # The tapped rows are gone; the first screen is still worth a look.
                steps, name_used = [], name + "(first screen)"
            else:
                name_used = name
            for theme in THEMES[:1] if variant in ONE_THEME else THEMES:
                argv = ["--strict", "--theme", theme] + list(steps)
                if folder:
                    argv += ["--fixtures", folder]
                # First screens of runs that differ only in their taps are one run.
                if (tuple(argv), url_used) in seen:
                    continue
                seen.add((tuple(argv), url_used))
                out.append(("%s %s %s" % (name_used, variant, theme), argv, url_used))
    return out


def run_one(host, root, url_host, label, argv, url):
    cmd = [os.path.abspath(host)] + [a if not a.startswith("host/") else os.path.join(root, a) for a in argv]
    cmd.append(url.format(host=url_host))
    try:
        p = subprocess.run(cmd, cwd=root, capture_output=True, text=True, timeout=120)
    except subprocess.TimeoutExpired:
        return label, cmd, "timeout", []
    except OSError as e:
        return label, cmd, "cannot start: %s" % e, []
    problems = []
    if "== problems\n" in p.stdout:
        section = p.stdout.split("== problems\n", 1)[1]
        problems = [line.strip() for line in section.splitlines() if line.startswith("  ")]
    if p.returncode not in (0, 2):
        return label, cmd, "exit %d: %s" % (p.returncode, (p.stderr or p.stdout).strip()[-400:]), problems
    return label, cmd, None, problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--host", required=True)
    ap.add_argument("--url-host", default="nimbo.test")
    ap.add_argument("--root", required=True)
    ap.add_argument("--stress", required=True, help="folder of the stress fixture folders")
    ap.add_argument("--make", action="store_true", help="make the stress folders first")
    ap.add_argument("--family", action="append", help="families to run (default all)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    a = ap.parse_args()
    if a.make:
        make_stress_fixtures.make_all(os.path.join(a.root, "host/fixtures"), a.stress)
    families = a.family or list(routes.FAMILIES)
    start = time.monotonic()
    failed, known, seen = [], [], set()
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        # Every run is queued first, so the pool stays full across the families.
        jobs = [(family, pool.submit(run_one, a.host, a.root, a.url_host, *r))
                for family in families for r in runs_of(family, a.stress)]
        total = len(jobs)
        for family, job in jobs:
            label, cmd, error, problems = job.result()
            lines = (["run failed: " + error] if error else []) + problems
            unknown = [p for p in lines if not known_entry(family, p)]
            expected = [p for p in lines if known_entry(family, p)]
            if unknown:
                failed.append((family, label, cmd, unknown))
            if expected:
                known.append((family, label, cmd, expected))
                seen.update(known_entry(family, p) for p in expected)
    for title, results in (("known problems (KNOWN list)", known), ("problems", failed)):
        for family, label, cmd, lines in results:
            print("== %s: %s %s" % (title, family, label))
            print("   " + " ".join("'%s'" % c if " " in c or "&" in c else c for c in cmd))
            for line in lines:
                print("   " + line)
    for entry in KNOWN:
        if entry[0] in families and entry not in seen:
            print("== no longer seen, take it off the KNOWN list: %s %s" % entry[:2])
    print("== %d runs of %s in %.1f s: %d with problems, %d known" %
          (total, ", ".join(families), time.monotonic() - start, len(failed), len(known)))
    if failed:
        return 1
    return SKIPPED if known else 0


if __name__ == "__main__":
    sys.exit(main())
