#!/usr/bin/env python3
"""Generates the /Differences texts that re-encode a simple PDF font from
WinAnsiEncoding to another single-byte code page
(pdf/text/differences_data.cpp).

For every code 128-255 at which the code page has no character, or one whose
glyph name differs from WinAnsiEncoding's name at that code (PDF Reference,
Appendix D), the code page's glyph name is listed (".notdef" for no
character). Characters come from the converter library's code pages (ICU's
uconv, Debian: icu-devtools); glyph names from the Adobe Glyph List as
fontTools.agl carries it (Debian: python3-fonttools). ISO-8859-16, which this
ICU has no converter for, comes from Python's codec.

  python3 tools/gen_differences.py
The output is committed; run it again only when the rule or the code pages
change.
"""

import codecs
import os
import subprocess
import sys

try:
    import fontTools.agl as agl
except ImportError:  # the Debian package installs for the system interpreter
    sys.path.append('/usr/lib/python3/dist-packages')
    import fontTools.agl as agl

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))

# Encoding id -> converter (ICU canonical name, or 'python:' codec).
CODE_PAGES = {
    0: 'ibm-5346_P100-1998',   # windows-1250
    1: 'ibm-5347_P100-1998',   # windows-1251
    3: 'ibm-5349_P100-1998',   # windows-1253
    4: 'ibm-5350_P100-1998',   # windows-1254
    5: 'ibm-9447_P100-2002',   # windows-1255
    6: 'ibm-9448_X100-2005',   # windows-1256
    7: 'ibm-9449_P100-2002',   # windows-1257
    8: 'ibm-5354_P100-1998',   # windows-1258
    9: 'macos-0_2-10.2',       # macintosh
    15: 'ISO-8859-1',
    16: 'ibm-912_P100-1995',   # ISO-8859-2
    17: 'ibm-913_P100-2000',   # ISO-8859-3
    18: 'ibm-914_P100-1995',   # ISO-8859-4
    19: 'ibm-915_P100-1995',   # ISO-8859-5
    20: 'ibm-1089_P100-1995',  # ISO-8859-6
    21: 'ibm-9005_X110-2007',  # ISO-8859-7
    22: 'ibm-5012_P100-1999',  # ISO-8859-8
    23: 'ibm-920_P100-1995',   # ISO-8859-9
    24: 'iso-8859_10-1998',
    25: 'iso-8859_11-2001',
    26: 'ibm-921_P100-1995',   # ISO-8859-13
    27: 'iso-8859_14-1998',
    28: 'ibm-923_P100-1998',   # ISO-8859-15
    29: 'python:iso8859_16',
}

# WinAnsiEncoding, codes 128-255 (PDF Reference, Appendix D); None where it
# encodes nothing.
WIN_ANSI = [
    'Euro', None, 'quotesinglbase', 'florin', 'quotedblbase', 'ellipsis', 'dagger', 'daggerdbl',
    'circumflex', 'perthousand', 'Scaron', 'guilsinglleft', 'OE', None, 'Zcaron', None,
    None, 'quoteleft', 'quoteright', 'quotedblleft', 'quotedblright', 'bullet', 'endash', 'emdash',
    'tilde', 'trademark', 'scaron', 'guilsinglright', 'oe', None, 'zcaron', 'Ydieresis',
    'space', 'exclamdown', 'cent', 'sterling', 'currency', 'yen', 'brokenbar', 'section',
    'dieresis', 'copyright', 'ordfeminine', 'guillemotleft', 'logicalnot', 'hyphen', 'registered',
    'macron',
    'degree', 'plusminus', 'twosuperior', 'threesuperior', 'acute', 'mu', 'paragraph',
    'periodcentered',
    'cedilla', 'onesuperior', 'ordmasculine', 'guillemotright', 'onequarter', 'onehalf',
    'threequarters', 'questiondown',
    'Agrave', 'Aacute', 'Acircumflex', 'Atilde', 'Adieresis', 'Aring', 'AE', 'Ccedilla',
    'Egrave', 'Eacute', 'Ecircumflex', 'Edieresis', 'Igrave', 'Iacute', 'Icircumflex', 'Idieresis',
    'Eth', 'Ntilde', 'Ograve', 'Oacute', 'Ocircumflex', 'Otilde', 'Odieresis', 'multiply',
    'Oslash', 'Ugrave', 'Uacute', 'Ucircumflex', 'Udieresis', 'Yacute', 'Thorn', 'germandbls',
    'agrave', 'aacute', 'acircumflex', 'atilde', 'adieresis', 'aring', 'ae', 'ccedilla',
    'egrave', 'eacute', 'ecircumflex', 'edieresis', 'igrave', 'iacute', 'icircumflex', 'idieresis',
    'eth', 'ntilde', 'ograve', 'oacute', 'ocircumflex', 'otilde', 'odieresis', 'divide',
    'oslash', 'ugrave', 'uacute', 'ucircumflex', 'udieresis', 'yacute', 'thorn', 'ydieresis',
]
assert len(WIN_ANSI) == 128

