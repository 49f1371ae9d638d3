#!/usr/bin/env python3
"""Serves the page's folder over HTTP on this machine, as a static host would.

  serve.py FOLDER [PORT] [--bind ADDRESS]

PORT 0 lets the system pick one; the first line printed says which
("Serving HTTP on ADDRESS port N"). Python's own server, with the content
types a static host gives the page's files: the licences as UTF-8 text (a
browser shows them instead of downloading them), the program as WebAssembly,
the manifest as a web app manifest.
"""
import argparse
import functools
import http.server
import sys

TYPES = {
    ".txt": "text/plain; charset=utf-8",
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".sf2": "application/octet-stream",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = TYPES

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("port", nargs="?", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args(argv)
    handler = functools.partial(Handler, directory=args.folder)
    with http.server.ThreadingHTTPServer((args.bind, args.port), handler) as server:
        print(f"Serving HTTP on {args.bind} port {server.server_address[1]}", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
