#!/usr/bin/python3
"""A small RTSP server on 127.0.0.1 serving a live H.264 test pattern over interleaved TCP.

FFmpeg encodes testsrc2 to RTP on a local UDP port; every datagram is relayed to each playing
client as an interleaved RTP packet on channel 0. Prints "port <N>" once it accepts clients and
runs until its standard input closes.
"""
import ctypes
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time


def die_with_parent():
    # The encoder must not outlive this server, however it ends (a killed test run included).
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def main():
    ffmpeg = sys.argv[1] if len(sys.argv) > 1 else "/usr/bin/ffmpeg"
    rtp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    rtp.bind(("127.0.0.1", 0))
    rtp_port = rtp.getsockname()[1]
    workdir = tempfile.mkdtemp(prefix="velmora-rtsp-")
    sdp_path = os.path.join(workdir, "stream.sdp")
    encoder = subprocess.Popen(
        [ffmpeg, "-hide_banner", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
         "testsrc2=size=640x360:rate=30", "-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency",
         "-g", "15", "-pix_fmt", "yuv420p", "-f", "rtp", "-sdp_file", sdp_path,
         "rtp://127.0.0.1:%d?pkt_size=1200" % rtp_port],
        stdin=subprocess.DEVNULL, preexec_fn=die_with_parent)

    def stop(*_):
        encoder.terminate()
        shutil.rmtree(workdir, ignore_errors=True)
        os._exit(0)

    signal.signal(signal.SIGTERM, stop)
    deadline = time.time() + 10
    while not (os.path.exists(sdp_path) and os.path.getsize(sdp_path) > 0):
        if time.time() > deadline or encoder.poll() is not None:
            sys.exit("the test pattern encoder did not start")
        time.sleep(0.05)
    time.sleep(0.1)
    sdp_lines = [line for line in open(sdp_path).read().splitlines()
                 if line and not line.startswith("c=") and not line.startswith("a=tool")]
    sdp = []
    for line in sdp_lines:
        if line.startswith("m="):
            sdp.append("c=IN IP4 0.0.0.0")
            sdp.append("a=control:*")
            sdp.append("m=video 0 RTP/AVP 96")
            sdp.append("a=control:streamid=0")
        else:
            sdp.append(line)
    sdp_text = "\r\n".join(sdp) + "\r\n"

    playing = []
    lock = threading.Lock()

    def relay():
        while True:
            packet = rtp.recv(65536)
            frame = b"$\x00" + len(packet).to_bytes(2, "big") + packet
            with lock:
                clients = list(playing)
            for client in clients:
                try:
                    client.sendall(frame)
                except OSError:
                    with lock:
                        if client in playing:
                            playing.remove(client)

    def serve(conn):
        buffer = b""
        try:
            while True:
                while b"\r\n\r\n" not in buffer:
                    data = conn.recv(4096)
                    if not data:
                        return
                    buffer += data
                    # Interleaved packets from the client (RTCP) are skipped.
                    while buffer.startswith(b"$") and len(buffer) >= 4:
                        size = 4 + int.from_bytes(buffer[2:4], "big")
                        if len(buffer) < size:
                            break
                        buffer = buffer[size:]
                head, buffer = buffer.split(b"\r\n\r\n", 1)
                lines = head.decode("latin-1").split("\r\n")
                method, url = lines[0].split(" ")[:2]
                headers = {}
                for line in lines[1:]:
                    if ":" in line:
                        key, value = line.split(":", 1)
                        headers[key.strip().lower()] = value.strip()
                length = int(headers.get("content-length", "0"))
                while len(buffer) < length:
                    buffer += conn.recv(4096)
                buffer = buffer[length:]
                cseq = headers.get("cseq", "0")
                reply = "RTSP/1.0 200 OK\r\nCSeq: %s\r\n" % cseq
                body = ""
                if method == "OPTIONS":
                    reply += "Public: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\n"
                elif method == "DESCRIBE":
                    if not url.rstrip("/").endswith("/stream"):
                        conn.sendall(("RTSP/1.0 404 Not Found\r\nCSeq: %s\r\n\r\n" % cseq).encode())
                        continue
                    base = url.rstrip("/") + "/"
                    reply += "Content-Base: %s\r\nContent-Type: application/sdp\r\n" % base
                    body = sdp_text
                elif method == "SETUP":
                    reply += "Transport: RTP/AVP/TCP;unicast;interleaved=0-1\r\nSession: 12345678\r\n"
                elif method == "PLAY":
                    reply += "Session: 12345678\r\nRange: npt=0.000-\r\n"
                elif method == "TEARDOWN":
                    conn.sendall((reply + "\r\n").encode())
                    return
                if body:
                    reply += "Content-Length: %d\r\n" % len(body)
                conn.sendall((reply + "\r\n" + body).encode())
                if method == "PLAY":
                    with lock:
                        playing.append(conn)
        except OSError:
            pass
        finally:
            with lock:
                if conn in playing:
                    playing.remove(conn)
            conn.close()

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)

    def accept():
        while True:
            conn, _ = listener.accept()
            threading.Thread(target=serve, args=(conn,), daemon=True).start()

    threading.Thread(target=relay, daemon=True).start()
    threading.Thread(target=accept, daemon=True).start()
    print("port %d" % listener.getsockname()[1], flush=True)
    sys.stdin.read()
    encoder.terminate()
    encoder.wait()
    shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
