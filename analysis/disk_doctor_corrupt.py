#!/usr/bin/env python3
"""Corrupts an NTFS test image for the disk doctor's metadata check, by hand as a faulty driver would:
    disk_doctor_corrupt.py IMAGE
- free.bin:  its clusters' bits in $Bitmap cleared (the record stays in use);
- twice.bin: its data run pointed at victim.bin's first cluster (a cluster claimed twice);
- lost.txt:  its name's folder reference pointed at record 3 ($Volume, not a folder).
Uses the record helpers of tools/ntfs-delete."""
import importlib.machinery
import importlib.util
import os
import struct
import sys

here = os.path.dirname(os.path.abspath(__file__))
loader = importlib.machinery.SourceFileLoader('ntfs_delete', os.path.join(here, '..', 'tools', 'ntfs-delete'))
spec = importlib.util.spec_from_loader('ntfs_delete', loader)
nd = importlib.util.module_from_spec(spec)
loader.exec_module(nd)


def main(path):
    f = open(path, 'r+b')
    boot = f.read(512)
    cs = struct.unpack_from('<H', boot, 11)[0] * boot[13]
    c = struct.unpack_from('<b', boot, 0x40)[0]
    rs = 2 ** -c if c < 0 else c * cs
    mft = struct.unpack_from('<Q', boot, 0x30)[0] * cs

    def record(n):
        f.seek(mft + n * rs)
        rec = bytearray(f.read(rs))
        if rec[:4] != b'FILE':
            return None
        nd.fixup(rec, rs)
        return rec

    def write(n, rec):
        nd.unfix(rec)
        f.seek(mft + n * rs)
        f.write(rec)

    def attribute_offsets(rec):
        off = struct.unpack_from('<H', rec, 0x14)[0]
        while off + 16 <= len(rec):
            kind, length = struct.unpack_from('<II', rec, off)
            if kind == 0xFFFFFFFF or length == 0:
                return
            yield kind, off
            off += length

    def find(name):
        for n in range(16, 4096):
            rec = record(n)
            if rec is None:
                continue
            if not struct.unpack_from('<H', rec, 0x16)[0] & 1:
                continue
            for kind, attr in nd.attributes(rec):
                if kind == 0x30:
                    v = attr[0x14]
                    if attr[v + 0x42:v + 0x42 + 2 * attr[v + 0x40]].decode('utf-16-le') == name:
                        return n, rec
        raise SystemExit('disk_doctor_corrupt: %s not found' % name)

    bitmap = [a for k, a in nd.attributes(record(6)) if k == 0x80][0]

    def set_bit(cluster, value):
        left = cluster
        for lcn, length in nd.runs(bitmap):
            if left < length * cs * 8:
                byte = lcn * cs + left // 8
                f.seek(byte)
                old = f.read(1)[0]
                new = (old | (1 << (left % 8))) if value else (old & ~(1 << (left % 8)) & 0xFF)
                f.seek(byte)
                f.write(bytes([new]))
                return
            left -= length * cs * 8

    def data_runs(rec):
        for kind, attr in nd.attributes(rec):
            if kind == 0x80 and attr[8]:
                return nd.runs(attr)
        raise SystemExit('disk_doctor_corrupt: no non-resident data')

    # free.bin
    n, rec = find('free.bin')
    for lcn, length in data_runs(rec):
        for cluster in range(lcn, lcn + length):
            set_bit(cluster, False)
    print('free.bin record %d' % n)

    # twice.bin -> victim.bin's first cluster
    _, victim = find('victim.bin')
    target = data_runs(victim)[0][0]
    n, rec = find('twice.bin')
    for kind, off in attribute_offsets(rec):
        if kind == 0x80 and rec[off + 8]:
            pos = off + struct.unpack_from('<H', rec, off + 0x20)[0]
            ls, os_ = rec[pos] & 15, rec[pos] >> 4
            if rec[pos + 1 + ls + os_] != 0:
                raise SystemExit('disk_doctor_corrupt: twice.bin has more than one run')
            if not -(1 << (8 * os_ - 1)) <= target < (1 << (8 * os_ - 1)):
                raise SystemExit('disk_doctor_corrupt: the new cluster does not fit the run')
            rec[pos + 1 + ls:pos + 1 + ls + os_] = target.to_bytes(os_, 'little', signed=True)
            write(n, rec)
            print('twice.bin record %d now at cluster %d' % (n, target))
            break

    # lost.txt -> parent record 3
    n, rec = find('lost.txt')
    for kind, off in attribute_offsets(rec):
        if kind == 0x30:
            v = off + struct.unpack_from('<H', rec, off + 0x14)[0]
            struct.pack_into('<Q', rec, v, 3 | (3 << 48))
    write(n, rec)
    print('lost.txt record %d' % n)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
