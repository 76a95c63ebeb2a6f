# Board, chassis and I/O channel templates: boards, modules and their channel
# blocks, field-bus I/O blocks, load-sharing network blocks, module fault and clock.
# Positions count from 0 over field and group rows; help rows and group members
# take none.

template ACT_ORV ANOUT
description Orvant Actuator Output
generator gen_act_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field IN | Input (%) | < | NTCW | A |  |  | !
# pos 3
field ACT_ORV | Output Display | > |  | A |  |  | #
# pos 4
field RDBK_SRC | Source Current Readback (mA) | > |  | A |  |  | #
# pos 5
field RDBK_RET | Return Current Readback (mA) | > |  | A |  |  | #
# pos 6
field CONF | Configuration (0=0-20 mA, 1=0-200 mA) | < | NTCW | I | 1 |  | #
# pos 7
field SD | Shutdown | < | NTCW | B | FALSE |  | #
# pos 8
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
# pos 9
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
# pos 10
field DITHER | Dither (mA) | < | NTCW | A | 0.0 |  | #
# pos 11
field MA_0 | Current at 0% (mA) | < | NTCW | A |  |  | !
# pos 12
field MA_100 | Current at 100% (mA) | < | NTCW | A |  |  | !
# pos 13
field ACT_FAULT | Actuator Fault | > |  | B |  |  | #
# pos 14
field RB_SRC_FLT | Source Readback Fault | > |  | B |  |  | #
# pos 15
field RB_RET_FLT | Return Readback Fault | > |  | B |  |  | #
# pos 16
field K_OFFSET | Scale Offset | = |  | A |  |  | #
# pos 17
field K_SLOPE | Scale Slope | = |  | A |  |  | #
# pos 18
field MA_0_T | Last MA_0 | = |  | A |  |  | #
# pos 19
field MA_100_T | Last MA_100 | = |  | A |  |  | #
# pos 20
field CONF_T | Last CONF | = |  | I |  |  | #
end

template AI_420_ORV ANIN
description Orvant 4-20 mA Analog Input
generator gen_ai_420_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field AI_420_ORV | Value (Engineering Units) | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field VAL_LO | Value at 4 mA | < | NTCW | A |  |  | !
# pos 4
field VAL_HI | Value at 20 mA | < | NTCW | A |  |  | !
# pos 5
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
# pos 6
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
# pos 7
field LATCH_DLY | Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
# pos 8
field LO_SP_MA | Low Set Point (mA) | < | NTCW | A |  |  | !
# pos 9
field LO_LATCH | Low Latch | > |  | B |  |  | #
# pos 10
field HI_SP_MA | High Set Point (mA) | < | NTCW | A |  |  | !
# pos 11
field HI_LATCH | High Latch | > |  | B |  |  | #
# pos 12
field LATCH_OR | High or Low Latch | > |  | B |  |  | #
# pos 13
field FAULT | Channel Fault | > |  | B |  |  | #
# pos 14
field OVRD | Low Latch Override | < | NTCW | B | FALSE |  | #
# pos 15
field RST | Latch Reset | < | NTCW | B | FALSE |  | #
# pos 16
field LO_DLY | Low Latch Delay Timer | = |  | A |  |  | #
# pos 17
field HI_DLY | High Latch Delay Timer | = |  | A |  |  | #
# pos 18
field K_OFFSET | Scale Offset | = |  | A |  |  | #
# pos 19
field K_SLOPE | Scale Slope | = |  | A |  |  | #
# pos 20
field IN_TYPE_T | Input Type | = |  | I |  |  | #
# pos 21
field VAL_LO_T | Last VAL_LO | = |  | A |  |  | #
# pos 22
field VAL_HI_T | Last VAL_HI | = |  | A |  |  | #
# pos 23
field RAW | Raw Reading | = |  | A |  |  | #
end

template AI_CJ_ORV ANIN
description Orvant Cold Junction Input
generator gen_ai_cj_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field AI_CJ_ORV | Temperature | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field TEMP_UNITS | Temperature Units (1=F, 2=C) | < | NTCW | I |  |  | !
# pos 4
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
# pos 5
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
# pos 6
field LATCH_DLY | Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
# pos 7
field LO_SP | Low Set Point | < | NTCW | A |  |  | !
# pos 8
field LO_LATCH | Low Latch | > |  | B |  |  | #
# pos 9
field HI_SP | High Set Point | < | NTCW | A |  |  | !
# pos 10
field HI_LATCH | High Latch | > |  | B |  |  | #
# pos 11
field LATCH_OR | High or Low Latch | > |  | B |  |  | #
# pos 12
field OVRD | Low Latch Override | < | NTCW | B | FALSE |  | #
# pos 13
field RST | Latch Reset | < | NTCW | B | FALSE |  | #
# pos 14
field ERROR | Error Code | = |  | I |  |  | #
# pos 15
field LO_DLY | Low Latch Delay Timer | = |  | A |  |  | #
# pos 16
field HI_DLY | High Latch Delay Timer | = |  | A |  |  | #
end

template AI_MPU_ENG ANIN
description Engine Magnetic Pickup Speed Input
generator gen_ai_mpu_eng
help FUNC_TYPE 1: speed every 1/16 revolution, averaged with the previous 15 samples
help FUNC_TYPE 2: not supported
help FUNC_TYPE 3: speed every SAMPLES teeth group, averaged with the previous samples
help FUNC_TYPE 4: speed every tooth, for slow engines
help FUNC_TYPE 5: adaptive speed sensor, speed every SAMPLES with a bias per sample
help RATEGRP must be 20 ms or faster
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field AI_MPU | Speed | > |  | A |  |  | #
# pos 2
field AI_MPU_MON | Unfiltered Speed Monitor | > |  | A |  |  | #
# pos 3
field DERIV | Speed Derivative | > |  | A |  |  | #
# pos 4
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 5
field MIN_SPD_SP | Minimum Speed Set Point | < | NTCW | I | 1 | (1 25000) | #
# pos 6
field MIN_SPEED | Below Minimum Speed | > |  | B |  |  | #
# pos 7
field PROB_TYPE | Probe Type (1=magnetic pickup, 2=proximity) | : |  | I | 1 | (1 2) | #
# pos 8
field FUNC_TYPE | Sampling Scheme | : |  | I | 1 | (1 5) | #
# pos 9
field INIT_FUNC | FUNC_TYPE at Start-up | = |  | I |  |  | #
# pos 10
field NEW_SAMPLE | New Sample This Pass | > |  | B |  |  | #
# pos 11
field HZ_RPM | Output Units | : |  | "RPM","HZ" |  |  | !
# pos 12
field NUM_TEETH | Number of Teeth | : |  | I | 60 |  | #
# pos 13
field REVS_CYCL | Revolutions per Engine Cycle | : |  | I | 1 | (1 2) | #
# pos 14
field TEETH_OUT | Number of Teeth | > |  | I |  |  | #
# pos 15
field ADPT_GAIN | Adaptive Gain | < | NTCW | A | 0.25 | (0.0 1) | #
# pos 16
field ADPT_EN | Adaptive Bias Enable | < | NTCW | B | FALSE |  | #
# pos 17
field CREEP_EN | Creep Detection Enable | < | NTCW | B | FALSE |  | #
# pos 18
field CREEP_RST | Creep Detection Reset | < | NTCW | B | FALSE |  | #
# pos 19
field CRP_LTCH | Creep Enable Latch | = |  | B |  |  | #
# pos 20
field CREEP_ACTV | Creep Detection Active | > |  | B |  |  | #
# pos 21
field CREEP | Creep Detected | > |  | B |  |  | #
# pos 22
field TEETH_SMPL | Teeth per Sample | = |  | I |  |  | #
# pos 23
field RAW | Last Speed Sample | = |  | A |  |  | #
# pos 24
field RAW1 | Spare | = |  | A |  |  | #
# pos 25
field RAWINT | Sample Status | = |  | I |  |  | #
# pos 26
field SAMPLES | Samples per Revolution | : |  | I | 8 | (2 16) | #
# pos 27
field AMPL_DELTA | Amplitude Change Tolerance (%/sec) | < | NTCW | A | 100 | (0 100000) | #
# pos 28
field RST_SS_FLT | Speed Signal Fault Reset | < | NTCW | B | FALSE |  | #
# pos 29
field SS_FAULT | Speed Signal Fault | > |  | B |  |  | #
# pos 30
field MON_P1 | Production Monitor Value | > |  | A |  |  | #
# pos 31
field AMPL_DERIV | Amplitude Derivative | > |  | A |  |  | #
# pos 32
field MF_ENABLE | Misfire Enable | < | NTCW | B | FALSE |  | #
# pos 33
field MISFIRE | Misfire | > |  | A |  |  | #
state
end

template AI_PRESS ANIN
description Pressure Input Channel
generator gen_ai_press
prepass place_pressure_channel pressure 1
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10" |  |  | !
# pos 1
field AI_PRESS | Pressure | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field COMM_ERR | Communication Error | > |  | B |  |  | #
# pos 4
field ENV_FAULT | Sensor Over Temperature | > |  | B |  |  | #
# pos 5
field LATCH_DLY | Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
# pos 6
field LO_SP | Low Set Point | < | NTCW | A |  |  | !
# pos 7
field LO_LATCH | Low Latch | > |  | B |  |  | #
# pos 8
field HI_SP | High Set Point | < | NTCW | A |  |  | !
# pos 9
field HI_LATCH | High Latch | > |  | B |  |  | #
# pos 10
field LATCH_OR | High or Low Latch or Fault | > |  | B |  |  | #
# pos 11
field OVRD | Low Latch Override | < | NTCW | B | FALSE |  | #
# pos 12
field RST | Latch Reset | < | NTCW | B | FALSE |  | #
# pos 13
field ERROR | Watchdog Miss Counter | = |  | I |  |  | #
# pos 14
field LO_DLY | Low Latch Delay Timer | = |  | A |  |  | #
# pos 15
field HI_DLY | High Latch Delay Timer | = |  | A |  |  | #
# pos 16
field FAULT | Fault | > |  | B |  |  | #
# pos 17
field WATCH_DOG | Last Update Counter | = |  | I |  |  | #
end

# No field of this block type is known; one unnamed position stands for its field list.
template AI_PRES_P1 BOARD
description Pressure Input Board P1
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
end

# No field of this block type is known; one unnamed position stands for its field list.
template AI_PRES_P2 BOARD
description Pressure Input Board P2
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
end

# No field of this block type is known; one unnamed position stands for its field list.
template AI_PRES_P3 BOARD
description Pressure Input Board P3
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
end

# No field of this block type is known; one unnamed position stands for its field list.
template AI_PWM ANIN
description PWM Input
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
state
end

template AI_RTD_ORV ANIN
description Orvant RTD Input
generator gen_ai_rtd_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field AI_RTD_ORV | Temperature | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field RTD_TYPE | RTD Type (1=100 ohm, 2=200 ohm) | < | NTCW | I |  |  | !
# pos 4
field CURVE | RTD Curve (1=alpha 0.00392, 2=alpha 0.00385) | < | NTCW | I |  |  | !
# pos 5
field TEMP_UNITS | Temperature Units (1=F, 2=C) | < | NTCW | I |  |  | !
# pos 6
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
# pos 7
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
# pos 8
field LATCH_DLY | Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
# pos 9
field LO_SP | Low Set Point | < | NTCW | A |  |  | !
# pos 10
field LO_LATCH | Low Latch | > |  | B |  |  | #
# pos 11
field HI_SP | High Set Point | < | NTCW | A |  |  | !
# pos 12
field HI_LATCH | High Latch | > |  | B |  |  | #
# pos 13
field LATCH_OR | High or Low Latch | > |  | B |  |  | #
# pos 14
field OVRD | Low Latch Override | < | NTCW | B | FALSE |  | #
# pos 15
field RST | Latch Reset | < | NTCW | B | FALSE |  | #
# pos 16
field LAG_TAU | Lag Time Constant (sec) | < | NTCW | A | 0.0 |  | #
# pos 17
field X0 | Filter State 0 | = |  | A |  |  | #
# pos 18
field X1 | Filter State 1 | = |  | A |  |  | #
# pos 19
field ERROR | Error Code | = |  | I |  |  | #
# pos 20
field LO_DLY | Low Latch Delay Timer | = |  | A |  |  | #
# pos 21
field HI_DLY | High Latch Delay Timer | = |  | A |  |  | #
# pos 22
field RTD_TYPE_T | Last RTD_TYPE | = |  | I |  |  | #
# pos 23
field CURVE_T | Last CURVE | = |  | I |  |  | #
# pos 24
field INDEX | Table Index | = |  | I |  |  | #
end

template AI_TC_ORV ANIN
description Orvant Thermocouple Input
generator gen_ai_tc_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field AI_TC_ORV | Temperature | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field TC_TYPE | Thermocouple Type (1=E 2=J 3=K 4=N 5=R 6=S 7=T) | < | NTCW | I |  |  | !
# pos 4
field TEMP_UNITS | Temperature Units (1=F, 2=C) | < | NTCW | I |  |  | !
# pos 5
field CJ | Cold Junction Temperature | < | NTCW | A |  |  | !
# pos 6
field OPEN_WIRE | Open Wire Action (1=fail low, 2=fail high) | < | NTCW | I |  |  | !
# pos 7
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
# pos 8
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
# pos 9
field LATCH_DLY | Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
# pos 10
field LO_SP | Low Set Point | < | NTCW | A |  |  | !
# pos 11
field LO_LATCH | Low Latch | > |  | B |  |  | #
# pos 12
field HI_SP | High Set Point | < | NTCW | A |  |  | !
# pos 13
field HI_LATCH | High Latch | > |  | B |  |  | #
# pos 14
field LATCH_OR | High or Low Latch | > |  | B |  |  | #
# pos 15
field OVRD | Low Latch Override | < | NTCW | B | FALSE |  | #
# pos 16
field RST | Latch Reset | < | NTCW | B | FALSE |  | #
# pos 17
field OPEN_FAULT | Open Wire Fault | > |  | B |  |  | #
# pos 18
field ERROR | Error Code | = |  | I |  |  | #
# pos 19
field LO_DLY | Low Latch Delay Timer | = |  | A |  |  | #
# pos 20
field HI_DLY | High Latch Delay Timer | = |  | A |  |  | #
# pos 21
field TC_TYPE_T | Last TC_TYPE | = |  | I |  |  | #
# pos 22
field OPN_WIRE_T | Last OPEN_WIRE | = |  | I |  |  | #
# pos 23
field INDEX | Table Index | = |  | I |  |  | #
end

# No field of this block type is known; one unnamed position stands for its field list.
template AN_IN ANIN
description Analog Input
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
state
end

# No field of this block type is known; one unnamed position stands for its field list.
template AN_OUT ANOUT
description Analog Output
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
end

template AO_420_ORV ANOUT
description Orvant 4-20 mA Analog Output
generator gen_ao_420_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field IN | Input | < | NTCW | A |  |  | !
# pos 2
field DISPLAY | Output Value | > |  | A |  |  | #
# pos 3
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 4
field SD | Shutdown | < | NTCW | B | FALSE |  | #
# pos 5
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
# pos 6
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
# pos 7
field MIN_CUR | Minimum Current (mA) | < | NTCW | A | 4.0 |  | #
# pos 8
field MAX_CUR | Maximum Current (mA) | < | NTCW | A | 20.0 |  | #
# pos 9
field VAL_4 | Value for 4 mA | < | NTCW | A |  |  | !
# pos 10
field VAL_20 | Value for 20 mA | < | NTCW | A |  |  | !
# pos 11
field READBACK | Readback | > |  | A |  |  | #
# pos 12
field RB_FAULT | Readback Fault | > |  | B |  |  | #
# pos 13
field K_MINCURR | Minimum Current Counts | = |  | A |  |  | #
# pos 14
field K_MAXCURR | Maximum Current Counts | = |  | A |  |  | #
# pos 15
field K_OFFSET | Scale Offset | = |  | A |  |  | #
# pos 16
field K_SLOPE | Scale Slope | = |  | A |  |  | #
# pos 17
field MIN_CUR_T | Last MIN_CUR | = |  | A |  |  | #
# pos 18
field MAX_CUR_T | Last MAX_CUR | = |  | A |  |  | #
# pos 19
field VAL_4_T | Last VAL_4 | = |  | A |  |  | #
# pos 20
field VAL_20_T | Last VAL_20 | = |  | A |  |  | #
# pos 21
field RAW | Raw Output | = |  | A |  |  | #
# pos 22
field RB_RAW | Raw Readback | = |  | I |  |  | #
end

