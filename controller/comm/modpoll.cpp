// The Modbus master poll task: one task per master port walks the block's table of
// transactions over and over, reads coils and registers from the slaves into the
// block's arrays, writes the block's output arrays to them, keeps a status word per
// row and port, counts a liveness counter that the generated code watches, and puts
// off slaves that stop answering so that the others keep their pace.

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "modbus_frame.h"

extern "C" {
QXOS_PROCESSID _modMPid[200];
// Generated for the 5200-family CPU only; without it the liveness count is left out.
extern int ModbusLooper[] __attribute__((weak));
}

namespace {

struct poll_args {
    INTEGER *port;
    INTEGER *format;
    int *flags;
    QXBOOLEAN *dout;
    QXBOOLEAN *din;
    unsigned short *ain;
    unsigned short *reg;
    const struct modtable *table;
    int *status;
    INTEGER *elapsed;
    INTEGER *pass_time;
    int first_port;
    int master;
    int kind;
};

enum transport { k_rtu, k_ascii, k_udp, k_tcp };

bool end_row(const struct modtable &r) {
    const auto u = reinterpret_cast<std::uintptr_t>(r.unit);
    return u == 0xFFFFFFFFu || u == UINTPTR_MAX;
}

struct poller {
    poll_args a;
    int port = -1;          // the port set up, -1 none
    int format = 0;         // the format in use
    transport t = k_rtu;
    int most_registers = 100, most_coils = 1600;
    bool multiple = true;   // functions 15 and 16; off after an exception 1
    int retry = 0;
    bool skip = false, reconnect = false, answered = false, silent = false, take = false;
    ModbusQueue queue{};
    int force = 0, countdown = 10, last_partner = -1;
    int result = 0;         // the check result of the last request
    ModbusMessage request{}, reply{};

    void liveness() {
        if (skip) {
            skip = false;
            return;
        }
        if (ModbusLooper != nullptr && MOD_SendSysMessage_M_T_CMD(a.master, 0, 0) == 1) {
            const int before = ModbusLooper[a.master];
            ModbusLooper[a.master] = before > 65535 ? 0 : before + 1;
        }
    }

    int write(ModbusMessage *m) {
        switch (t) {
        case k_rtu: return rtu_modwrite(port, m);
        case k_ascii: return asc_modwrite(port, m);
        case k_udp: return udp_modwrite(port, m);
        case k_tcp: return tcp_client_modwrite(port, m);
        }
        return QXIO_FAIL;
    }
    void read(ModbusMessage *m) {
        switch (t) {
        case k_rtu: rtu_modread(port, m, 1, 1); break;
        case k_ascii: asc_modread(port, m, 1, 1); break;
        case k_udp: udp_modread(port, m, 1, 1); break;
        case k_tcp: tcp_client_modread(port, m, 1, 1); break;
        }
    }

    // A reply that came after its request was given up still waits in the port's
    // input; read after the next request it would be taken for that request's answer
    // (or run together with the right answer into a frame that fails its check). So
    // what waits is dropped before every request goes out.
    void discard_input() {
        if (t == k_tcp || t == k_udp) {
            modbus_socket_discard_input(port);
            return;
        }
        char junk[600];
        for (int reads = 0; reads < 8 && QXIO_devControl(port, TCNREAD, 0, 0) > 0; ++reads)
            QXIO_devRead(port, junk, sizeof junk);
    }

    // One request and its reply: the check result.
    int exchange(const struct modtable &r) {
        if (t == k_udp) ModPoll_SetIp(&r, &request);
        discard_input();
        const int sent = write(&request);
        if (sent == QXIO_OTHERCPU) return MB_STATUS_OTHER_CPU;
        if (sent == QXIO_FAIL && t == k_tcp) return MB_STATUS_NO_ANSWER;
        reply.status = MB_STATUS_NO_ANSWER;
        reply.length = 0;
        read(&reply);
        int r2 = ckmoderr(&reply, &request);
        if (r2 == MB_STATUS_FUNCTION || r2 == MB_STATUS_UNIT) {
            // A stray frame (another unit's or another request's): the answer may
            // still follow it. Without one the stray frame's result stands.
            ModbusMessage next{};
            next.status = MB_STATUS_NO_ANSWER;
            read(&next);
            if (ckmoderr(&next, &request) == 0) {
                reply = next;
                r2 = 0;
            }
        }
        if (r2 == MB_STATUS_OTHER_CPU) skip = true;
        return r2;
    }

