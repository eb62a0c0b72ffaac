#!/usr/bin/env python3
"""Makes the stress folders of the extension runners from their normal fixtures: what a server
or a phone could really send, in the layouts `selka-widget` and `share-extension` read.

  make_extension_stress.py REPO_ROOT OUT_DIR

OUT_DIR/widgets/<case>/     api/*.json and images/ for `selka-widget --api` (all three payloads,
                            the case's changes in those of its kinds)
OUT_DIR/podcast/<case>.json app-group states for `selka-widget --app-group-state` (covers from
                            OUT_DIR/widgets/covers)
OUT_DIR/share/<case>/       api/*.json and images/ for `share-extension --api`
OUT_DIR/share/pictures/     the pictures the share cases share

The payloads keep the readers' shapes, keys, paths and kinds (a reply the reader refuses would
only test the placeholder); only values change: the longest texts, ratings 0, 10 and absurd,
19-digit ranks and counts, one to fifty items, hitmaps of 1 to 31 days, playlists of 1 to 200
episodes, missing and undecodable covers, colours that do not read."""

import copy
import json
import os
import shutil
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scripts_text import SAMPLES, scripts_text  # noqa: E402

BIG = 9223372036854775807  # 19 digits, the largest a 64-bit count can hold
LONG = 200  # a one-line server text at its longest
LONG_BODY = 1000  # a comment or a shared text

COVER_MISSING = "https://api.nimbo.test/images/missing_cover.png"  # answered 404
COVER_BROKEN = "https://api.nimbo.test/images/broken_cover.png"  # bytes that are no picture

KINDS_MOVIE = ("NMBSelkaWidget",)
KINDS_HOT = ("SubjectCollectionWidget",)
KINDS_HITMAP = ("SubjectHitmapWidget",)
KINDS_PODCAST = ("PlaylistWidget", "PlayerWidget", "PlayerKeloWidget")


def long_text(seed, length=LONG, spaces=True):
    """A text of `length` characters from `seed`: with its spaces and punctuation (breaks
    everywhere), or one unbroken run of wide Latin letters (no break anywhere)."""
    if not spaces:
        return (seed.replace(" ", "") + "W" * length)[:length]
    out = ""
    while len(out) < length:
        out += seed + " "
    return out[:length]


# ---- widget payloads -----------------------------------------------------------------------

def texts(value, spaces, keys, length=LONG):
    """Lengthens the listed text fields of a dict, wherever it lies in `value`."""
    if isinstance(value, list):
        for v in value:
            texts(v, spaces, keys, length)
    elif isinstance(value, dict):
        for k, v in value.items():
            if k in keys and isinstance(v, str):
                value[k] = long_text(v or "长", length, spaces)
            else:
                texts(v, spaces, keys, length)


MOVIE_TEXTS = ("source", "description", "title", "card_subtitle", "text")
# Type names are the service's own few words ("电影", "图书"): they stay.
HOT_TEXTS = ("title", "card_subtitle", "info", "null_rating_reason")
GRANT = {
    "title": "登录栗坊",
    "subtitle": "登录后查看你的书影音",
    "action": "去登录",
    "icon": "https://api.nimbo.test/images/grant_icon.png",
    "uri": "tavlin://nimbo.test/login?from=widget",
    "lock_widget": {"default": {"grant_tip": "登录后即可在锁屏查看你的书影音档案记录，每天都有新发现"}},
}


def long_grant(spaces):
    dialog = copy.deepcopy(GRANT)
    for key in ("title", "subtitle", "action"):
        dialog[key] = long_text(dialog[key], LONG, spaces)
    dialog["lock_widget"]["default"]["grant_tip"] = long_text(
        dialog["lock_widget"]["default"]["grant_tip"], LONG, spaces)
    return dialog


def in_scripts(value, keys):
    """Puts a text of the scripts a phone draws (scripts_text.py) in place of the listed text
    fields of a dict, wherever it lies in `value`."""
    if isinstance(value, list):
        for v in value:
            in_scripts(v, keys)
    elif isinstance(value, dict):
        for k, v in value.items():
            if k in keys and isinstance(v, str):
                value[k] = scripts_text(v)
            else:
                in_scripts(v, keys)


def scripts_grant():
    dialog = copy.deepcopy(GRANT)
    in_scripts(dialog, ("title", "subtitle", "action", "grant_tip"))
    return dialog


