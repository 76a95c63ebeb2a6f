# Board, chassis and I/O channel templates: boards, modules and their channel
# blocks, field-bus I/O blocks, load-sharing network blocks, module fault and clock.
# Positions count from 0 over field and group rows; help rows and group members
# take none.

template ACT_ORV ANOUT
description Orvant Actuator Output
about Actuator current output of the Orvant II CPU board (ACT_1, ACT_2): turns a demand in percent (limited to −10 to 110 %) into a drive current between `MA_0` and `MA_100` on a 0-20 or 0-200 mA driver, with dither and shutdown, and reports the filtered read-back currents and read-back faults. A block that no CPU-board slot names ends the run with exit code 2.
generator gen_act_orv
parent CPU_RZ5200 orv_cpu::act sim_orv::cpu_act ACT_1..ACT_2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; also handed to the driver at start-up for its read-back checks.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field IN | Input (%) | < | NTCW | A |  |  | !
means The demand in percent (0 % gives `MA_0`, 100 % `MA_100`), limited to −10 to 110 %.
# pos 3
field ACT_ORV | Output Display | > |  | A |  |  | #
means The demand after the −10 to 110 % limit, before gain and offset.
# pos 4
field RDBK_SRC | Source Current Readback (mA) | > |  | A |  |  | #
means Filtered source-side read-back current, in mA.
# pos 5
field RDBK_RET | Return Current Readback (mA) | > |  | A |  |  | #
means Filtered return-side read-back current, in mA.
# pos 6
field CONF | Configuration (0=0-20 mA, 1=0-200 mA) | < | NTCW | I | 1 |  | #
means Driver range: 1 0-200 mA, any other value 0-20 mA; selects the mA-to-output slope and the limit of `MA_100`.
# pos 7
field SD | Shutdown | < | NTCW | B | FALSE |  | #
means Shutdown: while TRUE the driver is shut down (no drive current); the read-back check then only looks for unexpected current.
# pos 8
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
means Offset of the trim step on the limited demand: demand = `OFFSET` + `GAIN` × percent. With 0 and `GAIN` 1 (both constant) no trim is written.
# pos 9
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
means Gain of the trim step, applied to the limited demand before `OFFSET` is added.
# pos 10
field DITHER | Dither (mA) | < | NTCW | A | 0.0 |  | #
means Dither amplitude in mA added by the driver; 0 or less gives none.
# pos 11
field MA_0 | Current at 0% (mA) | < | NTCW | A |  |  | !
means Drive current in mA at 0 %. Connected, values below 0 are taken as 0; a constant is taken as it stands.
# pos 12
field MA_100 | Current at 100% (mA) | < | NTCW | A |  |  | !
means Drive current in mA at 100 %. Connected, it is limited to 230 mA (200-mA range) or 31 mA (20-mA range) and to at least `MA_0`; a constant is taken as it stands.
# pos 13
field ACT_FAULT | Actuator Fault | > |  | B |  |  | #
means TRUE while either read-back (source or return) is in fault.
# pos 14
field RB_SRC_FLT | Source Readback Fault | > |  | B |  |  | #
means Source read-back fault: TRUE once the source current has deviated from the demand beyond the driver's tolerance band for more than five passes; one good pass clears it.
# pos 15
field RB_RET_FLT | Return Readback Fault | > |  | B |  |  | #
means Return read-back fault: the same test on the return current.
# pos 16
field K_OFFSET | Scale Offset | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 17
field K_SLOPE | Scale Slope | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 18
field MA_0_T | Last MA_0 | = |  | A |  |  | #
means `MA_0` as last taken (limited when connected): the current at 0 % used by the demand; updated when `MA_0`, `MA_100` or `CONF` changes.
# pos 19
field MA_100_T | Last MA_100 | = |  | A |  |  | #
means `MA_100` as last taken (limited when connected): the current at 100 % used by the demand.
# pos 20
field CONF_T | Last CONF | = |  | I |  |  | #
means Last `CONF` seen, for the change test of the range.
end

template AI_420_ORV ANIN
description Orvant 4-20 mA Analog Input
about 4-20 mA analog input channel of the Orvant II chassis (CPU board AI_1 to AI_6, or combo module AI_1 to AI_15): scales the loop current linearly to engineering units between `VAL_LO` (4 mA) and `VAL_HI` (20 mA), applies gain and offset, flags a failed channel or module and keeps a high and a low latching limit alarm in milliamperes. A block that no board slot names ends the run with exit code 2.
generator gen_ai_420_orv
parent CPU_RZ5200 orv_cpu::ai_420 sim_orv::cpu_ai_420 AI_1..AI_6
parent ORV_COMBO orv_combo::ai_420 sim_orv::ai_420 AI_1..AI_15
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; on a combo module it is also loaded into the channel's rate-group register at start-up.
# pos 1
field AI_420_ORV | Value (Engineering Units) | > |  | A |  |  | #
means The channel's value in engineering units: `K_OFFSET` + `K_SLOPE` × the current (calibrated mA on the CPU board, raw counts on a combo module), then `GAIN` and `OFFSET` applied.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field VAL_LO | Value at 4 mA | < | NTCW | A |  |  | !
means Value in engineering units at 4 mA; a change recomputes the scale (`K_SLOPE`, `K_OFFSET`).
# pos 4
field VAL_HI | Value at 20 mA | < | NTCW | A |  |  | !
means Value in engineering units at 20 mA; a change recomputes the scale.
# pos 5
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
means Offset of the trim step: output = `OFFSET` + `GAIN` × scaled value. With 0 and `GAIN` 1 (both constant) no trim code is written.
# pos 6
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
means Gain of the trim step, applied to the scaled value before `OFFSET` is added.
# pos 7
field LATCH_DLY | Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
means Delay, in milliseconds, for which the current must stay beyond a set point before that latch sets; a constant 0 sets the latch on the first such pass.
# pos 8
field LO_SP_MA | Low Set Point (mA) | < | NTCW | A |  |  | !
means Low set point in milliamperes: `LO_LATCH` sets once the loop current is below it for `LATCH_DLY`. The current compared is the calibrated mA (negative read as 0) on the CPU board and 0.000381 mA per raw count on a combo module, before gain and offset.
# pos 9
field LO_LATCH | Low Latch | > |  | B |  |  | #
means Low latch: TRUE once the current has been below `LO_SP_MA` for `LATCH_DLY`; cleared as `RST` says.
# pos 10
field HI_SP_MA | High Set Point (mA) | < | NTCW | A |  |  | !
means High set point in milliamperes: `HI_LATCH` sets once the loop current (as for `LO_SP_MA`) is at or above it for `LATCH_DLY`.
# pos 11
field HI_LATCH | High Latch | > |  | B |  |  | #
means High latch: TRUE once the current has been at or above `HI_SP_MA` for `LATCH_DLY`; cleared as `RST` says.
# pos 12
field LATCH_OR | High or Low Latch | > |  | B |  |  | #
means TRUE while `HI_LATCH` or `LO_LATCH` is set, on a combo module also while the module has failed; written only together with the latch code.
# pos 13
field FAULT | Channel Fault | > |  | B |  |  | #
means Channel fault: on the CPU board set by the board's analog-input read; on a combo module TRUE while the module has failed (its reading is then taken as 0 counts). FALSE at start-up.
# pos 14
field OVRD | Low Latch Override | < | NTCW | B | FALSE |  | #
means Low latch override: connected, the low latch is checked only while it is FALSE; a constant TRUE leaves out the low latch.
# pos 15
field RST | Latch Reset | < | NTCW | B | FALSE |  | #
means Latch reset. Connected: a set latch clears on a pass where the current is back within its set point and `RST` is TRUE; constant TRUE: it clears as soon as the current is back; any other constant: it stays set until restart. `RST` and `OVRD` both constant TRUE leave out all latch code.
# pos 16
field LO_DLY | Low Latch Delay Timer | = |  | A |  |  | #
means Low latch delay timer: the milliseconds the current has been below `LO_SP_MA` (grows by the group period per pass); back to 0 when the current returns, unless `RST` is a constant other than TRUE.
# pos 17
field HI_DLY | High Latch Delay Timer | = |  | A |  |  | #
means High latch delay timer: the milliseconds the current has been at or above `HI_SP_MA`; back to 0 when the current returns, unless `RST` is a constant other than TRUE.
# pos 18
field K_OFFSET | Scale Offset | = |  | A |  |  | #
means Scale offset, recomputed when `VAL_LO` or `VAL_HI` changes: `VAL_HI` − 20 × `K_SLOPE` on the CPU board, `VAL_HI` − 52428 × `K_SLOPE` on a combo module.
# pos 19
field K_SLOPE | Scale Slope | = |  | A |  |  | #
means Scale slope, recomputed when `VAL_LO` or `VAL_HI` changes: (`VAL_HI` − `VAL_LO`) / 16 per mA on the CPU board, (`VAL_HI` − `VAL_LO`) / 41942.4 per count on a combo module (4 mA is 10485.6 counts, 20 mA 52428).
# pos 20
field IN_TYPE_T | Input Type | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 21
field VAL_LO_T | Last VAL_LO | = |  | A |  |  | #
means Last `VAL_LO` seen: the scale is recomputed on a pass where `VAL_LO` differs from it.
# pos 22
field VAL_HI_T | Last VAL_HI | = |  | A |  |  | #
means Last `VAL_HI` seen: the scale is recomputed on a pass where `VAL_HI` differs from it.
# pos 23
field RAW | Raw Reading | = |  | A |  |  | #
means CPU board only: the loop current in milliamperes that the rate group's I/O gathering reads before the pass, before calibration.
end

template AI_CJ_ORV ANIN
description Orvant Cold Junction Input
about Cold-junction temperature sensor of the Orvant II analog combo module (slot AI_16): converts the raw reading to degrees C (0.00763 per count − 300.01) or F, applies gain and offset and keeps a high and a low latching limit alarm. A block that no combo module names ends the run with exit code 2.
generator gen_ai_cj_orv
parent ORV_COMBO orv_combo::ai_cj sim_orv::ai_cj AI_16
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; also loaded into the module's cold-junction rate-group register at start-up.
# pos 1
field AI_CJ_ORV | Temperature | > |  | A |  |  | #
means The cold-junction temperature in the unit `TEMP_UNITS` chooses, after gain and offset; a failed module reads as raw 0.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field TEMP_UNITS | Temperature Units (1=F, 2=C) | < | NTCW | I |  |  | !
means Unit of the output: 1 degrees Fahrenheit, any other value degrees Celsius.
# pos 4
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
means Offset of the trim step: output = `OFFSET` + `GAIN` × temperature. With 0 and `GAIN` 1 (both constant) no trim code is written.
# pos 5
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
means Gain of the trim step, applied to the temperature before `OFFSET` is added.
# pos 6
field LATCH_DLY | Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
means Delay, in milliseconds, for which the output must stay beyond a set point before that latch sets; a constant 0 sets the latch on the first such pass.
# pos 7
field LO_SP | Low Set Point | < | NTCW | A |  |  | !
means Low set point, in the output's unit: `LO_LATCH` sets once the output is below it for `LATCH_DLY`.
# pos 8
field LO_LATCH | Low Latch | > |  | B |  |  | #
means Low latch: TRUE once the output has been below `LO_SP` for `LATCH_DLY`; cleared as `RST` says.
# pos 9
field HI_SP | High Set Point | < | NTCW | A |  |  | !
means High set point, in the output's unit: `HI_LATCH` sets once the output is at or above it for `LATCH_DLY`.
# pos 10
field HI_LATCH | High Latch | > |  | B |  |  | #
means High latch: TRUE once the output has been at or above `HI_SP` for `LATCH_DLY`; cleared as `RST` says.
# pos 11
field LATCH_OR | High or Low Latch | > |  | B |  |  | #
means TRUE while `HI_LATCH` or `LO_LATCH` is set or the module has failed; written only together with the latch code.
# pos 12
field OVRD | Low Latch Override | < | NTCW | B | FALSE |  | #
means Low latch override: connected, the low latch is checked only while it is FALSE; a constant TRUE leaves out the low latch.
# pos 13
field RST | Latch Reset | < | NTCW | B | FALSE |  | #
means Latch reset. Connected: a set latch clears on a pass where the output is back within its set point and `RST` is TRUE; constant TRUE: it clears as soon as the output is back; any other constant: it stays set until restart. `RST` and `OVRD` both constant TRUE leave out all latch code.
# pos 14
field ERROR | Error Code | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 15
field LO_DLY | Low Latch Delay Timer | = |  | A |  |  | #
means Low latch delay timer: the milliseconds the output has been below `LO_SP` (grows by the group period per pass); back to 0 when it returns, unless `RST` is a constant other than TRUE.
# pos 16
field HI_DLY | High Latch Delay Timer | = |  | A |  |  | #
means High latch delay timer: the milliseconds the output has been at or above `HI_SP`; back to 0 when it returns, unless `RST` is a constant other than TRUE.
end

template AI_MPU_ENG ANIN
description Engine Magnetic Pickup Speed Input
about Engine speed input from a magnetic pickup or proximity probe on a gear (CPU_RZ5200 field DSS_1 or DSS_2): the board's tooth timers close a sample every few teeth by the chosen scheme; the block gives speed in RPM or Hz, its derivative, minimum speed, optional adaptive bias, creep detection and (with ORVANT_II) an open-wire check. It must run at 20 ms or faster (else exit code 2).
generator gen_ai_mpu_eng
parent CPU_RZ5200 orv_cpu::speed sim_orv::cpu_mpu_eng DSS_1..DSS_2
help FUNC_TYPE 1: speed every 1/16 revolution, averaged with the previous 15 samples
help FUNC_TYPE 2: not supported
help FUNC_TYPE 3: speed every SAMPLES teeth group, averaged with the previous samples
help FUNC_TYPE 4: speed every tooth, for slow engines
help FUNC_TYPE 5: adaptive speed sensor, speed every SAMPLES with a bias per sample
help RATEGRP must be 20 ms or faster
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; 20 ms or faster, a slower group ends the run with exit code 2. The period is handed to the speed channel at start-up.
# pos 1
field AI_MPU | Speed | > |  | A |  |  | #
means The speed, in the unit `HZ_RPM` chooses; 0.0 below minimum speed, on the first new sample after minimum speed and on a sample error.
# pos 2
field AI_MPU_MON | Unfiltered Speed Monitor | > |  | A |  |  | #
means The unfiltered speed of the latest new sample (no minimum-speed substitution); 0.0 on a sample error.
# pos 3
field DERIV | Speed Derivative | > |  | A |  |  | #
means The speed derivative read with each new sample (per second, in the unit of the output); 0.0 on a sample error.
# pos 4
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code and its sample reading in the group's I/O gathering run only on passes where it is TRUE; a constant other than TRUE leaves the block without code.
# pos 5
field MIN_SPD_SP | Minimum Speed Set Point | < | NTCW | I | 1 | (1 25000) | #
means Minimum speed set point, in the output's unit: a new sample below it gives `MIN_SPEED` TRUE and output 0.0.
# pos 6
field MIN_SPEED | Below Minimum Speed | > |  | B |  |  | #
means TRUE below minimum speed (from start-up, after a sample below `MIN_SPD_SP` and on a sample error); the first new sample above the set point clears it and is itself discarded.
# pos 7
field PROB_TYPE | Probe Type (1=magnetic pickup, 2=proximity) | : |  | I | 1 | (1 2) | #
means Probe: 1 magnetic pickup, 2 proximity probe; configures the speed channel at start-up, and only a magnetic pickup is checked for an open wire.
# pos 8
field FUNC_TYPE | Sampling Scheme | : |  | I | 1 | (1 5) | #
means Sampling scheme: 1 a sample every 1/16 of the cycle, averaged over 16; 3 a sample every `SAMPLES`-th part of the cycle, averaged over `SAMPLES`; 4 every tooth (slow engines); 5 adaptive, `SAMPLES` samples each with its own bias. A constant 2 or one outside 1 to 5 ends the run with exit code 2; a tunable value chooses at start-up (other values: scheme 4).
# pos 9
field INIT_FUNC | FUNC_TYPE at Start-up | = |  | I |  |  | #
means `FUNC_TYPE` as configured at start-up; with a tunable `FUNC_TYPE` the adaptive bias runs only while it is 5.
# pos 10
field NEW_SAMPLE | New Sample This Pass | > |  | B |  |  | #
means TRUE on a pass where a new speed sample arrived.
# pos 11
field HZ_RPM | Output Units | : |  | "RPM","HZ" |  |  | !
means Output unit: "HZ" the tooth frequency in Hz as the channel measures it; "RPM" that frequency × 60 / `NUM_TEETH` (speed and derivative).
# pos 12
field NUM_TEETH | Number of Teeth | : |  | I | 60 |  | #
means Number of teeth on the gear, for the channel's configuration and the RPM conversion.
# pos 13
field REVS_CYCL | Revolutions per Engine Cycle | : |  | I | 1 | (1 2) | #
means Revolutions per engine cycle (1 or 2): the channel's samples span `NUM_TEETH` × `REVS_CYCL` teeth.
# pos 14
field TEETH_OUT | Number of Teeth | > |  | I |  |  | #
means Copy of `NUM_TEETH`, set at start-up, for other blocks.
# pos 15
field ADPT_GAIN | Adaptive Gain | < | NTCW | A | 0.25 | (0.0 1) | #
means Gain (0 to 1) by which each new sample moves its bias toward the average, in scheme 5 with `ADPT_EN` TRUE and above minimum speed.
# pos 16
field ADPT_EN | Adaptive Bias Enable | < | NTCW | B | FALSE |  | #
means Enables the adaptive bias update (scheme 5 only; not in a simulation build).
# pos 17
field CREEP_EN | Creep Detection Enable | < | NTCW | B | FALSE |  | #
means Creep detection enable (only when connected): on its rising edge at minimum speed the channel switches to a sample every tooth and `CREEP_ACTV` sets; it ends when the speed leaves minimum or `CREEP_EN` turns FALSE.
# pos 18
field CREEP_RST | Creep Detection Reset | < | NTCW | B | FALSE |  | #
means Resets `CREEP` while TRUE and `CREEP_EN` is FALSE.
# pos 19
field CRP_LTCH | Creep Enable Latch | = |  | B |  |  | #
means Edge latch of `CREEP_EN`: TRUE from the pass it was seen TRUE until it is FALSE again.
# pos 20
field CREEP_ACTV | Creep Detection Active | > |  | B |  |  | #
means TRUE while creep detection runs (a sample every tooth at minimum speed).
# pos 21
field CREEP | Creep Detected | > |  | B |  |  | #
means Creep detected, latched: set by a new sample, or a first tooth after a loss, while `CREEP_ACTV` is TRUE; cleared by `CREEP_RST`.
# pos 22
field TEETH_SMPL | Teeth per Sample | = |  | I |  |  | #
means Teeth per sample of the chosen scheme, set at start-up; restored to the channel when creep detection ends.
# pos 23
field RAW | Last Speed Sample | = |  | A |  |  | #
means The latest speed sample read by the group's I/O gathering (converted to RPM when chosen).
# pos 24
field RAW1 | Spare | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 25
field RAWINT | Sample Status | = |  | I |  |  | #
means Sample status read by the group's I/O gathering: 1 new sample, 0 none, −1 no tooth for 250 ms (or the channel not configured), −2 first tooth after such a loss.
# pos 26
field SAMPLES | Samples per Revolution | : |  | I | 8 | (2 16) | #
means Samples per cycle in schemes 3 and 5 (2 to 16).
# pos 27
field AMPL_DELTA | Amplitude Change Tolerance (%/sec) | < | NTCW | A | 100 | (0 100000) | #
means Not used: the block's code neither reads nor writes it.
# pos 28
field RST_SS_FLT | Speed Signal Fault Reset | < | NTCW | B | FALSE |  | #
means Resets `SS_FAULT` while TRUE, once the pickup wire is whole again (with an ORVANT_II chassis).
# pos 29
field SS_FAULT | Speed Signal Fault | > |  | B |  |  | #
means Speed-signal fault (with an ORVANT_II chassis): TRUE while the open-wire detector shows an open magnetic pickup, then held until `RST_SS_FLT`.
# pos 30
field MON_P1 | Production Monitor Value | > |  | A |  |  | #
means With an ORVANT_II chassis: the open-wire detector level of the channel, 1.0 open, 0.0 whole.
# pos 31
field AMPL_DERIV | Amplitude Derivative | > |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 32
field MF_ENABLE | Misfire Enable | < | NTCW | B | FALSE |  | #
means Misfire detection is not supported: connected or the constant TRUE, the run ends with exit code 2.
# pos 33
field MISFIRE | Misfire | > |  | A |  |  | #
means Never written: misfire detection is not supported (see `MF_ENABLE`).
state
end

template AI_PRESS ANIN
description Pressure Input Channel
about Pressure input channel on the pressure module of the Orvant II chassis (address 16, up to 15 channels, placed in block-name order): reads the value (65535 counts read 1024), the status bits and the module's update counter, supervises the update with a software watchdog and keeps a high and a low latching limit. Without ORVANT_II, for a 16th channel or in simulation: exit code 2.
generator gen_ai_press
prepass place_pressure_channel pressure 1
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; it sets the watchdog limit (2 × frames + 2) and the latch timer step.
# pos 1
field AI_PRESS | Pressure | > |  | A |  |  | #
means The pressure: 1024 / 65535 per count of the channel's raw value (0 while the module has failed).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field COMM_ERR | Communication Error | > |  | B |  |  | #
means Communication error: TRUE while any of bits 0 to 2 of the channel's status word is set.
# pos 4
field ENV_FAULT | Sensor Over Temperature | > |  | B |  |  | #
means Sensor over-temperature: TRUE while bit 3 of the channel's status word is set.
# pos 5
field LATCH_DLY | Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
means Delay, in milliseconds, for which the pressure must stay beyond a set point before that latch sets; a constant 0 sets the latch on the first such pass.
# pos 6
field LO_SP | Low Set Point | < | NTCW | A |  |  | !
means Low set point: `LO_LATCH` sets once the pressure is below it for `LATCH_DLY`.
# pos 7
field LO_LATCH | Low Latch | > |  | B |  |  | #
means Low latch: TRUE once the pressure has been below `LO_SP` for `LATCH_DLY`; cleared as `RST` says.
# pos 8
field HI_SP | High Set Point | < | NTCW | A |  |  | !
means High set point: `HI_LATCH` sets once the pressure is at or above it for `LATCH_DLY`.
# pos 9
field HI_LATCH | High Latch | > |  | B |  |  | #
means High latch: TRUE once the pressure has been at or above `HI_SP` for `LATCH_DLY`; cleared as `RST` says.
# pos 10
field LATCH_OR | High or Low Latch or Fault | > |  | B |  |  | #
means TRUE while `HI_LATCH`, `LO_LATCH` or `FAULT` is set; written only together with the latch code.
# pos 11
field OVRD | Low Latch Override | < | NTCW | B | FALSE |  | #
means Low latch override: connected, the low latch is checked only while it is FALSE; a constant TRUE leaves out the low latch.
# pos 12
field RST | Latch Reset | < | NTCW | B | FALSE |  | #
means Latch reset. Connected: a set latch clears on a pass where the pressure is back within its set point and `RST` is TRUE; constant TRUE: it clears as soon as the pressure is back; any other constant: it stays set until restart. `RST` and `OVRD` both constant TRUE leave out all latch code.
# pos 13
field ERROR | Watchdog Miss Counter | = |  | I |  |  | #
means Watchdog miss count: passes in a row (up to 4) on which the module's update counter stood still or jumped by the limit or more; above 3 sets `FAULT`; a good update clears it.
# pos 14
field LO_DLY | Low Latch Delay Timer | = |  | A |  |  | #
means Low latch delay timer: the milliseconds the pressure has been below `LO_SP`; back to 0 when it returns, unless `RST` is a constant other than TRUE.
# pos 15
field HI_DLY | High Latch Delay Timer | = |  | A |  |  | #
means High latch delay timer: the milliseconds the pressure has been at or above `HI_SP`; back to 0 when it returns, unless `RST` is a constant other than TRUE.
# pos 16
field FAULT | Fault | > |  | B |  |  | #
means Channel fault: TRUE after more than three watchdog misses in a row; on a good update TRUE while bit 15 of the status word is clear.
# pos 17
field WATCH_DOG | Last Update Counter | = |  | I |  |  | #
means The module's update counter as read on the last pass.
end

# No field of this block type is known; one unnamed position stands for its field list.
template AI_PRES_P1 BOARD
description Pressure Input Board P1
about Pressure input board P1 (Pressure Input Board P1). No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2, and a chassis slot that names it ends the run with exit code 2. The pressure channels (AI_PRESS, AO_PRESS) sit on the main chassis's pressure module, which has no board block. Not further described.
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
means Unnamed position, the template's only field; no code reads or writes it.
end

# No field of this block type is known; one unnamed position stands for its field list.
template AI_PRES_P2 BOARD
description Pressure Input Board P2
about Pressure input board P2 (Pressure Input Board P2). No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2, and a chassis slot that names it ends the run with exit code 2. The pressure channels (AI_PRESS, AO_PRESS) sit on the main chassis's pressure module, which has no board block. Not further described.
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
means Unnamed position, the template's only field; no code reads or writes it.
end

# No field of this block type is known; one unnamed position stands for its field list.
template AI_PRES_P3 BOARD
description Pressure Input Board P3
about Pressure input board P3 (Pressure Input Board P3). No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2, and a chassis slot that names it ends the run with exit code 2. The pressure channels (AI_PRESS, AO_PRESS) sit on the main chassis's pressure module, which has no board block. Not further described.
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
means Unnamed position, the template's only field; no code reads or writes it.
end

# No field of this block type is known; one unnamed position stands for its field list.
template AI_PWM ANIN
description PWM Input
about PWM input (PWM Input). No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2. Not further described.
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block is placed in: the period of its task, in milliseconds.
state
end

template AI_RTD_ORV ANIN
description Orvant RTD Input
about Platinum RTD input of the Orvant II combo module (slots AI_12 to AI_15): sets the sensor type (100 or 200 ohm, American or European curve) at start-up, linearises the bridge reading, converts it through 64-segment tables to degrees C or F, then applies gain, offset, an optional lag and a high and a low latching alarm. A block that no combo module names ends the run with exit code 2.
generator gen_ai_rtd_orv
parent ORV_COMBO orv_combo::ai_rtd sim_orv::ai_rtd AI_1..AI_15
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; also loaded into the channel's rate-group register at start-up, and the time step of the lag.
# pos 1
field AI_RTD_ORV | Temperature | > |  | A |  |  | #
means The temperature in the unit `TEMP_UNITS` chooses, after gain, offset and (when `LAG_TAU` is active) the lag; a failed module reads as raw 0.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code. The sensor-type set-up runs in either case.
# pos 3
field RTD_TYPE | RTD Type (1=100 ohm, 2=200 ohm) | < | NTCW | I |  |  | !
means Sensor: 1 a 100-ohm RTD, any other value 200 ohm. Taken, with `CURVE`, into the channel's type register only until every rate group has run once (a later change is not applied).
# pos 4
field CURVE | RTD Curve (1=alpha 0.00392, 2=alpha 0.00385) | < | NTCW | I |  |  | !
means Curve: 1 American (alpha 0.00392), 2 European (alpha 0.00385); selects the conversion tables and, with `RTD_TYPE`, the channel's type code (10 to 13); taken only during start-up. A constant outside 1 to 2 ends the run with exit code 2.
# pos 5
field TEMP_UNITS | Temperature Units (1=F, 2=C) | < | NTCW | I |  |  | !
means Unit of the output: 1 degrees Fahrenheit, any other value degrees Celsius.
# pos 6
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
means Offset of the trim step: value = `OFFSET` + `GAIN` × temperature. With 0 and `GAIN` 1 (both constant) no trim code is written.
# pos 7
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
means Gain of the trim step, applied to the temperature before `OFFSET` is added.
# pos 8
field LATCH_DLY | Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
means Delay, in milliseconds, for which the value must stay beyond a set point before that latch sets; a constant 0 sets the latch on the first such pass.
# pos 9
field LO_SP | Low Set Point | < | NTCW | A |  |  | !
means Low set point, in the output's unit: `LO_LATCH` sets once the trimmed value (before the lag) is below it for `LATCH_DLY`.
# pos 10
field LO_LATCH | Low Latch | > |  | B |  |  | #
means Low latch: TRUE once the value has been below `LO_SP` for `LATCH_DLY`; cleared as `RST` says.
# pos 11
field HI_SP | High Set Point | < | NTCW | A |  |  | !
means High set point, in the output's unit: `HI_LATCH` sets once the trimmed value (before the lag) is at or above it for `LATCH_DLY`.
# pos 12
field HI_LATCH | High Latch | > |  | B |  |  | #
means High latch: TRUE once the value has been at or above `HI_SP` for `LATCH_DLY`; cleared as `RST` says.
# pos 13
field LATCH_OR | High or Low Latch | > |  | B |  |  | #
means TRUE while `HI_LATCH` or `LO_LATCH` is set or the module has failed; written only together with the latch code.
# pos 14
field OVRD | Low Latch Override | < | NTCW | B | FALSE |  | #
means Low latch override: connected, the low latch is checked only while it is FALSE; a constant TRUE leaves out the low latch.
# pos 15
field RST | Latch Reset | < | NTCW | B | FALSE |  | #
means Latch reset. Connected: a set latch clears on a pass where the value is back within its set point and `RST` is TRUE; constant TRUE: it clears as soon as the value is back; any other constant: it stays set until restart. `RST` and `OVRD` both constant TRUE leave out all latch code.
# pos 16
field LAG_TAU | Lag Time Constant (sec) | < | NTCW | A | 0.0 |  | #
means Lag time constant in seconds: connected or not 0, the output passes a first-order lag (bilinear form) with this constant, never less than 2T/3.14 (T the group period in seconds); a constant 0 writes no lag.
# pos 17
field X0 | Filter State 0 | = |  | A |  |  | #
means Lag state: the previous trimmed value entering the lag.
# pos 18
field X1 | Filter State 1 | = |  | A |  |  | #
means Lag state: the previous lagged output.
# pos 19
field ERROR | Error Code | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 20
field LO_DLY | Low Latch Delay Timer | = |  | A |  |  | #
means Low latch delay timer: the milliseconds the value has been below `LO_SP` (grows by the group period per pass); back to 0 when it returns, unless `RST` is a constant other than TRUE.
# pos 21
field HI_DLY | High Latch Delay Timer | = |  | A |  |  | #
means High latch delay timer: the milliseconds the value has been at or above `HI_SP`; back to 0 when it returns, unless `RST` is a constant other than TRUE.
# pos 22
field RTD_TYPE_T | Last RTD_TYPE | = |  | I |  |  | #
means `RTD_TYPE` as taken at start-up: 1 selects the 100-ohm rescaling of the raw reading.
# pos 23
field CURVE_T | Last CURVE | = |  | I |  |  | #
means `CURVE` as taken at start-up: selects the segment tables of the conversion.
# pos 24
field INDEX | Table Index | = |  | I |  |  | #
means Segment (0 to 63) of the conversion table used on the last pass, from the raw reading.
end

