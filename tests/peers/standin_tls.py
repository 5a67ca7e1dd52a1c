"""What every HTTPS stand-in shares: throw-away certificates, a threaded TLS server on
127.0.0.1, a port nothing listens on, and the one JSON line a test waits for."""

import http.server
import json
import os
import socket
import ssl
import subprocess


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


def make_certificates(directory, name):
    """A CA "<name>-ca.pem" and a server certificate "<name>.pem" for 127.0.0.1 and localhost."""
    ca_key, ca = os.path.join(directory, name + "-ca.key"), os.path.join(directory, name + "-ca.pem")
    key, csr = os.path.join(directory, name + ".key"), os.path.join(directory, name + ".csr")
    cert, ext = os.path.join(directory, name + ".pem"), os.path.join(directory, name + ".ext")
    curve = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl("req", "-x509", *curve, "-keyout", ca_key, "-out", ca, "-days", "2", "-subj",
            f"/CN=Stand-in {name} CA", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", *curve, "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", ca_key, "-set_serial",
            str(int.from_bytes(os.urandom(8), "big")), "-days", "2", "-extfile", ext, "-out", cert)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return ca, context


def trusted_certificates(directory, name):
    """Certificates for `name`, with its CA at DIR/ca.pem, the file a test trusts."""
    os.makedirs(directory, exist_ok=True)
    ca, context = make_certificates(directory, name)
    bundle = os.path.join(directory, "ca.pem")
    os.replace(ca, bundle)
    return bundle, context


def refused_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class TlsServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port, handler, context, verbose=False):
        super().__init__(("127.0.0.1", port), handler)
        self.context = context
        self.verbose = verbose

    def get_request(self):
        sock, address = self.socket.accept()
        # The handshake runs on the request's own thread, so a stalled client blocks nobody.
        return self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), address

    def handle_error(self, request, client_address):
        if self.verbose:
            super().handle_error(request, client_address)


def announce_and_serve(server, info):
    """Prints the line the test waits for, then serves until interrupted."""
    print(json.dumps({"port": server.server_address[1], **info}), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