def movie_long(p, spaces):
    m = p["movie"]
    texts(m, spaces, MOVIE_TEXTS)
    m["comment"]["content"] = long_text(m["comment"]["content"], LONG_BODY, spaces)


def movie_rating(value, count):
    def change(p):
        p["movie"]["subject"]["rating"] = {"count": count, "value": value}
    return change


def movie_covers(url):
    def change(p):
        m = p["movie"]
        if url is None:
            m["comment"].pop("poster", None)
            m["subject"].pop("pic", None)
        else:
            m["comment"]["poster"] = url
            m["subject"]["pic"] = {"large": url, "normal": url}
    return change


def movie_colours(colour):
    def change(p):
        p["movie"]["comment"]["color_scheme"] = {"primary_color_dark": colour}
        p["movie"]["subject"]["color_scheme"] = {"primary_color_dark": colour}
    return change


def movie_empty(p):
    m = p["movie"]
    m["comment"].update(content="", source="")
    m["today"].update(description="", title="")
    m["subject"].update(title="", card_subtitle="")
    m["ad"]["text"] = ""


def hot_items(n):
    def change(p):
        items = p["hot_rank"]["subject_collection_items"]
        out = []
        for i in range(n):
            item = copy.deepcopy(items[i % len(items)])
            item["id"] = "%s%d" % (item["id"], i)
            item["rank_value"] = i + 1
            out.append(item)
        p["hot_rank"]["subject_collection_items"] = out
    return change


def hot_long(spaces):
    def change(p):
        texts(p["hot_rank"], spaces, HOT_TEXTS)
    return change


def hot_unrated(reason):
    def change(p):
        for item in p["hot_rank"]["subject_collection_items"]:
            item["rating"] = None
            item["null_rating_reason"] = reason
    return change


def hot_ratings(p):
    # Each entry's rating as a server could send it: none, full marks, far above, below zero,
    # a tail of digits, a sliver above zero.
    values = [(0, 0), (10, 5), (123456789.25, 99), (-3.5, -2), (9.87654321, 4.5), (1e-9, 0.5)]
    for item, (value, stars) in zip(p["hot_rank"]["subject_collection_items"], values):
        item["rating"] = {"value": value, "star_count": stars}


def hot_ranks(p):
    for i, item in enumerate(p["hot_rank"]["subject_collection_items"]):
        item["rank_value"] = BIG - i


def hot_ranks_beside(title, rated, count=None):
    # 19-digit ranks beside a title of the case's, rated or not yet out.
    def change(p):
        items = p["hot_rank"]["subject_collection_items"]
        if count is not None:
            del items[count:]
        for i, item in enumerate(items):
            item["rank_value"] = BIG - i
            item["title"] = title
            if rated:
                item["rating"] = {"value": 8.5, "star_count": 4.0}
            else:
                item.pop("rating", None)
                item["null_rating_reason"] = "尚未上映"
    return change


def hot_covers_in_turn(p):
    for i, item in enumerate(p["hot_rank"]["subject_collection_items"]):
        if i % 3 == 2:
            item.pop("cover", None)
        else:
            item["cover"]["url"] = (COVER_MISSING, COVER_BROKEN)[i % 3]


def hot_colours(is_dark, light, dark):
    def change(p):
        p["hot_rank"]["subject_collection"]["background_color_scheme"] = {
            "is_dark": is_dark, "primary_color_dark": dark, "primary_color_light": light}
    return change


def hitmap_days(n, counts=None):
    def change(p):
        days = p["hitmap"]["data"]
        p["hitmap"]["data"] = [list(counts) if counts else days[i % len(days)] for i in range(n)]
    return change


def grant(dialog, payloads):
    def change(p):
        for name in payloads:
            p[name]["grant_dialog"] = copy.deepcopy(dialog)
    return change


def both(*changes):
    def change(p):
        for c in changes:
            c(p)
    return change


