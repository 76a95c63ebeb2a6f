#!/usr/bin/env python3
"""An independent CANopen node for the tests, after CiA 301, on a simulated CAN
bus reached over loopback UDP (one 16-byte struct can_frame per datagram, the
identifier word most significant byte first; an empty datagram joins).

The node (id --node) is an NMT slave with a heartbeat producer, an SDO server
(expedited and segmented upload and download) over its own small dictionary,
and a synchronous TPDO and an RPDO. Against the device under test (id
--peer) it plays an NMT master, an SDO client (expedited and segmented) and a
SYNC producer, running the scenario below; it prints one JSON report on its
standard output: every check with its result, and the frames it sent and
received with their meaning.

Only the Python standard library is used.
"""
import argparse
import json
import os
import select
import socket
import struct
import sys
import time

# NMT states (heartbeat byte) and commands.
BOOT, STOPPED, OPERATIONAL, PRE_OP = 0x00, 0x04, 0x05, 0x7F
NMT_START, NMT_STOP, NMT_PREOP, NMT_RESET_NODE, NMT_RESET_COMM = 0x01, 0x02, 0x80, 0x81, 0x82

# Function codes of the predefined connection set.
NMT, SYNC, TPDO1, RPDO1, TPDO2, RPDO2 = 0x000, 0x080, 0x180, 0x200, 0x280, 0x300
SDO_TX, SDO_RX, HEARTBEAT = 0x580, 0x600, 0x700


def frame(cob, data=b"", rtr=False):
    can_id = cob | (0x40000000 if rtr else 0)
    return struct.pack(">IB3x8s", can_id, len(data), bytes(data).ljust(8, b"\0"))


def unframe(b):
    if len(b) != 16:
        return None
    can_id, length = struct.unpack(">IB", b[:5])
    if length > 8 or can_id & 0x80000000:
        return None
    return can_id & 0x7FF, bool(can_id & 0x40000000), b[8:8 + length]


class SdoAbort(Exception):
    def __init__(self, code):
        super().__init__("abort 0x%08X" % code)
        self.code = code


