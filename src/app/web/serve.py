"""Serves the browser build on 127.0.0.1: serve.py FOLDER PORT.

The wasm goes out as application/wasm (the browser compiles it while it
downloads only then), and nothing is cached, so a rebuild shows on reload.
A browser that takes gzip gets the page's files gzipped: the wasm and the
data are a third of their size that way. Each file is compressed once per
version of it on disk (its size and time), the big ones before the address
is printed, so the first visit does not wait for it; at the highest level,
since that is paid once and every download gains.
"""
import functools
import gzip
import http.server
import os
import sys
import threading

COMPRESSED = (".wasm", ".data", ".js", ".html", ".json", ".webmanifest", ".svg")

_cache = {}
_cache_lock = threading.Lock()


def gzipped(path):
    """The gzip of the file at path as it is now, or None when it cannot be read."""
    try:
        info = os.stat(path)
    except OSError:
        return None
    key = (info.st_size, info.st_mtime_ns)
    with _cache_lock:
        hit = _cache.get(path)
    if hit and hit[0] == key:
        return hit[1]
    try:
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), compresslevel=9, mtime=0)
    except OSError:
        return None
    with _cache_lock:
        _cache[path] = (key, body)
    return body


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".html": "text/html",
                      ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not accepts or not path.endswith(COMPRESSED) or not os.path.isfile(path):
            return super().send_head()
        body = gzipped(path)
        if body is None:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return _Body(body)


class _Body:
    """What send_head hands copyfile: the compressed bytes, read once."""

    def __init__(self, body):
        self._body = body

    def read(self, size=-1):
        body, self._body = self._body, b""
        return body

    def close(self):
        pass


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: serve.py FOLDER PORT")
    folder, port = sys.argv[1], int(sys.argv[2])
    for name in ("convoy.wasm", "convoy.data", "convoy.js", "convoy.html"):
        gzipped(os.path.join(folder, name))
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"web: serving the game at http://127.0.0.1:{port}/convoy.html (Ctrl+C stops)", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
