#!/usr/bin/env python3
"""Local stand-in for the GEBCO OPeNDAP service: HTTPS on 127.0.0.1, OPeNDAP ASCII replies.

Usage:
    gebco_standin.py --cert-dir DIR [--port N] [--request-log FILE] [--verbose]

DIR is created if needed and receives a throw-away CA ("ca.pem", the file to trust, e.g. through
VELMORA3_EXTRA_CA_BUNDLE) with a server certificate for 127.0.0.1 and localhost, and a second,
untrusted CA with its own server certificate. Port 0 (the default) picks a free port. Once both
servers listen, one JSON line goes to stdout:

    {"port": P, "untrustedPort": U, "refusedPort": F, "caBundle": "DIR/ca.pem",
     "datasetPath": "/thredds/dodsC/.../GEBCO_2026.nc"}

The dataset address for mode M is https://127.0.0.1:P/M<datasetPath>; a path that starts with
<datasetPath> itself is mode "normal". Requests are GET <address>.ascii?elevation[r0:1:r1][c0:1:c1]
(brackets raw or as %5B/%5D), rows from the south, indices inclusive, on the global grid of
43200 rows x 86400 columns. "untrustedPort" serves mode "normal" with the untrusted certificate;
"refusedPort" was free when the stand-in started and nothing listens on it.

With --request-log, each well-formed request appends one JSON line to FILE before it is
answered: {"mode": M, "rows": [r0, r1], "columns": [c0, c1]}, so a test sees which window
was fetched.

Cell (r, c) holds elevation(r, c) below: a seamount every 1200 cells in both directions on a
plain that tilts up to the north, so a flipped or shifted grid shows.

Modes (first path segment):
    normal          the subset, status 200
    crlf            the same with CRLF line ends
    nan             the first and the last cell are "NaN"
    trailing-comma  the first data row ends with a comma
    short-row       the last data row is one value short
    no-elevation    the DDS and the lat/lon maps, without the elevation block
    error-200       an "Error {" body after blank lines, status 200
    error-400       an "Error {" body, status 400 "Bad Request"
    bad-utf8        an "Error {" body with a Latin-1 byte, status 200
    not-found       status 404 with the reason phrase "Nothing Here"
    server-error    status 500 with the reason phrase "Kaputt"
    stall           reads the request and never answers
    status-stall    sends the headers of a 503 "Busy" reply with a body length, then nothing more
    stall-body      sends the headers and half the body, then nothing more
    cut             sends the headers and half the body, then closes the connection
    endless         status 200 and data rows without end
    rendezvous      answers as "normal" only once two rendezvous requests are open at the same
                    time (each waits up to 10 s, else 503 "Alone")
"""

import argparse
import http.server
import json
import os
import re
import ssl
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from standin_tls import TlsServer, announce_and_serve, make_certificates, refused_port, trusted_certificates  # noqa: E402

DATASET_NAME = "bodc/gebco/global/gebco_2026/ice_surface_elevation/netcdf/GEBCO_2026.nc"
DATASET_PATH = "/thredds/dodsC/" + DATASET_NAME
ROWS, COLUMNS = 43200, 86400
CELL = 1 / 240
WINDOW = re.compile(r"^elevation\[(\d+):1:(\d+)\]\[(\d+):1:(\d+)\]$")


def elevation(r, c):
    """Metres at global cell (r, c); tests recompute it, so keep it integer-only."""
    dr, dc = r % 1200 - 600, c % 1200 - 600
    cone = max(0, 4200 - 7 * (abs(dr) + abs(dc)))
    return -4800 + cone + (r % 1200) // 8 - (c % 1200) // 16


def dds(rows, cols):
    return (
        "Dataset {\n    Grid {\n      ARRAY:\n"
        f"        Int16 elevation[lat = {rows}][lon = {cols}];\n"
        "      MAPS:\n"
        f"        Float64 lat[lat = {rows}];\n"
        f"        Float64 lon[lon = {cols}];\n"
        f"    }} elevation;\n}} {DATASET_NAME};\n" + "-" * 45 + "\n"
    )


