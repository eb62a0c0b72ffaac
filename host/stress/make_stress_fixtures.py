#!/usr/bin/env python3
"""Makes stress fixture folders for nimbo-host from a fixture folder: one folder per variant,
each the same replies with their values pushed to what a server could send (the longest texts,
19-digit and negative numbers, zero, no, one or 200 list items, empty texts, no pictures).

  make_stress_fixtures.py SOURCE_DIR OUT_DIR

The replies keep their shapes: only values change, never keys, request paths or queries, and
strings that steer the pages (ASCII: ids, URLs, dates, enum values) stay as they are, so the
pages still open and route. The variants of SCOPED_VARIANTS run only on the families they concern
(routes.VARIANT_FAMILIES); short_first_page alone adds entries (the pages after a short one). The
texts the runs tap that a variant changed are written to steps.json beside the folders, for the
sweep to tap them as changed."""

import json
import os
import shutil
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import routes  # noqa: E402
from scripts_text import scripts_text  # noqa: E402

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
    "scripts": "server texts in Thai, Devanagari, Arabic and Hebrew (with emoji, Latin and digits) "
               "and emoji sequences",
}
# Variants that change only which glyphs the texts need, never a colour.
GLYPH_VARIANTS = ("scripts",)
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
# Server texts of Unicode white space only (the ideographic, no-break and em spaces), and texts
# padded with them: what a page trims for a blank test must trim these too. The texts the runs
# tap stay.
BLANK = "\u3000\u00a0\u2003"
SPACE_VARIANTS = {
    "unicode_blank": "server texts of ideographic, no-break and em spaces only",
    "unicode_padded": "server texts padded with ideographic, no-break and em spaces",
}
VARIANTS.update(SPACE_VARIANTS)


def spaced_text(text, variant):
    return BLANK if variant == "unicode_blank" else BLANK + text + BLANK[::-1]


# Variants that concern only some families (every other variant runs on every family).
VARIANT_FAMILIES = {NO_MASK: ("funding",)}
VARIANT_FAMILIES.update({v: routes.BLANK_TEXT_FAMILIES for v in SPACE_VARIANTS})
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
        if variant in SPACE_VARIANTS:
            return spaced_text(value, variant)
        if variant == "scripts":
            return scripts_text(value)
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


def write_folder(source, out, api, replies, images=True):
    """A stress folder made from a fixture folder: `api` turns the entries of each api/*.json,
    `replies` each host-replies object; the pictures are linked unless `images` is false."""
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    for name in sorted(os.listdir(source)):
        path = os.path.join(source, name)
        target = os.path.join(out, name)
        if name == "images":
            if images:
                os.symlink(os.path.abspath(path), target)
        elif name in ("api", "host_replies"):
            os.makedirs(target)
            for f in sorted(os.listdir(path)):
                with open(os.path.join(path, f), encoding="utf-8") as fh:
                    write_json(os.path.join(target, f),
                               (api if name == "api" else replies)(json.load(fh)))
        elif name == "host_replies.json":
            with open(path, encoding="utf-8") as fh:
                write_json(target, replies(json.load(fh)))


def make_variant(source, out, variant, keep):
    write_folder(source, out, lambda entries: transform_api(entries, variant, keep),
                 lambda replies: transform(replies, variant, keep),
                 variant not in ("no_images", NO_MASK))


def make_all(source, out_root):
    keep = routes.step_texts()
    for variant in VARIANTS:
        kept = routes.UI_TEXTS if variant in TAPPED_TOO else keep
        make_variant(source, os.path.join(out_root, variant), variant, kept)
    steps = {v: tapped_texts(source, v) for v in TAPPED_TOO}
    steps.update(make_scoped_variants(source, out_root))
    write_json(os.path.join(out_root, STEPS_FILE), steps)


# ---- The texts the runs tap and the texts of their URLs, lengthened too ----

# Variants that lengthen the texts the runs tap and the shown texts of their URLs as well (only
# the texts the pages draw themselves, routes.UI_TEXTS, stay): the sweep then taps the lengthened
# text and opens the lengthened URL.
TAPPED_TOO = ("long", "long_nospace")
# {variant: {text a run taps: the text it taps there}}, beside the folders.
STEPS_FILE = "steps.json"


