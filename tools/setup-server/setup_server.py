#!/usr/bin/env python3
"""A setup server for trying the daily reward at home.

Answers GET /brakk/ws/setup.php?deviceid=ID with the setup record the game reads:
{"time": "YYYY-MM-DD HH:MM:SS", "souls": N}. The time is the current UTC time unless --time
fixes it; --day-step makes every request one day later than the one before, so that one
launch after another counts one reward day each. A request under /slow/SECONDS is answered that
many seconds late, as over a slow phone network: pointed at http://HOST:PORT/slow/2.5, the game
gets its reply in the middle of a run. Standard library only.

  tools/setup-server/setup_server.py --port 8642 --souls 50
  sidestrike --setup-url http://127.0.0.1:8642 --prefs /tmp/p.sqlite
"""

import argparse
import datetime
import http.server
import json
import ssl
import sys
import re
import threading
import time
import urllib.parse

SETUP_PATH = "/brakk/ws/setup.php"
SLOW_PATH = re.compile(r"/slow/([0-9]+(?:\.[0-9]*)?)" + re.escape(SETUP_PATH))
LONGEST_WAIT = 60.0
TIME_FORMAT = "%Y-%m-%d %H:%M:%S"


def parse_time(text):
    try:
        return datetime.datetime.strptime(text, TIME_FORMAT)
    except ValueError:
        raise argparse.ArgumentTypeError(f'expected "YYYY-MM-DD HH:MM:SS", got "{text}"')


class SetupHandler(http.server.BaseHTTPRequestHandler):
    server_version = "setup-server"

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        slow = SLOW_PATH.fullmatch(url.path)
        if url.path != SETUP_PATH and not slow:
            self.send_error(404)
            return
        query = urllib.parse.parse_qs(url.query)
        if len(query.get("deviceid", [])) != 1:
            self.send_error(400, "one deviceid, please")
            return
        if slow:
            time.sleep(min(float(slow.group(1)), LONGEST_WAIT))
        body = json.dumps(self.server.record()).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, form, *args):
        # The device identifier stands for the player: the log keeps the path only.
        if self.server.quiet:
            return
        path = urllib.parse.urlsplit(self.path).path
        sys.stderr.write(f"{self.address_string()} GET {path} {args[1] if len(args) > 1 else ''}\n")


class SetupServer(http.server.ThreadingHTTPServer):
    def __init__(self, address, fixed_time, day_step, souls, quiet):
        super().__init__(address, SetupHandler)
        self.fixed_time = fixed_time
        self.day_step = day_step
        self.souls = souls
        self.quiet = quiet
        self.answered = 0
        self.lock = threading.Lock()

    def record(self):
        with self.lock:
            now = self.fixed_time or datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)
            if self.day_step:
                now += datetime.timedelta(days=self.answered)
            self.answered += 1
        return {"time": now.strftime(TIME_FORMAT), "souls": self.souls}


def main(argv=None):
    parser = argparse.ArgumentParser(description="Answers the game's setup requests.")
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (127.0.0.1)")
    parser.add_argument("--port", type=int, default=8642, help="port, 0 for any free one (8642)")
    parser.add_argument("--time", type=parse_time, help='the server time, "YYYY-MM-DD HH:MM:SS" UTC')
    parser.add_argument("--day-step", action="store_true", help="each answer one day later")
    parser.add_argument("--souls", type=int, default=0, help="souls credited per start (0)")
    parser.add_argument("--cert", help="serve https with this PEM certificate")
    parser.add_argument("--key", help="the certificate's PEM private key")
    parser.add_argument("--quiet", action="store_true", help="log no requests")
    args = parser.parse_args(argv)
    if not -(2**63) <= args.souls < 2**63:
        parser.error("--souls must fit in 64 bits")

    server = SetupServer((args.host, args.port), args.time, args.day_step, args.souls, args.quiet)
    scheme = "http"
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        scheme = "https"
    host, port = server.server_address[:2]
    # The first line tells a script (or a test) where to point the game.
    print(f"{scheme}://{host}:{port}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
