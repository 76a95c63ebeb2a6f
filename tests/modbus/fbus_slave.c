/* An independent Modbus/TCP slave station for the field-bus master tests, built on
 * libmodbus: one listening port on 127.0.0.1, one connection at a time, any unit.
 *
 *   fbus_slave <port> [exception status byte]
 *
 * <port> 0 takes a free port. Its values: discrete inputs 0 to 2 are 1, 0, 1;
 * coils 10 to 12 are 0, 1, 1;
 * input register 0 is 1234 and 1 is 0xFF38 (-200 as a signed register); holding
 * registers 100 and 101 are 500 and 65000, 300 and 301 are 0xA5C3 and 0x0001; the
 * read-exception-status function (7, which libmodbus leaves out) answers with the
 * status byte (default 0xA5). Everything else starts at 0. It prints "ready <port>"
 * once it listens, and after every request that changed them the values the master
 * writes, as "state coils=<coils 0..3><coils 50..53> regs=<holding 0..3>
 * aio=<holding 110,111> init=<holding 200,201>". */
#include <errno.h>
#include <modbus.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

static char last_state[512];

static void print_state(const modbus_mapping_t *m) {
    char s[512];
    int n = snprintf(s, sizeof s, "state coils=");
    for (int i = 0; i < 4; ++i) n += snprintf(s + n, sizeof s - (size_t)n, "%d", m->tab_bits[i] ? 1 : 0);
    for (int i = 50; i < 54; ++i) n += snprintf(s + n, sizeof s - (size_t)n, "%d", m->tab_bits[i] ? 1 : 0);
    snprintf(s + n, sizeof s - (size_t)n, " regs=%u,%u,%u,%u aio=%u,%u init=%u,%u", (unsigned)m->tab_registers[0],
             (unsigned)m->tab_registers[1], (unsigned)m->tab_registers[2], (unsigned)m->tab_registers[3],
             (unsigned)m->tab_registers[110], (unsigned)m->tab_registers[111], (unsigned)m->tab_registers[200],
             (unsigned)m->tab_registers[201]);
    if (strcmp(s, last_state) == 0) return;
    strcpy(last_state, s);
    printf("%s\n", s);
    fflush(stdout);
}

/* Function 7 by hand: the request's transaction and protocol, length 3, the unit,
 * the function and the status byte. */
static void answer_exception_status(modbus_t *ctx, const uint8_t *query, int status) {
    uint8_t reply[9];
    memcpy(reply, query, 4);
    reply[4] = 0;
    reply[5] = 3;
    reply[6] = query[6];
    reply[7] = 7;
    reply[8] = (uint8_t)status;
    if (send(modbus_get_socket(ctx), reply, sizeof reply, MSG_NOSIGNAL) != (ssize_t)sizeof reply) return;
}

static void serve(modbus_t *ctx, modbus_mapping_t *m, int status) {
    uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
    for (;;) {
        const int n = modbus_receive(ctx, query);
        if (n > 7 && query[7] == MODBUS_FC_READ_EXCEPTION_STATUS) {
            answer_exception_status(ctx, query, status);
        } else if (n > 0) {
            modbus_reply(ctx, query, n, m);
            print_state(m);
        } else if (n == -1 && errno != EMBBADCRC && errno != EMBBADDATA && errno != ETIMEDOUT) {
            return;
        }
    }
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: fbus_slave <port> [exception status byte]\n");
        return 2;
    }
    const int status = argc > 2 ? (int)strtol(argv[2], NULL, 0) : 0xA5;
    modbus_mapping_t *m = modbus_mapping_new(1000, 1000, 1000, 1000);
    if (m == NULL) return 1;
    m->tab_input_bits[0] = 1;
    m->tab_input_bits[2] = 1;
    m->tab_bits[11] = 1;
    m->tab_bits[12] = 1;
    m->tab_input_registers[0] = 1234;
    m->tab_input_registers[1] = 0xFF38;
    m->tab_registers[100] = 500;
    m->tab_registers[101] = 65000;
    m->tab_registers[300] = 0xA5C3;
    m->tab_registers[301] = 0x0001;
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", atoi(argv[1]));
    if (ctx == NULL) return 1;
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
        serve(ctx, m, status);
        modbus_close(ctx); /* the connection; the listener stays */
    }
}