def server_strings(source):
    """Every text of the fixture folder's replies (also inside replies that carry JSON text)."""
    found = set()

    def walk(value):
        if isinstance(value, dict):
            for v in value.values():
                walk(v)
        elif isinstance(value, list):
            for v in value:
                walk(v)
        elif isinstance(value, str):
            found.add(value)
            stripped = value.strip()
            if stripped[:1] in ("{", "[") and stripped[-1:] in ("}", "]"):
                try:
                    walk(json.loads(value))
                except ValueError:
                    pass

    for root, _, files in os.walk(source):
        for f in files:
            if f.endswith(".json"):
                with open(os.path.join(root, f), encoding="utf-8") as fh:
                    walk(json.load(fh))
    return found


def decorated(step, change):
    """A step text ("TEXT", " TEXT ", "TEXT[N]") with its core changed by `change` (None:
    unchanged), its spaces and index kept."""
    core, index = step, ""
    if step.endswith("]") and "[" in step:
        core, index = step.rsplit("[", 1)
        index = "[" + index
    stripped = core.strip()
    changed = change(stripped)
    if changed is None or changed == stripped:
        return None
    lead = core[:len(core) - len(core.lstrip())]
    trail = core[len(core.rstrip()):]
    return lead + changed + trail + index


def tapped_texts(source, variant):
    """What each step text of the runs reads as in a variant of TAPPED_TOO."""
    shown = server_strings(source)

    def change(text):
        if text not in shown or not is_server_text(text, routes.UI_TEXTS):
            return None
        return long_text(text, variant == "long")

    out = {}
    for step in sorted(routes.step_texts()):
        new = decorated(step, change)
        if new is not None:
            out[step] = new
    return out


def lengthened_url(url, variant):
    """The URL of a run in a variant of TAPPED_TOO: its shown query texts (not ASCII) lengthened."""
    if variant not in TAPPED_TOO or "?" not in url:
        return url
    base, query = url.split("?", 1)
    pairs = urllib.parse.parse_qsl(query, keep_blank_values=True)
    pairs = [(k, long_text(v, variant == "long") if is_server_text(v, routes.UI_TEXTS) else v)
             for k, v in pairs]
    return base + "?" + urllib.parse.urlencode(pairs, quote_via=urllib.parse.quote, safe="{}")


# ---- Variants run only on the families they concern (routes.VARIANT_FAMILIES) ----

# Gift, store and gadget colours near white and near black.
PALE = {"pale_cream": "ffe0b2", "pale_grey": "fafafa", "white": "ffffff", "near_black": "121212"}
# The same colours in the other forms a server may send: with an alpha of 0 (what lies beneath
# shows through), three and four digits (read as numbers, so see-through too) and eight digits
# that lead with an opaque alpha.
COLOUR_FORMS = {"clear_white": "00ffffff", "clear_black": "00000000", "digits_3": "fff",
                "digits_4": "ffff", "argb_8": "ff1e2a38"}
COLOURS = dict(PALE, **COLOUR_FORMS)
# Captions of buttons and links at these lengths.
CAPTIONS = {"caption_7": 7, "caption_12": 12, "caption_40": 40}
SHORT_PAGE = 3
SCOPED_VARIANTS = {
    "wide_counts": "member counts at 999 and 999+, fish amounts of 16 digits",
    "pale_cream": "gift, store and gadget colours #FFE0B2",
    "pale_grey": "gift, store and gadget colours #FAFAFA",
    "white": "gift, store and gadget colours #FFFFFF",
    "near_black": "gift, store and gadget colours #121212",
    "clear_white": "gift, store and gadget colours 00ffffff (see-through white)",
    "clear_black": "gift, store and gadget colours 00000000 (see-through black)",
    "digits_3": "gift, store and gadget colours fff (read as 0x00000FFF, see-through)",
    "digits_4": "gift, store and gadget colours ffff (read as 0x0000FFFF, see-through)",
    "argb_8": "gift, store and gadget colours ff1e2a38 (eight digits, an opaque dark blue)",
    "short_first_page": "every paged list answers %d rows (fewer than its total) first" % SHORT_PAGE,
    "caption_7": "button captions and link texts 7 characters long",
    "caption_12": "button captions and link texts 12 characters long",
    "caption_40": "button captions and link texts 40 characters long",
}
# Keys of colours, and of captions (with the key of the object they are in; None: any).
COLOUR_KEYS = ("background_color",)
CAPTION_KEYS = (("action_name", None), ("title", "redeem_target"), ("text", "hint"))
# Lists of paged replies.
PAGED_LISTS = ("items", "transactions", "members")


def recolour(value, colour, key=None):
    if isinstance(value, dict):
        return {k: recolour(v, colour, k) for k, v in value.items()}
    if isinstance(value, list):
        return [recolour(v, colour, key) for v in value]
    if key in COLOUR_KEYS and isinstance(value, str) and value.strip():
        return ("#" if value.startswith("#") else "") + colour
    return value


