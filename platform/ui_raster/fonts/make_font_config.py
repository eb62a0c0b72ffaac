#!/usr/bin/env python3
"""Makes the platform's font configuration: a folder holding the files of the system font
families (links to the installed fonts), a fontconfig configuration that names only that
folder, and its cache, so that a process's first text reads one small cache instead of scanning
and sorting every font of the machine.

  make_font_config.py FAMILIES_FILE OUT_DIR

FAMILIES_FILE lists the families, one a line ('#' starts a comment), in the order they are tried
for a character that a text's own families lack. Writes OUT_DIR/fonts.conf, OUT_DIR/files/ and
OUT_DIR/cache/. Needs fontconfig's fc-list and fc-cache. Fails naming the families it cannot find.

The configuration names its folders by their full paths: a copy elsewhere is made by running
this again there."""

import os
import shutil
import subprocess
import sys
from xml.sax.saxutils import escape

# Generic names a text may ask for; each means the whole list, in its order.
GENERIC = ("sans-serif", "sans", "serif", "monospace", "system-ui", "ui-sans-serif")
EMOJI_FAMILY = "Noto Color Emoji"


def read_families(path):
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            name = line.split("#", 1)[0].strip()
            if name and name not in out:
                out.append(name)
    return out


def installed_faces():
    """(file, [family names]) of every face the machine's fontconfig knows."""
    listing = subprocess.run(["fc-list", "-f", "%{file}\t%{family}\n"], capture_output=True,
                             text=True, check=True).stdout
    out = []
    for line in listing.splitlines():
        path, _, names = line.partition("\t")
        out.append((path, [n.strip() for n in names.split(",") if n.strip()]))
    return out


def installed_files(families, faces):
    """{family: [font files]}, every style of each family."""
    wanted = {f.lower(): f for f in families}
    found = {f: [] for f in families}
    for path, names in faces:
        for name in names:
            family = wanted.get(name.lower())
            if family and path not in found[family]:
                found[family].append(path)
    return found


def other_faces(families, faces, files):
    """Families of the faces in `files` that are not listed (a collection's other faces)."""
    wanted = {f.lower() for f in families}
    out = []
    for path, names in faces:
        if path in files and names and not any(n.lower() in wanted for n in names):
            if names[0] not in out:
                out.append(names[0])
    return sorted(out)


def link_name(path, taken):
    """The link's name in files/: the file's own name, made unique."""
    base = os.path.basename(path)
    name, n = base, 1
    while name in taken:
        stem, ext = os.path.splitext(base)
        name = "%s-%d%s" % (stem, n, ext)
        n += 1
    taken.add(name)
    return name


def configuration(families, rejected, files, cache):
    prefer = "".join("<family>%s</family>" % escape(f) for f in families)
    reject = "".join(
        '<pattern><patelt name="family"><string>%s</string></patelt></pattern>' % escape(f)
        for f in rejected)
    # The other generic names stand for "sans-serif", whose rule comes after theirs: the list is
    # read once, not once per name (fontconfig parses the file in every process).
    aliases = "\n".join(
        '  <alias binding="same"><family>%s</family><prefer><family>%s</family></prefer></alias>'
        % (g, GENERIC[0]) for g in GENERIC[1:])
    aliases += '\n  <alias binding="same"><family>%s</family><prefer>%s</prefer></alias>' % (
        GENERIC[0], prefer)
    return """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- Made by make_font_config.py: the platform's system fonts, and nothing else. -->
<fontconfig>
  <dir>%s</dir>
  <cachedir>%s</cachedir>
  <config><rescan><int>0</int></rescan></config>
  <!-- Only the faces of the listed families: a collection's other faces (the CJK files'
       other regions and monospaced faces) would be sorted and merged for every font asked
       for. -->
  <selectfont><rejectfont>%s</rejectfont></selectfont>
  <!-- A text's own families first, then the system fonts in their order. -->
  <match target="pattern">
    <edit name="family" mode="append_last"><string>sans-serif</string></edit>
  </match>
%s
  <alias binding="same"><family>emoji</family><prefer><family>%s</family></prefer></alias>
  <!-- Colour emoji are bitmaps of one size: scaled to the size asked for. -->
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <test name="pixelsizefixupfactor" compare="not_eq"><double>1.0</double></test>
    <edit name="matrix" mode="assign">
      <times>
        <name>matrix</name>
        <matrix>
          <name>pixelsizefixupfactor</name><double>0</double>
          <double>0</double><name>pixelsizefixupfactor</name>
        </matrix>
      </times>
    </edit>
    <edit name="size" mode="assign">
      <divide><name>size</name><name>pixelsizefixupfactor</name></divide>
    </edit>
  </match>
</fontconfig>
""" % (escape(files), escape(cache), reject, aliases, escape(EMOJI_FAMILY))


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 1
    families = read_families(argv[1])
    out = os.path.abspath(argv[2])
    faces = installed_faces()
    found = installed_files(families, faces)
    missing = [f for f in families if not found[f]]
    if missing:
        sys.stderr.write("make_font_config.py: no installed font of the families %s "
                         "(Debian: fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji)\n" %
                         ", ".join('"%s"' % f for f in missing))
        return 1
    files = os.path.join(out, "files")
    cache = os.path.join(out, "cache")
    for folder in (files, cache):
        if os.path.isdir(folder):
            shutil.rmtree(folder)
        os.makedirs(folder)
    taken = set()
    for family in families:
        for path in sorted(found[family]):
            os.symlink(path, os.path.join(files, link_name(path, taken)))
    chosen = {path for paths in found.values() for path in paths}
    conf = os.path.join(out, "fonts.conf")
    temporary = conf + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(configuration(families, other_faces(families, faces, chosen), files, cache))
    os.replace(temporary, conf)
    env = dict(os.environ, FONTCONFIG_FILE=conf)
    env.pop("FONTCONFIG_PATH", None)
    subprocess.run(["fc-cache", "--force", "--really-force"], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
