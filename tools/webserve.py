#!/usr/bin/python3
"""Serves the browser game's release folder (tools/web/release.py) on 127.0.0.1 as a static
HTTPS host should: each file's brotli or gzip copy to a browser that takes it (Content-Encoding,
Vary: Accept-Encoding), the types browsers want (WebAssembly, the manifest), an ETag that a
browser revalidates with (Cache-Control: no-cache, since the names stay the same from release to
release), and the cross-origin isolation headers (COOP/COEP). Port 0 picks a free port; the line
"serving http://127.0.0.1:PORT/" tells which."""
import argparse
import email.utils
import hashlib
import http.server
import os
import posixpath
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".gz": "application/gzip",
    ".br": "application/octet-stream",
}
# Best first: what a browser is sent when it takes both.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = 1.0
        for p in params.split(";"):
            key, _, value = p.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            taken.add(name.strip().lower())
    return taken


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "sidestrike-webserve"

    def local_path(self):
        """The file under the root the request names, or None."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path == "/":
            path = "/index.html"
        elif path.endswith("/"):
            return None  # a folder: the release has none
        path = posixpath.normpath(path)
        parts = [p for p in path.split("/") if p]
        if any(p in ("..", ".") or p.startswith(".") for p in parts):
            return None
        full = os.path.join(self.server.root, *parts)
        return full if os.path.isfile(full) else None

    def send_file(self, head):
        path = self.local_path()
        if path is None:
            self.send_error(404, "Not found")
            return
        type_ = TYPES.get(os.path.splitext(path)[1], "application/octet-stream")
        variants = [(coding, path + ext) for coding, ext in ENCODINGS if os.path.isfile(path + ext)]
        taken = accepted(self.headers.get("Accept-Encoding"))
        coding, served = None, path
        for c, p in variants:
            if c in taken:
                coding, served = c, p
                break
        with open(served, "rb") as f:
            body = f.read()
        etag = '"' + hashlib.sha256(body).hexdigest()[:32] + '"'
        status = 200
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            status, body = 304, b""
        self.send_response(status)
        self.send_header("Content-Type", type_)
        if coding:
            self.send_header("Content-Encoding", coding)
        if variants:
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", etag)
        self.send_header("Last-Modified",
                         email.utils.formatdate(os.path.getmtime(served), usegmt=True))
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if not head and body:
            self.wfile.write(body)

    def do_GET(self):
        self.send_file(head=False)

    def do_HEAD(self):
        self.send_file(head=True)

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        # The names stay from release to release: a browser asks each time whether it has the
        # newest, and the ETag spares the download when it does.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that closes a connection it no longer needs is no fault of the server's.
        if not isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--root", default="build/web-release", help="the folder to serve")
    parser.add_argument("--port", type=int, default=8080, help="0 for any free port")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.root, "index.html")):
        print(f"webserve.py: {args.root} has no index.html", file=sys.stderr)
        return 1
    # Loopback only: the build is for this machine's browser, or a phone through a tunnel.
    with Server(("127.0.0.1", args.port), Handler) as server:
        server.root = os.path.abspath(args.root)
        server.verbose = not args.quiet
        print(f"serving http://127.0.0.1:{server.server_address[1]}/ from {args.root}", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
