#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_protocol: real exchanges in its operation encoding.

Operations (first byte modulo 12): 0 chunk (length, bytes), 1 Program, 2 Active,
3 Read par., 4 Write par., 5/6/7 a Timer1/Timer2/Timer3 tick, 8 typing, 9 a check box,
10 a long repeated chunk, 11 an empty chunk."""
import os

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")

def chunk(data: bytes) -> bytes:
    return bytes([0, len(data)]) + data

def reply_text(text: bytes) -> bytes:
    return b"M" + bytes([len(text)]) + text + b"#\r"

def reply_byte(value: int) -> bytes:
    return bytes([ord("M"), value, ord("#"), 13])

ENTER = chunk(b"\xa4") + bytes([1]) + chunk(b"\xc2") + bytes([6])
REPLIES = [reply_text(b"359888123456"), reply_text(b"359"), b"M110042#\r", reply_byte(240),
           b"M\xc0\x02#\r"] + [reply_byte(v) for v in (250, 2, 3, 4, 5, 6, 7)] + \
          [reply_text(b"12345F"), reply_text(b"FFFFFF"), reply_byte(7), reply_text(b"internet.example.bg"),
           reply_text(b"user"), reply_text(b"pw"), reply_byte(9), reply_byte(0), reply_byte(1)]

seeds = {
    "full_read": ENTER + bytes([3, 5]) + b"".join(chunk(r) for r in REPLIES),
    "read_in_bytes": ENTER + bytes([3, 5]) + b"".join(b"".join(chunk(bytes([c])) for c in r) for r in REPLIES),
    "malformed_then_again": ENTER + bytes([3, 5]) + chunk(b"M\x05\x05#\r") + bytes([5]) + chunk(REPLIES[0]),
    "full_write": ENTER + bytes([4]) + bytes([7]) * 22 + chunk(b"!") + bytes([5]),
    "write_with_edits": ENTER + bytes([8, 4, 4, ord("1"), ord("2"), ord(".")]) + bytes([4, 7, 7, 7])
                        + bytes([9, 17, 7, 7]),
    "reset_inside_reply": ENTER + bytes([3, 5]) + chunk(b"M\xa4#\r"),
    "noise": ENTER + bytes([3, 5, 10, 4, 0, 3]) + b"abc" + chunk(b"&M\x21#\r"),
    "unannounced": chunk(b"M\x01#\r") + bytes([1, 11]),
}
os.makedirs(here, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
