#!/usr/bin/env python3
"""Local stand-in for the update server: HTTPS on 127.0.0.1, files served from a folder.

Usage:
    update_standin.py --cert-dir DIR --root ROOT [--request-log FILE] [--verbose]

DIR receives a throw-away CA "ca.pem" (trust it through VELMORA3_EXTRA_CA_BUNDLE) and the
server's certificate, made the same way as the GEBCO stand-in's. ROOT holds what the test wrote
(manifests, packages); it is read on every request, so a test may rewrite files while the server
runs. Once the server listens, one JSON line goes to stdout:

    {"port": P, "refusedPort": F, "caBundle": "DIR/ca.pem"}

Routes (GET):
    /files/<path>            ROOT/<path> with Content-Length, in 16 KiB writes; 404 when missing
    /chunked/<path>          the same, chunked, without Content-Length
    /slow/files/<path>       as /files/ and /chunked/, 20 ms between writes, so a download
    /slow/chunked/<path>     can be watched
    /status/<code>/<any>     an empty reply with that status (204, 404, 500 ...)
    /stall/<any>             reads the request and never answers
    /redirect-http/<path>    302 to http://127.0.0.1:P/files/<path>
"refusedPort" was free when the stand-in started and nothing listens on it.
With --request-log, each request appends its path, one a line, to FILE before it is answered.
"""

import argparse
import http.server
import os
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from standin_tls import TlsServer, announce_and_serve, refused_port, trusted_certificates  # noqa: E402

PIECE = 16 * 1024


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)

    def do_GET(self):
        self.server.log_path(self.path)
        parts = self.path.lstrip("/").split("/", 1)
        mode, rest = parts[0], parts[1] if len(parts) > 1 else ""
        if mode == "files":
            self.send_file(rest, chunked=False)
        elif mode == "slow" and rest.split("/", 1)[0] in ("files", "chunked"):
            kind, _, relative = rest.partition("/")
            self.send_file(relative, chunked=kind == "chunked", pause=0.02)
        elif mode == "chunked":
            self.send_file(rest, chunked=True)
        elif mode == "status":
            code = int(rest.split("/", 1)[0])
            self.send_response(code)
            if code != 204:
                self.send_header("Content-Length", "0")
            self.end_headers()
        elif mode == "stall":
            time.sleep(3600)
        elif mode == "redirect-http":
            self.send_response(302)
            self.send_header("Location", f"http://127.0.0.1:{self.server.server_address[1]}/files/{rest}")
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.send_error(404)

    def send_file(self, relative, chunked, pause=0.0):
        path = os.path.realpath(os.path.join(self.server.root, relative))
        if not path.startswith(self.server.root + os.sep) or not os.path.isfile(path):
            self.send_error(404)
            return
        media_type = "application/json" if path.endswith(".json") else "application/octet-stream"
        # The client must ask for what it reads: the manifest as JSON, a package as bytes.
        if self.headers.get("Accept") != media_type:
            self.send_error(406)
            return
        with open(path, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", media_type)
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        for start in range(0, len(data), PIECE):
            piece = data[start:start + PIECE]
            if chunked:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            else:
                self.wfile.write(piece)
            self.wfile.flush()
            if pause:
                time.sleep(pause)
        if chunked:
            self.wfile.write(b"0\r\n\r\n")


class Server(TlsServer):
    def __init__(self, context, root, verbose, request_log):
        super().__init__(0, Handler, context, verbose)
        self.root = os.path.realpath(root)
        self.request_log = request_log
        self.log_lock = threading.Lock()

    def log_path(self, path):
        if not self.request_log:
            return
        with self.log_lock, open(self.request_log, "a", encoding="utf-8") as f:
            f.write(path + "\n")


def main():
    parser = argparse.ArgumentParser(description="Local stand-in for the update server.")
    parser.add_argument("--cert-dir", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--request-log", help="file that receives each request's path, one a line")
    parser.add_argument("--verbose", action="store_true")
    options = parser.parse_args()
    ca_bundle, context = trusted_certificates(options.cert_dir, "trusted")
    announce_and_serve(Server(context, options.root, options.verbose, options.request_log),
                       {"refusedPort": refused_port(), "caBundle": ca_bundle})


if __name__ == "__main__":
    main()
