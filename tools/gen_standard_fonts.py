#!/usr/bin/env python3
"""Generates the built-in metrics of the 14 standard PDF fonts from the Adobe
Font Metrics files in data/afm.

Writes
  resources/fonts/standard_face_data.cpp     glyph width tables and face records
  resources/fonts/standard_kerning_data.cpp  the shared kerning store
  tests/data/standard_fonts/glyph_codepoints.txt
                                       the glyph name -> code point map used,
                                       so the tests can check the tables
                                       against the AFM files themselves

Glyph names become Unicode code points through the Adobe Glyph List (and
the ITC Zapf Dingbats list for ZapfDingbats), as carried by fontTools.agl
(Debian: python3-fonttools). Run from anywhere:
  python3 tools/gen_standard_fonts.py
The output is committed; run it again only when the AFM data or the table
layout changes.
"""

import os
import re
import sys

try:
    import fontTools.agl as agl
except ImportError:  # the Debian package installs for the system interpreter
    sys.path.append('/usr/lib/python3/dist-packages')
    import fontTools.agl as agl

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
AFM_DIR = os.path.join(ROOT, 'data', 'afm')

# Record order, and the kerning column of each kerned face in the 64-bit
# patterns (columns 0-4 in the low word, 5-7 in the high word).
FACES = [
    'Courier', 'Courier-Bold', 'Courier-Oblique', 'Courier-BoldOblique',
    'Helvetica', 'Helvetica-Bold', 'Helvetica-Oblique', 'Helvetica-BoldOblique',
    'Times-Roman', 'Times-Bold', 'Times-Italic', 'Times-BoldItalic',
    'Symbol', 'ZapfDingbats',
]
KERNING_COLUMNS = {
    'Times-Italic': 0, 'Helvetica-Bold': 1, 'Helvetica-Oblique': 2,
    'Times-BoldItalic': 3, 'Helvetica-BoldOblique': 4,
    'Times-Bold': 5, 'Helvetica': 6, 'Times-Roman': 7,
}
BUCKETS = 1777
HASH1 = 1984061
HASH2 = 885931


def codepoint(name, zapf):
    if zapf:
        text = agl.toUnicode(name, isZapfDingbats=True)
        if len(text) == 1:
            return ord(text)
    values = agl.LEGACY_AGL2UV.get(name)
    if values:
        return values[0]
    return 0


def parse_afm(name):
    path = os.path.join(AFM_DIR, name + '.afm')
    head = {}
    chars = []
    kpx = []
    with open(path, encoding='latin-1') as f:
        section = None
        for raw in f:
            line = raw.strip()
            if not line:
                continue
            word = line.split(None, 1)[0]
            if word == 'StartCharMetrics':
                section = 'chars'
                continue
            if word == 'EndCharMetrics':
                section = None
                continue
            if word == 'StartKernPairs':
                section = 'kern'
                continue
            if word == 'EndKernPairs':
                section = None
                continue
            if section == 'chars':
                fields = {}
                for item in line.split(';'):
                    parts = item.split()
                    if parts:
                        fields[parts[0]] = parts[1:]
                chars.append((int(fields['C'][0]), int(fields['WX'][0]), fields['N'][0]))
            elif section == 'kern':
                parts = line.split()
                if parts[0] == 'KPX':
                    kpx.append((parts[1], parts[2], int(parts[3])))
            elif section is None:
                parts = line.split(None, 1)
                head[parts[0]] = parts[1] if len(parts) > 1 else ''
    return head, chars, kpx


