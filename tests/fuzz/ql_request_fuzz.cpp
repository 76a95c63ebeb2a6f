// Fuzz target of the service protocol's request handler: the first input byte
// chooses the session's level and change-token state, the second the reply room
// of the transport (a serial frame or a TCP reply), the rest is the request. No
// input may read past the request, write past the room, or crash.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "controller_fuzz_support.h"
#include "hardware.h"
#include "ql_fixture.h"
#include "vxhost.h"

namespace {
void no_sleep(char, int, void *) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool ready = [] {
        controller_fuzz_file("ql_request.input", nullptr, 0);
        qxhost::set_sleep_hook(&no_sleep, nullptr);
        return true;
    }();
    (void)ready;
    if (size < 2) return 0;
    ql_fixture::reset();
    _SYS_INFO_C_PWD = data[1] & 0x80 ? 1 : 0;
    LogTuneValue = 0;
    uint8 level = data[0] & 0x0F;
    uint8 token = static_cast<uint8>(1 + (data[0] >> 4) % 3);
    char account[QL_ACCOUNT_LEN] = {};
    QlLoginGate gate{};
    const QlSession session{&level, &token, (data[0] & 0x40) ? nullptr : account, &gate, 0};
    const int room = (data[1] & 1) ? 247 : QL_REPLY_MAX - 3;
    // The request and the reply in buffers of their exact sizes.
    std::vector<uint8_t> request(data + 2, data + size);
    std::vector<uint8_t> reply(static_cast<size_t>(room));
    const int n = QlHandleRequest(&session, request.data(), static_cast<int>(request.size()), reply.data(), room);
    if (n < 0 || n > room) std::abort();
    if (token > QL_TOKEN_HOLDER || account[QL_ACCOUNT_LEN - 1] != 0) std::abort();
    return 0;
}
