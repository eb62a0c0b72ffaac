#!/usr/bin/env python3
"""Prints the month table of the Chinese calendar, 1900-2100, as C++.

The months are reckoned as the published calendars reckon them:
- a month begins on the civil day that holds the new moon, in Beijing time (UTC+8; before 1929,
  when the calendars still counted days in Beijing's local mean time, UTC+7:45:40);
- the month that holds the winter solstice is the eleventh;
- between two eleventh months that lie thirteen new moons apart, the first month that holds no
  principal term (the sun at a multiple of 30 degrees of apparent longitude) is the leap month,
  numbered like the month before it.

New moons and terms come from the Swiss Ephemeris (its JPL-based files and its own Delta T),
through Debian's libswe2.0 and swe-basic-data, which only this tool needs:
    apt-get install libswe2.0 swe-basic-data
    platform/foundation/tools/make_chinese_month_table.py > table.inc
A lunar year's entry: bits 15..4 tell months 1..12 long (30 days) or short (29 days), bits 3..0
the leap month (0 for none), bit 16 the leap month long.
It also prints, to standard error, the new moons that fall within ten minutes of midnight: the
days that a less precise reckoning gets wrong.
"""
import bisect
import ctypes
import math
import sys

swe = ctypes.CDLL("libswe.so.2")
swe.swe_set_ephe_path(b"/usr/share/libswe/ephe")
swe.swe_julday.restype = ctypes.c_double
swe.swe_julday.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_double, ctypes.c_int]
swe.swe_calc_ut.argtypes = [ctypes.c_double, ctypes.c_int, ctypes.c_int32,
                            ctypes.POINTER(ctypes.c_double), ctypes.c_char_p]
swe.swe_calc_ut.restype = ctypes.c_int32
swe.swe_revjul.argtypes = [ctypes.c_double, ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                           ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                           ctypes.POINTER(ctypes.c_double)]
SWISS_EPHEMERIS = 2
SUN, MOON = 0, 1
FIRST_YEAR, LAST_YEAR = 1900, 2100


def longitude(jd_ut, body):
    """Apparent geocentric ecliptic longitude of date, in degrees."""
    xx = (ctypes.c_double * 6)()
    error = ctypes.create_string_buffer(256)
    flags = swe.swe_calc_ut(jd_ut, body, SWISS_EPHEMERIS, xx, error)
    if flags < 0 or not flags & SWISS_EPHEMERIS:
        raise RuntimeError("ephemeris files missing: " + error.value.decode())
    return xx[0]


def signed(angle):
    angle = math.fmod(angle, 360.0)
    if angle > 180:
        angle -= 360
    elif angle <= -180:
        angle += 360
    return angle


def root(f, a, b):
    fa = f(a)
    while b - a > 1e-9:  # about 0.1 ms
        m = (a + b) / 2
        fm = f(m)
        if (fm < 0) == (fa < 0):
            a, fa = m, fm
        else:
            b = m
    return (a + b) / 2


def elongation(jd):
    return signed(longitude(jd, MOON) - longitude(jd, SUN))


def new_moons(start, end):
    out, t, before = [], start, elongation(start)
    while t < end:
        now = elongation(t + 1)
        if before < 0 <= now:
            out.append(root(elongation, t, t + 1))
        before, t = now, t + 1
    return out


def principal_terms(start, end):
    out, t = [], start
    angle = math.ceil(longitude(start, SUN) / 30) * 30
    while t < end:
        target = angle % 360
        guess = t + (signed(target - longitude(t, SUN)) % 360) / 0.9856
        f = lambda x: signed(longitude(x, SUN) - target)  # noqa: E731
        out.append((root(f, guess - 15, guess + 15), target))
        t = out[-1][0] + 1
        angle += 30
    return out


def offset_days(jd):
    """Beijing time's offset from UT at `jd`, in days."""
    return (8.0 if jd >= swe.swe_julday(1929, 1, 1, 0, 1) else 7 + 45 / 60 + 40 / 3600) / 24


def civil_day(jd):
    return math.floor(jd + offset_days(jd) + 0.5)


def gregorian(day):
    y, m, d, h = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_double()
    swe.swe_revjul(float(day), 1, y, m, d, h)
    return y.value, m.value, d.value


def main():
    start = swe.swe_julday(FIRST_YEAR - 2, 10, 1, 0, 1)
    end = swe.swe_julday(LAST_YEAR + 2, 3, 1, 0, 1)
    moons = new_moons(start, end)
    terms = principal_terms(start, end)
    moon_days = [civil_day(x) for x in moons]
    term_days = sorted(civil_day(t) for t, _ in terms)
    solstice_days = [civil_day(t) for t, angle in terms if angle == 270]

    def month_holding(day):
        return bisect.bisect_right(moon_days, day) - 1

    months = []  # (first day, number, leap)
    for first, second in zip(solstice_days, solstice_days[1:]):
        a, b = month_holding(first), month_holding(second)
        leap = None
        if b - a == 13:
            for k in range(a + 1, b):
                j = bisect.bisect_left(term_days, moon_days[k])
                if not (j < len(term_days) and term_days[j] < moon_days[k + 1]):
                    leap = k
                    break
        number = 11
        for k in range(a, b):
            if k != a and k != leap:
                number = number % 12 + 1
            months.append((moon_days[k], number, k == leap))
    first_months = {gregorian(m[0])[0]: i for i, m in enumerate(months) if m[1] == 1 and not m[2]}

    print("// Made by platform/foundation/tools/make_chinese_month_table.py.")
    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        entry = 0
        for k in range(first_months[year], first_months[year + 1]):
            length = months[k + 1][0] - months[k][0]
            assert length in (29, 30)
            _, number, leap = months[k]
            if leap:
                entry |= number | (0x10000 if length == 30 else 0)
            elif length == 30:
                entry |= 1 << (16 - number)
        y, m, d = gregorian(months[first_months[year]][0])
        print("    0x%05x,  // %d: %04d-%02d-%02d" % (entry, year, y, m, d))

    for x in moons:
        local = x + offset_days(x) + 0.5
        minutes = (local - math.floor(local)) * 1440
        if minutes < 10 or minutes > 1430:
            y, m, d = gregorian(civil_day(x))
            print("new moon %04d-%02d-%02d %02d:%02d:%02d" % (
                y, m, d, int(minutes // 60), int(minutes % 60), int(minutes * 60 % 60)),
                file=sys.stderr)


if __name__ == "__main__":
    main()