def caption_text(text, length):
    """The caption at `length` characters: its own characters over and over."""
    out = ""
    while len(out) < length:
        out += text
    return out[:length]


def is_caption(key, parent):
    return any(key == k and (p is None or parent == p) for k, p in CAPTION_KEYS)


def recaption(value, length, changed, key=None, parent=None):
    if isinstance(value, dict):
        return {k: recaption(v, length, changed, k, key) for k, v in value.items()}
    if isinstance(value, list):
        return [recaption(v, length, changed, key, parent) for v in value]
    if isinstance(value, str) and value and is_caption(key, parent):
        new = caption_text(value, length)
        changed[value] = new
        return new
    return value


# The widest counts a member row shows (999, and 1000 and more as "999+"; every other member
# with 999 discussions beside them), and a fish amount of 16 digits.
MEMBER_COUNTS = ("post_count", "comments_count", "elite_count", "locked_count", "deleted_count")
WIDE_COUNT = 1000
LONG_AMOUNT = 1234567890123456


def widened(value, key=None, index=0):
    if isinstance(value, dict):
        if "fish" in value and isinstance(value.get("amount"), int):
            return dict(value, amount=LONG_AMOUNT)
        return {k: widened(v, k, index) for k, v in value.items()}
    if isinstance(value, list):
        return [widened(v, key, i) for i, v in enumerate(value)]
    if key in MEMBER_COUNTS and isinstance(value, int) and not isinstance(value, bool):
        return 999 if key == "post_count" and index % 2 else WIDE_COUNT
    return value


# The last row of a list in short_first_page: its texts and held count, for the runs to look for
# (routes.SHORT_PAGE_STEPS), which only a list that loads on reaches.
LAST_ROW_TEXT = "最后一项"
LAST_ROW_AMOUNT = 987654


def marked_last(row, key=None):
    if isinstance(row, dict):
        return {k: marked_last(v, k) for k, v in row.items()}
    if isinstance(row, list):
        return [marked_last(v, key) for v in row]
    if key == "amount" and isinstance(row, int) and not isinstance(row, bool):
        return LAST_ROW_AMOUNT
    if isinstance(row, str) and is_server_text(row, ()):
        return LAST_ROW_TEXT
    return row


def shortened_pages(entries):
    """Each paged reply of more than one row answers SHORT_PAGE rows (or one fewer than it has)
    first, with its total; an entry for the start after them answers the rest. The list's last
    row is marked (marked_last)."""
    out = []
    for entry in entries:
        data = entry.get("data")
        lists = [k for k in PAGED_LISTS if isinstance(data, dict) and isinstance(data.get(k), list)]
        paged = lists and all(isinstance(data.get(k), int) for k in ("start", "count", "total"))
        rows = data[lists[0]] if paged else []
        if not paged or len(rows) < 2:
            out.append(entry)
            continue
        cut = min(SHORT_PAGE, len(rows) - 1)
        start = data["start"]
        total = max(data["total"], start + len(rows))
        if start + len(rows) >= total:
            rows = rows[:-1] + [marked_last(rows[-1])]
        first = dict(entry, data=dict(data, **{lists[0]: rows[:cut], "count": cut, "total": total}))
        rest = dict(entry, data=dict(data, **{lists[0]: rows[cut:], "start": start + cut,
                                               "count": len(rows) - cut, "total": total}))
        rest["query"] = dict(entry.get("query") or {}, start=str(start + cut))
        out += [first, rest]
    return out


def make_scoped_variant(source, out, variant):
    """Writes the variant's folder; answers the step texts it changed."""
    changed = {}

    def values(value):
        if variant in COLOURS:
            return recolour(value, COLOURS[variant])
        if variant in CAPTIONS:
            return recaption(value, CAPTIONS[variant], changed)
        if variant == "wide_counts":
            return widened(value)
        return value

    def api(entries):
        entries = [dict(e, **{k: values(e[k]) for k in ("data", "error") if k in e})
                   for e in entries]
        return shortened_pages(entries) if variant == "short_first_page" else entries

    write_folder(source, out, api, lambda replies: replies)
    steps = sorted(routes.step_texts())
    return {s: decorated(s, changed.get) for s in steps if decorated(s, changed.get)}


def make_scoped_variants(source, out_root):
    return {v: make_scoped_variant(source, os.path.join(out_root, v), v) for v in SCOPED_VARIANTS}


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 1
    make_all(argv[1], argv[2])
    print("made %d stress folders in %s" % (len(VARIANTS) + len(SCOPED_VARIANTS), argv[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