template AO_PRESS ANOUT
description Pressure Output Channel
generator gen_ao_press
prepass place_pressure_channel pressure 2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field IN | Pressure | < | NTCW | A |  |  | !
# pos 2
field DISPLAY | Output Value | > |  | A |  |  | #
# pos 3
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 4
field SD | Shutdown | < | NTCW | B | FALSE |  | #
# pos 5
field COMM_ERR | Communication Error | < | NTCW | B |  |  | !
# pos 6
field ENV_FAULT | Over Temperature | < | NTCW | B |  |  | !
# pos 7
field ERROR | Watchdog Miss Counter | = |  | B |  |  | #
# pos 8
field FAULT | Fault | > |  | B |  |  | #
# pos 9
field WATCH_DOG | Last Update Counter | = |  | I |  |  | #
end

# No field of this block type is known; one unnamed position stands for its field list.
template AO_PRES_P1 BOARD
description Pressure Output Board P1
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
end

# No field of this block type is known; one unnamed position stands for its field list.
template AO_PRES_P2 BOARD
description Pressure Output Board P2
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
end

# No field of this block type is known; one unnamed position stands for its field list.
template AO_PRES_P3 BOARD
description Pressure Output Board P3
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
end

# No field of this block type is known; one unnamed position stands for its field list.
template AO_PWM ANOUT
description PWM Output
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
state
end

template AO_SB_ORV ANOUT
description Orvant Speed Bias Output
generator gen_ao_sb_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field IN | Input | < | NTCW | A |  |  | !
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field OUT_TYPE | Output Type (1=4-20 mA, 2=0-5 V, 3=+-3 V, 4=500 Hz PWM) | : |  | I |  | (1 4) | !
# pos 4
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
# pos 5
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
# pos 6
field VAL_MIN | Value at Minimum Output | < | NTCW | A |  |  | !
# pos 7
field VAL_MAX | Value at Maximum Output | < | NTCW | A |  |  | !
# pos 8
field K_OFFSET | Scale Offset | = |  | A |  |  | #
# pos 9
field K_SLOPE | Scale Slope | = |  | A |  |  | #
# pos 10
field RAW | Raw Output | = |  | A |  |  | #
end

template AO_VB_ORV ANOUT
description Orvant Voltage Bias Output
generator gen_ao_vb_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field IN | Input | < | NTCW | A |  |  | !
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field OUT_TYPE | Output Type (1=4-20 mA, 2=+-9 V, 3=+-3 V, 4=+-1 V) | : |  | I |  | (1 4) | !
# pos 4
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
# pos 5
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
# pos 6
field VAL_MIN | Value at Minimum Output | < | NTCW | A |  |  | !
# pos 7
field VAL_MAX | Value at Maximum Output | < | NTCW | A |  |  | !
# pos 8
field K_OFFSET | Scale Offset | = |  | A |  |  | #
# pos 9
field K_SLOPE | Scale Slope | = |  | A |  |  | #
# pos 10
field RAW | Raw Output | = |  | A |  |  | #
end

template BI_ORV BOOLIN
description Orvant Contact Input
generator gen_bi_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field ENABLE_TS | Time Stamp Enable | < | NTCW | B | FALSE |  | #
# pos 2
field RST_TS | Time Stamp Reset | < | NTCW | B | FALSE |  | #
# pos 3
field BI_ORV | Input | > |  | B |  |  | #
# pos 4
field BI_NOT | Inverted Input | > |  | B |  |  | #
# pos 5
field LO_TSEVENT | Low Event | > |  | B |  |  | #
# pos 6
field LO_TIME | Low Event Time | > |  | T |  |  | #
# pos 7
field HI_TSEVENT | High Event | > |  | B |  |  | #
# pos 8
field HI_TIME | High Event Time | > |  | T |  |  | #
# pos 9
field RAW | Raw Input | = |  | B |  |  | #
# pos 10
field RAW_LO_EVT | Raw Low Event | = |  | I |  |  | #
# pos 11
field RAW_HI_EVT | Raw High Event | = |  | I |  |  | #
# pos 12
field TS_ARMED | Time Stamp Armed | = |  | I |  |  | #
end

# No field of this block type is known; one unnamed position stands for its field list.
template BOOL_IN BOOLIN
description Boolean Input
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
state
end

# No field of this block type is known; one unnamed position stands for its field list.
template BOOL_OUT BOOLOUT
description Boolean Output
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
end

template BO_ORV BOOLOUT
description Orvant Relay Output
generator gen_bo_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field IN | Input | < | NTCW | B |  |  | !
# pos 2
field DISPLAY | Output Value | > |  | B |  |  | #
end

template CPU_RZ5200 BOARD
description RZ5200 CPU Board
# pos 0
field DSS_1 | Speed Sensor Input 1 | : |  | %TSS_ORV,%AI_MPU_ENG |  |  | #
# pos 1
field RSV1 | unnamed position | : |  | I | 0 |  | #
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
# pos 3
field DSS_2 | Speed Sensor Input 2 | : |  | %TSS_ORV,%AI_MPU_ENG |  |  | #
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
# pos 6
field AI_1 | 4-20 mA Input 1 | : |  | %AI_420_ORV |  |  | #
# pos 7
field RSV7 | unnamed position | : |  | I | 0 |  | #
# pos 8
field RSV8 | unnamed position | : |  | I | 0 |  | #
# pos 9
field AI_2 | 4-20 mA Input 2 | : |  | %AI_420_ORV |  |  | #
# pos 10
field RSV10 | unnamed position | : |  | I | 0 |  | #
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
# pos 12
field AI_3 | 4-20 mA Input 3 | : |  | %AI_420_ORV |  |  | #
# pos 13
field RSV13 | unnamed position | : |  | I | 0 |  | #
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
# pos 15
field AI_4 | 4-20 mA Input 4 | : |  | %AI_420_ORV |  |  | #
# pos 16
field RSV16 | unnamed position | : |  | I | 0 |  | #
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
# pos 18
field AI_5 | 4-20 mA Input 5 | : |  | %AI_420_ORV |  |  | #
# pos 19
field RSV19 | unnamed position | : |  | I | 0 |  | #
# pos 20
field RSV20 | unnamed position | : |  | I | 0 |  | #
# pos 21
field AI_6 | 4-20 mA Input 6 | : |  | %AI_420_ORV |  |  | #
# pos 22
field RSV22 | unnamed position | : |  | I | 0 |  | #
# pos 23
field RSV23 | unnamed position | : |  | I | 0 |  | #
# pos 24
field AO_1 | 4-20 mA Output 1 | : |  | %AO_420_ORV |  |  | #
# pos 25
field RSV25 | unnamed position | : |  | I | 0 |  | #
# pos 26
field RSV26 | unnamed position | : |  | I | 0 |  | #
# pos 27
field AO_2 | 4-20 mA Output 2 | : |  | %AO_420_ORV |  |  | #
# pos 28
field RSV28 | unnamed position | : |  | I | 0 |  | #
# pos 29
field RSV29 | unnamed position | : |  | I | 0 |  | #
# pos 30
field AO_3 | 4-20 mA Output 3 | : |  | %AO_420_ORV |  |  | #
# pos 31
field RSV31 | unnamed position | : |  | I | 0 |  | #
# pos 32
field RSV32 | unnamed position | : |  | I | 0 |  | #
# pos 33
field AO_4 | 4-20 mA Output 4 | : |  | %AO_420_ORV |  |  | #
# pos 34
field RSV34 | unnamed position | : |  | I | 0 |  | #
# pos 35
field RSV35 | unnamed position | : |  | I | 0 |  | #
# pos 36
field ACT_1 | Actuator Output 1 | : |  | %ACT_ORV |  |  | #
# pos 37
field RSV37 | unnamed position | : |  | I | 0 |  | #
# pos 38
field RSV38 | unnamed position | : |  | I | 0 |  | #
# pos 39
field ACT_2 | Actuator Output 2 | : |  | %ACT_ORV |  |  | #
# pos 40
field RSV40 | unnamed position | : |  | I | 0 |  | #
# pos 41
field RSV41 | unnamed position | : |  | I | 0 |  | #
# pos 42
field BI_1 | Contact Input 1 | : |  | %BI_ORV |  |  | #
# pos 43
field RSV43 | unnamed position | : |  | I | 0 |  | #
# pos 44
field RSV44 | unnamed position | : |  | I | 0 |  | #
# pos 45
field BI_2 | Contact Input 2 | : |  | %BI_ORV |  |  | #
# pos 46
field RSV46 | unnamed position | : |  | I | 0 |  | #
# pos 47
field RSV47 | unnamed position | : |  | I | 0 |  | #
# pos 48
field BI_3 | Contact Input 3 | : |  | %BI_ORV |  |  | #
# pos 49
field RSV49 | unnamed position | : |  | I | 0 |  | #
# pos 50
field RSV50 | unnamed position | : |  | I | 0 |  | #
# pos 51
field BI_4 | Contact Input 4 | : |  | %BI_ORV |  |  | #
# pos 52
field RSV52 | unnamed position | : |  | I | 0 |  | #
# pos 53
field RSV53 | unnamed position | : |  | I | 0 |  | #
# pos 54
field BI_5 | Contact Input 5 | : |  | %BI_ORV |  |  | #
# pos 55
field RSV55 | unnamed position | : |  | I | 0 |  | #
# pos 56
field RSV56 | unnamed position | : |  | I | 0 |  | #
# pos 57
field BI_6 | Contact Input 6 | : |  | %BI_ORV |  |  | #
# pos 58
field RSV58 | unnamed position | : |  | I | 0 |  | #
# pos 59
field RSV59 | unnamed position | : |  | I | 0 |  | #
# pos 60
field BI_7 | Contact Input 7 | : |  | %BI_ORV |  |  | #
# pos 61
field RSV61 | unnamed position | : |  | I | 0 |  | #
# pos 62
field RSV62 | unnamed position | : |  | I | 0 |  | #
# pos 63
field BI_8 | Contact Input 8 | : |  | %BI_ORV |  |  | #
# pos 64
field RSV64 | unnamed position | : |  | I | 0 |  | #
# pos 65
field RSV65 | unnamed position | : |  | I | 0 |  | #
# pos 66
field BI_9 | Contact Input 9 | : |  | %BI_ORV |  |  | #
# pos 67
field RSV67 | unnamed position | : |  | I | 0 |  | #
# pos 68
field RSV68 | unnamed position | : |  | I | 0 |  | #
# pos 69
field BI_10 | Contact Input 10 | : |  | %BI_ORV |  |  | #
# pos 70
field RSV70 | unnamed position | : |  | I | 0 |  | #
# pos 71
field RSV71 | unnamed position | : |  | I | 0 |  | #
# pos 72
field BI_11 | Contact Input 11 | : |  | %BI_ORV |  |  | #
# pos 73
field RSV73 | unnamed position | : |  | I | 0 |  | #
# pos 74
field RSV74 | unnamed position | : |  | I | 0 |  | #
# pos 75
field BI_12 | Contact Input 12 | : |  | %BI_ORV |  |  | #
# pos 76
field RSV76 | unnamed position | : |  | I | 0 |  | #
# pos 77
field RSV77 | unnamed position | : |  | I | 0 |  | #
# pos 78
field BI_13 | Contact Input 13 | : |  | %BI_ORV |  |  | #
# pos 79
field RSV79 | unnamed position | : |  | I | 0 |  | #
# pos 80
field RSV80 | unnamed position | : |  | I | 0 |  | #
# pos 81
field BI_14 | Contact Input 14 | : |  | %BI_ORV |  |  | #
# pos 82
field RSV82 | unnamed position | : |  | I | 0 |  | #
# pos 83
field RSV83 | unnamed position | : |  | I | 0 |  | #
# pos 84
field BI_15 | Contact Input 15 | : |  | %BI_ORV |  |  | #
# pos 85
field RSV85 | unnamed position | : |  | I | 0 |  | #
# pos 86
field RSV86 | unnamed position | : |  | I | 0 |  | #
# pos 87
field BI_16 | Contact Input 16 | : |  | %BI_ORV |  |  | #
# pos 88
field RSV88 | unnamed position | : |  | I | 0 |  | #
# pos 89
field RSV89 | unnamed position | : |  | I | 0 |  | #
# pos 90
field BI_17 | Contact Input 17 | : |  | %BI_ORV |  |  | #
# pos 91
field RSV91 | unnamed position | : |  | I | 0 |  | #
# pos 92
field RSV92 | unnamed position | : |  | I | 0 |  | #
# pos 93
field BI_18 | Contact Input 18 | : |  | %BI_ORV |  |  | #
# pos 94
field RSV94 | unnamed position | : |  | I | 0 |  | #
# pos 95
field RSV95 | unnamed position | : |  | I | 0 |  | #
# pos 96
field BI_19 | Contact Input 19 | : |  | %BI_ORV |  |  | #
# pos 97
field RSV97 | unnamed position | : |  | I | 0 |  | #
# pos 98
field RSV98 | unnamed position | : |  | I | 0 |  | #
# pos 99
field BI_20 | Contact Input 20 | : |  | %BI_ORV |  |  | #
# pos 100
field RSV100 | unnamed position | : |  | I | 0 |  | #
# pos 101
field RSV101 | unnamed position | : |  | I | 0 |  | #
# pos 102
field BI_21 | Contact Input 21 | : |  | %BI_ORV |  |  | #
# pos 103
field RSV103 | unnamed position | : |  | I | 0 |  | #
# pos 104
field RSV104 | unnamed position | : |  | I | 0 |  | #
# pos 105
field BI_22 | Contact Input 22 | : |  | %BI_ORV |  |  | #
# pos 106
field RSV106 | unnamed position | : |  | I | 0 |  | #
# pos 107
field RSV107 | unnamed position | : |  | I | 0 |  | #
# pos 108
field BI_23 | Contact Input 23 | : |  | %BI_ORV |  |  | #
# pos 109
field RSV109 | unnamed position | : |  | I | 0 |  | #
# pos 110
field RSV110 | unnamed position | : |  | I | 0 |  | #
# pos 111
field BI_24 | Contact Input 24 | : |  | %BI_ORV |  |  | #
# pos 112
field RSV112 | unnamed position | : |  | I | 0 |  | #
# pos 113
field RSV113 | unnamed position | : |  | I | 0 |  | #
# pos 114
field COMM_1 | Serial Port 1 | : |  | %SIO232PORT,%MOD232PORT,%SIO_PORT,%MOD_PORT |  |  | #
# pos 115
field RSV115 | unnamed position | : |  | I | 0 |  | #
# pos 116
field RSV116 | unnamed position | : |  | I | 0 |  | #
# pos 117
field COMM_2 | Serial Port 2 | : |  | %SIO232PORT,%MOD232PORT,%SIO_PORT,%MOD_PORT |  |  | #
# pos 118
field RSV118 | unnamed position | : |  | I | 0 |  | #
# pos 119
field RSV119 | unnamed position | : |  | I | 0 |  | #
# pos 120
field PB_MOD_1 | Power Supply and Relay Board | : |  | %ORV_PS_RLY |  |  | #
# pos 121
field RSV121 | unnamed position | : |  | I | 0 |  | #
# pos 122
field RSV122 | unnamed position | : |  | I | 0 |  | #
# pos 123
field ESTATP0 | Ethernet Port 0 Status Block | < |  | %ETHNETSTAT |  |  | #
# pos 124
field ESTATP1 | Ethernet Port 1 Status Block | < |  | %ETHNETSTAT |  |  | #
# pos 125
field ESTATP2 | Ethernet Port 2 Status Block | < |  | %ETHNETSTAT |  |  | #
# pos 126
field ESTATP3 | Ethernet Port 3 Status Block | < |  | %ETHNETSTAT |  |  | #
# pos 127
group RPT2 | Ethernet Ports |  |  |  |  |  |  | 1 | 9999
  field ETHER_ | Ethernet Port | : |  | %TCP_P,%UDP_P |  |  | #
endgroup
# pos 128
field RTCLOCK | Real Time Clock Block | : |  | %RTC |  |  | #
# pos 129
field CAN_01 | CAN Port 1 | : |  | %CAN_PORT |  |  | #
# pos 130
field RSV130 | unnamed position | : |  | I | 0 |  | #
# pos 131
field RSV131 | unnamed position | : |  | I | 0 |  | #
# pos 132
field CAN_02 | CAN Port 2 | : |  | %CAN_PORT |  |  | #
# pos 133
field RSV133 | unnamed position | : |  | I | 0 |  | #
# pos 134
field RSV134 | unnamed position | : |  | I | 0 |  | #
# pos 135
field PF_CORE | Core Power Fail | > |  | B |  |  | #
# pos 136
field HI_TEMP | Board Temperature High | > |  | B |  |  | #
# pos 137
field CAL_FAULT | Calibration Fault | > |  | B |  |  | #
platform calvex
end

