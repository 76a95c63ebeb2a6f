/* The model routines of the simulation model library, which the generated models of
 * the simulation library call (their declarations are also written into tmp_copy.cpp). */
#ifndef SIM_OP_H
#define SIM_OP_H

typedef unsigned short sim_word;

#ifdef __cplusplus
extern "C" {
#endif

extern unsigned short MisfireNewSpeed;

/* Field-bus analog input: the engineering value *val scaled to the raw register
 * value (eng_lo..eng_hi to raw_lo..raw_hi, after gain and offset); type 1 stores a
 * signed word, 0 an unsigned one. */
void FbusAi(float *val, float gain, float offset, float eng_hi, float eng_lo, float raw_hi, float raw_lo, float type,
            sim_word *vmeAddr);
/* Field-bus analog output: the raw register value scaled back to engineering units. */
void FbusAo(float *val, float gain, float offset, float eng_hi, float eng_lo, float raw_hi, float raw_lo,
            sim_word *vmeAddr);
/* Watchdog status word: the host's override value, 0 = OK. */
void WatchDog(float *wd_ovrd, sim_word *Wd);
/* CAN data items (tools/simulation/can_models.c): a received item's host value into
 * its register pair, a transmitted item's register pair into the host's value. */
void CanReadA(float *in, sim_word *ValAddrLo, sim_word *ValAddrHi);
void CanReadI(float *in, sim_word *ValAddrLo, sim_word *ValAddrHi);
void CanWriteA(float *out1, sim_word *ValAddrHi, sim_word *ValAddrLo);
void CanWriteI(float *out1, sim_word *ValAddrHi, sim_word *ValAddrLo);

/* Analog combo module channels (tools/simulation/orv_models.c). The host's value is
 * the block's output in its units; kep_units is the block's TEMP_UNITS (1 F), units
 * the host's (0 C, 1 F). */
void Ai_420_Orv(float *in, float gain, float offset, float val_lo, float val_hi, sim_word *ValAddr, int modFault);
void Ai_420_Orv_R5200(float *in, float gain, float offset, float val_lo, float val_hi, sim_word *ValAddrHi,
                      sim_word *ValAddrLo, int modFault);
void Ao_420_Orv_R5200(float *out, float gain, float offset, float val_4, float val_20, int fault, sim_word *outAddrHi,
                      sim_word *outAddrLo, sim_word *CurrAddrHi, sim_word *CurrAddrLo, sim_word *FltAddr, int modFault);
void Ai_Cj_Orv(float *in, int kep_units, int units, float gain, float offset, sim_word *ValAddr, int modFault);
void Ai_Tc_Orv(float *in, int kep_units, int units, int type, float gain, float offset, sim_word *ValAddr,
               int modFault);
void Ai_Rtd_Orv(float *in, int kep_units, int units, int type, int curve, float gain, float offset, sim_word *ValAddr,
                int modFault);
void TSS_Orv(float *spd_in, float *deriv_in, float max_speed, float gear_ratio, int num_teeth, sim_word *FreqRange,
             sim_word *Spd_Hi, sim_word *Spd_Lo, sim_word *Deriv_Hi, sim_word *Deriv_Lo, sim_word *SpdDeriv_Hi,
             sim_word *SpdDeriv_Lo, sim_word *Status, int modFault);
void Ao_420_Orv(float *out, float gain, float offset, float val_4, float val_20, sim_word *outAddr, int modFault);

#ifdef __cplusplus
}
#endif

#endif