# Where the glyph list offers several names for a character, the first in
# its (alphabetical) order is taken, except for these.
PREFERRED = {
    0x0151: 'ohungarumlaut',
    0x0170: 'Uhungarumlaut',
    0x0300: 'gravecomb',
    0x0303: 'tildecomb',
    0x0323: 'dotbelowcomb',
    0x0409: 'afii10058',
}


def glyph_list_names():
    names = {}
    for line in agl._aglText.splitlines():
        if not line or line.startswith('#'):
            continue
        name, values = line.split(';')
        if ' ' in values:
            continue  # ligatures of several characters
        names.setdefault(int(values, 16), []).append(name)
    return names


AGL = glyph_list_names()
# The characters that WinAnsiEncoding encodes keep its names (it calls the
# no-break space "space" and the soft hyphen "hyphen").
WIN_ANSI_NAMES = {}
for code in range(128, 256):
    name = WIN_ANSI[code - 128]
    if name:
        WIN_ANSI_NAMES[ord(bytes([code]).decode('cp1252'))] = name


def glyph_name(u):
    if u is None or u < 0x20 or 0x7F <= u < 0xA0:
        return '.notdef'
    if u in WIN_ANSI_NAMES:
        return WIN_ANSI_NAMES[u]
    if u in PREFERRED:
        return PREFERRED[u]
    names = AGL.get(u)
    if names:
        return sorted(names)[0]
    return 'uni%04X' % u


def decode_byte(converter, code):
    if converter.startswith('python:'):
        try:
            return ord(bytes([code]).decode(converter[len('python:'):]))
        except UnicodeDecodeError:
            return None
    run = subprocess.run(['uconv', '-f', converter, '-t', 'UTF-32BE', '--to-callback', 'stop'],
                         input=bytes([code]), capture_output=True)
    if run.returncode != 0 or len(run.stdout) != 4:
        return None
    u = int.from_bytes(run.stdout, 'big')
    if u in (0xFFFD, 0x1A):  # substitution characters: nothing at this code
        return None
    return u


def differences(converter):
    listed = []
    for code in range(128, 256):
        name = glyph_name(decode_byte(converter, code))
        if name != WIN_ANSI[code - 128]:
            listed.append((code, name))
    runs = []
    for code, name in listed:
        if runs and runs[-1][0] + len(runs[-1][1]) == code:
            runs[-1][1].append(name)
        else:
            runs.append((code, [name]))
    lines = []
    for first, names in runs:
        chunks = [names[i:i + 8] for i in range(0, len(names), 8)]
        lines.append('%d %s' % (first, ' '.join('/' + n for n in chunks[0])))
        for chunk in chunks[1:]:
            lines.append(' '.join('/' + n for n in chunk))
    return '\n'.join(lines)


def c_literal(text):
    parts = text.split('\n')
    out = []
    for i, part in enumerate(parts):
        out.append('    "%s%s"' % (part, '\\n' if i + 1 < len(parts) else ''))
    return '\n'.join(out)


def main():
    codecs.lookup('iso8859_16')
    texts = {i: differences(c) for i, c in CODE_PAGES.items()}
    out = ['// Generated by tools/gen_differences.py; do not edit.\n',
           '#include "pdf/text/enc_diff_dict.h"\n\n',
           'namespace kest {\nnamespace resources {\n\n',
           '// By encoding id; null where an id has no Differences text.\n',
           'const char* const k_differences_texts[k_differences_count] = {\n']
    for i in range(30):
        if i in texts:
            out.append('    // %d: %s\n' % (i, CODE_PAGES[i]))
            out.append(c_literal(texts[i]) + ',\n')
        else:
            out.append('    nullptr,  // %d\n' % i)
    out.append('};\n\n}  // namespace resources\n}  // namespace kest\n')
    with open(os.path.join(ROOT, 'pdf', 'text', 'differences_data.cpp'), 'w', encoding='ascii',
              newline='\n') as f:
        f.write(''.join(out))
    if '--print' in sys.argv:
        for i in sorted(texts):
            print('== %d %s\n%s' % (i, CODE_PAGES[i], texts[i]))


if __name__ == '__main__':
    main()
