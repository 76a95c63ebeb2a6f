#!/usr/bin/env python3
"""A simulated CANopen valve for the tests, on a simulated CAN bus reached over
loopback UDP (one 16-byte struct can_frame per datagram, the identifier word most
significant byte first; an empty datagram joins).

The valve (node id --node) answers as the device of --kind describes it (ksv a
valve position controller, pxw a digital valve positioner, mzl a servo position
controller, ulvar a gas metering valve):
- it takes the position demand from its first receive PDO (0x200 + node) and moves
  its position towards it with a first-order lag (--lag-ms), within its stroke
  (0 to 100 %);
- it sends its transmit PDOs with the position, the status and measured values
  (message 1 every 10 ms, the others every 100 ms);
- its SDO server answers expedited uploads of the identity object 0x1018,
  sub-indexes 1 to 4, and aborts every other request (CiA 301: 0x06090011 for a
  sub-index that does not exist).

While the file --silent-file exists the valve sends nothing and answers nothing;
a valve that comes back reports the serial number --serial-after (when given), as
a valve exchanged meanwhile would.
It stops once --stop-file exists (or after --duration s) and prints one JSON report:
the demand words and command bytes it received, in order of first arrival, the last
payload of each slow receive PDO and the SDO requests it was sent.

Only the Python standard library is used.
"""
import argparse
import json
import os
import select
import socket
import struct
import time

IDENTITY = {1: 0x000001A2, 2: 0x00004B53, 3: 0x00020003, 4: 0x0001E240}


def frame(cob, data):
    return struct.pack(">IB3x8s", cob, len(data), bytes(data).ljust(8, b"\0"))


def unframe(b):
    if len(b) != 16:
        return None
    can_id, length = struct.unpack(">IB", b[:5])
    if length > 8 or can_id & 0xC0000000:
        return None
    return can_id & 0x7FF, b[8:8 + length]


def f32(v):
    return struct.pack("<f", v)


