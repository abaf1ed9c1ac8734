#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_protocol: real sessions in its operation encoding.

An input starts with the late blocks: their number (modulo 4), then for each its index
(1 + byte modulo 21) and its lateness (byte modulo 19, in quarter seconds). Then
operations (first byte modulo 16): 0 noise (length, bytes), 1 Program, 2 Active,
3 Read par. (one more byte: 0 modulo 4 compares instead), 4 Write par., 5/6/7 run the
clock on to the Timer1/Timer2/Timer3 tick, 8 typing (field, length, characters), 9 a
check box, 10 a long stretch of noise, 11 deliver a few pieces that are due (count,
split), 12 the module is reset, 13 a line fault (kind), 14 Clear, 15 run the clock on to
whatever happens next."""
import os

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")

NUMBERISH = "0123456789+-.eE ,\t"
FIELDS = ["GSMnum", "GSMnum_text", "Sys", "RF", "Obj", "Test", "Rele", "OPsense", "CLsense",
          "ALsense", "RSsense", "ACTRsense", "ACsense", "GSMnum_3", "GSMnum_4", "SRV", "APN",
          "APNun", "APNps", "RingTime"]
LOSE_FRAME, PORT_LOST, PORT_BACK, LINE_ERROR, REPLY_TIMEOUT, ACK_TIMEOUT = range(6)


def noise(data: bytes) -> bytes:
    return bytes([0, len(data)]) + data


MAX_LENGTH = [18, 18, 1, 1, 4, 3, 3, 3, 3, 3, 3, 3, 3, 18, 18, 1, 28, 13, 13, 1]


def type_text(field: str, text: str) -> bytes:
    assert len(text) <= MAX_LENGTH[FIELDS.index(field)], (field, text)
    out = bytes([8, FIELDS.index(field), len(text)])
    for c in text:
        if c in NUMBERISH:
            out += bytes([NUMBERISH.index(c)])
        else:
            out += bytes([200, ord(c)])  # any Latin-1 character
    return out


def fault(kind: int) -> bytes:
    return bytes([13, kind])


ON_TIME = bytes([0])
ENTER = bytes([12, 15, 1, 15, 6])  # reset, Program, confirmed, the window closes
READ = bytes([3, 1]) + bytes([5, 15]) * 23
SETTINGS = b"".join(type_text(f, t) for f, t in [
    ("GSMnum", "359888123456"), ("GSMnum_text", "+359"), ("Sys", "1"), ("RF", "1"), ("Obj", "42"),
    ("Test", "3.5"), ("Rele", "250"), ("OPsense", "10"), ("CLsense", "10"), ("ALsense", "10"),
    ("RSsense", "10"), ("ACTRsense", "12"), ("ACsense", "12"), ("GSMnum_3", "12345"),
    ("GSMnum_4", "54321"), ("SRV", "2"), ("APN", "internet.bg"), ("APNun", "user"),
    ("APNps", "Secret!1"), ("RingTime", "5")])
WRITE_FRAMES = bytes([7, 15]) * 22
READ_BACK = bytes([5, 15]) * 23

seeds = {
    "full_read": ENTER + READ,
    "read_in_pieces": ENTER + bytes([3, 1]) + bytes([5, 11, 2, 3, 11, 4, 1]) * 23,
    "write_verified": ENTER + SETTINGS + bytes([4]) + WRITE_FRAMES + READ_BACK,
    "write_frame_lost": ENTER + SETTINGS + bytes([4, 7, 15]) + fault(LOSE_FRAME) + WRITE_FRAMES + READ_BACK,
    "reset_mid_write": ENTER + SETTINGS + bytes([4, 7, 15, 7, 15, 12, 15]) + WRITE_FRAMES + READ_BACK,
    "reply_timed_out": ENTER + bytes([3, 1, 5]) + fault(REPLY_TIMEOUT) + bytes([15]) + READ,
    "port_lost_mid_write": ENTER + SETTINGS + bytes([4, 7, 15]) + fault(PORT_LOST) + WRITE_FRAMES,
    "noise_in_read": ENTER + bytes([3, 1, 5]) + noise(b"&M\x21#\r!") + READ,
    "texts_beyond_latin1": ENTER + SETTINGS + type_text("APN", "apn\xa4") + bytes([8, 17, 3, 250, 251, 252])
                           + bytes([4]) + WRITE_FRAMES,
    # 164 in a number and 0xA4 in both masks travel as the reset notice's byte: written,
    # read back as values, and read again.
    "values_equal_to_the_reset_notice": ENTER + SETTINGS + type_text("Test", "164")
                                        + type_text("ALsense", "164")
                                        + bytes([9, 14, 9, 13, 9, 10, 9, 1, 9, 2, 9, 5, 9, 7])
                                        + bytes([4]) + WRITE_FRAMES + READ_BACK + READ,
    "comma_decimal": ENTER + SETTINGS + type_text("Rele", "1e2") + type_text("Obj", "1e3")
                     + type_text("OPsense", "12.") + type_text("CLsense", " 9 ") + bytes([4])
                     + WRITE_FRAMES + READ_BACK,
}
os.makedirs(here, exist_ok=True)
for name in os.listdir(here):
    os.remove(os.path.join(here, name))
seeds = {name: ON_TIME + data for name, data in seeds.items()}
# Blocks 10 and 11 answer 3.25 s late: a read with requests asked again, its clock run on.
seeds["late_blocks_read"] = bytes([2, 9, 13, 10, 13]) + ENTER + bytes([3, 1]) + bytes([15]) * 400
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