    void header(const struct modtable &r, int code, int address) {
        request.frame[0] = static_cast<unsigned char>(*r.unit & 0xFF);
        request.frame[1] = static_cast<unsigned char>(code);
        request.frame[2] = static_cast<unsigned char>((address >> 8) & 0xFF);
        request.frame[3] = static_cast<unsigned char>(address & 0xFF);
    }

    // Reads of coils (1, 2) or registers (3, 4) in chunks of the transport's limit.
    int reads(const struct modtable &r) {
        const bool coils = r.code == 1 || r.code == 2;
        const int limit = coils ? most_coils : most_registers;
        int remaining = r.count, local = r.m_address, address = r.s_address;
        int res = result;
        while (remaining > 0) {
            const int chunk = remaining < limit ? remaining : limit;
            header(r, r.code, address);
            request.frame[4] = static_cast<unsigned char>(chunk >> 8);
            request.frame[5] = static_cast<unsigned char>(chunk);
            request.length = 6;
            remaining -= chunk;
            res = exchange(r);
            const int stored = res == 0 ? modbus_store_read_reply(&reply, r.code, chunk, a.din + local, a.ain + local,
                                                                  a.master, local, force)
                                        : -1;
            if (res == 0 && stored < 0) res = MB_STATUS_NO_ANSWER;
            if (res == 0) {
                liveness();
                local += stored;
            } else {
                local += chunk;
            }
            address += chunk;
        }
        return res;
    }

    // Writes of registers (16, or 6 one at a time) or coils (15, or 5).
    int writes(const struct modtable &r) {
        const bool coils = r.code == 15;
        const int limit = coils ? most_coils : most_registers;
        int remaining = r.count, local = r.m_address, address = r.s_address;
        int res = result;
        while (remaining > 0) {
            int chunk;
            if (multiple && remaining != 1) {
                chunk = remaining < limit ? remaining : limit;
                header(r, r.code, address);
                request.frame[4] = static_cast<unsigned char>(chunk >> 8);
                request.frame[5] = static_cast<unsigned char>(chunk);
                const int bytes = coils ? fetchdig(a.dout + local, chunk, request.frame + 7, chunk)
                                        : fetchreg(a.reg + local, chunk, request.frame + 7, chunk);
                request.frame[6] = static_cast<unsigned char>(bytes);
                request.length = 7 + bytes;
            } else {
                chunk = 1;
                header(r, coils ? 5 : 6, address);
                if (coils) {
                    unsigned char bit = 0;
                    fetchdig(a.dout + local, 1, &bit, 1);
                    request.frame[4] = bit != 0 ? 0xFF : 0x00;
                    request.frame[5] = 0x00;
                } else {
                    fetchreg(a.reg + local, 1, request.frame + 4, 1);
                }
                request.length = 6;
            }
            remaining -= chunk;
            local += chunk;
            address += chunk;
            res = exchange(r);
            if (res == 1) multiple = false;
        }
        return res;
    }

    void set_up_port() {
        const int dev = *a.port;
        port = dev;
        format = *a.format == 1 || *a.format == 2 ? *a.format : 1;
        const unsigned char type = static_cast<unsigned char>(devtab[dev].dvtype);
        if ((type & 0x40) != 0) {
            t = (type & 0x65) == 0x64 ? k_tcp : k_udp;
            most_registers = 118;
            most_coils = 1888;
        } else if (format == 1) {
            t = k_ascii;
            most_registers = 50;
            most_coils = 800;
            QXIO_devControl(dev, 16, 0, 0);
            QXIO_devControl(dev, 1, 1, 0);
            QXIO_devControl(dev, 15, 1, 0);
        } else {
            t = k_rtu;
            most_registers = 100;
            most_coils = 1600;
            QXIO_devControl(dev, 16, 0, 0);
            QXIO_devControl(dev, 1, 2, 0);
            QXIO_devControl(dev, 15, 2, 0);
        }
        if (t == k_rtu || t == k_ascii) take_abort(dev);
    }

    // The abort given at set-up stays with the line until a read takes it: left
    // there, it would end the first request's read at once, the retry would follow
    // at once, and the two answers would run together into one frame that fails its
    // check. A read with a short time-out takes it (and whatever waits) here.
    static void take_abort(int dev) {
        QXIO_devControl(dev, TCTIMEOUT, 10, 0);
        char junk[600];
        for (int reads = 0; reads < 8 && QXIO_devRead(dev, junk, sizeof junk) > 0; ++reads) {
        }
    }

