#!/usr/bin/python3
"""Compares two traces byte for byte. Equal: prints "the traces are equal (N frames)" and exits
0. Different: prints where they first differ (the line, its frame, and the first member whose
value differs, with both values) and exits 1."""
import json
import sys


def first_difference(a, b, path="$"):
    """The path of the first member that differs between two parsed JSON values, with both."""
    if type(a) is not type(b):
        return path, a, b
    if isinstance(a, dict):
        for key in list(a) + [k for k in b if k not in a]:
            if key not in a or key not in b:
                return f"{path}.{key}", a.get(key, "<absent>"), b.get(key, "<absent>")
            found = first_difference(a[key], b[key], f"{path}.{key}")
            if found:
                return found
        if list(a) != list(b):
            return f"{path} (member order)", list(a), list(b)
        return None
    if isinstance(a, list):
        for i, (x, y) in enumerate(zip(a, b)):
            found = first_difference(x, y, f"{path}[{i}]")
            if found:
                return found
        if len(a) != len(b):
            return f"{path} (length)", len(a), len(b)
        return None
    return None if a == b else (path, a, b)


def short(value):
    text = json.dumps(value)
    return text if len(text) <= 200 else text[:200] + "..."


def main():
    if len(sys.argv) != 5:
        print("usage: tracediff.py NAME_A FILE_A NAME_B FILE_B", file=sys.stderr)
        return 2
    name_a, file_a, name_b, file_b = sys.argv[1:]
    with open(file_a, "rb") as f:
        a = f.read()
    with open(file_b, "rb") as f:
        b = f.read()
    lines_a, lines_b = a.split(b"\n"), b.split(b"\n")
    if a == b:
        print(f"the traces are equal ({len(lines_a) - 1} frames, {len(a)} bytes)")
        return 0
    for n, (x, y) in enumerate(zip(lines_a, lines_b), start=1):
        if x == y:
            continue
        if n == len(lines_a) or n == len(lines_b):
            ended, other = (name_a, name_b) if n == len(lines_a) else (name_b, name_a)
            print(f"the traces agree for {n - 1} lines; then {ended} ends and {other} goes on")
            break
        column = next((i for i, (p, q) in enumerate(zip(x, y)) if p != q), min(len(x), len(y)))
        print(f"the traces differ first at line {n}, byte {column + 1} of that line")
        try:
            ja, jb = json.loads(x), json.loads(y)
            print(f"  frame {ja.get('frame')} ({name_a}) / {jb.get('frame')} ({name_b})")
            found = first_difference(ja, jb)
        except ValueError:
            found = None
        if found:
            path, va, vb = found
            print(f"  first member that differs: {path}")
            print(f"    {name_a}: {short(va)}")
            print(f"    {name_b}: {short(vb)}")
        else:  # the same values written differently (2.0 and 2), or no JSON at all
            start = max(0, column - 60)
            print(f"  {name_a}: ...{x[start:column + 60].decode(errors='replace')}...")
            print(f"  {name_b}: ...{y[start:column + 60].decode(errors='replace')}...")
        break
    return 1


if __name__ == "__main__":
    sys.exit(main())