template AI_TC_ORV ANIN
description Orvant Thermocouple Input
about Thermocouple input of the Orvant II analog combo module (slots AI_1 to AI_11): sets the channel's type at start-up, adds cold-junction compensation from `CJ`, detects an open thermocouple, converts through 64-segment tables to degrees C or F, applies gain and offset and keeps a high and a low latching alarm. A block that no combo module names ends the run with exit code 2.
generator gen_ai_tc_orv
parent ORV_COMBO orv_combo::ai_tc sim_orv::ai_tc AI_1..AI_15
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; also loaded into the channel's rate-group register at start-up.
# pos 1
field AI_TC_ORV | Temperature | > |  | A |  |  | #
means The temperature in the unit `TEMP_UNITS` chooses, after gain and offset; an open thermocouple reads as the type's low or high limit (`OPEN_WIRE`), a failed module as its low limit.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code. The type set-up runs in either case.
# pos 3
field TC_TYPE | Thermocouple Type (1=E 2=J 3=K 4=N 5=R 6=S 7=T) | < | NTCW | I |  |  | !
means Thermocouple type: 1 E, 2 J, 3 K, 4 N, 5 R, 6 S, 7 T; written into the channel's type register (codes 2 to 8) and selects the conversion tables; taken only until every rate group has run once. A constant outside 1 to 7 ends the run with exit code 2.
# pos 4
field TEMP_UNITS | Temperature Units (1=F, 2=C) | < | NTCW | I |  |  | !
means Unit of the output and of `CJ`: 1 degrees Fahrenheit, any other value degrees Celsius.
# pos 5
field CJ | Cold Junction Temperature | < | NTCW | A |  |  | !
means Cold-junction temperature, in the unit of `TEMP_UNITS`, limited to −40 to 85 degrees C; turned into a raw offset that is added to the thermocouple reading.
# pos 6
field OPEN_WIRE | Open Wire Action (1=fail low, 2=fail high) | < | NTCW | I |  |  | !
means Action on an open thermocouple (raw reading below the type's open limit): 1 the reading goes to the type's low limit, any other value to its high limit; taken only during start-up.
# pos 7
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
means Offset of the trim step: output = `OFFSET` + `GAIN` × temperature. With 0 and `GAIN` 1 (both constant) no trim code is written.
# pos 8
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
means Gain of the trim step, applied to the temperature before `OFFSET` is added.
# pos 9
field LATCH_DLY | Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
means Delay, in milliseconds, for which the output must stay beyond a set point before that latch sets; a constant 0 sets the latch on the first such pass.
# pos 10
field LO_SP | Low Set Point | < | NTCW | A |  |  | !
means Low set point, in the output's unit: `LO_LATCH` sets once the output is below it for `LATCH_DLY`.
# pos 11
field LO_LATCH | Low Latch | > |  | B |  |  | #
means Low latch: TRUE once the output has been below `LO_SP` for `LATCH_DLY`; cleared as `RST` says.
# pos 12
field HI_SP | High Set Point | < | NTCW | A |  |  | !
means High set point, in the output's unit: `HI_LATCH` sets once the output is at or above it for `LATCH_DLY`.
# pos 13
field HI_LATCH | High Latch | > |  | B |  |  | #
means High latch: TRUE once the output has been at or above `HI_SP` for `LATCH_DLY`; cleared as `RST` says.
# pos 14
field LATCH_OR | High or Low Latch | > |  | B |  |  | #
means TRUE while `HI_LATCH`, `LO_LATCH` or `OPEN_FAULT` is set or the module has failed; written only together with the latch code.
# pos 15
field OVRD | Low Latch Override | < | NTCW | B | FALSE |  | #
means Low latch override: connected, the low latch is checked only while it is FALSE; a constant TRUE leaves out the low latch.
# pos 16
field RST | Latch Reset | < | NTCW | B | FALSE |  | #
means Latch reset. Connected: a set latch clears on a pass where the output is back within its set point and `RST` is TRUE; constant TRUE: it clears as soon as the output is back; any other constant: it stays set until restart. `RST` and `OVRD` both constant TRUE leave out all latch code.
# pos 17
field OPEN_FAULT | Open Wire Fault | > |  | B |  |  | #
means Open thermocouple: TRUE on a pass where the raw reading is below the type's open limit; FALSE otherwise and while the module has failed.
# pos 18
field ERROR | Error Code | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 19
field LO_DLY | Low Latch Delay Timer | = |  | A |  |  | #
means Low latch delay timer: the milliseconds the output has been below `LO_SP` (grows by the group period per pass); back to 0 when it returns, unless `RST` is a constant other than TRUE.
# pos 20
field HI_DLY | High Latch Delay Timer | = |  | A |  |  | #
means High latch delay timer: the milliseconds the output has been at or above `HI_SP`; back to 0 when it returns, unless `RST` is a constant other than TRUE.
# pos 21
field TC_TYPE_T | Last TC_TYPE | = |  | I |  |  | #
means `TC_TYPE` as taken at start-up: selects the conversion tables and limits.
# pos 22
field OPN_WIRE_T | Last OPEN_WIRE | = |  | I |  |  | #
means `OPEN_WIRE` as taken at start-up: 1 fail low, else fail high.
# pos 23
field INDEX | Table Index | = |  | I |  |  | #
means Table segment (0 to 63) of the last pass: first of the cold-junction conversion, then of the thermocouple conversion.
end

# No field of this block type is known; one unnamed position stands for its field list.
template AN_IN ANIN
description Analog Input
about Analog input (Analog Input). No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2. Not further described.
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block is placed in: the period of its task, in milliseconds.
state
end

# No field of this block type is known; one unnamed position stands for its field list.
template AN_OUT ANOUT
description Analog Output
about Analog output (Analog Output). No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2. Not further described.
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block is placed in: the period of its task, in milliseconds.
end

template AO_420_ORV ANOUT
description Orvant 4-20 mA Analog Output
about 4-20 mA analog output of the Orvant II chassis (combo module AO_1, AO_2, written to the module's register; CPU board AO_1 to AO_4, driven by the board's routines with a read-back check): scales `IN` from `VAL_4`/`VAL_20` to 4/20 mA, applies gain and offset, limits the current and drops it to 0 on shutdown. A block that no board slot names ends the run (exit code 2).
generator gen_ao_420_orv
parent CPU_RZ5200 orv_cpu::ao_420 sim_orv::cpu_ao_420 AO_1..AO_4
parent ORV_COMBO orv_combo::ao_420 sim_orv::ao_420 AO_1..AO_2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; on a combo module it is also loaded into the output's rate-group register at start-up.
# pos 1
field IN | Input | < | NTCW | A |  |  | !
means The value to output, in engineering units; scaled to the loop current after the trim step.
# pos 2
field DISPLAY | Output Value | > |  | A |  |  | #
means Copy of `IN` on every pass.
# pos 3
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code (and on the CPU board the output's write and read-back in the group's I/O gathering) runs only on passes where it is TRUE; a constant other than TRUE leaves the block without code.
# pos 4
field SD | Shutdown | < | NTCW | B | FALSE |  | #
means Shutdown: while TRUE the demanded current is 0 (connected: tested each pass; constant TRUE: always 0); on the CPU board it also suspends the read-back check.
# pos 5
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
means Offset of the trim step: value = `OFFSET` + `GAIN` × `IN`, before scaling. With 0 and `GAIN` 1 (both constant) no trim is written.
# pos 6
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
means Gain of the trim step, applied to `IN` before `OFFSET` is added.
# pos 7
field MIN_CUR | Minimum Current (mA) | < | NTCW | A | 4.0 |  | #
means Lowest current in mA the output may drive (below 0 taken as 0); with `MIN_CUR` above `MAX_CUR` both limits are 0 and the output is 0.
# pos 8
field MAX_CUR | Maximum Current (mA) | < | NTCW | A | 20.0 |  | #
means Highest current in mA the output may drive, at most 25 mA (above 25 the limit is 25 mA).
# pos 9
field VAL_4 | Value for 4 mA | < | NTCW | A |  |  | !
means Value of `IN` (after trim) that gives 4 mA; a change recomputes the scale. Equal to `VAL_20`, slope and offset are 0 and the output sits at its lower limit.
# pos 10
field VAL_20 | Value for 20 mA | < | NTCW | A |  |  | !
means Value of `IN` (after trim) that gives 20 mA; a change recomputes the scale.
# pos 11
field READBACK | Readback | > |  | A |  |  | #
means CPU board only: the read-back loop current in mA of the output, from the last I/O gathering.
# pos 12
field RB_FAULT | Readback Fault | > |  | B |  |  | #
means CPU board only: read-back fault, TRUE once the read-back differs from the demanded current by more than 0.5 mA on three checks in a row (not while `SD` is TRUE).
# pos 13
field K_MINCURR | Minimum Current Counts | = |  | A |  |  | #
means Lower current limit, recomputed when `MIN_CUR` or `MAX_CUR` changes: in output counts (163.8 per mA) on a combo module, in mA on the CPU board.
# pos 14
field K_MAXCURR | Maximum Current Counts | = |  | A |  |  | #
means Upper current limit, recomputed when `MIN_CUR` or `MAX_CUR` changes: counts on a combo module (4095 when `MAX_CUR` exceeds 25), mA on the CPU board (25 when it exceeds 25).
# pos 15
field K_OFFSET | Scale Offset | = |  | A |  |  | #
means Scale offset, recomputed when `VAL_4` or `VAL_20` changes: 3276 − `K_SLOPE` × `VAL_20` counts on a combo module, 4 − `K_SLOPE` × `VAL_4` mA on the CPU board.
# pos 16
field K_SLOPE | Scale Slope | = |  | A |  |  | #
means Scale slope, recomputed when `VAL_4` or `VAL_20` changes: 2620.8 / (`VAL_20` − `VAL_4`) counts per unit on a combo module, 16 / (`VAL_20` − `VAL_4`) mA per unit on the CPU board.
# pos 17
field MIN_CUR_T | Last MIN_CUR | = |  | A |  |  | #
means Last `MIN_CUR` seen: the current limits are recomputed on a pass where either limit differs from its copy.
# pos 18
field MAX_CUR_T | Last MAX_CUR | = |  | A |  |  | #
means Last `MAX_CUR` seen, for the same change test.
# pos 19
field VAL_4_T | Last VAL_4 | = |  | A |  |  | #
means Last `VAL_4` seen: the scale is recomputed on a pass where `VAL_4` or `VAL_20` differs from its copy.
# pos 20
field VAL_20_T | Last VAL_20 | = |  | A |  |  | #
means Last `VAL_20` seen, for the same change test.
# pos 21
field RAW | Raw Output | = |  | A |  |  | #
means CPU board only: the output word (1706.68 counts per calibrated mA, 0 for a negative current) that the group's I/O scattering writes to the output.
# pos 22
field RB_RAW | Raw Readback | = |  | I |  |  | #
means CPU board only: the read-back word that the group's I/O gathering reads from the output, checked against the demand on the next pass.
end

template AO_PRESS ANOUT
description Pressure Output Channel
about Pressure output channel on the pressure module of the Orvant II chassis (module address 16, up to 15 channels, placed in the order of their block names): writes the demand (0 to 1024, 64 counts a unit, at most 65535) and a status word to its channel and supervises the module with a software watchdog. Without ORVANT_II, a 16th channel or in a simulation build the run ends (exit code 2).
generator gen_ao_press
prepass place_pressure_channel pressure 2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; it sets the watchdog limit (2 × frames + 2).
# pos 1
field IN | Pressure | < | NTCW | A |  |  | !
means The pressure to output, limited to 0 to 1024.
# pos 2
field DISPLAY | Output Value | > |  | A |  |  | #
means The value written: `IN` limited to 0 to 1024 (0 for a demand that is not a number).
# pos 3
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 4
field SD | Shutdown | < | NTCW | B | FALSE |  | #
means Shutdown: connected, while TRUE the output count is 0; a constant has no effect.
# pos 5
field COMM_ERR | Communication Error | < | NTCW | B |  |  | !
means Communication error to report: TRUE writes the channel status 0x0001.
# pos 6
field ENV_FAULT | Over Temperature | < | NTCW | B |  |  | !
means Over-temperature to report: TRUE (and `COMM_ERR` FALSE) writes the channel status 0x0008; with neither the status is 0x8000 (healthy).
# pos 7
field ERROR | Watchdog Miss Counter | = |  | B |  |  | #
means Not read or written: the watchdog miss count is kept in an integer of the block's own, since this boolean cannot count.
# pos 8
field FAULT | Fault | > |  | B |  |  | #
means Channel fault: TRUE while the channel's status word read back is not 0x8000, after more than three watchdog misses in a row, and on a pass whose demand is not a number.
# pos 9
field WATCH_DOG | Last Update Counter | = |  | I |  |  | #
means The module's update counter as read on the last pass.
end

# No field of this block type is known; one unnamed position stands for its field list.
template AO_PRES_P1 BOARD
description Pressure Output Board P1
about Pressure output board P1 (Pressure Output Board P1). No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2, and a chassis slot that names it ends the run with exit code 2. The pressure channels (AI_PRESS, AO_PRESS) sit on the main chassis's pressure module, which has no board block. Not further described.
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
means Unnamed position, the template's only field; no code reads or writes it.
end

# No field of this block type is known; one unnamed position stands for its field list.
template AO_PRES_P2 BOARD
description Pressure Output Board P2
about Pressure output board P2 (Pressure Output Board P2). No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2, and a chassis slot that names it ends the run with exit code 2. The pressure channels (AI_PRESS, AO_PRESS) sit on the main chassis's pressure module, which has no board block. Not further described.
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
means Unnamed position, the template's only field; no code reads or writes it.
end

# No field of this block type is known; one unnamed position stands for its field list.
template AO_PRES_P3 BOARD
description Pressure Output Board P3
about Pressure output board P3 (Pressure Output Board P3). No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2, and a chassis slot that names it ends the run with exit code 2. The pressure channels (AI_PRESS, AO_PRESS) sit on the main chassis's pressure module, which has no board block. Not further described.
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
means Unnamed position, the template's only field; no code reads or writes it.
end

# No field of this block type is known; one unnamed position stands for its field list.
template AO_PWM ANOUT
description PWM Output
about PWM output (PWM Output). No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2. Not further described.
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block is placed in: the period of its task, in milliseconds.
state
end

template AO_SB_ORV ANOUT
description Orvant Speed Bias Output
about The speed bias output of the Orvant II power-sensing module (ORV_OSTRL field AO_1): scales `IN` (after gain and offset) from `VAL_MIN`/`VAL_MAX` to a percentage (0 to 100) of the output range and writes it and the output type to the module on every pass. A block that no module names ends the run with exit code 2.
generator gen_ao_sb_orv
parent ORV_OSTRL orv_ostrl::ao_sb sim_orv::ao_sb
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; also loaded into the module's speed bias rate-group register at start-up.
# pos 1
field IN | Input | < | NTCW | A |  |  | !
means The value to output, in engineering units.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field OUT_TYPE | Output Type (1=4-20 mA, 2=0-5 V, 3=+-3 V, 4=500 Hz PWM) | : |  | I |  | (1 4) | !
means Output type, written to the module on every pass: 1 4-20 mA, 2 0-5 V, 3 ±3 V, 4 500 Hz PWM. It also sets the scaling: 4-20 mA maps `VAL_MIN` to `VAL_MAX` to 16 to 80 % of the range, the others to 0 to 100 %.
# pos 4
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
means Offset of the trim step: value = `OFFSET` + `GAIN` × `IN`, before scaling. With 0 and `GAIN` 1 (both constant) no trim is written.
# pos 5
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
means Gain of the trim step, applied to `IN` before `OFFSET` is added.
# pos 6
field VAL_MIN | Value at Minimum Output | < | NTCW | A |  |  | !
means Value (after trim) at the low end of the output range; equal to `VAL_MAX`, slope and offset are 0 and the output is 0 %.
# pos 7
field VAL_MAX | Value at Maximum Output | < | NTCW | A |  |  | !
means Value (after trim) at the high end of the output range.
# pos 8
field K_OFFSET | Scale Offset | = |  | A |  |  | #
means Scale offset in percent, computed every pass from `OUT_TYPE`, `VAL_MIN` and `VAL_MAX`.
# pos 9
field K_SLOPE | Scale Slope | = |  | A |  |  | #
means Scale slope in percent per unit, computed every pass from `OUT_TYPE`, `VAL_MIN` and `VAL_MAX`; the result is limited to 0 to 100 %.
# pos 10
field RAW | Raw Output | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
end

template AO_VB_ORV ANOUT
description Orvant Voltage Bias Output
about The voltage bias output of the Orvant II power-sensing module (ORV_OSTRL field AO_2): scales `IN` (after gain and offset) from `VAL_MIN`/`VAL_MAX` to a percentage (0 to 100) of the output range and writes it and the output type to the module on every pass. A block that no module names ends the run with exit code 2.
generator gen_ao_vb_orv
parent ORV_OSTRL orv_ostrl::ao_vb sim_orv::ao_vb
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; also loaded into the module's voltage bias rate-group register at start-up.
# pos 1
field IN | Input | < | NTCW | A |  |  | !
means The value to output, in engineering units.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field OUT_TYPE | Output Type (1=4-20 mA, 2=+-9 V, 3=+-3 V, 4=+-1 V) | : |  | I |  | (1 4) | !
means Output type, written to the module on every pass: 1 4-20 mA, 2 ±9 V, 3 ±3 V, 4 ±1 V. It also sets the scaling: 4-20 mA maps `VAL_MIN` to `VAL_MAX` to 16 to 80 %, ±9 V to 0 to 100 %, ±3 V to 33.3 to 66.7 %, ±1 V to 44.4 to 55.6 %.
# pos 4
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
means Offset of the trim step: value = `OFFSET` + `GAIN` × `IN`, before scaling. With 0 and `GAIN` 1 (both constant) no trim is written.
# pos 5
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
means Gain of the trim step, applied to `IN` before `OFFSET` is added.
# pos 6
field VAL_MIN | Value at Minimum Output | < | NTCW | A |  |  | !
means Value (after trim) at the low end of the output range; equal to `VAL_MAX`, slope and offset are 0 and the output is 0 %.
# pos 7
field VAL_MAX | Value at Maximum Output | < | NTCW | A |  |  | !
means Value (after trim) at the high end of the output range.
# pos 8
field K_OFFSET | Scale Offset | = |  | A |  |  | #
means Scale offset in percent, computed every pass from `OUT_TYPE`, `VAL_MIN` and `VAL_MAX`.
# pos 9
field K_SLOPE | Scale Slope | = |  | A |  |  | #
means Scale slope in percent per unit, computed every pass from `OUT_TYPE`, `VAL_MIN` and `VAL_MAX`; the result is limited to 0 to 100 %.
# pos 10
field RAW | Raw Output | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
end

template BI_ORV BOOLIN
description Orvant Contact Input
about Contact input of the Orvant II CPU board (BI_1 to BI_24), read in the group's I/O gathering, with optional time stamping of its first low and first high event after arming. A block that no CPU-board slot names ends the run with exit code 2.
generator gen_bi_orv
parent CPU_RZ5200 orv_cpu::bi sim_orv::cpu_bi BI_1..BI_24
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; the input is read by this group's I/O gathering.
# pos 1
field ENABLE_TS | Time Stamp Enable | < | NTCW | B | FALSE |  | #
means Enables event time stamping. Connected: stamping runs while TRUE, and while FALSE the event outputs are FALSE and both events rearmed; constant TRUE: always on; any other constant: no event code (the event outputs are never written).
# pos 2
field RST_TS | Time Stamp Reset | < | NTCW | B | FALSE |  | #
means Time-stamp reset: while TRUE both event outputs are FALSE, both events are rearmed and the input's bits in the board's event latches are cleared.
# pos 3
field BI_ORV | Input | > |  | B |  |  | #
means The contact input as read on this pass.
# pos 4
field BI_NOT | Inverted Input | > |  | B |  |  | #
means The inverse of `BI_ORV`.
# pos 5
field LO_TSEVENT | Low Event | > |  | B |  |  | #
means TRUE once a low event (the input going low) has been seen since the events were armed; stays until `RST_TS` or stamping off.
# pos 6
field LO_TIME | Low Event Time | > |  | T |  |  | #
means Time of the board's latest low event of this input, captured when `LO_TSEVENT` sets.
# pos 7
field HI_TSEVENT | High Event | > |  | B |  |  | #
means TRUE once a high event (the input going high) has been seen since the events were armed; stays until `RST_TS` or stamping off.
# pos 8
field HI_TIME | High Event Time | > |  | T |  |  | #
means Time of the board's latest high event of this input, captured when `HI_TSEVENT` sets.
# pos 9
field RAW | Raw Input | = |  | B |  |  | #
means The input bit read by the group's I/O gathering before the pass.
# pos 10
field RAW_LO_EVT | Raw Low Event | = |  | I |  |  | #
means The board's low-event latch word (one bit per input) as read by the I/O gathering.
# pos 11
field RAW_HI_EVT | Raw High Event | = |  | I |  |  | #
means The board's high-event latch word (one bit per input) as read by the I/O gathering.
# pos 12
field TS_ARMED | Time Stamp Armed | = |  | I |  |  | #
means Arming bits: 0x1 low event armed, 0x2 high event armed; 0x3 at start-up (with stamping) and after a reset, each bit cleared when its event is captured.
end

# No field of this block type is known; one unnamed position stands for its field list.
template BOOL_IN BOOLIN
description Boolean Input
about Boolean input (Boolean Input). No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2. Not further described.
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block is placed in: the period of its task, in milliseconds.
state
end

# No field of this block type is known; one unnamed position stands for its field list.
template BOOL_OUT BOOLOUT
description Boolean Output
about Boolean output (Boolean Output). No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2. Not further described.
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block is placed in: the period of its task, in milliseconds.
end

template BO_ORV BOOLOUT
description Orvant Relay Output
about Relay output of the Orvant II CPU board's relay row (ORV_PS_RLY BO_1 to BO_12): the group's I/O scattering writes the relay from the value of `IN` copied on the pass. A block that no relay-row slot names ends the run with exit code 2.
generator gen_bo_orv
parent ORV_PS_RLY orv_relay::bo sim_orv::bo
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; the relay is written by this group's I/O scattering.
# pos 1
field IN | Input | < | NTCW | B |  |  | !
means The relay command: TRUE energises the relay.
# pos 2
field DISPLAY | Output Value | > |  | B |  |  | #
means Copy of `IN` on every pass; the value the relay is written with.
end

template CPU_RZ5200 BOARD
description RZ5200 CPU Board
about RZ5200 CPU board (SLOT_1 of the Orvant II chassis) with its own I/O: speed, 4-20 mA, actuator and contact channels, two serial ports, the relay board, Ethernet and CAN ports. In a chassis it binds the channel blocks (another type ends the run, exit code 2), registers the ports and writes the board's start-up routine; outside a chassis only its serial and Ethernet ports are registered.
parent ORVANT_II orv_chassis::cpu_board gen_sim_cpu_rz5200
# pos 0
field DSS_1 | Speed Sensor Input 1 | : |  | %TSS_ORV,%AI_MPU_ENG |  |  | #
means Speed sensor input 1: a TSS_ORV or AI_MPU_ENG block, read through the board's on-board speed channel 0; empty or naming no block, none.
# pos 1
field RSV1 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 3
field DSS_2 | Speed Sensor Input 2 | : |  | %TSS_ORV,%AI_MPU_ENG |  |  | #
means Speed sensor input 2: a TSS_ORV or AI_MPU_ENG block, on-board speed channel 1.
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 6
field AI_1 | 4-20 mA Input 1 | : |  | %AI_420_ORV |  |  | #
means 4-20 mA input 1 (an AI_420_ORV block): board channel 1, calibration row 0; its read is part of the rate group's I/O gathering.
# pos 7
field RSV7 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 8
field RSV8 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 9
field AI_2 | 4-20 mA Input 2 | : |  | %AI_420_ORV |  |  | #
means 4-20 mA input 2 (an AI_420_ORV block): board channel 2, calibration row 1; its read is part of the rate group's I/O gathering.
# pos 10
field RSV10 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 12
field AI_3 | 4-20 mA Input 3 | : |  | %AI_420_ORV |  |  | #
means 4-20 mA input 3 (an AI_420_ORV block): board channel 3, calibration row 2; its read is part of the rate group's I/O gathering.
# pos 13
field RSV13 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 15
field AI_4 | 4-20 mA Input 4 | : |  | %AI_420_ORV |  |  | #
means 4-20 mA input 4 (an AI_420_ORV block): board channel 4, calibration row 3; its read is part of the rate group's I/O gathering.
# pos 16
field RSV16 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 18
field AI_5 | 4-20 mA Input 5 | : |  | %AI_420_ORV |  |  | #
means 4-20 mA input 5 (an AI_420_ORV block): board channel 5, calibration row 4; its read is part of the rate group's I/O gathering.
# pos 19
field RSV19 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 20
field RSV20 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 21
field AI_6 | 4-20 mA Input 6 | : |  | %AI_420_ORV |  |  | #
means 4-20 mA input 6 (an AI_420_ORV block): board channel 6, calibration row 5; its read is part of the rate group's I/O gathering.
# pos 22
field RSV22 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 23
field RSV23 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 24
field AO_1 | 4-20 mA Output 1 | : |  | %AO_420_ORV |  |  | #
means 4-20 mA output 1 (an AO_420_ORV block): board output 1, calibration row 6; set to no current at start-up.
# pos 25
field RSV25 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 26
field RSV26 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 27
field AO_2 | 4-20 mA Output 2 | : |  | %AO_420_ORV |  |  | #
means 4-20 mA output 2 (an AO_420_ORV block): board output 2, calibration row 7; set to no current at start-up.
# pos 28
field RSV28 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 29
field RSV29 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 30
field AO_3 | 4-20 mA Output 3 | : |  | %AO_420_ORV |  |  | #
means 4-20 mA output 3 (an AO_420_ORV block): board output 3, calibration row 8; set to no current at start-up.
# pos 31
field RSV31 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 32
field RSV32 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 33
field AO_4 | 4-20 mA Output 4 | : |  | %AO_420_ORV |  |  | #
means 4-20 mA output 4 (an AO_420_ORV block): board output 4, calibration row 9; set to no current at start-up.
# pos 34
field RSV34 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 35
field RSV35 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 36
field ACT_1 | Actuator Output 1 | : |  | %ACT_ORV |  |  | #
means Actuator output 1 (an ACT_ORV block): board actuator 1, set to 0 at start-up.
# pos 37
field RSV37 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 38
field RSV38 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 39
field ACT_2 | Actuator Output 2 | : |  | %ACT_ORV |  |  | #
means Actuator output 2 (an ACT_ORV block): board actuator 2, set to 0 at start-up.
# pos 40
field RSV40 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 41
field RSV41 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 42
field BI_1 | Contact Input 1 | : |  | %BI_ORV |  |  | #
means Contact input 1 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 43
field RSV43 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 44
field RSV44 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 45
field BI_2 | Contact Input 2 | : |  | %BI_ORV |  |  | #
means Contact input 2 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 46
field RSV46 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 47
field RSV47 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 48
field BI_3 | Contact Input 3 | : |  | %BI_ORV |  |  | #
means Contact input 3 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 49
field RSV49 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 50
field RSV50 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 51
field BI_4 | Contact Input 4 | : |  | %BI_ORV |  |  | #
means Contact input 4 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 52
field RSV52 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 53
field RSV53 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 54
field BI_5 | Contact Input 5 | : |  | %BI_ORV |  |  | #
means Contact input 5 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 55
field RSV55 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 56
field RSV56 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 57
field BI_6 | Contact Input 6 | : |  | %BI_ORV |  |  | #
means Contact input 6 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 58
field RSV58 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 59
field RSV59 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 60
field BI_7 | Contact Input 7 | : |  | %BI_ORV |  |  | #
means Contact input 7 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 61
field RSV61 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 62
field RSV62 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 63
field BI_8 | Contact Input 8 | : |  | %BI_ORV |  |  | #
means Contact input 8 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 64
field RSV64 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 65
field RSV65 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 66
field BI_9 | Contact Input 9 | : |  | %BI_ORV |  |  | #
means Contact input 9 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 67
field RSV67 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 68
field RSV68 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 69
field BI_10 | Contact Input 10 | : |  | %BI_ORV |  |  | #
means Contact input 10 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 70
field RSV70 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 71
field RSV71 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 72
field BI_11 | Contact Input 11 | : |  | %BI_ORV |  |  | #
means Contact input 11 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 73
field RSV73 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 74
field RSV74 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 75
field BI_12 | Contact Input 12 | : |  | %BI_ORV |  |  | #
means Contact input 12 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 76
field RSV76 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 77
field RSV77 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 78
field BI_13 | Contact Input 13 | : |  | %BI_ORV |  |  | #
means Contact input 13 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 79
field RSV79 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 80
field RSV80 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 81
field BI_14 | Contact Input 14 | : |  | %BI_ORV |  |  | #
means Contact input 14 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 82
field RSV82 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 83
field RSV83 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 84
field BI_15 | Contact Input 15 | : |  | %BI_ORV |  |  | #
means Contact input 15 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 85
field RSV85 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 86
field RSV86 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 87
field BI_16 | Contact Input 16 | : |  | %BI_ORV |  |  | #
means Contact input 16 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 88
field RSV88 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 89
field RSV89 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 90
field BI_17 | Contact Input 17 | : |  | %BI_ORV |  |  | #
means Contact input 17 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 91
field RSV91 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 92
field RSV92 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 93
field BI_18 | Contact Input 18 | : |  | %BI_ORV |  |  | #
means Contact input 18 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 94
field RSV94 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 95
field RSV95 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 96
field BI_19 | Contact Input 19 | : |  | %BI_ORV |  |  | #
means Contact input 19 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 97
field RSV97 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 98
field RSV98 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 99
field BI_20 | Contact Input 20 | : |  | %BI_ORV |  |  | #
means Contact input 20 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 100
field RSV100 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 101
field RSV101 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 102
field BI_21 | Contact Input 21 | : |  | %BI_ORV |  |  | #
means Contact input 21 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 103
field RSV103 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 104
field RSV104 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 105
field BI_22 | Contact Input 22 | : |  | %BI_ORV |  |  | #
means Contact input 22 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 106
field RSV106 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 107
field RSV107 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 108
field BI_23 | Contact Input 23 | : |  | %BI_ORV |  |  | #
means Contact input 23 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 109
field RSV109 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 110
field RSV110 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 111
field BI_24 | Contact Input 24 | : |  | %BI_ORV |  |  | #
means Contact input 24 (a BI_ORV block), read by the rate group's I/O gathering.
# pos 112
field RSV112 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 113
field RSV113 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 114
field COMM_1 | Serial Port 1 | : |  | %SIO232PORT,%MOD232PORT,%SIO_PORT,%MOD_PORT |  |  | #
means Serial port 1 (a SIO232PORT, MOD232PORT, SIO_PORT or MOD_PORT block), registered as the board's serial device 49; the port block's STATUS text becomes "49".
# pos 115
field RSV115 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 116
field RSV116 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 117
field COMM_2 | Serial Port 2 | : |  | %SIO232PORT,%MOD232PORT,%SIO_PORT,%MOD_PORT |  |  | #
means Serial port 2 (a SIO232PORT, MOD232PORT, SIO_PORT or MOD_PORT block), registered as the board's serial device 50; the port block's STATUS text becomes "50".
# pos 118
field RSV118 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 119
field RSV119 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 120
field PB_MOD_1 | Power Supply and Relay Board | : |  | %ORV_PS_RLY |  |  | #
means The power-supply and relay board (an ORV_PS_RLY block); one per chassis, a second ends the run with exit code 2.
# pos 121
field RSV121 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 122
field RSV122 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 123
field ESTATP0 | Ethernet Port 0 Status Block | < |  | %ETHNETSTAT |  |  | #
means The ETHNETSTAT block that reports Ethernet port 0 of the board: naming it gives that block its port number 0.
# pos 124
field ESTATP1 | Ethernet Port 1 Status Block | < |  | %ETHNETSTAT |  |  | #
means The ETHNETSTAT block that reports Ethernet port 1 of the board: naming it gives that block its port number 1.
# pos 125
field ESTATP2 | Ethernet Port 2 Status Block | < |  | %ETHNETSTAT |  |  | #
means The ETHNETSTAT block that reports Ethernet port 2 of the board: naming it gives that block its port number 2.
# pos 126
field ESTATP3 | Ethernet Port 3 Status Block | < |  | %ETHNETSTAT |  |  | #
means The ETHNETSTAT block that reports Ethernet port 3 of the board: naming it gives that block its port number 3.
# pos 127
group RPT2 | Ethernet Ports |  |  |  |  |  |  | 1 | 9999
  means The board's Ethernet ports, one entry per port block.
  field ETHER_ | Ethernet Port | : |  | %TCP_P,%UDP_P |  |  | #
  means One Ethernet port: a UDP_P block (registered with its S_PORT, 5001 to 65535, else exit code 2) or a TCP_P block (a TCP device; the first TCP_P also registers the Modbus/TCP server port, which starts the Modbus/TCP connection scanner when a Modbus slave has ports). Empty or naming no block, skipped.
endgroup
# pos 128
field RTCLOCK | Real Time Clock Block | : |  | %RTC |  |  | #
means -
# pos 129
field CAN_01 | CAN Port 1 | : |  | %CAN_PORT |  |  | #
means CAN port 1 of the board (a CAN_PORT block, whose first network entry must name a network block): CAN port 0 (CANPORT_A). Empty, none; a name that is no block ends the run with exit code 2.
# pos 130
field RSV130 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 131
field RSV131 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 132
field CAN_02 | CAN Port 2 | : |  | %CAN_PORT |  |  | #
means CAN port 2 of the board (a CAN_PORT block): CAN port 1 (CANPORT_B), as for `CAN_01`.
# pos 133
field RSV133 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 134
field RSV134 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 135
field PF_CORE | Core Power Fail | > |  | B |  |  | #
means Core power fail: the board's power-fault indication, read once per pass of the slowest rate group (only when the board sits in an ORVANT_II chassis).
# pos 136
field HI_TEMP | Board Temperature High | > |  | B |  |  | #
means Board temperature high: the board's over-temperature indication, read once per pass of the slowest rate group (only in an ORVANT_II chassis).
# pos 137
field CAL_FAULT | Calibration Fault | > |  | B |  |  | #
means Calibration fault (in an ORVANT_II chassis): set TRUE at start-up when the board's calibration values cannot be read or fail their checksum; the default calibration is then applied and an event is sent.
platform calvex
end

template DIG_CHAN BOARD
description Channels For Serial Digital Driver
about Serial digital driver board on the digital driver module of the Orvant II chassis (module address 15, named by no slot): up to 15 valve and actuator channels talk to it through a two-page mailbox that flips once per frame; the start-up code waits for the module and configures the drivers. One board per application; without ORVANT_II, or in a simulation build, exit code 2.
generator gen_dig_chan
prepass set_dig_chan_rategroups start 3
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group of the board and of every channel it names: the period of its task, in milliseconds; the page flips once per frame of this group, and the frame (in 5 ms units, at most 99) is sent to the drivers as their update period.
# pos 1
group RPT | Driver Channels |  |  |  |  |  |  | 1 | 15
  means The board's driver channels, one instance per driver address (1 to 15); the mailbox has room for as many drivers as the highest address named.
  field ADDR_ | Driver Address (RPT#=Addr) | : |  | %DIG_LVLV,%DIG_LACT,%DIG_EBV,%DIG_RVLV,%DIG_RACT |  |  | #
  means The channel block (DIG_LVLV, DIG_LACT, DIG_EBV, DIG_RVLV or DIG_RACT) of the driver whose address is the instance number; empty, no driver. A name that is no block ends the run with exit code 2.
endgroup
# pos 2
field I_TEMP1 | Page State | = |  | I |  |  | #
means Page state of the board: flips between 0 and 1 each frame, selecting the mailbox page (0x0000 or 0x07c0) and written to the module's page register.
# pos 3
field I_TEMP2 | Spare Integer | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
end

template DIG_EBV ANOUT
description Serial Interface for EBV
about EBV valve driver channel of a DIG_CHAN board (named in an `ADDR_` field, whose instance number is the driver number); it runs in the board's rate group and the board writes its code. Each frame: command, demand and four of its 26 parameter messages out; status, position and the driver's messages in. The configuration is sent after start-up and each reset.
generator none
takes DVR_TYPE quoted_number 1 100
takes DMD_CFIG choices "CURRENT_ONLY" "CAN_ONLY"
takes FAIL_STATE choices "IGNORE"
# pos 0
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Not used: the block's code neither reads nor writes it.
# pos 1
field DVR_TYPE | Driver Type | : |  | "KINDOR_B1","KINDOR_B2","KINDOR_C1","KINDOR_C2","KINDOR_C3" |  |  | !
means Driver model: "KINDOR_B1" (14), "KINDOR_B2" (1), "KINDOR_C1" (15), "KINDOR_C2" (5) or "KINDOR_C3" (16), or a quoted number 1 to 100; its code goes to the driver in the configuration words sent after start-up and each reset. Another text ends the run with exit code 2.
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 3
field RSV3 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 6
field RSV6 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 7
field DUAL_FB | Dual Feedback | : |  | "NO","YES" | "NO" |  | #
means Dual feedback: "YES" sets bit 0x40 of the demand-configuration code sent to the driver; "NO" leaves it clear.
# pos 8
field FAIL_STATE | Failure Action | : |  | "KILL_POWER","TO_MIN","TO_MAX" |  |  | !
means Action of the driver on a failure, sent in the configuration words: "TO_MIN" 0, "TO_MAX" 1, "KILL_POWER" 2 ("IGNORE" 3 is accepted too); another text ends the run with exit code 2.
# pos 9
field FDBK_SEL | Feedback Select | : |  | "LOW","HIGH" | "LOW" |  | #
means Feedback select: "HIGH" sets bit 0x80 of the demand-configuration code sent to the driver; "LOW" leaves it clear.
# pos 10
field RSV10 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 12
field RSV12 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 13
field RSV13 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 15
field RSV15 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 16
field RSV16 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 18
field RSV18 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 19
field RSV19 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 20
field RSV20 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 21
field RSV21 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 22
field RSV22 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 23
field RSV23 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 24
field DMD_CFIG | Demand Configuration | : |  | "CAN_PRIM-CUR_BKUP","CAN_PRIM-485_BKUP","CUR_PRIM-CAN_BKUP","CUR_PRIM-485_BKUP","485_PRIM-CAN_BKUP","485_PRIM-CUR_BKUP","485_ONLY" | "485_ONLY" |  | #
means Demand source of the driver, primary and backup (CAN, current loop or RS-485), sent as the demand-configuration code: 485_ONLY 6, 485_PRIM-CUR_BKUP 7, 485_PRIM-CAN_BKUP 8, CUR_PRIM-485_BKUP 3, CUR_PRIM-CAN_BKUP 4, CAN_PRIM-485_BKUP 12, CAN_PRIM-CUR_BKUP 11; another text ends the run with exit code 2.
# pos 25
field IN | Position Demand (%) | < | NTCW | A |  |  | !
means Position demand in percent, limited to −5 to 105 % and sent every frame as the demand word (0 % = 0x28FC, 100 % = 0xCCCD). A demand that is not a number sends the shutdown command and sets `FAULT`.
# pos 26
field SD | Shutdown | < | NTCW | B | FALSE |  | #
means Shutdown: connected, while TRUE the driver gets the shutdown command and a 0 % demand; a constant has no effect.
# pos 27
field SD_CFIG | Shutdown Input Trips Relay | : |  | B | FALSE |  | #
means TRUE sets bit 3 of the command word: the driver's shutdown input trips its relay.
# pos 28
field RST | Alarm and Shutdown Reset | < | NTCW | B | FALSE |  | #
means Alarm and shutdown reset: sent to the driver (bit 3 of message 21) while TRUE; its rising edge clears `COMM_FLT` and has the driver's configuration words sent again at the end of the message cycle.
# pos 29
field EXTEND | Extend Travel 2% Beyond Range | : |  | B | FALSE |  | #
means A constant TRUE lets the driver extend travel 2 % beyond its range (message 22 carries 5, else 4); a connected value counts as FALSE.
# pos 30
field DIRECTION | Direction at Minimum Demand | : |  | "EXTEND","RETRACT" | "RETRACT" |  | #
means Direction at minimum demand: "RETRACT" sets the direction bit of message 21, "EXTEND" clears it.
# pos 31
field UPDATE_VLV | Update Min/Max Information | < | NTCW | B | FALSE |  | #
means While TRUE, message 23 tells the driver to update its min/max information (0x80).
# pos 32
field RES1_MIN | Resolver 1 Minimum Position (deg) | : |  | A |  |  | !
means Resolver 1 minimum position in degrees, sent as a 16-bit count (degrees / 360 × 65535) in messages 69 and 70.
# pos 33
field RES1_MAX | Resolver 1 Maximum Position (deg) | : |  | A |  |  | !
means Resolver 1 maximum position in degrees, sent as a 16-bit count in messages 65 and 66.
# pos 34
field RES2_MIN | Resolver 2 Minimum Position (deg) | : |  | A |  |  | !
means Resolver 2 minimum position in degrees, sent as a 16-bit count in messages 71 and 72.
# pos 35
field RES2_MAX | Resolver 2 Maximum Position (deg) | : |  | A |  |  | !
means Resolver 2 maximum position in degrees, sent as a 16-bit count in messages 67 and 68.
# pos 36
field FB_TOL_ALM | Feedback Difference Alarm Tolerance (%) | : |  | A |  |  | !
means Feedback difference alarm tolerance in percent: turned into counts with the driver's resolver gain (0.066744808 × absolute gain × tolerance) and sent in messages 29 and 30.
# pos 37
field FB_DLY_ALM | Feedback Difference Alarm Delay (ms) | : |  | A |  |  | !
means Feedback difference alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 31.
# pos 38
field FB_TOL_SD | Feedback Difference Shutdown Tolerance (%) | : |  | A |  |  | !
means Feedback difference shutdown tolerance in percent, turned into counts as `FB_TOL_ALM` and sent in messages 62 and 63.
# pos 39
field FB_DLY_SD | Feedback Difference Shutdown Delay (ms) | : |  | A |  |  | !
means Feedback difference shutdown delay in milliseconds, sent in 5 ms units (at most 255) in message 64.
# pos 40
field PE_ALM | Position Error Alarm (0.1%) | : |  | A | 15 |  | #
means Position error alarm threshold in 0.1 %, sent as a 16-bit value in messages 35 and 36.
# pos 41
field PE_ALM_DLY | Position Error Alarm Delay (ms) | : |  | A | 250 |  | #
means Position error alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 39.
# pos 42
field PE_SD | Position Error Shutdown (0.1%) | : |  | A | 25 |  | #
means Position error shutdown threshold in 0.1 %, sent as a 16-bit value in messages 40 and 41.
# pos 43
field PE_SD_DLY | Position Error Shutdown Delay (ms) | : |  | A | 350 |  | #
means Position error shutdown delay in milliseconds, sent in 5 ms units (at most 255) in message 44.
# pos 44
field DMD_TOL_AL | Standby Demand Alarm Tolerance (%) | : |  | A |  |  | !
means Standby demand alarm tolerance in percent, sent as counts (419.37 per percent) in messages 32 and 33.
# pos 45
field DMD_DLY_AL | Standby Demand Alarm Delay (ms) | : |  | A |  |  | !
means Standby demand alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 34.
# pos 46
field DVR_FLT | Driver Fault | > |  | B |  |  | #
means Driver fault: bit 7 of the driver's status word, read every frame (TRUE while the module has failed).
# pos 47
field DVR_ALM | Driver Alarm | > |  | B |  |  | #
means Driver alarm: bit 6 of the driver's status word (TRUE while the module has failed).
# pos 48
field PER_RDBK | Readback (%) | > |  | A |  |  | #
means Position readback in percent: (readback × 6283.1853 − offset) / (gain × 419.37) − 25.0184801 with the driver's resolver offset and gain; 0.0 while not finite (as before the gain has arrived).
# pos 49
field DEG_RDBK | Readback (deg) | > |  | A |  |  | #
means Readback in degrees: `PER_RDBK` / 100 × the calibrated span (`A_TEMP1`).
# pos 50
field RES_RDBK_1 | Resolver 1 Readback (%) | > |  | A |  |  | #
means Resolver 1 readback in percent, from the driver's messages 24 and 25, by the formula of `PER_RDBK`.
# pos 51
field RES_RDBK_2 | Resolver 2 Readback (%) | > |  | A |  |  | #
means Resolver 2 readback in percent, from the driver's messages 26 and 27, by the formula of `PER_RDBK`.
# pos 52
field MOTOR_CUR | Motor Current (A) | > |  | A |  |  | #
means Motor current in amperes, from the driver's messages 30 and 31: 0.001525925 A per count (−50 to +50 A).
# pos 53
field DEG_DEMAND | Driver Demand (deg) | > |  | A |  |  | #
means The demand as the driver sees it, in degrees, from messages 37 and 38: (count / 41937 − 0.2501848) × the calibrated span.
# pos 54
field DVR_F_STAT | Driver Fault Status | > |  | I |  |  | #
means Driver fault status bits, from messages 19 to 23: 0x1 discrete-input shutdown, 0x2 motor overtemperature, 0x4 excitation, 0x8 sine, 0x10 cosine, 0x20 reference, 0x40 DSP failure, 0x80 motor resolver converter fault, 0x100 RS232, 0x200 RS485, 0x400 CAN shutdown, 0x800 message 20 bit 1.
# pos 55
field DVR_A_STAT | Driver Alarm Status | > |  | I |  |  | #
means Driver alarm status bits: bit 0 from message 20 bit 2, bits 1 to 7 from message 21 bits 0 to 6, bits 8 and 9 from message 22 bits 3 and 4, bits 10 and 11 from message 23 bits 0 and 1.
# pos 56
field FB_DIF_ALM | Feedback Difference Alarm | > |  | B |  |  | #
means Feedback difference alarm reported by the driver (message 20, bit 0).
# pos 57
field FB_DIF_SD | Feedback Difference Shutdown | > |  | B |  |  | #
means Feedback difference shutdown reported by the driver (message 23, bit 6).
# pos 58
field FDBK_FAIL1 | Feedback 1 Failure | > |  | B |  |  | #
means Feedback 1 failure reported by the driver (message 23, bit 4).
# pos 59
field FDBK_FAIL2 | Feedback 2 Failure | > |  | B |  |  | #
means Feedback 2 failure reported by the driver (message 23, bit 5).
# pos 60
field POS_ERR_AL | Position Error Alarm | > |  | B |  |  | #
means Position error alarm reported by the driver (message 20, bit 5).
# pos 61
field POS_ERR_SD | Position Error Shutdown | > |  | B |  |  | #
means Position error shutdown reported by the driver (message 20, bit 6).
# pos 62
field M_CUR_FLT | Motor Overcurrent | > |  | B |  |  | #
means Motor overcurrent reported by the driver (message 20, bit 3).
# pos 63
field PG_CUR_FLT | Phase to Ground Overcurrent | > |  | B |  |  | #
means Phase-to-ground overcurrent reported by the driver (message 20, bit 4).
# pos 64
field STBY_DVR_F | Standby Reference Failed | > |  | B |  |  | #
means Standby reference failed, reported by the driver (message 23, bit 3).
# pos 65
field COMM_FLT | 485 Driver Communication Fault | > |  | B |  |  | #
means RS-485 communication fault reported by the driver (message 200, bit 0); cleared by the rising edge of `RST`.
# pos 66
field FAULT | Fault | > |  | B |  |  | #
means Channel fault: TRUE on a pass whose demand is not a number, and once the driver's message words have stood still for more than three frames in a row (a driver that no longer answers, or a failed module).
# pos 67
field WATCH_DOG | Watchdog Counter | = |  | I |  |  | #
means Signatures of the driver's four message words on each page (first page in the low 16 bits, second in the high 16 bits), compared two frames later to see whether the driver still answers.
# pos 68
field T_RST | Reset Memory | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 69
field ERROR | Error Counter | = |  | I |  |  | #
means Frames in a row (counted up to 4) in which the driver's message words on the page stood still; above 3 sets `FAULT`.
# pos 70
field I_TEMP1 | Work Integer 1 | = |  | I |  |  | #
means Message counter: the case of the parameter-message cycle sent this frame (four messages a frame, 7 cases); the cycle restarts at 0 after its last case, following a pending configuration re-send.
# pos 71
field I_TEMP2 | Work Integer 2 | = |  | I |  |  | #
means High byte of a two-message value from the driver (resolver readbacks, motor current, degree demand, span), kept until its low byte arrives.
# pos 72
field I_TEMP3 | Work Integer 3 | = |  | I |  |  | #
means `RES1_MIN` in counts, computed at the start of each message cycle.
# pos 73
field I_TEMP4 | Work Integer 4 | = |  | I |  |  | #
means `RES2_MIN` in counts, computed at the start of each message cycle.
# pos 74
field I_TEMP5 | Work Integer 5 | = |  | I |  |  | #
means Feedback difference alarm tolerance in counts, computed at the start of each message cycle.
# pos 75
field I_TEMP6 | Work Integer 6 | = |  | I |  |  | #
means Standby demand alarm tolerance in counts, computed at the start of each message cycle.
# pos 76
field I_TEMP7 | Work Integer 7 | = |  | I |  |  | #
means Position error alarm threshold (`PE_ALM`), taken at the start of each message cycle.
# pos 77
field I_TEMP8 | Work Integer 8 | = |  | I |  |  | #
means Position error shutdown threshold (`PE_SD`), taken at the start of each message cycle.
# pos 78
field I_TEMP9 | Work Integer 9 | = |  | I |  |  | #
means Feedback difference shutdown tolerance in counts, computed at the start of each message cycle.
# pos 79
field I_TEMP10 | Work Integer 10 | = |  | I |  |  | #
means Cleared by the rising edge of `RST`; nothing else reads or writes it.
# pos 80
field I_TEMP11 | Work Integer 11 | = |  | I |  |  | #
means The driver's resolver offset, assembled from the bytes of its messages 13 to 16; used by the readback conversions.
# pos 81
field I_TEMP12 | Work Integer 12 | = |  | I |  |  | #
means The driver's resolver gain (signed 16 bits), from its messages 17 and 18; used by the readback conversions and the feedback tolerances.
# pos 82
field I_TEMP13 | Work Integer 13 | = |  | I |  |  | #
means `RES1_MAX` in counts, computed at the start of each message cycle.
# pos 83
field I_TEMP14 | Work Integer 14 | = |  | I |  |  | #
means `RES2_MAX` in counts, computed at the start of each message cycle.
# pos 84
field I_TEMP19 | Work Integer 19 | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 85
field I_TEMP20 | Work Integer 20 | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 86
field B_TEMP1 | Work Boolean 1 | = |  | B |  |  | #
means Edge latch of `RST`: TRUE while `RST` is TRUE.
# pos 87
field B_TEMP2 | Work Boolean 2 | = |  | B |  |  | #
means Configuration re-send requested: TRUE at start-up and on each rising edge of `RST`; at the end of the message cycle the driver's two sets of configuration words are sent over two frames.
# pos 88
field B_TEMP3 | Work Boolean 3 | = |  | B |  |  | #
means TRUE between the two frames of a configuration re-send.
# pos 89
field B_TEMP4 | Work Boolean 4 | = |  | B |  |  | #
means Update request latch: while TRUE message 23 asks for a min/max update, then it is cleared; nothing else sets it.
# pos 90
field A_TEMP1 | Calibrated Span (deg) | = |  | A |  |  | #
means Calibrated span in degrees reported by the driver (messages 78 and 79, 0.01 degree per count); scales the degree outputs.
# pos 91
field A_TEMP2 | Work Real 2 | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
end

template DIG_LACT ANOUT
description Serial Interface to rotary actuators
about Linear actuator driver channel of a DIG_CHAN board (named in an `ADDR_` field, whose instance number is the driver number); it runs in the board's rate group and the board writes its code. Each frame: command, demand and four of its 25 parameter messages out; status, position and the driver's messages in. The configuration is sent after start-up and each reset.
generator none
takes DVR_TYPE quoted_number 1 100
takes DMD_CFIG choices "CURRENT_ONLY" "CAN_ONLY"
takes FAIL_STATE choices "IGNORE"
# pos 0
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Not used: the block's code neither reads nor writes it.
# pos 1
field DVR_TYPE | Driver Type | : |  | "KINDOR_F2" |  |  | !
means Driver model: "KINDOR_F2" (code 8), or a quoted number 1 to 100; its code goes to the driver in the configuration words sent after start-up and each reset. Another text ends the run with exit code 2.
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 3
field RSV3 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 6
field RSV6 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 7
field RSV7 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 8
field RSV8 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 9
field RSV9 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 10
field RSV10 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 12
field DUAL_FB | Dual Feedback | : |  | "NO","YES" | "NO" |  | #
means Dual feedback: "YES" sets bit 0x40 of the demand-configuration code sent to the driver; "NO" leaves it clear.
# pos 13
field FAIL_STATE | Failure Action | : |  | "KILL_POWER","TO_MIN","TO_MAX" |  |  | !
means Action of the driver on a failure, sent in the configuration words: "TO_MIN" 0, "TO_MAX" 1, "KILL_POWER" 2 ("IGNORE" 3 is accepted too); another text ends the run with exit code 2.
# pos 14
field FDBK_SEL | Feedback Select | : |  | "LOW","HIGH" | "LOW" |  | #
means Feedback select: "HIGH" sets bit 0x80 of the demand-configuration code sent to the driver; "LOW" leaves it clear.
# pos 15
field RSV15 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 16
field RSV16 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 18
field RSV18 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 19
field RSV19 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 20
field RSV20 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 21
field RSV21 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 22
field RSV22 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 23
field RSV23 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 24
field RSV24 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 25
field RSV25 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 26
field RSV26 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 27
field RSV27 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 28
field DMD_CFIG | Demand Configuration | : |  | "CAN_PRIM-CUR_BKUP","CAN_PRIM-485_BKUP","CUR_PRIM-CAN_BKUP","CUR_PRIM-485_BKUP","485_PRIM-CAN_BKUP","485_PRIM-CUR_BKUP","485_ONLY" | "485_ONLY" |  | #
means Demand source of the driver, primary and backup (CAN, current loop or RS-485), sent as the demand-configuration code: 485_ONLY 6, 485_PRIM-CUR_BKUP 7, 485_PRIM-CAN_BKUP 8, CUR_PRIM-485_BKUP 3, CUR_PRIM-CAN_BKUP 4, CAN_PRIM-485_BKUP 12, CAN_PRIM-CUR_BKUP 11; another text ends the run with exit code 2.
# pos 29
field IN | Position Demand (%) | < | NTCW | A |  |  | !
means Position demand in percent, limited to −5 to 105 % and sent every frame as the demand word (0 % = 0x28FC, 100 % = 0xCCCD); in calibration mode `CAL_IN` is sent instead. A demand that is not a number sends the shutdown command and sets `FAULT`.
# pos 30
field SD | Shutdown | < | NTCW | B | FALSE |  | #
means Shutdown: connected, while TRUE the driver gets the shutdown command and a 0 % demand; a constant has no effect.
# pos 31
field SD_CFIG | Shutdown Input Trips Relay | : |  | B | FALSE |  | #
means TRUE sets bit 3 of the command word: the driver's shutdown input trips its relay.
# pos 32
field RST | Alarm and Shutdown Reset | < | NTCW | B | FALSE |  | #
means Alarm and shutdown reset: sent to the driver (bit 3 of message 21) while TRUE; its rising edge clears `COMM_FLT` and has the driver's configuration words sent again at the end of the message cycle.
# pos 33
field EXTEND | Extend Travel 2% Beyond Range | : |  | B | FALSE |  | #
means A constant TRUE lets the driver extend travel 2 % beyond its range (message 22 carries 5, else 4); a connected value counts as FALSE.
# pos 34
field DIRECTION | Direction at Minimum Demand | : |  | "EXTEND","RETRACT" | "RETRACT" |  | #
means Direction at minimum demand: "RETRACT" sets the direction bit of message 21, "EXTEND" clears it.
# pos 35
field CAL_ENBL | Calibration Enable | < | NTCW | B | FALSE |  | #
means Calibration enable: TRUE (without `CAL_ABORT`) puts the driver into calibration mode at the next message cycle; once it drops, the next cycle sends "accept calibration" and the one after leaves calibration mode.
# pos 36
field CAL_ABORT | Calibration Abort | < | NTCW | B | FALSE |  | #
means Aborts calibration: leaves calibration mode at the next message cycle and is sent as bit 4 of message 21.
# pos 37
field CAL_IN | Calibration Demand (deg) | < | NTCW | A | 0.0 |  | #
means Demand in degrees while in calibration mode: sent as 0x7FFF + 91 counts per degree, limited to 0 to 0xFFFF, in place of `IN`.
# pos 38
field AT_POS_0 | Actuator at 0% Position | < | NTCW | B | FALSE |  | #
means Tells the driver, during calibration, that the actuator is at its 0 % position (bit 5 of message 21).
# pos 39
field AT_POS_100 | Actuator at 100% Position | < | NTCW | B | FALSE |  | #
means Tells the driver, during calibration, that the actuator is at its 100 % position (bit 6 of message 21).
# pos 40
field STOP_1_MIN | Resolver 1 Minimum Hard Stop (deg) | : |  | A |  |  | !
means Minimum hard stop of resolver 1 in degrees, sent as a 16-bit count (degrees / 360 × 65535) in messages 48 and 49.
# pos 41
field STOP_1_MAX | Resolver 1 Maximum Hard Stop (deg) | : |  | A |  |  | !
means Maximum hard stop of resolver 1 in degrees, sent as a 16-bit count (degrees / 360 × 65535) in messages 50 and 51.
# pos 42
field STOP_2_MIN | Resolver 2 Minimum Hard Stop (deg) | : |  | A |  |  | !
means Minimum hard stop of resolver 2 in degrees, sent as a 16-bit count (degrees / 360 × 65535) in messages 52 and 53.
# pos 43
field STOP_2_MAX | Resolver 2 Maximum Hard Stop (deg) | : |  | A |  |  | !
means Maximum hard stop of resolver 2 in degrees, sent as a 16-bit count (degrees / 360 × 65535) in messages 54 and 55.
# pos 44
field FB_TOL_ALM | Feedback Difference Alarm Tolerance (%) | : |  | A |  |  | !
means Feedback difference alarm tolerance in percent: turned into counts with the driver's resolver gain (0.066744808 × absolute gain × tolerance) and sent in messages 29 and 30.
# pos 45
field FB_DLY_ALM | Feedback Difference Alarm Delay (ms) | : |  | A |  |  | !
means Feedback difference alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 31.
# pos 46
field FB_TOL_SD | Feedback Difference Shutdown Tolerance (%) | : |  | A |  |  | !
means Feedback difference shutdown tolerance in percent, turned into counts as `FB_TOL_ALM` and sent in messages 62 and 63.
# pos 47
field FB_DLY_SD | Feedback Difference Shutdown Delay (ms) | : |  | A |  |  | !
means Feedback difference shutdown delay in milliseconds, sent in 5 ms units (at most 255) in message 64.
# pos 48
field PE_ALM | Position Error Alarm (0.1%) | : |  | A | 15 |  | #
means Position error alarm threshold in 0.1 %, sent as a 16-bit value in messages 35 and 36.
# pos 49
field PE_ALM_DLY | Position Error Alarm Delay (ms) | : |  | A | 250 |  | #
means Position error alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 39.
# pos 50
field PE_SD | Position Error Shutdown (0.1%) | : |  | A | 25 |  | #
means Position error shutdown threshold in 0.1 %, sent as a 16-bit value in messages 40 and 41.
# pos 51
field PE_SD_DLY | Position Error Shutdown Delay (ms) | : |  | A | 350 |  | #
means Position error shutdown delay in milliseconds, sent in 5 ms units (at most 255) in message 44.
# pos 52
field DMD_TOL_AL | Standby Demand Alarm Tolerance (%) | : |  | A |  |  | !
means Standby demand alarm tolerance in percent, sent as counts (419.37 per percent) in messages 32 and 33.
# pos 53
field DMD_DLY_AL | Standby Demand Alarm Delay (ms) | : |  | A |  |  | !
means Standby demand alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 34.
# pos 54
field DVR_FLT | Driver Fault | > |  | B |  |  | #
means Driver fault: bit 7 of the driver's status word, read every frame (TRUE while the module has failed).
# pos 55
field DVR_ALM | Driver Alarm | > |  | B |  |  | #
means Driver alarm: bit 6 of the driver's status word (TRUE while the module has failed).
# pos 56
field PER_RDBK | Readback (%) | > |  | A |  |  | #
means Position readback in percent: (readback × 6283.1853 − offset) / (gain × 419.37) − 25.0184801 with the driver's resolver offset and gain; 0.0 while not finite (as before the gain has arrived).
# pos 57
field DEG_RDBK | Readback (deg) | > |  | A |  |  | #
means Readback in degrees: `PER_RDBK` / 100 × the calibrated span (`A_TEMP1`).
# pos 58
field RES_RDBK_1 | Resolver 1 Readback (%) | > |  | A |  |  | #
means Resolver 1 readback in percent, from the driver's messages 24 and 25, by the formula of `PER_RDBK`.
# pos 59
field RES_RDBK_2 | Resolver 2 Readback (%) | > |  | A |  |  | #
means Resolver 2 readback in percent, from the driver's messages 26 and 27, by the formula of `PER_RDBK`.
# pos 60
field MOTOR_CUR | Motor Current (A) | > |  | A |  |  | #
means Motor current in amperes, from the driver's messages 30 and 31: 0.001525925 A per count (−50 to +50 A).
# pos 61
field DEG_DEMAND | Driver Demand (deg) | > |  | A |  |  | #
means The demand as the driver sees it, in degrees, from messages 37 and 38: (count / 41937 − 0.2501848) × the calibrated span.
# pos 62
field DVR_F_STAT | Driver Fault Status | > |  | I |  |  | #
means Driver fault status bits, from messages 19 to 23: 0x1 discrete-input shutdown, 0x2 motor overtemperature, 0x4 excitation, 0x8 sine, 0x10 cosine, 0x20 reference, 0x40 DSP failure, 0x80 motor resolver converter fault, 0x100 RS232, 0x200 RS485, 0x400 CAN shutdown, 0x800 message 20 bit 1.
# pos 63
field DVR_A_STAT | Driver Alarm Status | > |  | I |  |  | #
means Driver alarm status bits: bit 0 from message 20 bit 2, bits 1 to 7 from message 21 bits 0 to 6, bits 8 and 9 from message 22 bits 3 and 4, bits 10 and 11 from message 23 bits 0 and 1.
# pos 64
field FB_DIF_ALM | Feedback Difference Alarm | > |  | B |  |  | #
means Feedback difference alarm reported by the driver (message 20, bit 0).
# pos 65
field FB_DIF_SD | Feedback Difference Shutdown | > |  | B |  |  | #
means Feedback difference shutdown reported by the driver (message 23, bit 6).
# pos 66
field FDBK_FAIL1 | Feedback 1 Failure | > |  | B |  |  | #
means Feedback 1 failure reported by the driver (message 23, bit 4).
# pos 67
field FDBK_FAIL2 | Feedback 2 Failure | > |  | B |  |  | #
means Feedback 2 failure reported by the driver (message 23, bit 5).
# pos 68
field POS_ERR_AL | Position Error Alarm | > |  | B |  |  | #
means Position error alarm reported by the driver (message 20, bit 5).
# pos 69
field POS_ERR_SD | Position Error Shutdown | > |  | B |  |  | #
means Position error shutdown reported by the driver (message 20, bit 6).
# pos 70
field M_CUR_FLT | Motor Overcurrent | > |  | B |  |  | #
means Motor overcurrent reported by the driver (message 20, bit 3).
# pos 71
field PG_CUR_FLT | Phase to Ground Overcurrent | > |  | B |  |  | #
means Phase-to-ground overcurrent reported by the driver (message 20, bit 4).
# pos 72
field STBY_DVR_F | Standby Reference Failed | > |  | B |  |  | #
means Standby reference failed, reported by the driver (message 23, bit 3).
# pos 73
field COMM_FLT | 485 Driver Communication Fault | > |  | B |  |  | #
means RS-485 communication fault reported by the driver (message 200, bit 0); cleared by the rising edge of `RST`.
# pos 74
field CAL_ALARM | Driver Not Calibrated | > |  | B |  |  | #
means Driver not calibrated: TRUE while bit 2 of the driver's message 41 is clear.
# pos 75
field CAL_STATUS | Calibration Mode Status | > |  | I |  |  | #
means Calibration mode status: the low 7 bits of the driver's message 42.
# pos 76
field FAULT | Fault | > |  | B |  |  | #
means Channel fault: TRUE on a pass whose demand is not a number, and once the driver's message words have stood still for more than three frames in a row (a driver that no longer answers, or a failed module).
# pos 77
field WATCH_DOG | Watchdog Counter | = |  | I |  |  | #
means Signatures of the driver's four message words on each page (first page in the low 16 bits, second in the high 16 bits), compared two frames later to see whether the driver still answers.
# pos 78
field T_RST | Reset Memory | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 79
field ERROR | Error Counter | = |  | I |  |  | #
means Frames in a row (counted up to 4) in which the driver's message words on the page stood still; above 3 sets `FAULT`.
# pos 80
field I_TEMP1 | Work Integer 1 | = |  | I |  |  | #
means Message counter: the case of the parameter-message cycle sent this frame (four messages a frame, 7 cases); the cycle restarts at 0 after its last case, following a pending configuration re-send.
# pos 81
field I_TEMP2 | Work Integer 2 | = |  | I |  |  | #
means High byte of a two-message value from the driver (resolver readbacks, motor current, degree demand, span), kept until its low byte arrives.
# pos 82
field I_TEMP5 | Work Integer 5 | = |  | I |  |  | #
means Feedback difference alarm tolerance in counts, computed at the start of each message cycle.
# pos 83
field I_TEMP6 | Work Integer 6 | = |  | I |  |  | #
means Standby demand alarm tolerance in counts, computed at the start of each message cycle.
# pos 84
field I_TEMP7 | Work Integer 7 | = |  | I |  |  | #
means Position error alarm threshold (`PE_ALM`), taken at the start of each message cycle.
# pos 85
field I_TEMP8 | Work Integer 8 | = |  | I |  |  | #
means Position error shutdown threshold (`PE_SD`), taken at the start of each message cycle.
# pos 86
field I_TEMP9 | Work Integer 9 | = |  | I |  |  | #
means Feedback difference shutdown tolerance in counts, computed at the start of each message cycle.
# pos 87
field I_TEMP10 | Work Integer 10 | = |  | I |  |  | #
means Cleared by the rising edge of `RST`; nothing else reads or writes it.
# pos 88
field I_TEMP11 | Work Integer 11 | = |  | I |  |  | #
means The driver's resolver offset, assembled from the bytes of its messages 13 to 16; used by the readback conversions.
# pos 89
field I_TEMP12 | Work Integer 12 | = |  | I |  |  | #
means The driver's resolver gain (signed 16 bits), from its messages 17 and 18; used by the readback conversions and the feedback tolerances.
# pos 90
field I_TEMP15 | Work Integer 15 | = |  | I |  |  | #
means `STOP_1_MIN` in counts, computed at the start of each message cycle.
# pos 91
field I_TEMP16 | Work Integer 16 | = |  | I |  |  | #
means `STOP_1_MAX` in counts, computed at the start of each message cycle.
# pos 92
field I_TEMP17 | Work Integer 17 | = |  | I |  |  | #
means `STOP_2_MIN` in counts, computed at the start of each message cycle.
# pos 93
field I_TEMP18 | Work Integer 18 | = |  | I |  |  | #
means `STOP_2_MAX` in counts, computed at the start of each message cycle.
# pos 94
field I_TEMP19 | Work Integer 19 | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 95
field I_TEMP20 | Work Integer 20 | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 96
field B_TEMP1 | Work Boolean 1 | = |  | B |  |  | #
means Edge latch of `RST`: TRUE while `RST` is TRUE.
# pos 97
field B_TEMP2 | Work Boolean 2 | = |  | B |  |  | #
means Configuration re-send requested: TRUE at start-up and on each rising edge of `RST`; at the end of the message cycle the driver's two sets of configuration words are sent over two frames.
# pos 98
field B_TEMP3 | Work Boolean 3 | = |  | B |  |  | #
means TRUE between the two frames of a configuration re-send.
# pos 99
field B_TEMP4 | Work Boolean 4 | = |  | B |  |  | #
means Calibration mode active: selects the degree demand `CAL_IN` and is sent as bit 7 of message 21.
# pos 100
field B_TEMP5 | Work Boolean 5 | = |  | B |  |  | #
means Calibration accepted: sent as bit 1 of message 21 for one cycle after `CAL_ENBL` drops.
# pos 101
field A_TEMP1 | Calibrated Span (deg) | = |  | A |  |  | #
means Calibrated span in degrees reported by the driver (messages 78 and 79, 0.01 degree per count); scales the degree outputs.
# pos 102
field A_TEMP2 | Work Real 2 | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
end

template DIG_LVLV ANOUT
description Serial Interface for linear valve
about Linear valve driver channel of a DIG_CHAN board (named in an `ADDR_` field, whose instance number is the driver number); it runs in the board's rate group and the board writes its code. Each frame: command, demand and four of its 34 parameter messages out; status, position and the driver's messages in. The configuration is sent after start-up and each reset.
generator none
takes DVR_TYPE quoted_number 1 100
takes DMD_CFIG choices "CURRENT_ONLY" "CAN_ONLY"
takes FAIL_STATE choices "IGNORE"
# pos 0
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Not used: the block's code neither reads nor writes it.
# pos 1
field DVR_TYPE | Driver Type | : |  | "KINDOR_F1" |  |  | !
means Driver model: "KINDOR_F1" (code 4), or a quoted number 1 to 100; its code goes to the driver in the configuration words sent after start-up and each reset. Another text ends the run with exit code 2.
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 3
field RSV3 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 6
field RSV6 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 7
field RSV7 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 8
field RSV8 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 9
field RSV9 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 10
field RSV10 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 11
field DUAL_FB | Dual Feedback | : |  | "NO","YES" | "NO" |  | #
means Dual feedback: "YES" sets bit 0x40 of the demand-configuration code sent to the driver; "NO" leaves it clear.
# pos 12
field FAIL_STATE | Failure Action | : |  | "KILL_POWER","TO_MIN","TO_MAX" |  |  | !
means Action of the driver on a failure, sent in the configuration words: "TO_MIN" 0, "TO_MAX" 1, "KILL_POWER" 2 ("IGNORE" 3 is accepted too); another text ends the run with exit code 2.
# pos 13
field FDBK_SEL | Feedback Select | : |  | "LOW","HIGH" | "LOW" |  | #
means Feedback select: "HIGH" sets bit 0x80 of the demand-configuration code sent to the driver; "LOW" leaves it clear.
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 15
field RSV15 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 16
field RSV16 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 18
field RSV18 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 19
field RSV19 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 20
field RSV20 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 21
field RSV21 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 22
field RSV22 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 23
field RSV23 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 24
field RSV24 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 25
field RSV25 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 26
field RSV26 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 27
field RSV27 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 28
field DMD_CFIG | Demand Configuration | : |  | "CAN_PRIM-CUR_BKUP","CAN_PRIM-485_BKUP","CUR_PRIM-CAN_BKUP","CUR_PRIM-485_BKUP","485_PRIM-CAN_BKUP","485_PRIM-CUR_BKUP","485_ONLY" | "485_ONLY" |  | #
means Demand source of the driver, primary and backup (CAN, current loop or RS-485), sent as the demand-configuration code: 485_ONLY 6, 485_PRIM-CUR_BKUP 7, 485_PRIM-CAN_BKUP 8, CUR_PRIM-485_BKUP 3, CUR_PRIM-CAN_BKUP 4, CAN_PRIM-485_BKUP 12, CAN_PRIM-CUR_BKUP 11; another text ends the run with exit code 2.
# pos 29
field IN | Position Demand (%) | < | NTCW | A |  |  | !
means Position demand in percent, limited to −5 to 105 % and sent every frame as the demand word (0 % = 0x28FC, 100 % = 0xCCCD). A demand that is not a number sends the shutdown command and sets `FAULT`.
# pos 30
field SD | Shutdown | < | NTCW | B | FALSE |  | #
means Shutdown: connected, while TRUE the driver gets the shutdown command and a 0 % demand; a constant has no effect.
# pos 31
field SD_CFIG | Shutdown Input Trips Relay | : |  | B | FALSE |  | #
means TRUE sets bit 3 of the command word: the driver's shutdown input trips its relay.
# pos 32
field RST | Alarm and Shutdown Reset | < | NTCW | B | FALSE |  | #
means Alarm and shutdown reset: sent to the driver (bit 3 of message 21) while TRUE; its rising edge clears `COMM_FLT` and has the driver's configuration words sent again at the end of the message cycle.
# pos 33
field EXTEND | Extend Travel 2% Beyond Range | : |  | B | FALSE |  | #
means A constant TRUE lets the driver extend travel 2 % beyond its range (message 22 carries 5, else 4); a connected value counts as FALSE.
# pos 34
field DIRECTION | Direction at Minimum Demand | : |  | "EXTEND","RETRACT" | "RETRACT" |  | #
means Direction at minimum demand: "RETRACT" sets the direction bit of message 21, "EXTEND" clears it.
# pos 35
field UPDATE_VLV | Update Min/Max Information | < | NTCW | B | FALSE |  | #
means While TRUE, message 23 tells the driver to update its min/max information (0x80).
# pos 36
field STOP_1_MIN | Resolver 1 Minimum Hard Stop (deg) | : |  | A |  |  | !
means Minimum hard stop of resolver 1 in degrees, sent as a 16-bit count (degrees / 360 × 65535) in messages 48 and 49.
# pos 37
field STOP_1_MAX | Resolver 1 Maximum Hard Stop (deg) | : |  | A |  |  | !
means Maximum hard stop of resolver 1 in degrees, sent as a 16-bit count (degrees / 360 × 65535) in messages 50 and 51.
# pos 38
field STOP_2_MIN | Resolver 2 Minimum Hard Stop (deg) | : |  | A |  |  | !
means Minimum hard stop of resolver 2 in degrees, sent as a 16-bit count (degrees / 360 × 65535) in messages 52 and 53.
# pos 39
field STOP_2_MAX | Resolver 2 Maximum Hard Stop (deg) | : |  | A |  |  | !
means Maximum hard stop of resolver 2 in degrees, sent as a 16-bit count (degrees / 360 × 65535) in messages 54 and 55.
# pos 40
field RES1_MIN | Resolver 1 Minimum Position (deg) | : |  | A |  |  | !
means Resolver 1 minimum position in degrees, sent as a 16-bit count (degrees / 360 × 65535) in messages 69 and 70.
# pos 41
field RES1_MAX | Resolver 1 Maximum Position (deg) | : |  | A |  |  | !
means Resolver 1 maximum position in degrees, sent as a 16-bit count in messages 65 and 66.
# pos 42
field RES2_MIN | Resolver 2 Minimum Position (deg) | : |  | A |  |  | !
means Resolver 2 minimum position in degrees, sent as a 16-bit count in messages 71 and 72.
# pos 43
field RES2_MAX | Resolver 2 Maximum Position (deg) | : |  | A |  |  | !
means Resolver 2 maximum position in degrees, sent as a 16-bit count in messages 67 and 68.
# pos 44
field FB_TOL_ALM | Feedback Difference Alarm Tolerance (%) | : |  | A |  |  | !
means Feedback difference alarm tolerance in percent: turned into counts with the driver's resolver gain (0.066744808 × absolute gain × tolerance) and sent in messages 29 and 30.
# pos 45
field FB_DLY_ALM | Feedback Difference Alarm Delay (ms) | : |  | A |  |  | !
means Feedback difference alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 31.
# pos 46
field FB_TOL_SD | Feedback Difference Shutdown Tolerance (%) | : |  | A |  |  | !
means Feedback difference shutdown tolerance in percent, turned into counts as `FB_TOL_ALM` and sent in messages 62 and 63.
# pos 47
field FB_DLY_SD | Feedback Difference Shutdown Delay (ms) | : |  | A |  |  | !
means Feedback difference shutdown delay in milliseconds, sent in 5 ms units (at most 255) in message 64.
# pos 48
field PE_ALM | Position Error Alarm (0.1%) | : |  | A | 15 |  | #
means Position error alarm threshold in 0.1 %, sent as a 16-bit value in messages 35 and 36.
# pos 49
field PE_ALM_DLY | Position Error Alarm Delay (ms) | : |  | A | 250 |  | #
means Position error alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 39.
# pos 50
field PE_SD | Position Error Shutdown (0.1%) | : |  | A | 25 |  | #
means Position error shutdown threshold in 0.1 %, sent as a 16-bit value in messages 40 and 41.
# pos 51
field PE_SD_DLY | Position Error Shutdown Delay (ms) | : |  | A | 350 |  | #
means Position error shutdown delay in milliseconds, sent in 5 ms units (at most 255) in message 44.
# pos 52
field DMD_TOL_AL | Standby Demand Alarm Tolerance (%) | : |  | A |  |  | !
means Standby demand alarm tolerance in percent, sent as counts (419.37 per percent) in messages 32 and 33.
# pos 53
field DMD_DLY_AL | Standby Demand Alarm Delay (ms) | : |  | A |  |  | !
means Standby demand alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 34.
# pos 54
field DVR_FLT | Driver Fault | > |  | B |  |  | #
means Driver fault: bit 7 of the driver's status word, read every frame (TRUE while the module has failed).
# pos 55
field DVR_ALM | Driver Alarm | > |  | B |  |  | #
means Driver alarm: bit 6 of the driver's status word (TRUE while the module has failed).
# pos 56
field PER_RDBK | Readback (%) | > |  | A |  |  | #
means Position readback in percent: (readback × 6283.1853 − offset) / (gain × 419.37) − 25.0184801 with the driver's resolver offset and gain; 0.0 while not finite (as before the gain has arrived).
# pos 57
field DEG_RDBK | Readback (deg) | > |  | A |  |  | #
means Readback in degrees: `PER_RDBK` / 100 × the calibrated span (`A_TEMP1`).
# pos 58
field RES_RDBK_1 | Resolver 1 Readback (%) | > |  | A |  |  | #
means Resolver 1 readback in percent, from the driver's messages 24 and 25, by the formula of `PER_RDBK`.
# pos 59
field RES_RDBK_2 | Resolver 2 Readback (%) | > |  | A |  |  | #
means Resolver 2 readback in percent, from the driver's messages 26 and 27, by the formula of `PER_RDBK`.
# pos 60
field MOTOR_CUR | Motor Current (A) | > |  | A |  |  | #
means Motor current in amperes, from the driver's messages 30 and 31: 0.001525925 A per count (−50 to +50 A).
# pos 61
field DEG_DEMAND | Driver Demand (deg) | > |  | A |  |  | #
means The demand as the driver sees it, in degrees, from messages 37 and 38: (count / 41937 − 0.2501848) × the calibrated span.
# pos 62
field DVR_F_STAT | Driver Fault Status | > |  | I |  |  | #
means Driver fault status bits, from messages 19 to 23: 0x1 discrete-input shutdown, 0x2 motor overtemperature, 0x4 excitation, 0x8 sine, 0x10 cosine, 0x20 reference, 0x40 DSP failure, 0x80 motor resolver converter fault, 0x100 RS232, 0x200 RS485, 0x400 CAN shutdown, 0x800 message 20 bit 1.
# pos 63
field DVR_A_STAT | Driver Alarm Status | > |  | I |  |  | #
means Driver alarm status bits: bit 0 from message 20 bit 2, bits 1 to 7 from message 21 bits 0 to 6, bits 8 and 9 from message 22 bits 3 and 4, bits 10 and 11 from message 23 bits 0 and 1.
# pos 64
field FB_DIF_ALM | Feedback Difference Alarm | > |  | B |  |  | #
means Feedback difference alarm reported by the driver (message 20, bit 0).
# pos 65
field FB_DIF_SD | Feedback Difference Shutdown | > |  | B |  |  | #
means Feedback difference shutdown reported by the driver (message 23, bit 6).
# pos 66
field FDBK_FAIL1 | Feedback 1 Failure | > |  | B |  |  | #
means Feedback 1 failure reported by the driver (message 23, bit 4).
# pos 67
field FDBK_FAIL2 | Feedback 2 Failure | > |  | B |  |  | #
means Feedback 2 failure reported by the driver (message 23, bit 5).
# pos 68
field POS_ERR_AL | Position Error Alarm | > |  | B |  |  | #
means Position error alarm reported by the driver (message 20, bit 5).
# pos 69
field POS_ERR_SD | Position Error Shutdown | > |  | B |  |  | #
means Position error shutdown reported by the driver (message 20, bit 6).
# pos 70
field M_CUR_FLT | Motor Overcurrent | > |  | B |  |  | #
means Motor overcurrent reported by the driver (message 20, bit 3).
# pos 71
field PG_CUR_FLT | Phase to Ground Overcurrent | > |  | B |  |  | #
means Phase-to-ground overcurrent reported by the driver (message 20, bit 4).
# pos 72
field STBY_DVR_F | Standby Reference Failed | > |  | B |  |  | #
means Standby reference failed, reported by the driver (message 23, bit 3).
# pos 73
field COMM_FLT | 485 Driver Communication Fault | > |  | B |  |  | #
means RS-485 communication fault reported by the driver (message 200, bit 0); cleared by the rising edge of `RST`.
# pos 74
field FAULT | Fault | > |  | B |  |  | #
means Channel fault: TRUE on a pass whose demand is not a number, and once the driver's message words have stood still for more than three frames in a row (a driver that no longer answers, or a failed module).
# pos 75
field WATCH_DOG | Watchdog Counter | = |  | I |  |  | #
means Signatures of the driver's four message words on each page (first page in the low 16 bits, second in the high 16 bits), compared two frames later to see whether the driver still answers.
# pos 76
field T_RST | Reset Memory | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 77
field ERROR | Error Counter | = |  | I |  |  | #
means Frames in a row (counted up to 4) in which the driver's message words on the page stood still; above 3 sets `FAULT`.
# pos 78
field I_TEMP1 | Work Integer 1 | = |  | I |  |  | #
means Message counter: the case of the parameter-message cycle sent this frame (four messages a frame, 9 cases); the cycle restarts at 0 after its last case, following a pending configuration re-send.
# pos 79
field I_TEMP2 | Work Integer 2 | = |  | I |  |  | #
means High byte of a two-message value from the driver (resolver readbacks, motor current, degree demand, span), kept until its low byte arrives.
# pos 80
field I_TEMP3 | Work Integer 3 | = |  | I |  |  | #
means `RES1_MIN` in counts, computed at the start of each message cycle.
# pos 81
field I_TEMP4 | Work Integer 4 | = |  | I |  |  | #
means `RES2_MIN` in counts, computed at the start of each message cycle.
# pos 82
field I_TEMP5 | Work Integer 5 | = |  | I |  |  | #
means Feedback difference alarm tolerance in counts, computed at the start of each message cycle.
# pos 83
field I_TEMP6 | Work Integer 6 | = |  | I |  |  | #
means Standby demand alarm tolerance in counts, computed at the start of each message cycle.
# pos 84
field I_TEMP7 | Work Integer 7 | = |  | I |  |  | #
means Position error alarm threshold (`PE_ALM`), taken at the start of each message cycle.
# pos 85
field I_TEMP8 | Work Integer 8 | = |  | I |  |  | #
means Position error shutdown threshold (`PE_SD`), taken at the start of each message cycle.
# pos 86
field I_TEMP9 | Work Integer 9 | = |  | I |  |  | #
means Feedback difference shutdown tolerance in counts, computed at the start of each message cycle.
# pos 87
field I_TEMP10 | Work Integer 10 | = |  | I |  |  | #
means Cleared by the rising edge of `RST`; nothing else reads or writes it.
# pos 88
field I_TEMP11 | Work Integer 11 | = |  | I |  |  | #
means The driver's resolver offset, assembled from the bytes of its messages 13 to 16; used by the readback conversions.
# pos 89
field I_TEMP12 | Work Integer 12 | = |  | I |  |  | #
means The driver's resolver gain (signed 16 bits), from its messages 17 and 18; used by the readback conversions and the feedback tolerances.
# pos 90
field I_TEMP13 | Work Integer 13 | = |  | I |  |  | #
means `RES1_MAX` in counts, computed at the start of each message cycle.
# pos 91
field I_TEMP14 | Work Integer 14 | = |  | I |  |  | #
means `RES2_MAX` in counts, computed at the start of each message cycle.
# pos 92
field I_TEMP15 | Work Integer 15 | = |  | I |  |  | #
means `STOP_1_MIN` in counts, computed at the start of each message cycle.
# pos 93
field I_TEMP16 | Work Integer 16 | = |  | I |  |  | #
means `STOP_1_MAX` in counts, computed at the start of each message cycle.
# pos 94
field I_TEMP17 | Work Integer 17 | = |  | I |  |  | #
means `STOP_2_MIN` in counts, computed at the start of each message cycle.
# pos 95
field I_TEMP18 | Work Integer 18 | = |  | I |  |  | #
means `STOP_2_MAX` in counts, computed at the start of each message cycle.
# pos 96
field I_TEMP19 | Work Integer 19 | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 97
field I_TEMP20 | Work Integer 20 | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 98
field B_TEMP1 | Work Boolean 1 | = |  | B |  |  | #
means Edge latch of `RST`: TRUE while `RST` is TRUE.
# pos 99
field B_TEMP2 | Work Boolean 2 | = |  | B |  |  | #
means Configuration re-send requested: TRUE at start-up and on each rising edge of `RST`; at the end of the message cycle the driver's two sets of configuration words are sent over two frames.
# pos 100
field B_TEMP3 | Work Boolean 3 | = |  | B |  |  | #
means TRUE between the two frames of a configuration re-send.
# pos 101
field B_TEMP4 | Work Boolean 4 | = |  | B |  |  | #
means Update request latch: while TRUE message 23 asks for a min/max update, then it is cleared; nothing else sets it.
# pos 102
field A_TEMP1 | Calibrated Span (deg) | = |  | A |  |  | #
means Calibrated span in degrees reported by the driver (messages 78 and 79, 0.01 degree per count); scales the degree outputs.
# pos 103
field A_TEMP2 | Work Real 2 | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
end

template DIG_RACT ANOUT
description Serial Interface to rotary actuators
about Rotary actuator driver channel of a DIG_CHAN board (named in an `ADDR_` field, whose instance number is the driver number); it runs in the board's rate group and the board writes its code. Each frame: command, demand and four of its 17 parameter messages out; status, position and the driver's messages in. The configuration is sent after start-up and each reset.
generator none
takes DVR_TYPE quoted_number 1 100
takes DMD_CFIG choices "CURRENT_ONLY" "CAN_ONLY"
takes FAIL_STATE choices "IGNORE"
# pos 0
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Not used: the block's code neither reads nor writes it.
# pos 1
field DVR_TYPE | Driver Type | : |  | "KINDOR_D","KINDOR_E" |  |  | !
means Driver model: "KINDOR_D" (code 2) or "KINDOR_E" (3), or a quoted number 1 to 100; its code goes to the driver in the configuration words sent after start-up and each reset. Another text ends the run with exit code 2.
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 3
field RSV3 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 6
field RSV6 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 7
field RSV7 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 8
field DUAL_FB | Dual Feedback | : |  | "NO","YES" | "NO" |  | #
means Dual feedback: "YES" sets bit 0x40 of the demand-configuration code sent to the driver; "NO" leaves it clear.
# pos 9
field FAIL_STATE | Failure Action | : |  | "KILL_POWER","TO_MIN","TO_MAX" |  |  | !
means Action of the driver on a failure, sent in the configuration words: "TO_MIN" 0, "TO_MAX" 1, "KILL_POWER" 2 ("IGNORE" 3 is accepted too); another text ends the run with exit code 2.
# pos 10
field FDBK_SEL | Feedback Select | : |  | "LOW","HIGH" | "LOW" |  | #
means Feedback select: "HIGH" sets bit 0x80 of the demand-configuration code sent to the driver; "LOW" leaves it clear.
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 12
field RSV12 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 13
field RSV13 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 15
field RSV15 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 16
field RSV16 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 18
field RSV18 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 19
field RSV19 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 20
field RSV20 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 21
field RSV21 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 22
field RSV22 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 23
field RSV23 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 24
field DMD_CFIG | Demand Configuration | : |  | "CAN_PRIM-CUR_BKUP","CAN_PRIM-485_BKUP","CUR_PRIM-CAN_BKUP","CUR_PRIM-485_BKUP","485_PRIM-CAN_BKUP","485_PRIM-CUR_BKUP","485_ONLY" | "485_ONLY" |  | #
means Demand source of the driver, primary and backup (CAN, current loop or RS-485), sent as the demand-configuration code: 485_ONLY 6, 485_PRIM-CUR_BKUP 7, 485_PRIM-CAN_BKUP 8, CUR_PRIM-485_BKUP 3, CUR_PRIM-CAN_BKUP 4, CAN_PRIM-485_BKUP 12, CAN_PRIM-CUR_BKUP 11; another text ends the run with exit code 2.
# pos 25
field IN | Position Demand (%) | < | NTCW | A |  |  | !
means Position demand in percent, limited to −5 to 105 % and sent every frame as the demand word (0 % = 0x28FC, 100 % = 0xCCCD); in calibration mode `CAL_IN` is sent instead. A demand that is not a number sends the shutdown command and sets `FAULT`.
# pos 26
field SD | Shutdown | < | NTCW | B | FALSE |  | #
means Shutdown: connected, while TRUE the driver gets the shutdown command and a 0 % demand; a constant has no effect.
# pos 27
field SD_CFIG | Shutdown Input Trips Relay | : |  | B | FALSE |  | #
means TRUE sets bit 3 of the command word: the driver's shutdown input trips its relay.
# pos 28
field RST | Alarm and Shutdown Reset | < | NTCW | B | FALSE |  | #
means Alarm and shutdown reset: sent to the driver (bit 3 of message 21) while TRUE; its rising edge clears `COMM_FLT` and has the driver's configuration words sent again at the end of the message cycle.
# pos 29
field EXTEND | Extend Travel 2% Beyond Range | : |  | B | FALSE |  | #
means A constant TRUE lets the driver extend travel 2 % beyond its range (message 22 carries 5, else 4); a connected value counts as FALSE.
# pos 30
field DIRECTION | Direction at Minimum Demand | : |  | "CCW","CW" | "CW" |  | #
means Direction at minimum demand: "CCW" sets the direction bit of message 21, "CW" clears it.
# pos 31
field CAL_ENBL | Calibration Enable | < | NTCW | B | FALSE |  | #
means Calibration enable: TRUE (without `CAL_ABORT`) puts the driver into calibration mode at the next message cycle; once it drops, the next cycle sends "accept calibration" and the one after leaves calibration mode.
# pos 32
field CAL_ABORT | Calibration Abort | < | NTCW | B | FALSE |  | #
means Aborts calibration: leaves calibration mode at the next message cycle and is sent as bit 4 of message 21.
# pos 33
field CAL_IN | Calibration Demand (deg) | < | NTCW | A | 0.0 |  | #
means Demand in degrees while in calibration mode: sent as 0x7FFF + 91 counts per degree, limited to 0 to 0xFFFF, in place of `IN`.
# pos 34
field AT_POS_0 | Actuator at 0% Position | < | NTCW | B | FALSE |  | #
means Tells the driver, during calibration, that the actuator is at its 0 % position (bit 5 of message 21).
# pos 35
field AT_POS_100 | Actuator at 100% Position | < | NTCW | B | FALSE |  | #
means Tells the driver, during calibration, that the actuator is at its 100 % position (bit 6 of message 21).
# pos 36
field FB_TOL_ALM | Feedback Difference Alarm Tolerance (%) | : |  | A |  |  | !
means Feedback difference alarm tolerance in percent: turned into counts with the driver's resolver gain (0.066744808 × absolute gain × tolerance) and sent in messages 29 and 30.
# pos 37
field FB_DLY_ALM | Feedback Difference Alarm Delay (ms) | : |  | A |  |  | !
means Feedback difference alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 31.
# pos 38
field FB_TOL_SD | Feedback Difference Shutdown Tolerance (%) | : |  | A |  |  | !
means Feedback difference shutdown tolerance in percent, turned into counts as `FB_TOL_ALM` and sent in messages 62 and 63.
# pos 39
field FB_DLY_SD | Feedback Difference Shutdown Delay (ms) | : |  | A |  |  | !
means Feedback difference shutdown delay in milliseconds, sent in 5 ms units (at most 255) in message 64.
# pos 40
field PE_ALM | Position Error Alarm (0.1%) | : |  | A | 15 |  | #
means Position error alarm threshold in 0.1 %, sent as a 16-bit value in messages 35 and 36.
# pos 41
field PE_ALM_DLY | Position Error Alarm Delay (ms) | : |  | A | 250 |  | #
means Position error alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 39.
# pos 42
field PE_SD | Position Error Shutdown (0.1%) | : |  | A | 25 |  | #
means Position error shutdown threshold in 0.1 %, sent as a 16-bit value in messages 40 and 41.
# pos 43
field PE_SD_DLY | Position Error Shutdown Delay (ms) | : |  | A | 350 |  | #
means Position error shutdown delay in milliseconds, sent in 5 ms units (at most 255) in message 44.
# pos 44
field DMD_TOL_AL | Standby Demand Alarm Tolerance (%) | : |  | A |  |  | !
means Standby demand alarm tolerance in percent, sent as counts (419.37 per percent) in messages 32 and 33.
# pos 45
field DMD_DLY_AL | Standby Demand Alarm Delay (ms) | : |  | A |  |  | !
means Standby demand alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 34.
# pos 46
field DVR_FLT | Driver Fault | > |  | B |  |  | #
means Driver fault: bit 7 of the driver's status word, read every frame (TRUE while the module has failed).
# pos 47
field DVR_ALM | Driver Alarm | > |  | B |  |  | #
means Driver alarm: bit 6 of the driver's status word (TRUE while the module has failed).
# pos 48
field PER_RDBK | Readback (%) | > |  | A |  |  | #
means Position readback in percent: (readback × 6283.1853 − offset) / (gain × 419.37) − 25.0184801 with the driver's resolver offset and gain; 0.0 while not finite (as before the gain has arrived).
# pos 49
field DEG_RDBK | Readback (deg) | > |  | A |  |  | #
means Readback in degrees: `PER_RDBK` / 100 × the calibrated span (`A_TEMP1`).
# pos 50
field RES_RDBK_1 | Resolver 1 Readback (%) | > |  | A |  |  | #
means Resolver 1 readback in percent, from the driver's messages 24 and 25, by the formula of `PER_RDBK`.
# pos 51
field RES_RDBK_2 | Resolver 2 Readback (%) | > |  | A |  |  | #
means Resolver 2 readback in percent, from the driver's messages 26 and 27, by the formula of `PER_RDBK`.
# pos 52
field MOTOR_CUR | Motor Current (A) | > |  | A |  |  | #
means Motor current in amperes, from the driver's messages 30 and 31: 0.001525925 A per count (−50 to +50 A).
# pos 53
field DEG_DEMAND | Driver Demand (deg) | > |  | A |  |  | #
means The demand as the driver sees it, in degrees, from messages 37 and 38: (count / 41937 − 0.2501848) × the calibrated span.
# pos 54
field DVR_F_STAT | Driver Fault Status | > |  | I |  |  | #
means Driver fault status bits, from messages 19 to 23: 0x1 discrete-input shutdown, 0x2 motor overtemperature, 0x4 excitation, 0x8 sine, 0x10 cosine, 0x20 reference, 0x40 DSP failure, 0x80 motor resolver converter fault, 0x100 RS232, 0x200 RS485, 0x400 CAN shutdown, 0x800 message 20 bit 1.
# pos 55
field DVR_A_STAT | Driver Alarm Status | > |  | I |  |  | #
means Driver alarm status bits: bit 0 from message 20 bit 2, bits 1 to 7 from message 21 bits 0 to 6, bits 8 and 9 from message 22 bits 3 and 4, bits 10 and 11 from message 23 bits 0 and 1.
# pos 56
field FB_DIF_ALM | Feedback Difference Alarm | > |  | B |  |  | #
means Feedback difference alarm reported by the driver (message 20, bit 0).
# pos 57
field FB_DIF_SD | Feedback Difference Shutdown | > |  | B |  |  | #
means Feedback difference shutdown reported by the driver (message 23, bit 6).
# pos 58
field FDBK_FAIL1 | Feedback 1 Failure | > |  | B |  |  | #
means Feedback 1 failure reported by the driver (message 23, bit 4).
# pos 59
field FDBK_FAIL2 | Feedback 2 Failure | > |  | B |  |  | #
means Feedback 2 failure reported by the driver (message 23, bit 5).
# pos 60
field POS_ERR_AL | Position Error Alarm | > |  | B |  |  | #
means Position error alarm reported by the driver (message 20, bit 5).
# pos 61
field POS_ERR_SD | Position Error Shutdown | > |  | B |  |  | #
means Position error shutdown reported by the driver (message 20, bit 6).
# pos 62
field M_CUR_FLT | Motor Overcurrent | > |  | B |  |  | #
means Motor overcurrent reported by the driver (message 20, bit 3).
# pos 63
field PG_CUR_FLT | Phase to Ground Overcurrent | > |  | B |  |  | #
means Phase-to-ground overcurrent reported by the driver (message 20, bit 4).
# pos 64
field STBY_DVR_F | Standby Reference Failed | > |  | B |  |  | #
means Standby reference failed, reported by the driver (message 23, bit 3).
# pos 65
field COMM_FLT | 485 Driver Communication Fault | > |  | B |  |  | #
means RS-485 communication fault reported by the driver (message 200, bit 0); cleared by the rising edge of `RST`.
# pos 66
field CAL_ALARM | Driver Not Calibrated | > |  | B |  |  | #
means Driver not calibrated: TRUE while bit 2 of the driver's message 41 is clear.
# pos 67
field CAL_STATUS | Calibration Mode Status | > |  | I |  |  | #
means Calibration mode status: the low 7 bits of the driver's message 42.
# pos 68
field FAULT | Fault | > |  | B |  |  | #
means Channel fault: TRUE on a pass whose demand is not a number, and once the driver's message words have stood still for more than three frames in a row (a driver that no longer answers, or a failed module).
# pos 69
field WATCH_DOG | Watchdog Counter | = |  | I |  |  | #
means Signatures of the driver's four message words on each page (first page in the low 16 bits, second in the high 16 bits), compared two frames later to see whether the driver still answers.
# pos 70
field T_RST | Reset Memory | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 71
field ERROR | Error Counter | = |  | I |  |  | #
means Frames in a row (counted up to 4) in which the driver's message words on the page stood still; above 3 sets `FAULT`.
# pos 72
field I_TEMP1 | Work Integer 1 | = |  | I |  |  | #
means Message counter: the case of the parameter-message cycle sent this frame (four messages a frame, 5 cases); the cycle restarts at 0 after its last case, following a pending configuration re-send.
# pos 73
field I_TEMP2 | Work Integer 2 | = |  | I |  |  | #
means High byte of a two-message value from the driver (resolver readbacks, motor current, degree demand, span), kept until its low byte arrives.
# pos 74
field I_TEMP5 | Work Integer 5 | = |  | I |  |  | #
means Feedback difference alarm tolerance in counts, computed at the start of each message cycle.
# pos 75
field I_TEMP6 | Work Integer 6 | = |  | I |  |  | #
means Standby demand alarm tolerance in counts, computed at the start of each message cycle.
# pos 76
field I_TEMP7 | Work Integer 7 | = |  | I |  |  | #
means Position error alarm threshold (`PE_ALM`), taken at the start of each message cycle.
# pos 77
field I_TEMP8 | Work Integer 8 | = |  | I |  |  | #
means Position error shutdown threshold (`PE_SD`), taken at the start of each message cycle.
# pos 78
field I_TEMP9 | Work Integer 9 | = |  | I |  |  | #
means Feedback difference shutdown tolerance in counts, computed at the start of each message cycle.
# pos 79
field I_TEMP10 | Work Integer 10 | = |  | I |  |  | #
means Cleared by the rising edge of `RST`; nothing else reads or writes it.
# pos 80
field I_TEMP11 | Work Integer 11 | = |  | I |  |  | #
means The driver's resolver offset, assembled from the bytes of its messages 13 to 16; used by the readback conversions.
# pos 81
field I_TEMP12 | Work Integer 12 | = |  | I |  |  | #
means The driver's resolver gain (signed 16 bits), from its messages 17 and 18; used by the readback conversions and the feedback tolerances.
# pos 82
field I_TEMP19 | Work Integer 19 | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 83
field I_TEMP20 | Work Integer 20 | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 84
field B_TEMP1 | Work Boolean 1 | = |  | B |  |  | #
means Edge latch of `RST`: TRUE while `RST` is TRUE.
# pos 85
field B_TEMP2 | Work Boolean 2 | = |  | B |  |  | #
means Configuration re-send requested: TRUE at start-up and on each rising edge of `RST`; at the end of the message cycle the driver's two sets of configuration words are sent over two frames.
# pos 86
field B_TEMP3 | Work Boolean 3 | = |  | B |  |  | #
means TRUE between the two frames of a configuration re-send.
# pos 87
field B_TEMP4 | Work Boolean 4 | = |  | B |  |  | #
means Calibration mode active: selects the degree demand `CAL_IN` and is sent as bit 7 of message 21.
# pos 88
field B_TEMP5 | Work Boolean 5 | = |  | B |  |  | #
means Calibration accepted: sent as bit 1 of message 21 for one cycle after `CAL_ENBL` drops.
# pos 89
field A_TEMP1 | Calibrated Span (deg) | = |  | A |  |  | #
means Calibrated span in degrees reported by the driver (messages 78 and 79, 0.01 degree per count); scales the degree outputs.
# pos 90
field A_TEMP2 | Work Real 2 | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
end

template DIG_RVLV ANOUT
description Serial Interface for rotary valves
about Rotary valve driver channel of a DIG_CHAN board (named in an `ADDR_` field, whose instance number is the driver number); it runs in the board's rate group and the board writes its code. Each frame: command, demand and four of its 20 parameter messages out; status, position and the driver's messages in. The configuration is sent after start-up and each reset.
generator none
takes DVR_TYPE quoted_number 1 100
takes DMD_CFIG choices "CURRENT_ONLY" "CAN_ONLY" "485_PRIM-CAN_BKUP" "CUR_PRIM-CAN_BKUP" "CAN_PRIM-485_BKUP" "CAN_PRIM-CUR_BKUP"
takes FAIL_STATE choices "IGNORE"
# pos 0
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Not used: the block's code neither reads nor writes it.
# pos 1
field DVR_TYPE | Driver Type | : |  | "TAVREL_A","TAVREL_B","TAVREL_C","TAVREL_D","TAVREL_E","MORBAY_A","MORBAY_B","MORBAY_C","KINDOR_A1","KINDOR_A2" |  |  | !
means Driver model: "TAVREL_A" (18), "TAVREL_B" (17), "TAVREL_C" (10), "TAVREL_D" (11), "TAVREL_E" (12), "MORBAY_A" (22), "MORBAY_B" (21), "MORBAY_C" (20), "KINDOR_A1" (6) or "KINDOR_A2" (7), or a quoted number 1 to 100; its code goes to the driver in the configuration words. "26" also forces the failure code 2 and selects the type-26 demand and readback scaling. Another text ends the run with exit code 2.
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 3
field RSV3 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 5
field DUAL_FB | Dual Feedback | : |  | "NO","YES" | "NO" |  | #
means Dual feedback: "YES" sets bit 0x40 of the demand-configuration code sent to the driver; "NO" leaves it clear.
# pos 6
field FAIL_STATE | Failure Action | : |  | "KILL_POWER","TO_MIN","TO_MAX" |  |  | !
means Action of the driver on a failure, sent in the configuration words: "TO_MIN" 0, "TO_MAX" 1, "KILL_POWER" 2 ("IGNORE" 3 is accepted too); another text ends the run with exit code 2. With `DVR_TYPE` "26" the code is 2 whatever it holds.
# pos 7
field FDBK_SEL | Feedback Select | : |  | "LOW","HIGH" | "LOW" |  | #
means Feedback select: "HIGH" sets bit 0x80 of the demand-configuration code sent to the driver; "LOW" leaves it clear.
# pos 8
field RSV8 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 9
field RSV9 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 10
field RSV10 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 12
field RSV12 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 13
field RSV13 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 15
field RSV15 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 16
field RSV16 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 18
field RSV18 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 19
field DMD_CFIG | Demand Configuration | : |  | "CUR_PRIM-485_BKUP","485_PRIM-CUR_BKUP","485_ONLY" | "485_ONLY" |  | #
means Demand source of the driver, primary and backup (CAN, current loop or RS-485), sent as the demand-configuration code: 485_ONLY 6, 485_PRIM-CUR_BKUP 7, 485_PRIM-CAN_BKUP 8, CUR_PRIM-485_BKUP 3, CUR_PRIM-CAN_BKUP 4, CAN_PRIM-485_BKUP 12, CAN_PRIM-CUR_BKUP 11; another text ends the run with exit code 2.
# pos 20
field IN | Position Demand (%) | < | NTCW | A |  |  | !
means Position demand in percent, limited to 0 to 100 % and sent every frame as the demand word (0 % = 0x28FC, 100 % = 0xCCCD; with `DVR_TYPE` "26" 0x28F6 to 0xCCCC). A demand that is not a number sends the shutdown command and sets `FAULT`.
# pos 21
field SD | Shutdown | < | NTCW | B | FALSE |  | #
means Shutdown: connected, while TRUE the driver gets the shutdown command and a 0 % demand; a constant has no effect.
# pos 22
field SD_CFIG | Shutdown Input Trips Relay | : |  | B | FALSE |  | #
means TRUE sets bit 3 of the command word: the driver's shutdown input trips its relay.
# pos 23
field RST | Alarm and Shutdown Reset | < | NTCW | B | FALSE |  | #
means Alarm and shutdown reset: sent to the driver (bit 3 of message 21) while TRUE; its rising edge clears `COMM_FLT` and has the driver's configuration words sent again at the end of the message cycle.
# pos 24
field RES1_OFSET | Resolver 1 Offset (deg) | : |  | A | 28.5 |  | #
means Resolver 1 offset in degrees, sent as a 16-bit count measured from 30 degrees ((30 − offset) / 360 × 65535, wrapped below 0) in messages 25 and 26.
# pos 25
field RES2_OFSET | Resolver 2 Offset (deg) | : |  | A | 28.5 |  | #
means Resolver 2 offset in degrees, converted as `RES1_OFSET` and sent in messages 27 and 28.
# pos 26
field FB_TOL_ALM | Feedback Difference Alarm Tolerance (%) | : |  | A |  |  | !
means Feedback difference alarm tolerance in percent: turned into counts with the driver's resolver gain (0.066744808 × absolute gain × tolerance) and sent in messages 29 and 30.
# pos 27
field FB_DLY_ALM | Feedback Difference Alarm Delay (ms) | : |  | A |  |  | !
means Feedback difference alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 31.
# pos 28
field FB_TOL_SD | Feedback Difference Shutdown Tolerance (%) | : |  | A |  |  | !
means Feedback difference shutdown tolerance in percent, turned into counts as `FB_TOL_ALM` and sent in messages 62 and 63.
# pos 29
field FB_DLY_SD | Feedback Difference Shutdown Delay (ms) | : |  | A |  |  | !
means Feedback difference shutdown delay in milliseconds, sent in 5 ms units (at most 255) in message 64.
# pos 30
field PE_ALM | Position Error Alarm (0.1%) | : |  | A | 70 |  | #
means Position error alarm threshold in 0.1 %, sent as a 16-bit value in messages 35 and 36.
# pos 31
field PE_ALM_DLY | Position Error Alarm Delay (ms) | : |  | A | 50 |  | #
means Position error alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 39.
# pos 32
field PE_SD | Position Error Shutdown (0.1%) | : |  | A | 100 |  | #
means Position error shutdown threshold in 0.1 %, sent as a 16-bit value in messages 40 and 41.
# pos 33
field PE_SD_DLY | Position Error Shutdown Delay (ms) | : |  | A | 50 |  | #
means Position error shutdown delay in milliseconds, sent in 5 ms units (at most 255) in message 44.
# pos 34
field DMD_TOL_AL | Standby Demand Alarm Tolerance (%) | : |  | A |  |  | !
means Standby demand alarm tolerance in percent, sent as counts (419.37 per percent) in messages 32 and 33.
# pos 35
field DMD_DLY_AL | Standby Demand Alarm Delay (ms) | : |  | A |  |  | !
means Standby demand alarm delay in milliseconds, sent in 5 ms units (at most 255) in message 34.
# pos 36
field DVR_FLT | Driver Fault | > |  | B |  |  | #
means Driver fault: bit 7 of the driver's status word, read every frame (TRUE while the module has failed).
# pos 37
field DVR_ALM | Driver Alarm | > |  | B |  |  | #
means Driver alarm: bit 6 of the driver's status word (TRUE while the module has failed).
# pos 38
field PER_RDBK | Readback (%) | > |  | A |  |  | #
means Position readback in percent: (readback × 6283.1853 − offset) / (gain × 419.37) − 25.0184801 with the driver's resolver offset and gain, 0.0 while not finite; with `DVR_TYPE` "26" the readback / 655.35.
# pos 39
field DEG_RDBK | Readback (deg) | > |  | A |  |  | #
means Readback in degrees: `PER_RDBK` / 100 × the calibrated span (`A_TEMP1`); with `DVR_TYPE` "26" `PER_RDBK` / 10.
# pos 40
field RES_RDBK_1 | Resolver 1 Readback (%) | > |  | A |  |  | #
means Resolver 1 readback in percent, from the driver's messages 24 and 25, by the formula of `PER_RDBK`.
# pos 41
field RES_RDBK_2 | Resolver 2 Readback (%) | > |  | A |  |  | #
means Resolver 2 readback in percent, from the driver's messages 26 and 27, by the formula of `PER_RDBK`.
# pos 42
field MOTOR_CUR | Motor Current (A) | > |  | A |  |  | #
means Motor current in amperes, from the driver's messages 30 and 31: 0.001525925 A per count (−50 to +50 A).
# pos 43
field DEG_DEMAND | Driver Demand (deg) | > |  | A |  |  | #
means The demand as the driver sees it, in degrees, from messages 37 and 38: (count / 41937 − 0.2501848) × the calibrated span.
# pos 44
field DVR_F_STAT | Driver Fault Status | > |  | I |  |  | #
means Driver fault status bits, from messages 19 to 23: 0x1 discrete-input shutdown, 0x2 motor overtemperature, 0x4 excitation, 0x8 sine, 0x10 cosine, 0x20 reference, 0x40 DSP failure, 0x80 motor resolver converter fault, 0x100 RS232, 0x200 RS485, 0x400 CAN shutdown, 0x800 message 20 bit 1.
# pos 45
field DVR_A_STAT | Driver Alarm Status | > |  | I |  |  | #
means Driver alarm status bits: bit 0 from message 20 bit 2, bits 1 to 7 from message 21 bits 0 to 6, bits 8 and 9 from message 22 bits 3 and 4, bits 10 and 11 from message 23 bits 0 and 1.
# pos 46
field FB_DIF_ALM | Feedback Difference Alarm | > |  | B |  |  | #
means Feedback difference alarm reported by the driver (message 20, bit 0).
# pos 47
field FB_DIF_SD | Feedback Difference Shutdown | > |  | B |  |  | #
means Feedback difference shutdown reported by the driver (message 23, bit 6).
# pos 48
field FDBK_FAIL1 | Feedback 1 Failure | > |  | B |  |  | #
means Feedback 1 failure reported by the driver (message 23, bit 4).
# pos 49
field FDBK_FAIL2 | Feedback 2 Failure | > |  | B |  |  | #
means Feedback 2 failure reported by the driver (message 23, bit 5).
# pos 50
field POS_ERR_AL | Position Error Alarm | > |  | B |  |  | #
means Position error alarm reported by the driver (message 20, bit 5).
# pos 51
field POS_ERR_SD | Position Error Shutdown | > |  | B |  |  | #
means Position error shutdown reported by the driver (message 20, bit 6).
# pos 52
field M_CUR_FLT | Motor Overcurrent | > |  | B |  |  | #
means Motor overcurrent reported by the driver (message 20, bit 3).
# pos 53
field PG_CUR_FLT | Phase to Ground Overcurrent | > |  | B |  |  | #
means Phase-to-ground overcurrent reported by the driver (message 20, bit 4).
# pos 54
field STBY_DVR_F | Standby Reference Failed | > |  | B |  |  | #
means Standby reference failed, reported by the driver (message 23, bit 3).
# pos 55
field COMM_FLT | 485 Driver Communication Fault | > |  | B |  |  | #
means RS-485 communication fault reported by the driver (message 200, bit 0); cleared by the rising edge of `RST`.
# pos 56
field FAULT | Fault | > |  | B |  |  | #
means Channel fault: TRUE on a pass whose demand is not a number, and once the driver's message words have stood still for more than three frames in a row (a driver that no longer answers, or a failed module).
# pos 57
field WATCH_DOG | Watchdog Counter | = |  | I |  |  | #
means Signatures of the driver's four message words on each page (first page in the low 16 bits, second in the high 16 bits), compared two frames later to see whether the driver still answers.
# pos 58
field T_RST | Reset Memory | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 59
field ERROR | Error Counter | = |  | I |  |  | #
means Frames in a row (counted up to 4) in which the driver's message words on the page stood still; above 3 sets `FAULT`.
# pos 60
field I_TEMP1 | Work Integer 1 | = |  | I |  |  | #
means Message counter: the case of the parameter-message cycle sent this frame (four messages a frame, 5 cases); the cycle restarts at 0 after its last case, following a pending configuration re-send.
# pos 61
field I_TEMP2 | Work Integer 2 | = |  | I |  |  | #
means High byte of a two-message value from the driver (resolver readbacks, motor current, degree demand, span), kept until its low byte arrives.
# pos 62
field I_TEMP3 | Work Integer 3 | = |  | I |  |  | #
means `RES1_OFSET` in counts, computed at the start of each message cycle.
# pos 63
field I_TEMP4 | Work Integer 4 | = |  | I |  |  | #
means `RES2_OFSET` in counts, computed at the start of each message cycle.
# pos 64
field I_TEMP5 | Work Integer 5 | = |  | I |  |  | #
means Feedback difference alarm tolerance in counts, computed at the start of each message cycle.
# pos 65
field I_TEMP6 | Work Integer 6 | = |  | I |  |  | #
means Standby demand alarm tolerance in counts, computed at the start of each message cycle.
# pos 66
field I_TEMP7 | Work Integer 7 | = |  | I |  |  | #
means Position error alarm threshold (`PE_ALM`), taken at the start of each message cycle.
# pos 67
field I_TEMP8 | Work Integer 8 | = |  | I |  |  | #
means Position error shutdown threshold (`PE_SD`), taken at the start of each message cycle.
# pos 68
field I_TEMP9 | Work Integer 9 | = |  | I |  |  | #
means Feedback difference shutdown tolerance in counts, computed at the start of each message cycle.
# pos 69
field I_TEMP10 | Work Integer 10 | = |  | I |  |  | #
means Cleared by the rising edge of `RST`; nothing else reads or writes it.
# pos 70
field I_TEMP11 | Work Integer 11 | = |  | I |  |  | #
means The driver's resolver offset, assembled from the bytes of its messages 13 to 16; used by the readback conversions.
# pos 71
field I_TEMP12 | Work Integer 12 | = |  | I |  |  | #
means The driver's resolver gain (signed 16 bits), from its messages 17 and 18; used by the readback conversions and the feedback tolerances.
# pos 72
field I_TEMP19 | Work Integer 19 | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 73
field I_TEMP20 | Work Integer 20 | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 74
field B_TEMP1 | Work Boolean 1 | = |  | B |  |  | #
means Edge latch of `RST`: TRUE while `RST` is TRUE.
# pos 75
field B_TEMP2 | Work Boolean 2 | = |  | B |  |  | #
means Configuration re-send requested: TRUE at start-up and on each rising edge of `RST`; at the end of the message cycle the driver's two sets of configuration words are sent over two frames.
# pos 76
field B_TEMP3 | Work Boolean 3 | = |  | B |  |  | #
means TRUE between the two frames of a configuration re-send.
# pos 77
field A_TEMP1 | Calibrated Span (deg) | = |  | A |  |  | #
means Calibrated span in degrees reported by the driver (messages 78 and 79, 0.01 degree per count); scales the degree outputs.
# pos 78
field A_TEMP2 | Work Real 2 | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
end

template FBUS_AI ANIN
description Field Bus Analog Inputs
about Field-bus analog inputs: one telegram of the FBUS_M master that names the block reads input or holding registers of a Modbus/TCP slave unit, one a point, scaled into analog outputs on every scan. The block has no code of its own and takes its master's rate group (unnamed by any master: an unrecognized block, exit code 2); when every port of the master has lost its link the outputs take their defaults.
generator none
parent FBUS_M fbus_io::gen_ai gen_sim_fbus_ai
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
means Modbus unit identifier of the slave device (1 to 247) that the telegram addresses.
# pos 1
field AI_ADD | Reference Type:First Address | : |  | C |  |  | !
means Reference type and first register, written "type:address": 3 input registers (function code 4) or 4 holding registers (function code 3); the address counts from 1 (1 to 65536). Another type or address ends the run with exit code 2.
# pos 2
field AI_TYPE | Raw Register Type | : |  | "UNSIGNED","SIGNED" | "SIGNED" |  | #
means How a raw register is read: "SIGNED" as a signed 16-bit number (-32768 to 32767), "UNSIGNED" as an unsigned one (0 to 65535).
# pos 3
group RPT | Analog Inputs |  |  |  |  |  |  | 1 | 9999
  means One instance per analog input, one register each, in address order.
  field AI_C_ | Comment | : |  | C | "" |  | #
  means Comment text; no code.
  field AI_V_ | Analog Input Value | > |  | A |  |  | #
  means The point's value, set from the slave's reply after every good scan: the raw register scaled so that `AI_RL_` gives `AI_BL_` and `AI_RH_` gives `AI_BH_`, then times `AI_G_` plus `AI_O_`; set to `AI_D_` once every port of the master has a link error.
  field AI_D_ | Default Value on Link Error | : |  | A | 0.0 |  | #
  means Value of `AI_V_` while every port of the master has a link error.
  field AI_BL_ | Block Value Low | : |  | A |  |  | !
  means Value (in the point's engineering units) that the raw value `AI_RL_` stands for; a constant taken when the application is built.
  field AI_BH_ | Block Value High | : |  | A |  |  | !
  means Value that the raw value `AI_RH_` stands for; a constant taken when the application is built.
  field AI_RL_ | Raw Value Low | : |  | A |  |  | !
  means Raw register value of the low scaling point; a constant. `AI_RL_` equal to `AI_RH_` ends the run with exit code 2.
  field AI_RH_ | Raw Value High | : |  | A |  |  | !
  means Raw register value of the high scaling point; a constant.
  field AI_G_ | Gain | < | NTCW | A | 1.0 |  | #
  means Gain applied to the scaled value: `AI_V_` = scaled value x `AI_G_` + `AI_O_` (a constant 1.0 writes no multiplication).
  field AI_O_ | Offset | < | NTCW | A | 0.0 |  | #
  means Offset added after the gain (a constant 0.0 writes no addition).
endgroup
takes UNIT_ID quoted
end

template FBUS_AIO ANINOUT
description Field Bus Analog Inputs and Outputs
about Field-bus analog inputs and outputs: the FBUS_M master that names the block writes its outputs to and reads its inputs from holding registers of a Modbus/TCP slave unit in one read/write telegram (function code 23) on every scan, scaled as FBUS_AO and FBUS_AI. The block has no code of its own and takes its master's rate group (unnamed by any master: an unrecognized block, exit code 2).
generator none
parent FBUS_M fbus_io::gen_aio gen_sim_fbus_aio
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
means Modbus unit identifier of the slave device (1 to 247) that the telegram addresses.
# pos 1
field AI_ADD | Input Reference Type:First Address | : |  | C |  |  | !
means Reference type and first register of the inputs, written "type:address": only 4, holding registers; the address counts from 1 (1 to 65536). Another type or address ends the run with exit code 2.
# pos 2
field AI_TYPE | Raw Register Type | : |  | "UNSIGNED","SIGNED" | "SIGNED" |  | #
means How a raw input register is read: "SIGNED" as a signed 16-bit number, "UNSIGNED" as an unsigned one.
# pos 3
group RPTi | Analog Inputs |  |  |  |  |  |  | 1 | 9999
  means One instance per analog input, one register each, in address order.
  field AI_C_ | Comment | : |  | C | "" |  | #
  means Comment text; no code.
  field AI_V_ | Analog Input Value | > |  | A |  |  | #
  means The input's value, set from the slave's reply after every good scan: the raw register scaled so that `AI_RL_` gives `AI_BL_` and `AI_RH_` gives `AI_BH_`, then times `AI_G_` plus `AI_O_`; set to `AI_D_` once every port of the master has a link error.
  field AI_D_ | Default Value on Link Error | : |  | A | 0.0 |  | #
  means Value of `AI_V_` while every port of the master has a link error.
  field AI_BL_ | Block Value Low | : |  | A |  |  | !
  means Value that the raw value `AI_RL_` stands for; a constant taken when the application is built.
  field AI_BH_ | Block Value High | : |  | A |  |  | !
  means Value that the raw value `AI_RH_` stands for; a constant.
  field AI_RL_ | Raw Value Low | : |  | A |  |  | !
  means Raw register value of the low input scaling point; a constant. `AI_RL_` equal to `AI_RH_` ends the run with exit code 2.
  field AI_RH_ | Raw Value High | : |  | A |  |  | !
  means Raw register value of the high input scaling point; a constant.
  field AI_G_ | Gain | < | NTCW | A | 1.0 |  | #
  means Gain applied to the scaled input: `AI_V_` = scaled value x `AI_G_` + `AI_O_`.
  field AI_O_ | Offset | < | NTCW | A | 0.0 |  | #
  means Offset added to the input after the gain.
endgroup
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 6
field AO_ADD | Output Reference Type:First Address | : |  | C |  |  | !
means Reference type and first register of the outputs, written "type:address": only 4, holding registers; the address counts from 1 (1 to 65536). Another type or address ends the run with exit code 2.
# pos 7
group RPTo | Analog Outputs |  |  |  |  |  |  | 1 | 9999
  means One instance per analog output, one register each, in address order.
  field AO_C_ | Comment | : |  | C | "" |  | #
  means Comment text; no code.
  field AO_V_ | Analog Output Value | < | NTCW | A |  |  | !
  means The value to send (required): `AO_V_` x `AO_G_` + `AO_O_`, scaled so that `AO_BL_` gives `AO_RL_` and `AO_BH_` gives `AO_RH_`, held within -32768 to 65535 and rounded half away from zero, is written to the output's register on every scan.
  field AO_BL_ | Block Value Low | : |  | A |  |  | !
  means Value that gives the raw value `AO_RL_`; a constant. `AO_BL_` equal to `AO_BH_` ends the run with exit code 2.
  field AO_BH_ | Block Value High | : |  | A |  |  | !
  means Value that gives the raw value `AO_RH_`; a constant.
  field AO_RL_ | Raw Value Low | : |  | A |  |  | !
  means Raw register value of the low output scaling point; a constant taken when the application is built.
  field AO_RH_ | Raw Value High | : |  | A |  |  | !
  means Raw register value of the high output scaling point; a constant.
  field AO_G_ | Gain | < | NTCW | A | 1.0 |  | #
  means Gain applied to `AO_V_` before the scaling.
  field AO_O_ | Offset | < | NTCW | A | 0.0 |  | #
  means Offset added after the gain, before the scaling.
endgroup
takes UNIT_ID quoted
end

template FBUS_AO ANOUT
description Field Bus Analog Outputs
about Field-bus analog outputs: one telegram of the FBUS_M master that names the block writes holding registers of a Modbus/TCP slave unit, one register a point, each scaled from an analog input, on every scan of the master. The block has no code of its own and takes its master's rate group (a block that no master names is reported as an unrecognized block, exit code 2).
generator none
parent FBUS_M fbus_io::gen_ao gen_sim_fbus_ao
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
means Modbus unit identifier of the slave device (1 to 247) that the telegram addresses.
# pos 1
field AO_ADD | Reference Type:First Address | : |  | C |  |  | !
means Reference type and first register, written "type:address": only 4, holding registers (function code 16, or 6 for a block of one point when the master's `USE_FC_5_6` is TRUE); the address counts from 1 (1 to 65536). Another type or address ends the run with exit code 2.
# pos 2
group RPT | Analog Outputs |  |  |  |  |  |  | 1 | 9999
  means One instance per analog output, one register each, in address order.
  field AO_C_ | Comment | : |  | C | "" |  | #
  means Comment text; no code.
  field AO_V_ | Analog Output Value | < | NTCW | A |  |  | !
  means The value to send (required): `AO_V_` x `AO_G_` + `AO_O_`, scaled so that `AO_BL_` gives `AO_RL_` and `AO_BH_` gives `AO_RH_`, held within -32768 to 65535 and rounded half away from zero, is written to the point's register on every scan.
  field AO_BL_ | Block Value Low | : |  | A |  |  | !
  means Value (in the point's engineering units) that gives the raw value `AO_RL_`; a constant. `AO_BL_` equal to `AO_BH_` ends the run with exit code 2.
  field AO_BH_ | Block Value High | : |  | A |  |  | !
  means Value that gives the raw value `AO_RH_`; a constant.
  field AO_RL_ | Raw Value Low | : |  | A |  |  | !
  means Raw register value of the low scaling point; a constant taken when the application is built.
  field AO_RH_ | Raw Value High | : |  | A |  |  | !
  means Raw register value of the high scaling point; a constant taken when the application is built.
  field AO_G_ | Gain | < | NTCW | A | 1.0 |  | #
  means Gain applied to `AO_V_` before the scaling (a constant 1.0 writes no multiplication).
  field AO_O_ | Offset | < | NTCW | A | 0.0 |  | #
  means Offset added after the gain, before the scaling (a constant 0.0 writes no addition).
endgroup
takes UNIT_ID quoted
end

template FBUS_BI BOOLIN
description Field Bus Boolean Inputs
about Field-bus boolean inputs: one telegram of the FBUS_M master that names the block reads coils, discrete inputs or the bits of registers of a Modbus/TCP slave unit into boolean outputs, on every scan of the master. The block has no code of its own and takes its master's rate group; when every port of the master has lost its link the outputs take their defaults.
generator none
parent FBUS_M fbus_io::gen_bi gen_sim_fbus_bi
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
means Modbus unit identifier of the slave device (1 to 247) that the telegram addresses.
# pos 1
field BI_ADD | Reference Type:First Address | : |  | C |  |  | !
means Reference type and first address, written "type:address": 0 coils (function code 1), 1 discrete inputs (2), 3 input registers (4) or 4 holding registers (3), 16 points a register from bit 0; the address counts from 1 (1 to 65536). Another type or address ends the run with exit code 2.
# pos 2
group RPT | Boolean Inputs |  |  |  |  |  |  | 1 | 9999
  means One instance per point, in address (or bit) order.
  field BI_C_ | Comment | : |  | C | "" |  | #
  means Comment text; no code.
  field BI_V_ | Boolean Input Value | > |  | B |  |  | #
  means The point's value, set from the slave's reply after every good scan; set to `BI_D_` once every port of the master has a link error.
  field BI_D_ | Default Value on Link Error | : |  | B | FALSE |  | #
  means Value of `BI_V_` while every port of the master has a link error.
endgroup
takes UNIT_ID quoted
end

template FBUS_BO BOOLOUT
description Field Bus Boolean Outputs
about Field-bus boolean outputs: one telegram of the FBUS_M master that names the block writes coils, or the bits of holding registers, of a Modbus/TCP slave unit from boolean inputs, on every scan of the master. The block has no code of its own and takes its master's rate group (a block that no master names is reported as an unrecognized block, exit code 2).
generator none
parent FBUS_M fbus_io::gen_bo gen_sim_fbus_bo
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
means Modbus unit identifier of the slave device (1 to 247) that the telegram addresses.
# pos 1
field BO_ADD | Reference Type:First Address | : |  | C |  |  | !
means Reference type and first address, written "type:address": 0 coils (function code 15, or 5 for a block of one point when the master's `USE_FC_5_6` is TRUE) or 4 holding registers, 16 points a register from bit 0 (function code 16, or 6 for one point); the address counts from 1 (1 to 65536). Another type or address ends the run with exit code 2.
# pos 2
field SD | Shutdown | < | NTCW | B | FALSE |  | #
means Shutdown: while TRUE every point is sent as 0 (FALSE); a constant TRUE always sends zeros.
# pos 3
group RPT | Boolean Outputs |  |  |  |  |  |  | 1 | 9999
  means One instance per point, in address (or bit) order.
  field BO_C_ | Comment | : |  | C | "" |  | #
  means Comment text; no code.
  field BO_V_ | Boolean Output Value | < | NTCW | B |  |  | !
  means The state sent for the point on every scan (unless `SD` is TRUE); left empty, the point is sent as FALSE.
endgroup
takes UNIT_ID quoted
end

template FBUS_ESTAT BOOLIN
description Field Bus Exception Status
about Field-bus exception status: one telegram of the FBUS_M master that names the block reads the exception status byte of a Modbus/TCP slave unit (function code 7) on every scan and gives its eight bits as boolean outputs. The block has no code of its own and takes its master's rate group (a block that no master names is reported as an unrecognized block, exit code 2).
generator none
parent FBUS_M fbus_io::gen_estat none
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
means Modbus unit identifier of the slave device (1 to 247) that the telegram addresses.
# pos 1
field EX_STAT_1 | Exception Status Bit 0 | > |  | B |  |  | #
means Bit 0 of the slave's exception status byte, set after every good scan.
# pos 2
field EX_STAT_2 | Exception Status Bit 1 | > |  | B |  |  | #
means Bit 1 of the slave's exception status byte.
# pos 3
field EX_STAT_3 | Exception Status Bit 2 | > |  | B |  |  | #
means Bit 2 of the slave's exception status byte.
# pos 4
field EX_STAT_4 | Exception Status Bit 3 | > |  | B |  |  | #
means Bit 3 of the slave's exception status byte.
# pos 5
field EX_STAT_5 | Exception Status Bit 4 | > |  | B |  |  | #
means Bit 4 of the slave's exception status byte.
# pos 6
field EX_STAT_6 | Exception Status Bit 5 | > |  | B |  |  | #
means Bit 5 of the slave's exception status byte.
# pos 7
field EX_STAT_7 | Exception Status Bit 6 | > |  | B |  |  | #
means Bit 6 of the slave's exception status byte.
# pos 8
field EX_STAT_8 | Exception Status Bit 7 | > |  | B |  |  | #
means Bit 7 of the slave's exception status byte.
takes UNIT_ID quoted
end

template FBUS_INITA ANOUT
description Field Bus Analog Initialisation Values
about Field-bus analog initialisation values: the FBUS_M master that names the block writes its integer values into holding registers of a Modbus/TCP slave unit each time a port connects to the slave, before the cyclic telegrams. The block has no code of its own and takes its master's rate group (a block that no master names is reported as an unrecognized block, exit code 2).
generator none
parent FBUS_M fbus_io::gen_inita none
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
means Modbus unit identifier of the slave device (1 to 247) that the telegram addresses.
# pos 1
field AO_ADD | Reference Type:First Address | : |  | C |  |  | !
means Reference type and first register, written "type:address": only 4, holding registers (function code 16, or 6 for a block of one value when the master's `USE_FC_5_6` is TRUE); the address counts from 1 (1 to 65536). Another type or address ends the run with exit code 2.
# pos 2
group RPT | Initialisation Values |  |  |  |  |  |  | 1 | 9999
  means One instance per register, in address order.
  field INIT_A_ | Initialisation Value | : |  | I |  |  | !
  means The value written to the register, as a 16-bit integer; left empty, the register is written as 0.
endgroup
takes UNIT_ID quoted
end

template FBUS_INITB BOOLOUT
description Field Bus Boolean Initialisation Values
about Field-bus boolean initialisation values: the FBUS_M master that names the block writes its boolean values into coils of a Modbus/TCP slave unit each time a port connects to the slave, before the cyclic telegrams. The block has no code of its own and takes its master's rate group (a block that no master names is reported as an unrecognized block, exit code 2).
generator none
parent FBUS_M fbus_io::gen_initb none
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
means Modbus unit identifier of the slave device (1 to 247) that the telegram addresses.
# pos 1
field BO_ADD | Reference Type:First Address | : |  | C |  |  | !
means Reference type and first coil, written "type:address": only 0, coils (function code 15, or 5 for a block of one value when the master's `USE_FC_5_6` is TRUE); the address counts from 1 (1 to 65536). Another type or address ends the run with exit code 2.
# pos 2
group RPT | Initialisation Values |  |  |  |  |  |  | 1 | 9999
  means One instance per coil, in address order.
  field INIT_B_ | Initialisation Value | : |  | B |  |  | !
  means The state written to the coil; left empty, the coil is written as FALSE.
endgroup
takes UNIT_ID quoted
end

template MODFLT_ORV HARDWARE
description Orvant Module Fault
about Fault supervision of one Orvant II chassis module (the FAULT or FLT field of an ORV_COMBO, ORV_OSTRL or ORV_CANMOD block): starts the module once every rate group has run, then checks its software watchdog and status word on every pass and marks the module failed, so its channels read 0. In a simulation build the fault follows the status word alone.
generator gen_modflt_orv
parent ORV_CANMOD none sim_orv::modflt
parent ORV_COMBO none sim_orv::modflt FAULT
parent ORV_OSTRL none sim_orv::modflt
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | "10" |  | !
means The rate group the block runs in: the period of its task, in milliseconds; the watchdog counter must advance by 1 to 2 × the group's frame count − 1 per pass.
# pos 1
field MODFLT_ORV | Module Fault | > |  | B |  |  | #
means Module fault: TRUE while the status word shows a fault or the watchdog has failed, and for good once the module is marked failed (its fail flag is never set back).
# pos 2
field MOD_INITED | Module Started | = |  | B |  |  | #
means TRUE once the module has been started (FALSE at start-up).
# pos 3
field ERROR | Watchdog Error Score | = |  | I |  |  | #
means Watchdog error score: −10 when the module is started, +3 for every bad watchdog step and −1 (not below 0) for every good one; above 9 the watchdog counts as failed and the score stays at 9.
# pos 4
field WATCH_DOG | Last Watchdog Counter | = |  | I |  |  | #
means The module's watchdog counter as read on the previous pass.
end

template ORVANT_II CHASSIS
description Orvant II Chassis
about Orvant II chassis: its six slot fields name the module blocks in it, the CPU board (CPU_RZ5200) in SLOT_1 and I/O or CAN modules in the others. The chassis pass generates each module's start-up code and binds the channel blocks to their places; it refuses an ORV_DLE module, an I/O module after a CAN module and duplicate module addresses (exit code 2). Only a top-level block counts.
# pos 0
field SLOT_1 | Slot 1 module (CPU board) | : |  | %CPU_RZ5200 |  |  | #
means The CPU board block (CPU_RZ5200) of the chassis; empty or naming no block, the slot is skipped.
# pos 1
field SLOT_2 | Slot 2 module | : |  | %ORV_CAN,%ORV_DLE,%ORV_COMBO,%ORV_OSTRL |  |  | #
means The module in slot 2: an ORV_COMBO, ORV_OSTRL or ORV_CAN block (ORV_DLE is refused: "ORV_DLE is not supported in this Vorev version.", exit code 2); empty or naming no block, the slot is skipped.
# pos 2
field SLOT_3 | Slot 3 module | : |  | %ORV_DLE,%ORV_COMBO |  |  | #
means The module in slot 3: an ORV_COMBO block (an ORV_COMBO or ORV_OSTRL after an ORV_CAN module, and ORV_DLE, are refused with exit code 2); empty or naming no block, the slot is skipped.
# pos 3
field SLOT_4 | Slot 4 module | : |  | %ORV_DLE,%ORV_COMBO |  |  | #
means The module in slot 4, as for `SLOT_3`.
# pos 4
field SLOT_5 | Slot 5 module | : |  | %ORV_DLE,%ORV_COMBO |  |  | #
means The module in slot 5, as for `SLOT_3`.
# pos 5
field SLOT_6 | Slot 6 module | : |  | %ORV_DLE,%ORV_COMBO |  |  | #
means The module in slot 6, as for `SLOT_3`.
platform orvant_ii
end

# No field of this block type is known; one unnamed position stands for its field list.
template ORV_AI_P12 BOARD
description Orvant Analog Input Board P12
about Orvant analog input board P12 (Orvant Analog Input Board P12). No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2, and a chassis slot that names it ends the run with exit code 2. Not further described.
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
means Unnamed position, the template's only field; no code reads or writes it.
end

# No field of this block type is known; one unnamed position stands for its field list.
template ORV_AO_P12 BOARD
description Orvant Analog Output Board P12
about Orvant analog output board P12 (Orvant Analog Output Board P12). No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2, and a chassis slot that names it ends the run with exit code 2. Not further described.
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
means Unnamed position, the template's only field; no code reads or writes it.
end

template ORV_CAN BOARD
description Orvant II CAN Module
about Orvant II CAN module: carries up to two CAN sub-modules (ORV_CANMOD) with four CAN ports each. The chassis pass numbers the ports (from 2, after the CPU board's two), writes each sub-module's start-up routine with its real-time port bits, and its lines in the chassis I/O-lock, key, frame-count and reset routines. No I/O module may follow it in the chassis.
parent ORVANT_II orv_chassis::can_module gen_sim_orv_can
# pos 0
field MOD_ADDR | Module Address | : |  | I |  |  | !
means Module address on the chassis bus (0 to 14): the module's registers lie at 0xF00000 + MOD_ADDR × 0x10000; the module takes MOD_ADDR and the next address of its pair (an even address with the one above, an odd one with the one below), which no other module may hold. Sub-module 1 is module number MOD_ADDR, sub-module 2 MOD_ADDR + 1.
# pos 1
field CAN_MOD1 | CAN Sub-module 1 | : |  | %ORV_CANMOD |  |  | #
means The first sub-module (an ORV_CANMOD block), at the module's base address; empty, none. A name that is no block of the application ends the run with exit code 2.
# pos 2
field CAN_MOD2 | CAN Sub-module 2 | : |  | %ORV_CANMOD |  |  | #
means The second sub-module (an ORV_CANMOD block), at base address + 0x2000, module number MOD_ADDR + 1; empty, none. A name that is no block ends the run with exit code 2.
end

template ORV_CANMOD BOARD
description Orvant II CAN Sub-module
about One CAN sub-module of an Orvant II CAN module (ORV_CAN): four CAN ports, each naming a CAN_PORT block, and its fault block. Its start-up routine waits up to 10 s for the sub-module, then loads the bits of the ports that carry a real-time CAN network and the slowest rate group.
parent ORV_CAN orv_can::sub_module sim_orv::canmod
# pos 0
field CAN_01 | CAN Port 1 | : |  | %CAN_PORT |  |  | #
means CAN port 1 of the sub-module (a CAN_PORT block, whose first network entry must name a network block); empty, none. A name that is no block ends the run with exit code 2. A real-time network (RT_CAN_NTW) sets bit 0 of the sub-module's real-time port bits.
# pos 1
field RSV1 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 3
field CAN_02 | CAN Port 2 | : |  | %CAN_PORT |  |  | #
means CAN port 2 (a CAN_PORT block), as for `CAN_01`; bit 1 of the real-time port bits.
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 6
field CAN_03 | CAN Port 3 | : |  | %CAN_PORT |  |  | #
means CAN port 3 (a CAN_PORT block), as for `CAN_01`; bit 2 of the real-time port bits.
# pos 7
field RSV7 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 8
field RSV8 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 9
field CAN_04 | CAN Port 4 | : |  | %CAN_PORT |  |  | #
means CAN port 4 (a CAN_PORT block), as for `CAN_01`; bit 3 of the real-time port bits.
# pos 10
field RSV10 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 12
field FLT | Sub-module Fault Block | : |  | %MODFLT_ORV |  |  | #
means The sub-module's fault block (MODFLT_ORV), which supervises it; empty, none. A name that is no block ends the run with exit code 2.
end

template ORV_COMBO BOARD
description Orvant II Analog Combo Module
about Orvant II analog combo module: two speed inputs, 15 analog inputs (4-20 mA or thermocouple on AI_1 to AI_11, 4-20 mA or RTD on AI_12 to AI_15), the cold-junction sensor and two 4-20 mA outputs. The chassis pass binds the channel blocks to their registers and writes the start-up routine, which waits up to 10 s for the module and loads each channel's type and rate group.
parent ORVANT_II orv_chassis::combo gen_sim_orv_combo
# pos 0
field MOD_ADDR | Module Address | : |  | I |  |  | !
means Module address on the chassis bus (0 to 14, unique in the chassis): the module's registers lie at 0xF00000 + MOD_ADDR × 0x10000, and it is the module number of its start-up routine and fail flag.
# pos 1
field DSS_1 | Speed Sensor Input 1 | : |  | %TSS_ORV |  |  | #
means Speed sensor input 1 (a TSS_ORV block); its filter and rate group are loaded at start-up. Empty or naming no block, none.
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 3
field RSV3 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 4
field DSS_2 | Speed Sensor Input 2 | : |  | %TSS_ORV |  |  | #
means Speed sensor input 2 (a TSS_ORV block), as for `DSS_1`.
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 6
field RSV6 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 7
field AI_1 | Analog Input 1 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
means Analog input 1: an AI_420_ORV or AI_TC_ORV block, of the same kind as `AI_2` when both are given (inputs 1 to 10 go in pairs; else exit code 2).
# pos 8
field RSV8 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 9
field RSV9 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 10
field AI_2 | Analog Input 2 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
means Analog input 2: AI_420_ORV or AI_TC_ORV, the same kind as `AI_1` when both are given.
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 12
field RSV12 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 13
field AI_3 | Analog Input 3 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
means Analog input 3: AI_420_ORV or AI_TC_ORV, the same kind as `AI_4` when both are given.
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 15
field RSV15 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 16
field AI_4 | Analog Input 4 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
means Analog input 4: AI_420_ORV or AI_TC_ORV, the same kind as `AI_3` when both are given.
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 18
field RSV18 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 19
field AI_5 | Analog Input 5 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
means Analog input 5: AI_420_ORV or AI_TC_ORV, the same kind as `AI_6` when both are given.
# pos 20
field RSV20 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 21
field RSV21 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 22
field AI_6 | Analog Input 6 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
means Analog input 6: AI_420_ORV or AI_TC_ORV, the same kind as `AI_5` when both are given.
# pos 23
field RSV23 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 24
field RSV24 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 25
field AI_7 | Analog Input 7 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
means Analog input 7: AI_420_ORV or AI_TC_ORV, the same kind as `AI_8` when both are given.
# pos 26
field RSV26 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 27
field RSV27 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 28
field AI_8 | Analog Input 8 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
means Analog input 8: AI_420_ORV or AI_TC_ORV, the same kind as `AI_7` when both are given.
# pos 29
field RSV29 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 30
field RSV30 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 31
field AI_9 | Analog Input 9 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
means Analog input 9: AI_420_ORV or AI_TC_ORV, the same kind as `AI_10` when both are given.
# pos 32
field RSV32 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 33
field RSV33 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 34
field AI_10 | Analog Input 10 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
means Analog input 10: AI_420_ORV or AI_TC_ORV, the same kind as `AI_9` when both are given.
# pos 35
field RSV35 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 36
field RSV36 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 37
field AI_11 | Analog Input 11 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
means Analog input 11: an AI_420_ORV or AI_TC_ORV block.
# pos 38
field RSV38 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 39
field RSV39 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 40
field AI_12 | Analog Input 12 (4-20 mA or RTD) | : |  | %AI_420_ORV,%AI_RTD_ORV |  |  | #
means Analog input 12: an AI_420_ORV or AI_RTD_ORV block.
# pos 41
field RSV41 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 42
field RSV42 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 43
field AI_13 | Analog Input 13 (4-20 mA or RTD) | : |  | %AI_420_ORV,%AI_RTD_ORV |  |  | #
means Analog input 13: an AI_420_ORV or AI_RTD_ORV block.
# pos 44
field RSV44 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 45
field RSV45 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 46
field AI_14 | Analog Input 14 (4-20 mA or RTD) | : |  | %AI_420_ORV,%AI_RTD_ORV |  |  | #
means Analog input 14: an AI_420_ORV or AI_RTD_ORV block.
# pos 47
field RSV47 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 48
field RSV48 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 49
field AI_15 | Analog Input 15 (4-20 mA or RTD) | : |  | %AI_420_ORV,%AI_RTD_ORV |  |  | #
means Analog input 15: an AI_420_ORV or AI_RTD_ORV block.
# pos 50
field RSV50 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 51
field RSV51 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 52
field AI_16 | Cold Junction Input | : |  | %AI_CJ_ORV |  |  | #
means The module's cold-junction sensor (an AI_CJ_ORV block).
# pos 53
field RSV53 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 54
field RSV54 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 55
field AO_1 | 4-20 mA Output 1 | : |  | %AO_420_ORV |  |  | #
means 4-20 mA output 1 (an AO_420_ORV block).
# pos 56
field RSV56 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 57
field RSV57 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 58
field AO_2 | 4-20 mA Output 2 | : |  | %AO_420_ORV |  |  | #
means 4-20 mA output 2 (an AO_420_ORV block).
# pos 59
field RSV59 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 60
field RSV60 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 61
field FAULT | Module Fault Block | : |  | %MODFLT_ORV |  |  | #
means The module's fault block (MODFLT_ORV), which supervises it; empty or naming no block, none.
end

# No field of this block type is known; one unnamed position stands for its field list.
template ORV_DLE BOARD
description Orvant II DLE Module
about Orvant II DLE module (Orvant II DLE Module). Not supported: an ORVANT_II chassis slot that names it ends the run with "ORV_DLE is not supported in this Vorev version." and exit code 2, and no code generator takes the block type, so a block of it is reported as an unrecognized block (exit code 2). Not further described.
parent ORVANT_II orv_chassis::dle none
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
means Unnamed position, the template's only field; no code reads or writes it.
end

# No field of this block type is known; one unnamed position stands for its field list.
template ORV_D_DRVR BOARD
description Orvant II Digital Driver Module
about Orvant II digital driver module (Orvant II Digital Driver Module). The system sets up the digital driver module (module address 15) for the application's one DIG_CHAN board without a module block. No code generator takes this block type: a block of it is reported as an unrecognized block and the run ends with exit code 2, as does a chassis slot that names it. Not further described.
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
means Unnamed position, the template's only field; no code reads or writes it.
end

template ORV_OSTRL BOARD
description Orvant II Power Sensing Module
about Orvant II power-sensing module: two PT/CT power channels, the speed and voltage bias outputs and the load-sharing blocks. The chassis pass binds them, writes the channels' configuration routines and the module's start-up routine (it waits up to 10 s for the module); one block of each load-sharing type at most, and both PT/CT channels in one rate group.
parent ORVANT_II orv_chassis::ostrl gen_sim_orv_ostrl
# pos 0
field MOD_ADDR | Module Address | : |  | I |  |  | !
means Module address on the chassis bus: the module's registers lie at 0xF00000 + MOD_ADDR × 0x10000, and it is the module number of its start-up routine and fail flag. The power-sensing module takes no place in the chassis's address check.
# pos 1
field PT_CT_1 | PT/CT Channel 1 | : |  | %PTCT_ORV |  |  | #
means PT/CT channel 1 (a PTCT_ORV block), with its register window at the module's base; its configuration is loaded at start-up. Empty or naming no block, none.
# pos 2
field PT_CT_2 | PT/CT Channel 2 | : |  | %PTCT_ORV |  |  | #
means PT/CT channel 2 (a PTCT_ORV block), register window at base + 0x180; must be in the rate group of channel 1 (else exit code 2). Empty or naming no block, none.
# pos 3
field AO_1 | Speed Bias Output | : |  | %AO_SB_ORV |  |  | #
means The speed bias output (AO_SB_ORV); its rate group is loaded at start-up.
# pos 4
field AO_2 | Voltage Bias Output | : |  | %AO_VB_ORV |  |  | #
means The voltage bias output (AO_VB_ORV); its rate group is loaded at start-up.
# pos 5
field PMNGEN | Load Sharing Generator Block | : |  | %PMN_GEN |  |  | #
means The load-sharing generator block (PMN_GEN) that uses this module; at most one per module (else exit code 2).
# pos 6
field PMNUTIL | Load Sharing Utility Block | : |  | %PMN_UTIL |  |  | #
means The load-sharing utility block (PMN_UTIL) that uses this module; at most one per module (else exit code 2).
# pos 7
field PMNVORB | Load Sharing VORB Block | : |  | %PMN_VORB |  |  | #
means The load-sharing VORB block (PMN_VORB) that uses this module; at most one per module (else exit code 2).
# pos 8
field FAULT | Module Fault Block | : |  | %MODFLT_ORV |  |  | #
means The module's fault block (MODFLT_ORV), which supervises it; empty or naming no block, none.
end

template ORV_PS_RLY BOARD
description Orvant II Power Supply and Relay Board
about Power-supply and relay board of the Orvant II CPU board (named in the board's PB_MOD_1 field; one per chassis): carries the power-supply and battery monitor and 12 relay outputs, whose blocks it binds to their places; any other block type in its fields ends the run with exit code 2.
parent CPU_RZ5200 orv_cpu::relay_board sim_orv::relay_board
# pos 0
field AI_1 | Power Supply and Battery Monitor | : |  | %PS_BAT_ORV |  |  | #
means The power-supply and battery monitor (a PS_BAT_ORV block); empty or naming no block, none.
# pos 1
field RSV1 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 3
field BO_1 | Relay Output 1 | : |  | %BO_ORV |  |  | #
means Relay output 1 (a BO_ORV block); empty or naming no block, none.
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 6
field BO_2 | Relay Output 2 | : |  | %BO_ORV |  |  | #
means Relay output 2 (a BO_ORV block).
# pos 7
field RSV7 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 8
field RSV8 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 9
field BO_3 | Relay Output 3 | : |  | %BO_ORV |  |  | #
means Relay output 3 (a BO_ORV block).
# pos 10
field RSV10 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 12
field BO_4 | Relay Output 4 | : |  | %BO_ORV |  |  | #
means Relay output 4 (a BO_ORV block).
# pos 13
field RSV13 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 15
field BO_5 | Relay Output 5 | : |  | %BO_ORV |  |  | #
means Relay output 5 (a BO_ORV block).
# pos 16
field RSV16 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 18
field BO_6 | Relay Output 6 | : |  | %BO_ORV |  |  | #
means Relay output 6 (a BO_ORV block).
# pos 19
field RSV19 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 20
field RSV20 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 21
field BO_7 | Relay Output 7 | : |  | %BO_ORV |  |  | #
means Relay output 7 (a BO_ORV block).
# pos 22
field RSV22 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 23
field RSV23 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 24
field BO_8 | Relay Output 8 | : |  | %BO_ORV |  |  | #
means Relay output 8 (a BO_ORV block).
# pos 25
field RSV25 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 26
field RSV26 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 27
field BO_9 | Relay Output 9 | : |  | %BO_ORV |  |  | #
means Relay output 9 (a BO_ORV block).
# pos 28
field RSV28 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 29
field RSV29 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 30
field BO_10 | Relay Output 10 | : |  | %BO_ORV |  |  | #
means Relay output 10 (a BO_ORV block).
# pos 31
field RSV31 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 32
field RSV32 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 33
field BO_11 | Relay Output 11 | : |  | %BO_ORV |  |  | #
means Relay output 11 (a BO_ORV block).
# pos 34
field RSV34 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 35
field RSV35 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 36
field BO_12 | Relay Output 12 | : |  | %BO_ORV |  |  | #
means Relay output 12 (a BO_ORV block).
# pos 37
field RSV37 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 38
field RSV38 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
end

template PMN_GEN ANIN
description Power Management Network Interface for Generator
about Load-sharing unit of a generator set on the power-management network (LON, through the power-sensing module that names it): publishes the set's load, power factor, capacity and readiness, reports the segment's system values, takes part in the dead-bus token, elects the synchronisation source and arbitrates which set starts or stops next. Must be named by an ORV_OSTRL module (else exit code 2).
generator gen_ls_generator_block
parent ORV_OSTRL orv_ostrl::pmn_gen none
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "40" |  |  | !
means The rate group the block runs in: always the 40 ms group; the unit's five-pass message cycle and every network time-out count passes of it.
# pos 1
field NODE_NUM | Node Number (1-16) | < | NTCW | I |  |  | !
means The unit's node number on the load-sharing network, 1 to 16, taken on the first enabled pass (with any other value the network is not opened).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Enable handed to the load-sharing runtime on every pass: while FALSE the unit does nothing; the first TRUE pass opens the network channel, later ones run the unit. A constant other than TRUE never opens it.
# pos 3
field PF | Power Factor | < | NTCW | A |  |  | !
means The set's power factor, published to its peers (× 20000 as a 16-bit number).
# pos 4
field LOAD | Load (%) | < | NTCW | A |  |  | !
means The set's load in percent, published to its peers (× 200 as a 16-bit number).
# pos 5
field LOAD_SHARE | Load Sharing | < | NTCW | B | FALSE |  | #
means The set takes part in load sharing: with its breaker closed its load counts in `SYS_LOAD` and `LS_NODES`.
# pos 6
field PF_SHARE | Power Factor Sharing | < | NTCW | B | FALSE |  | #
means The set takes part in power-factor sharing: with its breaker closed its power factor counts in `SYS_PF` and `PF_NODES`.
# pos 7
field PROC_MSTR | Process Master | < | NTCW | B | FALSE |  | #
means The set is a process master: with its breaker closed its load and power factor become the segment's system values, which the other sets follow (`PROC_SLAVE`).
# pos 8
field BRK_CLOSED | Breaker Closed | < | NTCW | B | FALSE |  | #
means The generator breaker is closed: only such sets count in the system values, the online capacity and demand.
# pos 9
field DEADBUS | Dead Bus | < | NTCW | B | FALSE |  | #
means The bus is dead: with `DB_REQUEST` the set asks for the segment's dead-bus closing token; while FALSE a request gets no grant.
# pos 10
field DB_REQUEST | Dead Bus Closing Request | < | NTCW | B | FALSE |  | #
means Dead-bus closing request: while the bus is dead the set asks every active unit of its segment for a grant, and `DB_GRANT` follows once all have granted.
# pos 11
field BUS_SEG_A | Bus Segment A | < | NTCW | B | FALSE |  | #
means The unit is connected to bus segment A: system values, counts, arbitration and the dead-bus token cover the units of its segments.
# pos 12
field BUS_SEG_B | Bus Segment B | < | NTCW | B | FALSE |  | #
means The unit is connected to bus segment B: system values, counts, arbitration and the dead-bus token cover the units of its segments.
# pos 13
field BUS_SEG_C | Bus Segment C | < | NTCW | B | FALSE |  | #
means The unit is connected to bus segment C: system values, counts, arbitration and the dead-bus token cover the units of its segments.
# pos 14
field BUS_SEG_D | Bus Segment D | < | NTCW | B | FALSE |  | #
means The unit is connected to bus segment D: system values, counts, arbitration and the dead-bus token cover the units of its segments.
# pos 15
field START_RQST | Start Request | < | NTCW | B | FALSE |  | #
means Asks for one more set of the segment to be started: starts the start arbitration among the ready sets (the request is held five passes after it drops).
# pos 16
field START_RDY | Ready to Start | < | NTCW | B | FALSE |  | #
means The set is available to be started: with a non-zero `SS_ARB_ALG` it takes part in the start arbitration.
# pos 17
field STOP_RQST | Stop Request | < | NTCW | B | FALSE |  | #
means Asks for one running set of the segment to be stopped: starts the stop arbitration (held three passes after it drops).
# pos 18
field STOP_RDY | Ready to Stop | < | NTCW | B | FALSE |  | #
means The set is available to be stopped: with a non-zero `SS_ARB_ALG` it takes part in the stop arbitration.
# pos 19
field CAPACITY | Rated Capacity | < | NTCW | A |  |  | !
means The set's rated capacity in the unit of `PWR_UNITS`, published to its peers for the online capacity and demand and the capacity-based arbitration.
# pos 20
field PWR_UNITS | Power Units (1=W, 2=kW, 3=MW, 4=GW) | < | NTCW | I |  |  | !
means Unit of `CAPACITY`: 1 W, 2 kW, 3 MW, 4 GW.
# pos 21
field RAISE_VOLT | Synchronising Voltage Raise | < | NTCW | B | FALSE |  | #
means The set's own synchronising raise-voltage command, offered to the segment with `SEND_SYNC`.
# pos 22
field LOWER_VOLT | Synchronising Voltage Lower | < | NTCW | B | FALSE |  | #
means The set's own synchronising lower-voltage command, offered to the segment with `SEND_SYNC`.
# pos 23
field SEND_SYNC | Send Synchronising Commands | < | NTCW | B | FALSE |  | #
means Offers the set's synchronising commands and bias to the segment: without a utility or tie-breaker source, the lowest-numbered generator offering them drives `VOLT_RAISE`, `VOLT_LOWER` and `SYNC_BIAS` of every set.
# pos 24
field IN_S_BIAS | Synchronising Bias | < | NTCW | A |  |  | !
means The set's own synchronising bias, sent (× 200) with `SEND_SYNC`.
# pos 25
field RUN_HOURS | Run Hours | < | NTCW | I |  |  | !
means The set's run-hour count, sent with its start and stop data under arbitration algorithms 1 and 2.
# pos 26
field SS_ARB_ALG | Start/Stop Arbitration Algorithm | < | NTCW | I |  |  | !
means Start/stop arbitration: 0 none (the set takes no part), 1 fewest run hours start first (most stop first), 2 most run hours start first, 3 largest capacity starts first (smallest stops first), 4 smallest capacity first, 5 lowest node number; ties go to the lower node. A peer with another non-zero algorithm gives error 261.
# pos 27
field MON_TBKR | Monitor Tie Breakers | < | NTCW | B | FALSE |  | #
means Reports the states of tie breakers W to Z (`T_BKR_W_IN` to `T_BKR_Z_IN`) to the network, once per cycle.
# pos 28
field T_BKR_W_IN | Tie Breaker W Closed | < | NTCW | B | FALSE |  | #
means Tie breaker W closed, reported to the network while `MON_TBKR` is TRUE.
# pos 29
field T_BKR_X_IN | Tie Breaker X Closed | < | NTCW | B | FALSE |  | #
means Tie breaker X closed, reported to the network while `MON_TBKR` is TRUE.
# pos 30
field T_BKR_Y_IN | Tie Breaker Y Closed | < | NTCW | B | FALSE |  | #
means Tie breaker Y closed, reported to the network while `MON_TBKR` is TRUE.
# pos 31
field T_BKR_Z_IN | Tie Breaker Z Closed | < | NTCW | B | FALSE |  | #
means Tie breaker Z closed, reported to the network while `MON_TBKR` is TRUE.
# pos 32
field TIE_BRKR_W | Tie Breaker W | > |  | B |  |  | #
means TRUE while some unit of the network reports tie breaker W closed (a report expires five cycles after its last message).
# pos 33
field TIE_BRKR_X | Tie Breaker X | > |  | B |  |  | #
means TRUE while some unit of the network reports tie breaker X closed (a report expires five cycles after its last message).
# pos 34
field TIE_BRKR_Y | Tie Breaker Y | > |  | B |  |  | #
means TRUE while some unit of the network reports tie breaker Y closed (a report expires five cycles after its last message).
# pos 35
field TIE_BRKR_Z | Tie Breaker Z | > |  | B |  |  | #
means TRUE while some unit of the network reports tie breaker Z closed (a report expires five cycles after its last message).
# pos 36
field DB_GRANT | Dead Bus Closing Granted | > |  | B |  |  | #
means Dead-bus closing granted: TRUE once the set holds the segment's dead-bus token; FALSE when the request ends or the bus becomes live.
# pos 37
field PROC_SLAVE | Process Slave | > |  | B |  |  | #
means TRUE while the set follows a master: a utility with master control, or a generator process master other than this set.
# pos 38
field MC_SLAVE | Master Control Slave | > |  | B |  |  | #
means TRUE while the master the set follows is a utility with master control.
# pos 39
field VOLT_RAISE | Voltage Raise | > |  | B |  |  | #
means Synchronising raise command of the segment's synchronisation source (a utility or tie-breaker, else the lowest-numbered generator offering `SEND_SYNC`); after the source falls silent it holds 25 passes, then FALSE.
# pos 40
field VOLT_LOWER | Voltage Lower | > |  | B |  |  | #
means Synchronising lower command of the segment's synchronisation source, as `VOLT_RAISE`.
# pos 41
field NET_NODES | Network Nodes | > |  | I |  |  | #
means Number of units heard on the network (this one included) within the last six cycles.
# pos 42
field SEG_NODES | Segment Nodes | > |  | I |  |  | #
means Number of units heard on this unit's bus segments.
# pos 43
field LS_NODES | Load Sharing Nodes | > |  | I |  |  | #
means Number of load-sharing units with their breaker closed on the segment.
# pos 44
field PF_NODES | Power Factor Sharing Nodes | > |  | I |  |  | #
means Number of power-factor-sharing units with their breaker closed on the segment.
# pos 45
field BRKR_NODES | Breaker Closed Nodes | > |  | I |  |  | #
means Number of units with their breaker closed on the segment.
# pos 46
field STRT_NODES | Start Arbitration Nodes | > |  | I |  |  | #
means Number of sets taking part in the start arbitration.
# pos 47
field STOP_NODES | Stop Arbitration Nodes | > |  | I |  |  | #
means Number of sets taking part in the stop arbitration.
# pos 48
field SYS_PF | System Power Factor | > |  | A |  |  | #
means System power factor of the segment: that of the master (a utility with master control, else a generator process master with its breaker closed), or else the average of the power-factor-sharing sets with breakers closed.
# pos 49
field SYS_LOAD | System Load | > |  | A |  |  | #
means System load of the segment in percent: the master's load (command), or else the average load of the load-sharing sets with breakers closed.
# pos 50
field SM_IN_CTL | Synchronising Master in Control | > |  | B |  |  | #
means TRUE while this set is the synchronisation source of its segment (it offers `SEND_SYNC` and holds the election).
# pos 51
field SYNC_BIAS | Synchronising Bias | > |  | A |  |  | #
means Synchronising bias of the segment's synchronisation source; after the source falls silent it holds 25 passes, then 0.0.
# pos 52
field ONLINE_DMD | Online Demand | > |  | A |  |  | #
means Online demand of the segment: the sum over its sets with breakers closed of load fraction × capacity, in the unit of `OL_D_UNITS`; 0 on no segment.
# pos 53
field OL_D_UNITS | Online Demand Units | > |  | I |  |  | #
means Unit code of `ONLINE_DMD`: 1 W, 2 kW, 3 MW, 4 GW, chosen with hysteresis to keep the value in range.
# pos 54
field ONLINE_CAP | Online Capacity | > |  | A |  |  | #
means Online capacity of the segment: the sum of the capacities of its sets with breakers closed, in the unit of `OL_C_UNITS`; 0 on no segment.
# pos 55
field OL_C_UNITS | Online Capacity Units | > |  | I |  |  | #
means Unit code of `ONLINE_CAP`: 1 W, 2 kW, 3 MW, 4 GW, chosen with hysteresis.
# pos 56
field MSTART_CMD | Master Start Command | > |  | B |  |  | #
means Master start command: TRUE while a utility or tie-breaker commands every set, or the selected sets including this one, to start.
# pos 57
field MSTOP_CMD | Master Stop Command | > |  | B |  |  | #
means Master stop command: TRUE while a utility or tie-breaker commands every set, or the selected sets including this one, to stop.
# pos 58
field START_CMD | Start Command | > |  | B |  |  | #
means Start command: TRUE while this set holds the start token, i.e. it is the set the arbitration starts now.
# pos 59
field STOP_CMD | Stop Command | > |  | B |  |  | #
means Stop command: TRUE while this set holds the stop token, i.e. it is the set the arbitration stops now.
# pos 60
field START_DONE | Start Done | > |  | B |  |  | #
means TRUE while a start is wanted and some set reports its start completed.
# pos 61
field STOP_DONE | Stop Done | > |  | B |  |  | #
means TRUE while a stop is wanted and some set reports its stop completed.
# pos 62
field NEXT_START | Next Node to Start | > |  | I |  |  | #
means Node number of the set that starts next, as the generators' arbitration predicts (0 none).
# pos 63
field NEXT_STOP | Next Node to Stop | > |  | I |  |  | #
means Node number of the set that stops next, as the generators' arbitration predicts (0 none).
# pos 64
field SYS_NUM_ID | System Node Mask | > |  | I |  |  | #
means Mask of the nodes heard on the network: bit n − 1 for node n, this unit's own bit included.
# pos 65
field ERR_FLAG | Error Flag | > |  | B |  |  | #
means TRUE while an error is reported in `ERR_NUM`.
# pos 66
field ERR_NUM | Error Number | > |  | I |  |  | #
means Error number: 260 the network failed to start, 256 the process master followed fell silent (held 25 passes), a node number when another unit uses this set's node number, 261 a peer announces another arbitration algorithm; 0 none.
# pos 67
field TEMP_AI_ | Spare Analog Input | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 68
field TEMP_BI_ | Spare Boolean Input | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 69
field TEMP_II_ | Spare Integer Input | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 70
field TEMP_AO_ | Spare Analog Output | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 71
field TEMP_IO_ | Spare Integer Output | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 72
field TEMP_BO_ | Spare Boolean Output | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
header loadshare
end

template PMN_UTIL ANIN
description Power Management Network Interface for Utility
about Load-sharing unit of a utility (plant master) controller on the power-management network (LON, through the power-sensing module that names it): takes master control of load and power factor, commands generator starts and stops, sends synchronising commands, shares power demand with other utilities, takes part in the dead-bus token. Must be named by an ORV_OSTRL module (else exit code 2).
generator gen_ls_utility_block
parent ORV_OSTRL orv_ostrl::pmn_util none
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "40" |  |  | !
means The rate group the block runs in: always the 40 ms group; the unit's five-pass message cycle and every network time-out count passes of it.
# pos 1
field NODE_NUM | Node Number (1-16) | < | NTCW | I |  |  | !
means The unit's node number on the load-sharing network, 1 to 16, taken on the first enabled pass (with any other value the network is not opened).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Enable handed to the load-sharing runtime on every pass: while FALSE the unit does nothing; the first TRUE pass opens the network channel, later ones run the unit. A constant other than TRUE never opens it.
# pos 3
field PF_CMD | Power Factor Command | < | NTCW | A |  |  | !
means Power-factor command, sent (× 20000) to the segment while `MSTR_CNTL` is TRUE.
# pos 4
field LOAD_CMD | Load Command (%) | < | NTCW | A |  |  | !
means Load command in percent, sent (× 200) to the segment while `MSTR_CNTL` is TRUE.
# pos 5
field MON_TBKR | Monitor Tie Breakers | < | NTCW | B | FALSE |  | #
means Reports the states of tie breakers W to Z (`T_BKR_W_IN` to `T_BKR_Z_IN`) to the network, once per cycle.
# pos 6
field T_BKR_W_IN | Tie Breaker W Closed | < | NTCW | B | FALSE |  | #
means Tie breaker W closed, reported to the network while `MON_TBKR` is TRUE.
# pos 7
field T_BKR_X_IN | Tie Breaker X Closed | < | NTCW | B | FALSE |  | #
means Tie breaker X closed, reported to the network while `MON_TBKR` is TRUE.
# pos 8
field T_BKR_Y_IN | Tie Breaker Y Closed | < | NTCW | B | FALSE |  | #
means Tie breaker Y closed, reported to the network while `MON_TBKR` is TRUE.
# pos 9
field T_BKR_Z_IN | Tie Breaker Z Closed | < | NTCW | B | FALSE |  | #
means Tie breaker Z closed, reported to the network while `MON_TBKR` is TRUE.
# pos 10
field BRK_CLOSED | Utility Breaker Closed | < | NTCW | B | FALSE |  | #
means The utility breaker is closed (reported to the network and counted in `MC_BKRS`).
# pos 11
field GRP_BKR | Group Breaker Closed | < | NTCW | B | FALSE |  | #
means The group breaker is closed (reported with the demand message and counted in `GRP_BKRS`).
# pos 12
field MSTR_CNTL | Master Control | < | NTCW | B | FALSE |  | #
means Master control: this utility commands the segment's load and power factor with `LOAD_CMD` and `PF_CMD`; with several, the highest node number controls.
# pos 13
field DEADBUS | Dead Bus | < | NTCW | B | FALSE |  | #
means The bus is dead: with `DB_REQUEST` the utility asks for the segment's dead-bus closing token; while FALSE a request gets no grant.
# pos 14
field DB_REQUEST | Dead Bus Closing Request | < | NTCW | B | FALSE |  | #
means Dead-bus closing request: while the bus is dead the utility asks every active unit of its segment for a grant, and `DB_GRANT` follows once all have granted.
# pos 15
field VOLT_RAISE | Synchronising Voltage Raise | < | NTCW | B | FALSE |  | #
means Synchronising raise-voltage command, sent to the segment on every pass while `SEND_SYNC` is TRUE.
# pos 16
field VOLT_LOWER | Synchronising Voltage Lower | < | NTCW | B | FALSE |  | #
means Synchronising lower-voltage command, sent to the segment on every pass while `SEND_SYNC` is TRUE.
# pos 17
field SEND_SYNC | Send Synchronising Commands | < | NTCW | B | FALSE |  | #
means Sends this utility's synchronising commands and bias to the segment's generators on every pass (a utility source wins over generators).
# pos 18
field SYNC_BIAS | Synchronising Bias | < | NTCW | A |  |  | !
means Synchronising bias, sent (× 200) with `SEND_SYNC`.
# pos 19
field P_DEMAND | Real Power Demand | < | NTCW | A |  |  | !
means This utility's real power demand in the unit of `P_DMD_UNIT`, exchanged with the other utilities for `TOT_P_DMD`.
# pos 20
field P_DMD_UNIT | Real Power Demand Units | < | NTCW | I |  |  | !
means Unit of `P_DEMAND`: 1 W, 2 kW, 3 MW, 4 GW.
# pos 21
field Q_DEMAND | Reactive Power Demand | < | NTCW | A |  |  | !
means This utility's reactive power demand in the unit of `Q_DMD_UNIT`, exchanged for `TOT_Q_DMD`.
# pos 22
field Q_DMD_UNIT | Reactive Power Demand Units | < | NTCW | I |  |  | !
means Unit of `Q_DEMAND`: 1, 2, 3 or 4 (as `P_DMD_UNIT`).
# pos 23
field BUS_SEG_A | Bus Segment A | < | NTCW | B | FALSE |  | #
means The unit is connected to bus segment A: system values, counts, arbitration and the dead-bus token cover the units of its segments.
# pos 24
field BUS_SEG_B | Bus Segment B | < | NTCW | B | FALSE |  | #
means The unit is connected to bus segment B: system values, counts, arbitration and the dead-bus token cover the units of its segments.
# pos 25
field BUS_SEG_C | Bus Segment C | < | NTCW | B | FALSE |  | #
means The unit is connected to bus segment C: system values, counts, arbitration and the dead-bus token cover the units of its segments.
# pos 26
field BUS_SEG_D | Bus Segment D | < | NTCW | B | FALSE |  | #
means The unit is connected to bus segment D: system values, counts, arbitration and the dead-bus token cover the units of its segments.
# pos 27
field START_RQST | Start Request | < | NTCW | B | FALSE |  | #
means Asks the sets' own arbitration to start one more set (command with flag 0x20, repeated five cycles after it drops).
# pos 28
field STOP_RQST | Stop Request | < | NTCW | B | FALSE |  | #
means Asks the sets' own arbitration to stop one set.
# pos 29
field START_ALL | Start All | < | NTCW | B | FALSE |  | #
means Commands every set of the segment to start (their `MSTART_CMD`).
# pos 30
field STOP_ALL | Stop All | < | NTCW | B | FALSE |  | #
means Commands every set of the segment to stop (their `MSTOP_CMD`); sent before a start command in the same cycle.
# pos 31
field START_TEST | Start Selected | < | NTCW | B | FALSE |  | #
means Commands the sets selected by `SS_GS1` to `SS_GS16` to start; `START_DONE` follows when all of them have started.
# pos 32
field STOP_TEST | Stop Selected | < | NTCW | B | FALSE |  | #
means Commands the sets selected by `SS_GS1` to `SS_GS16` to stop; `STOP_DONE` follows when all of them have stopped.
# pos 33
field SS_GS1 | Select Generator Set 1 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 1 for `START_TEST` and `STOP_TEST`.
# pos 34
field SS_GS2 | Select Generator Set 2 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 2 for `START_TEST` and `STOP_TEST`.
# pos 35
field SS_GS3 | Select Generator Set 3 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 3 for `START_TEST` and `STOP_TEST`.
# pos 36
field SS_GS4 | Select Generator Set 4 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 4 for `START_TEST` and `STOP_TEST`.
# pos 37
field SS_GS5 | Select Generator Set 5 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 5 for `START_TEST` and `STOP_TEST`.
# pos 38
field SS_GS6 | Select Generator Set 6 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 6 for `START_TEST` and `STOP_TEST`.
# pos 39
field SS_GS7 | Select Generator Set 7 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 7 for `START_TEST` and `STOP_TEST`.
# pos 40
field SS_GS8 | Select Generator Set 8 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 8 for `START_TEST` and `STOP_TEST`.
# pos 41
field SS_GS9 | Select Generator Set 9 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 9 for `START_TEST` and `STOP_TEST`.
# pos 42
field SS_GS10 | Select Generator Set 10 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 10 for `START_TEST` and `STOP_TEST`.
# pos 43
field SS_GS11 | Select Generator Set 11 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 11 for `START_TEST` and `STOP_TEST`.
# pos 44
field SS_GS12 | Select Generator Set 12 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 12 for `START_TEST` and `STOP_TEST`.
# pos 45
field SS_GS13 | Select Generator Set 13 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 13 for `START_TEST` and `STOP_TEST`.
# pos 46
field SS_GS14 | Select Generator Set 14 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 14 for `START_TEST` and `STOP_TEST`.
# pos 47
field SS_GS15 | Select Generator Set 15 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 15 for `START_TEST` and `STOP_TEST`.
# pos 48
field SS_GS16 | Select Generator Set 16 | < | NTCW | B | FALSE |  | #
means Selects the set with node number 16 for `START_TEST` and `STOP_TEST`.
# pos 49
field TIE_BRKR_W | Tie Breaker W | > |  | B |  |  | #
means TRUE while some unit of the network reports tie breaker W closed (a report expires five cycles after its last message).
# pos 50
field TIE_BRKR_X | Tie Breaker X | > |  | B |  |  | #
means TRUE while some unit of the network reports tie breaker X closed (a report expires five cycles after its last message).
# pos 51
field TIE_BRKR_Y | Tie Breaker Y | > |  | B |  |  | #
means TRUE while some unit of the network reports tie breaker Y closed (a report expires five cycles after its last message).
# pos 52
field TIE_BRKR_Z | Tie Breaker Z | > |  | B |  |  | #
means TRUE while some unit of the network reports tie breaker Z closed (a report expires five cycles after its last message).
# pos 53
field DB_GRANT | Dead Bus Closing Granted | > |  | B |  |  | #
means Dead-bus closing granted: TRUE once the utility holds the segment's dead-bus token; FALSE when the request ends or the bus becomes live.
# pos 54
field NET_NODES | Network Nodes | > |  | I |  |  | #
means Number of units heard on the network (this one included) within the last six cycles.
# pos 55
field SEG_NODES | Segment Nodes | > |  | I |  |  | #
means Number of units heard on this unit's bus segments.
# pos 56
field LS_NODES | Load Sharing Nodes | > |  | I |  |  | #
means Number of load-sharing units with their breaker closed on the segment.
# pos 57
field PF_NODES | Power Factor Sharing Nodes | > |  | I |  |  | #
means Number of power-factor-sharing units with their breaker closed on the segment.
# pos 58
field BRKR_NODES | Breaker Closed Nodes | > |  | I |  |  | #
means Number of units with their breaker closed on the segment.
# pos 59
field STRT_NODES | Start Arbitration Nodes | > |  | I |  |  | #
means Number of sets taking part in the start arbitration.
# pos 60
field STOP_NODES | Stop Arbitration Nodes | > |  | I |  |  | #
means Number of sets taking part in the stop arbitration.
# pos 61
field STRT_READY | Nodes Ready to Start | > |  | I |  |  | #
means Number of sets of the segment ready to start.
# pos 62
field STOP_READY | Nodes Ready to Stop | > |  | I |  |  | #
means Number of sets of the segment ready to stop.
# pos 63
field GRP_BKRS | Group Breakers Closed | > |  | I |  |  | #
means Number of utilities of the segment reporting their group breaker closed.
# pos 64
field MC_BKRS | Utility Breakers Closed | > |  | I |  |  | #
means Number of utilities of the segment reporting their utility breaker closed.
# pos 65
field M_IN_CTL | Master in Control | > |  | B |  |  | #
means TRUE while this utility is the one in master control of the segment (its own commands are the system values).
# pos 66
field M_CTL | Master Control | > |  | B |  |  | #
means TRUE while some master controls the segment: a utility with master control or a generator process master.
# pos 67
field SYS_PF | System Power Factor | > |  | A |  |  | #
means System power factor of the segment: that of the master (a utility with master control, else a generator process master with its breaker closed), or else the average of the power-factor-sharing sets with breakers closed.
# pos 68
field SYS_LOAD | System Load | > |  | A |  |  | #
means System load of the segment in percent: the master's load (command), or else the average load of the load-sharing sets with breakers closed.
# pos 69
field SM_IN_CTL | Synchronising Master in Control | > |  | B |  |  | #
means TRUE while this utility is the segment's synchronisation source: the highest-numbered utility sending synchronising commands.
# pos 70
field ONLINE_DMD | Online Demand | > |  | A |  |  | #
means Online demand of the segment: the sum over its sets with breakers closed of load fraction × capacity, in the unit of `OL_D_UNITS`; 0 on no segment.
# pos 71
field OL_D_UNITS | Online Demand Units | > |  | I |  |  | #
means Unit code of `ONLINE_DMD`: 1 W, 2 kW, 3 MW, 4 GW, chosen with hysteresis to keep the value in range.
# pos 72
field ONLINE_CAP | Online Capacity | > |  | A |  |  | #
means Online capacity of the segment: the sum of the capacities of its sets with breakers closed, in the unit of `OL_C_UNITS`; 0 on no segment.
# pos 73
field OL_C_UNITS | Online Capacity Units | > |  | I |  |  | #
means Unit code of `ONLINE_CAP`: 1 W, 2 kW, 3 MW, 4 GW, chosen with hysteresis.
# pos 74
field TOT_P_DMD | Total Real Power Demand | > |  | A |  |  | #
means Total real power demand of the segment's utilities (this one included), in the unit of `TOT_P_UNIT`.
# pos 75
field TOT_P_UNIT | Total Real Power Demand Units | > |  | I |  |  | #
means Unit code of `TOT_P_DMD`: 1 W, 2 kW, 3 MW, 4 GW, chosen with hysteresis.
# pos 76
field TOT_Q_DMD | Total Reactive Power Demand | > |  | A |  |  | #
means Total reactive power demand of the segment's utilities, in the unit of `TOT_Q_UNIT`.
# pos 77
field TOT_Q_UNIT | Total Reactive Power Demand Units | > |  | I |  |  | #
means Unit code of `TOT_Q_DMD`, chosen with hysteresis.
# pos 78
field START_DONE | Start Done | > |  | B |  |  | #
means Start done: with `START_TEST`, TRUE once every selected set has completed its start; with `START_RQST`, once some set has; FALSE with `START_ALL` or `STOP_ALL`.
# pos 79
field STOP_DONE | Stop Done | > |  | B |  |  | #
means Stop done: with `STOP_TEST`, TRUE once every selected set has completed its stop; with `STOP_RQST`, once some set has; FALSE with `START_ALL` or `STOP_ALL`.
# pos 80
field NEXT_START | Next Node to Start | > |  | I |  |  | #
means Node number of the set that starts next, as the generators' arbitration predicts (0 none).
# pos 81
field NEXT_STOP | Next Node to Stop | > |  | I |  |  | #
means Node number of the set that stops next, as the generators' arbitration predicts (0 none).
# pos 82
field SYS_NUM_ID | System Node Mask | > |  | I |  |  | #
means Mask of the nodes heard on the network: bit n − 1 for node n, this unit's own bit included.
# pos 83
field ERR_FLAG | Error Flag | > |  | B |  |  | #
means TRUE while an error is reported in `ERR_NUM`.
# pos 84
field ERR_NUM | Error Number | > |  | I |  |  | #
means Error number: 260 the network failed to start, a node number when another unit uses this utility's node number, 261 generators announce different arbitration algorithms; 0 none.
# pos 85
field TEMP_AI_ | Spare Analog Input | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 86
field TEMP_BI_ | Spare Boolean Input | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 87
field TEMP_II_ | Spare Integer Input | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 88
field TEMP_AO_ | Spare Analog Output | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 89
field TEMP_IO_ | Spare Integer Output | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 90
field TEMP_BO_ | Spare Boolean Output | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
header loadshare
end

template PMN_VORB ANIN
description Power Management Network Interface for VORBs
about Load-control unit interface (VORB) on the power-management network's load-control domain (LON, through the power-sensing module that names it): shares load and power factor with the other units, follows a process master, obeys the master's synchronisation commands and requests the dead-bus closing token. Must be named by an ORV_OSTRL module (else exit code 2).
generator gen_ls_vorb_block
parent ORV_OSTRL orv_ostrl::pmn_vorb none
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "40" |  |  | !
means The rate group the block runs in: always the 40 ms group; the unit's five-pass message cycle and every network time-out count passes of it.
# pos 1
field NODE_NUM | Node Number (1-16) | < | NTCW | I |  |  | !
means The unit's node number on the load-sharing network, 1 to 16, taken on the first enabled pass (with any other value the network is not opened).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Enable handed to the load-sharing runtime on every pass: while FALSE the unit does nothing; the first TRUE pass opens the network channel, later ones run the unit. A constant other than TRUE never opens it.
# pos 3
field PF | Power Factor | < | NTCW | A |  |  | !
means This unit's power factor, published to the load-control network (× 20000).
# pos 4
field LOAD | Load (%) | < | NTCW | A |  |  | !
means This unit's load in percent, published to the load-control network (× 200).
# pos 5
field LOAD_SHARE | Load Sharing | < | NTCW | B | FALSE |  | #
means The unit takes part in load sharing: its load counts in `SYS_LOAD` and `LS_NODES`.
# pos 6
field PF_SHARE | Power Factor Sharing | < | NTCW | B | FALSE |  | #
means The unit takes part in power-factor sharing: its power factor counts in `SYS_PF` and `PF_NODES`.
# pos 7
field PROC_MSTR | Process Master | < | NTCW | B | FALSE |  | #
means The unit is a process master: with its breaker closed its load and power factor become the others' system values.
# pos 8
field BRK_CLOSED | Breaker Closed | < | NTCW | B | FALSE |  | #
means The unit's breaker is closed (reported and counted in `BRKR_NODES`).
# pos 9
field DEADBUS | Dead Bus | < | NTCW | B | FALSE |  | #
means The bus is dead: with `DB_REQUEST` the unit asks for the dead-bus closing token.
# pos 10
field DB_REQUEST | Dead Bus Closing Request | < | NTCW | B | FALSE |  | #
means Dead-bus closing request: while the bus is dead the unit asks every active unit for a grant, and `DB_GRANT` follows once all have granted; while FALSE the unit sends its ordinary load data.
# pos 11
field DB_GRANT | Dead Bus Closing Granted | > |  | B |  |  | #
means Dead-bus closing granted: TRUE once this unit holds the dead-bus token; FALSE when the request ends or the bus becomes live.
# pos 12
field PROC_SLAVE | Process Slave | > |  | B |  |  | #
means TRUE while a process master with its breaker closed is heard: the system values are then its load and power factor (unchanged while the unit holds the token).
# pos 13
field VOLT_RAISE | Voltage Raise | > |  | B |  |  | #
means Raise-voltage command from the master load-control unit's synchronisation messages; FALSE 25 passes after the last one.
# pos 14
field VOLT_LOWER | Voltage Lower | > |  | B |  |  | #
means Lower-voltage command from the master's synchronisation messages; FALSE 25 passes after the last one.
# pos 15
field NET_NODES | Network Nodes | > |  | I |  |  | #
means Number of units heard on the load-control network within the last five cycles.
# pos 16
field LS_NODES | Load Sharing Nodes | > |  | I |  |  | #
means Number of load-sharing units whose load makes up `SYS_LOAD` (1 when a process master supplies it).
# pos 17
field PF_NODES | Power Factor Sharing Nodes | > |  | I |  |  | #
means Number of power-factor-sharing units whose power factor makes up `SYS_PF` (1 when a process master supplies it).
# pos 18
field BRKR_NODES | Breaker Closed Nodes | > |  | I |  |  | #
means Number of units reporting their breaker closed.
# pos 19
field SYS_PF | System Power Factor | > |  | A |  |  | #
means System power factor: the process master's, or else the average of the power-factor-sharing units; 0 while the unit holds the token.
# pos 20
field SYS_LOAD | System Load | > |  | A |  |  | #
means System load in percent: the process master's load, or else the average of the load-sharing units; 0 while the unit holds the token.
# pos 21
field SYNC_BIAS | Synchronising Bias | > |  | A |  |  | #
means Synchronising bias from the master's synchronisation messages; 0.0 25 passes after the last one.
# pos 22
field TEMP_AI_ | Spare Analog Input | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 23
field TEMP_BI_ | Spare Boolean Input | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 24
field TEMP_II_ | Spare Integer Input | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 25
field TEMP_AO_ | Spare Analog Output | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 26
field TEMP_IO_ | Spare Integer Output | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 27
field TEMP_BO_ | Spare Boolean Output | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
header loadshare
end

template PS_BAT_ORV ANIN
description Orvant Power Supply and Battery Monitor
about Power-supply and battery voltage monitor of the Orvant II CPU board's relay row (ORV_PS_RLY field AI_1): converts the monitor reading to volts (1.3536 + 0.14881 per count), applies gain and offset, and keeps four latching limits (high and low fail, high and low alarm) with their OR outputs. A block that no relay row names ends the run with exit code 2.
generator gen_ps_bat_orv
parent ORV_PS_RLY orv_relay::ps_bat sim_orv::ps_bat
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; the monitor is read by this group's I/O gathering.
# pos 1
field PS_BAT_ORV | Voltage | > |  | A |  |  | #
means The voltage in volts, after gain and offset.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
means Offset of the trim step: output = `OFFSET` + `GAIN` × volts. With 0 and `GAIN` 1 (both constant) no trim code is written.
# pos 4
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
means Gain of the trim step, applied to the voltage before `OFFSET` is added.
# pos 5
field LO_LF_DLY | Low Fail Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
means Delay in milliseconds for which the voltage must stay below `LO_FAIL_SP` before `LO_FAIL_LT` sets; a constant 0 sets it on the first such pass.
# pos 6
field HI_LF_DLY | High Fail Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
means Delay in milliseconds for which the voltage must stay at or above `HI_FAIL_SP` before `HI_FAIL_LT` sets; a constant 0 sets it on the first such pass.
# pos 7
field LO_LA_DLY | Low Alarm Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
means Delay in milliseconds for which the voltage must stay below `LO_ALM_SP` before `LO_ALM_LT` sets; a constant 0 sets it on the first such pass.
# pos 8
field HI_LA_DLY | High Alarm Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
means Delay in milliseconds for which the voltage must stay at or above `HI_ALM_SP` before `HI_ALM_LT` sets; a constant 0 sets it on the first such pass.
# pos 9
field LO_FAIL_SP | Low Fail Set Point | < | NTCW | A |  |  | !
means Low fail set point in volts.
# pos 10
field LO_FAIL_LT | Low Fail Latch | > |  | B |  |  | #
means Low fail latch: TRUE once the voltage has been below `LO_FAIL_SP` for `LO_LF_DLY`; cleared as `RST` says.
# pos 11
field HI_FAIL_SP | High Fail Set Point | < | NTCW | A |  |  | !
means High fail set point in volts.
# pos 12
field HI_FAIL_LT | High Fail Latch | > |  | B |  |  | #
means High fail latch: TRUE once the voltage has been at or above `HI_FAIL_SP` for `HI_LF_DLY`; cleared as `RST` says.
# pos 13
field LT_FAIL_OR | Fail Latch OR | > |  | B |  |  | #
means TRUE while `HI_FAIL_LT` or `LO_FAIL_LT` is set; written only together with the latch code.
# pos 14
field LO_ALM_SP | Low Alarm Set Point | < | NTCW | A |  |  | !
means Low alarm set point in volts.
# pos 15
field LO_ALM_LT | Low Alarm Latch | > |  | B |  |  | #
means Low alarm latch: TRUE once the voltage has been below `LO_ALM_SP` for `LO_LA_DLY`; cleared as `RST` says.
# pos 16
field HI_ALM_SP | High Alarm Set Point | < | NTCW | A |  |  | !
means High alarm set point in volts.
# pos 17
field HI_ALM_LT | High Alarm Latch | > |  | B |  |  | #
means High alarm latch: TRUE once the voltage has been at or above `HI_ALM_SP` for `HI_LA_DLY`; cleared as `RST` says.
# pos 18
field LT_ALM_OR | Alarm Latch OR | > |  | B |  |  | #
means TRUE while `HI_ALM_LT` or `LO_ALM_LT` is set; written only together with the latch code.
# pos 19
field OVRD | Low Latch Override | < | NTCW | B | FALSE |  | #
means Low latch override: connected, both low latches are checked only while it is FALSE; a constant TRUE leaves them out.
# pos 20
field RST | Latch Reset | < | NTCW | B | FALSE |  | #
means Latch reset. Connected: a set latch clears on a pass where the voltage is back within its set point and `RST` is TRUE; constant TRUE: it clears as soon as the voltage is back; any other constant: it stays set until restart. `RST` and `OVRD` both constant TRUE leave out all latch code.
# pos 21
field INPUT_TMP | Raw Reading | = |  | I |  |  | #
means The raw monitor reading that the group's I/O gathering reads before the pass.
# pos 22
field LO_F_DLY | Low Fail Delay Timer | = |  | A |  |  | #
means Low fail delay timer: the milliseconds the voltage has been below `LO_FAIL_SP`; back to 0 when it returns, unless `RST` is a constant other than TRUE.
# pos 23
field HI_F_DLY | High Fail Delay Timer | = |  | A |  |  | #
means High fail delay timer: the milliseconds the voltage has been at or above `HI_FAIL_SP`; back to 0 when it returns, unless `RST` is a constant other than TRUE.
# pos 24
field LO_A_DLY | Low Alarm Delay Timer | = |  | A |  |  | #
means Low alarm delay timer: the milliseconds the voltage has been below `LO_ALM_SP`; back to 0 when it returns, unless `RST` is a constant other than TRUE.
# pos 25
field HI_A_DLY | High Alarm Delay Timer | = |  | A |  |  | #
means High alarm delay timer: the milliseconds the voltage has been at or above `HI_ALM_SP`; back to 0 when it returns, unless `RST` is a constant other than TRUE.
end

template PTCT_ORV ANIN
description Orvant PT/CT Power Measurement
about Three-phase PT/CT power measurement channel of the Orvant II power-sensing module (ORV_OSTRL field PT_CT_1 or PT_CT_2): reads voltages, currents, frequency, powers, power factors, phase angles, unbalance, distortion and harmonics from the module (split over passes in groups of 20 ms and faster), and loads the channel's configuration at start-up and then in turn.
generator gen_ptct_orv
parent ORV_OSTRL orv_ostrl::ptct sim_orv::ptct
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; both channels of a module must share it (else exit code 2). At 20 ms or faster the reads follow the module's data counter: the main values on the pass that sees it change, the harmonics one (10, 20 ms) or two (5 ms) passes later.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE; a constant other than TRUE leaves the block with its start-up values only.
# pos 2
field LINE_CFIG | Line Configuration | : |  | I |  |  | !
means Line configuration byte, written to the module's line-configuration register by the channel's configuration routines (at start-up and in the rotation).
# pos 3
field PHASE_3 | Three Phase | : |  | I |  |  | !
means Three-phase selection byte, written to the module's three-phase register by the configuration routines.
# pos 4
field SMPL_TYPE | Sample Type | < | NTCW | B | FALSE |  | #
means Sample type, written to the module by the configuration routines; for 200 ms after it turns TRUE the phase outputs are parked at a value above 2π (they are not valid then).
# pos 5
field PT_A_GAIN | PT Phase A Gain | < | NTCW | A | 1.0 | (0.5 1.5) | #
means Gain of the phase-A voltage measurement, written to the module as a 16.16 value; a connected value is limited to 0.5 to 1.5.
# pos 6
field PT_B_GAIN | PT Phase B Gain | < | NTCW | A | 1.0 | (0.5 1.5) | #
means Gain of the phase-B voltage measurement, written to the module as a 16.16 value; a connected value is limited to 0.5 to 1.5.
# pos 7
field PT_C_GAIN | PT Phase C Gain | < | NTCW | A | 1.0 | (0.5 1.5) | #
means Gain of the phase-C voltage measurement, written to the module as a 16.16 value; a connected value is limited to 0.5 to 1.5.
# pos 8
field PT_RATIO | PT Ratio | < | NTCW | A |  | (1.0 30000.0) | !
means PT ratio, written to the module as a 16.16 value; a connected value is limited to 1.0 to 30000.0.
# pos 9
field CT_A_GAIN | CT Phase A Gain | < | NTCW | A | 1.0 | (0.5 1.5) | #
means Gain of the phase-A current measurement, written to the module as a 16.16 value; a connected value is limited to 0.5 to 1.5.
# pos 10
field CT_B_GAIN | CT Phase B Gain | < | NTCW | A | 1.0 | (0.5 1.5) | #
means Gain of the phase-B current measurement, written to the module as a 16.16 value; a connected value is limited to 0.5 to 1.5.
# pos 11
field CT_C_GAIN | CT Phase C Gain | < | NTCW | A | 1.0 | (0.5 1.5) | #
means Gain of the phase-C current measurement, written to the module as a 16.16 value; a connected value is limited to 0.5 to 1.5.
# pos 12
field CT_RATIO | CT Ratio | < | NTCW | A |  | (1.0 30000.0) | !
means CT ratio, written to the module as a 16.16 value; a connected value is limited to 1.0 to 30000.0.
# pos 13
field PT_HW_RNG | PT Hardware Range | : |  | I |  |  | !
means PT hardware range byte, written to the module's range register by the configuration routines.
# pos 14
field LC_K0 | Line Constant K0 | < | NTCW | A |  | (0.0001 1.0) | !
means Line constant K0, written to the module as a 16.16 value; a connected value is limited to 0.0001 to 1.0.
# pos 15
field PTA_F_TMP | PT Phase A Filter Constant | : |  | A |  |  | !
means Filter constant of the phase-A voltage, written to the module as a 16.16 value by the configuration routines.
# pos 16
field PTB_F_TMP | PT Phase B Filter Constant | : |  | A |  |  | !
means Filter constant of the phase-B voltage, written to the module as a 16.16 value by the configuration routines.
# pos 17
field PTC_F_TMP | PT Phase C Filter Constant | : |  | A |  |  | !
means Filter constant of the phase-C voltage, written to the module as a 16.16 value by the configuration routines.
# pos 18
field PF_F_TMP | Power Factor Filter Constant | : |  | A |  |  | !
means Filter constant of the power factor, written to the module as a 16.16 value by the configuration routines.
# pos 19
field PT_A | PT Phase A Voltage | > |  | A |  |  | #
means Phase-A voltage as the module measures it; 0.0 at start-up and while the module has failed.
# pos 20
field PT_B | PT Phase B Voltage | > |  | A |  |  | #
means Phase-B voltage as the module measures it; 0.0 at start-up and while the module has failed.
# pos 21
field PT_C | PT Phase C Voltage | > |  | A |  |  | #
means Phase-C voltage as the module measures it; 0.0 at start-up and while the module has failed.
# pos 22
field PT_AVG | Average Voltage | > |  | A |  |  | #
means Average of the phase voltages as the module measures it; 0.0 while the module has failed.
# pos 23
field CT_A | CT Phase A Current | > |  | A |  |  | #
means Phase-A current as the module measures it; 0.0 at start-up and while the module has failed.
# pos 24
field CT_B | CT Phase B Current | > |  | A |  |  | #
means Phase-B current as the module measures it; 0.0 at start-up and while the module has failed.
# pos 25
field CT_C | CT Phase C Current | > |  | A |  |  | #
means Phase-C current as the module measures it; 0.0 at start-up and while the module has failed.
# pos 26
field CT_AVG | Average Current | > |  | A |  |  | #
means Average of the phase currents as the module measures it; 0.0 while the module has failed.
# pos 27
field ROT_TYPE | Rotation Type | : |  | I |  |  | !
means Phase rotation type byte, written to the module by the configuration routines.
# pos 28
field SYS_FREQ | System Frequency | : |  | I |  |  | !
means System frequency selection byte, written to the module by the configuration routines.
# pos 29
field FREQUENCY | Frequency | > |  | A |  |  | #
means Line frequency as the module measures it; 0.0 while the module has failed.
# pos 30
field W_A | Phase A Watts | > |  | A |  |  | #
means Phase-A real power as the module measures it; 0.0 while the module has failed.
# pos 31
field W_B | Phase B Watts | > |  | A |  |  | #
means Phase-B real power as the module measures it; 0.0 while the module has failed.
# pos 32
field W_C | Phase C Watts | > |  | A |  |  | #
means Phase-C real power as the module measures it; 0.0 while the module has failed.
# pos 33
field W_TOTAL | Total Watts | > |  | A |  |  | #
means Total real power; 0.0 while the module has failed.
# pos 34
field VA_A | Phase A VA | > |  | A |  |  | #
means Phase-A apparent power; 0.0 while the module has failed.
# pos 35
field VA_B | Phase B VA | > |  | A |  |  | #
means Phase-B apparent power; 0.0 while the module has failed.
# pos 36
field VA_C | Phase C VA | > |  | A |  |  | #
means Phase-C apparent power; 0.0 while the module has failed.
# pos 37
field VA_TOTAL | Total VA | > |  | A |  |  | #
means Total apparent power; 0.0 while the module has failed.
# pos 38
field VAR_A | Phase A VAR | > |  | A |  |  | #
means Phase-A reactive power; 0.0 while the module has failed.
# pos 39
field VAR_B | Phase B VAR | > |  | A |  |  | #
means Phase-B reactive power; 0.0 while the module has failed.
# pos 40
field VAR_C | Phase C VAR | > |  | A |  |  | #
means Phase-C reactive power; 0.0 while the module has failed.
# pos 41
field VAR_TOTAL | Total VAR | > |  | A |  |  | #
means Total reactive power; 0.0 while the module has failed.
# pos 42
field PF_A | Phase A Power Factor | > |  | A |  |  | #
means Phase-A power factor; 0.0 while the module has failed.
# pos 43
field PF_B | Phase B Power Factor | > |  | A |  |  | #
means Phase-B power factor; 0.0 while the module has failed.
# pos 44
field PF_C | Phase C Power Factor | > |  | A |  |  | #
means Phase-C power factor; 0.0 while the module has failed.
# pos 45
field PF_TOTAL | Total Power Factor | > |  | A |  |  | #
means Total power factor; 0.0 while the module has failed.
# pos 46
field DEAD_BUS | Dead Bus | > |  | B |  |  | #
means Dead-bus indication read from the module; TRUE at start-up, FALSE while the module has failed.
# pos 47
field PHASE_A | Phase A Angle | > |  | A |  |  | #
means Phase-A angle as the module measures it: 180.0 at start-up, 0.0 while the module has failed, parked above 2π for 200 ms after `SMPL_TYPE` turns TRUE.
# pos 48
field PHASE_B | Phase B Angle | > |  | A |  |  | #
means Phase-B angle as the module measures it: 180.0 at start-up, 0.0 while the module has failed, parked above 2π for 200 ms after `SMPL_TYPE` turns TRUE.
# pos 49
field PHASE_C | Phase C Angle | > |  | A |  |  | #
means Phase-C angle as the module measures it: 180.0 at start-up, 0.0 while the module has failed, parked above 2π for 200 ms after `SMPL_TYPE` turns TRUE.
# pos 50
field NEGPH_VOLT | Negative Phase Voltage | > |  | A |  |  | #
means Negative-sequence voltage; 0.0 while the module has failed.
# pos 51
field NEGPH_CURR | Negative Phase Current | > |  | A |  |  | #
means Negative-sequence current; 0.0 while the module has failed.
# pos 52
field THD_CURR | Current THD | > |  | A |  |  | #
means Total harmonic distortion of the current; read with the harmonics, 0.0 while the module has failed.
# pos 53
field THD_VOLT | Voltage THD | > |  | A |  |  | #
means Total harmonic distortion of the voltage; read with the harmonics, 0.0 while the module has failed.
# pos 54
field CURR_2HARM | Current Harmonic 2 | > |  | A |  |  | #
means Current harmonic 2; 0.0 while the module has failed.
# pos 55
field CURR_3HARM | Current Harmonic 3 | > |  | A |  |  | #
means Current harmonic 3; 0.0 while the module has failed.
# pos 56
field CURR_4HARM | Current Harmonic 4 | > |  | A |  |  | #
means Current harmonic 4; 0.0 while the module has failed.
# pos 57
field CURR_5HARM | Current Harmonic 5 | > |  | A |  |  | #
means Current harmonic 5; 0.0 while the module has failed.
# pos 58
field CURR_6HARM | Current Harmonic 6 | > |  | A |  |  | #
means Current harmonic 6; 0.0 while the module has failed.
# pos 59
field CURR_7HARM | Current Harmonic 7 | > |  | A |  |  | #
means Current harmonic 7; 0.0 while the module has failed.
# pos 60
field CURR_9HARM | Current Harmonic 9 | > |  | A |  |  | #
means Current harmonic 9; 0.0 while the module has failed.
# pos 61
field CUR_11HARM | Current Harmonic 11 | > |  | A |  |  | #
means Current harmonic 11; 0.0 while the module has failed.
# pos 62
field CUR_13HARM | Current Harmonic 13 | > |  | A |  |  | #
means Current harmonic 13; 0.0 while the module has failed.
# pos 63
field VOLT_2HARM | Voltage Harmonic 2 | > |  | A |  |  | #
means Voltage harmonic 2; 0.0 while the module has failed.
# pos 64
field VOLT_3HARM | Voltage Harmonic 3 | > |  | A |  |  | #
means Voltage harmonic 3; 0.0 while the module has failed.
# pos 65
field VOLT_4HARM | Voltage Harmonic 4 | > |  | A |  |  | #
means Voltage harmonic 4; 0.0 while the module has failed.
# pos 66
field VOLT_5HARM | Voltage Harmonic 5 | > |  | A |  |  | #
means Voltage harmonic 5; 0.0 while the module has failed.
# pos 67
field VOLT_6HARM | Voltage Harmonic 6 | > |  | A |  |  | #
means Voltage harmonic 6; 0.0 while the module has failed.
# pos 68
field VOLT_7HARM | Voltage Harmonic 7 | > |  | A |  |  | #
means Voltage harmonic 7; 0.0 while the module has failed.
# pos 69
field VOLT_9HARM | Voltage Harmonic 9 | > |  | A |  |  | #
means Voltage harmonic 9; 0.0 while the module has failed.
# pos 70
field VLT_11HARM | Voltage Harmonic 11 | > |  | A |  |  | #
means Voltage harmonic 11; 0.0 while the module has failed.
# pos 71
field VLT_13HARM | Voltage Harmonic 13 | > |  | A |  |  | #
means Voltage harmonic 13; 0.0 while the module has failed.
# pos 72
field PT_UNITS | PT Units | > |  | I |  |  | #
means The module's PT units code, read by the units routine of the configuration rotation.
# pos 73
field CT_UNITS | CT Units | > |  | I |  |  | #
means The module's CT units code, read by the units routine of the configuration rotation.
# pos 74
field PWR_UNITS | Power Units | > |  | I |  |  | #
means The module's power units code, read by the units routine of the configuration rotation.
# pos 75
field RAW | Configuration Rotation Counter | = |  | I |  |  | #
means Configuration rotation counter 0 to 6: selects the configuration or units routine run on this pass (kept by the module's last channel, which runs the rotation for both).
# pos 76
field PREVMODE | Previous Mode | = |  | I |  |  | #
means Set to 0x0f at start-up; nothing else reads or writes it.
# pos 77
field TRAN_TIME | Transition Time | : |  | A |  |  | !
means Not used: the block's code neither reads nor writes it.
# pos 78
field NEW_DATA | Last Data Counter | = |  | I |  |  | #
means The module's data counter as last seen (groups of 20 ms and faster).
# pos 79
field TRAN_COUNT | Passes Since New Data | = |  | I |  |  | #
means Passes since the module's data counter last changed, selecting which reads the pass makes (groups of 20 ms and faster).
end

template RTC HARDWARE
description Real Time Clock
about Real-time clock: gives the controller's calendar time as integer outputs and the time of day as a time value on every pass, sets the clock part by part on the rising edge of a request or all at once on `RST`, and reports a stopped clock. The 5200-family CPU reads its clock with a time zone; other boards read the clock chip. A simulation build only reads the clock.
generator gen_rtc
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; on the 5200-family CPU the stopped-clock watchdog counts its passes and advances `TOD` by this period while the clock stands.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field YEARS | Year | > |  | I |  |  | #
means Current year: the full year on the 5200-family CPU and in simulation, its last two digits where the clock chip is read.
# pos 3
field MONTHS | Month | > |  | I |  |  | #
means Current month, 1 to 12.
# pos 4
field DAYS | Day | > |  | I |  |  | #
means Current day of the month, 1 to 31.
# pos 5
field DAYOFWEEK | Day of Week (Sunday=1) | > |  | I |  |  | #
means Current day of the week, Sunday 1 to Saturday 7, on the 5200-family CPU and in simulation; not written where the clock chip is read.
# pos 6
field HOURS | Hours | > |  | I |  |  | #
means Current hour, 0 to 23.
# pos 7
field MINUTES | Minutes | > |  | I |  |  | #
means Current minute, 0 to 59.
# pos 8
field SECONDS | Seconds | > |  | I |  |  | #
means Current second, 0 to 59.
# pos 9
field F_SECS | Fraction of Second | > |  | I |  |  | #
means Fraction of the current second, in milliseconds.
# pos 10
field TOD | Time of Day | > |  | T |  |  | #
means Time of day as a time value: seconds since 1 January 1970 and microseconds. On the 5200-family CPU it is advanced by the rate-group period on each pass while the clock stands still.
# pos 11
field RST | Set All from Inputs | < | NTCW | B | FALSE |  | #
means Set all: on its rising edge the clock is set from `YEAR_IN`, `MONTH_IN`, `DAY_IN`, `HOUR_IN`, `MIN_IN`, `SEC_IN` and `DOW_IN` (where the clock chip is read, it is initialised first). A request already TRUE at start-up is served only after it has been FALSE once.
# pos 12
field FAULT | Clock Stopped | > |  | B |  |  | #
means Clock stopped: on the 5200-family CPU TRUE once the fraction of the second has not changed for more than 400 passes; where the clock chip is read, TRUE on any pass on which it did not change; FALSE again when it moves. Not written in a simulation build.
# pos 13
field RST_TEMP | RST Edge Memory | = |  | B |  |  | #
means Edge memory of `RST`: TRUE while `RST` is FALSE (armed), so that each rising edge is served once.
# pos 14
field A_UPDATE | Standby Alignment Counter | = |  | I |  |  | #
means Standby alignment counter of a redundant CPU pair; not used by the block's code on the CPUs this system supports.
# pos 15
field TIME_ZONE | Time Zone (hours) | < | NTCW | A | 0.0 | (-12.0 14.0) | #
means Time zone in hours (-12 to 14), applied to the clock before every reading on the 5200-family CPU; not used elsewhere.
# pos 16
field SET_YEAR | Set Year | < | NTCW | B |  |  | !
means Set year: on its rising edge the clock's year is set from `YEAR_IN`.
# pos 17
field SET_MONTH | Set Month | < | NTCW | B |  |  | !
means Set month: on its rising edge the clock's month is set from `MONTH_IN` (where the clock chip is set, together with `DAY_IN` and `YEAR_IN`).
# pos 18
field SET_DAY | Set Day | < | NTCW | B |  |  | !
means Set day: on its rising edge the clock's day is set from `DAY_IN` (where the clock chip is set, together with `MONTH_IN` and `YEAR_IN`).
# pos 19
field SET_DOW | Set Day of Week | < | NTCW | B |  |  | !
means Set day of week: on its rising edge the clock's day of the week is set from `DOW_IN`.
# pos 20
field SET_HOUR | Set Hour | < | NTCW | B |  |  | !
means Set hour: on its rising edge the clock's hour is set from `HOUR_IN`.
# pos 21
field SET_MIN | Set Minute | < | NTCW | B |  |  | !
means Set minute: on its rising edge the clock's minute is set from `MIN_IN`.
# pos 22
field SET_SEC | Set Second | < | NTCW | B |  |  | !
means Set second: on its rising edge the clock's second is set from `SEC_IN`.
# pos 23
field YEAR_TEMP | SET_YEAR Edge Memory | = |  | B |  |  | #
means Edge memory of `SET_YEAR`: TRUE while the request is FALSE (armed).
# pos 24
field MON_TEMP | SET_MONTH Edge Memory | = |  | B |  |  | #
means Edge memory of `SET_MONTH`: TRUE while the request is FALSE (armed).
# pos 25
field DAY_TEMP | SET_DAY Edge Memory | = |  | B |  |  | #
means Edge memory of `SET_DAY`: TRUE while the request is FALSE (armed).
# pos 26
field DOW_TEMP | SET_DOW Edge Memory | = |  | B |  |  | #
means Edge memory of `SET_DOW`: TRUE while the request is FALSE (armed).
# pos 27
field HOUR_TEMP | SET_HOUR Edge Memory | = |  | B |  |  | #
means Edge memory of `SET_HOUR`: TRUE while the request is FALSE (armed).
# pos 28
field MIN_TEMP | SET_MIN Edge Memory | = |  | B |  |  | #
means Edge memory of `SET_MIN`: TRUE while the request is FALSE (armed).
# pos 29
field SEC_TEMP | SET_SEC Edge Memory | = |  | B |  |  | #
means Edge memory of `SET_SEC`: TRUE while the request is FALSE (armed).
# pos 30
field YEAR_IN | New Year | < | NTCW | I |  | (0 99) | !
means New year, two digits (70 to 99 stand for 19xx, 0 to 69 for 20xx). Where the clock chip is set, it (like every `_IN` value) must be connected or tunable, and it also sets the chip at start-up when the chip asks to be initialised.
# pos 31
field MONTH_IN | New Month | < | NTCW | I |  | (1 12) | !
means New month, 1 to 12.
# pos 32
field DAY_IN | New Day | < | NTCW | I |  | (1 31) | !
means New day of the month, 1 to 31.
# pos 33
field DOW_IN | New Day of Week | < | NTCW | I |  | (1 7) | !
means New day of the week, Sunday 1 to Saturday 7.
# pos 34
field HOUR_IN | New Hour | < | NTCW | I |  | (0 23) | !
means New hour, 0 to 23.
# pos 35
field MIN_IN | New Minute | < | NTCW | I |  | (0 59) | !
means New minute, 0 to 59.
# pos 36
field SEC_IN | New Second | < | NTCW | I |  | (0 59) | !
means New second, 0 to 59.
# pos 37
field DST_SMONTH | Daylight Saving Start Month | < | NTCW | I | 3 |  | #
means Start month of a daylight-saving rule; the block's code applies no daylight-saving rule on the CPUs this system supports, so the value has no effect.
# pos 38
field DST_SWEEK | Daylight Saving Start Week | < | NTCW | I | -1 |  | #
means Start week of a daylight-saving rule (1 to 4 first to fourth, -1 to -4 last to last but three); no effect on the CPUs this system supports.
# pos 39
field DST_SDAY | Daylight Saving Start Weekday | < | NTCW | I | 1 |  | #
means Start weekday of a daylight-saving rule (Sunday 1); no effect on the CPUs this system supports.
# pos 40
field DST_SHOUR | Daylight Saving Start Hour | < | NTCW | I | 2 |  | #
means Start hour of a daylight-saving rule; no effect on the CPUs this system supports.
# pos 41
field DST_EMONTH | Daylight Saving End Month | < | NTCW | I | 10 |  | #
means End month of a daylight-saving rule; no effect on the CPUs this system supports.
# pos 42
field DST_EWEEK | Daylight Saving End Week | < | NTCW | I | -1 |  | #
means End week of a daylight-saving rule (1 to 4 first to fourth, -1 to -4 last to last but three); no effect on the CPUs this system supports.
# pos 43
field DST_EDAY | Daylight Saving End Weekday | < | NTCW | I | 1 |  | #
means End weekday of a daylight-saving rule (Sunday 1); no effect on the CPUs this system supports.
# pos 44
field DST_EHOUR | Daylight Saving End Hour | < | NTCW | I | 3 |  | #
means End hour of a daylight-saving rule; no effect on the CPUs this system supports.
# pos 45
field DST_HOURS | Daylight Saving Hours Added | < | NTCW | I | 1 |  | #
means Hours a daylight-saving rule adds; no effect on the CPUs this system supports.
# pos 46
field DST_MODE | Daylight Saving Mode (0=off, 1=on) | < | NTCW | I | 0 |  | #
means Daylight saving, 0 off and 1 on; the block's code applies no daylight-saving rule on the CPUs this system supports, so the value has no effect.
# pos 47
field DST_ACTIVE | Daylight Saving Time Active | > |  | B |  |  | #
means Daylight saving in force; not written by the block's code on the CPUs this system supports.
end

template TSS_ORV ANIN
description Orvant Turbine Speed Sensor Input
about Toothed-wheel speed input of the Orvant II chassis (CPU board or ORV_COMBO, field DSS_1 or DSS_2): turns the pulse period into shaft speed in RPM, limits its rate of change, flags minimum speed and (CPU board) an open pickup, computes a derivative and keeps a high and a low latching alarm. Scaling inputs are taken only at start-up. A block no board names ends the run (exit code 2).
generator gen_tss_orv
parent CPU_RZ5200 orv_cpu::speed sim_orv::cpu_tss DSS_1..DSS_2
parent ORV_COMBO orv_combo::tss sim_orv::tss DSS_1..DSS_2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period T of its task, in milliseconds; T sets the largest speed change per pass and the latch timer steps.
# pos 1
field TSS_ORV | Speed (RPM) | > |  | A |  |  | #
means The speed in RPM: the rate-limited speed, at most `MAX_SPEED`; below minimum speed (and while a combo module has failed) the minimum-speed value `FRANGE` / 50 / `HZ_RPM`.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code. Start-up and scaling lines are written in either case.
# pos 3
field MONITOR | Speed Monitor | > |  | A |  |  | #
means The rate-limited speed in RPM (at most `MAX_SPEED`) without the minimum-speed substitution; 0.0 at absolute minimum speed.
# pos 4
field DERIV | Speed Derivative | > |  | A |  |  | #
means The speed derivative: from the board's frequency derivative divided by `HZ_RPM` on the CPU board, from the module's derivative counts on a combo module; 0.0 at absolute minimum speed.
# pos 5
field PROB_TYPE | Probe Type (1=magnetic pickup, 2=proximity) | : |  | I | 1 | (1 2) | #
means Probe: 1 magnetic pickup, 2 proximity probe. On the CPU board it configures the speed channel (again whenever it changes) and only a magnetic pickup is checked for an open wire; not used on a combo module.
# pos 6
field ACCEL_LIM | Acceleration Limit (% of range per sec) | < | NTCW | A | 100.0 | (1.0 10000.0) | #
means Acceleration limit in percent of the frequency range per second: the speed may change by at most `K1` per pass.
# pos 7
field X1 | Last Monitor Value | = |  | A |  |  | #
means Rate-limit state: the last `MONITOR` value, from which the next pass's change is limited.
# pos 8
field K1 | Largest Change per Pass | = |  | A |  |  | #
means Largest change per pass: `ACCEL_LIM` × `FRANGE` × T / 100, computed every pass.
# pos 9
field MAX_SPEED | Speed Range (RPM) | < | NTCW | A |  |  | !
means Speed range in RPM: the upper limit of the output and, × `HZ_RPM`, the frequency range; taken only during start-up.
# pos 10
field GEAR_RATIO | Gear Ratio | < | NTCW | A | 1.0 |  | #
means Ratio of pickup-wheel speed to shaft speed: `HZ_RPM` = `NUM_TEETH` × `GEAR_RATIO` / 60; taken only during start-up.
# pos 11
field NUM_TEETH | Number of Teeth | < | NTCW | I | 60 |  | #
means Number of teeth of the pickup wheel, for `HZ_RPM`; taken only during start-up.
# pos 12
field S_FILT | Speed Filter (ms) | : |  | I | 8 | (5 160) | #
means Speed filter constant in milliseconds: handed to the CPU board's speed channel at start-up; on a combo module above 8 selects the 16 ms filter, else the 8 ms one.
# pos 13
field MIN_SPEED | Minimum Speed Detected | > |  | B |  |  | #
means TRUE while the hardware reports the speed below its minimum (and while a combo module has failed).
# pos 14
field LATCH_DLY | Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
means Delay, in milliseconds, for which the speed must stay beyond a set point before that latch sets; a constant 0 sets the latch on the first such pass.
# pos 15
field LO_SP | Low Set Point | < | NTCW | A |  |  | !
means Low set point in RPM: `LO_LATCH` sets once `TSS_ORV` is below it for `LATCH_DLY`.
# pos 16
field LO_LATCH | Low Latch | > |  | B |  |  | #
means Low latch: TRUE once the speed has been below `LO_SP` for `LATCH_DLY`; cleared as `RST` says.
# pos 17
field HI_SP | High Set Point | < | NTCW | A |  |  | !
means High set point in RPM: `HI_LATCH` sets once `TSS_ORV` is at or above it for `LATCH_DLY`.
# pos 18
field HI_LATCH | High Latch | > |  | B |  |  | #
means High latch: TRUE once the speed has been at or above `HI_SP` for `LATCH_DLY`; cleared as `RST` says.
# pos 19
field LATCH_OR | High or Low Latch or Fault | > |  | B |  |  | #
means TRUE while `HI_LATCH` or `LO_LATCH` is set, on a combo module also while the module has failed; written only together with the latch code.
# pos 20
field OVRD | Low Latch Override | < | NTCW | B | FALSE |  | #
means Low latch override: connected, the low latch is checked only while it is FALSE; a constant TRUE leaves out the low latch.
# pos 21
field RST | Latch Reset | < | NTCW | B | FALSE |  | #
means Latch reset. Connected: a set latch clears on a pass where the speed is back within its set point and `RST` is TRUE; constant TRUE: it clears as soon as the speed is back; any other constant: it stays set until restart. `RST` and `OVRD` both constant TRUE leave out all latch code.
# pos 22
field RST_SS_FLT | Speed Signal Fault Reset | < | NTCW | B | FALSE |  | #
means Resets `SS_FAULT` while TRUE, once the pickup wire is whole again (CPU board only).
# pos 23
field SS_FAULT | Speed Signal Fault | > |  | B |  |  | #
means Speed-signal fault (CPU board only): TRUE while the open-wire detector shows an open magnetic pickup, then held until `RST_SS_FLT`.
# pos 24
field MON_P1 | Production Monitor Value | > |  | A |  |  | #
means CPU board only: the open-wire detector level of the channel, 1.0 open, 0.0 whole.
# pos 25
field LO_DLY | Low Latch Delay Timer | = |  | A |  |  | #
means Low latch delay timer: the milliseconds the speed has been below `LO_SP`; back to 0 when it returns, unless `RST` is a constant other than TRUE.
# pos 26
field HI_DLY | High Latch Delay Timer | = |  | A |  |  | #
means High latch delay timer: the milliseconds the speed has been at or above `HI_SP`; back to 0 when it returns, unless `RST` is a constant other than TRUE.
# pos 27
field HZ_RPM | Hertz per RPM | = |  | A |  |  | #
means Hertz per RPM: `NUM_TEETH` × `GEAR_RATIO` / 60 (at least 0.000001), set at start-up.
# pos 28
field SCALE | Count to RPM Scale | = |  | A |  |  | #
means Combo module only: numerator that turns the module's period count into RPM, chosen from the frequency range at start-up.
# pos 29
field FRANGE | Frequency Range (Hz) | = |  | A |  |  | #
means Frequency range in Hz: `MAX_SPEED` × `HZ_RPM`, limited to 893 to 25000; loaded into the speed channel at start-up.
# pos 30
field MAX_SPD_T | Last MAX_SPEED | = |  | A |  |  | #
means Last `MAX_SPEED` taken; the scaling is recomputed when an input differs from its copy, only until every rate group has run once.
# pos 31
field GEAR_RAT_T | Last GEAR_RATIO | = |  | A |  |  | #
means Last `GEAR_RATIO` taken, for the same start-up change test.
# pos 32
field NM_TEETH_T | Last NUM_TEETH | = |  | I |  |  | #
means Last `NUM_TEETH` taken, for the same start-up change test.
end