def maps(r0, r1, c0, c1):
    lats = ", ".join(repr((r + 0.5) * CELL - 90) for r in range(r0, r1 + 1))
    lons = ", ".join(repr((c + 0.5) * CELL - 180) for c in range(c0, c1 + 1))
    return f"\nelevation.lat[{r1 - r0 + 1}]\n{lats}\n\nelevation.lon[{c1 - c0 + 1}]\n{lons}\n"


def data_rows(r0, r1, c0, c1):
    """The rows of the elevation block as lists of value texts."""
    columns = range(c0, c1 + 1)
    return [[str(elevation(r, c)) for c in columns] for r in range(r0, r1 + 1)]


def subset_text(mode, r0, r1, c0, c1):
    rows, cols = r1 - r0 + 1, c1 - c0 + 1
    if mode == "no-elevation":
        return dds(rows, cols) + maps(r0, r1, c0, c1).lstrip("\n")
    values = data_rows(r0, r1, c0, c1)
    if mode == "nan":
        values[0][0] = "NaN"
        values[-1][-1] = "NaN"
    if mode == "short-row":
        values[-1].pop()
    lines = [f"[{i}], " + ", ".join(row) for i, row in enumerate(values)]
    if mode == "trailing-comma":
        lines[0] += ","
    text = dds(rows, cols) + f"elevation.elevation[{rows}][{cols}]\n" + "\n".join(lines) + "\n"
    text += maps(r0, r1, c0, c1)
    if mode == "crlf":
        text = text.replace("\n", "\r\n")
    return text


def error_body(code, message):
    return f'Error {{\n    code = {code};\n    message = "{message}";\n}};\n'


