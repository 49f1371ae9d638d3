#!/usr/bin/env python3
"""Stamps a built page folder with its build: writes its service worker.

  site_stamp.py SITE

Reads the service worker's source (sw.js in the folder, as copied from
platform/web/page) and writes it back with the list of every other file of
the folder, each with its SHA-256 (the browser checks each file against it as
it caches it), and the build's version: a hash over all of them. A rebuild
that changes any file changes the service worker, so a browser that has the
page installs the new build whole; one that changes nothing keeps it.
"""
import base64
import hashlib
import json
import os
import sys

WORKER = "sw.js"
BUILD, FILES = '"@BUILD@"', "[/* @FILES@ */]"


def stamp(site):
    path = os.path.join(site, WORKER)
    with open(path, encoding="utf-8") as f:
        source = f.read()
    if BUILD not in source or FILES not in source:
        raise ValueError(f"{path}: already stamped, or not the page's service worker")
    files, whole = [], hashlib.sha256()
    for name in sorted(os.listdir(site)):
        if name == WORKER or not os.path.isfile(os.path.join(site, name)):
            continue
        with open(os.path.join(site, name), "rb") as f:
            digest = hashlib.sha256(f.read()).digest()
        files.append([name, "sha256-" + base64.b64encode(digest).decode("ascii")])
        whole.update(name.encode("utf-8") + b"\0" + digest)
    version = whole.hexdigest()[:16]
    source = source.replace(BUILD, json.dumps(version)).replace(FILES, json.dumps(files, indent=1))
    with open(path, "w", encoding="utf-8") as f:
        f.write(source)
    return version


def main(argv):
    if len(argv) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        print(stamp(argv[0]))
    except (OSError, ValueError) as e:
        print(f"site_stamp: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