class Valve:
    def __init__(self, a):
        self.a = a
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 0))
        self.bus = ("127.0.0.1", a.port)
        self.n = a.node
        self.pos = 0.0          # percent
        self.target = 0.0
        self.demands, self.commands = [], []
        self.slow = {}
        self.sdo = []
        self.identity = dict(IDENTITY)
        self.was_silent = False
        self.flow = 0

    def send(self, cob, data):
        self.sock.sendto(frame(cob, data), self.bus)

    def silent(self):
        quiet = bool(self.a.silent_file) and os.path.exists(self.a.silent_file)
        if quiet:
            self.was_silent = True
        elif self.was_silent and self.a.serial_after:
            self.identity[4] = self.a.serial_after
        return quiet

    # The position word of the valve's scaling: 2500 counts 0 %, 62500 counts 100 %.
    def word(self):
        return int(round(2500 + self.pos * 600.0))

    def tpdos(self, fast):
        if self.a.kind != "ksv":
            getattr(self, self.a.kind + "_tpdos")(fast)
            return
        n = self.n
        if fast:
            self.send(0x180 + n, struct.pack("<H", self.word()) + bytes([self.a.status]))
            return
        frac = self.pos / 100.0
        self.send(0x280 + n, f32(24.0) + f32(310.5))
        self.send(0x380 + n, f32(0.875) + f32(frac))
        self.send(0x480 + n, f32(1.25) + f32(1.5))
        self.send(0x1E0 + n, f32(frac) + f32(frac))
        self.send(0x2E0 + n, struct.pack("<HHH", 0x0401, 0x8800, 0x0004))

    # The positioner: position and current words in one message with its status byte,
    # temperatures, voltages, readbacks and eleven status words in the others.
    def pxw_tpdos(self, fast):
        n = self.n
        if fast:
            cur = int(round((1.25 + 43.3333333333) / 0.001333333333333))
            self.send(0x180 + n, struct.pack("<HH", self.word(), cur) + bytes([self.a.status]))
            return
        self.send(0x280 + n, f32(45.5) + f32(0.75))
        self.send(0x380 + n, f32(24.5) + f32(23.5))
        self.send(0x480 + n, f32(self.pos) + f32(self.pos))
        self.send(0x1E0 + n, f32(1.5))
        self.send(0x2E0 + n, struct.pack("<HHHH", 0x0001, 0x0002, 0x0003, 0x8004))
        self.send(0x3E0 + n, struct.pack("<HHHH", 0x0105, 0x0106, 0x0107, 0x0108))
        self.send(0x4E0 + n, struct.pack("<HHH", 0x0209, 0x020A, 0x020B))

    # The servo: position and current demand words with a status word; demands,
    # feedback voltages, the calibration state and two error words.
    def mzl_tpdos(self, fast):
        n = self.n
        if fast:
            pos = int(round((self.pos + 10.0) / 0.001831055))
            cur = int(round((12.5 + 250.0) / 0.00762951))
            self.send(0x180 + n, struct.pack("<HHH", pos, cur, 0x0006))
            return
        self.send(0x280 + n, f32(self.pos) + f32(self.target))
        self.send(0x380 + n, f32(self.target) + f32(12.0))
        self.send(0x480 + n, f32(self.pos) + f32(self.pos))
        self.send(0x1E0 + n, f32(3.5) + f32(3.25))
        self.send(0x2E0 + n, f32(3.0) + f32(2.75))
        self.send(0x3E0 + n, struct.pack("<HHHH", 120, 0, 3, 1))
        self.send(0x4E0 + n, struct.pack("<HH", 0x8001, 0x0041))

    # The gas valve: position, pressures and temperature; desired and calculated flow
    # in litres per hour; status and fault bytes.
    def ulvar_tpdos(self, fast):
        n = self.n
        if not fast:
            return
        p = int(round(self.pos / 0.4))
        self.send(0x180 + n, bytes([p, p]) + struct.pack("<HH", 1013, 55) + bytes([65, 0]))
        self.send(0x280 + n, struct.pack("<II", self.flow, 0xFFFFFFFF))
        self.send(0x380 + n, bytes([0x03, 0x01, 0x80, 0x20, 0x11, 0x02, 0x02, 0x00]))

    def received(self, cob, data):
        n = self.n
        if self.a.kind == "ulvar" and cob == 0x200 + n and len(data) == 8:
            command = data.hex()
            if command not in self.commands:
                self.commands.append(command)
            self.flow = struct.unpack("<I", data[4:8])[0]
            self.target = min(100.0, self.flow / 3600.0)
            return
        if self.a.kind == "mzl" and cob == 0x200 + n and len(data) >= 2:
            w = data[0] | (data[1] << 8)
            if w not in self.demands:
                self.demands.append(w)
            command = data[2:].hex()
            if command not in self.commands:
                self.commands.append(command)
            self.target = min(100.0, max(0.0, w / 546.125 - 10.0))
            return
        if cob == 0x200 + n and len(data) >= 2:
            w = data[0] | (data[1] << 8)
            if w not in self.demands:
                self.demands.append(w)
            command = data[2:].hex()
            if command not in self.commands:
                self.commands.append(command)
            self.target = min(100.0, max(0.0, (w - 2500) / 600.0))
        elif cob in [b + n for b in (0x300, 0x400, 0x500, 0x260, 0x360, 0x460, 0x560)]:
            self.slow["0x%X" % cob] = data.hex()
        elif cob == 0x600 + n and len(data) == 8:
            self.sdo.append(data.hex())
            index, sub = data[1] | (data[2] << 8), data[3]
            if self.silent():
                return
            if data[0] == 0x40 and index == 0x1018 and sub in self.identity:
                self.send(0x580 + n, bytes([0x43, 0x18, 0x10, sub]) + struct.pack("<I", self.identity[sub]))
            else:
                self.send(0x580 + n, bytes([0x80, data[1], data[2], sub]) + struct.pack("<I", 0x06090011))

    def run(self):
        self.send_raw_join()
        start = time.monotonic()
        last = start
        next_fast = start
        next_slow = start
        tau = self.a.lag_ms / 1000.0
        while True:
            now = time.monotonic()
            if now - start > self.a.duration or (self.a.stop_file and os.path.exists(self.a.stop_file)):
                break
            dt = now - last
            last = now
            self.pos += (self.target - self.pos) * min(1.0, dt / tau)
            if abs(self.target - self.pos) < 0.005:
                self.pos = self.target
            if now >= next_fast:
                next_fast = now + 0.010
                if not self.silent():
                    self.tpdos(True)
            if now >= next_slow:
                next_slow = now + 0.100
                if not self.silent():
                    self.tpdos(False)
            r, _, _ = select.select([self.sock], [], [], 0.002)
            if r:
                f = unframe(self.sock.recv(64))
                if f is not None:
                    self.received(*f)
        print(json.dumps({"demands": self.demands, "commands": self.commands, "slow": self.slow,
                          "sdo": self.sdo}))

    def send_raw_join(self):
        self.sock.sendto(b"", self.bus)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--node", type=int, required=True)
    p.add_argument("--kind", default="ksv", choices=["ksv", "pxw", "mzl", "ulvar"])
    p.add_argument("--status", type=lambda s: int(s, 0), default=0x05)
    p.add_argument("--lag-ms", type=float, default=100.0)
    p.add_argument("--duration", type=float, default=60.0)
    p.add_argument("--silent-file", default="")
    p.add_argument("--stop-file", default="")
    p.add_argument("--serial-after", type=int, default=0)
    Valve(p.parse_args()).run()


if __name__ == "__main__":
    main()
