// Generator synchronizer: one pass of the matching, the window checks and the
// breaker commands.
//
// slip = GenFreq - BusFreq (Hz); phase = GenPhase - BusPhase, wrapped to -180..180
// degrees (the synchroscope); the voltage difference is (BusVolt - GenVolt) in
// percent of BusVolt, positive when the generator is low.
//
// Speed matching, in check and run mode on a live bus: the speed bias integrates
// SyncGain times the slip error per second, where the error is
//   slip matching (SvPhaseMatch 2):   SvSlipFreqRefSp - slip
//   phase matching (SvPhaseMatch 1):  -(SyncStability * slip + phase / 360)
// and raise or lower is commanded while the error is beyond half the slip window.
// Voltage matching (VoltageMatchSp): while the difference is beyond half the voltage
// window, the voltage bias ramps towards it by 100 percent per VoltRampTm seconds
// and raise or lower is commanded.
//
// Window: generator voltage good and not dead, |slip| within SvSlipWindowSp, the
// voltage difference within SvVoltageWindow, and the phase the contacts will meet at
// (phase + 360 * slip * SvBreakerDelaySp) within SvMaxPhaseSp. After SvDwellSp ms in
// the window, run and permissive mode close: the close command is held until the
// auxiliary switch reports the breaker closed, for at most SvHoldTime seconds; a
// contactor keeps it while closed. A failed attempt waits RecloseDelaySp seconds and
// synchronizes again, until CloseAttemptsSp attempts have failed (close fault).
// SyncTimeoutSp seconds of matching without a close end in a time-out. A dead bus
// is closed onto only with DeadbusEnableSp, after the token is granted. Fault and
// time-out hold until another mode is selected. A manual open never lets a close
// start and commands the opening while the breaker is closed.
#include <cmath>

#include "synchro.h"

namespace {
void put(QXBOOLEAN* out, bool v) {
    if (out != nullptr) *out = v ? TRUE : FALSE;
}
void put(REAL* out, double v) {
    if (out != nullptr) *out = static_cast<REAL>(v);
}

bool active_mode(int mode) {
    return mode == SYNC_MODE_CHECK || mode == SYNC_MODE_RUN || mode == SYNC_MODE_PERMISSIVE;
}

double wrap_degrees(double radians) {
    double deg = std::remainder(radians * 180.0 / M_PI, 360.0);
    if (deg <= -180.0) deg += 360.0;
    return deg;
}

// Timers are sums of float periods: a limit counts as reached within a thousandth
// of a period.
bool reached(double timer, double limit, double dt) { return timer + 0.001 * dt >= limit; }

void start_matching(synchronizer* p) {
    p->state = SYNC_STATE_MATCHING;
    p->timer = 0.0f;
}
}  // namespace

