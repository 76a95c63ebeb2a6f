/* Operating-system and device layer of the controller: tasks, semaphores,
 * memory, time, device table, files and formatted device output. */
#ifndef QXOS_H
#define QXOS_H

#include <stddef.h>
#include "qxtypes.h"
#include "eestore.h"
#include "RunTunePID_types.h"
#include "QXImage.h"

/* The serial and Ethernet boards of the bus, which the generated board tables list
 * (this controller's tables hold none), and the image of one real-time CAN network
 * (its read and write words); the generated header names them on every platform. */
struct sio_brd {
    unsigned int address;
    int channels;
};
struct enpbrd {
    unsigned int address;
    int interrupt;
};
/* One direction of a real-time network port: its open flag, baud rate and the
 * status the board driver reports into the receive side. */
typedef struct {
    uint8 Open;
    uint16 BaudRate;        /* kbit/s */
    uint32 BusOff;
    uint32 Errors;
    uint32 RxStatusFlags;
    uint32 TxStatusFlags;
    uint32 NumIrq;
    uint32 NumBytes;
    uint32 RxCounter;
    uint32 RxOverFlowCounter;
    uint32 TxOverFlowCounter;
} RTNCANDirection_t;

/* A real-time network image (the generated header names the type on every platform):
 * images 0 and 1 stand for the controller's own CAN ports, image c + 2 for channel c of
 * the PC/104 CAN boards. */
typedef struct {
    uint16 PortNumber;
    RTNCANDirection_t RxImage;
    RTNCANDirection_t TxImage;
} RTNCANImage_t;

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Handles ---------------------------------------------------------- */
typedef struct qxos_semaphore *QXOS_SEMAPHORE;   /* 0: no semaphore */
typedef int QXOS_PROCESSID;                      /* 0: no task */
/* The result type of a task entry; entries are passed as (QXOS_PROCESS)entry. */
typedef void *QXOS_PROCESS;

#define QXOS_NOTIMELIMIT (-1)

/* ---- Tasks (priority 0 is the highest) -------------------------------- */
QXOS_PROCESSID QXOS_CreateProcess(QXOS_PROCESS entry, int stack_bytes, int priority,
                                  const char *name, void *param);
/* TRUE when the task was held or suspended and goes on, FALSE otherwise. */
QXOS_PROCESSID QXOS_ResumeProcess(QXOS_PROCESSID id);
int QXOS_SuspendProcess(QXOS_PROCESSID id);
int QXOS_KillProcess(QXOS_PROCESSID id);
QXOS_PROCESSID QXOS_GetCurrentProcessid(void);
int QXOS_SetProcessPriority(QXOS_PROCESSID id, int priority);
void QXOS_TaskLock(void);
void QXOS_TaskUnlock(void);

/* ---- Interrupt masking: one lock for the whole controller ------------- */
int intLock(void);
void intUnlock(int key);

/* ---- Memory, sleeping, time ------------------------------------------- */
void *QXOS_GetMem(int bytes);
void QXOS_FreeMem(void *block, int bytes);
/* Clears `bytes` bytes; sets `count` REAL values to `value` (defined by the generated start-up code). */
void zero_mem(char *area, int bytes);
void init_REAL_mem(REAL *area, int count, REAL value);
void QXOS_SleepMillisec(int ms);
void QXOS_SleepSeconds(int seconds);
/* Free-running count, 132 counts per microsecond (low 24 bits of a difference). */
unsigned int QXGetTimer(void);
int QXDriveSpaceAvailable(unsigned int bytes);
int QXIO_sprintf(char *buffer, const char *format, ...) __attribute__((format(printf, 2, 3)));
/* Mirrors a write to the partner CPU; 1 when the caller may write locally. */
int SendSysMessage(int code, int word1, int word2, int word3);
/* Codes of SendSysMessage that mirror an entry of the value tables to the partner:
 * word1 the entry's index in mr_b or mr_r, word2 the value (a REAL as its bits). */
#define RED_MR_B_UPDATE 0x8421
#define RED_MR_R_UPDATE 0x8422

/* ---- Semaphore layer -------------------------------------------------- */
QXOS_SEMAPHORE QXOS_CreateSemaphore(const char *name, int initial, int maximum);
int QXOS_WaitSemaphore(QXOS_SEMAPHORE sem, int timeout_ms);
int QXOS_SignalSemaphore(QXOS_SEMAPHORE sem);
int QXOS_SignalnSemaphore(QXOS_SEMAPHORE sem, int n);
int QXOS_FlushSemaphore(QXOS_SEMAPHORE sem);
int QXOS_SemaphoreCount(QXOS_SEMAPHORE sem);
int QXOS_CloseSemaphore(QXOS_SEMAPHORE sem);
QXOS_SEMAPHORE QXOS_OpenSemaphore(const char *name);
int QXOS_OpenAndSignalSemaphore(const char *name);
int QXOS_OpenAndSignalnSemaphore(const char *name, int n);
int QXOS_OpenAndWaitSemaphore(const char *name);

