#!/usr/bin/env python3
"""Writes the large hostile seeds of fuzz_amf3 into fuzz/amf3/seeds (the small hand-made ones
stay as they are). Each is a few bytes to a few dozen kilobytes that asks the decoder for far more:

  len28_*        one value of each kind declaring 2^28 - 1 elements or bytes, with little behind it
  deep_arrays    arrays nested 200 deep, deep_objects anonymous objects nested 200 deep
  laughs         16 references to an array of 16 references to ... ten levels (16^10 when walked);
                 laughs_under five levels, a million nodes: within the limits, so it decodes and
                 the encoder, the comparison and the records walk it
  text_bomb      a 16 KB string and 4200 references to it (about 67 MB of text when copied out);
                 text_under 500 references (8 MB), within the limits
  self_ref_*     an array, and an object, holding a reference to itself
  wide_objects   one class of 40 sealed members, then 300 objects of it by trait reference

Usage: fuzz/amf3/make-seeds.py [SEEDS_DIR]
"""
import os
import struct
import sys


def u29(n):
    """AMF3's variable-length 29-bit integer."""
    assert 0 <= n < 1 << 29
    if n < 0x80:
        return bytes([n])
    if n < 0x4000:
        return bytes([(n >> 7) | 0x80, n & 0x7F])
    if n < 0x200000:
        return bytes([(n >> 14) | 0x80, ((n >> 7) & 0x7F) | 0x80, n & 0x7F])
    return bytes([(n >> 22) | 0x80, ((n >> 15) & 0x7F) | 0x80, ((n >> 8) & 0x7F) | 0x80, n & 0xFF])


def inline(n):
    return u29((n << 1) | 1)


def ref(i):
    return u29(i << 1)


def utf8(s):
    b = s.encode()
    return inline(len(b)) + b


EMPTY = b"\x01"  # the empty string, which ends an array's associative part
MAX = (1 << 28) - 1


def len28():
    tail = b"\x00" * 16
    return {
        "len28_string": b"\x06" + inline(MAX) + b"abc",
        "len28_xml": b"\x0b" + inline(MAX) + b"<a/>",
        "len28_bytearray": b"\x0c" + inline(MAX) + tail,
        "len28_array": b"\x09" + inline(MAX) + EMPTY + b"\x01\x01\x01",
        "len28_vector_int": b"\x0d" + inline(MAX) + b"\x00" + tail,
        "len28_vector_double": b"\x0f" + inline(MAX) + b"\x00" + tail,
        "len28_vector_object": b"\x10" + inline(MAX) + b"\x00" + EMPTY + b"\x01\x01",
        "len28_dictionary": b"\x11" + inline(MAX) + b"\x00" + b"\x04\x01\x01",
        # A class of 2^25 - 1 sealed members (the most the trait header's 29 bits can declare).
        "len28_traits": b"\x0a" + u29((((1 << 25) - 1) << 4) | 0x03) + EMPTY + utf8("a") + b"\x01",
    }


def deep_arrays(levels=200):
    return b"\x09\x03" + EMPTY + deep_arrays(levels - 1) if levels else b"\x01"


def deep_objects(levels=200):
    # Dynamic anonymous objects, each with one member "a" holding the next.
    out = b""
    for _ in range(levels):
        out += b"\x0a\x0b" + EMPTY + utf8("a")
    out += b"\x01" + EMPTY * levels
    return out


def laughs(levels=10, width=16):
    # Objects are numbered in the order their headers are read: the outer array is 0.
    def level(k, index):
        out = b"\x09" + inline(width) + EMPTY
        if k == 0:
            return out + b"\x06" + utf8("ha") + (b"\x06" + ref(0)) * (width - 1)
        return out + level(k - 1, index + 1) + (b"\x09" + ref(index + 1)) * (width - 1)

    return level(levels, 0)


def text_bomb(size=16 * 1024, count=4200):
    return b"\x09" + inline(count + 1) + EMPTY + b"\x06" + utf8("x" * size) + (b"\x06" + ref(0)) * count


def self_ref_array():
    return b"\x09\x03" + EMPTY + b"\x09" + ref(0)


def self_ref_object():
    return b"\x0a\x0b" + EMPTY + utf8("me") + b"\x0a" + ref(0) + EMPTY


def wide_objects(members=40, count=300):
    names = b"".join(utf8("m%02d" % i) for i in range(members))
    first = b"\x0a" + u29((members << 4) | 0x03) + utf8("fuzz.Record") + names + b"\x04\x01" * members
    rest = (b"\x0a" + u29(1) + b"\x05" + struct.pack(">d", 1.5) + b"\x04\x02" * (members - 1)) * count
    return b"\x09" + inline(count + 1) + EMPTY + first + rest


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")
    seeds = len28()
    seeds.update({
        "deep_arrays": deep_arrays(),
        "deep_objects": deep_objects(),
        "laughs": laughs(),
        "laughs_under": laughs(levels=4),
        "text_bomb": text_bomb(),
        "text_under": text_bomb(count=500),
        "self_ref_array": self_ref_array(),
        "self_ref_object": self_ref_object(),
        "wide_objects": wide_objects(),
    })
    os.makedirs(out, exist_ok=True)
    for name, data in sorted(seeds.items()):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        print("%-22s %7d bytes" % (name, len(data)))


if __name__ == "__main__":
    main()
