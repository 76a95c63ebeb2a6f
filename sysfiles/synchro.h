/* Generator synchronizer: the parameter record that generated block code fills and
 * the routine that runs one pass of the synchronizer.
 *
 * Modes (SMode): 1 disable, 2 check, 3 run, 4 permissive, 5 none.
 *   run         matches speed and voltage and closes the breaker in the window;
 *   check       matches speed and voltage but never closes (a test of the matching);
 *   permissive  does not match; closes the breaker when the window is met;
 *   disable, none  every command off, the attempt and fault memory cleared.
 * States (StateOut): see SYNC_STATE_... below. */
#ifndef SYNCHRO_H
#define SYNCHRO_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define SYNC_MODE_DISABLE    1
#define SYNC_MODE_CHECK      2
#define SYNC_MODE_RUN        3
#define SYNC_MODE_PERMISSIVE 4
#define SYNC_MODE_NONE       5

#define SYNC_STATE_OFF        0 /* disabled or no mode */
#define SYNC_STATE_MATCHING   1 /* bringing slip, phase and voltage into the window */
#define SYNC_STATE_DWELL      2 /* in the window, waiting for the dwell time */
#define SYNC_STATE_CLOSING    3 /* close command given, waiting for the breaker */
#define SYNC_STATE_CLOSED     4 /* breaker closed */
#define SYNC_STATE_RECLOSE    5 /* a close attempt failed: waiting for the reclose delay */
#define SYNC_STATE_FAULT      6 /* every close attempt failed */
#define SYNC_STATE_TIMEOUT    7 /* no close within the synchronizing time-out */
#define SYNC_STATE_DEADBUS    8 /* dead bus: token requested, closing without matching */
#define SYNC_STATE_OPENED     9 /* breaker opened after a close; waiting for a new mode */

struct synchronizer {
    /* Timing */
    INTEGER ClocksPerSec;      /* passes per second, rounded */
    REAL SampleTime;           /* pass period, seconds */
    /* Settings and measured values */
    INTEGER CloseAttemptsSp;   /* close attempts before a close fault (1 to 20) */
    QXBOOLEAN TokenStatus;     /* the dead-bus token is granted */
    INTEGER RecloseDelaySp;    /* seconds between close attempts */
    INTEGER SyncTimeoutSp;     /* seconds of matching before a time-out; 0: none */
    REAL GenVolt;
    REAL BusVolt;
    REAL GenFreq;              /* Hz */
    REAL BusFreq;              /* Hz */
    REAL GenPhase;             /* radians */
    REAL BusPhase;             /* radians */
    QXBOOLEAN DeadbusEnableSp; /* closing onto a dead bus is allowed */
    REAL SvVoltageWindow;      /* percent of bus voltage */
    REAL SvSlipFreqRefSp;      /* slip the speed matching aims at, Hz */
    REAL SvSlipWindowSp;       /* largest slip for a close, Hz */
    INTEGER SvDwellSp;         /* milliseconds in the window before the close */
    REAL SvBreakerDelaySp;     /* breaker closing time, seconds */
    INTEGER SvPhaseMatch;      /* 1 phase matching, 2 slip matching */
    REAL SyncGain;             /* speed bias per second per Hz of slip error */
    REAL SyncStability;        /* seconds of slip weighed against one cycle of phase */
    REAL VoltRampTm;           /* seconds for the voltage bias to ramp by 100 percent */
    REAL SvMaxPhaseSp;         /* phase window, degrees */
    REAL SvHoldTime;           /* seconds the close command is held for a breaker */
    QXBOOLEAN VoltageMatchSp;  /* the voltage is matched */
    QXBOOLEAN CbAuxSw;         /* breaker auxiliary switch: closed */
    QXBOOLEAN DeadGen;
    QXBOOLEAN DeadBus;
    QXBOOLEAN GenVoltOk;
    QXBOOLEAN AutoResyncSp;    /* synchronize again when the breaker opens */
    INTEGER BreakerType;       /* 1 breaker (close pulse), 2 contactor (close held) */
    QXBOOLEAN ManualOpen;
    INTEGER SMode;
    /* Outputs */
    QXBOOLEAN *TokenCommand;
    REAL *SyncBias;            /* speed bias */
    REAL *VoltBias;            /* voltage bias, percent */
    QXBOOLEAN *BkrCloseRelay;
    QXBOOLEAN *SpeedRaise;
    QXBOOLEAN *SpeedLower;
    QXBOOLEAN *VoltRaise;
    QXBOOLEAN *VoltLower;
    QXBOOLEAN *OpenBkr;
    QXBOOLEAN *SyncTimeout;
    QXBOOLEAN *CloseFault;
    REAL *SyncScopeOut;        /* phase of the generator ahead of the bus, degrees */
    INTEGER *StateOut;
    /* Working state kept by the routine between passes (zero at start-up) */
    INTEGER state;
    INTEGER attempts;          /* close attempts made since the mode was selected */
    REAL timer;                /* seconds in the current state */
    REAL sync_time;            /* seconds of matching since the mode was selected */
    REAL speed_bias;
    REAL volt_bias;
    INTEGER last_mode;
};

void SynchronizerFunction(struct synchronizer *p);

#ifdef __cplusplus
}
#endif

#endif