class Node:
    def __init__(self, port, node_id, peer):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 0))
        self.bus = ("127.0.0.1", port)
        self.id = node_id
        self.peer = peer
        self.state = BOOT
        self.heartbeat_ms = 50
        self.heartbeat_on = True
        self.next_heartbeat = 0.0
        self.peer_states = []        # heartbeat states of the peer, in order
        self.peer_boot_ups = 0
        self.sdo_answers = []        # answers of the peer's SDO server
        self.tpdo_from_peer = {TPDO1: [], TPDO2: []}
        self.sent, self.received = [], []
        # Our dictionary: (index, sub) -> bytes, and which entries are writable.
        self.od = {
            (0x1000, 0): struct.pack("<I", 0x00000191),
            (0x1008, 0): b"python-node",
            (0x1017, 0): struct.pack("<H", self.heartbeat_ms),
            (0x1018, 0): bytes([4]),
            (0x1018, 1): struct.pack("<I", 0x0000ABCD),
            (0x1018, 2): struct.pack("<I", 0x00001234),
            (0x1018, 3): struct.pack("<I", 0x00010002),
            (0x1018, 4): struct.pack("<I", 0x00C0FFEE),
            (0x2100, 0): b"",
        }
        self.writable = {(0x2100, 0)}
        self.server_segment = None   # (data, offset, toggle, download?, key)
        self.tpdo_counter = 0
        self.echo = {}               # COB-ID -> COB-ID: frames sent back with the same data
        self.echo_always = False     # echo in any NMT state (a bus without NMT master)

    # ---- Frames ----------------------------------------------------------
    def send(self, cob, data=b"", meaning=None):
        self.sock.sendto(frame(cob, data), self.bus)
        self.sent.append({"cob": cob, "data": bytes(data).hex(), "meaning": meaning or {}})

    def join(self):
        self.sock.sendto(b"", self.bus)

    def poll(self, seconds):
        """Serves the bus for up to `seconds`."""
        end = time.monotonic() + seconds
        while True:
            now = time.monotonic()
            if self.heartbeat_on and self.state != BOOT and now >= self.next_heartbeat:
                self.send(HEARTBEAT + self.id, bytes([self.state]), {"heartbeat": self.state})
                self.next_heartbeat = now + self.heartbeat_ms / 1000.0
            left = end - now
            if left <= 0:
                return
            wait = min(left, max(0.0, self.next_heartbeat - now) if self.heartbeat_on else left, 0.01)
            r, _, _ = select.select([self.sock], [], [], wait)
            if r:
                data, _ = self.sock.recvfrom(64)
                f = unframe(data)
                if f:
                    self.handle(*f)

    def wait_for(self, condition, seconds):
        end = time.monotonic() + seconds
        while not condition() and time.monotonic() < end:
            self.poll(0.005)
        return condition()

    def handle(self, cob, rtr, data):
        self.received.append({"cob": cob, "rtr": rtr, "data": data.hex()})
        if cob == NMT and len(data) == 2 and data[1] in (0, self.id):
            self.nmt(data[0])
        elif cob == SYNC:
            self.on_sync()
        elif cob == SDO_RX + self.id and len(data) == 8 and self.state in (PRE_OP, OPERATIONAL):
            self.sdo_server(data)
        elif cob == SDO_TX + self.peer and len(data) == 8:
            self.sdo_answers.append(bytes(data))
        elif cob == HEARTBEAT + self.peer and len(data) >= 1:
            if data[0] == BOOT:
                self.peer_boot_ups += 1
            self.peer_states.append(data[0] & 0x7F)
        elif cob in (TPDO1 + self.peer, TPDO2 + self.peer) and self.state == OPERATIONAL:
            self.tpdo_from_peer[cob - self.peer].append(bytes(data))
        if cob in self.echo and not rtr and (self.state == OPERATIONAL or self.echo_always):
            self.send(self.echo[cob], data, {"echo": cob})

    # ---- NMT slave -----------------------------------------------------------
    def boot(self):
        self.state = BOOT
        self.send(HEARTBEAT + self.id, b"\0", {"boot_up": self.id})
        self.state = PRE_OP
        self.next_heartbeat = time.monotonic() + self.heartbeat_ms / 1000.0

    def nmt(self, command):
        if command == NMT_START:
            self.state = OPERATIONAL
        elif command == NMT_STOP:
            self.state = STOPPED
        elif command == NMT_PREOP:
            self.state = PRE_OP
        elif command in (NMT_RESET_NODE, NMT_RESET_COMM):
            self.boot()

    def nmt_master(self, command, node):
        self.send(NMT, bytes([command, node]), {"nmt": command, "node": node})

    # ---- PDOs ------------------------------------------------------------------
    def on_sync(self):
        if self.state != OPERATIONAL:
            return
        # TPDO1, synchronous cyclic (type 1): a 16-bit counter and a byte, to the
        # peer's first RPDO (COB-ID 0x200 + peer, configured in this node).
        self.tpdo_counter += 1
        payload = struct.pack("<HB", 0x1000 + self.tpdo_counter, self.tpdo_counter & 0xFF)
        self.send(RPDO1 + self.peer, payload, {"pdo": payload.hex()})

    # ---- SDO server --------------------------------------------------------------
    def abort_answer(self, index, sub, code):
        self.send(SDO_TX + self.id, struct.pack("<BHBI", 0x80, index, sub, code), {"sdo_abort": code})

    def sdo_server(self, q):
        ccs = q[0] >> 5
        index, sub = struct.unpack("<HB", q[1:4])
        if ccs == 4:                       # abort from the client
            self.server_segment = None
            return
        if ccs == 2:                       # initiate upload
            value = self.od.get((index, sub))
            if value is None:
                return self.abort_answer(index, sub, 0x06020000 if all(k[0] != index for k in self.od) else 0x06090011)
            if len(value) <= 4:
                cmd = 0x43 | ((4 - len(value)) << 2)
                self.send(SDO_TX + self.id, bytes([cmd]) + q[1:4] + value.ljust(4, b"\0"), {"sdo": cmd, "index": index, "sub": sub})
            else:
                self.server_segment = [value, 0, 0, False, (index, sub)]
                self.send(SDO_TX + self.id, bytes([0x41]) + q[1:4] + struct.pack("<I", len(value)),
                          {"sdo": 0x41, "index": index, "sub": sub})
        elif ccs == 3:                     # upload segment
            seg = self.server_segment
            toggle = (q[0] >> 4) & 1
            if seg is None or seg[3]:
                return self.abort_answer(0, 0, 0x05040001)
            if toggle != seg[2]:
                self.server_segment = None
                return self.abort_answer(*seg[4], 0x05030000)
            chunk = seg[0][seg[1]:seg[1] + 7]
            seg[1] += len(chunk)
            last = seg[1] >= len(seg[0])
            cmd = (toggle << 4) | ((7 - len(chunk)) << 1) | (1 if last else 0)
            self.send(SDO_TX + self.id, bytes([cmd]) + chunk.ljust(7, b"\0"), {"sdo": cmd})
            seg[2] ^= 1
            if last:
                self.server_segment = None
        elif ccs == 1:                     # initiate download
            if (index, sub) not in self.od:
                return self.abort_answer(index, sub, 0x06020000)
            if (index, sub) not in self.writable:
                return self.abort_answer(index, sub, 0x06010002)
            e, s = (q[0] >> 1) & 1, q[0] & 1
            if e:
                n = 4 - ((q[0] >> 2) & 3) if s else 4
                self.od[(index, sub)] = bytes(q[4:4 + n])
            else:
                self.server_segment = [bytearray(), 0, 0, True, (index, sub)]
            self.send(SDO_TX + self.id, bytes([0x60]) + q[1:4] + b"\0\0\0\0", {"sdo": 0x60, "index": index, "sub": sub})
        elif ccs == 0:                     # download segment
            seg = self.server_segment
            toggle = (q[0] >> 4) & 1
            if seg is None or not seg[3] or toggle != seg[2]:
                self.server_segment = None
                return self.abort_answer(0, 0, 0x05030000)
            n = 7 - ((q[0] >> 1) & 7)
            seg[0] += q[1:1 + n]
            seg[2] ^= 1
            self.send(SDO_TX + self.id, bytes([0x20 | (toggle << 4)]) + b"\0" * 7, {"sdo": 0x20 | (toggle << 4)})
            if q[0] & 1:
                self.od[seg[4]] = bytes(seg[0])
                self.server_segment = None
        else:
            self.abort_answer(index, sub, 0x05040001)

    # ---- SDO client ------------------------------------------------------------------
    def request(self, data, meaning, timeout=1.0):
        before = len(self.sdo_answers)
        self.send(SDO_RX + self.peer, data, meaning)
        if not self.wait_for(lambda: len(self.sdo_answers) > before, timeout):
            return None
        return self.sdo_answers[before]

    def upload(self, index, sub):
        """Upload, expedited or segmented, as the server chooses."""
        q = struct.pack("<BHBI", 0x40, index, sub, 0)
        a = self.request(q, {"sdo": 0x40, "index": index, "sub": sub})
        if a is None:
            raise TimeoutError("no answer")
        if a[0] == 0x80:
            raise SdoAbort(struct.unpack("<I", a[4:8])[0])
        scs = a[0] >> 5
        if scs != 2 or a[1:4] != q[1:4]:
            raise ValueError("unexpected answer " + a.hex())
        if a[0] & 0x02:                    # expedited
            n = 4 - ((a[0] >> 2) & 3) if a[0] & 0x01 else 4
            return bytes(a[4:4 + n])
        size = struct.unpack("<I", a[4:8])[0] if a[0] & 0x01 else None
        out, toggle = bytearray(), 0
        while True:
            s = self.request(bytes([0x60 | (toggle << 4)]) + b"\0" * 7, {"sdo": 0x60 | (toggle << 4)})
            if s is None:
                raise TimeoutError("no segment")
            if s[0] == 0x80:
                raise SdoAbort(struct.unpack("<I", s[4:8])[0])
            if (s[0] >> 5) != 0 or ((s[0] >> 4) & 1) != toggle:
                raise ValueError("bad segment " + s.hex())
            out += s[1:1 + 7 - ((s[0] >> 1) & 7)]
            toggle ^= 1
            if s[0] & 1:
                break
        if size is not None and size != len(out):
            raise ValueError("size mismatch")
        return bytes(out)

    def download(self, index, sub, value, command=None):
        """Download: expedited up to 4 bytes, else segmented; `command` forces
        the initiate command byte of an expedited request."""
        value = bytes(value)
        if len(value) <= 4 or command is not None:
            cmd = command if command is not None else 0x23 | ((4 - len(value)) << 2)
            q = bytes([cmd]) + struct.pack("<HB", index, sub) + value[:4].ljust(4, b"\0")
            a = self.request(q, {"sdo": cmd, "index": index, "sub": sub})
            if a is None:
                raise TimeoutError("no answer")
            if a[0] == 0x80:
                raise SdoAbort(struct.unpack("<I", a[4:8])[0])
            if a[0] != 0x60 or a[1:4] != q[1:4]:
                raise ValueError("unexpected answer " + a.hex())
            return
        q = bytes([0x21]) + struct.pack("<HBI", index, sub, len(value))
        a = self.request(q, {"sdo": 0x21, "index": index, "sub": sub})
        if a is None:
            raise TimeoutError("no answer")
        if a[0] == 0x80:
            raise SdoAbort(struct.unpack("<I", a[4:8])[0])
        toggle, offset = 0, 0
        while offset < len(value):
            chunk = value[offset:offset + 7]
            offset += len(chunk)
            last = offset >= len(value)
            cmd = (toggle << 4) | ((7 - len(chunk)) << 1) | (1 if last else 0)
            s = self.request(bytes([cmd]) + chunk.ljust(7, b"\0"), {"sdo": cmd})
            if s is None:
                raise TimeoutError("no segment answer")
            if s[0] == 0x80:
                raise SdoAbort(struct.unpack("<I", s[4:8])[0])
            toggle ^= 1


