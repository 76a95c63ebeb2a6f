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
/* Field-bus analog output: the raw register value scaled back to engineering units
 * and freed of gain and offset, the value of the block's channel. */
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
/* The analog I/O node's points (tools/simulation/fx_aio_models.c): an input's host
 * value and fault into the node's word and fault register (conf 1 current, 2
 * voltage), an output's word into the host's value, its read-back and fault. */
void FX_AI(float *in, float *in3, float gain, float offset, int conf, float val_min, float val_max, sim_word *Val,
           sim_word *FaultAddr);
void FX_AO_420(float *out, float gain, float offset, float val_4, float val_20, int sd, float fault, sim_word *outAddr,
               sim_word *ReadBack, sim_word *fltAddr);

/* CANopen I/O node channels (tools/simulation/fx_models.c): an RTD or thermocouple
 * value (kep_units the point's units, tempType the host's: 0 C, 1 F, 2 ohms or the
 * EMF), a binary input's bit, a binary output's command and read-back. */
void FX_RTD(float *in, float *in3, float gain, float offset, int kep_units, int tempType, int ohms, int curve,
            sim_word *Val, sim_word *FaultAddr);
void FX_TC(float *in, float *in4, float *in3, float gain, float offset, int kep_units, int tcType, int tempType,
           sim_word *Val, sim_word *FaultAddr, sim_word *CJAddr);
void FX_BI(float *out, int chan, sim_word *ReadBack);
void FX_BO(float *out, sim_word *outAddr, sim_word *ReadBack, sim_word ReadBackError);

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

/* Engine speed input of the CPU board: speed and derivative in the block's units
 * (Hz_Rpm 1: RPM of Num_Teeth teeth) and the new-sample flag. */
void Ai_Mpu_Eng(float *in1, float *in2, float *in3, int Num_Teeth, int Hz_Rpm, sim_word *FreqAddrHi,
                sim_word *FreqAddrLo, sim_word *DerivAddrHi, sim_word *DerivAddrLo, sim_word *NewSpeedAddr,
                int modFault);

/* Power-sensing module: the bias outputs' 16.16 percentage back to the block's
 * input, and a PT/CT channel's measurement bank from the host's values
 * (tools/simulation/orv_models.c). */
void Ao_Sb_Orv(float *out, float gain, float offset, float val_min, float val_max, int type, sim_word *outAddrHi,
               sim_word *outAddrLo, int modFault);
void Ao_Vb_Orv(float *out, float gain, float offset, float val_min, float val_max, int type, sim_word *outAddrHi,
               sim_word *outAddrLo, int modFault);
void PtCt(float *val1, float *val2, float *val3, float *val4, float *val5, float *val6, float *val7, float *val8, float *val9, float *val10, float *val11, float *val12, float *val13, int chan,
          sim_word *PtUnitsAddr, sim_word *CtUnitsAddr, sim_word *PwrUnitsAddr, sim_word *DeadBusAddr,
          sim_word *InputSwapAddr, sim_word *FreqAddrHi, sim_word *FreqAddrLo, sim_word *PTAAddrHi,
          sim_word *PTAAddrLo, sim_word *PTBAddrHi, sim_word *PTBAddrLo, sim_word *PTCAddrHi, sim_word *PTCAddrLo,
          sim_word *VAveAddrHi, sim_word *VAveAddrLo, sim_word *CTAAddrHi, sim_word *CTAAddrLo, sim_word *CTBAddrHi,
          sim_word *CTBAddrLo, sim_word *CTCAddrHi, sim_word *CTCAddrLo, sim_word *IAveAddrHi, sim_word *IAveAddrLo,
          sim_word *WAAddrHi, sim_word *WAAddrLo, sim_word *WBAddrHi, sim_word *WBAddrLo, sim_word *WCAddrHi,
          sim_word *WCAddrLo, sim_word *VAAAddrHi, sim_word *VAAAddrLo, sim_word *VABAddrHi, sim_word *VABAddrLo,
          sim_word *VACAddrHi, sim_word *VACAddrLo, sim_word *VARAAddrHi, sim_word *VARAAddrLo, sim_word *VARBAddrHi,
          sim_word *VARBAddrLo, sim_word *VARCAddrHi, sim_word *VARCAddrLo, sim_word *PFAAddrHi, sim_word *PFAAddrLo,
          sim_word *PFBAddrHi, sim_word *PFBAddrLo, sim_word *PFCAddrHi, sim_word *PFCAddrLo, sim_word *WTotalAddrHi,
          sim_word *WTotalAddrLo, sim_word *VATotalAddrHi, sim_word *VATotalAddrLo, sim_word *VARTotalAddrHi,
          sim_word *VARTotalAddrLo, sim_word *PFTotalAddrHi, sim_word *PFTotalAddrLo, sim_word *PhaseAAddrHi,
          sim_word *PhaseAAddrLo, sim_word *PhaseBAddrHi, sim_word *PhaseBAddrLo, sim_word *PhaseCAddrHi,
          sim_word *PhaseCAddrLo, sim_word *LCK0AddrHi, sim_word *LCK0AddrLo, sim_word *PTAGainAddrHi,
          sim_word *PTAGainAddrLo, sim_word *PTBGainAddrHi, sim_word *PTBGainAddrLo, sim_word *PTCGainAddrHi,
          sim_word *PTCGainAddrLo, sim_word *PTRatioAddrHi, sim_word *PTRatioAddrLo, sim_word *PTHwRangeAddr,
          sim_word *CTAGainAddrHi, sim_word *CTAGainAddrLo, sim_word *CTBGainAddrHi, sim_word *CTBGainAddrLo,
          sim_word *CTCGainAddrHi, sim_word *CTCGainAddrLo, sim_word *CTRatioAddrHi, sim_word *CTRatioAddrLo,
          sim_word *NegPHVoltAddrHi, sim_word *NegPHVoltAddrLo, sim_word *NegPHCurrAddrHi, sim_word *NegPHCurrAddrLo,
          sim_word *THDCurrAddrHi, sim_word *THDCurrAddrLo, sim_word *THDVoltAddrHi, sim_word *THDVoltAddrLo,
          sim_word *LineCfgAddr, sim_word *Phase3Addr, sim_word *SmplTypeAddr, sim_word *RotTypeAddr,
          sim_word *SysFreqAddr, int modFault);

#ifdef __cplusplus
}
#endif

#endif