extern "C" void SynchronizerFunction(struct synchronizer* p) {
    if (p == nullptr) return;
    double dt = p->SampleTime;
    if (!(dt > 0.0)) dt = p->ClocksPerSec > 0 ? 1.0 / p->ClocksPerSec : 0.0;

    const double slip = static_cast<double>(p->GenFreq) - p->BusFreq;
    const double phase = wrap_degrees(static_cast<double>(p->GenPhase) - p->BusPhase);
    const double volt_diff = p->BusVolt != 0.0f ? (static_cast<double>(p->BusVolt) - p->GenVolt) / p->BusVolt * 100.0 : 0.0;
    put(p->SyncScopeOut, phase);

    bool raise_speed = false, lower_speed = false, raise_volt = false, lower_volt = false, token = false;
    const int mode = p->SMode;
    if (!active_mode(mode)) {
        p->state = SYNC_STATE_OFF;
        p->attempts = 0;
        p->timer = 0.0f;
        p->sync_time = 0.0f;
    } else {
        if (mode != p->last_mode || p->state == SYNC_STATE_OFF) {
            start_matching(p);
            p->attempts = 0;
            p->sync_time = 0.0f;
        }
        const bool matching = mode == SYNC_MODE_CHECK || mode == SYNC_MODE_RUN;
        const bool may_close = (mode == SYNC_MODE_RUN || mode == SYNC_MODE_PERMISSIVE) && !p->ManualOpen;
        switch (p->state) {
        case SYNC_STATE_CLOSED:
            if (!p->CbAuxSw) {
                if (p->AutoResyncSp) {
                    start_matching(p);
                    p->attempts = 0;
                    p->sync_time = 0.0f;
                } else {
                    p->state = SYNC_STATE_OPENED;
                }
            }
            break;
        case SYNC_STATE_CLOSING:
            p->timer += static_cast<REAL>(dt);
            token = p->DeadBus != 0;
            if (p->CbAuxSw) {
                p->state = SYNC_STATE_CLOSED;
            } else if (p->ManualOpen) {
                // The operator withdrew the close: not a failure of the breaker.
                start_matching(p);
            } else if (reached(p->timer, p->SvHoldTime, dt)) {
                p->timer = 0.0f;
                p->state = p->attempts >= p->CloseAttemptsSp ? SYNC_STATE_FAULT : SYNC_STATE_RECLOSE;
            }
            break;
        case SYNC_STATE_RECLOSE:
            p->timer += static_cast<REAL>(dt);
            if (reached(p->timer, p->RecloseDelaySp, dt)) start_matching(p);
            break;
        case SYNC_STATE_FAULT:
        case SYNC_STATE_TIMEOUT:
        case SYNC_STATE_OPENED:
            break;
        default: {  // matching, dwell or dead bus
            if (p->CbAuxSw) {
                p->state = SYNC_STATE_CLOSED;
                break;
            }
            const bool gen_ok = p->GenVoltOk && !p->DeadGen;
            if (p->DeadBus) {
                if (p->DeadbusEnableSp && gen_ok && may_close) {
                    p->state = SYNC_STATE_DEADBUS;
                    token = true;
                    if (p->TokenStatus) {
                        p->state = SYNC_STATE_CLOSING;
                        p->timer = 0.0f;
                        ++p->attempts;
                    }
                } else {
                    start_matching(p);
                }
                break;
            }
            p->sync_time += static_cast<REAL>(dt);
            if (p->SyncTimeoutSp > 0 && reached(p->sync_time, p->SyncTimeoutSp, dt)) {
                p->state = SYNC_STATE_TIMEOUT;
                break;
            }
            if (matching) {
                const double err = p->SvPhaseMatch == 2 ? p->SvSlipFreqRefSp - slip
                                                        : -(p->SyncStability * slip + phase / 360.0);
                p->speed_bias += static_cast<REAL>(p->SyncGain * err * dt);
                const double dead = p->SvSlipWindowSp / 2.0;
                raise_speed = err > dead;
                lower_speed = err < -dead;
                if (p->VoltageMatchSp && std::fabs(volt_diff) > p->SvVoltageWindow / 2.0 && p->VoltRampTm > 0.0f) {
                    const double step = 100.0 / p->VoltRampTm * dt;
                    p->volt_bias += static_cast<REAL>(volt_diff > 0.0 ? step : -step);
                    raise_volt = volt_diff > 0.0;
                    lower_volt = volt_diff < 0.0;
                }
            }
            const double contact_phase = phase + 360.0 * slip * p->SvBreakerDelaySp;
            const bool in_window = gen_ok && std::fabs(slip) <= p->SvSlipWindowSp &&
                                   std::fabs(volt_diff) <= p->SvVoltageWindow &&
                                   std::fabs(contact_phase) <= p->SvMaxPhaseSp;
            if (!in_window) {
                p->state = SYNC_STATE_MATCHING;
                break;
            }
            if (p->state != SYNC_STATE_DWELL) {
                p->state = SYNC_STATE_DWELL;
                p->timer = 0.0f;
            } else {
                p->timer += static_cast<REAL>(dt);
            }
            if (may_close && reached(p->timer * 1000.0, p->SvDwellSp, dt * 1000.0)) {
                p->state = SYNC_STATE_CLOSING;
                p->timer = 0.0f;
                ++p->attempts;
            }
            break;
        }
        }
    }
    p->last_mode = mode;

    const bool closing = p->state == SYNC_STATE_CLOSING;
    put(p->BkrCloseRelay, closing || (p->state == SYNC_STATE_CLOSED && p->BreakerType == 2 && !p->ManualOpen));
    put(p->OpenBkr, p->ManualOpen && p->CbAuxSw);
    put(p->TokenCommand, token || p->state == SYNC_STATE_DEADBUS);
    put(p->SpeedRaise, raise_speed);
    put(p->SpeedLower, lower_speed);
    put(p->VoltRaise, raise_volt);
    put(p->VoltLower, lower_volt);
    put(p->SyncBias, p->speed_bias);
    put(p->VoltBias, p->volt_bias);
    put(p->SyncTimeout, p->state == SYNC_STATE_TIMEOUT);
    put(p->CloseFault, p->state == SYNC_STATE_FAULT);
    if (p->StateOut != nullptr) *p->StateOut = p->state;
}
