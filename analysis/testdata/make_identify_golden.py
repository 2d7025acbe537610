#!/usr/bin/env python3
"""Writes identify_sample.txt, the IDENTIFY DEVICE sector of a made-up SATA disk as 256 hex words,
and records what Debian's `hdparm --Istdin` reads from the same words in identify_sample.hdparm.txt.
The decoder test compares its results with that recording, so the tests need no hdparm.
Run it again only when the sample changes."""
import pathlib
import subprocess

HERE = pathlib.Path(__file__).resolve().parent


def ata_string(text, words):
    raw = text.ljust(words * 2).encode("ascii")
    # ATA strings hold the first character of each pair in the high byte.
    return [(raw[i] << 8) | raw[i + 1] for i in range(0, words * 2, 2)]


w = [0] * 256
w[0] = 0x0040                       # fixed disk
w[1], w[3], w[6] = 16383, 16, 63    # obsolete geometry
w[10:20] = ata_string("  WD-WCAV5K123456", 10)
w[21] = 16384                       # buffer: 16384 x 512 bytes = 8 MB
w[23:27] = ata_string("01.01A01", 4)
w[27:47] = ata_string("WDC WD5000AAKS-00V1A0", 20)
w[47] = 0x8010
w[49] = 0x2F00                      # LBA, DMA, IORDY
w[53] = 0x0007
w[60], w[61] = 0xFFFF, 0x0FFF       # 28-bit capacity
w[63] = 0x0007
w[64] = 0x0003
w[65:69] = [120, 120, 120, 120]
w[75] = 31
w[76] = 0x0706
w[80] = 0x01F0                      # ATA/ATAPI-4 to ATA8-ACS
w[81] = 0x0029                      # ATA8-ACS version 4
w[82], w[83], w[84] = 0x346B, 0x7F09, 0x6163   # SMART..., APM (bit 3), AAM (bit 9), 48-bit; WWN (84 bit 8)
w[85], w[86], w[87] = 0x3469, 0x3E09, 0x6163   # APM and AAM enabled
w[88] = 0x207F                      # UDMA 0-6 supported, mode 5 selected
w[91] = 0x80FE                      # APM current 254, recommended 128
w[93] = 0x0000
w[94] = 0x8080                      # AAM current 128, recommended 128
w[100:104] = [0x6DB0, 0x3A38, 0, 0]  # 976773168 sectors
w[106] = 0x4000
w[108:112] = [0x5001, 0x4EE0, 0x0123, 0x4567]
w[217] = 7200
w[255] = 0                          # no checksum signature

(HERE / "identify_sample.txt").write_text(
    "\n".join(" ".join("%04x" % x for x in w[i:i + 8]) for i in range(0, 256, 8)) + "\n")
golden = subprocess.run(["hdparm", "--Istdin"], input=(HERE / "identify_sample.txt").read_text(),
                        capture_output=True, text=True, check=True).stdout
(HERE / "identify_sample.hdparm.txt").write_text(golden)