def build_faces():
    faces = []
    names_used = {}
    for name in FACES:
        head, chars, kpx = parse_afm(name)
        zapf = name == 'ZapfDingbats'
        symbolic = head['EncodingScheme'] == 'FontSpecific'
        widths = {}
        entries = []
        for code, wx, gname in chars:
            cp = codepoint(gname, zapf)
            names_used.setdefault(gname, cp)
            if names_used[gname] != cp:
                sys.exit('glyph %s maps to two code points' % gname)
            entries.append((cp, code, wx))
            widths[gname] = wx
        if symbolic:
            entries.sort(key=lambda e: (e[1], e[0]))
        else:
            entries.sort(key=lambda e: (e[0], e[1]))
        key_col = 1 if symbolic else 0
        keys = [e[key_col] for e in entries if e[key_col] >= 0]
        if len(set(keys)) != len(keys):
            sys.exit('%s: two glyphs share a lookup key' % name)
        bbox = [int(v) for v in head['FontBBox'].split()]
        all_widths = [e[2] for e in entries]
        face = {
            'name': name,
            'full': head['FullName'],
            'family': head['FamilyName'],
            'encoding': head['EncodingScheme'],
            'symbolic': symbolic,
            'italic': float(head['ItalicAngle']),
            'fixed': head['IsFixedPitch'] == 'true',
            'weight': 700 if head['Weight'] == 'Bold' else 400,
            'bbox': bbox,
            'ascender': int(head.get('Ascender', 0)),
            'descender': int(head.get('Descender', 0)),
            'avg': sum(all_widths) // len(all_widths),
            'max': max(all_widths),
            'missing': widths['space'],
            'cap': int(head.get('CapHeight', 0)),
            'x': int(head.get('XHeight', 0)),
            'entries': entries,
            'kpx': [],
        }
        for left, right, value in kpx:
            face['kpx'].append((codepoint(left, zapf), codepoint(right, zapf), value))
        faces.append(face)
    return faces, names_used


def build_kerning(faces):
    pairs = {}  # (left, right) -> [value per column]
    for face in faces:
        column = KERNING_COLUMNS.get(face['name'])
        if column is None:
            if face['kpx']:
                sys.exit('%s has kerning but no column' % face['name'])
            continue
        seen = set()
        for left, right, value in face['kpx']:
            if left == 0 or right == 0 or left > 0xFFFF or right > 0xFFFF:
                sys.exit('%s: kerning pair outside the BMP' % face['name'])
            if (left, right) in seen:
                continue  # the first KPX line of a pair is the one kept
            seen.add((left, right))
            pairs.setdefault((left, right), [0] * 8)[column] = value
    values = sorted(set(v for cols in pairs.values() for v in cols) | {0},
                    key=lambda v: (v != 0, v))
    if len(values) > 64:
        sys.exit('more than 64 kerning values')
    value_index = {v: i for i, v in enumerate(values)}
    patterns = []
    pattern_index = {}
    keyed = []
    for (left, right), cols in sorted(pairs.items()):
        word = 0
        for column, value in enumerate(cols):
            shift = 6 * column if column < 5 else 32 + 6 * (column - 5)
            word |= value_index[value] << shift
        if word not in pattern_index:
            pattern_index[word] = len(patterns)
            patterns.append(word)
        keyed.append(((right << 16) | (left & 0xFFFF), pattern_index[word]))
    return keyed, patterns, values


def place(keyed):
    """Assigns every key to one of the two slots of bucket h1 or h2 by
    augmenting paths (a bipartite matching with bucket capacity 2)."""
    choices = []
    for key, _ in keyed:
        h1 = key % HASH1 % BUCKETS
        h2 = key % HASH2 % BUCKETS
        choices.append((h1, h2) if h1 != h2 else (h1,))
    holder = [[] for _ in range(BUCKETS)]
    sys.setrecursionlimit(100000)

    def augment(k, current, visited):
        # Places key k in one of its buckets other than current, moving an
        # occupant on to its other bucket where that makes room.
        for b in choices[k]:
            if b == current or b in visited:
                continue
            visited.add(b)
            if len(holder[b]) < 2:
                holder[b].append(k)
                return True
            for i, other in enumerate(holder[b]):
                if augment(other, b, visited):
                    holder[b][i] = k
                    return True
        return False

    for k in range(len(keyed)):
        if not augment(k, None, set()):
            sys.exit('the kerning pairs do not fit the buckets')
    return holder


