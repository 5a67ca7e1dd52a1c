#!/usr/bin/env python3
"""Local stand-in for the GEBCO web map service: HTTPS on 127.0.0.1, a PNG for every GetMap.

Usage:
    wms_standin.py --cert-dir DIR [--port N]

DIR receives a throw-away CA ("ca.pem", to trust through VELMORA3_EXTRA_CA_BUNDLE) and the
server's certificate. Once listening, one JSON line goes to stdout:

    {"port": P, "caBundle": "DIR/ca.pem"}

The endpoint for mode M is https://127.0.0.1:P/M/mapserv ("/mapserv" alone is mode "normal").
Every GetMap is logged as one JSON line to DIR/requests.log: {"mode", "params": {name: value}}.

Modes:
    normal   a PNG of the requested size: a tint from the bbox, a white frame, the bbox in a
             tEXt chunk
    big      a body of 5 MB that starts with the PNG signature
    not-png  an HTML page, status 200
    hold     waits until /release is requested, then answers as "normal"
    redirect 302 Found to the same request in mode "normal"

Control: GET /stats answers {"inFlight", "maxInFlight", "requests"}; GET /release lets every
held and future "hold" request through.
"""

import argparse
import http.server
import json
import os
import struct
import sys
import threading
import urllib.parse
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from standin_tls import TlsServer, announce_and_serve, trusted_certificates  # noqa: E402

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def tile_png(size, bbox):
    tint = zlib.crc32(bbox.encode()) & 0xFFFFFF
    r, g, b = tint >> 16, (tint >> 8) & 0xFF, tint & 0xFF
    rows = []
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            edge = x < 2 or y < 2 or x >= size - 2 or y >= size - 2
            row += bytes([255, 255, 255, 255]) if edge else bytes([r, g, b, 160])
        rows.append(bytes(row))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (SIGNATURE + chunk(b"IHDR", header) + chunk(b"tEXt", b"bbox\x00" + bbox.encode())
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


class State:
    def __init__(self, log):
        self.lock = threading.Condition()
        self.in_flight = 0
        self.max_in_flight = 0
        self.requests = 0
        self.released = False
        self.log = log


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def reply(self, status, body, content_type):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        state = self.server.state
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/stats":
            with state.lock:
                body = {"inFlight": state.in_flight, "maxInFlight": state.max_in_flight, "requests": state.requests}
            return self.reply(200, json.dumps(body).encode(), "application/json")
        if url.path == "/release":
            with state.lock:
                state.released = True
                state.lock.notify_all()
            return self.reply(200, b"released", "text/plain")
        parts = [p for p in url.path.split("/") if p]
        if not parts or parts[-1] != "mapserv":
            return self.reply(404, b"not here", "text/plain")
        mode = parts[0] if len(parts) > 1 else "normal"
        params = dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))
        with state.lock:
            state.requests += 1
            state.in_flight += 1
            state.max_in_flight = max(state.max_in_flight, state.in_flight)
            if state.log:
                with open(state.log, "a") as f:
                    f.write(json.dumps({"mode": mode, "params": params}) + "\n")
        try:
            if mode == "redirect":
                self.send_response(302)
                self.send_header("Location", "/normal/mapserv?" + url.query)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if mode == "hold":
                with state.lock:
                    state.lock.wait_for(lambda: state.released, timeout=30)
            if mode == "big":
                return self.reply(200, SIGNATURE + b"\0" * (5 * 1024 * 1024 - len(SIGNATURE)), "image/png")
            if mode == "not-png":
                return self.reply(200, b"<html><body>Service unavailable</body></html>", "text/html")
            size = min(int(params.get("WIDTH", "256") or 256), 512)
            return self.reply(200, tile_png(size, params.get("BBOX", "")), "image/png")
        finally:
            with state.lock:
                state.in_flight -= 1


class Server(TlsServer):
    def __init__(self, port, context, state):
        super().__init__(port, Handler, context)
        self.state = state


def main():
    parser = argparse.ArgumentParser(description="Local stand-in for the GEBCO web map service.")
    parser.add_argument("--cert-dir", required=True)
    parser.add_argument("--port", type=int, default=0)
    options = parser.parse_args()
    bundle, context = trusted_certificates(options.cert_dir, "wms")
    server = Server(options.port, context, State(os.path.join(options.cert_dir, "requests.log")))
    announce_and_serve(server, {"caBundle": bundle})


if __name__ == "__main__":
    main()