/* ---- Image variables -------------------------------------------------- */
extern QXOS_SEMAPHORE app_inited;   /* released for every waiter once the application runs */
extern int CpuSlot;
extern QXBOOLEAN ApplicationRunning;
extern int BackupCpuStatus;
/* Partner state of a redundant pair, kept by the platform's partner messages:
 * 1 while both CPUs run in step; bits 0 to 2 mark the CPUs of slots 1, 7 and 13 good. */
extern int CpuInSync;
extern int cpusgood;
extern volatile int sysclock_ticks;  /* base-rate ticks, 50 per 250 ms */

/* ---- Device table ----------------------------------------------------- */
#define QXIO_FAIL     ((int)0x80000000u)
#define QXIO_TIMEOUT  ((int)0x80000001u)
#define QXIO_OTHERCPU ((int)0x80000002u)

struct devsw;
typedef int (*QXIO_devfn)(struct devsw *row);
typedef int (*QXIO_devrwfn)(struct devsw *row, char *buffer, int bytes);
typedef int (*QXIO_devputcfn)(struct devsw *row, int value);
typedef int (*QXIO_devrecvfn)(struct devsw *row, char *buffer, int bytes, int flags,
                              void *address, int *address_length);
typedef int (*QXIO_devsendfn)(struct devsw *row, char *buffer, int bytes, int flags,
                              void *address, int address_length);
typedef int (*QXIO_devcntlfn)(struct devsw *row, int code, int argument, int argument2);

struct devsw {
    int16_t dvnum;
    char dvtype;
    uint8_t dvcpu;
    QXIO_devfn dvinit;
    QXIO_devfn dvopen;
    QXIO_devfn dvclose;
    QXIO_devrwfn dvread;
    QXIO_devrwfn dvwrite;
    QXIO_devfn dvgetc;
    QXIO_devputcfn dvputc;
    QXIO_devrecvfn dvrecvfrom;
    QXIO_devsendfn dvsendto;
    QXIO_devcntlfn dvcntl;
    char *dvaddress;
    void *dvram;
    int *dvstatus;
    const QXBOOLEAN *dvfault;
    int16_t dvboard;
    uint16_t dvchan;
};

extern const struct devsw devtab[];   /* defined by the generated code */
extern const INTEGER ndevs;

int QXIO_devInit(int dev);
int QXIO_devOpen(int dev);
int QXIO_devClose(int dev);
int QXIO_devRead(int dev, char *buffer, int most);
int QXIO_devWrite(int dev, const char *buffer, int bytes);
int QXIO_devGetc(int dev);
int QXIO_devPutc(int dev, int value);
int QXIO_devControl(int dev, int code, int argument, int argument2);
int QXIO_devSendto(int dev, char *buffer, int bytes, int flags, void *address, int address_length);
int QXIO_devRecvfrom(int dev, char *buffer, int most, int flags, void *address, int *address_length);

/* Control codes of QXIO_devControl. */
#define TCBAUD      0    /* baud index 1..12: 110 ... 115200 */
#define TCBITS      1    /* 1: 7 data bits, 2: 8 */
#define TCSTOP      2    /* 1: one stop bit, 2 or 3: two */
#define TCPARITY    3    /* 1 none, 2 odd, 3..5 even */
#define TCMODE      4    /* line mode: 1 a read ends at LF, 2 after every character */
#define TCFLOW      5    /* 1 off, 2 XON/XOFF, 3 off */
#define TCECHO      6    /* 1 off, 2 on */
#define TCENDLINE   7    /* line-mode writes: 1 unchanged, 2 last byte CR, 3 CR LF */
#define TCIGNCR     8    /* line-mode reads: 1 CR becomes LF, 2 CR dropped */
#define TCFLUSH     9    /* flush request: no effect on these drivers */
#define TCDISPLAY_POS 11 /* display control bytes */
#define TCDISPLAY_HOME 12
#define TCDISPLAY_LINE 13
#define TCDRIVER    14   /* line driver kind */
#define TCPROTOCOL  15   /* 1 line mode, 2 frame mode */
#define TCABORT     16   /* serial: a waiting read returns 0; socket: non-blocking */
#define TCDISPLAY_AT 19
#define TCTIMEOUT   20   /* read time-out in ms, 0 none */
#define TCFWADD     24   /* open the firewall for a port */
#define TCFWREMOVE  25   /* close it again */
#define TCNREAD     23   /* serial: the result is the number of bytes waiting to be read */

