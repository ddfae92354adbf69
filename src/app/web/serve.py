"""Serves the browser build on 127.0.0.1: serve.py FOLDER PORT.

The wasm goes out as application/wasm (the browser compiles it while it
downloads only then), and nothing is cached, so a rebuild shows on reload.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".html": "text/html",
                      ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: serve.py FOLDER PORT")
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"web: serving the game at http://127.0.0.1:{port}/convoy.html (Ctrl+C stops)", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
