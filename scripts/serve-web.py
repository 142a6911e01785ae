#!/usr/bin/env python3
"""Serves the browser build (scripts/build-web.sh) as a phone should get it.

    python3 scripts/serve-web.py [--port 8080] [--bind 127.0.0.1] [FOLDER]    (default build-web/out)

Each file goes out as its brotli (.br) or gzip (.gz) copy when the browser takes that encoding and
the build wrote one, with Content-Encoding and Vary set. The files the page loads carry the build's
content hash in their names (busride.wasm?v=HASH): those may be kept for a year and never asked
again; the page, the worker and anything else are checked with the server on every use. Only files
directly in FOLDER are served, never anything beside or below it. Python's standard library only.
"""

import argparse
import email.utils
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".json": "application/json",
}
# Preferred first: brotli is about a quarter smaller than gzip on the game's files.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
HASHED = "public, max-age=31536000, immutable"
CHECKED = "no-cache"


def accepted(header):
    """Encodings the Accept-Encoding header allows (q=0 refuses one)."""
    out = set()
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
            out.add(name.strip().lower())
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    folder = "."
    quiet = False
    protocol_version = "HTTP/1.1"

    def sent(self, path, body_bytes):
        """Called after every response with the bytes of its body (none for HEAD or 304)."""

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)

    def do_HEAD(self):
        self.serve(body=False)

    def do_GET(self):
        self.serve(body=True)

    def fail(self, code, body):
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", CHECKED)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.sent(self.path, len(body) if self.command != "HEAD" else 0)

    def serve(self, body):
        url = urllib.parse.urlsplit(self.path)
        name = urllib.parse.unquote(url.path).lstrip("/") or "index.html"
        # A plain file name of the folder: no folders, no way up, no compressed copy asked by name.
        if "/" in name or "\\" in name or name.startswith(".") or name.endswith((".br", ".gz")):
            return self.fail(404, b"not found\n")
        path = os.path.join(self.folder, name)
        if not os.path.isfile(path):
            return self.fail(404, b"not found\n")
        chosen, encoding = path, None
        allowed = accepted(self.headers.get("Accept-Encoding"))
        for enc, suffix in ENCODINGS:
            if enc in allowed and os.path.isfile(path + suffix):
                chosen, encoding = path + suffix, enc
                break
        hashed = "v" in urllib.parse.parse_qs(url.query)
        stat = os.stat(chosen)
        tag = f'"{stat.st_size:x}-{int(stat.st_mtime_ns):x}-{encoding or "identity"}"'
        if not hashed and self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", CHECKED)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            self.sent(self.path, 0)
            return
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(stat.st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", HASHED if hashed else CHECKED)
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.end_headers()
        written = 0
        if body:
            with open(chosen, "rb") as f:
                while True:
                    chunk = f.read(1 << 16)
                    if not chunk:
                        break
                    self.wfile.write(chunk)
                    written += len(chunk)
        self.sent(self.path, written)


def make_server(folder, port=0, bind="127.0.0.1", quiet=True):
    """A threading server for FOLDER (port 0: any free one); the caller runs serve_forever()."""
    handler = type("FolderHandler", (Handler,), {"folder": os.path.abspath(folder), "quiet": quiet})
    return http.server.ThreadingHTTPServer((bind, port), handler)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", nargs="?", default=os.path.join(root, "build-web", "out"))
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1",
                        help="address to listen on (0.0.0.0: every network of the machine)")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        print(f"serve-web: no browser build in {args.folder} (bash scripts/build-web.sh)", file=sys.stderr)
        return 1
    server = make_server(args.folder, args.port, args.bind, quiet=False)
    print(f"serve-web: http://{args.bind}:{server.server_address[1]}/ serves {os.path.abspath(args.folder)}")
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
