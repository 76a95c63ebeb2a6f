/* An independent Modbus server for the tests, built on libmodbus: Modbus/TCP on a
 * loopback port (0: a free one) or Modbus RTU on a serial device, one unit.
 *
 *   modbus_peer tcp <port> [unit]
 *   modbus_peer rtu <device> [unit]
 *
 * Its values: discrete input i is 1 when i % 3 == 0, input register i is 1000 + i,
 * holding register i is 2000 + i, coils start at 0. It prints "ready <port>" once it
 * listens, and after every request the first 16 coils and 24 holding registers as
 * "state coils=<0/1 x16> regs=<24 numbers>". */
#include <errno.h>
#include <modbus.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

static void print_state(const modbus_mapping_t *m) {
    printf("state coils=");
    for (int i = 0; i < 16; ++i) printf("%d", m->tab_bits[i] ? 1 : 0);
    printf(" regs=");
    for (int i = 0; i < 24; ++i) printf("%s%u", i ? "," : "", (unsigned)m->tab_registers[i]);
    printf("\n");
    fflush(stdout);
}

static void serve(modbus_t *ctx, modbus_mapping_t *m) {
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    for (;;) {
        const int n = modbus_receive(ctx, query);
        if (n > 0) {
            modbus_reply(ctx, query, n, m);
            print_state(m);
        } else if (n == -1 && errno != EMBBADCRC && errno != EMBBADDATA && errno != ETIMEDOUT) {
            return;
        }
    }
}

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: modbus_peer tcp <port> [unit] | rtu <device> [unit]\n");
        return 2;
    }
    const int unit = argc > 3 ? atoi(argv[3]) : 1;
    modbus_mapping_t *m = modbus_mapping_new(2000, 2000, 300, 300);
    if (m == NULL) return 1;
    for (int i = 0; i < 2000; ++i) m->tab_input_bits[i] = i % 3 == 0;
    for (int i = 0; i < 300; ++i) {
        m->tab_input_registers[i] = (uint16_t)(1000 + i);
        m->tab_registers[i] = (uint16_t)(2000 + i);
    }
    if (strcmp(argv[1], "tcp") == 0) {
        modbus_t *ctx = modbus_new_tcp("127.0.0.1", atoi(argv[2]));
        if (ctx == NULL) return 1;
        modbus_set_slave(ctx, unit);
        const int listener = modbus_tcp_listen(ctx, 1);
        if (listener < 0) return 1;
        struct sockaddr_in a;
        socklen_t len = sizeof a;
        getsockname(listener, (struct sockaddr *)&a, &len);
        printf("ready %d\n", ntohs(a.sin_port));
        fflush(stdout);
        for (;;) {
            int s = listener;
            if (modbus_tcp_accept(ctx, &s) < 0) return 1;
            serve(ctx, m);
            modbus_close(ctx);   /* the connection; the listener stays */
        }
    }
    modbus_t *ctx = modbus_new_rtu(argv[2], 9600, 'N', 8, 1);
    if (ctx == NULL) return 1;
    modbus_set_slave(ctx, unit);
    /* After a request for another unit the server takes the next frame on the line for
     * that unit's answer and ignores it, waiting up to its response time-out for it.
     * No other unit answers on the test's line, so that wait must end well before the
     * master's next request (at least its 250 ms answer time-out later), or the server
     * swallows a request meant for it. */
    modbus_set_response_timeout(ctx, 0, 50000);
    if (modbus_connect(ctx) != 0) return 1;
    printf("ready 0\n");
    fflush(stdout);
    for (;;) serve(ctx, m);
}
