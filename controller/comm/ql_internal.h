// Shared inside the service protocol modules: the value record, the service
// descriptor (the operations the request handlers call), the request and reply
// buffers of the request being handled, and the session being served.
#pragma once

#include <cstdint>

#include "Quillon.h"

namespace qxhost {
struct InputWait;
}

// Value type codes of the wire encoding.
enum : uint32_t {
    QT_BOOL = 0x01,
    QT_BYTE = 0x02,
    QT_INT = 0x04,
    QT_REAL = 0x20,
    QT_TIME = 0x40,
    QT_WORD = 0x42,
    QT_STRUCT = 0x44,
    QT_STRING = 0x50,
    QT_HASH = 0x54,
    QT_EVENT = 0x71,
    QT_NONE = 0xFF,
};

// A structure value: its size, levels and bytes.
struct QlStructValue {
    uint16_t size;
    uint8_t read_level;
    uint8_t write_level;
    uint8_t *bytes;
};

struct QlEvent {
    uint32_t seconds;
    uint32_t microseconds;
    uint16_t id;
};

// A value exchanged between the request handlers and the descriptor.
struct QlValue {
    uint32_t type = 0;
    uint8_t byte = 0;
    int32_t integer = 0;
    float real = 0.0f;
    int32_t seconds = 0, microseconds = 0;
    const char *text = nullptr;   // string: at most `text_limit` characters are sent
    int text_limit = 0;
    QlStructValue *structure = nullptr;
    const QlEvent *event = nullptr;
};

// The descriptor: one operation per slot; an empty slot answers 0xFF.
struct QlapiDescriptor {
    void (*connect)();                                                    // 0
    int (*reset_control)();                                               // 1
    int (*shutdown_control)();                                            // 2
    int (*begin_programming)();                                           // 3
    int (*is_control_running)();                                          // 4
    int (*save_values)();                                                 // 5
    int (*get_system_id)(char *text);                                     // 6
    int (*get_control_id)(char *text);                                    // 7
    int (*set_control_id)(const char *text);                              // 8
    int (*get_application_id)(char *text);                                // 9
    int (*get_config_id)(char *text);                                     // 10
    int (*set_config_id)(const char *text);                               // 11
    int (*get_product_id)(char *text);                                    // 12
    void *symbol_enumeration;                                             // 13
    void *symbol_count;                                                   // 14
    int (*read_value)(uint32_t handle, QlValue *value);                   // 15
    int (*write_value)(uint32_t handle, QlValue *value);                  // 16
    int (*data_packet_bytes)(uint32_t handle);                            // 17
    int (*read_bytes)(uint32_t handle, const uint8_t **data, uint32_t *size);  // 18
    int (*array_size)(uint32_t handle);                                   // 19
    int (*read_array_item)(uint32_t handle, QlValue *value, int index);   // 20
    int (*write_array_item)(uint32_t handle, QlValue *value, int index);  // 21
    int (*validate_security)(uint8_t level, uint32_t password);           // 22
    int (*get_value_handle)(const char *name, uint32_t *handle, uint8_t *count, uint8_t *type);  // 23
    void (*tcp_slave)();                                                  // 24
    void (*tcp_listener)();                                               // 25
    void (*tcp_close)();                                                  // 26
    void *sci_putc;                                                       // 27
    void *sci_getc;                                                       // 28
    void (*flush_message)();                                              // 29
    int (*reset_allowed)();                                               // 30
    int (*shutdown_allowed)();                                            // 31
    uint8_t (*session_level)();                                           // 32
    int (*account_login)(const char *name, const char *password, uint8_t *level);  // 33
    int (*query_account)(const char *name, const char *password, uint8_t *level);  // 34
};

extern "C" const QlapiDescriptor QuillonClassicDescriptor;
extern const QlapiDescriptor *QlapiDescriptorPtr;

// ---- The request being handled ------------------------------------------------
// Fields are taken from the request with these; a field that runs past the end
// of the request takes nothing and marks the request short.
uint8_t QlExtractUint8();
uint16_t QlExtractUint16();
uint32_t QlExtractUint32();
// Takes a zero-terminated string into `buffer` (QL_STRING_MAX bytes). False, with
// nothing taken, when no whole string of fewer than QL_STRING_MAX characters is
// left in the request.
bool QlExtractString(char *buffer);
bool QlDataAvailable(int n);
bool QlCanExtractString();
bool QlRequestShort();
// Reply bytes; a value that does not fit is not written and marks the reply full.
bool QlInsertWillOverflow(int n);
void QlInsertUint8(uint8_t v);
void QlInsertUint16(uint16_t v);
void QlInsertUint32(uint32_t v);
// Sends at most `limit` characters of `text` and a terminator.
void QlInsertString(const char *text, int limit = QL_STRING_MAX - 1);

// ---- The session being served ---------------------------------------------------
const QlSession *QlCurrentSession();
void QlSetCurrentSession(const QlSession *session);
uint8_t GetSessionSecurityLevel();
void SetSessionSecurityLevel(uint8_t level);
bool HasChangeToken();
// The account name of the session (empty on a serial connection).
const char *GetSessionAccountName();

// ---- Failed logins -----------------------------------------------------------------
// True when `request` checks a password for `session`: a level above the
// session's by password number, an account login, an account query.
bool QlRequestChecksPassword(const QlSession *session, const uint8_t *request, int length);
// Milliseconds before the next password check of the session may be judged.
long long QlLoginWait(const QlSession *session);
// Counts the outcome of a password check: QL_DONE clears the counts of the
// connection and its peer address, QL_SECURITY adds a failure to both.
void QlLoginJudged(const QlSession *session, uint8_t status);

// Request handlers and descriptor operations used across the modules.
void Connect();
int IsControlRunning();

// The TCP transport's poll, listener loop and close-all (descriptor slots 24 to 26).
void TcpQlSlave();
// What the slave task waits for after a poll of the TCP transport: each served
// connection until its next header or the rest of its request waits (a request
// held back for a login wait is left to the poll period). The entries stored;
// one whose bytes wait already ends the wait at once.
int TcpQlWaitSet(qxhost::InputWait *into, int most);
// True while the TCP transport has a connection.
bool TcpQlConnected();
// Ends the slave task's present wait between polls (the listener has added a
// connection).
void QlSlaveWake();
void TcpQlListener();
void TcpQlClose();
// The TCP transport's change-token routines.
void TcpSetTokenForAll(uint8_t state);
int TcpChangeExcluded();