/* The service port of a controller without CPU board (its row's base address). */
#define DUART_BASE 0
struct tty {
    int unit;
    int state;
};

/* Entries of the generated device table. The null entries fill slots of every
 * kind, so they are declared without a parameter list. */
int ionull();                 /* 0 */
int ioerr();                  /* sleeps 500 ms; QXIO_FAIL */
int xionull_VxCpu();          /* 0 after 1 s; the dispatch calls it for reads only */
int xionullblock_VxCpu();     /* suspends the caller for good */
int ttyinit();
int ttyopen();
int ttyclose();
int ttyread();
int ttywrite();
int ttygetc();
int ttyputc();
int ttycntl();

/* Serial rows of the CPU board ('1' first port, '2' second). */
int xttyinit_VxCpu(struct devsw *row);
int xttyopen_VxCpu(struct devsw *row);
int xttyclose_VxCpu(struct devsw *row);
int xttyread_VxCpu(struct devsw *row, char *buffer, int most);
int xttywrite_VxCpu(struct devsw *row, char *data, int length);
int xttygetc_VxCpu(struct devsw *row);
int xttyputc_VxCpu(struct devsw *row, int value);
int xttycntl_VxCpu(struct devsw *row, int code, int argument, int argument2);
extern int ttyWriteError;     /* writes that did not send every byte */

/* UDP rows ('c'). */
int vxudpinit_WSock(struct devsw *row);
int vxudpopen_WSock(struct devsw *row);
int vxudpclose_WSock(struct devsw *row);
int vxudpread_WSock(struct devsw *row, char *buffer, int most);
int vxudpwrite_WSock(struct devsw *row, char *data, int length);
int vxudpgetc_WSock(struct devsw *row);
int vxudpputc_WSock(struct devsw *row, int value);
int vxudprecvfrom_WSock(struct devsw *row, char *buffer, int most, int flags, void *address,
                        int *address_length);
int vxudpsendto_WSock(struct devsw *row, char *data, int length, int flags, void *address,
                      int address_length);
int vxudpcntl_WSock(struct devsw *row, int code, int argument, int argument2);
int xudpupdate_WSock(const struct devsw *row);
int vxudpKill_WSock(struct devsw *row);
int vxionull_WSock(void);
int xionullblock_WSock(void);

/* TCP rows ('f' a port with a state variable, 'q' the port-502 server row). */
int vxtcpinit_WSock(struct devsw *row);
int vxtcpopen_WSock(struct devsw *row);
int vxtcpclose_WSock(struct devsw *row);
int vxtcpread_WSock(struct devsw *row, char *buffer, int most);
int vxtcpwrite_WSock(struct devsw *row, char *data, int length);
int vxtcpgetc_WSock(struct devsw *row);
int vxtcpputc_WSock(struct devsw *row, int value);
int vxtcprecv_WSock(struct devsw *row, char *buffer, int most, int flags, void *address,
                    int *address_length);
int vxtcpsend_WSock(struct devsw *row, char *data, int length, int flags, void *address,
                    int address_length);
int vxtcpcntl_WSock(struct devsw *row, int code, int argument, int argument2);
int vxtcpKill_WSock(struct devsw *row);
int vxtcpupdate_WSock(struct devsw *row);
int Zelvxtcprecv_WSock(struct devsw *row, char *buffer, int most, int flags, void *address,
                       int *address_length);

/* The socket block of a socket row (the row's parameter pointer holds its address). */
struct sock_port_block {
    QXOS_SEMAPHORE dev_mutex;   /* UDP rows only; 0 for TCP rows */
    int sock;                   /* -1 when none */
    unsigned char peer[16];     /* IPv4 socket address where writes go */
    unsigned char configured_peer[16];
    int timeout;                /* UDP: 5 ms units; TCP: ms; 0 none */
};

/* Multicast membership of a socket on an Ethernet port of the controller. */
int vxMCastAddMembership(int sock, const char *group, int port);
int vxMCastDropMembership(int sock, const char *group, int port);
int vxMCastSetIF(int sock, int port);
/* Dotted IPv4 address text of an Ethernet port of the controller. */
void QXIPGet(int port, char *text);

/* Remote address (most significant byte first) and port per device number, and the
 * device of the Modbus/TCP server; defined by the generated program. */
extern uint32 PentEthPortIP[];
extern int PentEthPortNum[];

/* Start-up and teardown of the device table, and the housekeeping task. */
int DeleteDevs(void);
QXOS_PROCESS ttytask(void *param);
extern volatile int ttyStatus;
/* Applies changed settings of the serial port blocks; defined by the generated program. */
void CheckTTYControlPrams(void);
void CheckSIOControlPrams(int board);

