#!/usr/bin/env python3
"""Doxygen input filter for the public headers.

The headers carry their contracts in plain comments: the comment at the top
says what the header is for, a comment right above a declaration says what
it does, who owns what and what it throws. This filter hands them to Doxygen
as documentation comments, so that the headers stay plain C++ to read:
the top comment becomes the file's description, a comment block above a
declaration its documentation, a comment after a declaration on the same
line a member's description.
"""
import re
import sys


def is_comment(line):
    s = line.lstrip()
    return s.startswith("//") or s.startswith("/*") or s.startswith("*")


def share_comments(lines):
    """A comment above a run of declarations (overloads, a group of
    setters) documents each of them: it is repeated above every declaration
    of the run that has no comment of its own. A run ends at a blank line,
    a comment, or a line that is no declaration (an access label, a brace)."""
    out = []
    comment = []
    in_run = False
    statement_open = False
    for line in lines:
        stripped = line.strip()
        if is_comment(line) and not statement_open:
            if not in_run:
                comment.append(line)
            else:
                comment = [line]
                in_run = False
            out.append(line)
            continue
        if not stripped or stripped.endswith(":") or stripped in ("{", "}", "};"):
            comment = []
            in_run = False
            statement_open = False
            out.append(line)
            continue
        if stripped.endswith("{") or (stripped.startswith("#") and not stripped.startswith("#define")):
            # A body opens (members get comments of their own), or a
            # preprocessor line: the run ends.
            comment = []
            in_run = False
            statement_open = False
            out.append(line)
            continue
        if comment and not statement_open:
            if in_run:
                # On the declaration's own line, so that line numbers stay.
                text = " ".join(re.sub(r"^\s*(//+|/\*+|\*+/?)\s?", "", c).replace("*/", "").strip()
                                for c in comment)
                indent = line[: len(line) - len(line.lstrip())]
                line = indent + "/** " + text + " */ " + line.lstrip()
            in_run = True
        if not comment:
            in_run = False
        out.append(line)
        if stripped.startswith("#") or (statement_open and out[-2].rstrip().endswith("\\")):
            statement_open = stripped.endswith("\\")
        else:
            statement_open = not stripped.endswith((";", "}", "{"))
    return out


def filter_header(text):
    lines = text.split("\n")
    out = []
    i = 0
    # The header's first comment block describes the file.
    if lines and (lines[0].startswith("//") or lines[0].startswith("/*")):
        # "@file" closes the block, on its last line, so that line numbers
        # stay those of the header.
        start = len(out)
        if lines[0].startswith("/*"):
            while i < len(lines):
                line = lines[i]
                body = re.sub(r"^\s*/?\*+/?\s?", "", line).rstrip()
                body = body[:-2].rstrip() if body.endswith("*/") else body
                out.append("/// " + body if body else "///")
                i += 1
                if "*/" in line:
                    break
        else:
            while i < len(lines) and lines[i].startswith("//"):
                out.append("///" + lines[i][2:])
                i += 1
        out[-1] += " @file"
        del start
    for line in share_comments(lines[i:]):
        stripped = line.lstrip()
        indent = line[: len(line) - len(stripped)]
        if stripped.startswith("///") or stripped.startswith("//!"):
            out.append(line)
        elif stripped.startswith("//"):
            out.append(indent + "///" + stripped[2:])
        elif stripped.startswith("/*") and not stripped.startswith("/**"):
            out.append(indent + "/**" + stripped[2:])
        else:
            # A description after a declaration: "int x;  // text".
            m = re.match(r"^(.*?[;,{])(\s+)//(?!/)(.*)$", line)
            if m and '"' not in m.group(1):
                out.append(m.group(1) + m.group(2) + "///<" + m.group(3))
            else:
                out.append(line)
    return "\n".join(out)


if __name__ == "__main__":
    with open(sys.argv[1], encoding="utf-8") as f:
        sys.stdout.write(filter_header(f.read()))
