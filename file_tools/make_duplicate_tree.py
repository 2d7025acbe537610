#!/usr/bin/env python3
"""make_duplicate_tree.py ROOT FILES SETS [MAXSIZE]: a tree of FILES files in nested folders of about 100, with
SETS sets of 2 to 4 duplicates. Every duplicate set shares its name; a third of the sets also get a
decoy of the same name and size with other bytes. All other files have names and contents of their
own. No empty files (jdupes leaves those out unless told). MAXSIZE caps the sizes of the sets'
files (2 MiB + 1 otherwise). Same arguments, same tree."""
import os
import random
import sys


def main():
    root, count, sets = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    cap = int(sys.argv[4]) if len(sys.argv) > 4 else 2 * 1024 * 1024 + 1
    rng = random.Random(20160101)
    folders = [os.path.join(root, "d%03d" % (i // 10), "e%02d" % (i % 10)) for i in range(max(1, count // 100))]
    for folder in folders:
        os.makedirs(folder, exist_ok=True)
    made = 0
    used = set()

    def put(name, data):
        nonlocal made
        for _ in range(100):
            folder = rng.choice(folders)
            path = os.path.join(folder, name)
            if path not in used:
                used.add(path)
                with open(path, "wb") as f:
                    f.write(data)
                made += 1
                return
        raise SystemExit("no free folder for " + name)

    for s in range(sets):
        size = min(cap, rng.choice([9, 100, 4096, 70000, 2 * 1024 * 1024, 2 * 1024 * 1024 + 1]))
        data = ("set%05d" % s).encode() + rng.randbytes(size - 8)  # no two sets alike
        name = "dup%05d.bin" % s
        for _ in range(rng.randint(2, 4)):
            put(name, data)
        if s % 3 == 0:
            other = bytearray(data)
            other[-1] ^= 0x55
            put(name, bytes(other))
    u = 0
    while made < count:
        put("own%06d.dat" % u, b"own file %d " % u + rng.randbytes(rng.randint(1, 300)))
        u += 1
    print(made)


main()
