#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (corpus/<target>/). Run again after changing a
reader's input form; the files are committed so every run starts from the same seeds."""
import base64
import hashlib
import json
import pathlib
import shutil
import struct

from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PrivateKey
from cryptography.hazmat.primitives.serialization import Encoding, PublicFormat

ROOT = pathlib.Path(__file__).resolve().parent / "corpus"
MARK = "\u0000bytes-k3j9x:"


def write(target, name, data):
    folder = ROOT / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode())


def page_frame(args, parts):
    header = json.dumps({"id": 7, "cmd": "write_export_file", "bytesMark": MARK,
                         "bytesLengths": [len(p) for p in parts], "args": args}).encode()
    return struct.pack("<I", len(header)) + header + b"".join(parts)


def page_frames():
    write("page_frame", "one_part", page_frame({"path": "/tmp/a.glb", "bytes": MARK + "0"}, [bytes(range(16))]))
    write("page_frame", "nested_parts", page_frame({"a": {"list": [MARK + "1", 3]}, "b": MARK + "0"},
                                                   [b"\xff\xd8\xff", b"\x00" * 40]))
    write("page_frame", "no_parts", page_frame({"path": "x"}, []))
    write("page_frame", "short_length", b"\x10\x00\x00\x00{}")


def page_messages():
    # The first byte of each input picks the byte-node threshold.
    write("page_message", "call", b"\x02" + b'{"id":3,"cmd":"bundle_write_file","args":{"path":"/p","bytes":[1,2,3,255]}}')
    write("page_message", "hello", b"\x00" + b'{"hello":1}')
    write("page_message", "mixed_arrays", b"\x01" + b'[[0,1,256],[1.5,2],[],[-1],["a"],[0,0,0,0,0]]')
    write("page_message", "escapes", b"\x03" + '{"t":"\\u00e9\\ud83d\\ude00\\n","n":-0.0,"e":1e308}'.encode())


def event_args():
    # The first byte picks emit (even) or emit_to (odd).
    write("event_args", "emit", b"\x00" + b'{"event":"survey-ping","payload":{"depth":42.5,"tags":["a","b"]}}')
    write("event_args", "emit_to", b"\x01" + b'{"target":"video","event":"seek","payload":12}')
    write("event_args", "host_name", b"\x00" + b'{"event":"close-requested"}')
    write("event_args", "escapes", b"\x00" + b'{"event":"x","payload":"\\u0001\\"\\\\\\u00e9"}')
    write("event_args", "bytes", b"\x00" + b'{"event":"b","payload":[' + b",".join(b"255" for _ in range(80)) + b']}')


def gebco():
    header = ("Dataset {\n    Grid {\n      ARRAY:\n        Int16 elevation[lat = 2][lon = 3];\n"
              "    } elevation;\n} d;\n")
    block = "elevation.elevation[2][3]\n[0], -1, -2, -3\n[1], 4, NaN, -Infinity\n\nelevation.lat[2]\n-1.5, -1.49\n"
    write("gebco_ascii", "two_by_three", bytes([2, 3]) + (header + "---------------------------------------------\n" + block).encode())
    write("gebco_ascii", "service_error", bytes([1, 1]) + b'Error {\n    code = 400;\n    message = "bad constraint";\n};\n')
    write("gebco_ascii", "one_value", bytes([1, 1]) + b"elevation.elevation[1][1]\n[0], -4500\n")


def jpeg():
    frame = b"\xff\xd8\xff\xe0" + b"JFIF" + bytes(range(32)) + b"\xff\xd9"
    write("jpeg_splitter", "two_frames", b"\x03" + frame + frame)
    write("jpeg_splitter", "noise_between", b"\x07" + b"junk" + frame + b"\xff" + frame[:10])
    write("jpeg_splitter", "smallest", b"\x00" + b"\xff\xd8\xff\xd9\xff")


def semvers():
    for name, text in [("plain", "3.20.0\n3.21.0"), ("pre_release", "1.0.0-alpha.1\n1.0.0-alpha.beta"),
                       ("build", "1.0.0+20130313144700\n1.0.0"), ("numeric_pre", "1.0.0-2\n1.0.0-11")]:
        write("semver", name, text)


def minisign():
    secret = Ed25519PrivateKey.from_private_bytes(bytes(range(32)))
    public = secret.public_key().public_bytes(Encoding.Raw, PublicFormat.Raw)
    key_id = bytes.fromhex("a1bec5ca04addf83")
    key_file = "untrusted comment: minisign public key A1BEC5CA04ADDF83\n" + \
        base64.b64encode(b"Ed" + key_id + public).decode() + "\n"
    data = b"velmora3 package bytes"
    comment = b"timestamp:1766102400\tfile:velmora3.tar.gz"
    for algorithm, signed in [(b"ED", hashlib.blake2b(data, digest_size=64).digest()), (b"Ed", data)]:
        signature = secret.sign(signed)
        global_signature = secret.sign(signature + comment)
        sig_file = ("untrusted comment: signature from minisign secret key\n" +
                    base64.b64encode(algorithm + key_id + signature).decode() + "\n" +
                    "trusted comment: " + comment.decode() + "\n" + base64.b64encode(global_signature).decode() + "\n")
        text = base64.b64encode(key_file.encode()) + b"\n" + base64.b64encode(sig_file.encode()) + b"\n" + data
        write("minisign", "prehashed" if algorithm == b"ED" else "legacy", text)


def manifests():
    write("update_manifest", "platforms", json.dumps({
        "version": "3.21.0", "notes": "Fixes", "pub_date": "2026-12-01T10:00:00Z",
        "platforms": {"linux-x86_64": {"url": "https://u.example/p.tar.gz", "signature": "c2ln"}}}))
    write("update_manifest", "flat", json.dumps({"version": "v4.0.0-beta.1", "url": "https://u.example/p", "signature": "s"}))
    write("update_manifest", "older", json.dumps({"version": "3.19.9", "url": "u", "signature": "s"}))
    write("update_manifest", "no_platform", json.dumps({"version": "9.0.0", "platforms": {"darwin-aarch64": {}}}))


def assets():
    for name, path in [("root", "/"), ("page", "/video"), ("query", "/assets/app.js?v=3#top"),
                       ("folder", "/video/"), ("unknown", "/no/such/file.PNG"), ("case", "/assets/app.css")]:
        write("asset_lookup", name, path)


if __name__ == "__main__":
    shutil.rmtree(ROOT, ignore_errors=True)
    for make in (page_frames, page_messages, event_args, gebco, jpeg, semvers, minisign, manifests, assets):
        make()
