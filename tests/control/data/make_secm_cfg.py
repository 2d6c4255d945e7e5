#!/usr/bin/env python3
# Writes secm_start.cfg: the probe settings file of the positioner state at program start, laid
# out field by field from the file's table (252 bytes, little-endian).
import struct

data = struct.pack("<ii", 6, 0)
data += struct.pack("<3f", 10000, 10000, 10000)  # inchworm calibration clicks
data += struct.pack("<3f", 10000, 10000, 10000)  # calibration distances
data += struct.pack("<3i", 0, 0, 0)  # inchworm phases
data += struct.pack("<3i", 0, 0, 0)  # completed clicks
data += struct.pack("<3i", 3000, 3000, 3000)  # sweep counters
data += struct.pack("<2f", 1.0, 1.0)
data += struct.pack("<3d", 0, 0, 0)  # stepper zeros
data += struct.pack("<3d", 0, 0, 0)  # stepper positions
data += struct.pack("<I", 0)
data += struct.pack("<12Q", *([0] * 12))
data += struct.pack("<f", 200.0)
data += struct.pack("<6i", 32768, 0, 32768, 0, 32768, 0)  # position words, X low, X high, ...
assert len(data) == 252
with open("secm_start.cfg", "wb") as f:
    f.write(data)