def c_string(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def ident(name):
    return 'k_glyphs_' + re.sub(r'[^A-Za-z0-9]', '_', name).lower()


HEADER = '// Generated by tools/gen_standard_fonts.py from data/afm; do not edit.\n'


def write_faces(faces):
    out = [HEADER, '#include "resources/fonts/standard_face_record.h"\n\n',
           'namespace kest {\nnamespace resources {\n\nnamespace {\n\n']
    for face in faces:
        out.append('const StandardGlyph %s[%d] = {\n' % (ident(face['name']), len(face['entries'])))
        row = []
        for cp, code, wx in face['entries']:
            row.append('{%d, %d, %d},' % (cp, code, wx))
            if len(row) == 5:
                out.append('    ' + ' '.join(row) + '\n')
                row = []
        if row:
            out.append('    ' + ' '.join(row) + '\n')
        out.append('};\n\n')
    out.append('}  // namespace\n\n')
    out.append('const StandardFaceRecord standard_face_records[k_standard_face_count] = {\n')
    for i, face in enumerate(faces):
        b = face['bbox']
        metrics = '{1000, %d, %d, %d, %d, 1200, %d, %d, %d, %d, %d, %d, %d}' % (
            b[0], b[1], b[2], b[3], face['ascender'], face['descender'], face['avg'],
            face['max'], face['missing'], face['cap'], face['x'])
        fingerprint = ', '.join(['0xff'] * 12 + ['0x53', '0x54', '0x44', '0x%02x' % (i + 1)])
        out.append('    {%s,\n' % metrics)
        out.append('     %s, %s, %s, %s,\n' % (c_string(face['name']), c_string(face['full']),
                                              c_string(face['family']), c_string(face['encoding'])))
        out.append('     %s, %r, %s, %d,\n' % ('true' if face['symbolic'] else 'false',
                                             face['italic'], 'true' if face['fixed'] else 'false',
                                             face['weight']))
        out.append('     %d, %s, %d,\n' % (len(face['entries']), ident(face['name']),
                                          KERNING_COLUMNS.get(face['name'], -1)))
        out.append('     {{%s}}},\n' % fingerprint)
    out.append('};\n\n}  // namespace resources\n}  // namespace kest\n')
    return ''.join(out)


def write_kerning(keyed, holder, patterns, values):
    out = [HEADER, '#include "resources/fonts/standard_kerning_table.h"\n\n',
           'namespace kest {\nnamespace resources {\n\n']
    out.append('// %d pairs in %d buckets of two slots: {key, pattern}.\n' % (len(keyed), BUCKETS))
    out.append('const StandardKerningTable::bucket StandardKerningTable::buckets_[k_bucket_count] = {\n')
    for slots in holder:
        cells = []
        for s in range(2):
            if s < len(slots):
                key, pattern = keyed[slots[s]]
                cells.append('{0x%08xu, %d}' % (key, pattern))
            else:
                cells.append('{0u, 0}')
        out.append('    {{%s}},\n' % ', '.join(cells))
    out.append('};\n\n')
    out.append('const std::uint64_t StandardKerningTable::patterns_[] = {\n')
    for i in range(0, len(patterns), 4):
        out.append('    ' + ' '.join('0x%016xull,' % p for p in patterns[i:i + 4]) + '\n')
    out.append('};\n\n')
    out.append('const std::int16_t StandardKerningTable::values_[] = {\n')
    for i in range(0, len(values), 12):
        out.append('    ' + ' '.join('%d,' % v for v in values[i:i + 12]) + '\n')
    out.append('};\n\n')
    out.append('const std::size_t StandardKerningTable::pattern_count_ =\n'
               '    sizeof(patterns_) / sizeof(patterns_[0]);\n')
    out.append('const std::size_t StandardKerningTable::value_count_ =\n'
               '    sizeof(values_) / sizeof(values_[0]);\n\n')
    out.append('}  // namespace resources\n}  // namespace kest\n')
    return ''.join(out)


def main():
    faces, names_used = build_faces()
    keyed, patterns, values = build_kerning(faces)
    holder = place(keyed)
    files = {
        os.path.join(ROOT, 'resources', 'fonts', 'standard_face_data.cpp'): write_faces(faces),
        os.path.join(ROOT, 'resources', 'fonts', 'standard_kerning_data.cpp'):
            write_kerning(keyed, holder, patterns, values),
    }
    lines = ['# glyph name, code point (hex; 0 = none) used by tools/gen_standard_fonts.py\n']
    for gname in sorted(names_used):
        lines.append('%s %04X\n' % (gname, names_used[gname]))
    codepoint_dir = os.path.join(ROOT, 'tests', 'data', 'standard_fonts')
    os.makedirs(codepoint_dir, exist_ok=True)
    files[os.path.join(codepoint_dir, 'glyph_codepoints.txt')] = ''.join(lines)
    for path, text in files.items():
        with open(path, 'w', encoding='ascii', newline='\n') as f:
            f.write(text)
    print('%d kerning pairs, %d patterns, %d values; buckets %d' %
          (len(keyed), len(patterns), len(values), BUCKETS))


if __name__ == '__main__':
    main()
