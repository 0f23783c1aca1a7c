#!/usr/bin/python3
"""tools/webserve.py as a browser meets it: the compressed copy a request accepts, with the
original's type and Vary; nothing outside the folder; a revalidation answered "not modified"."""
import http.client
import os
import subprocess
import sys
import tempfile
import unittest

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tools/webserve.py")


class WebServe(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        root = os.path.join(cls.folder.name, "release")
        os.makedirs(root)
        files = {"index.html": b"<p>page</p>", "game.wasm": b"raw wasm", "game.wasm.gz": b"gz",
                 "game.wasm.br": b"br", "icon.png": b"png", ".hidden": b"no"}
        for name, body in files.items():
            with open(os.path.join(root, name), "wb") as f:
                f.write(body)
        with open(os.path.join(cls.folder.name, "secret"), "wb") as f:
            f.write(b"secret")
        cls.server = subprocess.Popen([sys.executable, SERVER, "--root", root, "--port", "0",
                                       "--quiet"], stdout=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        cls.port = int(line.split("127.0.0.1:")[1].split("/")[0])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.folder.cleanup()

    def get(self, path, method="GET", **headers):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.request(method, path, headers=headers)
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_the_accepted_copy_is_sent_with_the_files_type(self):
        cases = [
            ("gzip, deflate, br", "br", b"br"),
            ("gzip", "gzip", b"gz"),
            ("br;q=0, gzip", "gzip", b"gz"),
            ("identity", None, b"raw wasm"),
            ("", None, b"raw wasm"),
        ]
        for accept, coding, body in cases:
            with self.subTest(accept=accept):
                r, got = self.get("/game.wasm", **{"Accept-Encoding": accept})
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader("Content-Type"), "application/wasm")
                self.assertEqual(r.getheader("Content-Encoding"), coding)
                self.assertEqual(r.getheader("Vary"), "Accept-Encoding")
                self.assertEqual(r.getheader("Cache-Control"), "no-cache")
                self.assertEqual(got, body)
        r, _ = self.get("/icon.png", **{"Accept-Encoding": "br"})
        self.assertIsNone(r.getheader("Vary"))  # no copies, nothing varies

    def test_the_page_and_nothing_outside_the_folder(self):
        r, body = self.get("/")
        self.assertEqual((r.status, r.getheader("Content-Type"), body),
                         (200, "text/html; charset=utf-8", b"<p>page</p>"))
        for path in ["/../secret", "/%2e%2e/secret", "/.hidden", "/missing.js", "/game.wasm/"]:
            with self.subTest(path=path):
                r, body = self.get(path)
                self.assertEqual(r.status, 404)
                self.assertNotIn(b"secret", body)

    def test_a_revalidation_and_a_head(self):
        r, _ = self.get("/game.wasm", **{"Accept-Encoding": "br"})
        etag = r.getheader("ETag")
        r, body = self.get("/game.wasm", **{"Accept-Encoding": "br", "If-None-Match": etag})
        self.assertEqual((r.status, body), (304, b""))
        # The gzip copy is another body: the br one's tag does not stand for it.
        r, body = self.get("/game.wasm", **{"Accept-Encoding": "gzip", "If-None-Match": etag})
        self.assertEqual((r.status, body), (200, b"gz"))
        r, body = self.get("/game.wasm", method="HEAD", **{"Accept-Encoding": "gzip"})
        self.assertEqual((r.status, r.getheader("Content-Length"), body), (200, "2", b""))


if __name__ == "__main__":
    unittest.main()
