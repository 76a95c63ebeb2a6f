/* Orvant II engine speed inputs: the tooth timers of the on-board speed channels
 * (0 for DSS_1, 1 for DSS_2) sampled every few teeth, averaged, and optionally
 * corrected by a bias per sample for an uneven wheel. */
#ifndef BZENGINESPEED_H
#define BZENGINESPEED_H

#include "qxos.h"

/* Sample status of IsSpeedNew. */
#define SS_SPEED_NEW 1
#define SS_SPEED_OLD 0
#define SS_SPEED_ERROR -1
#define SS_SPEED_NEW_ERROR -2
#define NUM_SMPL_MAX 50

#ifdef __cplusplus
extern "C" {
#endif

/* Configures channel `channel` for a wheel of `teeth` teeth and `revs` revolutions
   per engine cycle: `samples` samples per cycle (each of teeth x revs / samples
   teeth), averaged over the last `depth` samples; `probe` 1 magnetic pickup, 2
   proximity probe; `period_ms` the period of the reading rate group; `adaptive`
   TRUE keeps a bias per sample (AdaptiveAlgorythmUpdate). */
void InitSpeedInput(short channel, int teeth, int revs, int probe, int samples, int depth, int period_ms,
                    int adaptive);
/* SS_SPEED_NEW when a sample closed since the last call, SS_SPEED_OLD when none
   did (a sample longer than the time-out is none), SS_SPEED_ERROR once no tooth
   has come for the time-out (250 ms) and until the next tooth, or when the channel
   is not configured, SS_SPEED_NEW_ERROR for the first tooth after such a loss
   (the wheel moves, too slowly to be timed). */
int IsSpeedNew(int channel);
/* The averaged tooth frequency in Hz (teeth per second); 0 while lost. */
REAL ReadSpeedInput(int channel);
/* Its rate of change between the last two samples, Hz per second. */
REAL ReadDerivativeInput(int channel);
/* Closes a sample every `teeth` teeth from now on (1: every tooth). */
void UpdateTPUCount(int teeth, int channel);
/* Moves the bias of the last sample by `gain` (0 to 1) towards the value that makes
   it equal to the average; channels configured adaptive only. */
void AdaptiveAlgorythmUpdate(int channel, REAL gain);

/* Misfire detection, which this board does not offer: declared, never defined. */
extern void TriggerMisfireActivation(uint16 TeethPerCycle, uint16 CylCount, float TPUTimerFreq, uint8 Is24BitPeriod, uint8 channel);
extern void TriggerMisfireDeActivation(uint8 channel);

#ifdef __cplusplus
}
#endif

#endif