    void end_pass() {
        const int before = countdown;
        countdown -= 1;
        if (before <= 0) force = 0;
        const int wait = *a.pass_time - *a.elapsed;
        if (wait > 0) QXOS_SleepMillisec(wait);
        const bool queued = queue.put != queue.front;
        if (answered) {
            if (queued) {
                int d = queue.entry[queue.front].delay - *a.elapsed;
                queue.entry[queue.front].delay = d > 0 ? d : 0;
            }
            silent = false;
        } else {
            silent = true;
            if (queued) queue.entry[queue.front].delay = 0;
        }
        *a.elapsed = 0;
        take = true;
        answered = false;
    }

    void run() {
        *a.elapsed = 0;
        int index = 0;
        for (;;) {
            const struct modtable &r = a.table[index];
            for (;;) {   // the row's top; a retry or a look-again comes back here
                while (ApplicationRunning == 0) QXOS_SleepMillisec(100);
                CheckRedundantCpusModbusSlave(&last_partner, &force, &countdown, 1);
                liveness();
                if (reconnect && port >= 0) {
                    const QXBOOLEAN *fault = devtab[port].dvfault;
                    if (fault == nullptr || *fault == 0) {
                        reconnect = false;
                        port = -1;
                    }
                }
                if (*a.port != port || *a.format != format) {
                    if (port >= 0) MOD_ShutdownTCPSocket(port, 1);
                    if (*a.port < 1 || *a.port > ndevs - 1) {
                        QXOS_SleepMillisec(1000);
                        reconnect = true;
                        skip = true;
                        port = -1;
                        continue;
                    }
                    set_up_port();
                }
                QXIO_devControl(port, 20, *r.timeout, 0);
                QXIO_devControl(port, 26, *r.unit, 0);
                unsigned int *status = a.first_port ? &r.status[0] : &r.status[1];
                const intptr_t id = reinterpret_cast<intptr_t>(r.unit);
                if (queue.put != queue.front && modqon(&queue, id) == 1) {
                    if (take && queue.entry[queue.front].delay <= 0 && queue.entry[queue.front].id == id) {
                        modqrmv(&queue);
                        take = false;
                        retry = 1;
                    } else {
                        break;   // passed over while it waits in the queue
                    }
                }
                if (t == k_tcp) {
                    ModPoll_SetIp(&r, &request);
                    sockaddr_in dest;
                    std::memcpy(&dest, request.address, sizeof dest);
                    const uint32 ip = ntohl(dest.sin_addr.s_addr);
                    if (ip != PentEthPortIP[port]) {
                        MOD_ShutdownTCPSocket(port, 1);
                        PentEthPortIP[port] = ip;
                    }
                }
                // A row with nothing to send, or a function this master does not
                // have, keeps its own status and is not retried or put off.
                int R;
                if (r.code == 1 || r.code == 2 || r.code == 3 || r.code == 4) {
                    if (r.count <= 0) break;
                    R = reads(r);
                } else if (r.code == 15 || r.code == 16) {
                    if (r.count <= 0) break;
                    R = writes(r);
                } else {
                    MOD_SetErrorValue(status, index, port, a.master, MB_STATUS_UNSUPPORTED);
                    break;
                }
                result = R;
                if (R == MB_STATUS_UNIT && t == k_tcp) MOD_ShutdownTCPSocket(port, 1);
                if (R == MB_STATUS_LINK) reconnect = true;
                if (R <= 8) answered = true;
                if (!(*status == MB_STATUS_NO_ANSWER && R != 0) && R != MB_STATUS_NO_ANSWER)
                    MOD_SetErrorValue(status, index, port, a.master, R);
                if (R <= 8) break;
                if (R != MB_STATUS_NO_ANSWER) QXOS_SleepMillisec(*r.timeout);
                if (retry <= 0) {
                    ++retry;
                    skip = true;
                    continue;
                }
                MOD_SetErrorValue(status, index, port, a.master, MB_STATUS_NO_ANSWER);
                if (t == k_tcp)
                    MOD_ShutdownTCPSocket(port, 1);
                else
                    modqput(&queue, silent ? 0 : 20000, id);
                skip = true;
                break;
            }
            retry = t == k_tcp ? 99 : 0;
            ++index;
            if (end_row(a.table[index])) {
                end_pass();
                index = 0;
            }
        }
    }

};

QXOS_PROCESS do_modpoll(void *param) {
    // On the task's own stack: a task that is deleted leaves nothing behind.
    poller state;
    poller *p = &state;
    std::memcpy(&p->a, param, sizeof p->a);
    QXOS_FreeMem(param, sizeof(poll_args));
    QXOS_WaitSemaphore(app_inited, QXOS_NOTIMELIMIT);
    ModTaskEnable();
    QXOS_SleepMillisec(2000);
    p->run();
    return nullptr;
}

}  // namespace

