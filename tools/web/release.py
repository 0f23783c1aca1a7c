#!/usr/bin/python3
"""Makes the release folder of the browser build: only what a player's browser downloads (the
page, its script, the game's script, wasm and data, the manifest, the icons and the service
worker), each beside its gzip and brotli copies for a server that sends those. The page and the
service worker are given the release's name and the sizes and checksums of its files, by which
they check what they download.

    tools/web/release.py --build build/web --out build/web-release

Prints a line per file: its size, gzipped and brotli'd."""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../.."))
PAGE = os.path.join(ROOT, "web")
ICON = os.path.join(ROOT, "packaging/sidestrike.svg")

# What the build makes, and what the page folder holds as it is.
BUILT = ["index.js", "index.wasm", "index.data"]
PAGE_FILES = ["page.js", "manifest.webmanifest"]
ICON_SIZES = [192, 512]
# Already compressed: a second pass gains nothing.
STORED = (".png",)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def render_icon(chromium, size, out):
    """The SVG icon as a PNG of size pixels, drawn by the browser the game is tested in."""
    with tempfile.TemporaryDirectory() as tmp:
        html = os.path.join(tmp, "icon.html")
        with open(html, "w") as f:
            f.write(f'<html><body style="margin:0"><img src="file://{ICON}" '
                    f'style="width:{size}px;height:{size}px;display:block"></body></html>')
        args = [chromium, "--headless", "--disable-gpu", "--hide-scrollbars", "--no-first-run",
                f"--user-data-dir={tmp}/profile", "--default-background-color=00000000",
                f"--window-size={size},{size}", f"--screenshot={out}", f"file://{html}"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        subprocess.run(args, check=True, capture_output=True, timeout=120)
    if not os.path.getsize(out):
        raise RuntimeError(f"no icon drawn into {out}")


def fill_in(name, line, filled, out):
    """Copies web/<name> into out with its release line filled."""
    with open(os.path.join(PAGE, name)) as f:
        text = f.read()
    if line not in text:
        raise ValueError(f"web/{name} has no release line to fill")
    with open(os.path.join(out, name), "w") as f:
        f.write(text.replace(line, filled))


def compress(path):
    """Writes path.gz and path.br where they are smaller than the file; returns their sizes."""
    size = os.path.getsize(path)
    sizes = {}
    if path.endswith(STORED):
        return sizes
    for ext, command in ((".gz", ["gzip", "-9", "-n", "-c"]), (".br", ["brotli", "-q", "11", "-c"])):
        with open(path + ext, "wb") as out:
            subprocess.run(command + [path], stdout=out, check=True)
        if os.path.getsize(path + ext) < size:
            sizes[ext] = os.path.getsize(path + ext)
        else:
            os.remove(path + ext)
    return sizes


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/web", help="the browser build's folder")
    parser.add_argument("--out", default="build/web-release", help="the release folder (made anew)")
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium",
                        help="the browser that draws the icons")
    args = parser.parse_args()

    for name in BUILT:
        if not os.path.isfile(os.path.join(args.build, name)):
            print(f"release.py: {args.build} has no {name} (build it with scripts/web)",
                  file=sys.stderr)
            return 1
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    for name in BUILT:
        shutil.copyfile(os.path.join(args.build, name), os.path.join(args.out, name))
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(PAGE, name), os.path.join(args.out, name))
    shutil.copyfile(ICON, os.path.join(args.out, "icon.svg"))
    for size in ICON_SIZES:
        render_icon(args.chromium, size, os.path.join(args.out, f"icon-{size}.png"))

    # Every file but the page and the worker, which carry the others' checksums.
    kept = sorted(os.listdir(args.out))
    files = {name: {"size": os.path.getsize(os.path.join(args.out, name)),
                    "sha256": digest(os.path.join(args.out, name))} for name in kept}
    version = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]

    shown = {name: files[name] for name in BUILT}
    try:
        fill_in("index.html", '<script id="release" type="application/json">{}</script>',
                '<script id="release" type="application/json">' +
                json.dumps({"version": version, "files": shown}) + "</script>", args.out)
        fill_in("sw.js", "const RELEASE = { version: 'unreleased', files: {} };",
                "const RELEASE = " + json.dumps({"version": version, "files": files}) + ";",
                args.out)
    except ValueError as e:
        print(f"release.py: {e}", file=sys.stderr)
        return 1

    print(f"release {version} in {args.out}:")
    total = {"": 0, ".gz": 0, ".br": 0}
    for name in sorted(os.listdir(args.out)):
        path = os.path.join(args.out, name)
        if name.endswith((".gz", ".br")):
            continue
        size = os.path.getsize(path)
        sizes = compress(path)
        total[""] += size
        for ext in (".gz", ".br"):
            total[ext] += sizes.get(ext, size)
        print(f"   {name:22} {size:9d} bytes  gzip {sizes.get('.gz', size):9d}"
              f"  brotli {sizes.get('.br', size):9d}")
    print(f"   {'all':22} {total['']:9d} bytes  gzip {total['.gz']:9d}  brotli {total['.br']:9d}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