# name -> (kinds it changes, what it is, change of the payloads {"movie", "hot_rank", "hitmap"}).
WIDGET_CASES = {
    "movie_long": (KINDS_MOVIE, "every text at its longest, with spaces", lambda p: movie_long(p, True)),
    "movie_long_nospace": (KINDS_MOVIE, "every text at its longest, without a break",
                           lambda p: movie_long(p, False)),
    "movie_empty": (KINDS_MOVIE, "every text empty", movie_empty),
    "movie_rating_0": (KINDS_MOVIE, "rating 0 of 0 votes", movie_rating(0, 0)),
    "movie_rating_10": (KINDS_MOVIE, "rating 10 of one vote", movie_rating(10, 1)),
    "movie_rating_absurd": (KINDS_MOVIE, "rating 123456789.25 of 9223372036854775807 votes",
                            movie_rating(123456789.25, BIG)),
    "movie_cover_missing": (KINDS_MOVIE, "poster answered 404", movie_covers(COVER_MISSING)),
    "movie_cover_broken": (KINDS_MOVIE, "poster bytes that are no picture", movie_covers(COVER_BROKEN)),
    "movie_colour_white": (KINDS_MOVIE, "colour scheme #FFFFFF", movie_colours("#FFFFFF")),
    "movie_colour_bad": (KINDS_MOVIE, "colour scheme that is no colour", movie_colours("not a colour")),
    "movie_grant_long": (KINDS_MOVIE, "a grant dialog over the longest texts, its own at their longest",
                         both(lambda p: movie_long(p, True), grant(long_grant(True), ("movie",)))),
    "hot_long": (KINDS_HOT, "every text at its longest, with spaces", hot_long(True)),
    "hot_long_nospace": (KINDS_HOT, "every text at its longest, without a break", hot_long(False)),
    "hot_unrated_reason": (KINDS_HOT, "no entry rated, the longest null-rating reasons",
                           hot_unrated(long_text("评价人数不足，暂时无法给出评分"))),
    "hot_unrated_reason_nospace": (KINDS_HOT, "no entry rated, null-rating reasons without a break",
                                   hot_unrated(long_text("评价人数不足", spaces=False))),
    "hot_ratings": (KINDS_HOT, "ratings 0, 10, 123456789.25, -3.5, 9.87654321, 1e-9", hot_ratings),
    "hot_big_ranks": (KINDS_HOT, "ranks of 19 digits", hot_ranks),
    "hot_big_rank_long_title": (KINDS_HOT, "one entry, a 19-digit rank, a title without a break",
                                hot_ranks_beside("W" * LONG, True, 1)),
    "hot_big_ranks_unrated": (KINDS_HOT, "19-digit ranks beside 尚未上映",
                              hot_ranks_beside("雾港来信", False)),
    "hot_big_ranks_short_title": (KINDS_HOT, "19-digit ranks beside a short title",
                                  hot_ranks_beside("短标题", True)),
    "hot_items_1": (KINDS_HOT, "one entry", hot_items(1)),
    "hot_items_3": (KINDS_HOT, "three entries", hot_items(3)),
    "hot_items_50": (KINDS_HOT, "fifty entries", hot_items(50)),
    "hot_covers": (KINDS_HOT, "covers answered 404, covers that are no picture, no cover, in turn",
                   hot_covers_in_turn),
    "hot_colour_white_dark": (KINDS_HOT, "#FFFFFF said to be dark (not dimmed)",
                              hot_colours(True, "#FFFFFF", "#FFFFFF")),
    "hot_colour_bad": (KINDS_HOT, "colours that are no colour", hot_colours(False, "nope", "")),
    "hot_colour_clear_dark": (KINDS_HOT, "see-through colours said to be dark (ARGB read as RGBA)",
                              hot_colours(True, "#FF1E2A38", "#FF813D00")),
    "hot_grant_long": (KINDS_HOT, "a grant dialog with its texts at their longest",
                       grant(long_grant(True), ("hot_rank",))),
    "hitmap_days_0": (KINDS_HITMAP, "no day", hitmap_days(0)),
    "hitmap_days_1": (KINDS_HITMAP, "one day", hitmap_days(1)),
    "hitmap_days_2": (KINDS_HITMAP, "two days", hitmap_days(2)),
    "hitmap_days_5": (KINDS_HITMAP, "five days", hitmap_days(5)),
    "hitmap_days_11": (KINDS_HITMAP, "eleven days", hitmap_days(11)),
    "hitmap_days_31": (KINDS_HITMAP, "31 days, each marked 19-digit times", hitmap_days(31, [BIG, BIG])),
    "hitmap_negative": (KINDS_HITMAP, "31 days of negative counts", hitmap_days(31, [-BIG, -1])),
    "hitmap_grant_long": (KINDS_HITMAP, "a grant dialog with its lock-screen tip at its longest",
                          grant(long_grant(True), ("hitmap",))),
    "movie_scripts": (KINDS_MOVIE, "every text in the scripts of scripts_text.py",
                      lambda p: in_scripts(p["movie"], MOVIE_TEXTS + ("content",))),
    "hot_scripts": (KINDS_HOT, "every text in the scripts of scripts_text.py",
                    lambda p: in_scripts(p["hot_rank"], HOT_TEXTS)),
    "hot_grant_scripts": (KINDS_HOT, "a grant dialog whose texts are in the scripts of scripts_text.py",
                          grant(scripts_grant(), ("hot_rank",))),
    "hitmap_grant_scripts": (KINDS_HITMAP, "a grant dialog whose texts are in the scripts of "
                             "scripts_text.py", grant(scripts_grant(), ("hitmap",))),
}

