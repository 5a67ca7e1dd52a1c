#!/usr/bin/env python3
"""Local stand-in for the IP-geolocation JSON service: HTTPS on 127.0.0.1.

Usage:
    geolocation_standin.py --cert-dir DIR [--port N]

DIR receives a throw-away CA ("ca.pem", to trust through VELMORA3_EXTRA_CA_BUNDLE) and the
server's certificate. Once listening, one JSON line goes to stdout:

    {"port": P, "caBundle": "DIR/ca.pem"}

The service root is https://127.0.0.1:P/ and answers in the current mode; https://127.0.0.1:P/M/
answers in mode M whatever the current one. GET /control/mode/M sets the current mode (start:
"ok"); GET /control/requests answers every service request so far as
[{"path", "headers": {lower-cased name: value}}].

Modes:
    ok         success true, Azores position, city "Ponta Delgada", region "Azores", country
               "Portugal"
    refused    success false, message "Reserved range"
    not-json   an HTML page, status 200
    error-500  status 500
    slow       answers "ok" after 12 s (or when the client goes)
    oversized  a JSON body of 70 KiB
    redirect   302 Found to the "ok" mode, as a hijacked service would send the client elsewhere
"""

import argparse
import http.server
import json
import os
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from standin_tls import TlsServer, announce_and_serve, trusted_certificates  # noqa: E402

MODES = {"ok", "refused", "not-json", "error-500", "slow", "oversized", "redirect"}
OK = {"success": True, "latitude": 37.7412, "longitude": -25.6756, "city": "Ponta Delgada",
      "region": "Azores", "country": "Portugal", "ip": "127.0.0.1"}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def reply(self, status, body, content_type="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        server = self.server
        parts = [p for p in self.path.split("?")[0].split("/") if p]
        if parts[:2] == ["control", "mode"] and len(parts) == 3 and parts[2] in MODES:
            server.mode = parts[2]
            return self.reply(200, b"{}")
        if parts == ["control", "requests"]:
            with server.lock:
                return self.reply(200, json.dumps(server.requests).encode())
        with server.lock:
            server.requests.append({"path": self.path, "headers": {k.lower(): v for k, v in self.headers.items()}})
        mode = parts[0] if parts and parts[0] in MODES else server.mode
        if mode == "ok":
            return self.reply(200, json.dumps(OK).encode())
        if mode == "refused":
            return self.reply(200, json.dumps({"success": False, "message": "Reserved range"}).encode())
        if mode == "not-json":
            return self.reply(200, b"<html>busy</html>", "text/html")
        if mode == "error-500":
            return self.reply(500, b'{"success":false}')
        if mode == "redirect":
            self.send_response(302)
            self.send_header("Location", "/ok/")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if mode == "oversized":
            return self.reply(200, json.dumps({**OK, "padding": "x" * (70 * 1024)}).encode())
        if mode == "slow":
            deadline = time.monotonic() + 12
            while time.monotonic() < deadline:
                time.sleep(0.1)
            return self.reply(200, json.dumps(OK).encode())
        return self.reply(404, b"{}")


class Server(TlsServer):
    def __init__(self, port, context):
        super().__init__(port, Handler, context)
        self.mode = "ok"
        self.requests = []
        self.lock = threading.Lock()


def main():
    parser = argparse.ArgumentParser(description="Local stand-in for the IP-geolocation service.")
    parser.add_argument("--cert-dir", required=True)
    parser.add_argument("--port", type=int, default=0)
    options = parser.parse_args()
    bundle, context = trusted_certificates(options.cert_dir, "geolocation")
    announce_and_serve(Server(options.port, context), {"caBundle": bundle})


if __name__ == "__main__":
    main()
