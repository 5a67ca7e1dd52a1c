"""Reads NMEA lines (one JSON string a line) on stdin and prints, one JSON object a line,
what the independent pynmea2 parser makes of each with checksums checked."""
import json
import sys

import pynmea2


def number(value):
    try:
        return float(value)
    except (TypeError, ValueError):
        return None


def fields_of(msg):
    kind = getattr(msg, "sentence_type", None) or type(msg).__name__
    out = {"type": kind}
    if kind in ("GGA", "RMC"):
        out["lat"] = msg.latitude
        out["lon"] = msg.longitude
    if kind == "RMC":
        out["speedKn"] = number(msg.spd_over_grnd)
        out["courseOverGroundDeg"] = number(msg.true_course)
    if kind == "VTG":
        out["speedKn"] = number(msg.spd_over_grnd_kts)
        out["courseOverGroundDeg"] = number(msg.true_track)
    if kind == "HDT":
        out["headingDeg"] = number(msg.heading)
    if kind == "DPT":
        out["depth"] = number(msg.depth)
        out["offset"] = number(msg.offset)
    if isinstance(msg, pynmea2.ProprietarySentence):
        out["type"] = "P" + msg.manufacturer
        out["data"] = list(msg.data)
    return out


def main():
    for raw in sys.stdin:
        line = json.loads(raw)
        try:
            msg = pynmea2.parse(line.strip(), check=True)
            result = {"ok": True, **fields_of(msg)}
        except pynmea2.ChecksumError:
            result = {"ok": False, "error": "checksum"}
        except Exception as error:  # any other refusal: a parse error of its own kind
            result = {"ok": False, "error": type(error).__name__}
        print(json.dumps(result), flush=True)


if __name__ == "__main__":
    main()