def slave(n, args):
    """The node as a slave of the peer: it boots, waits to be started, serves the bus
    and reads a few entries of the peer's dictionary; the report says what it saw."""
    n.join()
    n.boot()
    stopped = lambda: bool(args.stop_file) and os.path.exists(args.stop_file)  # noqa: E731
    started = n.wait_for(lambda: n.state == OPERATIONAL or stopped(), args.slave) and n.state == OPERATIONAL
    started_at = time.monotonic()
    entries = {}
    for name, index, sub in (("vendor", 0x1018, 1), ("heartbeat", 0x1017, 0), ("rpdo1_cobid", 0x1400, 1),
                             ("tpdo1_cobid", 0x1800, 1), ("sync_cobid", 0x1005, 0)):
        try:
            entries[name] = struct.unpack("<I", n.upload(index, sub).ljust(4, b"\0"))[0]
        except Exception as e:  # noqa: BLE001
            entries[name] = repr(e)
    while time.monotonic() - started_at < args.slave:
        if stopped():
            break
        n.poll(min(0.05, max(0.0, args.slave - (time.monotonic() - started_at))))
    syncs = sum(1 for r in n.received if r["cob"] == SYNC)
    nmt = [r["data"] for r in n.received if r["cob"] == NMT]
    print(json.dumps({"started": started, "state": n.state, "peer_states": n.peer_states[-5:],
                      "peer_boot_ups": n.peer_boot_ups, "syncs": syncs, "nmt": nmt[:3], "entries": entries}))
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--node", type=int, default=0x10)
    ap.add_argument("--peer", type=int, required=True)
    ap.add_argument("--identity", help="vendor,product,revision,serial of the peer")
    ap.add_argument("--device-type", type=lambda s: int(s, 0))
    ap.add_argument("--syncs", type=int, default=6)
    ap.add_argument("--slave", type=float, default=0.0,
                    help="only be a slave of the peer (its NMT master) for this many seconds")
    ap.add_argument("--stop-file", help="with --slave: stop early once this file exists")
    ap.add_argument("--echo", default="",
                    help="FROM=TO,...: while operational, send every frame of COB-ID FROM back as TO")
    ap.add_argument("--echo-always", action="store_true", help="echo in every NMT state")
    args = ap.parse_args()

    n = Node(args.port, args.node, args.peer)
    n.echo_always = args.echo_always
    for pair in filter(None, args.echo.split(",")):
        a, b = pair.split("=")
        n.echo[int(a, 0)] = int(b, 0)
    if args.slave > 0:
        return slave(n, args)
    if args.identity is None or args.device_type is None:
        ap.error("--identity and --device-type are required")
    checks = []

    def check(name, ok, detail=None):
        checks.append({"name": name, "ok": bool(ok), "detail": detail})

    def expect_abort(name, fn, code):
        try:
            fn()
            check(name, False, "no abort")
        except SdoAbort as e:
            check(name, e.code == code, "0x%08X" % e.code)
        except Exception as e:  # noqa: BLE001
            check(name, False, repr(e))

    def expect_value(name, fn, value):
        try:
            got = fn()
            check(name, got == value, got.hex() if isinstance(got, bytes) else got)
        except Exception as e:  # noqa: BLE001
            check(name, False, repr(e))

    p = args.peer
    n.join()
    n.boot()
    # The device under test is our NMT master: it starts us.
    check("started_by_peer", n.wait_for(lambda: n.state == OPERATIONAL, 5.0))
    check("peer_pre_operational", n.wait_for(lambda: PRE_OP in n.peer_states, 2.0), n.peer_states[-3:])

    ident = [int(x, 0) for x in args.identity.split(",")]
    u32 = lambda v: struct.pack("<I", v)
    expect_value("upload_device_type", lambda: n.upload(0x1000, 0), u32(args.device_type))
    expect_value("upload_identity_count", lambda: n.upload(0x1018, 0), bytes([4]))
    for sub in range(1, 5):
        expect_value("upload_identity_%d" % sub, lambda s=sub: n.upload(0x1018, s), u32(ident[sub - 1]))
    expect_value("upload_rpdo1_cobid", lambda: n.upload(0x1400, 1), u32(0x200 + p))
    expect_value("upload_tpdo1_cobid", lambda: n.upload(0x1800, 1), u32(0x180 + p))
    expect_value("upload_tpdo1_map_count", lambda: n.upload(0x1A00, 0), bytes([2]))
    try:
        entry = struct.unpack("<I", n.upload(0x1A00, 1))[0]
        check("upload_tpdo1_map_entry", entry >> 16 == 0x2002 and (entry >> 8) & 0xFF == 0, "0x%08X" % entry)
    except Exception as e:  # noqa: BLE001
        check("upload_tpdo1_map_entry", False, repr(e))

    # Downloads, each read back.
    for name, index, value in (("u32", 0x2002, u32(0xCAFEBABE)), ("u16", 0x2001, struct.pack("<H", 0x1234)),
                               ("u8", 0x2000, b"\x5a")):
        try:
            n.download(index, 0, value)
            check("download_" + name, n.upload(index, 0) == value)
        except Exception as e:  # noqa: BLE001
            check("download_" + name, False, repr(e))

    # Refusals, with the abort codes of CiA 301.
    expect_abort("abort_no_object", lambda: n.upload(0x3000, 0), 0x06020000)
    expect_abort("abort_no_subindex", lambda: n.upload(0x2000, 1), 0x06090011)
    expect_abort("abort_write_only", lambda: n.upload(0x2003, 0), 0x06010001)
    expect_abort("abort_read_only", lambda: n.download(0x1000, 0, u32(1)), 0x06010002)
    expect_abort("abort_length_high", lambda: n.download(0x2000, 0, b"\1\2", command=0x2B), 0x06070012)
    expect_abort("abort_length_low", lambda: n.download(0x2002, 0, b"\1", command=0x2F), 0x06070013)
    expect_abort("abort_segmented_download", lambda: n.download(0x2001, 0, b"\1\2\3\4\5\6"), 0x06070010)
    expect_abort("abort_valid_pdo_change", lambda: n.download(0x1800, 2, b"\x01"), 0x08000022)

    def stray_segment():
        a = n.request(bytes([0x60]) + b"\0" * 7, {"sdo": 0x60})
        if a is None:
            raise TimeoutError("no answer")
        if a[0] == 0x80:
            raise SdoAbort(struct.unpack("<I", a[4:8])[0])
    expect_abort("abort_stray_upload_segment", stray_segment, 0x05040001)

    # Start the peer; PDOs with SYNC.
    n.nmt_master(NMT_START, p)
    check("peer_operational", n.wait_for(lambda: n.peer_states and n.peer_states[-1] == OPERATIONAL, 2.0),
          n.peer_states[-3:])
    sent_payloads = []
    for k in range(args.syncs):
        before = len(n.tpdo_from_peer[TPDO1])
        n.send(SYNC, b"", {"sync": k + 1})
        n.on_sync()
        sent_payloads.append(bytes.fromhex(n.sent[-1]["data"]))
        n.wait_for(lambda: len(n.tpdo_from_peer[TPDO1]) > before, 1.0)
        n.poll(0.02)
    got1 = n.tpdo_from_peer[TPDO1]
    check("tpdo1_every_sync", len(got1) == args.syncs and all(g == u32(0xCAFEBABE) + b"\x5a" for g in got1),
          [g.hex() for g in got1])
    got2 = n.tpdo_from_peer[TPDO2]
    expected2 = [b"\0\0\0"] * 2 + sent_payloads[:args.syncs - 2]
    check("tpdo2_echoes_rpdo1_two_syncs_later", got2 == expected2, [g.hex() for g in got2])
    # An event-driven RPDO (type 255) is applied at once.
    n.send(RPDO2 + p, bytes([0x11, 0x22, 0x33, 0x44]), {"pdo": "11223344"})
    n.poll(0.05)
    expect_value("rpdo2_applied", lambda: n.upload(0x2012, 0), bytes([0x11, 0x22, 0x33, 0x44]))
    # A frame shorter than the mapping carries no values.
    n.send(RPDO2 + p, bytes([0x99]), {"pdo": "99"})
    n.poll(0.05)
    expect_value("short_rpdo2_dropped", lambda: n.upload(0x2012, 0), bytes([0x11, 0x22, 0x33, 0x44]))

    # NMT: stopped, the SDO server is silent; pre-operational; reset communication.
    n.nmt_master(NMT_STOP, p)
    check("peer_stopped", n.wait_for(lambda: n.peer_states[-1] == STOPPED, 2.0), n.peer_states[-3:])
    silent = n.request(struct.pack("<BHBI", 0x40, 0x1000, 0, 0), {"sdo": 0x40, "index": 0x1000, "sub": 0}, 0.3)
    check("stopped_sdo_silent", silent is None, silent.hex() if silent else None)
    n.nmt_master(NMT_PREOP, p)
    check("peer_pre_operational_again", n.wait_for(lambda: n.peer_states[-1] == PRE_OP, 2.0), n.peer_states[-3:])
    boots = n.peer_boot_ups
    n.nmt_master(NMT_RESET_COMM, p)
    check("peer_boot_up_after_reset", n.wait_for(lambda: n.peer_boot_ups > boots, 2.0))

    # The node stops: no heartbeat for a while (the peer watches it).
    n.heartbeat_on = False
    n.poll(0.4)
    n.heartbeat_on = True
    n.poll(0.1)

    report = {"ok": all(c["ok"] for c in checks), "checks": checks, "sent": n.sent, "received": n.received,
              "tpdo_counter": n.tpdo_counter, "od_2100": n.od[(0x2100, 0)].hex()}
    json.dump(report, sys.stdout)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
