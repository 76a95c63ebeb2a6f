// Host settings of the service protocol and what tests ask of it.
#pragma once

namespace qlhost {

// TCP port of the service protocol: the setting QX_QL_TCP_PORT, or what
// set_tcp_port gave, else 666. Port 0 lets the host choose a free one.
int tcp_port();
void set_tcp_port(int port);
// The port the listener is bound to; 0 while it is not listening. Any thread
// may ask.
int tcp_bound_port();

// The account file of the platform's account service: the setting
// QX_ACCOUNTS_FILE, or what set_account_file gave, else "accounts.settings" in
// the default application directory of the controller's file system.
void set_account_file(const char *host_path);
// Reports on the console every line of the account file that no login can use
// (naming the file, the line and the account, never the hash); the service
// protocol's start-up calls it.
void report_account_file();

// The clock of the waits after failed logins (milliseconds); null: the host's
// monotonic clock. For tests, which also forget the failures of peer addresses.
void set_login_clock(long long (*clock)());
void forget_failed_logins();

}  // namespace qlhost