template DIG_CHAN BOARD
description Channels For Serial Digital Driver
generator gen_dig_chan
prepass set_dig_chan_rategroups start 3
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
group RPT | Driver Channels |  |  |  |  |  |  | 1 | 15
  field ADDR_ | Driver Address (RPT#=Addr) | : |  | %DIG_LVLV,%DIG_LACT,%DIG_EBV,%DIG_RVLV,%DIG_RACT |  |  | #
endgroup
# pos 2
field I_TEMP1 | Page State | = |  | I |  |  | #
# pos 3
field I_TEMP2 | Spare Integer | = |  | I |  |  | #
end

template DIG_EBV ANOUT
description Serial Interface for EBV
generator none
takes DVR_TYPE quoted_number 1 100
takes DMD_CFIG choices "CURRENT_ONLY" "CAN_ONLY"
takes FAIL_STATE choices "IGNORE"
# pos 0
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 1
field DVR_TYPE | Driver Type | : |  | "KINDOR_B1","KINDOR_B2","KINDOR_C1","KINDOR_C2","KINDOR_C3" |  |  | !
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
# pos 3
field RSV3 | unnamed position | : |  | I | 0 |  | #
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
# pos 6
field RSV6 | unnamed position | : |  | I | 0 |  | #
# pos 7
field DUAL_FB | Dual Feedback | : |  | "NO","YES" | "NO" |  | #
# pos 8
field FAIL_STATE | Failure Action | : |  | "KILL_POWER","TO_MIN","TO_MAX" |  |  | !
# pos 9
field FDBK_SEL | Feedback Select | : |  | "LOW","HIGH" | "LOW" |  | #
# pos 10
field RSV10 | unnamed position | : |  | I | 0 |  | #
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
# pos 12
field RSV12 | unnamed position | : |  | I | 0 |  | #
# pos 13
field RSV13 | unnamed position | : |  | I | 0 |  | #
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
# pos 15
field RSV15 | unnamed position | : |  | I | 0 |  | #
# pos 16
field RSV16 | unnamed position | : |  | I | 0 |  | #
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
# pos 18
field RSV18 | unnamed position | : |  | I | 0 |  | #
# pos 19
field RSV19 | unnamed position | : |  | I | 0 |  | #
# pos 20
field RSV20 | unnamed position | : |  | I | 0 |  | #
# pos 21
field RSV21 | unnamed position | : |  | I | 0 |  | #
# pos 22
field RSV22 | unnamed position | : |  | I | 0 |  | #
# pos 23
field RSV23 | unnamed position | : |  | I | 0 |  | #
# pos 24
field DMD_CFIG | Demand Configuration | : |  | "CAN_PRIM-CUR_BKUP","CAN_PRIM-485_BKUP","CUR_PRIM-CAN_BKUP","CUR_PRIM-485_BKUP","485_PRIM-CAN_BKUP","485_PRIM-CUR_BKUP","485_ONLY" | "485_ONLY" |  | #
# pos 25
field IN | Position Demand (%) | < | NTCW | A |  |  | !
# pos 26
field SD | Shutdown | < | NTCW | B | FALSE |  | #
# pos 27
field SD_CFIG | Shutdown Input Trips Relay | : |  | B | FALSE |  | #
# pos 28
field RST | Alarm and Shutdown Reset | < | NTCW | B | FALSE |  | #
# pos 29
field EXTEND | Extend Travel 2% Beyond Range | : |  | B | FALSE |  | #
# pos 30
field DIRECTION | Direction at Minimum Demand | : |  | "EXTEND","RETRACT" | "RETRACT" |  | #
# pos 31
field UPDATE_VLV | Update Min/Max Information | < | NTCW | B | FALSE |  | #
# pos 32
field RES1_MIN | Resolver 1 Minimum Position (deg) | : |  | A |  |  | !
# pos 33
field RES1_MAX | Resolver 1 Maximum Position (deg) | : |  | A |  |  | !
# pos 34
field RES2_MIN | Resolver 2 Minimum Position (deg) | : |  | A |  |  | !
# pos 35
field RES2_MAX | Resolver 2 Maximum Position (deg) | : |  | A |  |  | !
# pos 36
field FB_TOL_ALM | Feedback Difference Alarm Tolerance (%) | : |  | A |  |  | !
# pos 37
field FB_DLY_ALM | Feedback Difference Alarm Delay (ms) | : |  | A |  |  | !
# pos 38
field FB_TOL_SD | Feedback Difference Shutdown Tolerance (%) | : |  | A |  |  | !
# pos 39
field FB_DLY_SD | Feedback Difference Shutdown Delay (ms) | : |  | A |  |  | !
# pos 40
field PE_ALM | Position Error Alarm (0.1%) | : |  | A | 15 |  | #
# pos 41
field PE_ALM_DLY | Position Error Alarm Delay (ms) | : |  | A | 250 |  | #
# pos 42
field PE_SD | Position Error Shutdown (0.1%) | : |  | A | 25 |  | #
# pos 43
field PE_SD_DLY | Position Error Shutdown Delay (ms) | : |  | A | 350 |  | #
# pos 44
field DMD_TOL_AL | Standby Demand Alarm Tolerance (%) | : |  | A |  |  | !
# pos 45
field DMD_DLY_AL | Standby Demand Alarm Delay (ms) | : |  | A |  |  | !
# pos 46
field DVR_FLT | Driver Fault | > |  | B |  |  | #
# pos 47
field DVR_ALM | Driver Alarm | > |  | B |  |  | #
# pos 48
field PER_RDBK | Readback (%) | > |  | A |  |  | #
# pos 49
field DEG_RDBK | Readback (deg) | > |  | A |  |  | #
# pos 50
field RES_RDBK_1 | Resolver 1 Readback (%) | > |  | A |  |  | #
# pos 51
field RES_RDBK_2 | Resolver 2 Readback (%) | > |  | A |  |  | #
# pos 52
field MOTOR_CUR | Motor Current (A) | > |  | A |  |  | #
# pos 53
field DEG_DEMAND | Driver Demand (deg) | > |  | A |  |  | #
# pos 54
field DVR_F_STAT | Driver Fault Status | > |  | I |  |  | #
# pos 55
field DVR_A_STAT | Driver Alarm Status | > |  | I |  |  | #
# pos 56
field FB_DIF_ALM | Feedback Difference Alarm | > |  | B |  |  | #
# pos 57
field FB_DIF_SD | Feedback Difference Shutdown | > |  | B |  |  | #
# pos 58
field FDBK_FAIL1 | Feedback 1 Failure | > |  | B |  |  | #
# pos 59
field FDBK_FAIL2 | Feedback 2 Failure | > |  | B |  |  | #
# pos 60
field POS_ERR_AL | Position Error Alarm | > |  | B |  |  | #
# pos 61
field POS_ERR_SD | Position Error Shutdown | > |  | B |  |  | #
# pos 62
field M_CUR_FLT | Motor Overcurrent | > |  | B |  |  | #
# pos 63
field PG_CUR_FLT | Phase to Ground Overcurrent | > |  | B |  |  | #
# pos 64
field STBY_DVR_F | Standby Reference Failed | > |  | B |  |  | #
# pos 65
field COMM_FLT | 485 Driver Communication Fault | > |  | B |  |  | #
# pos 66
field FAULT | Fault | > |  | B |  |  | #
# pos 67
field WATCH_DOG | Watchdog Counter | = |  | I |  |  | #
# pos 68
field T_RST | Reset Memory | = |  | B |  |  | #
# pos 69
field ERROR | Error Counter | = |  | I |  |  | #
# pos 70
field I_TEMP1 | Work Integer 1 | = |  | I |  |  | #
# pos 71
field I_TEMP2 | Work Integer 2 | = |  | I |  |  | #
# pos 72
field I_TEMP3 | Work Integer 3 | = |  | I |  |  | #
# pos 73
field I_TEMP4 | Work Integer 4 | = |  | I |  |  | #
# pos 74
field I_TEMP5 | Work Integer 5 | = |  | I |  |  | #
# pos 75
field I_TEMP6 | Work Integer 6 | = |  | I |  |  | #
# pos 76
field I_TEMP7 | Work Integer 7 | = |  | I |  |  | #
# pos 77
field I_TEMP8 | Work Integer 8 | = |  | I |  |  | #
# pos 78
field I_TEMP9 | Work Integer 9 | = |  | I |  |  | #
# pos 79
field I_TEMP10 | Work Integer 10 | = |  | I |  |  | #
# pos 80
field I_TEMP11 | Work Integer 11 | = |  | I |  |  | #
# pos 81
field I_TEMP12 | Work Integer 12 | = |  | I |  |  | #
# pos 82
field I_TEMP13 | Work Integer 13 | = |  | I |  |  | #
# pos 83
field I_TEMP14 | Work Integer 14 | = |  | I |  |  | #
# pos 84
field I_TEMP19 | Work Integer 19 | = |  | I |  |  | #
# pos 85
field I_TEMP20 | Work Integer 20 | = |  | I |  |  | #
# pos 86
field B_TEMP1 | Work Boolean 1 | = |  | B |  |  | #
# pos 87
field B_TEMP2 | Work Boolean 2 | = |  | B |  |  | #
# pos 88
field B_TEMP3 | Work Boolean 3 | = |  | B |  |  | #
# pos 89
field B_TEMP4 | Work Boolean 4 | = |  | B |  |  | #
# pos 90
field A_TEMP1 | Calibrated Span (deg) | = |  | A |  |  | #
# pos 91
field A_TEMP2 | Work Real 2 | = |  | A |  |  | #
end

template DIG_LACT ANOUT
description Serial Interface to rotary actuators
generator none
takes DVR_TYPE quoted_number 1 100
takes DMD_CFIG choices "CURRENT_ONLY" "CAN_ONLY"
takes FAIL_STATE choices "IGNORE"
# pos 0
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 1
field DVR_TYPE | Driver Type | : |  | "KINDOR_F2" |  |  | !
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
# pos 3
field RSV3 | unnamed position | : |  | I | 0 |  | #
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
# pos 6
field RSV6 | unnamed position | : |  | I | 0 |  | #
# pos 7
field RSV7 | unnamed position | : |  | I | 0 |  | #
# pos 8
field RSV8 | unnamed position | : |  | I | 0 |  | #
# pos 9
field RSV9 | unnamed position | : |  | I | 0 |  | #
# pos 10
field RSV10 | unnamed position | : |  | I | 0 |  | #
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
# pos 12
field DUAL_FB | Dual Feedback | : |  | "NO","YES" | "NO" |  | #
# pos 13
field FAIL_STATE | Failure Action | : |  | "KILL_POWER","TO_MIN","TO_MAX" |  |  | !
# pos 14
field FDBK_SEL | Feedback Select | : |  | "LOW","HIGH" | "LOW" |  | #
# pos 15
field RSV15 | unnamed position | : |  | I | 0 |  | #
# pos 16
field RSV16 | unnamed position | : |  | I | 0 |  | #
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
# pos 18
field RSV18 | unnamed position | : |  | I | 0 |  | #
# pos 19
field RSV19 | unnamed position | : |  | I | 0 |  | #
# pos 20
field RSV20 | unnamed position | : |  | I | 0 |  | #
# pos 21
field RSV21 | unnamed position | : |  | I | 0 |  | #
# pos 22
field RSV22 | unnamed position | : |  | I | 0 |  | #
# pos 23
field RSV23 | unnamed position | : |  | I | 0 |  | #
# pos 24
field RSV24 | unnamed position | : |  | I | 0 |  | #
# pos 25
field RSV25 | unnamed position | : |  | I | 0 |  | #
# pos 26
field RSV26 | unnamed position | : |  | I | 0 |  | #
# pos 27
field RSV27 | unnamed position | : |  | I | 0 |  | #
# pos 28
field DMD_CFIG | Demand Configuration | : |  | "CAN_PRIM-CUR_BKUP","CAN_PRIM-485_BKUP","CUR_PRIM-CAN_BKUP","CUR_PRIM-485_BKUP","485_PRIM-CAN_BKUP","485_PRIM-CUR_BKUP","485_ONLY" | "485_ONLY" |  | #
# pos 29
field IN | Position Demand (%) | < | NTCW | A |  |  | !
# pos 30
field SD | Shutdown | < | NTCW | B | FALSE |  | #
# pos 31
field SD_CFIG | Shutdown Input Trips Relay | : |  | B | FALSE |  | #
# pos 32
field RST | Alarm and Shutdown Reset | < | NTCW | B | FALSE |  | #
# pos 33
field EXTEND | Extend Travel 2% Beyond Range | : |  | B | FALSE |  | #
# pos 34
field DIRECTION | Direction at Minimum Demand | : |  | "EXTEND","RETRACT" | "RETRACT" |  | #
# pos 35
field CAL_ENBL | Calibration Enable | < | NTCW | B | FALSE |  | #
# pos 36
field CAL_ABORT | Calibration Abort | < | NTCW | B | FALSE |  | #
# pos 37
field CAL_IN | Calibration Demand (deg) | < | NTCW | A | 0.0 |  | #
# pos 38
field AT_POS_0 | Actuator at 0% Position | < | NTCW | B | FALSE |  | #
# pos 39
field AT_POS_100 | Actuator at 100% Position | < | NTCW | B | FALSE |  | #
# pos 40
field STOP_1_MIN | Resolver 1 Minimum Hard Stop (deg) | : |  | A |  |  | !
# pos 41
field STOP_1_MAX | Resolver 1 Maximum Hard Stop (deg) | : |  | A |  |  | !
# pos 42
field STOP_2_MIN | Resolver 2 Minimum Hard Stop (deg) | : |  | A |  |  | !
# pos 43
field STOP_2_MAX | Resolver 2 Maximum Hard Stop (deg) | : |  | A |  |  | !
# pos 44
field FB_TOL_ALM | Feedback Difference Alarm Tolerance (%) | : |  | A |  |  | !
# pos 45
field FB_DLY_ALM | Feedback Difference Alarm Delay (ms) | : |  | A |  |  | !
# pos 46
field FB_TOL_SD | Feedback Difference Shutdown Tolerance (%) | : |  | A |  |  | !
# pos 47
field FB_DLY_SD | Feedback Difference Shutdown Delay (ms) | : |  | A |  |  | !
# pos 48
field PE_ALM | Position Error Alarm (0.1%) | : |  | A | 15 |  | #
# pos 49
field PE_ALM_DLY | Position Error Alarm Delay (ms) | : |  | A | 250 |  | #
# pos 50
field PE_SD | Position Error Shutdown (0.1%) | : |  | A | 25 |  | #
# pos 51
field PE_SD_DLY | Position Error Shutdown Delay (ms) | : |  | A | 350 |  | #
# pos 52
field DMD_TOL_AL | Standby Demand Alarm Tolerance (%) | : |  | A |  |  | !
# pos 53
field DMD_DLY_AL | Standby Demand Alarm Delay (ms) | : |  | A |  |  | !
# pos 54
field DVR_FLT | Driver Fault | > |  | B |  |  | #
# pos 55
field DVR_ALM | Driver Alarm | > |  | B |  |  | #
# pos 56
field PER_RDBK | Readback (%) | > |  | A |  |  | #
# pos 57
field DEG_RDBK | Readback (deg) | > |  | A |  |  | #
# pos 58
field RES_RDBK_1 | Resolver 1 Readback (%) | > |  | A |  |  | #
# pos 59
field RES_RDBK_2 | Resolver 2 Readback (%) | > |  | A |  |  | #
# pos 60
field MOTOR_CUR | Motor Current (A) | > |  | A |  |  | #
# pos 61
field DEG_DEMAND | Driver Demand (deg) | > |  | A |  |  | #
# pos 62
field DVR_F_STAT | Driver Fault Status | > |  | I |  |  | #
# pos 63
field DVR_A_STAT | Driver Alarm Status | > |  | I |  |  | #
# pos 64
field FB_DIF_ALM | Feedback Difference Alarm | > |  | B |  |  | #
# pos 65
field FB_DIF_SD | Feedback Difference Shutdown | > |  | B |  |  | #
# pos 66
field FDBK_FAIL1 | Feedback 1 Failure | > |  | B |  |  | #
# pos 67
field FDBK_FAIL2 | Feedback 2 Failure | > |  | B |  |  | #
# pos 68
field POS_ERR_AL | Position Error Alarm | > |  | B |  |  | #
# pos 69
field POS_ERR_SD | Position Error Shutdown | > |  | B |  |  | #
# pos 70
field M_CUR_FLT | Motor Overcurrent | > |  | B |  |  | #
# pos 71
field PG_CUR_FLT | Phase to Ground Overcurrent | > |  | B |  |  | #
# pos 72
field STBY_DVR_F | Standby Reference Failed | > |  | B |  |  | #
# pos 73
field COMM_FLT | 485 Driver Communication Fault | > |  | B |  |  | #
# pos 74
field CAL_ALARM | Driver Not Calibrated | > |  | B |  |  | #
# pos 75
field CAL_STATUS | Calibration Mode Status | > |  | I |  |  | #
# pos 76
field FAULT | Fault | > |  | B |  |  | #
# pos 77
field WATCH_DOG | Watchdog Counter | = |  | I |  |  | #
# pos 78
field T_RST | Reset Memory | = |  | B |  |  | #
# pos 79
field ERROR | Error Counter | = |  | I |  |  | #
# pos 80
field I_TEMP1 | Work Integer 1 | = |  | I |  |  | #
# pos 81
field I_TEMP2 | Work Integer 2 | = |  | I |  |  | #
# pos 82
field I_TEMP5 | Work Integer 5 | = |  | I |  |  | #
# pos 83
field I_TEMP6 | Work Integer 6 | = |  | I |  |  | #
# pos 84
field I_TEMP7 | Work Integer 7 | = |  | I |  |  | #
# pos 85
field I_TEMP8 | Work Integer 8 | = |  | I |  |  | #
# pos 86
field I_TEMP9 | Work Integer 9 | = |  | I |  |  | #
# pos 87
field I_TEMP10 | Work Integer 10 | = |  | I |  |  | #
# pos 88
field I_TEMP11 | Work Integer 11 | = |  | I |  |  | #
# pos 89
field I_TEMP12 | Work Integer 12 | = |  | I |  |  | #
# pos 90
field I_TEMP15 | Work Integer 15 | = |  | I |  |  | #
# pos 91
field I_TEMP16 | Work Integer 16 | = |  | I |  |  | #
# pos 92
field I_TEMP17 | Work Integer 17 | = |  | I |  |  | #
# pos 93
field I_TEMP18 | Work Integer 18 | = |  | I |  |  | #
# pos 94
field I_TEMP19 | Work Integer 19 | = |  | I |  |  | #
# pos 95
field I_TEMP20 | Work Integer 20 | = |  | I |  |  | #
# pos 96
field B_TEMP1 | Work Boolean 1 | = |  | B |  |  | #
# pos 97
field B_TEMP2 | Work Boolean 2 | = |  | B |  |  | #
# pos 98
field B_TEMP3 | Work Boolean 3 | = |  | B |  |  | #
# pos 99
field B_TEMP4 | Work Boolean 4 | = |  | B |  |  | #
# pos 100
field B_TEMP5 | Work Boolean 5 | = |  | B |  |  | #
# pos 101
field A_TEMP1 | Calibrated Span (deg) | = |  | A |  |  | #
# pos 102
field A_TEMP2 | Work Real 2 | = |  | A |  |  | #
end

template DIG_LVLV ANOUT
description Serial Interface for linear valve
generator none
takes DVR_TYPE quoted_number 1 100
takes DMD_CFIG choices "CURRENT_ONLY" "CAN_ONLY"
takes FAIL_STATE choices "IGNORE"
# pos 0
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 1
field DVR_TYPE | Driver Type | : |  | "KINDOR_F1" |  |  | !
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
# pos 3
field RSV3 | unnamed position | : |  | I | 0 |  | #
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
# pos 6
field RSV6 | unnamed position | : |  | I | 0 |  | #
# pos 7
field RSV7 | unnamed position | : |  | I | 0 |  | #
# pos 8
field RSV8 | unnamed position | : |  | I | 0 |  | #
# pos 9
field RSV9 | unnamed position | : |  | I | 0 |  | #
# pos 10
field RSV10 | unnamed position | : |  | I | 0 |  | #
# pos 11
field DUAL_FB | Dual Feedback | : |  | "NO","YES" | "NO" |  | #
# pos 12
field FAIL_STATE | Failure Action | : |  | "KILL_POWER","TO_MIN","TO_MAX" |  |  | !
# pos 13
field FDBK_SEL | Feedback Select | : |  | "LOW","HIGH" | "LOW" |  | #
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
# pos 15
field RSV15 | unnamed position | : |  | I | 0 |  | #
# pos 16
field RSV16 | unnamed position | : |  | I | 0 |  | #
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
# pos 18
field RSV18 | unnamed position | : |  | I | 0 |  | #
# pos 19
field RSV19 | unnamed position | : |  | I | 0 |  | #
# pos 20
field RSV20 | unnamed position | : |  | I | 0 |  | #
# pos 21
field RSV21 | unnamed position | : |  | I | 0 |  | #
# pos 22
field RSV22 | unnamed position | : |  | I | 0 |  | #
# pos 23
field RSV23 | unnamed position | : |  | I | 0 |  | #
# pos 24
field RSV24 | unnamed position | : |  | I | 0 |  | #
# pos 25
field RSV25 | unnamed position | : |  | I | 0 |  | #
# pos 26
field RSV26 | unnamed position | : |  | I | 0 |  | #
# pos 27
field RSV27 | unnamed position | : |  | I | 0 |  | #
# pos 28
field DMD_CFIG | Demand Configuration | : |  | "CAN_PRIM-CUR_BKUP","CAN_PRIM-485_BKUP","CUR_PRIM-CAN_BKUP","CUR_PRIM-485_BKUP","485_PRIM-CAN_BKUP","485_PRIM-CUR_BKUP","485_ONLY" | "485_ONLY" |  | #
# pos 29
field IN | Position Demand (%) | < | NTCW | A |  |  | !
# pos 30
field SD | Shutdown | < | NTCW | B | FALSE |  | #
# pos 31
field SD_CFIG | Shutdown Input Trips Relay | : |  | B | FALSE |  | #
# pos 32
field RST | Alarm and Shutdown Reset | < | NTCW | B | FALSE |  | #
# pos 33
field EXTEND | Extend Travel 2% Beyond Range | : |  | B | FALSE |  | #
# pos 34
field DIRECTION | Direction at Minimum Demand | : |  | "EXTEND","RETRACT" | "RETRACT" |  | #
# pos 35
field UPDATE_VLV | Update Min/Max Information | < | NTCW | B | FALSE |  | #
# pos 36
field STOP_1_MIN | Resolver 1 Minimum Hard Stop (deg) | : |  | A |  |  | !
# pos 37
field STOP_1_MAX | Resolver 1 Maximum Hard Stop (deg) | : |  | A |  |  | !
# pos 38
field STOP_2_MIN | Resolver 2 Minimum Hard Stop (deg) | : |  | A |  |  | !
# pos 39
field STOP_2_MAX | Resolver 2 Maximum Hard Stop (deg) | : |  | A |  |  | !
# pos 40
field RES1_MIN | Resolver 1 Minimum Position (deg) | : |  | A |  |  | !
# pos 41
field RES1_MAX | Resolver 1 Maximum Position (deg) | : |  | A |  |  | !
# pos 42
field RES2_MIN | Resolver 2 Minimum Position (deg) | : |  | A |  |  | !
# pos 43
field RES2_MAX | Resolver 2 Maximum Position (deg) | : |  | A |  |  | !
# pos 44
field FB_TOL_ALM | Feedback Difference Alarm Tolerance (%) | : |  | A |  |  | !
# pos 45
field FB_DLY_ALM | Feedback Difference Alarm Delay (ms) | : |  | A |  |  | !
# pos 46
field FB_TOL_SD | Feedback Difference Shutdown Tolerance (%) | : |  | A |  |  | !
# pos 47
field FB_DLY_SD | Feedback Difference Shutdown Delay (ms) | : |  | A |  |  | !
# pos 48
field PE_ALM | Position Error Alarm (0.1%) | : |  | A | 15 |  | #
# pos 49
field PE_ALM_DLY | Position Error Alarm Delay (ms) | : |  | A | 250 |  | #
# pos 50
field PE_SD | Position Error Shutdown (0.1%) | : |  | A | 25 |  | #
# pos 51
field PE_SD_DLY | Position Error Shutdown Delay (ms) | : |  | A | 350 |  | #
# pos 52
field DMD_TOL_AL | Standby Demand Alarm Tolerance (%) | : |  | A |  |  | !
# pos 53
field DMD_DLY_AL | Standby Demand Alarm Delay (ms) | : |  | A |  |  | !
# pos 54
field DVR_FLT | Driver Fault | > |  | B |  |  | #
# pos 55
field DVR_ALM | Driver Alarm | > |  | B |  |  | #
# pos 56
field PER_RDBK | Readback (%) | > |  | A |  |  | #
# pos 57
field DEG_RDBK | Readback (deg) | > |  | A |  |  | #
# pos 58
field RES_RDBK_1 | Resolver 1 Readback (%) | > |  | A |  |  | #
# pos 59
field RES_RDBK_2 | Resolver 2 Readback (%) | > |  | A |  |  | #
# pos 60
field MOTOR_CUR | Motor Current (A) | > |  | A |  |  | #
# pos 61
field DEG_DEMAND | Driver Demand (deg) | > |  | A |  |  | #
# pos 62
field DVR_F_STAT | Driver Fault Status | > |  | I |  |  | #
# pos 63
field DVR_A_STAT | Driver Alarm Status | > |  | I |  |  | #
# pos 64
field FB_DIF_ALM | Feedback Difference Alarm | > |  | B |  |  | #
# pos 65
field FB_DIF_SD | Feedback Difference Shutdown | > |  | B |  |  | #
# pos 66
field FDBK_FAIL1 | Feedback 1 Failure | > |  | B |  |  | #
# pos 67
field FDBK_FAIL2 | Feedback 2 Failure | > |  | B |  |  | #
# pos 68
field POS_ERR_AL | Position Error Alarm | > |  | B |  |  | #
# pos 69
field POS_ERR_SD | Position Error Shutdown | > |  | B |  |  | #
# pos 70
field M_CUR_FLT | Motor Overcurrent | > |  | B |  |  | #
# pos 71
field PG_CUR_FLT | Phase to Ground Overcurrent | > |  | B |  |  | #
# pos 72
field STBY_DVR_F | Standby Reference Failed | > |  | B |  |  | #
# pos 73
field COMM_FLT | 485 Driver Communication Fault | > |  | B |  |  | #
# pos 74
field FAULT | Fault | > |  | B |  |  | #
# pos 75
field WATCH_DOG | Watchdog Counter | = |  | I |  |  | #
# pos 76
field T_RST | Reset Memory | = |  | B |  |  | #
# pos 77
field ERROR | Error Counter | = |  | I |  |  | #
# pos 78
field I_TEMP1 | Work Integer 1 | = |  | I |  |  | #
# pos 79
field I_TEMP2 | Work Integer 2 | = |  | I |  |  | #
# pos 80
field I_TEMP3 | Work Integer 3 | = |  | I |  |  | #
# pos 81
field I_TEMP4 | Work Integer 4 | = |  | I |  |  | #
# pos 82
field I_TEMP5 | Work Integer 5 | = |  | I |  |  | #
# pos 83
field I_TEMP6 | Work Integer 6 | = |  | I |  |  | #
# pos 84
field I_TEMP7 | Work Integer 7 | = |  | I |  |  | #
# pos 85
field I_TEMP8 | Work Integer 8 | = |  | I |  |  | #
# pos 86
field I_TEMP9 | Work Integer 9 | = |  | I |  |  | #
# pos 87
field I_TEMP10 | Work Integer 10 | = |  | I |  |  | #
# pos 88
field I_TEMP11 | Work Integer 11 | = |  | I |  |  | #
# pos 89
field I_TEMP12 | Work Integer 12 | = |  | I |  |  | #
# pos 90
field I_TEMP13 | Work Integer 13 | = |  | I |  |  | #
# pos 91
field I_TEMP14 | Work Integer 14 | = |  | I |  |  | #
# pos 92
field I_TEMP15 | Work Integer 15 | = |  | I |  |  | #
# pos 93
field I_TEMP16 | Work Integer 16 | = |  | I |  |  | #
# pos 94
field I_TEMP17 | Work Integer 17 | = |  | I |  |  | #
# pos 95
field I_TEMP18 | Work Integer 18 | = |  | I |  |  | #
# pos 96
field I_TEMP19 | Work Integer 19 | = |  | I |  |  | #
# pos 97
field I_TEMP20 | Work Integer 20 | = |  | I |  |  | #
# pos 98
field B_TEMP1 | Work Boolean 1 | = |  | B |  |  | #
# pos 99
field B_TEMP2 | Work Boolean 2 | = |  | B |  |  | #
# pos 100
field B_TEMP3 | Work Boolean 3 | = |  | B |  |  | #
# pos 101
field B_TEMP4 | Work Boolean 4 | = |  | B |  |  | #
# pos 102
field A_TEMP1 | Calibrated Span (deg) | = |  | A |  |  | #
# pos 103
field A_TEMP2 | Work Real 2 | = |  | A |  |  | #
end

template DIG_RACT ANOUT
description Serial Interface to rotary actuators
generator none
takes DVR_TYPE quoted_number 1 100
takes DMD_CFIG choices "CURRENT_ONLY" "CAN_ONLY"
takes FAIL_STATE choices "IGNORE"
# pos 0
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 1
field DVR_TYPE | Driver Type | : |  | "KINDOR_D","KINDOR_E" |  |  | !
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
# pos 3
field RSV3 | unnamed position | : |  | I | 0 |  | #
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
# pos 6
field RSV6 | unnamed position | : |  | I | 0 |  | #
# pos 7
field RSV7 | unnamed position | : |  | I | 0 |  | #
# pos 8
field DUAL_FB | Dual Feedback | : |  | "NO","YES" | "NO" |  | #
# pos 9
field FAIL_STATE | Failure Action | : |  | "KILL_POWER","TO_MIN","TO_MAX" |  |  | !
# pos 10
field FDBK_SEL | Feedback Select | : |  | "LOW","HIGH" | "LOW" |  | #
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
# pos 12
field RSV12 | unnamed position | : |  | I | 0 |  | #
# pos 13
field RSV13 | unnamed position | : |  | I | 0 |  | #
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
# pos 15
field RSV15 | unnamed position | : |  | I | 0 |  | #
# pos 16
field RSV16 | unnamed position | : |  | I | 0 |  | #
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
# pos 18
field RSV18 | unnamed position | : |  | I | 0 |  | #
# pos 19
field RSV19 | unnamed position | : |  | I | 0 |  | #
# pos 20
field RSV20 | unnamed position | : |  | I | 0 |  | #
# pos 21
field RSV21 | unnamed position | : |  | I | 0 |  | #
# pos 22
field RSV22 | unnamed position | : |  | I | 0 |  | #
# pos 23
field RSV23 | unnamed position | : |  | I | 0 |  | #
# pos 24
field DMD_CFIG | Demand Configuration | : |  | "CAN_PRIM-CUR_BKUP","CAN_PRIM-485_BKUP","CUR_PRIM-CAN_BKUP","CUR_PRIM-485_BKUP","485_PRIM-CAN_BKUP","485_PRIM-CUR_BKUP","485_ONLY" | "485_ONLY" |  | #
# pos 25
field IN | Position Demand (%) | < | NTCW | A |  |  | !
# pos 26
field SD | Shutdown | < | NTCW | B | FALSE |  | #
# pos 27
field SD_CFIG | Shutdown Input Trips Relay | : |  | B | FALSE |  | #
# pos 28
field RST | Alarm and Shutdown Reset | < | NTCW | B | FALSE |  | #
# pos 29
field EXTEND | Extend Travel 2% Beyond Range | : |  | B | FALSE |  | #
# pos 30
field DIRECTION | Direction at Minimum Demand | : |  | "CCW","CW" | "CW" |  | #
# pos 31
field CAL_ENBL | Calibration Enable | < | NTCW | B | FALSE |  | #
# pos 32
field CAL_ABORT | Calibration Abort | < | NTCW | B | FALSE |  | #
# pos 33
field CAL_IN | Calibration Demand (deg) | < | NTCW | A | 0.0 |  | #
# pos 34
field AT_POS_0 | Actuator at 0% Position | < | NTCW | B | FALSE |  | #
# pos 35
field AT_POS_100 | Actuator at 100% Position | < | NTCW | B | FALSE |  | #
# pos 36
field FB_TOL_ALM | Feedback Difference Alarm Tolerance (%) | : |  | A |  |  | !
# pos 37
field FB_DLY_ALM | Feedback Difference Alarm Delay (ms) | : |  | A |  |  | !
# pos 38
field FB_TOL_SD | Feedback Difference Shutdown Tolerance (%) | : |  | A |  |  | !
# pos 39
field FB_DLY_SD | Feedback Difference Shutdown Delay (ms) | : |  | A |  |  | !
# pos 40
field PE_ALM | Position Error Alarm (0.1%) | : |  | A | 15 |  | #
# pos 41
field PE_ALM_DLY | Position Error Alarm Delay (ms) | : |  | A | 250 |  | #
# pos 42
field PE_SD | Position Error Shutdown (0.1%) | : |  | A | 25 |  | #
# pos 43
field PE_SD_DLY | Position Error Shutdown Delay (ms) | : |  | A | 350 |  | #
# pos 44
field DMD_TOL_AL | Standby Demand Alarm Tolerance (%) | : |  | A |  |  | !
# pos 45
field DMD_DLY_AL | Standby Demand Alarm Delay (ms) | : |  | A |  |  | !
# pos 46
field DVR_FLT | Driver Fault | > |  | B |  |  | #
# pos 47
field DVR_ALM | Driver Alarm | > |  | B |  |  | #
# pos 48
field PER_RDBK | Readback (%) | > |  | A |  |  | #
# pos 49
field DEG_RDBK | Readback (deg) | > |  | A |  |  | #
# pos 50
field RES_RDBK_1 | Resolver 1 Readback (%) | > |  | A |  |  | #
# pos 51
field RES_RDBK_2 | Resolver 2 Readback (%) | > |  | A |  |  | #
# pos 52
field MOTOR_CUR | Motor Current (A) | > |  | A |  |  | #
# pos 53
field DEG_DEMAND | Driver Demand (deg) | > |  | A |  |  | #
# pos 54
field DVR_F_STAT | Driver Fault Status | > |  | I |  |  | #
# pos 55
field DVR_A_STAT | Driver Alarm Status | > |  | I |  |  | #
# pos 56
field FB_DIF_ALM | Feedback Difference Alarm | > |  | B |  |  | #
# pos 57
field FB_DIF_SD | Feedback Difference Shutdown | > |  | B |  |  | #
# pos 58
field FDBK_FAIL1 | Feedback 1 Failure | > |  | B |  |  | #
# pos 59
field FDBK_FAIL2 | Feedback 2 Failure | > |  | B |  |  | #
# pos 60
field POS_ERR_AL | Position Error Alarm | > |  | B |  |  | #
# pos 61
field POS_ERR_SD | Position Error Shutdown | > |  | B |  |  | #
# pos 62
field M_CUR_FLT | Motor Overcurrent | > |  | B |  |  | #
# pos 63
field PG_CUR_FLT | Phase to Ground Overcurrent | > |  | B |  |  | #
# pos 64
field STBY_DVR_F | Standby Reference Failed | > |  | B |  |  | #
# pos 65
field COMM_FLT | 485 Driver Communication Fault | > |  | B |  |  | #
# pos 66
field CAL_ALARM | Driver Not Calibrated | > |  | B |  |  | #
# pos 67
field CAL_STATUS | Calibration Mode Status | > |  | I |  |  | #
# pos 68
field FAULT | Fault | > |  | B |  |  | #
# pos 69
field WATCH_DOG | Watchdog Counter | = |  | I |  |  | #
# pos 70
field T_RST | Reset Memory | = |  | B |  |  | #
# pos 71
field ERROR | Error Counter | = |  | I |  |  | #
# pos 72
field I_TEMP1 | Work Integer 1 | = |  | I |  |  | #
# pos 73
field I_TEMP2 | Work Integer 2 | = |  | I |  |  | #
# pos 74
field I_TEMP5 | Work Integer 5 | = |  | I |  |  | #
# pos 75
field I_TEMP6 | Work Integer 6 | = |  | I |  |  | #
# pos 76
field I_TEMP7 | Work Integer 7 | = |  | I |  |  | #
# pos 77
field I_TEMP8 | Work Integer 8 | = |  | I |  |  | #
# pos 78
field I_TEMP9 | Work Integer 9 | = |  | I |  |  | #
# pos 79
field I_TEMP10 | Work Integer 10 | = |  | I |  |  | #
# pos 80
field I_TEMP11 | Work Integer 11 | = |  | I |  |  | #
# pos 81
field I_TEMP12 | Work Integer 12 | = |  | I |  |  | #
# pos 82
field I_TEMP19 | Work Integer 19 | = |  | I |  |  | #
# pos 83
field I_TEMP20 | Work Integer 20 | = |  | I |  |  | #
# pos 84
field B_TEMP1 | Work Boolean 1 | = |  | B |  |  | #
# pos 85
field B_TEMP2 | Work Boolean 2 | = |  | B |  |  | #
# pos 86
field B_TEMP3 | Work Boolean 3 | = |  | B |  |  | #
# pos 87
field B_TEMP4 | Work Boolean 4 | = |  | B |  |  | #
# pos 88
field B_TEMP5 | Work Boolean 5 | = |  | B |  |  | #
# pos 89
field A_TEMP1 | Calibrated Span (deg) | = |  | A |  |  | #
# pos 90
field A_TEMP2 | Work Real 2 | = |  | A |  |  | #
end

template DIG_RVLV ANOUT
description Serial Interface for rotary valves
generator none
takes DVR_TYPE quoted_number 1 100
takes DMD_CFIG choices "CURRENT_ONLY" "CAN_ONLY" "485_PRIM-CAN_BKUP" "CUR_PRIM-CAN_BKUP" "CAN_PRIM-485_BKUP" "CAN_PRIM-CUR_BKUP"
takes FAIL_STATE choices "IGNORE"
# pos 0
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 1
field DVR_TYPE | Driver Type | : |  | "TAVREL_A","TAVREL_B","TAVREL_C","TAVREL_D","TAVREL_E","MORBAY_A","MORBAY_B","MORBAY_C","KINDOR_A1","KINDOR_A2" |  |  | !
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
# pos 3
field RSV3 | unnamed position | : |  | I | 0 |  | #
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
# pos 5
field DUAL_FB | Dual Feedback | : |  | "NO","YES" | "NO" |  | #
# pos 6
field FAIL_STATE | Failure Action | : |  | "KILL_POWER","TO_MIN","TO_MAX" |  |  | !
# pos 7
field FDBK_SEL | Feedback Select | : |  | "LOW","HIGH" | "LOW" |  | #
# pos 8
field RSV8 | unnamed position | : |  | I | 0 |  | #
# pos 9
field RSV9 | unnamed position | : |  | I | 0 |  | #
# pos 10
field RSV10 | unnamed position | : |  | I | 0 |  | #
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
# pos 12
field RSV12 | unnamed position | : |  | I | 0 |  | #
# pos 13
field RSV13 | unnamed position | : |  | I | 0 |  | #
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
# pos 15
field RSV15 | unnamed position | : |  | I | 0 |  | #
# pos 16
field RSV16 | unnamed position | : |  | I | 0 |  | #
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
# pos 18
field RSV18 | unnamed position | : |  | I | 0 |  | #
# pos 19
field DMD_CFIG | Demand Configuration | : |  | "CUR_PRIM-485_BKUP","485_PRIM-CUR_BKUP","485_ONLY" | "485_ONLY" |  | #
# pos 20
field IN | Position Demand (%) | < | NTCW | A |  |  | !
# pos 21
field SD | Shutdown | < | NTCW | B | FALSE |  | #
# pos 22
field SD_CFIG | Shutdown Input Trips Relay | : |  | B | FALSE |  | #
# pos 23
field RST | Alarm and Shutdown Reset | < | NTCW | B | FALSE |  | #
# pos 24
field RES1_OFSET | Resolver 1 Offset (deg) | : |  | A | 28.5 |  | #
# pos 25
field RES2_OFSET | Resolver 2 Offset (deg) | : |  | A | 28.5 |  | #
# pos 26
field FB_TOL_ALM | Feedback Difference Alarm Tolerance (%) | : |  | A |  |  | !
# pos 27
field FB_DLY_ALM | Feedback Difference Alarm Delay (ms) | : |  | A |  |  | !
# pos 28
field FB_TOL_SD | Feedback Difference Shutdown Tolerance (%) | : |  | A |  |  | !
# pos 29
field FB_DLY_SD | Feedback Difference Shutdown Delay (ms) | : |  | A |  |  | !
# pos 30
field PE_ALM | Position Error Alarm (0.1%) | : |  | A | 70 |  | #
# pos 31
field PE_ALM_DLY | Position Error Alarm Delay (ms) | : |  | A | 50 |  | #
# pos 32
field PE_SD | Position Error Shutdown (0.1%) | : |  | A | 100 |  | #
# pos 33
field PE_SD_DLY | Position Error Shutdown Delay (ms) | : |  | A | 50 |  | #
# pos 34
field DMD_TOL_AL | Standby Demand Alarm Tolerance (%) | : |  | A |  |  | !
# pos 35
field DMD_DLY_AL | Standby Demand Alarm Delay (ms) | : |  | A |  |  | !
# pos 36
field DVR_FLT | Driver Fault | > |  | B |  |  | #
# pos 37
field DVR_ALM | Driver Alarm | > |  | B |  |  | #
# pos 38
field PER_RDBK | Readback (%) | > |  | A |  |  | #
# pos 39
field DEG_RDBK | Readback (deg) | > |  | A |  |  | #
# pos 40
field RES_RDBK_1 | Resolver 1 Readback (%) | > |  | A |  |  | #
# pos 41
field RES_RDBK_2 | Resolver 2 Readback (%) | > |  | A |  |  | #
# pos 42
field MOTOR_CUR | Motor Current (A) | > |  | A |  |  | #
# pos 43
field DEG_DEMAND | Driver Demand (deg) | > |  | A |  |  | #
# pos 44
field DVR_F_STAT | Driver Fault Status | > |  | I |  |  | #
# pos 45
field DVR_A_STAT | Driver Alarm Status | > |  | I |  |  | #
# pos 46
field FB_DIF_ALM | Feedback Difference Alarm | > |  | B |  |  | #
# pos 47
field FB_DIF_SD | Feedback Difference Shutdown | > |  | B |  |  | #
# pos 48
field FDBK_FAIL1 | Feedback 1 Failure | > |  | B |  |  | #
# pos 49
field FDBK_FAIL2 | Feedback 2 Failure | > |  | B |  |  | #
# pos 50
field POS_ERR_AL | Position Error Alarm | > |  | B |  |  | #
# pos 51
field POS_ERR_SD | Position Error Shutdown | > |  | B |  |  | #
# pos 52
field M_CUR_FLT | Motor Overcurrent | > |  | B |  |  | #
# pos 53
field PG_CUR_FLT | Phase to Ground Overcurrent | > |  | B |  |  | #
# pos 54
field STBY_DVR_F | Standby Reference Failed | > |  | B |  |  | #
# pos 55
field COMM_FLT | 485 Driver Communication Fault | > |  | B |  |  | #
# pos 56
field FAULT | Fault | > |  | B |  |  | #
# pos 57
field WATCH_DOG | Watchdog Counter | = |  | I |  |  | #
# pos 58
field T_RST | Reset Memory | = |  | B |  |  | #
# pos 59
field ERROR | Error Counter | = |  | I |  |  | #
# pos 60
field I_TEMP1 | Work Integer 1 | = |  | I |  |  | #
# pos 61
field I_TEMP2 | Work Integer 2 | = |  | I |  |  | #
# pos 62
field I_TEMP3 | Work Integer 3 | = |  | I |  |  | #
# pos 63
field I_TEMP4 | Work Integer 4 | = |  | I |  |  | #
# pos 64
field I_TEMP5 | Work Integer 5 | = |  | I |  |  | #
# pos 65
field I_TEMP6 | Work Integer 6 | = |  | I |  |  | #
# pos 66
field I_TEMP7 | Work Integer 7 | = |  | I |  |  | #
# pos 67
field I_TEMP8 | Work Integer 8 | = |  | I |  |  | #
# pos 68
field I_TEMP9 | Work Integer 9 | = |  | I |  |  | #
# pos 69
field I_TEMP10 | Work Integer 10 | = |  | I |  |  | #
# pos 70
field I_TEMP11 | Work Integer 11 | = |  | I |  |  | #
# pos 71
field I_TEMP12 | Work Integer 12 | = |  | I |  |  | #
# pos 72
field I_TEMP19 | Work Integer 19 | = |  | I |  |  | #
# pos 73
field I_TEMP20 | Work Integer 20 | = |  | I |  |  | #
# pos 74
field B_TEMP1 | Work Boolean 1 | = |  | B |  |  | #
# pos 75
field B_TEMP2 | Work Boolean 2 | = |  | B |  |  | #
# pos 76
field B_TEMP3 | Work Boolean 3 | = |  | B |  |  | #
# pos 77
field A_TEMP1 | Calibrated Span (deg) | = |  | A |  |  | #
# pos 78
field A_TEMP2 | Work Real 2 | = |  | A |  |  | #
end

template FBUS_AI ANIN
description Field Bus Analog Inputs
generator none
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
# pos 1
field AI_ADD | Reference Type:First Address | : |  | C |  |  | !
# pos 2
field AI_TYPE | Raw Register Type | : |  | "UNSIGNED","SIGNED" | "SIGNED" |  | #
# pos 3
group RPT | Analog Inputs |  |  |  |  |  |  | 1 | 9999
  field AI_C_ | Comment | : |  | C | "" |  | #
  field AI_V_ | Analog Input Value | > |  | A |  |  | #
  field AI_D_ | Default Value on Link Error | : |  | A | 0.0 |  | #
  field AI_BL_ | Block Value Low | : |  | A |  |  | !
  field AI_BH_ | Block Value High | : |  | A |  |  | !
  field AI_RL_ | Raw Value Low | : |  | A |  |  | !
  field AI_RH_ | Raw Value High | : |  | A |  |  | !
  field AI_G_ | Gain | < | NTCW | A | 1.0 |  | #
  field AI_O_ | Offset | < | NTCW | A | 0.0 |  | #
endgroup
end

template FBUS_AIO ANINOUT
description Field Bus Analog Inputs and Outputs
generator none
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
# pos 1
field AI_ADD | Input Reference Type:First Address | : |  | C |  |  | !
# pos 2
field AI_TYPE | Raw Register Type | : |  | "UNSIGNED","SIGNED" | "SIGNED" |  | #
# pos 3
group RPTi | Analog Inputs |  |  |  |  |  |  | 1 | 9999
  field AI_C_ | Comment | : |  | C | "" |  | #
  field AI_V_ | Analog Input Value | > |  | A |  |  | #
  field AI_D_ | Default Value on Link Error | : |  | A | 0.0 |  | #
  field AI_BL_ | Block Value Low | : |  | A |  |  | !
  field AI_BH_ | Block Value High | : |  | A |  |  | !
  field AI_RL_ | Raw Value Low | : |  | A |  |  | !
  field AI_RH_ | Raw Value High | : |  | A |  |  | !
  field AI_G_ | Gain | < | NTCW | A | 1.0 |  | #
  field AI_O_ | Offset | < | NTCW | A | 0.0 |  | #
endgroup
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
# pos 6
field AO_ADD | Output Reference Type:First Address | : |  | C |  |  | !
# pos 7
group RPTo | Analog Outputs |  |  |  |  |  |  | 1 | 9999
  field AO_C_ | Comment | : |  | C | "" |  | #
  field AO_V_ | Analog Output Value | < | NTCW | A |  |  | !
  field AO_BL_ | Block Value Low | : |  | A |  |  | !
  field AO_BH_ | Block Value High | : |  | A |  |  | !
  field AO_RL_ | Raw Value Low | : |  | A |  |  | !
  field AO_RH_ | Raw Value High | : |  | A |  |  | !
  field AO_G_ | Gain | < | NTCW | A | 1.0 |  | #
  field AO_O_ | Offset | < | NTCW | A | 0.0 |  | #
endgroup
end

template FBUS_AO ANOUT
description Field Bus Analog Outputs
generator none
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
# pos 1
field AO_ADD | Reference Type:First Address | : |  | C |  |  | !
# pos 2
group RPT | Analog Outputs |  |  |  |  |  |  | 1 | 9999
  field AO_C_ | Comment | : |  | C | "" |  | #
  field AO_V_ | Analog Output Value | < | NTCW | A |  |  | !
  field AO_BL_ | Block Value Low | : |  | A |  |  | !
  field AO_BH_ | Block Value High | : |  | A |  |  | !
  field AO_RL_ | Raw Value Low | : |  | A |  |  | !
  field AO_RH_ | Raw Value High | : |  | A |  |  | !
  field AO_G_ | Gain | < | NTCW | A | 1.0 |  | #
  field AO_O_ | Offset | < | NTCW | A | 0.0 |  | #
endgroup
end

template FBUS_BI BOOLIN
description Field Bus Boolean Inputs
generator none
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
# pos 1
field BI_ADD | Reference Type:First Address | : |  | C |  |  | !
# pos 2
group RPT | Boolean Inputs |  |  |  |  |  |  | 1 | 9999
  field BI_C_ | Comment | : |  | C | "" |  | #
  field BI_V_ | Boolean Input Value | > |  | B |  |  | #
  field BI_D_ | Default Value on Link Error | : |  | B | FALSE |  | #
endgroup
end

template FBUS_BO BOOLOUT
description Field Bus Boolean Outputs
generator none
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
# pos 1
field BO_ADD | Reference Type:First Address | : |  | C |  |  | !
# pos 2
field SD | Shutdown | < | NTCW | B | FALSE |  | #
# pos 3
group RPT | Boolean Outputs |  |  |  |  |  |  | 1 | 9999
  field BO_C_ | Comment | : |  | C | "" |  | #
  field BO_V_ | Boolean Output Value | < | NTCW | B |  |  | !
endgroup
end

template FBUS_ESTAT BOOLIN
description Field Bus Exception Status
generator none
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
# pos 1
field EX_STAT_1 | Exception Status Bit 0 | > |  | B |  |  | #
# pos 2
field EX_STAT_2 | Exception Status Bit 1 | > |  | B |  |  | #
# pos 3
field EX_STAT_3 | Exception Status Bit 2 | > |  | B |  |  | #
# pos 4
field EX_STAT_4 | Exception Status Bit 3 | > |  | B |  |  | #
# pos 5
field EX_STAT_5 | Exception Status Bit 4 | > |  | B |  |  | #
# pos 6
field EX_STAT_6 | Exception Status Bit 5 | > |  | B |  |  | #
# pos 7
field EX_STAT_7 | Exception Status Bit 6 | > |  | B |  |  | #
# pos 8
field EX_STAT_8 | Exception Status Bit 7 | > |  | B |  |  | #
end

template FBUS_INITA ANOUT
description Field Bus Analog Initialisation Values
generator none
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
# pos 1
field AO_ADD | Reference Type:First Address | : |  | C |  |  | !
# pos 2
group RPT | Initialisation Values |  |  |  |  |  |  | 1 | 9999
  field INIT_A_ | Initialisation Value | : |  | I |  |  | !
endgroup
end

template FBUS_INITB BOOLOUT
description Field Bus Boolean Initialisation Values
generator none
# pos 0
field UNIT_ID | Unit Identifier | : |  | I | 1 | (1 247) | #
# pos 1
field BO_ADD | Reference Type:First Address | : |  | C |  |  | !
# pos 2
group RPT | Initialisation Values |  |  |  |  |  |  | 1 | 9999
  field INIT_B_ | Initialisation Value | : |  | B |  |  | !
endgroup
end

template MODFLT_ORV HARDWARE
description Orvant Module Fault
generator gen_modflt_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | "10" |  | !
# pos 1
field MODFLT_ORV | Module Fault | > |  | B |  |  | #
# pos 2
field MOD_INITED | Module Started | = |  | B |  |  | #
# pos 3
field ERROR | Watchdog Error Score | = |  | I |  |  | #
# pos 4
field WATCH_DOG | Last Watchdog Counter | = |  | I |  |  | #
end

template ORVANT_II CHASSIS
description Orvant II Chassis
# pos 0
field SLOT_1 | Slot 1 module (CPU board) | : |  | %CPU_RZ5200 |  |  | #
# pos 1
field SLOT_2 | Slot 2 module | : |  | %ORV_CAN,%ORV_DLE,%ORV_COMBO,%ORV_OSTRL |  |  | #
# pos 2
field SLOT_3 | Slot 3 module | : |  | %ORV_DLE,%ORV_COMBO |  |  | #
# pos 3
field SLOT_4 | Slot 4 module | : |  | %ORV_DLE,%ORV_COMBO |  |  | #
# pos 4
field SLOT_5 | Slot 5 module | : |  | %ORV_DLE,%ORV_COMBO |  |  | #
# pos 5
field SLOT_6 | Slot 6 module | : |  | %ORV_DLE,%ORV_COMBO |  |  | #
platform orvant_ii
end

# No field of this block type is known; one unnamed position stands for its field list.
template ORV_AI_P12 BOARD
description Orvant Analog Input Board P12
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
end

# No field of this block type is known; one unnamed position stands for its field list.
template ORV_AO_P12 BOARD
description Orvant Analog Output Board P12
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
end

template ORV_CAN BOARD
description Orvant II CAN Module
# pos 0
field MOD_ADDR | Module Address | : |  | I |  |  | !
# pos 1
field CAN_MOD1 | CAN Sub-module 1 | : |  | %ORV_CANMOD |  |  | #
# pos 2
field CAN_MOD2 | CAN Sub-module 2 | : |  | %ORV_CANMOD |  |  | #
end

template ORV_CANMOD BOARD
description Orvant II CAN Sub-module
# pos 0
field CAN_01 | CAN Port 1 | : |  | %CAN_PORT |  |  | #
# pos 1
field RSV1 | unnamed position | : |  | I | 0 |  | #
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
# pos 3
field CAN_02 | CAN Port 2 | : |  | %CAN_PORT |  |  | #
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
# pos 6
field CAN_03 | CAN Port 3 | : |  | %CAN_PORT |  |  | #
# pos 7
field RSV7 | unnamed position | : |  | I | 0 |  | #
# pos 8
field RSV8 | unnamed position | : |  | I | 0 |  | #
# pos 9
field CAN_04 | CAN Port 4 | : |  | %CAN_PORT |  |  | #
# pos 10
field RSV10 | unnamed position | : |  | I | 0 |  | #
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
# pos 12
field FLT | Sub-module Fault Block | : |  | %MODFLT_ORV |  |  | #
end

template ORV_COMBO BOARD
description Orvant II Analog Combo Module
# pos 0
field MOD_ADDR | Module Address | : |  | I |  |  | !
# pos 1
field DSS_1 | Speed Sensor Input 1 | : |  | %TSS_ORV |  |  | #
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
# pos 3
field RSV3 | unnamed position | : |  | I | 0 |  | #
# pos 4
field DSS_2 | Speed Sensor Input 2 | : |  | %TSS_ORV |  |  | #
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
# pos 6
field RSV6 | unnamed position | : |  | I | 0 |  | #
# pos 7
field AI_1 | Analog Input 1 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
# pos 8
field RSV8 | unnamed position | : |  | I | 0 |  | #
# pos 9
field RSV9 | unnamed position | : |  | I | 0 |  | #
# pos 10
field AI_2 | Analog Input 2 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
# pos 12
field RSV12 | unnamed position | : |  | I | 0 |  | #
# pos 13
field AI_3 | Analog Input 3 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
# pos 15
field RSV15 | unnamed position | : |  | I | 0 |  | #
# pos 16
field AI_4 | Analog Input 4 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
# pos 18
field RSV18 | unnamed position | : |  | I | 0 |  | #
# pos 19
field AI_5 | Analog Input 5 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
# pos 20
field RSV20 | unnamed position | : |  | I | 0 |  | #
# pos 21
field RSV21 | unnamed position | : |  | I | 0 |  | #
# pos 22
field AI_6 | Analog Input 6 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
# pos 23
field RSV23 | unnamed position | : |  | I | 0 |  | #
# pos 24
field RSV24 | unnamed position | : |  | I | 0 |  | #
# pos 25
field AI_7 | Analog Input 7 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
# pos 26
field RSV26 | unnamed position | : |  | I | 0 |  | #
# pos 27
field RSV27 | unnamed position | : |  | I | 0 |  | #
# pos 28
field AI_8 | Analog Input 8 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
# pos 29
field RSV29 | unnamed position | : |  | I | 0 |  | #
# pos 30
field RSV30 | unnamed position | : |  | I | 0 |  | #
# pos 31
field AI_9 | Analog Input 9 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
# pos 32
field RSV32 | unnamed position | : |  | I | 0 |  | #
# pos 33
field RSV33 | unnamed position | : |  | I | 0 |  | #
# pos 34
field AI_10 | Analog Input 10 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
# pos 35
field RSV35 | unnamed position | : |  | I | 0 |  | #
# pos 36
field RSV36 | unnamed position | : |  | I | 0 |  | #
# pos 37
field AI_11 | Analog Input 11 (4-20 mA or Thermocouple) | : |  | %AI_420_ORV,%AI_TC_ORV |  |  | #
# pos 38
field RSV38 | unnamed position | : |  | I | 0 |  | #
# pos 39
field RSV39 | unnamed position | : |  | I | 0 |  | #
# pos 40
field AI_12 | Analog Input 12 (4-20 mA or RTD) | : |  | %AI_420_ORV,%AI_RTD_ORV |  |  | #
# pos 41
field RSV41 | unnamed position | : |  | I | 0 |  | #
# pos 42
field RSV42 | unnamed position | : |  | I | 0 |  | #
# pos 43
field AI_13 | Analog Input 13 (4-20 mA or RTD) | : |  | %AI_420_ORV,%AI_RTD_ORV |  |  | #
# pos 44
field RSV44 | unnamed position | : |  | I | 0 |  | #
# pos 45
field RSV45 | unnamed position | : |  | I | 0 |  | #
# pos 46
field AI_14 | Analog Input 14 (4-20 mA or RTD) | : |  | %AI_420_ORV,%AI_RTD_ORV |  |  | #
# pos 47
field RSV47 | unnamed position | : |  | I | 0 |  | #
# pos 48
field RSV48 | unnamed position | : |  | I | 0 |  | #
# pos 49
field AI_15 | Analog Input 15 (4-20 mA or RTD) | : |  | %AI_420_ORV,%AI_RTD_ORV |  |  | #
# pos 50
field RSV50 | unnamed position | : |  | I | 0 |  | #
# pos 51
field RSV51 | unnamed position | : |  | I | 0 |  | #
# pos 52
field AI_16 | Cold Junction Input | : |  | %AI_CJ_ORV |  |  | #
# pos 53
field RSV53 | unnamed position | : |  | I | 0 |  | #
# pos 54
field RSV54 | unnamed position | : |  | I | 0 |  | #
# pos 55
field AO_1 | 4-20 mA Output 1 | : |  | %AO_420_ORV |  |  | #
# pos 56
field RSV56 | unnamed position | : |  | I | 0 |  | #
# pos 57
field RSV57 | unnamed position | : |  | I | 0 |  | #
# pos 58
field AO_2 | 4-20 mA Output 2 | : |  | %AO_420_ORV |  |  | #
# pos 59
field RSV59 | unnamed position | : |  | I | 0 |  | #
# pos 60
field RSV60 | unnamed position | : |  | I | 0 |  | #
# pos 61
field FAULT | Module Fault Block | : |  | %MODFLT_ORV |  |  | #
end

# No field of this block type is known; one unnamed position stands for its field list.
template ORV_DLE BOARD
description Orvant II DLE Module
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
end

# No field of this block type is known; one unnamed position stands for its field list.
template ORV_D_DRVR BOARD
description Orvant II Digital Driver Module
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
end

template ORV_OSTRL BOARD
description Orvant II Power Sensing Module
# pos 0
field MOD_ADDR | Module Address | : |  | I |  |  | !
# pos 1
field PT_CT_1 | PT/CT Channel 1 | : |  | %PTCT_ORV |  |  | #
# pos 2
field PT_CT_2 | PT/CT Channel 2 | : |  | %PTCT_ORV |  |  | #
# pos 3
field AO_1 | Speed Bias Output | : |  | %AO_SB_ORV |  |  | #
# pos 4
field AO_2 | Voltage Bias Output | : |  | %AO_VB_ORV |  |  | #
# pos 5
field PMNGEN | Load Sharing Generator Block | : |  | %PMN_GEN |  |  | #
# pos 6
field PMNUTIL | Load Sharing Utility Block | : |  | %PMN_UTIL |  |  | #
# pos 7
field PMNVORB | Load Sharing VORB Block | : |  | %PMN_VORB |  |  | #
# pos 8
field FAULT | Module Fault Block | : |  | %MODFLT_ORV |  |  | #
end

template ORV_PS_RLY BOARD
description Orvant II Power Supply and Relay Board
# pos 0
field AI_1 | Power Supply and Battery Monitor | : |  | %PS_BAT_ORV |  |  | #
# pos 1
field RSV1 | unnamed position | : |  | I | 0 |  | #
# pos 2
field RSV2 | unnamed position | : |  | I | 0 |  | #
# pos 3
field BO_1 | Relay Output 1 | : |  | %BO_ORV |  |  | #
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
# pos 5
field RSV5 | unnamed position | : |  | I | 0 |  | #
# pos 6
field BO_2 | Relay Output 2 | : |  | %BO_ORV |  |  | #
# pos 7
field RSV7 | unnamed position | : |  | I | 0 |  | #
# pos 8
field RSV8 | unnamed position | : |  | I | 0 |  | #
# pos 9
field BO_3 | Relay Output 3 | : |  | %BO_ORV |  |  | #
# pos 10
field RSV10 | unnamed position | : |  | I | 0 |  | #
# pos 11
field RSV11 | unnamed position | : |  | I | 0 |  | #
# pos 12
field BO_4 | Relay Output 4 | : |  | %BO_ORV |  |  | #
# pos 13
field RSV13 | unnamed position | : |  | I | 0 |  | #
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
# pos 15
field BO_5 | Relay Output 5 | : |  | %BO_ORV |  |  | #
# pos 16
field RSV16 | unnamed position | : |  | I | 0 |  | #
# pos 17
field RSV17 | unnamed position | : |  | I | 0 |  | #
# pos 18
field BO_6 | Relay Output 6 | : |  | %BO_ORV |  |  | #
# pos 19
field RSV19 | unnamed position | : |  | I | 0 |  | #
# pos 20
field RSV20 | unnamed position | : |  | I | 0 |  | #
# pos 21
field BO_7 | Relay Output 7 | : |  | %BO_ORV |  |  | #
# pos 22
field RSV22 | unnamed position | : |  | I | 0 |  | #
# pos 23
field RSV23 | unnamed position | : |  | I | 0 |  | #
# pos 24
field BO_8 | Relay Output 8 | : |  | %BO_ORV |  |  | #
# pos 25
field RSV25 | unnamed position | : |  | I | 0 |  | #
# pos 26
field RSV26 | unnamed position | : |  | I | 0 |  | #
# pos 27
field BO_9 | Relay Output 9 | : |  | %BO_ORV |  |  | #
# pos 28
field RSV28 | unnamed position | : |  | I | 0 |  | #
# pos 29
field RSV29 | unnamed position | : |  | I | 0 |  | #
# pos 30
field BO_10 | Relay Output 10 | : |  | %BO_ORV |  |  | #
# pos 31
field RSV31 | unnamed position | : |  | I | 0 |  | #
# pos 32
field RSV32 | unnamed position | : |  | I | 0 |  | #
# pos 33
field BO_11 | Relay Output 11 | : |  | %BO_ORV |  |  | #
# pos 34
field RSV34 | unnamed position | : |  | I | 0 |  | #
# pos 35
field RSV35 | unnamed position | : |  | I | 0 |  | #
# pos 36
field BO_12 | Relay Output 12 | : |  | %BO_ORV |  |  | #
# pos 37
field RSV37 | unnamed position | : |  | I | 0 |  | #
# pos 38
field RSV38 | unnamed position | : |  | I | 0 |  | #
end

template PMN_GEN ANIN
description Power Management Network Interface for Generator
generator gen_ls_generator_block
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "40" |  |  | !
# pos 1
field NODE_NUM | Node Number (1-16) | < | NTCW | I |  |  | !
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field PF | Power Factor | < | NTCW | A |  |  | !
# pos 4
field LOAD | Load (%) | < | NTCW | A |  |  | !
# pos 5
field LOAD_SHARE | Load Sharing | < | NTCW | B | FALSE |  | #
# pos 6
field PF_SHARE | Power Factor Sharing | < | NTCW | B | FALSE |  | #
# pos 7
field PROC_MSTR | Process Master | < | NTCW | B | FALSE |  | #
# pos 8
field BRK_CLOSED | Breaker Closed | < | NTCW | B | FALSE |  | #
# pos 9
field DEADBUS | Dead Bus | < | NTCW | B | FALSE |  | #
# pos 10
field DB_REQUEST | Dead Bus Closing Request | < | NTCW | B | FALSE |  | #
# pos 11
field BUS_SEG_A | Bus Segment A | < | NTCW | B | FALSE |  | #
# pos 12
field BUS_SEG_B | Bus Segment B | < | NTCW | B | FALSE |  | #
# pos 13
field BUS_SEG_C | Bus Segment C | < | NTCW | B | FALSE |  | #
# pos 14
field BUS_SEG_D | Bus Segment D | < | NTCW | B | FALSE |  | #
# pos 15
field START_RQST | Start Request | < | NTCW | B | FALSE |  | #
# pos 16
field START_RDY | Ready to Start | < | NTCW | B | FALSE |  | #
# pos 17
field STOP_RQST | Stop Request | < | NTCW | B | FALSE |  | #
# pos 18
field STOP_RDY | Ready to Stop | < | NTCW | B | FALSE |  | #
# pos 19
field CAPACITY | Rated Capacity | < | NTCW | A |  |  | !
# pos 20
field PWR_UNITS | Power Units (1=W, 2=kW, 3=MW, 4=GW) | < | NTCW | I |  |  | !
# pos 21
field RAISE_VOLT | Synchronising Voltage Raise | < | NTCW | B | FALSE |  | #
# pos 22
field LOWER_VOLT | Synchronising Voltage Lower | < | NTCW | B | FALSE |  | #
# pos 23
field SEND_SYNC | Send Synchronising Commands | < | NTCW | B | FALSE |  | #
# pos 24
field IN_S_BIAS | Synchronising Bias | < | NTCW | A |  |  | !
# pos 25
field RUN_HOURS | Run Hours | < | NTCW | I |  |  | !
# pos 26
field SS_ARB_ALG | Start/Stop Arbitration Algorithm | < | NTCW | I |  |  | !
# pos 27
field MON_TBKR | Monitor Tie Breakers | < | NTCW | B | FALSE |  | #
# pos 28
field T_BKR_W_IN | Tie Breaker W Closed | < | NTCW | B | FALSE |  | #
# pos 29
field T_BKR_X_IN | Tie Breaker X Closed | < | NTCW | B | FALSE |  | #
# pos 30
field T_BKR_Y_IN | Tie Breaker Y Closed | < | NTCW | B | FALSE |  | #
# pos 31
field T_BKR_Z_IN | Tie Breaker Z Closed | < | NTCW | B | FALSE |  | #
# pos 32
field TIE_BRKR_W | Tie Breaker W | > |  | B |  |  | #
# pos 33
field TIE_BRKR_X | Tie Breaker X | > |  | B |  |  | #
# pos 34
field TIE_BRKR_Y | Tie Breaker Y | > |  | B |  |  | #
# pos 35
field TIE_BRKR_Z | Tie Breaker Z | > |  | B |  |  | #
# pos 36
field DB_GRANT | Dead Bus Closing Granted | > |  | B |  |  | #
# pos 37
field PROC_SLAVE | Process Slave | > |  | B |  |  | #
# pos 38
field MC_SLAVE | Master Control Slave | > |  | B |  |  | #
# pos 39
field VOLT_RAISE | Voltage Raise | > |  | B |  |  | #
# pos 40
field VOLT_LOWER | Voltage Lower | > |  | B |  |  | #
# pos 41
field NET_NODES | Network Nodes | > |  | I |  |  | #
# pos 42
field SEG_NODES | Segment Nodes | > |  | I |  |  | #
# pos 43
field LS_NODES | Load Sharing Nodes | > |  | I |  |  | #
# pos 44
field PF_NODES | Power Factor Sharing Nodes | > |  | I |  |  | #
# pos 45
field BRKR_NODES | Breaker Closed Nodes | > |  | I |  |  | #
# pos 46
field STRT_NODES | Start Arbitration Nodes | > |  | I |  |  | #
# pos 47
field STOP_NODES | Stop Arbitration Nodes | > |  | I |  |  | #
# pos 48
field SYS_PF | System Power Factor | > |  | A |  |  | #
# pos 49
field SYS_LOAD | System Load | > |  | A |  |  | #
# pos 50
field SM_IN_CTL | Synchronising Master in Control | > |  | B |  |  | #
# pos 51
field SYNC_BIAS | Synchronising Bias | > |  | A |  |  | #
# pos 52
field ONLINE_DMD | Online Demand | > |  | A |  |  | #
# pos 53
field OL_D_UNITS | Online Demand Units | > |  | I |  |  | #
# pos 54
field ONLINE_CAP | Online Capacity | > |  | A |  |  | #
# pos 55
field OL_C_UNITS | Online Capacity Units | > |  | I |  |  | #
# pos 56
field MSTART_CMD | Master Start Command | > |  | B |  |  | #
# pos 57
field MSTOP_CMD | Master Stop Command | > |  | B |  |  | #
# pos 58
field START_CMD | Start Command | > |  | B |  |  | #
# pos 59
field STOP_CMD | Stop Command | > |  | B |  |  | #
# pos 60
field START_DONE | Start Done | > |  | B |  |  | #
# pos 61
field STOP_DONE | Stop Done | > |  | B |  |  | #
# pos 62
field NEXT_START | Next Node to Start | > |  | I |  |  | #
# pos 63
field NEXT_STOP | Next Node to Stop | > |  | I |  |  | #
# pos 64
field SYS_NUM_ID | System Node Mask | > |  | I |  |  | #
# pos 65
field ERR_FLAG | Error Flag | > |  | B |  |  | #
# pos 66
field ERR_NUM | Error Number | > |  | I |  |  | #
# pos 67
field TEMP_AI_ | Spare Analog Input | = |  | A |  |  | #
# pos 68
field TEMP_BI_ | Spare Boolean Input | = |  | B |  |  | #
# pos 69
field TEMP_II_ | Spare Integer Input | = |  | I |  |  | #
# pos 70
field TEMP_AO_ | Spare Analog Output | = |  | A |  |  | #
# pos 71
field TEMP_IO_ | Spare Integer Output | = |  | I |  |  | #
# pos 72
field TEMP_BO_ | Spare Boolean Output | = |  | B |  |  | #
header loadshare
end

template PMN_UTIL ANIN
description Power Management Network Interface for Utility
generator gen_ls_utility_block
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "40" |  |  | !
# pos 1
field NODE_NUM | Node Number (1-16) | < | NTCW | I |  |  | !
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field PF_CMD | Power Factor Command | < | NTCW | A |  |  | !
# pos 4
field LOAD_CMD | Load Command (%) | < | NTCW | A |  |  | !
# pos 5
field MON_TBKR | Monitor Tie Breakers | < | NTCW | B | FALSE |  | #
# pos 6
field T_BKR_W_IN | Tie Breaker W Closed | < | NTCW | B | FALSE |  | #
# pos 7
field T_BKR_X_IN | Tie Breaker X Closed | < | NTCW | B | FALSE |  | #
# pos 8
field T_BKR_Y_IN | Tie Breaker Y Closed | < | NTCW | B | FALSE |  | #
# pos 9
field T_BKR_Z_IN | Tie Breaker Z Closed | < | NTCW | B | FALSE |  | #
# pos 10
field BRK_CLOSED | Utility Breaker Closed | < | NTCW | B | FALSE |  | #
# pos 11
field GRP_BKR | Group Breaker Closed | < | NTCW | B | FALSE |  | #
# pos 12
field MSTR_CNTL | Master Control | < | NTCW | B | FALSE |  | #
# pos 13
field DEADBUS | Dead Bus | < | NTCW | B | FALSE |  | #
# pos 14
field DB_REQUEST | Dead Bus Closing Request | < | NTCW | B | FALSE |  | #
# pos 15
field VOLT_RAISE | Synchronising Voltage Raise | < | NTCW | B | FALSE |  | #
# pos 16
field VOLT_LOWER | Synchronising Voltage Lower | < | NTCW | B | FALSE |  | #
# pos 17
field SEND_SYNC | Send Synchronising Commands | < | NTCW | B | FALSE |  | #
# pos 18
field SYNC_BIAS | Synchronising Bias | < | NTCW | A |  |  | !
# pos 19
field P_DEMAND | Real Power Demand | < | NTCW | A |  |  | !
# pos 20
field P_DMD_UNIT | Real Power Demand Units | < | NTCW | I |  |  | !
# pos 21
field Q_DEMAND | Reactive Power Demand | < | NTCW | A |  |  | !
# pos 22
field Q_DMD_UNIT | Reactive Power Demand Units | < | NTCW | I |  |  | !
# pos 23
field BUS_SEG_A | Bus Segment A | < | NTCW | B | FALSE |  | #
# pos 24
field BUS_SEG_B | Bus Segment B | < | NTCW | B | FALSE |  | #
# pos 25
field BUS_SEG_C | Bus Segment C | < | NTCW | B | FALSE |  | #
# pos 26
field BUS_SEG_D | Bus Segment D | < | NTCW | B | FALSE |  | #
# pos 27
field START_RQST | Start Request | < | NTCW | B | FALSE |  | #
# pos 28
field STOP_RQST | Stop Request | < | NTCW | B | FALSE |  | #
# pos 29
field START_ALL | Start All | < | NTCW | B | FALSE |  | #
# pos 30
field STOP_ALL | Stop All | < | NTCW | B | FALSE |  | #
# pos 31
field START_TEST | Start Selected | < | NTCW | B | FALSE |  | #
# pos 32
field STOP_TEST | Stop Selected | < | NTCW | B | FALSE |  | #
# pos 33
field SS_GS1 | Select Generator Set 1 | < | NTCW | B | FALSE |  | #
# pos 34
field SS_GS2 | Select Generator Set 2 | < | NTCW | B | FALSE |  | #
# pos 35
field SS_GS3 | Select Generator Set 3 | < | NTCW | B | FALSE |  | #
# pos 36
field SS_GS4 | Select Generator Set 4 | < | NTCW | B | FALSE |  | #
# pos 37
field SS_GS5 | Select Generator Set 5 | < | NTCW | B | FALSE |  | #
# pos 38
field SS_GS6 | Select Generator Set 6 | < | NTCW | B | FALSE |  | #
# pos 39
field SS_GS7 | Select Generator Set 7 | < | NTCW | B | FALSE |  | #
# pos 40
field SS_GS8 | Select Generator Set 8 | < | NTCW | B | FALSE |  | #
# pos 41
field SS_GS9 | Select Generator Set 9 | < | NTCW | B | FALSE |  | #
# pos 42
field SS_GS10 | Select Generator Set 10 | < | NTCW | B | FALSE |  | #
# pos 43
field SS_GS11 | Select Generator Set 11 | < | NTCW | B | FALSE |  | #
# pos 44
field SS_GS12 | Select Generator Set 12 | < | NTCW | B | FALSE |  | #
# pos 45
field SS_GS13 | Select Generator Set 13 | < | NTCW | B | FALSE |  | #
# pos 46
field SS_GS14 | Select Generator Set 14 | < | NTCW | B | FALSE |  | #
# pos 47
field SS_GS15 | Select Generator Set 15 | < | NTCW | B | FALSE |  | #
# pos 48
field SS_GS16 | Select Generator Set 16 | < | NTCW | B | FALSE |  | #
# pos 49
field TIE_BRKR_W | Tie Breaker W | > |  | B |  |  | #
# pos 50
field TIE_BRKR_X | Tie Breaker X | > |  | B |  |  | #
# pos 51
field TIE_BRKR_Y | Tie Breaker Y | > |  | B |  |  | #
# pos 52
field TIE_BRKR_Z | Tie Breaker Z | > |  | B |  |  | #
# pos 53
field DB_GRANT | Dead Bus Closing Granted | > |  | B |  |  | #
# pos 54
field NET_NODES | Network Nodes | > |  | I |  |  | #
# pos 55
field SEG_NODES | Segment Nodes | > |  | I |  |  | #
# pos 56
field LS_NODES | Load Sharing Nodes | > |  | I |  |  | #
# pos 57
field PF_NODES | Power Factor Sharing Nodes | > |  | I |  |  | #
# pos 58
field BRKR_NODES | Breaker Closed Nodes | > |  | I |  |  | #
# pos 59
field STRT_NODES | Start Arbitration Nodes | > |  | I |  |  | #
# pos 60
field STOP_NODES | Stop Arbitration Nodes | > |  | I |  |  | #
# pos 61
field STRT_READY | Nodes Ready to Start | > |  | I |  |  | #
# pos 62
field STOP_READY | Nodes Ready to Stop | > |  | I |  |  | #
# pos 63
field GRP_BKRS | Group Breakers Closed | > |  | I |  |  | #
# pos 64
field MC_BKRS | Utility Breakers Closed | > |  | I |  |  | #
# pos 65
field M_IN_CTL | Master in Control | > |  | B |  |  | #
# pos 66
field M_CTL | Master Control | > |  | B |  |  | #
# pos 67
field SYS_PF | System Power Factor | > |  | A |  |  | #
# pos 68
field SYS_LOAD | System Load | > |  | A |  |  | #
# pos 69
field SM_IN_CTL | Synchronising Master in Control | > |  | B |  |  | #
# pos 70
field ONLINE_DMD | Online Demand | > |  | A |  |  | #
# pos 71
field OL_D_UNITS | Online Demand Units | > |  | I |  |  | #
# pos 72
field ONLINE_CAP | Online Capacity | > |  | A |  |  | #
# pos 73
field OL_C_UNITS | Online Capacity Units | > |  | I |  |  | #
# pos 74
field TOT_P_DMD | Total Real Power Demand | > |  | A |  |  | #
# pos 75
field TOT_P_UNIT | Total Real Power Demand Units | > |  | I |  |  | #
# pos 76
field TOT_Q_DMD | Total Reactive Power Demand | > |  | A |  |  | #
# pos 77
field TOT_Q_UNIT | Total Reactive Power Demand Units | > |  | I |  |  | #
# pos 78
field START_DONE | Start Done | > |  | B |  |  | #
# pos 79
field STOP_DONE | Stop Done | > |  | B |  |  | #
# pos 80
field NEXT_START | Next Node to Start | > |  | I |  |  | #
# pos 81
field NEXT_STOP | Next Node to Stop | > |  | I |  |  | #
# pos 82
field SYS_NUM_ID | System Node Mask | > |  | I |  |  | #
# pos 83
field ERR_FLAG | Error Flag | > |  | B |  |  | #
# pos 84
field ERR_NUM | Error Number | > |  | I |  |  | #
# pos 85
field TEMP_AI_ | Spare Analog Input | = |  | A |  |  | #
# pos 86
field TEMP_BI_ | Spare Boolean Input | = |  | B |  |  | #
# pos 87
field TEMP_II_ | Spare Integer Input | = |  | I |  |  | #
# pos 88
field TEMP_AO_ | Spare Analog Output | = |  | A |  |  | #
# pos 89
field TEMP_IO_ | Spare Integer Output | = |  | I |  |  | #
# pos 90
field TEMP_BO_ | Spare Boolean Output | = |  | B |  |  | #
header loadshare
end

template PMN_VORB ANIN
description Power Management Network Interface for VORBs
generator gen_ls_vorb_block
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "40" |  |  | !
# pos 1
field NODE_NUM | Node Number (1-16) | < | NTCW | I |  |  | !
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field PF | Power Factor | < | NTCW | A |  |  | !
# pos 4
field LOAD | Load (%) | < | NTCW | A |  |  | !
# pos 5
field LOAD_SHARE | Load Sharing | < | NTCW | B | FALSE |  | #
# pos 6
field PF_SHARE | Power Factor Sharing | < | NTCW | B | FALSE |  | #
# pos 7
field PROC_MSTR | Process Master | < | NTCW | B | FALSE |  | #
# pos 8
field BRK_CLOSED | Breaker Closed | < | NTCW | B | FALSE |  | #
# pos 9
field DEADBUS | Dead Bus | < | NTCW | B | FALSE |  | #
# pos 10
field DB_REQUEST | Dead Bus Closing Request | < | NTCW | B | FALSE |  | #
# pos 11
field DB_GRANT | Dead Bus Closing Granted | > |  | B |  |  | #
# pos 12
field PROC_SLAVE | Process Slave | > |  | B |  |  | #
# pos 13
field VOLT_RAISE | Voltage Raise | > |  | B |  |  | #
# pos 14
field VOLT_LOWER | Voltage Lower | > |  | B |  |  | #
# pos 15
field NET_NODES | Network Nodes | > |  | I |  |  | #
# pos 16
field LS_NODES | Load Sharing Nodes | > |  | I |  |  | #
# pos 17
field PF_NODES | Power Factor Sharing Nodes | > |  | I |  |  | #
# pos 18
field BRKR_NODES | Breaker Closed Nodes | > |  | I |  |  | #
# pos 19
field SYS_PF | System Power Factor | > |  | A |  |  | #
# pos 20
field SYS_LOAD | System Load | > |  | A |  |  | #
# pos 21
field SYNC_BIAS | Synchronising Bias | > |  | A |  |  | #
# pos 22
field TEMP_AI_ | Spare Analog Input | = |  | A |  |  | #
# pos 23
field TEMP_BI_ | Spare Boolean Input | = |  | B |  |  | #
# pos 24
field TEMP_II_ | Spare Integer Input | = |  | I |  |  | #
# pos 25
field TEMP_AO_ | Spare Analog Output | = |  | A |  |  | #
# pos 26
field TEMP_IO_ | Spare Integer Output | = |  | I |  |  | #
# pos 27
field TEMP_BO_ | Spare Boolean Output | = |  | B |  |  | #
header loadshare
end

template PS_BAT_ORV ANIN
description Orvant Power Supply and Battery Monitor
generator gen_ps_bat_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field PS_BAT_ORV | Voltage | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field OFFSET | Offset | < | NTCW | A | 0.0 |  | #
# pos 4
field GAIN | Gain | < | NTCW | A | 1.0 |  | #
# pos 5
field LO_LF_DLY | Low Fail Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
# pos 6
field HI_LF_DLY | High Fail Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
# pos 7
field LO_LA_DLY | Low Alarm Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
# pos 8
field HI_LA_DLY | High Alarm Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
# pos 9
field LO_FAIL_SP | Low Fail Set Point | < | NTCW | A |  |  | !
# pos 10
field LO_FAIL_LT | Low Fail Latch | > |  | B |  |  | #
# pos 11
field HI_FAIL_SP | High Fail Set Point | < | NTCW | A |  |  | !
# pos 12
field HI_FAIL_LT | High Fail Latch | > |  | B |  |  | #
# pos 13
field LT_FAIL_OR | Fail Latch OR | > |  | B |  |  | #
# pos 14
field LO_ALM_SP | Low Alarm Set Point | < | NTCW | A |  |  | !
# pos 15
field LO_ALM_LT | Low Alarm Latch | > |  | B |  |  | #
# pos 16
field HI_ALM_SP | High Alarm Set Point | < | NTCW | A |  |  | !
# pos 17
field HI_ALM_LT | High Alarm Latch | > |  | B |  |  | #
# pos 18
field LT_ALM_OR | Alarm Latch OR | > |  | B |  |  | #
# pos 19
field OVRD | Low Latch Override | < | NTCW | B | FALSE |  | #
# pos 20
field RST | Latch Reset | < | NTCW | B | FALSE |  | #
# pos 21
field INPUT_TMP | Raw Reading | = |  | I |  |  | #
# pos 22
field LO_F_DLY | Low Fail Delay Timer | = |  | A |  |  | #
# pos 23
field HI_F_DLY | High Fail Delay Timer | = |  | A |  |  | #
# pos 24
field LO_A_DLY | Low Alarm Delay Timer | = |  | A |  |  | #
# pos 25
field HI_A_DLY | High Alarm Delay Timer | = |  | A |  |  | #
end

template PTCT_ORV ANIN
description Orvant PT/CT Power Measurement
generator gen_ptct_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field LINE_CFIG | Line Configuration | : |  | I |  |  | !
# pos 3
field PHASE_3 | Three Phase | : |  | I |  |  | !
# pos 4
field SMPL_TYPE | Sample Type | < | NTCW | B | FALSE |  | #
# pos 5
field PT_A_GAIN | PT Phase A Gain | < | NTCW | A | 1.0 | (0.5 1.5) | #
# pos 6
field PT_B_GAIN | PT Phase B Gain | < | NTCW | A | 1.0 | (0.5 1.5) | #
# pos 7
field PT_C_GAIN | PT Phase C Gain | < | NTCW | A | 1.0 | (0.5 1.5) | #
# pos 8
field PT_RATIO | PT Ratio | < | NTCW | A |  | (1.0 30000.0) | !
# pos 9
field CT_A_GAIN | CT Phase A Gain | < | NTCW | A | 1.0 | (0.5 1.5) | #
# pos 10
field CT_B_GAIN | CT Phase B Gain | < | NTCW | A | 1.0 | (0.5 1.5) | #
# pos 11
field CT_C_GAIN | CT Phase C Gain | < | NTCW | A | 1.0 | (0.5 1.5) | #
# pos 12
field CT_RATIO | CT Ratio | < | NTCW | A |  | (1.0 30000.0) | !
# pos 13
field PT_HW_RNG | PT Hardware Range | : |  | I |  |  | !
# pos 14
field LC_K0 | Line Constant K0 | < | NTCW | A |  | (0.0001 1.0) | !
# pos 15
field PTA_F_TMP | PT Phase A Filter Constant | : |  | A |  |  | !
# pos 16
field PTB_F_TMP | PT Phase B Filter Constant | : |  | A |  |  | !
# pos 17
field PTC_F_TMP | PT Phase C Filter Constant | : |  | A |  |  | !
# pos 18
field PF_F_TMP | Power Factor Filter Constant | : |  | A |  |  | !
# pos 19
field PT_A | PT Phase A Voltage | > |  | A |  |  | #
# pos 20
field PT_B | PT Phase B Voltage | > |  | A |  |  | #
# pos 21
field PT_C | PT Phase C Voltage | > |  | A |  |  | #
# pos 22
field PT_AVG | Average Voltage | > |  | A |  |  | #
# pos 23
field CT_A | CT Phase A Current | > |  | A |  |  | #
# pos 24
field CT_B | CT Phase B Current | > |  | A |  |  | #
# pos 25
field CT_C | CT Phase C Current | > |  | A |  |  | #
# pos 26
field CT_AVG | Average Current | > |  | A |  |  | #
# pos 27
field ROT_TYPE | Rotation Type | : |  | I |  |  | !
# pos 28
field SYS_FREQ | System Frequency | : |  | I |  |  | !
# pos 29
field FREQUENCY | Frequency | > |  | A |  |  | #
# pos 30
field W_A | Phase A Watts | > |  | A |  |  | #
# pos 31
field W_B | Phase B Watts | > |  | A |  |  | #
# pos 32
field W_C | Phase C Watts | > |  | A |  |  | #
# pos 33
field W_TOTAL | Total Watts | > |  | A |  |  | #
# pos 34
field VA_A | Phase A VA | > |  | A |  |  | #
# pos 35
field VA_B | Phase B VA | > |  | A |  |  | #
# pos 36
field VA_C | Phase C VA | > |  | A |  |  | #
# pos 37
field VA_TOTAL | Total VA | > |  | A |  |  | #
# pos 38
field VAR_A | Phase A VAR | > |  | A |  |  | #
# pos 39
field VAR_B | Phase B VAR | > |  | A |  |  | #
# pos 40
field VAR_C | Phase C VAR | > |  | A |  |  | #
# pos 41
field VAR_TOTAL | Total VAR | > |  | A |  |  | #
# pos 42
field PF_A | Phase A Power Factor | > |  | A |  |  | #
# pos 43
field PF_B | Phase B Power Factor | > |  | A |  |  | #
# pos 44
field PF_C | Phase C Power Factor | > |  | A |  |  | #
# pos 45
field PF_TOTAL | Total Power Factor | > |  | A |  |  | #
# pos 46
field DEAD_BUS | Dead Bus | > |  | B |  |  | #
# pos 47
field PHASE_A | Phase A Angle | > |  | A |  |  | #
# pos 48
field PHASE_B | Phase B Angle | > |  | A |  |  | #
# pos 49
field PHASE_C | Phase C Angle | > |  | A |  |  | #
# pos 50
field NEGPH_VOLT | Negative Phase Voltage | > |  | A |  |  | #
# pos 51
field NEGPH_CURR | Negative Phase Current | > |  | A |  |  | #
# pos 52
field THD_CURR | Current THD | > |  | A |  |  | #
# pos 53
field THD_VOLT | Voltage THD | > |  | A |  |  | #
# pos 54
field CURR_2HARM | Current Harmonic 2 | > |  | A |  |  | #
# pos 55
field CURR_3HARM | Current Harmonic 3 | > |  | A |  |  | #
# pos 56
field CURR_4HARM | Current Harmonic 4 | > |  | A |  |  | #
# pos 57
field CURR_5HARM | Current Harmonic 5 | > |  | A |  |  | #
# pos 58
field CURR_6HARM | Current Harmonic 6 | > |  | A |  |  | #
# pos 59
field CURR_7HARM | Current Harmonic 7 | > |  | A |  |  | #
# pos 60
field CURR_9HARM | Current Harmonic 9 | > |  | A |  |  | #
# pos 61
field CUR_11HARM | Current Harmonic 11 | > |  | A |  |  | #
# pos 62
field CUR_13HARM | Current Harmonic 13 | > |  | A |  |  | #
# pos 63
field VOLT_2HARM | Voltage Harmonic 2 | > |  | A |  |  | #
# pos 64
field VOLT_3HARM | Voltage Harmonic 3 | > |  | A |  |  | #
# pos 65
field VOLT_4HARM | Voltage Harmonic 4 | > |  | A |  |  | #
# pos 66
field VOLT_5HARM | Voltage Harmonic 5 | > |  | A |  |  | #
# pos 67
field VOLT_6HARM | Voltage Harmonic 6 | > |  | A |  |  | #
# pos 68
field VOLT_7HARM | Voltage Harmonic 7 | > |  | A |  |  | #
# pos 69
field VOLT_9HARM | Voltage Harmonic 9 | > |  | A |  |  | #
# pos 70
field VLT_11HARM | Voltage Harmonic 11 | > |  | A |  |  | #
# pos 71
field VLT_13HARM | Voltage Harmonic 13 | > |  | A |  |  | #
# pos 72
field PT_UNITS | PT Units | > |  | I |  |  | #
# pos 73
field CT_UNITS | CT Units | > |  | I |  |  | #
# pos 74
field PWR_UNITS | Power Units | > |  | I |  |  | #
# pos 75
field RAW | Configuration Rotation Counter | = |  | I |  |  | #
# pos 76
field PREVMODE | Previous Mode | = |  | I |  |  | #
# pos 77
field TRAN_TIME | Transition Time | : |  | A |  |  | !
# pos 78
field NEW_DATA | Last Data Counter | = |  | I |  |  | #
# pos 79
field TRAN_COUNT | Passes Since New Data | = |  | I |  |  | #
end

template RTC HARDWARE
description Real Time Clock
generator gen_rtc
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field YEARS | Year | > |  | I |  |  | #
# pos 3
field MONTHS | Month | > |  | I |  |  | #
# pos 4
field DAYS | Day | > |  | I |  |  | #
# pos 5
field DAYOFWEEK | Day of Week (Sunday=1) | > |  | I |  |  | #
# pos 6
field HOURS | Hours | > |  | I |  |  | #
# pos 7
field MINUTES | Minutes | > |  | I |  |  | #
# pos 8
field SECONDS | Seconds | > |  | I |  |  | #
# pos 9
field F_SECS | Fraction of Second | > |  | I |  |  | #
# pos 10
field TOD | Time of Day | > |  | T |  |  | #
# pos 11
field RST | Set All from Inputs | < | NTCW | B | FALSE |  | #
# pos 12
field FAULT | Clock Stopped | > |  | B |  |  | #
# pos 13
field RST_TEMP | RST Edge Memory | = |  | B |  |  | #
# pos 14
field A_UPDATE | Standby Alignment Counter | = |  | I |  |  | #
# pos 15
field TIME_ZONE | Time Zone (hours) | < | NTCW | A | 0.0 | (-12.0 14.0) | #
# pos 16
field SET_YEAR | Set Year | < | NTCW | B |  |  | !
# pos 17
field SET_MONTH | Set Month | < | NTCW | B |  |  | !
# pos 18
field SET_DAY | Set Day | < | NTCW | B |  |  | !
# pos 19
field SET_DOW | Set Day of Week | < | NTCW | B |  |  | !
# pos 20
field SET_HOUR | Set Hour | < | NTCW | B |  |  | !
# pos 21
field SET_MIN | Set Minute | < | NTCW | B |  |  | !
# pos 22
field SET_SEC | Set Second | < | NTCW | B |  |  | !
# pos 23
field YEAR_TEMP | SET_YEAR Edge Memory | = |  | B |  |  | #
# pos 24
field MON_TEMP | SET_MONTH Edge Memory | = |  | B |  |  | #
# pos 25
field DAY_TEMP | SET_DAY Edge Memory | = |  | B |  |  | #
# pos 26
field DOW_TEMP | SET_DOW Edge Memory | = |  | B |  |  | #
# pos 27
field HOUR_TEMP | SET_HOUR Edge Memory | = |  | B |  |  | #
# pos 28
field MIN_TEMP | SET_MIN Edge Memory | = |  | B |  |  | #
# pos 29
field SEC_TEMP | SET_SEC Edge Memory | = |  | B |  |  | #
# pos 30
field YEAR_IN | New Year | < | NTCW | I |  | (0 99) | !
# pos 31
field MONTH_IN | New Month | < | NTCW | I |  | (1 12) | !
# pos 32
field DAY_IN | New Day | < | NTCW | I |  | (1 31) | !
# pos 33
field DOW_IN | New Day of Week | < | NTCW | I |  | (1 7) | !
# pos 34
field HOUR_IN | New Hour | < | NTCW | I |  | (0 23) | !
# pos 35
field MIN_IN | New Minute | < | NTCW | I |  | (0 59) | !
# pos 36
field SEC_IN | New Second | < | NTCW | I |  | (0 59) | !
# pos 37
field DST_SMONTH | Daylight Saving Start Month | < | NTCW | I | 3 |  | #
# pos 38
field DST_SWEEK | Daylight Saving Start Week | < | NTCW | I | -1 |  | #
# pos 39
field DST_SDAY | Daylight Saving Start Weekday | < | NTCW | I | 1 |  | #
# pos 40
field DST_SHOUR | Daylight Saving Start Hour | < | NTCW | I | 2 |  | #
# pos 41
field DST_EMONTH | Daylight Saving End Month | < | NTCW | I | 10 |  | #
# pos 42
field DST_EWEEK | Daylight Saving End Week | < | NTCW | I | -1 |  | #
# pos 43
field DST_EDAY | Daylight Saving End Weekday | < | NTCW | I | 1 |  | #
# pos 44
field DST_EHOUR | Daylight Saving End Hour | < | NTCW | I | 3 |  | #
# pos 45
field DST_HOURS | Daylight Saving Hours Added | < | NTCW | I | 1 |  | #
# pos 46
field DST_MODE | Daylight Saving Mode (0=off, 1=on) | < | NTCW | I | 0 |  | #
# pos 47
field DST_ACTIVE | Daylight Saving Time Active | > |  | B |  |  | #
end

template TSS_ORV ANIN
description Orvant Turbine Speed Sensor Input
generator gen_tss_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field TSS_ORV | Speed (RPM) | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field MONITOR | Speed Monitor | > |  | A |  |  | #
# pos 4
field DERIV | Speed Derivative | > |  | A |  |  | #
# pos 5
field PROB_TYPE | Probe Type (1=magnetic pickup, 2=proximity) | : |  | I | 1 | (1 2) | #
# pos 6
field ACCEL_LIM | Acceleration Limit (% of range per sec) | < | NTCW | A | 100.0 | (1.0 10000.0) | #
# pos 7
field X1 | Last Monitor Value | = |  | A |  |  | #
# pos 8
field K1 | Largest Change per Pass | = |  | A |  |  | #
# pos 9
field MAX_SPEED | Speed Range (RPM) | < | NTCW | A |  |  | !
# pos 10
field GEAR_RATIO | Gear Ratio | < | NTCW | A | 1.0 |  | #
# pos 11
field NUM_TEETH | Number of Teeth | < | NTCW | I | 60 |  | #
# pos 12
field S_FILT | Speed Filter (ms) | : |  | I | 8 | (5 160) | #
# pos 13
field MIN_SPEED | Minimum Speed Detected | > |  | B |  |  | #
# pos 14
field LATCH_DLY | Latch Delay (ms) | < | NTCW | A | 0.0 |  | #
# pos 15
field LO_SP | Low Set Point | < | NTCW | A |  |  | !
# pos 16
field LO_LATCH | Low Latch | > |  | B |  |  | #
# pos 17
field HI_SP | High Set Point | < | NTCW | A |  |  | !
# pos 18
field HI_LATCH | High Latch | > |  | B |  |  | #
# pos 19
field LATCH_OR | High or Low Latch or Fault | > |  | B |  |  | #
# pos 20
field OVRD | Low Latch Override | < | NTCW | B | FALSE |  | #
# pos 21
field RST | Latch Reset | < | NTCW | B | FALSE |  | #
# pos 22
field RST_SS_FLT | Speed Signal Fault Reset | < | NTCW | B | FALSE |  | #
# pos 23
field SS_FAULT | Speed Signal Fault | > |  | B |  |  | #
# pos 24
field MON_P1 | Production Monitor Value | > |  | A |  |  | #
# pos 25
field LO_DLY | Low Latch Delay Timer | = |  | A |  |  | #
# pos 26
field HI_DLY | High Latch Delay Timer | = |  | A |  |  | #
# pos 27
field HZ_RPM | Hertz per RPM | = |  | A |  |  | #
# pos 28
field SCALE | Count to RPM Scale | = |  | A |  |  | #
# pos 29
field FRANGE | Frequency Range (Hz) | = |  | A |  |  | #
# pos 30
field MAX_SPD_T | Last MAX_SPEED | = |  | A |  |  | #
# pos 31
field GEAR_RAT_T | Last GEAR_RATIO | = |  | A |  |  | #
# pos 32
field NM_TEETH_T | Last NUM_TEETH | = |  | I |  |  | #
end