/* ---- Files, directories, symbols and memory --------------------------- */
#define QXOS_DEFAULT_APP_DIR "/HD1/Brennick/Applications"
#define QXOS_PATH_MAX 256
#define QXOS_WRITE_CACHE_SIZE 131072

#define DOS_ATTR_RDONLY   0x01
#define DOS_ATTR_HIDDEN   0x02
#define DOS_ATTR_SYSTEM   0x04
#define DOS_ATTR_VOL_LABEL 0x08
#define DOS_ATTR_DIRECTORY 0x10
#define DOS_ATTR_ARCHIVE  0x20
#define DOS_ATTR_RDONLY_OFF 44

int QXOS_OpenFileRead(const char *name);
int QXOS_OpenFileRW(const char *name);
int QXOS_CreateFileWrite(const char *name);
int QXOS_CreateFileRW(const char *name);
int QXOS_OpenLogFileForAppending(const char *name, const char *backup_name, int limit_kib);
int QXOS_ReadFile(int handle, void *buffer, int bytes);
int QXOS_ReadFileBytes(int handle, void *buffer, int bytes);
int QXOS_WriteFile(int handle, const void *data, int bytes);
int QXOS_CacheWrite(const void *data, int bytes);
void QXOS_FlushCache(void);
int QXOS_CloseFile(int handle);
int QXOS_CloseSocket(int descriptor);
int QXOS_seek(int handle, int to_start);
int QXOS_GetFileSize(int handle, long *size);
int QXOS_GetFileDate(int handle, long *modified);
int QXOS_SetFileAttributes(int handle, int code);
int QXOS_CreateDirectory(const char *name);
int QXOS_DeleteDirectory(const char *name);
int QXOS_DeleteFile(const char *name);
int QXOS_RenameFile(const char *old_name, const char *new_name);
int QXOS_CopyFile(const char *source, const char *destination);
int QXOS_pathCat(const char *directory, const char *name, char *result);
int QXOS_DriveSpaceAvailable(unsigned int bytes, int ram_drive);
void *QXOS_FindSymbol(const char *name);
int QXOS_memAvail(unsigned long *free_bytes);
unsigned long QXOS_FindMaxMemChunk(void);

/* ---- Formatted device output ------------------------------------------ */
int sput_rstrn(char *buffer, const char *text, int length, int width, char fill);
int sput_lstrn(char *buffer, const char *text, int length, int width, char fill);
int inttoasc(int value, char *destination, int base);
int realtoasc(char *destination, int decimals, REAL value);
int sput_xtimer(char *buffer, int seconds, int microseconds, int width, int units_per_second);
int QXIO_devPuts(int dev, const char *text);
int QXIO_devPut_char(int dev, int character, int width);
int QXIO_devPut_dig(int dev, int flag, int width);
int QXIO_devPut_bool(int dev, int flag, int width);
int QXIO_devPut_strn(int dev, const char *text, int width);
int QXIO_devPut_int(int dev, int value, int width);
int QXIO_devPut_real(int dev, int width, int decimals, REAL value);
int QXIO_devPut_wtimer(int dev, int seconds, int microseconds, int width);
int QXIO_devPut_dtimer(int dev, QXTIMER value, int width);

/* ---- Start-up and task control of the generated program ------------------ */
#ifndef OK
#define OK   0
#endif
#ifndef FAIL
#define FAIL (-1)
#endif
/* Task handles of the CPUs outside the 5200 family. */
typedef QXOS_PROCESSID PROCESSID;
typedef void *PROCESS;
#define PRSUSPENDED 2
int GETSTATE(PROCESSID id);          /* PRSUSPENDED while the task waits for release */
void SCHEDULE(PROCESSID id);          /* lets a released task run */
int suspend(int priority);            /* a rate-group task waits for its next release */
/* The free-memory list; its first entry starts the free-running tasks' stacks. */
struct memlist_entry {
    struct memlist_entry *mnext;
    unsigned int mlen;
};
extern struct memlist_entry memlist;
/* CPU board type (4: the current board), account management, LED text. */
int QXOS_FindCpuType(void);
int QXGetAccountManagement(void);
void QXFlashLed(const char *text, int times, int rate);
/* Initialises every entry of the generated device table; 0. */
int init_devs(void);
/* Start-up of the Ethernet ports (their remote addresses), defined by the generated program. */
void InitEthPorts(void);
/* The console device and its byte and text output. */
#define CONSOLE 0
int kputc(int dev, int value);
int kputs(int dev, const char *text);

#ifdef __cplusplus
}
#endif

#endif