# ---- podcast play states -------------------------------------------------------------------

def episodes(base, n):
    out = []
    for i in range(n):
        item = copy.deepcopy(base[i % len(base)])
        item["id"] = "ep-%04d" % (i + 1)
        if i >= len(base):
            item["title"] = "%s（第%d集）" % (item["title"], i + 1)
        out.append(item)
    return out


def podcast_long(spaces):
    def change(items):
        for item in items:
            item["title"] = long_text(item["title"], LONG, spaces)
            item["info"] = long_text(item.get("info") or "栗坊电台", LONG, spaces)
    return change


def podcast_scripts(items):
    for item in items:
        item["title"] = scripts_text(item["title"])
        item["info"] = scripts_text(item.get("info") or "栗坊电台")


def podcast_covers(url):
    def change(items):
        for item in items:
            item["coverURL"] = url
    return change


def podcast_colours(dark, light):
    def change(items):
        for item in items:
            item["colorScheme"] = {"is_dark": True, "primary_color_dark": dark, "primary_color_light": light}
    return change


def podcast_no_scheme(items):
    for item in items:
        item.pop("colorScheme", None)


def podcast_times(items):
    # A host that stored a broken clock: an hour-long cast at 19 digits, a position past the end.
    items[0].update(duration=9.2e18, lastPlayedPos=9.2e18)
    for item in items[1:]:
        item.update(duration=60.0, lastPlayedPos=86400.0)


# name -> (kinds it is drawn at, what it is, episode count, change of the episodes, play state,
# playback rate). The players show the current episode alone: the lengths are the playlist's.
PLAYLIST = ("PlaylistWidget",)
PODCAST_CASES = {
    "playlist_1": (PLAYLIST, "one episode", 1, None, 2, 1.0),
    "playlist_5": (PLAYLIST, "five episodes", 5, None, 2, 1.0),
    "playlist_6": (PLAYLIST, "six episodes", 6, None, 2, 1.0),
    "playlist_14": (PLAYLIST, "fourteen episodes", 14, None, 2, 1.0),
    "playlist_200": (PLAYLIST, "200 episodes", 200, None, 2, 1.0),
    "podcast_long": (KINDS_PODCAST, "titles and infos at their longest, with spaces", 6, podcast_long(True), 2, 1.0),
    "podcast_long_nospace": (KINDS_PODCAST, "titles and infos without a break", 6, podcast_long(False), 0, 1.0),
    "podcast_cover_missing": (KINDS_PODCAST, "covers answered 404", 6, podcast_covers(COVER_MISSING), 2, 1.0),
    "podcast_cover_broken": (KINDS_PODCAST, "cover bytes that are no picture", 6, podcast_covers(COVER_BROKEN), 2, 1.0),
    "podcast_colour_white": (KINDS_PODCAST, "colour scheme #FFFFFF", 4, podcast_colours("#FFFFFF", "#FFFFFF"), 2, 1.0),
    "podcast_colour_bad": (KINDS_PODCAST, "colours that are no colour", 4, podcast_colours("nope", ""), 2, 1.0),
    "podcast_colour_clear": (KINDS_PODCAST, "a fully see-through colour", 4, podcast_colours("#FF813D00", "#FF813D00"), 2, 1.0),
    "podcast_colour_argb": (KINDS_PODCAST, "an ARGB colour read as RGBA", 4, podcast_colours("#FF1E2A38", "#FF1E2A38"), 2, 1.0),
    "podcast_no_scheme": (KINDS_PODCAST, "no colour scheme (the default orange)", 4, podcast_no_scheme, 2, 1.0),
    "podcast_times": (KINDS_PODCAST, "19-digit durations, positions past the end, rate 100", 4, podcast_times, 2, 100.0),
    "podcast_scripts": (KINDS_PODCAST, "titles and infos in the scripts of scripts_text.py", 6,
                        podcast_scripts, 2, 1.0),
}
# Cases that change only which glyphs the texts need, never a colour: drawn in the light
# scheme only.
GLYPH_CASES = ("movie_scripts", "hot_scripts", "hot_grant_scripts", "hitmap_grant_scripts",
               "podcast_scripts", "scripts_text", "scripts_link_card")


