"""Texts in the scripts a phone draws beside Chinese, as user names, group names, status texts and
gift messages carry them: Thai with its vowel and tone marks above and below, Devanagari with
conjuncts, Arabic and Hebrew (right to left) mixed with emoji, Latin and digits, and emoji
sequences (joiners, flags, skin tones). The stress generators of both sweeps put one of them in
place of each server text they change."""

import zlib

SAMPLES = (
    "ผู้ใช้ทดสอบ น้ำใจดี",
    "नमस्ते दुनिया क्षत्रिय",
    "مرحبا بالعالم 👍🏽 Nimbo",
    "שלום עולם 🇨🇳 2026",
    "一家人 👩‍👩‍👧 🏳️‍🌈 🧑🏽‍💻",
)


def scripts_text(text):
    """The sample that stands for `text`: the same text always gets the same one, and the texts of
    a reply get them all."""
    return SAMPLES[zlib.crc32(text.encode("utf-8")) % len(SAMPLES)]