extern "C" {

// The values of a read reply: the smaller of the chunk and what the byte count holds,
// stored only when the byte count fits the bytes received; the count stored, or -1.
int modbus_store_read_reply(const ModbusMessage *reply, int code, int chunk, QXBOOLEAN *din, unsigned short *ain,
                            int master, int index, int force) {
    if (reply->length < 3 || reply->length > static_cast<int>(sizeof reply->frame)) return -1;
    const int bytes = reply->frame[2];
    if (bytes > reply->length - 3) return -1;
    if (code == 1 || code == 2) {
        const int n = chunk < bytes * 8 ? chunk : bytes * 8;
        storedig(din, n, reply->frame + 3, master, index, force);
        return n;
    }
    const int n = chunk < bytes / 2 ? chunk : bytes / 2;
    storereg(ain, n, reply->frame + 3, master, index, force);
    return n;
}

int ckmoderr(const ModbusMessage *reply, const ModbusMessage *request) {
    if (reply->status != 0) return reply->status;
    if (reply->length < 2) return MB_STATUS_NO_ANSWER;
    // An exception reply too belongs to the request only with its unit and function.
    if (reply->frame[0] != request->frame[0]) return MB_STATUS_UNIT;
    if ((reply->frame[1] & 0x7F) != request->frame[1]) return MB_STATUS_FUNCTION;
    if ((reply->frame[1] & 0x80) != 0) {
        // An exception reply carries a code from 1 up; a code of 0 or above 15 is no answer.
        if (reply->length < 3) return MB_STATUS_NO_ANSWER;
        const int code = reply->frame[2];
        return code >= 1 && code <= 15 ? code : MB_STATUS_NO_ANSWER;
    }
    return 0;
}

#ifdef MODTABLE_HAS_ADDRESS
int modpoll(INTEGER *port, INTEGER *format, int *flags, QXBOOLEAN *dout, QXBOOLEAN *din, unsigned short *ain,
            unsigned short *reg, struct modtable *table, int *status, INTEGER *elapsed, INTEGER *pass_time,
            int first_port, int master, int kind) {
#else
int modpoll(INTEGER *port, INTEGER *format, int *flags, QXBOOLEAN *dout, QXBOOLEAN *din, unsigned short *ain,
            unsigned short *reg, struct modtable *table, INTEGER *elapsed, INTEGER *pass_time, int first_port,
            int master, int kind) {
    int *status = nullptr;
#endif
    if (table == nullptr || end_row(table[0])) return 0;
    if (master < 0 || master >= 200) {
        char text[64];
        std::snprintf(text, sizeof text, "Modbus Master exceeded %d port instances", 200);
        QXIO_SendAppSysError(text);
        return 0;
    }
    poll_args *a = static_cast<poll_args *>(QXOS_GetMem(sizeof(poll_args)));
    if (a == nullptr) {
        QXIO_SendAppSysError("Modbus Master: no memory for the poll task");
        return 0;
    }
    *a = poll_args{port, format, flags, dout, din, ain, reg, table, status, elapsed, pass_time, first_port, master, kind};
    const QXOS_PROCESSID id = QXOS_CreateProcess(reinterpret_cast<QXOS_PROCESS>(do_modpoll), 8192, 39, "do_modpoll", a);
    if (id == 0) {
        QXOS_FreeMem(a, sizeof(poll_args));
        QXIO_SendAppSysError("Modbus Master: the poll task could not be created");
        return 0;
    }
    _modMPid[master] = id;
    QXOS_ResumeProcess(id);
    QXOS_SleepMillisec(20);
    return 0;
}

}  // extern "C"
