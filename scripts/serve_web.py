#!/usr/bin/env python3
"""Serves the built web page. Files are sent gzip-compressed (from a FILE.gz
written beside them, made here when missing or older than the file) to browsers
that accept it, with the right Content-Type and Content-Encoding. Every answer
carries an ETag, so a request for a file the browser holds already (the
service worker caching the page it just loaded) costs a "304 Not Modified".
  serve_web.py DIR [--bind ADDRESS] [--port N] [--precompress-only]"""
import argparse, gzip, http.server, os, shutil, sys

COMPRESSIBLE = (".html", ".js", ".wasm", ".json", ".webmanifest", ".css", ".svg", ".data", ".txt")
TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".js": "text/javascript",
         ".html": "text/html; charset=utf-8", ".json": "application/json", ".svg": "image/svg+xml",
         ".png": "image/png", ".css": "text/css", ".data": "application/octet-stream"}


def precompress(root):
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            if not name.endswith(COMPRESSIBLE):
                continue
            gz = path + ".gz"
            if os.path.exists(gz) and os.path.getmtime(gz) >= os.path.getmtime(path):
                continue
            with open(path, "rb") as src, open(gz + ".tmp", "wb") as raw:
                with gzip.GzipFile(fileobj=raw, mode="wb", compresslevel=9, mtime=0, filename="") as dst:
                    shutil.copyfileobj(src, dst)
            os.replace(gz + ".tmp", gz)


class Handler(http.server.SimpleHTTPRequestHandler):
    # HTTP/1.1: browsers revalidate with the ETag (they ignore it on 1.0 answers).
    protocol_version = "HTTP/1.1"

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        gz = path + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not os.path.isfile(path) or ext not in TYPES:
            return super().send_head()
        use_gz = accepts and os.path.isfile(gz)
        f = open(gz if use_gz else path, "rb")
        st = os.fstat(f.fileno())
        tag = f'"{st.st_mtime_ns:x}-{st.st_size:x}{"-gz" if use_gz else ""}"'
        fresh = tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]
        self.send_response(304 if fresh else 200)
        self.send_header("Content-Type", TYPES[ext])
        if use_gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.send_header("Cache-Control", "no-cache")
        if fresh:
            self.end_headers()
            f.close()
            return None
        self.send_header("Content-Length", str(st.st_size))
        self.end_headers()
        return f


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir")
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--precompress-only", action="store_true")
    a = ap.parse_args()
    precompress(a.dir)
    if a.precompress_only:
        return 0
    handler = lambda *args, **kw: Handler(*args, directory=a.dir, **kw)
    with http.server.ThreadingHTTPServer((a.bind, a.port), handler) as httpd:
        port = httpd.server_address[1]
        print(f"Serving {a.dir} on port {port}: http://{a.bind}:{port}/ (Ctrl+C stops)", flush=True)
        try:
            httpd.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
