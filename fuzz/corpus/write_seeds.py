#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets from the cases of the test
tables: fuzz/corpus/integer_reader/ and fuzz/corpus/dialogue/.

Run it from anywhere; it rewrites both folders. The seeds are small files,
kept in the repository so that a fuzz run starts from every known case.
"""
import hashlib
import pathlib
import shutil

HERE = pathlib.Path(__file__).resolve().parent

# Integer reader: (setup byte, width byte, content). Setup bits: 1 regular
# file, 2 the form on a given file, 4 field reads of the width byte; bits
# 3..5 the type read into (TYPE_CODES), 0 for int32.
WIDTH_ZERO = [
    b"12\n", b"12abc\n", b"12 34\n", b"\n\n  \t 42\n", b"abc\n", b"-x\n", b"- 5\n",
    b"+\n", b"+7\n", b"007\n", b"1_000\n", b"1__0\n", b"12_\n", b"_1\n",
    b"16#FF#\n", b"16:ff:\n", b"16#F_F#\n", b"16#FF:\n", b"2#101#\n", b"2#102#\n",
    b"17#1#\n", b"16#\n", b"16#_F#\n", b"1E3\n", b"1e+3\n", b"2#1#E3\n", b"1E-1\n",
    b"1E\n", b"1E_1\n", b"2E9\n", b"3E9\n", b"1E10\n", b"0E5\n", b"2147483647\n",
    b"2147483648\n", b"-2147483648\n", b"-16#80000000#\n", b"-2147483649\n",
    b"16#80000000#\n", b"99999999999\n", b"0x10\n", b"12", b"", b" \n\t\n",
    b"\f12\n", b"12\r\n", b"0" * 254 + b"12\n", b"0" * 254 + b"1\n",
    b"0" * 253 + b"16#FF#\n", b"5##E3\n", b"17##\n", b"17#\n", b"16#E5\n",
    b"1E1_\n", b"-2#1#E31\n", b"0E99999999999\n", b"\xff12\n",
    b"4\n12\n-3\nx\n7\n0\n7\n", b"3x\n1\n2\n3\n4\n", b"abc\n5\n",
    # Where a plain decimal run hands over to the loaders: at its 19th and
    # 20th digit, at an underscore or a mark after 19 digits, and at the
    # 255th place of the load buffer.
    b"0" * 17 + b"12\n", b"0" * 18 + b"12\n", b"0" * 17 + b"12_5\n",
    b"0" * 17 + b"16#FF#\n", b"0" * 17 + b"12E2\n", b"9999999999999999999\n",
    b"18446744073709551616\n", b"-" + b"0" * 252 + b"12\n", b"0" * 252 + b"16#FF#\n",
    b"0" * 253 + b"1_\n",
]
FIELDS = [
    (6, b"  12  \n"), (4, b"12ab"), (3, b"123456\n"), (5, b"   \n"), (5, b""),
    (3, b"\n12"), (5, b"16#F:"), (4, b"2#2:"), (13, b"16#FFFFFFFFF "),
    (6, b"16#F_:"), (5, b"1E5  "), (2, b"1E"), (4, b"1E-1"), (255, b"0" * 300 + b"\n"),
]

# The type codes of setup bits 3..5 and each type's range.
TYPE_CODES = {
    "int32": 0, "int8": 1, "int16": 2, "int64": 3,
    "uint8": 4, "uint16": 5, "uint32": 6, "uint64": 7,
}


def type_range(name):
    bits = int(name.lstrip("uint"))
    if name.startswith("u"):
        return 0, 2 ** bits - 1
    return -(2 ** (bits - 1)), 2 ** (bits - 1) - 1


def typed_contents(name):
    """Width-0 contents for one type: the ends of its range and one past
    them, in decimal and based, and what every width shares: the 32-bit and
    64-bit accumulator bounds, signs, and several numbers in one text (the
    reads from memory go number after number)."""
    low, high = type_range(name)
    ends = [high, high + 1, low, low - 1] if low else [high, high + 1, 0, -1]
    texts = [str(value).encode() for value in ends]
    texts += [b"16#%X#" % high, b"16#%X#" % (high + 1), b"-16#%X#" % -low if low else b"-0"]
    texts += [b"%d\n" % value for value in ends]
    return texts + [
        b"+5\n", b"-5##\n", b"+\n", b"-x\n", b"5##\n",
        b"4294967295\n", b"4294967296\n", b"16#FFFFFFFFF\n",
        b"18446744073709551615", b"18446744073709551616",
        b"10000000000000000000\n", b"99999999999999999999\n", b"12345678901234567890\n",
        b"16#FFFF_FFFF_FFFF_FFFF#\n", b"16#1_0000_0000_0000_0000#\n",
        b"-9223372036854775808\n", b"2#1#E63\n", b"-2#1#E63\n", b"2#1#E64\n",
        b"1E19\n", b"1E20\n", b"2#1#E31\n", b"2#1#E32\n",
        b"1 2 3\n-4\n+5 16#FF# 7E2 x\n",
        b"%d %d\n%d 8\n" % (high, low, high + 1),
        b"0 255 256 65535 65536 4294967295 4294967296 18446744073709551615 1\n",
        b"\f12\n\f\n -1\n", b"0" * 254 + b"12\n",
    ]


# Field reads for every type: the accumulator bound met before a missing
# closing mark (a failed scan up to 32 bits; at 64 bits the base 16 and an
# unused mark), and a sign in a field.
TYPED_FIELDS = [
    (13, b"16#FFFFFFFFF "), (21, b"16#FFFFFFFFFFFFFFFFF "), (20, b"16#FFFFFFFFFFFFFFFF "),
    (3, b"\t-5"), (6, b"16#F: "), (4, b"+255"),
]

# Dialogue: the whole standard input of one run.
DIALOGUES = [
    b"4\n12\n-3\nx\n7\n0\n7\n", b"0\n5\n", b"10\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n10\n",
    b"12\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n", b"-1\n", b"x\n", b"3x\n1\n2\n3\n4\n",
    b"2\nabc\n1\n", b"2\nx\ny\n1\n", b"3\n5 6 7\n6\n", b"2\n2147483648\n5\n9\n5\n",
    b"3\n5\n7\n5\n5\n", b"2\n0\n-4\n-4\n", b"", b"2\n1\n", b"1\nx", b"1\n16#FF#\n255\n",
    b"\f2\n1\n\f2\n2\n", b"1\n1\n1E-1\n", b"10\n" + b"1\n" * 9 + b"7\n7\n",
]


def write(folder, seeds):
    target = HERE / folder
    shutil.rmtree(target, ignore_errors=True)
    target.mkdir(parents=True)
    for seed in seeds:
        name = hashlib.sha1(seed).hexdigest()[:16]
        (target / name).write_bytes(seed)


def integer_reader_seeds():
    for content in WIDTH_ZERO:
        yield bytes([0, 0]) + content           # current input
    for content in WIDTH_ZERO[:12]:
        yield bytes([2, 0]) + content           # a given file
    yield bytes([1, 0]) + b"\f12\n"             # a regular file skips the page mark
    yield bytes([3, 0]) + b"\f\n\f x\n"
    for width, content in FIELDS:
        yield bytes([6, width]) + content
    for name, code in TYPE_CODES.items():
        setup = code << 3
        for content in typed_contents(name):
            yield bytes([setup, 0]) + content
        yield bytes([setup | 2, 0]) + str(type_range(name)[1] + 1).encode() + b"\n"
        for width, content in TYPED_FIELDS:
            yield bytes([setup | 6, width]) + content


if __name__ == "__main__":
    write("integer_reader", list(integer_reader_seeds()))
    write("dialogue", DIALOGUES)