class Rendezvous:
    """Lets requests through in pairs that are open at the same time."""

    def __init__(self):
        self.barrier = threading.Barrier(2)

    def meet(self):
        try:
            self.barrier.wait(timeout=10)
            return True
        except threading.BrokenBarrierError:
            self.barrier.reset()
            return False


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "GebcoStandIn/1"

    def log_message(self, format, *args):
        if self.server.verbose:
            sys.stderr.write("gebco stand-in: " + (format % args) + "\n")

    def reply(self, status, body, reason=None, length=None, content_type="text/plain; charset=utf-8"):
        data = body if isinstance(body, bytes) else body.encode("utf-8")
        self.send_response(status, reason)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data) if length is None else length))
        self.send_header("Connection", "close")
        self.end_headers()
        return data

    def do_GET(self):
        self.close_connection = True
        path, _, query = self.path.partition("?")
        mode = "normal"
        if not path.startswith(DATASET_PATH):
            first, _, rest = path.lstrip("/").partition("/")
            mode, path = first, "/" + rest
        window = WINDOW.match(urllib.parse.unquote(query))
        if path != DATASET_PATH + ".ascii" or not window:
            self.wfile.write(self.reply(400, error_body(400, "Unrecognized request")))
            return
        r0, r1, c0, c1 = (int(v) for v in window.groups())
        self.server.log_request_window(mode, r0, r1, c0, c1)
        if not (0 <= r0 <= r1 < ROWS and 0 <= c0 <= c1 < COLUMNS):
            self.wfile.write(self.reply(400, error_body(400, "Index out of range")))
            return
        getattr(self, "mode_" + mode.replace("-", "_"), self.mode_unknown)(r0, r1, c0, c1, mode)

    def mode_unknown(self, r0, r1, c0, c1, mode):
        self.wfile.write(self.reply(404, error_body(404, f"No such mode: {mode}"), reason="Nothing Here"))

    def mode_normal(self, r0, r1, c0, c1, mode):
        self.wfile.write(self.reply(200, subset_text(mode, r0, r1, c0, c1)))

    mode_crlf = mode_nan = mode_trailing_comma = mode_short_row = mode_no_elevation = mode_normal

    def mode_error_200(self, r0, r1, c0, c1, mode):
        self.wfile.write(self.reply(200, "\n\n" + error_body(500, "Internal error in the dataset")))

    def mode_error_400(self, r0, r1, c0, c1, mode):
        self.wfile.write(self.reply(400, error_body(400, "Bad constraint expression")))

    def mode_bad_utf8(self, r0, r1, c0, c1, mode):
        self.wfile.write(self.reply(200, error_body(500, "caf\udce9").encode("utf-8", "surrogateescape")))

    def mode_not_found(self, r0, r1, c0, c1, mode):
        self.wfile.write(self.reply(404, error_body(404, "File not found"), reason="Nothing Here"))

    def mode_server_error(self, r0, r1, c0, c1, mode):
        self.wfile.write(self.reply(500, error_body(500, "Server fault"), reason="Kaputt"))

    def mode_stall(self, r0, r1, c0, c1, mode):
        self.wait_for_client_to_leave()

    def mode_status_stall(self, r0, r1, c0, c1, mode):
        self.wfile.write(self.reply(503, b"", reason="Busy", length=1000))
        self.wfile.flush()
        self.wait_for_client_to_leave()

    def half_then(self, r0, r1, c0, c1):
        data = subset_text("normal", r0, r1, c0, c1).encode("utf-8")
        self.wfile.write(self.reply(200, b"", length=len(data)))
        self.wfile.write(data[: len(data) // 2])
        self.wfile.flush()

    def mode_stall_body(self, r0, r1, c0, c1, mode):
        self.half_then(r0, r1, c0, c1)
        self.wait_for_client_to_leave()

    def mode_cut(self, r0, r1, c0, c1, mode):
        self.half_then(r0, r1, c0, c1)
        try:
            self.connection.unwrap()  # a clean TLS close, so the client sees a short body
        except (OSError, ssl.SSLError):
            pass

    def mode_endless(self, r0, r1, c0, c1, mode):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(f"elevation.elevation[{r1 - r0 + 1}][{c1 - c0 + 1}]\n".encode())
        row = ("[0], " + ", ".join(["-4800"] * 4000) + "\n").encode()
        try:
            while True:
                self.wfile.write(row)
        except (OSError, ssl.SSLError):
            pass

    def mode_rendezvous(self, r0, r1, c0, c1, mode):
        if self.server.rendezvous.meet():
            self.wfile.write(self.reply(200, subset_text("normal", r0, r1, c0, c1)))
        else:
            self.wfile.write(self.reply(503, error_body(503, "No second request arrived"), reason="Alone"))

    def wait_for_client_to_leave(self):
        self.connection.settimeout(120)
        try:
            while self.connection.recv(1):
                pass
        except (OSError, ssl.SSLError):
            pass


class Server(TlsServer):
    def __init__(self, port, context, verbose, request_log=None):
        super().__init__(port, Handler, context, verbose)
        self.rendezvous = Rendezvous()
        self.request_log = request_log
        self.log_lock = threading.Lock()

    def log_request_window(self, mode, r0, r1, c0, c1):
        if not self.request_log:
            return
        line = json.dumps({"mode": mode, "rows": [r0, r1], "columns": [c0, c1]}) + "\n"
        with self.log_lock, open(self.request_log, "a", encoding="utf-8") as f:
            f.write(line)


def main():
    parser = argparse.ArgumentParser(description="Local stand-in for the GEBCO OPeNDAP service.")
    parser.add_argument("--cert-dir", required=True, help="folder for the generated certificates")
    parser.add_argument("--port", type=int, default=0, help="port of the trusted server (0: any free port)")
    parser.add_argument("--request-log", help="file that receives one JSON line per subset request")
    parser.add_argument("--verbose", action="store_true", help="log requests to stderr")
    options = parser.parse_args()

    ca_bundle, trusted = trusted_certificates(options.cert_dir, "trusted")
    _, untrusted = make_certificates(options.cert_dir, "untrusted")

    server = Server(options.port, trusted, options.verbose, options.request_log)
    rogue = Server(0, untrusted, options.verbose, options.request_log)
    threading.Thread(target=rogue.serve_forever, daemon=True).start()
    announce_and_serve(server, {"untrustedPort": rogue.server_address[1], "refusedPort": refused_port(),
                                "caBundle": ca_bundle, "datasetPath": DATASET_PATH})


if __name__ == "__main__":
    main()