# ---- share sheet ---------------------------------------------------------------------------

def png_bytes(width, height, pixel):
    """A PNG of RGB rows `pixel(x, y) -> (r, g, b)`."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def gradient(i):
    return lambda x, y: ((x * 7 + i * 40) % 256, (y * 5 + i * 90) % 256, (i * 25) % 256)


# The pictures shared: ten photos of phone proportions, and the odd ones a phone also holds.
PICTURES = {"photo_%d.png" % i: (120 + 10 * i, 160, gradient(i)) for i in range(1, 11)}
PICTURES.update({
    "panorama.png": (1600, 90, gradient(11)),
    "long_screenshot.png": (60, 1800, gradient(12)),
    "one_pixel.png": (1, 1, lambda x, y: (200, 40, 40)),
})
TEN = ["photo_%d.png" % i for i in range(1, 11)]
ODD = ["panorama.png", "long_screenshot.png", "one_pixel.png", "broken.png"]

SHARE_TITLE = "秋天的山路：一次沿着溪谷的徒步"
SHARE_TEXT = "从山脚的村子出发，沿着溪谷走到山顶的观景台，一路上都是红叶和溪水。\n"
LINK = "https://www.nimbo.test/note/874411/"

# name -> (what it is, api folder, pictures, link, text, taps). A folder "plain" is the normal one.
SHARE_CASES = {
    "title_long": ("a link with the longest title", "plain", [], LINK, long_text(SHARE_TITLE), []),
    "title_long_nospace": ("a link with a title without a break", "plain", [], LINK,
                           long_text(SHARE_TITLE, spaces=False), []),
    "text_long": ("the longest text, with line breaks", "plain", [], None,
                  long_text(SHARE_TEXT, 5 * LONG_BODY), []),
    "text_long_nospace": ("the longest text without a break", "plain", [], None,
                          long_text(SHARE_TEXT, LONG_BODY, spaces=False), []),
    "ten_images": ("ten pictures and a text", "plain", TEN, None, SHARE_TEXT, []),
    "ten_images_removed": ("ten pictures, the third removed", "plain", TEN, None, SHARE_TEXT,
                           ["删除图片[3]"]),
    "odd_images": ("a panorama, a long screenshot, one pixel and a broken file", "plain", ODD, None,
                   SHARE_TEXT, []),
    "ten_images_post": ("ten pictures posted", "plain", TEN, None, SHARE_TEXT, ["发布"]),
    "ten_images_failing": ("ten pictures whose upload fails", "failing", TEN, None, SHARE_TEXT, ["发布"]),
    "link_card": ("a link card", "plain", [], LINK, SHARE_TITLE, []),
    "link_card_long": ("a link card with the longest texts", "card_long", [], LINK, long_text(SHARE_TITLE), []),
    "link_card_nospace": ("a link card with texts without a break", "card_nospace", [], LINK, SHARE_TITLE, []),
    "link_card_cover_missing": ("a link card whose cover is answered 404", "card_cover_missing", [], LINK,
                                SHARE_TITLE, []),
    "link_card_cover_broken": ("a link card whose cover is no picture", "card_cover_broken", [], LINK,
                               SHARE_TITLE, []),
    "everything": ("ten pictures, a link card and the longest texts", "card_long", TEN, LINK,
                   long_text(SHARE_TITLE), []),
    "hand_over": ("ten pictures and a link handed to the app", "plain", TEN, LINK, SHARE_TITLE,
                  ["打开栗坊编辑"]),
    "scripts_text": ("a picture and a text in the scripts of scripts_text.py, a line each", "plain",
                     TEN[:1], None, "\n".join(SAMPLES), []),
    "scripts_link_card": ("a link card whose texts are in the scripts of scripts_text.py",
                          "card_scripts", [], LINK, SAMPLES[2], []),
}


def card_data(spaces=None, cover=None, scripts=False):
    def change(entries):
        for entry in entries:
            if entry["path"] == "/api/v2/get_url_info":
                card = entry["data"]["data"]
                if scripts:
                    in_scripts(card, ("title", "description", "site_name"))
                if spaces is not None:
                    for key in ("title", "description", "site_name"):
                        card[key] = long_text(card[key], LONG_BODY if key == "description" else LONG, spaces)
                if cover is not None:
                    card["cover_url"] = cover
        return entries
    return change


SHARE_API = {
    "card_long": card_data(spaces=True),
    "card_nospace": card_data(spaces=False),
    "card_cover_missing": card_data(cover=COVER_MISSING),
    "card_cover_broken": card_data(cover=COVER_BROKEN),
    "card_scripts": card_data(scripts=True),
}


# ---- writing -------------------------------------------------------------------------------

def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1)


def fresh(path):
    if os.path.isdir(path):
        shutil.rmtree(path)
    os.makedirs(path)


def images_folder(source, target):
    """The normal images, and a cover that is no picture."""
    os.makedirs(target)
    for name in sorted(os.listdir(source)):
        os.symlink(os.path.abspath(os.path.join(source, name)), os.path.join(target, name))
    with open(os.path.join(target, "broken_cover.png"), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + b"not the rest of a picture" * 8)


def make_widgets(root, out):
    plain = os.path.join(root, "host/selka_widget/fixtures/plain")
    files = {"movie": "movie.json", "hot_rank": "hot_rank.json", "hitmap": "hitmap.json"}
    entries = {name: read_json(os.path.join(plain, "api", f)) for name, f in files.items()}
    cases = dict(WIDGET_CASES)
    cases["covers"] = ((), "the normal payloads (the podcast cases' covers)", lambda p: None)
    fresh(os.path.join(out, "widgets"))
    for case, (_, _, change) in cases.items():
        folder = os.path.join(out, "widgets", case)
        os.makedirs(os.path.join(folder, "api"))
        payloads = {name: copy.deepcopy(e[0]["data"]) for name, e in entries.items()}
        change(payloads)
        for name, f in files.items():
            entry = dict(entries[name][0], data=payloads[name])
            write_json(os.path.join(folder, "api", f), [entry])
        images_folder(os.path.join(plain, "images"), os.path.join(folder, "images"))


def make_podcast(root, out):
    base = read_json(os.path.join(root, "host/selka_widget/fixtures/podcast/playing.json"))
    folder = os.path.join(out, "podcast")
    fresh(folder)
    for case, (_, _, count, change, state, rate) in PODCAST_CASES.items():
        value = copy.deepcopy(base)
        items = episodes(base["com.tavlin.nimbo.PodcastWidget.playlist"]["json"], count)
        if change:
            change(items)
        value["com.tavlin.nimbo.PodcastWidget.playlist"]["json"] = items
        value["com.tavlin.nimbo.PodcastWidget.playState"]["integer"] = state
        value["com.tavlin.nimbo.PodcastWidget.rateValue"]["real"] = rate
        write_json(os.path.join(folder, case + ".json"), value)


def make_share(root, out):
    fixtures = os.path.join(root, "host/share_extension/fixtures")
    share = os.path.join(out, "share")
    fresh(share)
    for name, change in SHARE_API.items():
        folder = os.path.join(share, name)
        os.makedirs(os.path.join(folder, "api"))
        write_json(os.path.join(folder, "api", "share.json"),
                   change(read_json(os.path.join(fixtures, "plain/api/share.json"))))
        images_folder(os.path.join(fixtures, "plain/images"), os.path.join(folder, "images"))
    pictures = os.path.join(share, "pictures")
    os.makedirs(pictures)
    for name, (w, h, pixel) in PICTURES.items():
        with open(os.path.join(pictures, name), "wb") as f:
            f.write(png_bytes(w, h, pixel))
    with open(os.path.join(pictures, "broken.png"), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + b"cut off in the middle" * 4)


def share_api_folder(root, stress, name):
    if name in SHARE_API:
        return os.path.join(stress, "share", name)
    return os.path.join(root, "host/share_extension/fixtures", name)


def make_all(root, out):
    make_widgets(root, out)
    make_podcast(root, out)
    make_share(root, out)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 1
    make_all(argv[1], argv[2])
    print("made %d widget, %d podcast and %d share stress cases in %s" %
          (len(WIDGET_CASES), len(PODCAST_CASES), len(SHARE_CASES), argv[2]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
