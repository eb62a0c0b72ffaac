#!/usr/bin/env python3
"""Makes stress fixture folders for nimbo-host from a fixture folder: one folder per variant,
each the same replies with their values pushed to what a server could send (the longest texts,
19-digit and negative numbers, zero, no, one or 200 list items, empty texts, no pictures).

  make_stress_fixtures.py SOURCE_DIR OUT_DIR

The replies keep their shapes: only values change, never keys, request paths or queries, and
strings that steer the pages (ASCII: ids, URLs, dates, enum values) stay as they are, so the
pages still open and route."""

import json
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import routes  # noqa: E402

LONG = 200
BIG = 9223372036854775807  # 19 digits, the largest a 64-bit count can hold
NEGATIVE = -BIG
# Number fields that steer paging, kinds and ids rather than being shown.
STEERING_NUMBERS = ("id", "type", "status", "state", "level", "season", "code", "start", "total",
                    "kind", "width", "height", "version")
MANY = 200

# name -> what it does (also listed in the README).
VARIANTS = {
    "long": "server texts 200 characters long, with spaces",
    "long_nospace": "server texts 200 characters long without a space",
    "big_numbers": "shown numbers 19 digits long",
    "negative": "shown numbers negative (19 digits)",
    "zero": "shown numbers zero",
    "no_items": "every list empty",
    "one_item": "every list cut to its first item",
    "many_items": "every list grown to 200 items",
    "empty_strings": "server texts empty",
    "no_images": "no picture answers",
}
# Variants that cut lists: the runs' taps on list items cannot find them there.
CUT_LISTS = ("no_items", "one_item")


# Odd characters a server may send: control characters, noncharacters, emoji (with joiners and
# a flag) and line breaks around a text. These change every server text, the ones the runs tap
# among them (a button's label is where such a text shows most), so their runs look at the
# first screen only.
ODD_ENDING = ("\u0001\u0007\u001b\u007f\u0085\u009f\ufffe\uffff\U0001fffe"
              "\U0001f600\U0001f469\u200d\U0001f469\u200d\U0001f467\U0001f1e8\U0001f1f3")
ODD_TEXT_VARIANTS = {
    "odd_characters": "server texts ending in control characters, noncharacters and emoji",
    "line_breaks": "server texts with a line break before and after",
}
VARIANTS.update(ODD_TEXT_VARIANTS)


def odd_text(text, variant):
    if variant == "odd_characters":
        return text + ODD_ENDING
    return "\n" + text + "\n"


# No pictures and no background mask colour of a group: nothing but the pictures' stand-ins
# under texts laid over pictures. Only the co-funding pages show a group's mask colour.
NO_MASK = "no_images_no_mask"
VARIANTS[NO_MASK] = "no picture answers and no group background mask colour"
# Variants that concern only some families (every other variant runs on every family).
VARIANT_FAMILIES = {NO_MASK: ("funding",)}
# Variants whose runs look at the first screen only (their taps cannot find what they tap).
FIRST_SCREEN = CUT_LISTS + tuple(ODD_TEXT_VARIANTS)


def drop_mask_colours(value):
    if isinstance(value, dict):
        return {k: drop_mask_colours(v) for k, v in value.items() if k != "background_mask_color"}
    if isinstance(value, list):
        return [drop_mask_colours(v) for v in value]
    return value


def is_server_text(text, keep):
    return text not in keep and any(ord(c) > 127 for c in text)


def long_text(text, spaces):
    unit = (text.replace(" ", "") or "长") if not spaces else (text + " ")
    if not spaces:
        # Wide Latin letters after the text: no break opportunity anywhere.
        return (text.replace(" ", "") + "W" * LONG)[:LONG]
    out = ""
    while len(out) < LONG:
        out += unit
    return out[:LONG]


def steering(key):
    k = (key or "").lower()
    return any(k == s or k.endswith("_" + s) or k.startswith(s + "_") for s in STEERING_NUMBERS)


def grow(items, variant):
    if variant == "no_items":
        return []
    if variant == "one_item":
        return items[:1]
    if variant == "many_items" and items:
        out = list(items)
        i = 0
        while len(out) < MANY:
            copy = json.loads(json.dumps(items[i % len(items)]))
            if isinstance(copy, dict) and isinstance(copy.get("id"), str):
                copy["id"] = "%s-%d" % (copy["id"], len(out))  # rows keyed by id stay distinct
            out.append(copy)
            i += 1
        return out
    return items


def transform(value, variant, keep, key=None, grown=False):
    if isinstance(value, dict):
        return {k: transform(v, variant, keep, k, grown) for k, v in value.items()}
    if isinstance(value, list):
        # Only the outermost lists grow: 200 rows of 200 pictures each is no reply.
        if grown and variant == "many_items":
            return [transform(v, variant, keep, key, True) for v in value]
        return [transform(v, variant, keep, key, variant == "many_items") for v in grow(value, variant)]
    if isinstance(value, bool) or value is None:
        return value
    if isinstance(value, (int, float)):
        if steering(key):
            return value
        if variant == "big_numbers":
            return BIG
        if variant == "negative":
            return NEGATIVE
        if variant == "zero":
            return 0
        return value
    if isinstance(value, str):
        stripped = value.strip()
        if stripped[:1] in ("{", "[") and stripped[-1:] in ("}", "]"):
            try:  # host replies that carry JSON as text (the current user)
                inner = json.loads(value)
                return json.dumps(transform(inner, variant, keep), ensure_ascii=False)
            except ValueError:
                pass
        if variant in ODD_TEXT_VARIANTS:
            return odd_text(value, variant) if is_server_text(value, ()) else value
        if not is_server_text(value, keep):
            return value
        if variant == "long":
            return long_text(value, True)
        if variant == "long_nospace":
            return long_text(value, False)
        if variant == "empty_strings":
            return ""
        return value
    return value


def transform_api(entries, variant, keep):
    out = []
    for entry in entries:
        entry = dict(entry)
        for field in ("data", "error"):
            if field in entry:
                entry[field] = transform(entry[field], variant, keep)
                if variant == NO_MASK:
                    entry[field] = drop_mask_colours(entry[field])
        out.append(entry)
    return out


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1)


def make_variant(source, out, variant, keep):
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    for name in sorted(os.listdir(source)):
        path = os.path.join(source, name)
        target = os.path.join(out, name)
        if name == "images":
            if variant not in ("no_images", NO_MASK):
                os.symlink(os.path.abspath(path), target)
        elif name == "api":
            os.makedirs(target)
            for f in sorted(os.listdir(path)):
                with open(os.path.join(path, f), encoding="utf-8") as fh:
                    write_json(os.path.join(target, f), transform_api(json.load(fh), variant, keep))
        elif name == "host_replies":
            os.makedirs(target)
            for f in sorted(os.listdir(path)):
                with open(os.path.join(path, f), encoding="utf-8") as fh:
                    write_json(os.path.join(target, f), transform(json.load(fh), variant, keep))
        elif name == "host_replies.json":
            with open(path, encoding="utf-8") as fh:
                write_json(target, transform(json.load(fh), variant, keep))


def make_all(source, out_root):
    keep = routes.step_texts()
    for variant in VARIANTS:
        make_variant(source, os.path.join(out_root, variant), variant, keep)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 1
    make_all(argv[1], argv[2])
    print("made %d stress folders in %s" % (len(VARIANTS), argv[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
