# Block templates of the process category, second share (I_TO_32B to ZMINUS1_I).
# Format: see FORMAT.md. Positions count directed fields and groups from 0.

template I_TO_32B PROCESS
description Integer to 32 Boolean Unpack Block
generator gen_i_to_32b
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field SENSE | Bit Order (MSB or LSB first) | : | | "MSB","LSB" | "LSB" | | #
# pos 3
field SIZE | Word Size (16 or 32 bits) | : | | "16","32" | "32" | | #
# pos 4
group RPT | Words to Unpack | | | | | | | 1 | 9999
  field IN_ | Integer Word Input | < | NTCW | I | | | !
  field COM_1_ | Comment | : | | C | | | #
  field OUT_1_ | Bit 1 Output | > | | B | | |
  field COM_2_ | Comment | : | | C | | | #
  field OUT_2_ | Bit 2 Output | > | | B | | |
  field COM_3_ | Comment | : | | C | | | #
  field OUT_3_ | Bit 3 Output | > | | B | | |
  field COM_4_ | Comment | : | | C | | | #
  field OUT_4_ | Bit 4 Output | > | | B | | |
  field COM_5_ | Comment | : | | C | | | #
  field OUT_5_ | Bit 5 Output | > | | B | | |
  field COM_6_ | Comment | : | | C | | | #
  field OUT_6_ | Bit 6 Output | > | | B | | |
  field COM_7_ | Comment | : | | C | | | #
  field OUT_7_ | Bit 7 Output | > | | B | | |
  field COM_8_ | Comment | : | | C | | | #
  field OUT_8_ | Bit 8 Output | > | | B | | |
  field COM_9_ | Comment | : | | C | | | #
  field OUT_9_ | Bit 9 Output | > | | B | | |
  field COM_10_ | Comment | : | | C | | | #
  field OUT_10_ | Bit 10 Output | > | | B | | |
  field COM_11_ | Comment | : | | C | | | #
  field OUT_11_ | Bit 11 Output | > | | B | | |
  field COM_12_ | Comment | : | | C | | | #
  field OUT_12_ | Bit 12 Output | > | | B | | |
  field COM_13_ | Comment | : | | C | | | #
  field OUT_13_ | Bit 13 Output | > | | B | | |
  field COM_14_ | Comment | : | | C | | | #
  field OUT_14_ | Bit 14 Output | > | | B | | |
  field COM_15_ | Comment | : | | C | | | #
  field OUT_15_ | Bit 15 Output | > | | B | | |
  field COM_16_ | Comment | : | | C | | | #
  field OUT_16_ | Bit 16 Output | > | | B | | |
  field COM_17_ | Comment | : | | C | | | #
  field OUT_17_ | Bit 17 Output | > | | B | | |
  field COM_18_ | Comment | : | | C | | | #
  field OUT_18_ | Bit 18 Output | > | | B | | |
  field COM_19_ | Comment | : | | C | | | #
  field OUT_19_ | Bit 19 Output | > | | B | | |
  field COM_20_ | Comment | : | | C | | | #
  field OUT_20_ | Bit 20 Output | > | | B | | |
  field COM_21_ | Comment | : | | C | | | #
  field OUT_21_ | Bit 21 Output | > | | B | | |
  field COM_22_ | Comment | : | | C | | | #
  field OUT_22_ | Bit 22 Output | > | | B | | |
  field COM_23_ | Comment | : | | C | | | #
  field OUT_23_ | Bit 23 Output | > | | B | | |
  field COM_24_ | Comment | : | | C | | | #
  field OUT_24_ | Bit 24 Output | > | | B | | |
  field COM_25_ | Comment | : | | C | | | #
  field OUT_25_ | Bit 25 Output | > | | B | | |
  field COM_26_ | Comment | : | | C | | | #
  field OUT_26_ | Bit 26 Output | > | | B | | |
  field COM_27_ | Comment | : | | C | | | #
  field OUT_27_ | Bit 27 Output | > | | B | | |
  field COM_28_ | Comment | : | | C | | | #
  field OUT_28_ | Bit 28 Output | > | | B | | |
  field COM_29_ | Comment | : | | C | | | #
  field OUT_29_ | Bit 29 Output | > | | B | | |
  field COM_30_ | Comment | : | | C | | | #
  field OUT_30_ | Bit 30 Output | > | | B | | |
  field COM_31_ | Comment | : | | C | | | #
  field OUT_31_ | Bit 31 Output | > | | B | | |
  field COM_32_ | Comment | : | | C | | | #
  field OUT_32_ | Bit 32 Output | > | | B | | |
endgroup
end

template I_TO_AN PROCESS
description Integer to Analog Conversion Block
generator gen_i_to_an
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
group RPT | Conversions | | | | | | | 0 | 9999
  field OUT_ | Analog Output | > | | A | | |
  field IN_ | Integer Input | < | NTCW | I | | | !
endgroup
end

template I_TO_NAN PROCESS
description Integer Bit Pattern to Analog Block
generator gen_i_to_nan
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field CTRL | Control (TRUE selects NO_IN) | < | NTCW | B | | | !
# pos 3
field OUT | Analog Output | > | | A | | |
# pos 4
field NC_IN | Integer Pattern when CTRL is FALSE | < | NTCW | I | | | !
# pos 5
field NO_IN | Integer Pattern when CTRL is TRUE | < | NTCW | I | | | !
help 2139226112 = 7F820000 = NaN
end

template I_TO_STR PROCESS
description Integer to String Message Select Block
generator gen_i_to_str
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field I_TO_STR | Selected Message | > | | C | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN | Message Number (from 1) | < | NTCW | I | | | !
# pos 4
field D_MSG | Default Message | < | N | C | | | !
# pos 5
group RPT | Messages | | | | | | | 1 | 9999
  field MSG_ | Message Text | < | N | C | | | !
endgroup
string_tunable
end

template I_TO_T PROCESS
description Integer to Time Conversion Block
generator gen_i_to_t
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field I_TO_T | Time Output | > | | T | | |
# pos 2
field IN | Seconds | < | NTCW | I | | | !
# pos 3
field YEAR | Years | < | NTCW | I | 0 | | #
# pos 4
field DAY | Days | < | NTCW | I | 0 | | #
# pos 5
field HOUR | Hours | < | NTCW | I | 0 | | #
# pos 6
field MIN | Minutes | < | NTCW | I | 0 | | #
# pos 7
field SEC | Seconds | < | NTCW | I | 0 | | #
end

template JMP_RATE PROCESS
description Jump and Rate Block
generator gen_jmp_rate
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field JMP_RATE | Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN | Input Signal | < | NTCW | A | | | !
# pos 4
field SEL | Schedule Select (TRUE = Schedule 2) | < | NTCW | B | FALSE | | #
# pos 5
field ENBL | Jump and Rate Enable | < | NTCW | B | | | !
# pos 6
field JMP_U_1 | Schedule 1 Jump Up | < | NTCW | A | | | !
# pos 7
field JMP_D_1 | Schedule 1 Jump Down | < | NTCW | A | | | !
# pos 8
field RATE_U_1 | Schedule 1 Rate Up (Units/Sec) | < | NTCW | A | | | !
# pos 9
field RATE_D_1 | Schedule 1 Rate Down (Units/Sec) | < | NTCW | A | | | !
# pos 10
field JMP_U_2 | Schedule 2 Jump Up | < | NTCW | A | 0.0 | | #
# pos 11
field JMP_D_2 | Schedule 2 Jump Down | < | NTCW | A | 0.0 | | #
# pos 12
field RATE_U_2 | Schedule 2 Rate Up (Units/Sec) | < | NTCW | A | 0.0 | | #
# pos 13
field RATE_D_2 | Schedule 2 Rate Down (Units/Sec) | < | NTCW | A | 0.0 | | #
# pos 14
field CENTER_U | Upper Center | = | | A | | |
# pos 15
field CENTER_D | Lower Center | = | | A | | |
end

template JMP_RATE_1 PROCESS
description Jump and Rate Block into the LSS/HSS
generator gen_jmp_rate_1
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field JMP_RATE_1 | Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field FEEDBACK | Output of the Select Block Fed | < | NTCW | A | | | !
# pos 4
field ENBL | Jump and Rate Enable | < | NTCW | B | | | !
# pos 5
field JMP_VAL | Jump Value | < | NT | A | | | !
# pos 6
field OUT_VAL | Output while ENBL is FALSE | < | NTCW | A | 101 | | #
# pos 7
field RATE | Rate (Units/Sec) | < | NT | A | | | !
# pos 8
field X1 | Lagged Feedback | = | | A | | |
end

template LAG PROCESS
description Lag Filter Block
generator blk_control::gen_lag
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field LAG | Filter Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN | Filter Input | < | NTCW | A | | | !
# pos 4
field LAG_TAU | Lag Time Constant (Sec) | := | S | A | | | !
# pos 5
field DERIV | Derivative Output | > | | A | | |
# pos 6
field K1 | Filter Coefficient | = | | A | | |
# pos 7
field X0 | Previous Input | = | | A | | |
state
end

template LAG_2 PROCESS
description Lag Filter Block with Time Constant Input
generator blk_control::gen_lag_2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field LAG_2 | Filter Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN | Filter Input | < | NTCW | A | | | !
# pos 4
field LAG_TAU | Lag Time Constant (Sec) | < | NTCW | A | | | !
# pos 5
field DERIV | Derivative Output | > | | A | | |
# pos 6
field X0 | Previous Input | = | | A | | |
state
end

template LATCH PROCESS
description Latch Block (Set Dominant)
generator gen_latch
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field TRIGGER | Set Input | < | NTCW | B | | | !
# pos 3
field RST | Reset Input | < | NTCW | B | | | !
# pos 4
field LATCH | Latch Output | > | | B | | |
state
end

template LATCH1 PROCESS
description Alarm Latch Block
generator gen_latch1
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field RST | Reset | < | NTCW | B | FALSE | | #
# pos 3
field OVRD | Override | < | NTCW | B | FALSE | | #
# pos 4
field ACKN | Acknowledge | < | NTCW | B | FALSE | | #
# pos 5
field FA_RST | First Alarm Reset | < | NTCW | B | FALSE | | #
# pos 6
field LATCH1 | Alarm Latched | > | | B | | |
# pos 7
field LOGICAL_OR | Unlatched OR of Inputs | > | | B | | |
# pos 8
field HORN | Horn | > | | B | | |
# pos 9
field FIRST_ALM | First Alarm Number | > | | I | | |
# pos 10
field LAST_ALRM | Alarms Latched | = | | I | | |
# pos 11
field LAST_FA | Last Alarm since First Alarm Reset | = | | I | | |
# pos 12
field RST_EDGE | Reset Edge | = | | B | | |
# pos 13
field ACKN_EDGE | Acknowledge Edge | = | | B | | |
# pos 14
field RST_TIME | Reset Time | = | | T | | |
# pos 15
field ACKN_TIME | Acknowledge Time | = | | T | | |
# pos 16
group RPT | Alarm Inputs | | | | | | | 1 | 9999
  field IN_ | Alarm Input | < | NTCW | B | | | !
  field SEL_ | Input Latched | > | | B | | |
  field COM_1_ | Comment 1 | : | | C | | | #
  field COM_2_ | Comment 2 | : | | C | | | #
  field ALM_NO_ | Alarm Sequence Number | > | | I | | |
  field IN_ALRM_ | Input Latch | = | | B | | |
endgroup
state
end

template LATCH_AE PROCESS
description Alarm Latch Block with Alarms and Events
generator gen_latch_ae
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field REAL_TIME | Real Time Clock | < | NTCW | T | 0:00.00 | | #
# pos 3
field RST | Reset | < | NTCW | B | FALSE | | #
# pos 4
field OVRD | Override | < | NTCW | B | FALSE | | #
# pos 5
field ACKN | Acknowledge | < | NTCW | B | FALSE | | #
# pos 6
field FA_RST | First Alarm Reset | < | NTCW | B | FALSE | | #
# pos 7
field AE_ENABLE | Report Alarms and Events | : | | B | TRUE | | #
# pos 8
field RD_SEC | Event Read Security Level | : | | I | | (0 15) | #
# pos 9
field LOG_FILE | Write Events to Event Log File | : | | B | FALSE | | #
# pos 10
field BASE_SEV | Default Severity | : | | I | 500 | (1 1000) | #
# pos 11
field COM_SEP | Separator of Event Texts | : | | C | " " | | #
# pos 12
field LATCH_AE | Alarm Latched | > | | B | | |
# pos 13
field LOGICAL_OR | Unlatched OR of Inputs | > | | B | | |
# pos 14
field HORN | Horn | > | | B | | |
# pos 15
field FIRST_ALM | First Alarm Number | > | | I | | |
# pos 16
field LAST_ALRM | Alarms Latched | = | | I | | |
# pos 17
field LAST_FA | Last Alarm since First Alarm Reset | = | | I | | |
# pos 18
field RST_EDGE | Reset Edge | = | | B | | |
# pos 19
field ACKN_EDGE | Acknowledge Edge | = | | B | | |
# pos 20
field RST_TIME | Reset Time | = | | T | | |
# pos 21
field ACKN_TIME | Acknowledge Time | = | | T | | |
# pos 22
field STATE_CNT | Event State Change Counter | = | | I | | |
# pos 23
field LATCH_R_TM | Time All Alarms Cleared | = | | T | | |
# pos 24
field T_TIME | Zero Time | = | | T | | |
# pos 25
group RPT | Alarm Inputs | | | | | | | 1 | 9999
  field IN_ | Alarm Input | < | NTCW | B | | | !
  field TM_IN_ | Event Time Input | < | NTCW | T | 0:0:0 | | #
  field SEL_ | Input Latched | > | | B | | |
  field COM_1_ | Event Text 1 | : | | C | | | #
  field COM_2_ | Event Text 2 | : | | C | | | #
  field SEV_ | Severity (0 = BASE_SEV) | : | | I | 0 | (0 1000) | #
  field ALM_NO_ | Alarm Sequence Number | > | | I | | |
  field EV_TM_ | Alarm Time | > | | T | | |
  field IN_ALRM_ | Input Latch | = | | B | | |
  field IN_T_ | Constant Input Holder | = | | B | | |
endgroup
state
plain_cname
end

template LATCH_F PROCESS
description Latch Block with Force output
generator gen_latch_f
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field TRIGGER | Set Input | < | NTCW | B | | | !
# pos 3
field RST | Reset Input | < | NTCW | B | | | !
# pos 4
field LATCH_F | Latch Output | > | | B | | |
# pos 5
field B_FORCE | Force Mode Selected | > | | B | | |
# pos 6
field TYPE | Latch Type (FALSE Set, TRUE Reset Dominant) | < | NTCW | B | FALSE | | #
# pos 7
field FORCE_MODE | Force Mode Select | < | NTCW | B | FALSE | | #
# pos 8
field FORCE_IN | Forced Output Value | < | NTCW | B | FALSE | | #
state
end

template LATCH_R PROCESS
description Latch Block (Reset Dominant)
generator gen_latch_r
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field TRIGGER | Set Input | < | NTCW | B | | | !
# pos 3
field RST | Reset Input | < | NTCW | B | | | !
# pos 4
field LATCH_R | Latch Output | > | | B | | |
state
end

template LEAD PROCESS
description Lead Filter Block
generator blk_control::gen_lead
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field LEAD | Filter Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN | Filter Input | < | NTCW | A | | | !
# pos 4
field LEAD_TAU | Lead Time Constant (Sec) | := | S | A | | | !
# pos 5
field K1 | Filter Coefficient 1 | = | | A | | |
# pos 6
field K3 | Filter Coefficient 3 | = | | A | | |
# pos 7
field X0 | Previous Input | = | | A | | |
state
end

template LEADLAG_2 PROCESS
description Lead Lag Filter Block with Time Constant Inputs
generator blk_control::gen_leadlag_2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field LEADLAG_2 | Filter Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN | Filter Input | < | NTCW | A | | | !
# pos 4
field LAG_TAU | Lag Time Constant (Sec) | < | NTCW | A | | | !
# pos 5
field LEAD_TAU | Lead Time Constant (Sec) | < | NTCW | A | | | !
# pos 6
field X0 | Previous Input | = | | A | | |
state
end

template LEAD_2 PROCESS
description Lead Filter Block with Time Constant Input
generator blk_control::gen_lead_2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field LEAD_2 | Filter Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN | Filter Input | < | NTCW | A | | | !
# pos 4
field LEAD_TAU | Lead Time Constant (Sec) | < | NTCW | A | | | !
# pos 5
field X0 | Previous Input | = | | A | | |
state
end

template LEAD_LAG PROCESS
description Lead Lag Filter Block
generator blk_control::gen_lead_lag
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field LEAD_LAG | Filter Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN | Filter Input | < | NTCW | A | | | !
# pos 4
field LAG_TAU | Lag Time Constant (Sec) | := | S | A | | | !
# pos 5
field LEAD_TAU | Lead Time Constant (Sec) | := | S | A | | | !
# pos 6
field K1 | Filter Coefficient 1 | = | | A | | |
# pos 7
field K3 | Filter Coefficient 3 | = | | A | | |
# pos 8
field X0 | Previous Input | = | | A | | |
state
end

template LOAD_VAR PROCESS
description Artificial Load Block
generator gen_load_var
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field LOAD_VAR | Loop Iterations of the Pass | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN_LOW | Load Low End | < | NTCW | A | | | !
# pos 4
field IN_HIGH | Load High End | < | NTCW | A | | | !
# pos 5
field RAMP | Ramp the Load | : | | B | FALSE | | #
# pos 6
field RAMP_RATE | Seconds for One Sweep | < | NTCW | A | | | !
# pos 7
field ATEMP1 | Ramp Position | = | | A | | |
# pos 8
field ATEMP2 | Work Operand | = | | A | | |
# pos 9
field ATEMP3 | Not Used | = | | A | | |
# pos 10
field BTEMP1 | Ramp Direction (TRUE Falling) | = | | B | | |
# pos 11
field BTEMP2 | Not Used | = | | B | | |
# pos 12
field BTEMP3 | Not Used | = | | B | | |
end

template LSS_BUS PROCESS
description Low Signal Select Bus Block
generator gen_lss_bus
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field LSS_BUS | Selected Value | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field LO_LIM_I | Low Limit Active | > | | B | | |
# pos 4
field HI_LIM_I | High Limit Active | > | | B | | |
# pos 5
field LO_LIM | Low Limit | < | NTCW | A | 0.0 | | #
# pos 6
field HI_LIM | High Limit | < | NTCW | A | 100.0 | | #
# pos 7
group RPT | Inputs | | | | | | | 2 | 9999
  field SEL_ | Input in Control | > | | B | | |
  field IN_ | Input | < | NTCW | A | | | !
endgroup
end

template NX19_FPV PROCESS
description NX19 Algorithm for FPV calculation
generator gen_nx19_fpv
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field NX19_FPV | Supercompressibility Factor Fpv | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field ALM | Alarm | > | | B | | |
# pos 4
field TAU_LIM | Tau at Limit | > | | B | | |
# pos 5
field MOL_CO2 | Mol Percent CO2 | < | NTCW | A | 0.0 | (0.0 15.0) | #
# pos 6
field MOL_N2 | Mol Percent N2 | < | NTCW | A | 0.0 | (0.0 15.0) | #
# pos 7
field PF | Fuel Pressure (psig) | < | NTCW | A | 0.0 | (0.0 2000.0) | #
# pos 8
field TF | Fuel Temperature (Deg F) | < | NTCW | A | 0.0 | (-40.0 240.0) | #
# pos 9
field SG | Specific Gravity | < | NTCW | A | 0.0 | (0.554 1.0) | #
end

template ONE_SHOT PROCESS
description One Shot Block
generator gen_one_shot
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field TRIGGER | Trigger | < | NTCW | B | | | !
# pos 3
field DLY_TIME | Pulse Length (Sec) | < | NTCW | A | | | !
# pos 4
field ONE_SHOT | Pulse Output | > | | B | | |
# pos 5
field T_OS | Previous Output | = | | B | | |
# pos 6
field R_TIME | Remaining Seconds | > | | I | | |
# pos 7
field RST | Reset | < | NTCW | B | FALSE | | #
# pos 8
field T_D | Pulse Time Elapsed | = | | A | | |
end

template PC104_ORV PROCESS
description Bus Address Read and Write Block
generator gen_pc104_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field WRITE | Write on Rising Edge | < | NTCW | B | FALSE | | #
# pos 2
field ADDR_WRITE | Write Address (Decimal) | < | NTCW | I | | | !
# pos 3
field DATA_WRITE | Data to Write | < | NTCW | I | | | !
# pos 4
field DATA_SIZE | Data Size (1 Byte, 2 Word, 3 Long Word) | < | NTCW | I | | | !
# pos 5
field READ | Read on Rising Edge | < | NTCW | B | FALSE | | #
# pos 6
field ADDR_READ | Read Address (Decimal) | < | NTCW | I | | | !
# pos 7
field DATA_READ | Data Read | > | | I | | |
# pos 8
field WRITE_T | Last WRITE | = | | B | | |
# pos 9
field READ_T | Last READ | = | | B | | |
lock_default KZ7Q2_MRWKZ7Q2_MRW
end

template PID PROCESS
description PID Control Block
generator gen_pid
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field PID | Controller Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field PROP_GN | Proportional Gain | < | NT | A | | (0.0 9E+020) | !
# pos 4
field PROP_ONLY | Proportional Only | < | NT | B | FALSE | | #
# pos 5
field RATE_CTRL | Rate Control | : | | B | FALSE | | #
# pos 6
field INT_GN | Integral Gain | < | NT | A | | (0.0 50.0) | !
# pos 7
field INT_GN_MIN | Minimum Integral Gain | : | T | A | 0.0 | (0.0 50.0) | #
# pos 8
field S_D_R | Speed Derivative Ratio | < | NT | A | | (0.01 100.0) | !
# pos 9
field THRESH | Threshold | < | NTCW | A | 0.0 | | #
# pos 10
field MIN_VAL | Minimum Output | < | NTCW | A | 0.0 | | #
# pos 11
field MAX_VAL | Maximum Output | < | NTCW | A | 100.0 | | #
# pos 12
field PROC | Process Input | < | NTCW | A | | | !
# pos 13
field SP | Setpoint | < | NTCW | A | | | !
# pos 14
field FEEDBACK | Feedback | < | NTCW | A | | | !
# pos 15
field FEEDBACK1 | In Control | < | NTCW | B | TRUE | | #
# pos 16
field TF | Filter Time Constant | : | | A | | | !
# pos 17
field D_TERM | Derivative Term | : | | A | | | !
# pos 18
field I_TERM | Integral Term | : | | A | | | !
# pos 19
field X1 | State X1 | = | | A | | |
# pos 20
field X2 | State X2 | = | | A | | |
# pos 21
field X3 | State X3 | = | | A | | |
# pos 22
field X5 | State X5 | = | | A | | |
# pos 23
field K1 | Coefficient K1 | = | | A | | |
# pos 24
field K2 | Coefficient K2 | = | | A | | |
# pos 25
field K3 | Coefficient K3 | = | | A | | |
# pos 26
field K4 | Coefficient K4 | = | | A | | |
# pos 27
field TS | Sample Period | = | | A | | |
# pos 28
field CP_ONLY | Proportional Only State | = | | B | | |
state
end

template PID_2 PROCESS
description PID_2 Control Block
generator gen_pid_2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field PID_2 | Controller Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field PROP_GN | Proportional Gain | < | NTCW | A | | (0.0 9E+020) | !
# pos 4
field PROP_ONLY | Proportional Only | < | NTCW | B | FALSE | | #
# pos 5
field RATE_CTRL | Rate Control | : | | B | FALSE | | #
# pos 6
field INT_GN | Integral Gain | < | NTCW | A | | (0.0 50.0) | !
# pos 7
field INT_GN_MIN | Minimum Integral Gain | : | T | A | 0.0 | (0.0 50.0) | #
# pos 8
field S_D_R | Speed Derivative Ratio | < | NTCW | A | | (0.01 100.0) | !
# pos 9
field THRESH | Threshold | : | T | A | 0.0 | | #
# pos 10
field MIN_VAL | Minimum Output | < | NTCW | A | 0.0 | | #
# pos 11
field MAX_VAL | Maximum Output | < | NTCW | A | 100.0 | | #
# pos 12
field PROC | Process Input | < | NTCW | A | | | !
# pos 13
field SP | Setpoint | < | NTCW | A | | | !
# pos 14
field FEEDBACK | Feedback | < | NTCW | A | | | !
# pos 15
field FEEDBACK1 | In Control | < | NTCW | B | TRUE | | #
# pos 16
field X1 | State X1 | = | | A | | |
# pos 17
field X2 | State X2 | = | | A | | |
# pos 18
field X3 | State X3 | = | | A | | |
# pos 19
field X5 | State X5 | = | | A | | |
state
end

template PID_DB PROCESS
description PID Control Block with Deadband
generator gen_pid_db
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field PID_DB | Controller Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field PROP_GN | Proportional Gain | < | NT | A | | (0.0 9E+020) | !
# pos 4
field PROP_ONLY | Proportional Only | < | NT | B | FALSE | | #
# pos 5
field RATE_CTRL | Rate Control | : | | B | FALSE | | #
# pos 6
field INT_GN | Integral Gain | < | NT | A | | (0.0 50.0) | !
# pos 7
field INT_GN_MIN | Minimum Integral Gain | : | T | A | 0.0 | (0.0 50.0) | #
# pos 8
field S_D_R | Speed Derivative Ratio | < | NT | A | | (0.01 100.0) | !
# pos 9
field THRESH | Threshold | < | NTCW | A | 0.0 | | #
# pos 10
field MIN_VAL | Minimum Output | < | NTCW | A | 0.0 | | #
# pos 11
field MAX_VAL | Maximum Output | < | NTCW | A | 100.0 | | #
# pos 12
field PROC | Process Input | < | NTCW | A | | | !
# pos 13
field SP | Setpoint | < | NTCW | A | | | !
# pos 14
field FEEDBACK | Feedback | < | NTCW | A | | | !
# pos 15
field FEEDBACK1 | In Control | < | NTCW | B | TRUE | | #
# pos 16
field DB | Deadband | < | NTCW | A | | | !
# pos 17
field TF | Filter Time Constant | : | | A | | | !
# pos 18
field D_TERM | Derivative Term | : | | A | | | !
# pos 19
field I_TERM | Integral Term | : | | A | | | !
# pos 20
field X1 | State X1 | = | | A | | |
# pos 21
field X2 | State X2 | = | | A | | |
# pos 22
field X3 | State X3 | = | | A | | |
# pos 23
field X5 | State X5 | = | | A | | |
# pos 24
field X6 | State X6 | = | | A | | |
# pos 25
field K1 | Coefficient K1 | = | | A | | |
# pos 26
field K2 | Coefficient K2 | = | | A | | |
# pos 27
field K3 | Coefficient K3 | = | | A | | |
# pos 28
field K4 | Coefficient K4 | = | | A | | |
# pos 29
field TS | Sample Period | = | | A | | |
# pos 30
field CP_ONLY | Proportional Only State | = | | B | | |
state
end

template PID_ENGA PROCESS
description Engine PID Control Block
generator blk_control::gen_pid_enga
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field PID_ENGA | Controller Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field PROC | Process Input | < | NTCW | A | | | !
# pos 4
field SP | Setpoint | < | NTCW | A | | | !
# pos 5
field FEEDBACK | Feedback | < | NTCW | A | | | !
# pos 6
field NEW_SAMPLE | New Sample | < | NTCW | B | TRUE | | #
# pos 7
field THRESH | Threshold | < | NTCW | A | | | !
# pos 8
field IN_CTRL | In Control | < | NTCW | B | | | !
# pos 9
field MAX_PROC | Maximum Process Value | < | NTCW | A | | | !
# pos 10
field GAIN | Gain | < | NTCW | A | | | !
# pos 11
field RESET | Reset Time | < | NTCW | A | | | !
# pos 12
field ACT_COMP | Actuator Compensation | < | NTCW | A | | | !
# pos 13
field G_SLOPE | Gain Slope | < | NTCW | A | | | !
# pos 14
field G_B_POINT | Gain Break Point | < | NTCW | A | | | !
# pos 15
field ERR_WINDOW | Error Window | < | NTCW | A | | | !
# pos 16
field G_RATIO | Gain Ratio | < | NTCW | A | | | !
# pos 17
field X1 | State X1 | = | | A | | |
# pos 18
field X2 | State X2 | = | | A | | |
# pos 19
field X3 | State X3 | = | | A | | |
# pos 20
field X4 | State X4 | = | | A | | |
# pos 21
field X1Z | Previous Process Value | = | | A | | |
# pos 22
field X4Z | Previous Feedback Lag | = | | A | | |
# pos 23
field PIDOUTZ | Previous Output | = | | A | | |
# pos 24
field TS_COUNT | Passes since Last Sample | = | | I | | |
state
end

template PID_ENGALG PROCESS
description Engine PID Control Block with Gain Range
generator blk_control::gen_pid_engalg
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field PID_ENGALG | Controller Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field PROC | Process Input | < | NTCW | A | | | !
# pos 4
field SP | Setpoint | < | NTCW | A | | | !
# pos 5
field FEEDBACK | Feedback | < | NTCW | A | | | !
# pos 6
field NEW_SAMPLE | New Sample | < | NTCW | B | TRUE | | #
# pos 7
field THRESH | Threshold | < | NTCW | A | | | !
# pos 8
field IN_CTRL | In Control | < | NTCW | B | | | !
# pos 9
field MIN_PROC | Minimum Process Value | < | NTCW | A | | | !
# pos 10
field MAX_PROC | Maximum Process Value | < | NTCW | A | | | !
# pos 11
field MIN_GN | Minimum Gain | < | NTCW | A | | | !
# pos 12
field MAX_GN | Maximum Gain | < | NTCW | A | | | !
# pos 13
field RESET | Reset Time | < | NTCW | A | | | !
# pos 14
field ACT_COMP | Actuator Compensation | < | NTCW | A | | | !
# pos 15
field G_SLOPE | Gain Slope | < | NTCW | A | | | !
# pos 16
field G_B_POINT | Gain Break Point | < | NTCW | A | | | !
# pos 17
field ERR_WINDOW | Error Window | < | NTCW | A | | | !
# pos 18
field G_RATIO | Gain Ratio | < | NTCW | A | | | !
# pos 19
field X1 | State X1 | = | | A | | |
# pos 20
field X2 | State X2 | = | | A | | |
# pos 21
field X3 | State X3 | = | | A | | |
# pos 22
field X4 | State X4 | = | | A | | |
# pos 23
field X1Z | Previous Process Value | = | | A | | |
# pos 24
field X4Z | Previous Feedback Lag | = | | A | | |
# pos 25
field PIDOUTZ | Previous Output | = | | A | | |
# pos 26
field TS_COUNT | Passes since Last Sample | = | | I | | |
end

template PID_HYD PROCESS
description PID_HYD Control Block
generator gen_pid_hyd
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field PID_HYD | Controller Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field H_INPUT | Process Input | < | NTCW | A | | | !
# pos 4
field H_REF | Reference | < | NTCW | A | | | !
# pos 5
field FEEDBACK | Feedback | < | NTCW | A | | | !
# pos 6
field P_INPUT | Proportional Gain | < | NTCW | A | | | !
# pos 7
field I_INPUT | Integral Gain | < | NTCW | A | | | !
# pos 8
field D_INPUT | Derivative Term Ratio | < | NTCW | A | | | !
# pos 9
field X0 | State X0 | = | | A | | |
# pos 10
field X1 | State X1 | = | | A | | |
# pos 11
field X2 | State X2 | = | | A | | |
# pos 12
field X3 | State X3 | = | | A | | |
end

template PID_SAMPLE PROCESS
description Sampled PID Control Block
generator blk_control::gen_pid_sample
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field PID_SAMPLE | Controller Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field PROP_GN | Proportional Gain | < | NTCW | A | | | !
# pos 4
field PROP_ONLY | Proportional Only | < | NTCW | B | FALSE | | #
# pos 5
field RATE_CTRL | Rate Control | : | | B | FALSE | | #
# pos 6
field INT_GN | Integral Gain | < | NTCW | A | | | !
# pos 7
field INT_GN_MIN | Minimum Integral Gain | : | T | A | 0.0 | | #
# pos 8
field S_D_R | Speed Derivative Ratio | < | NTCW | A | | | !
# pos 9
field THRESH | Threshold | < | NTCW | A | | | !
# pos 10
field PROC | Process Input | < | NTCW | A | | | !
# pos 11
field NEW_SAMPLE | New Sample | < | NTCW | B | TRUE | | #
# pos 12
field SP | Setpoint | < | NTCW | A | | | !
# pos 13
field FEEDBACK | Feedback | < | NTCW | A | | | !
# pos 14
field IN_CTRL | In Control | < | NTCW | B | | | !
# pos 15
field X1 | State X1 | = | | A | | |
# pos 16
field X2 | State X2 | = | | A | | |
# pos 17
field X3 | State X3 | = | | A | | |
# pos 18
field X5 | State X5 | = | | A | | |
# pos 19
field TS_COUNT | Passes since Last Sample | = | | I | | |
end

template PID_TUNE PROCESS
description Zentrim PID Control Block
generator gen_pid_tune
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field PID_TUNE | PID Output | > | | A | | |
# pos 2
field PROC_ERR | Reference minus Actual | > | | A | | |
# pos 3
field CALC_P | Calculated P | > | | A | | |
# pos 4
field CALC_I | Calculated I | > | | A | | |
# pos 5
field CALC_SDR | Calculated SDR | > | | A | | |
# pos 6
field TUNE_STATUS | Tuner Status | > | | I | | |
# pos 7
field TUNE_ALARM | Tuner Alarm Status | > | | I | | |
# pos 8
field TUNE_FAULT | Tuner Fault Status | > | | I | | |
# pos 9
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 10
field PROP_GN | Proportional Gain | < | NT | A | | (0.0 9E+020) | !
# pos 11
field RATE_CTRL | Rate Control | : | | B | FALSE | | #
# pos 12
field INT_GN | Integral Gain | < | NT | A | | (1E-005 50.0) | !
# pos 13
field S_D_R | Speed Derivative Ratio | < | NT | A | | (0.01 100.0) | !
# pos 14
field THRESH | Threshold | < | NT | A | 9E+20 | (0.0 9E+20) | #
# pos 15
field PROC | Process Input | < | NTCW | A | | | !
# pos 16
field SP | Setpoint | < | NTCW | A | | | !
# pos 17
field DROOP | Droop Input | < | NTCW | A | 0.0 | | #
# pos 18
field FEEDBACK | Feedback | < | NTCW | A | | | !
# pos 19
field FEEDBACK1 | In Control | < | NTCW | B | TRUE | | #
# pos 20
field LSS_HSS | Select Type (1 LSS, 2 HSS, 0 None) | < | NT | I | | (0 2) | !
# pos 21
field CLR_STATE | Clear Internal States | < | NTCW | B | FALSE | | #
# pos 22
field EN_TUNE | Enable Tuner | < | NTCW | B | FALSE | | #
# pos 23
field PRC_MV_LMT | Process Movement Limit | < | NTCW | A | 0 | | #
# pos 24
field OUT_MV_LMT | Output Movement Limit (Percent) | < | NT | A | 2.0 | (0.0 100.0) | #
# pos 25
field DRP_MV_LMT | Droop Movement Limit | < | NTCW | A | 0.0 | | #
# pos 26
field DRP_REF | Droop Reference | < | NTCW | A | 0.0 | | #
# pos 27
field RESP_TM_LMT | Response Time Limit (Sec) | < | NT | A | 10.0 | (0.005 10000) | #
# pos 28
field P_PI_PID | Controller Form (1 P, 2 PI, 3 PID) | < | NT | I | 3 | (1 3) | #
# pos 29
field FAST_SLOW | Desired Response Time Select | < | NT | A | 50.0 | (0.0 200) | #
# pos 30
field PROC_TYPE | Process Type | < | NT | I | | (1 10) | !
# pos 31
field ACT_FB | Actuator Feedback | < | NTCW | A | 0.0 | | #
# pos 32
field TUNE_MON | Tuner Monitor | > | | A | | |
# pos 33
field TYPE_VAR_1 | Process Type Variable 1 | < | NTCW | A | 0.0 | | #
# pos 34
field TYPE_VAR_2 | Process Type Variable 2 | < | NTCW | A | 0.0 | | #
# pos 35
field TYPE_VAR_3 | Process Type Variable 3 | < | NTCW | A | 0.0 | | #
# pos 36
field LAST_VME_MASTER | Not Used | = | | B | | |
# pos 37
field FAIL_OVER_FAULT | Not Used | = | | B | | |
# pos 38
field TUNE_RED_MODE | Not Used | = | | I | | |
# pos 39
field X_INIT | First Pass Flag | = | | B | | |
# pos 40
field X1 | State X1 | = | | A | | |
# pos 41
field X2 | State X2 | = | | A | | |
# pos 42
field X3 | State X3 | = | | A | | |
# pos 43
field X5 | State X5 | = | | A | | |
# pos 44
field LASTY1 | Filtered Tuning Variable | = | | A | | |
# pos 45
field LASTOUTY1 | Filtered Output | = | | A | | |
# pos 46
field LAST_CLR_STATE | Previous CLR_STATE | = | | B | | |
# pos 47
field LAST_EN_TUNE | Previous EN_TUNE | = | | B | | |
# pos 48
field LAST_TUNE_FAULT | Previous Fault | = | | I | | |
end

template PROP PROCESS
description Proportional Control Block
generator gen_prop
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field PROP | Controller Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field PROP_GN | Proportional Gain | < | NTCW | A | | | !
# pos 4
field PROC | Process Input | < | NTCW | A | | | !
# pos 5
field SP | Setpoint | < | NTCW | A | | | !
end

template PROTECTRLY PROCESS
description Protective Relay for Power Control
generator gen_protectrly
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field INPUT | Watched Value | < | NTCW | A | | | !
# pos 3
field ENABLE | Relay Function Enable | < | NTCW | B | TRUE | | #
# pos 4
field LO_WRN_PU | Low Warning Pickup | < | NTCW | A | | | !
# pos 5
field LO_WRN_DO | Low Warning Dropout | < | NTCW | A | | | !
# pos 6
field LO_ALM_PU | Low Alarm Pickup | < | NTCW | A | | | !
# pos 7
field LO_ALM_DO | Low Alarm Dropout | < | NTCW | A | | | !
# pos 8
field HI_WRN_PU | High Warning Pickup | < | NTCW | A | | | !
# pos 9
field HI_WRN_DO | High Warning Dropout | < | NTCW | A | | | !
# pos 10
field HI_ALM_PU | High Alarm Pickup | < | NTCW | A | | | !
# pos 11
field HI_ALM_DO | High Alarm Dropout | < | NTCW | A | | | !
# pos 12
field WRN_PU_DLY | Warning Pickup Delay (Sec) | < | NTCW | A | 0.0 | | #
# pos 13
field WRN_DO_DLY | Warning Dropout Delay (Sec) | < | NTCW | A | 0.0 | | #
# pos 14
field ALM_PU_DLY | Alarm Pickup Delay (Sec) | < | NTCW | A | 0.0 | | #
# pos 15
field ALM_DO_DLY | Alarm Dropout Delay (Sec) | < | NTCW | A | 0.0 | | #
# pos 16
field LEVEL_OK | Level OK | > | | B | | |
# pos 17
field LO_WRN_OUT | Low Warning | > | | B | | |
# pos 18
field LO_ALM_OUT | Low Alarm | > | | B | | |
# pos 19
field HI_WRN_OUT | High Warning | > | | B | | |
# pos 20
field HI_ALM_OUT | High Alarm | > | | B | | |
# pos 21
field HW_PU_TM | High Warning Pickup Timer | = | | A | | |
# pos 22
field HW_DO_TM | High Warning Dropout Timer | = | | A | | |
# pos 23
field LW_PU_TM | Low Warning Pickup Timer | = | | A | | |
# pos 24
field LW_DO_TM | Low Warning Dropout Timer | = | | A | | |
# pos 25
field HA_PU_TM | High Alarm Pickup Timer | = | | A | | |
# pos 26
field HA_DO_TM | High Alarm Dropout Timer | = | | A | | |
# pos 27
field LA_PU_TM | Low Alarm Pickup Timer | = | | A | | |
# pos 28
field LA_DO_TM | Low Alarm Dropout Timer | = | | A | | |
end

template RAMP PROCESS
description Ramp Block
generator gen_ramp
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field RAMP | Ramp Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field REV_RAMP | Reverse Output | > | | A | | |
# pos 4
field USE_REV | Use Reverse Output | < | NTCW | B | FALSE | | #
# pos 5
field MOVING_UP | Moving Up | > | | B | | |
# pos 6
field MOVING_DN | Moving Down | > | | B | | |
# pos 7
field POS_SEL | Selected Position Line | > | | I | | |
# pos 8
field RAMP_INIT | Start Up Value | : | | A | | | !
# pos 9
field REF | Reference Multiplier | < | NTCW | A | 1.0 | | #
# pos 10
field DFLT_RATE | Default Rate (Units/Sec) | < | NTCW | A | 0.0 | | #
# pos 11
field CUR_VAL | Current Value | = | | A | | |
# pos 12
group RPTp | Position Lines | | | | | | | 1 | 9999
  field P_LIM_ | At Position Setpoint | > | | B | | |
  field P_SEL_ | Position Select | < | NTCW | B | | | !
  field P_SP_ | Position Setpoint | < | NTCW | A | | | !
endgroup
# pos 13
group RPTs | Rate Lines | | | | | | | 1 | 9999
  field R_SEL_ | Rate Select | < | NTCW | B | | | !
  field R_SP_ | Rate (Units/Sec) | < | NTCW | A | | | !
endgroup
end

template RANGE_LIM PROCESS
description Range Limit Block
generator gen_range_lim
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field IN | Monitored Value | < | NTCW | A | | | !
# pos 3
field LATCH_DLY | Latch Delay (Millisec) | < | NTCW | A | 0.0 | | #
# pos 4
field LO_SP | Low Setpoint | < | NTCW | A | | | !
# pos 5
field LO_LATCH | Low Limit Latched | > | | B | | |
# pos 6
field HI_SP | High Setpoint | < | NTCW | A | | | !
# pos 7
field HI_LATCH | High Limit Latched | > | | B | | |
# pos 8
field LATCH_OR | Either Limit Latched | > | | B | | |
# pos 9
field OVRD | Low Limit Override | < | NTCW | B | FALSE | | #
# pos 10
field RST | Reset | < | NTCW | B | FALSE | | #
# pos 11
field LO_DLY | Low Delay Elapsed (Millisec) | = | | A | | |
# pos 12
field HI_DLY | High Delay Elapsed (Millisec) | = | | A | | |
end

template RATE_LIMIT PROCESS
description Rate Limit Block
generator gen_rate_limit
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field RATE_LIMIT | Output | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN | Input | < | NTCW | A | | | !
# pos 4
field ENBL | Rate Limit Enable | < | NTCW | B | FALSE | | #
# pos 5
field RATE_UP | Rate Up (Units/Sec) | < | NTCW | A | 1.0 | | #
# pos 6
field RATE_DN | Rate Down (Units/Sec) | < | NTCW | A | 1.0 | | #
# pos 7
field X0 | State | = | | A | | |
end

template RATIO_LIM PROCESS
description Ratio Limiter Block
generator gen_ratio_lim
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field S_IN | Speed Demand | < | NTCW | A | | | !
# pos 3
field P_IN | Pressure Demand | < | NTCW | A | | | !
# pos 4
field HP_POS | HP Valve Position | < | NTCW | A | | | !
# pos 5
field LP_POS | LP Valve Position | < | NTCW | A | | | !
# pos 6
field LMT_PRIO | Limit Priority (TRUE Pressure) | < | NTCW | B | FALSE | | #
# pos 7
field LPMAX_PRIO | LP Maximum Priority (TRUE Pressure) | < | NTCW | B | FALSE | | #
# pos 8
field HPMAX_LIFT | HP Maximum Lift | < | NTCW | A | 100.0 | | #
# pos 9
field HPMIN_LIFT | HP Minimum Lift | < | NTCW | A | 0.0 | | #
# pos 10
field LPMAX_LIFT | LP Maximum Lift | < | NTCW | A | 100.0 | | #
# pos 11
field LPMIN_LIFT | LP Minimum Lift | < | NTCW | A | 0.0 | | #
# pos 12
field MAX_S | Maximum Speed Demand | < | NTCW | A | 100.0 | | #
# pos 13
field MAX_P | Maximum Pressure Demand | < | NTCW | A | 100.0 | | #
# pos 14
field K1 | Steam Map Coefficient K1 | < | NTCW | A | | | !
# pos 15
field K2 | Steam Map Coefficient K2 | < | NTCW | A | | | !
# pos 16
field K3 | Steam Map Coefficient K3 | < | NTCW | A | | | !
# pos 17
field K4 | Steam Map Coefficient K4 | < | NTCW | A | | | !
# pos 18
field K5 | Steam Map Coefficient K5 | < | NTCW | A | | | !
# pos 19
field K6 | Steam Map Coefficient K6 | < | NTCW | A | | | !
# pos 20
field HP_OUT | HP Valve Demand | > | | A | | |
# pos 21
field LP_OUT | LP Valve Demand | > | | A | | |
# pos 22
field S_PID_FDBK | Speed Controller Feedback | > | | A | | |
# pos 23
field P_PID_FDBK | Pressure Controller Feedback | > | | A | | |
# pos 24
field LIMITED_OR | Some Limiter Active | > | | B | | |
# pos 25
field HPMAX_LMT | HP Maximum Limit Active | > | | B | | |
# pos 26
field HPMIN_LMT | HP Minimum Limit Active | > | | B | | |
# pos 27
field LPMAX_LMT | LP Maximum Limit Active | > | | B | | |
# pos 28
field LPMIN_LMT | LP Minimum Limit Active | > | | B | | |
# pos 29
field MAX_S_LMT | Maximum Speed Limit Active | > | | B | | |
# pos 30
field MAX_P_LMT | Maximum Pressure Limit Active | > | | B | | |
end

template RATIO_LIM2 PROCESS
description Ratio Limiter Block with Decoupling
generator gen_ratio_lim2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field S | Speed Controller Output | < | NTCW | A | | | !
# pos 3
field S_ | Inlet Controller Output | < | NTCW | A | | | !
# pos 4
field P | Extraction Controller Output | < | NTCW | A | | | !
# pos 5
field P_ | Exhaust Controller Output | < | NTCW | A | | | !
# pos 6
field K1 | Steam Map Coefficient K1 | < | NTCW | A | | | !
# pos 7
field K2 | Steam Map Coefficient K2 | < | NTCW | A | | | !
# pos 8
field K3 | Steam Map Coefficient K3 | < | NTCW | A | | | !
# pos 9
field K4 | Steam Map Coefficient K4 | < | NTCW | A | | | !
# pos 10
field K5 | Steam Map Coefficient K5 | < | NTCW | A | | | !
# pos 11
field K6 | Steam Map Coefficient K6 | < | NTCW | A | | | !
# pos 12
field DECOUP_MDR | Decoupling Mode Request | < | NTCW | I | 1 | (1 5) | #
# pos 13
field DECOUP_MDS | Decoupling Mode | > | | I | | |
# pos 14
field E_A_EA | Extraction Admission Mode | < | NTCW | I | 1 | (1 3) | #
# pos 15
field PERCNT_ZR | Percent Zero | < | NTCW | A | 50.0 | | #
# pos 16
field DECOUP_RQ | Decoupling Request | < | NTCW | B | FALSE | | #
# pos 17
field RECOUP_RQ | Recoupling Request | < | NTCW | B | FALSE | | #
# pos 18
field INH_DECOUP | Inhibit Decoupling | < | NTCW | B | FALSE | | #
# pos 19
field DECOUP_OVR | Decoupling Override | < | NTCW | B | FALSE | | #
# pos 20
field ENB_MINFLW | Enable Minimum Flow | < | NTCW | B | TRUE | | #
# pos 21
field COUP_SW_EN | Coupling Switch Enable | < | NTCW | A | 1.0 | | #
# pos 22
field HPMAX_LIFT | HP Maximum Lift | < | NTCW | A | 100.0 | | #
# pos 23
field HPMIN_LIFT | HP Minimum Lift | < | NTCW | A | 0.0 | | #
# pos 24
field LPMAX_LIFT | LP Maximum Lift | < | NTCW | A | 100.0 | | #
# pos 25
field LPMIN_LIFT | LP Minimum Lift | < | NTCW | A | 0.0 | | #
# pos 26
field S0 | Speed at 0 Percent | < | NTCW | A | 6000.0 | | #
# pos 27
field S100 | Speed at 100 Percent | < | NTCW | A | 8000.0 | | #
# pos 28
field S_MAX | Maximum Speed | < | NTCW | A | 20000.0 | | #
# pos 29
field LP_MX_PRIO | LP Maximum Priority (FALSE Pressure, TRUE Speed) | < | NTCW | B | TRUE | | #
# pos 30
field LP_MN_PRIO | LP Minimum Priority (FALSE Pressure, TRUE Speed) | < | NTCW | B | TRUE | | #
# pos 31
field HP_MX_PRIO | HP Maximum Priority (FALSE Pressure, TRUE Speed) | < | NTCW | B | TRUE | | #
# pos 32
field HP_MN_PRIO | HP Minimum Priority (FALSE Pressure, TRUE Speed) | < | NTCW | B | TRUE | | #
# pos 33
field P_MX_PRIO | Pressure Maximum Priority (FALSE Pressure, TRUE Speed) | < | NTCW | B | TRUE | | #
# pos 34
field P_MN_PRIO | Pressure Minimum Priority (FALSE Pressure, TRUE Speed) | < | NTCW | B | TRUE | | #
# pos 35
field MN_FL_PRIO | Minimum Flow Priority (FALSE Pressure, TRUE Speed) | < | NTCW | B | TRUE | | #
# pos 36
field HP_DMD | HP Valve Demand | > | | A | | |
# pos 37
field LP_DMD | LP Valve Demand | > | | A | | |
# pos 38
field S_FEEDBK | Speed Controller Feedback | > | | A | | |
# pos 39
field P_FEEDBK | Pressure Controller Feedback | > | | A | | |
# pos 40
field DECOUP_ACT | Decoupling Active | > | | B | | |
# pos 41
field DECOUP_INH | Decoupling Inhibited | > | | B | | |
# pos 42
field RECOUP_INH | Recoupling Inhibited | > | | B | | |
# pos 43
field MAP_LIMITD | Map Limited | > | | B | | |
# pos 44
field MAX_P_LMT | Maximum Pressure Limit Active | > | | B | | |
# pos 45
field MIN_P_LMT | Minimum Pressure Limit Active | > | | B | | |
# pos 46
field MAX_S_LMT | Maximum Speed Limit Active | > | | B | | |
# pos 47
field LPMAX_LMT | LP Maximum Limit Active | > | | B | | |
# pos 48
field LPMIN_LMT | LP Minimum Limit Active | > | | B | | |
# pos 49
field HPMAX_LMT | HP Maximum Limit Active | > | | B | | |
# pos 50
field HPMIN_LMT | HP Minimum Limit Active | > | | B | | |
# pos 51
field MINFW_LMT | Minimum Flow Limit Active | > | | B | | |
# pos 52
field K_ILLEGAL | Illegal Coefficients | > | | B | | |
end

template SAMP_BTUNE PROCESS
description Boolean Sample and Tune Block
generator gen_samp_btune
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field SAMP_BTUNE | Tunable Value | > | | B | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN | Value to Sample | < | NTCW | B | | | !
# pos 4
field TUNE | Tunable | : | T | B | | | !
# pos 5
field SAMPLE | Sample on Rising Edge | < | NTCW | B | | | !
# pos 6
field VOLATILE | Volatile | : | | B | FALSE | | #
# pos 7
field EDGE | Sample Edge | = | | B | | |
end

template SAMP_CTUNE PROCESS
description String Sample and Tune Block
generator gen_samp_ctune
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field SAMP_CTUNE | Tunable Value | > | | C | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN | Value to Sample | < | N | C | | | !
# pos 4
field TUNE | Tunable | : | T | C | | | !
# pos 5
field SAMPLE | Sample on Rising Edge | < | NTCW | B | | | !
# pos 6
field VOLATILE | Volatile | : | | B | FALSE | | #
# pos 7
field EDGE | Sample Edge | = | | B | | |
string_tunable
end

template SAMP_HOLD PROCESS
description Sample and Hold Block
generator gen_samp_hold
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field TRIGGER | Trigger | < | NTCW | B | | | !
# pos 3
field EDGE | Trigger Seen | = | | B | | |
# pos 4
group RPT | Sampled Values | | | | | | | 0 | 9999
  field IN_ | Input | < | NTCW | A | | | !
  field OUT_ | Held Output | > | | A | | |
endgroup
state
end

template SAMP_ITUNE PROCESS
description Integer Sample and Tune Block
generator gen_samp_itune
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field SAMP_ITUNE | Tunable Value | > | | I | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN | Value to Sample | < | NTCW | I | | | !
# pos 4
field ENBL_ENTER | Enable Enter | < | NTCW | B | | | !
# pos 5
field TUNE | Tunable | : | T | I | | | !
# pos 6
field LO_LIM | Low Limit | < | NTCW | I | | | !
# pos 7
field HI_LIM | High Limit | < | NTCW | I | | | !
# pos 8
field SAMPLE | Sample on Rising Edge | < | NTCW | B | | | !
# pos 9
field VOLATILE | Volatile | : | | B | FALSE | | #
# pos 10
field LIMITED | Tunable Limited | > | | B | | |
# pos 11
field EN_ENT_OUT | Enable Enter Output | > | | B | | |
# pos 12
field LO_LIM_OUT | Low Limit Output | > | | I | | |
# pos 13
field HI_LIM_OUT | High Limit Output | > | | I | | |
# pos 14
field EDGE | Sample Edge | = | | B | | |
state
end

template SAMP_TUNE PROCESS
description Analog Sample and Tune Block
generator gen_samp_tune
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field SAMP_TUNE | Tunable Value | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN | Value to Sample | < | NTCW | A | | | !
# pos 4
field ENBL_ENTER | Enable Enter | < | NTCW | B | | | !
# pos 5
field TUNE | Tunable | : | T | A | | | !
# pos 6
field LO_LIM | Low Limit | < | NTCW | A | | | !
# pos 7
field HI_LIM | High Limit | < | NTCW | A | | | !
# pos 8
field SAMPLE | Sample on Rising Edge | < | NTCW | B | | | !
# pos 9
field LIMITED | Tunable Limited | > | | B | | |
# pos 10
field VOLATILE | Volatile | : | | B | FALSE | | #
# pos 11
field EN_ENT_OUT | Enable Enter Output | > | | B | | |
# pos 12
field LO_LIM_OUT | Low Limit Output | > | | A | | |
# pos 13
field HI_LIM_OUT | High Limit Output | > | | A | | |
# pos 14
field EDGE | Sample Edge | = | | B | | |
state
end

template SFC_STEP PROCESS
description Sequential Function Chart Block
generator gen_sfc_step
takes INIT any_case
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field DESCR | Step Description | : | | C | | | #
# pos 2
field SFC_STEP | Step Active | > | | B | | |
# pos 3
field ACTIVETIME | Seconds Step Active | > | | A | | |
# pos 4
field INIT | State at Start Up | : | | "ACTIVE","INACTIVE" | "INACTIVE" | | #
# pos 5
group RPTs | Select Inputs | | | | | | | 1 | 999
  field SF_SEL_ | Selected by Step | < | NTCW | B | | | !
endgroup
# pos 6
group RPTt | Transitions | | | | | | | 1 | 999
  field T_COND_ | Transition Condition | < | NTCW | B | | | !
  field TRAN_ | Transition Output | > | | B | | |
endgroup
# pos 7
field TRAN_INT | Step Stays Active | = | | B | | |
state
unordered_output SFC_STEP
end

template SYNCHRO PROCESS
description Synchronizer block for Power Control
generator gen_synchro
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field SYNC_DIS | Disable Mode | < | NTCW | B | FALSE | | #
# pos 2
field SYNC_RUN | Run Mode | < | NTCW | B | FALSE | | #
# pos 3
field SYNC_CHECK | Check Mode | < | NTCW | B | FALSE | | #
# pos 4
field SYNC_PER | Permissive Mode | < | NTCW | B | FALSE | | #
# pos 5
field MODE_OUT | Mode (1 Disable, 2 Check, 3 Run, 4 Permissive, 5 None) | > | | I | | |
# pos 6
field STATE_OUT | Synchronizer State | > | | I | | |
# pos 7
field TMP_RST | Not Used | = | | B | | |
# pos 8
field GEN_VOLT | Generator Voltage | < | NTCW | A | | | !
# pos 9
field BUS_VOLT | Bus Voltage | < | NTCW | A | | | !
# pos 10
field GEN_FREQ | Generator Frequency | < | NTCW | A | | | !
# pos 11
field BUS_FREQ | Bus Frequency | < | NTCW | A | | | !
# pos 12
field GEN_PHASE | Generator Phase (Rad) | < | NTCW | A | | (-3.142 3.142) | !
# pos 13
field BUS_PHASE | Bus Phase (Rad) | < | NTCW | A | | (-3.142 3.142) | !
# pos 14
field DEAD_GEN | Dead Generator | < | NTCW | B | | | !
# pos 15
field DEAD_BUS | Dead Bus | < | NTCW | B | | | !
# pos 16
field VOLT_OK | Generator Voltage OK | < | NTCW | B | | | !
# pos 17
field MAN_OPEN | Manual Open | < | NTCW | B | FALSE | | #
# pos 18
field BKR_AUX | Breaker Auxiliary Switch | < | NTCW | B | | | !
# pos 19
field CLOSE_BKR | Close Breaker | > | | B | | |
# pos 20
field OPEN_BKR | Open Breaker | > | | B | | |
# pos 21
field TOKEN_IN | Token Status | < | NTCW | B | FALSE | | #
# pos 22
field REQ_TOKEN | Token Request | > | | B | | |
# pos 23
field RAISE_SPD | Raise Speed | > | | B | | |
# pos 24
field LOWER_SPD | Lower Speed | > | | B | | |
# pos 25
field RAISE_VOLT | Raise Voltage | > | | B | | |
# pos 26
field LOWER_VOLT | Lower Voltage | > | | B | | |
# pos 27
field SPEED_BIAS | Speed Bias | > | | A | | |
# pos 28
field VOLT_BIAS | Voltage Bias | > | | A | | |
# pos 29
field SYNCSCOPE | Synchroscope | > | | A | | |
# pos 30
field SYNC_TO | Synchronizing Timeout | > | | B | | |
# pos 31
field CLOSE_FLT | Close Fault | > | | B | | |
# pos 32
field DWELL | Dwell (Millisec) | < | NTCW | I | 0 | (0 5000) | #
# pos 33
field BKR_DLY | Breaker Delay (Sec) | < | NTCW | A | 0.1 | (0.01 5.0) | #
# pos 34
field BKR_TYPE | Breaker Type (1 Breaker, 2 Contactor) | < | NTCW | I | 1 | (1 2) | #
# pos 35
field CB_HLD_TM | Breaker Hold Time (Sec) | < | NTCW | A | 1.0 | (0.1 5.0) | #
# pos 36
field CLOSE_ATT | Close Attempts | < | NTCW | I | 1 | (1 20) | #
# pos 37
field DB_CLOSURE | Dead Bus Closure Enable | < | NTCW | B | FALSE | | #
# pos 38
field SLIP_WIN | Slip Window (Hz) | < | NTCW | A | 0.05 | (0.0 1.0) | #
# pos 39
field PHASE_WIN | Phase Window (Deg) | < | NTCW | A | 10.0 | (2.0 20.0) | #
# pos 40
field RECLS_DLY | Reclose Delay (Sec) | < | NTCW | I | 30 | (2 1200) | #
# pos 41
field SYNC_GAIN | Synchronizing Gain | < | NTCW | A | 0.01 | (0.01 100.0) | #
# pos 42
field SYNC_STAB | Synchronizing Stability | < | NTCW | A | 1.0 | (0.0 20.0) | #
# pos 43
field SYNC_TM | Synchronizing Timeout (Sec) | < | NTCW | I | 0 | (0 1200) | #
# pos 44
field VOLT_MATCH | Voltage Matching | < | NTCW | B | TRUE | | #
# pos 45
field VOLT_WIND | Voltage Window (Percent) | < | NTCW | A | 1.0 | (0.1 10.0) | #
# pos 46
field SYNC_TYPE | Synchronizing Type (1 Phase, 2 Slip) | < | NTCW | I | 1 | (1 2) | #
# pos 47
field SLIP_F_REF | Slip Frequency Reference (Hz) | < | NTCW | A | 0.05 | (-0.25 0.25) | #
# pos 48
field VOLT_RAMP | Voltage Ramp Time (Sec) | < | NTCW | A | 60.0 | (1.0 600.0) | #
# pos 49
field AUTO_RESNC | Auto Resynchronize | < | NTCW | B | FALSE | | #
end

template S_COMPARE PROCESS
description String Compare Block
generator gen_s_compare
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field EQ | Strings Equal | > | | B | | |
# pos 2
field IN_1 | First String | < | N | C | | | !
# pos 3
field IN_2 | Second String | < | N | C | | | !
string_tunable
end

template S_LIST PROCESS
description String List block
generator gen_s_list
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
group RPT | List | | | | | | | 1 | 999
  field IN_ | Input | < | N | C | | | !
  field LIST_ | List Output | > | | C | | |
endgroup
string_tunable
end

template S_MUX_N_1 PROCESS
description String Multiplexer Many to 1
generator gen_s_mux_n_1
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field S_MUX_N_1 | Selected String | > | | C | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field SEL | Selector | < | NTCW | I | | (1 5000) | !
# pos 4
group RPT | Input Values | | | | | | | 2 | 5000
  field IN_ | String Input | < | N | C | | | !
endgroup
string_tunable
end

template S_MUX_S_N PROCESS
description String Multiplexer Select in to N Out
generator gen_s_mux_s_n
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
group RPTin | Inputs | | | | | | | 1 | 5000
  field SEL_ | Output Selector | < | NTCW | I | | (1 5000) | !
  field IN_ | String Input | < | N | C | | | !
endgroup
# pos 3
group RPTout | Outputs | | | | | | | 1 | 5000
  field DFLT_ | Default String | < | N | C | "" | | #
  field OUT_ | String Output | > | | C | | |
endgroup
string_tunable
end

template S_NAME PROCESS
description String Name Block
generator gen_s_name
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field S_NAME | String Output | > | | C | | |
# pos 2
field IN | String Input | < | N | C | | | !
string_tunable
end

template S_SW PROCESS
description String Switch Block
generator gen_s_sw
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field S_SW | String Output | > | | C | | |
# pos 2
field CTRL | Switch Control | < | NTCW | B | | | !
# pos 3
field NC | String when CTRL is FALSE | < | N | C | | | !
# pos 4
field NO | String when CTRL is TRUE | < | N | C | | | !
string_tunable
end

template T3_SEQ PROCESS
description Timer Redundancy Management
generator gen_t3_seq
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field T3_SEQ | Voted Time | > | | T | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN_1 | Time Input 1 | < | NTCW | T | | | !
# pos 4
field HW_FLT_1 | Input 1 Hardware Fault | < | NTCW | B | FALSE | | #
# pos 5
field DISABLE_1 | Input 1 Disable | < | NTCW | B | FALSE | | #
# pos 6
field IN_2 | Time Input 2 | < | NTCW | T | | | !
# pos 7
field HW_FLT_2 | Input 2 Hardware Fault | < | NTCW | B | FALSE | | #
# pos 8
field DISABLE_2 | Input 2 Disable | < | NTCW | B | FALSE | | #
# pos 9
field IN_3 | Time Input 3 | < | NTCW | T | | | !
# pos 10
field HW_FLT_3 | Input 3 Hardware Fault | < | NTCW | B | FALSE | | #
# pos 11
field DISABLE_3 | Input 3 Disable | < | NTCW | B | FALSE | | #
# pos 12
field ALLGOOD_EQ | Equation with Three Good Inputs | < | NTCW | I | 1 | (1 3) | #
# pos 13
field MAXDIFF_SP | Maximum Difference | < | NTCW | T | | | !
# pos 14
field ALM_DLY | Difference Alarm Delay (Millisec) | < | NTCW | A | | | !
# pos 15
field MAXDIFF2EQ | Equation after Difference Failure (Two Left) | < | NTCW | I | 2 | (1 3) | #
# pos 16
field MAXDIFF3EQ | Equation after Difference Failure (Three Left) | < | NTCW | I | 1 | (1 3) | #
# pos 17
field TWOGOOD_EQ | Equation with One Input Failed | < | NTCW | I | 2 | (1 3) | #
# pos 18
field ALLFAIL_EQ | Output when All Inputs Failed | < | NTCW | T | | | !
# pos 19
field SPREAD | Spread of Inputs | > | | T | | |
# pos 20
field VALUE_1 | Input 1 Value | > | | T | | |
# pos 21
field MAXDIFF_1 | Input 1 Difference Fault | > | | B | | |
# pos 22
field VALUE_2 | Input 2 Value | > | | T | | |
# pos 23
field MAXDIFF_2 | Input 2 Difference Fault | > | | B | | |
# pos 24
field VALUE_3 | Input 3 Value | > | | T | | |
# pos 25
field MAXDIFF_3 | Input 3 Difference Fault | > | | B | | |
# pos 26
field MAXDIFF_AL | Difference Alarm | > | | B | | |
# pos 27
field ALL_FLT | All Inputs Failed | > | | B | | |
# pos 28
field NUM_GOOD | Number of Good Inputs | > | | I | | |
# pos 29
field RST | Reset | < | NTCW | B | | | !
# pos 30
field RST_TEMP | Not Used | = | | B | | |
# pos 31
field TEMP_TIME1 | Alarm Timer 1 | = | | A | | |
# pos 32
field TEMP_TIME2 | Alarm Timer 2 | = | | A | | |
# pos 33
field TEMP_TIME3 | Alarm Timer 3 | = | | A | | |
help Equations: 1 = Median, 2 = Highest (HSS), 3 = Lowest (LSS)
end

template TC_MON PROCESS
description Thermocouple Monitor Block
generator gen_tc_mon
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field OVRD | Override | < | NTCW | B | | | !
# pos 3
field RST | Reset Input Faults | < | NTCW | B | | | !
# pos 4
field HI_DELTA | Band above Average | < | NTCW | A | 0.0 | | #
# pos 5
field LO_DELTA | Band below Average | < | NTCW | A | 0.0 | | #
# pos 6
field TC_MON | Average of Accepted Inputs | > | | A | | |
# pos 7
field MED_ENABLE | Compute Median | : | | B | FALSE | | #
# pos 8
field TC_MED | Median of Accepted Inputs | > | | A | | |
# pos 9
field HI_VAL | Highest Accepted Value | > | | A | | |
# pos 10
field HI_NUM | Highest Input Number | > | | I | | |
# pos 11
field LO_VAL | Lowest Accepted Value | > | | A | | |
# pos 12
field LO_NUM | Lowest Input Number | > | | I | | |
# pos 13
field NUM_IN_AVG | Inputs in Average | > | | I | | |
# pos 14
field COUNT | Passes Left of Widened Band | = | | I | | |
# pos 15
field DELTA | Band Widening | = | | A | | |
# pos 16
group RPT | Thermocouple Inputs | | | | | | | 1 | 9999
  field IN_ | Thermocouple Input | < | NTCW | A | | | !
  field FLT_IN_ | External Fault | < | NTCW | B | | | !
  field FLT_OUT_ | Band Fault Latched | > | | B | | |
endgroup
state
end

template T_MAX PROCESS
description Pick Max Timer Value
generator gen_t_max
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field T_MAX | Largest Timer | > | | T | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
group RPT | Timer Inputs | | | | | | | 1 | 100
  field IN_ | Timer Input | < | NTCW | T | | | !
endgroup
end

template T_MUX_N_1 PROCESS
description Timer Multiplexer Many to 1
generator gen_t_mux_n_1
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field T_MUX_N_1 | Selected Timer | > | | T | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field SEL | Selector | < | NTCW | I | | (1 5000) | !
help Input Values
# pos 4
group RPT | Timer Inputs | | | | | | | 2 | 5000
  field IN_ | Timer Input | < | NTCW | T | | | !
endgroup
end

template T_MUX_S_N PROCESS
description Timer Multiplexer Select in to N Out
generator gen_t_mux_s_n
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
group RPTin | Inputs | | | | | | | 1 | 200
  field SEL_ | Output Selector | < | NTCW | I | | (0 200) | !
  field IN_ | Timer Input | < | NTCW | T | | | !
endgroup
# pos 3
group RPTout | Outputs | | | | | | | 1 | 200
  field DFLT_ | Default Timer | < | NTCW | T | 0.0 | | #
  field OUT_ | Timer Output | > | | T | | |
endgroup
end

template T_NAME PROCESS
description Time Name Block
generator gen_t_name
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field T_NAME | Time Output | > | | T | | |
# pos 2
field IN | Time Input | < | NTCW | T | | (0:0:0 23:59:59) | !
end

template T_SW PROCESS
description Time Switch Block
generator gen_t_sw
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field T_SW | Time Output | > | | T | | |
# pos 2
field CTRL | Switch Control | < | NTCW | B | | | !
# pos 3
field NC | Time when CTRL is FALSE | < | NTCW | T | | | !
# pos 4
field NO | Time when CTRL is TRUE | < | NTCW | T | | | !
end

template T_TO_AN PROCESS
description Time to Analog Conversion Block
generator gen_t_to_an
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field T_TO_AN | Seconds | > | | A | | |
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 3
field IN | Time Input | < | NTCW | T | | | !
end

template T_TO_HMS PROCESS
description Time to Date and Time of Day Block
generator gen_t_to_hms
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field YEAR | Year | > | | A | | |
# pos 3
field MONTH | Month | > | | A | | |
# pos 4
field DAY | Day | > | | A | | |
# pos 5
field HOUR | Hour | > | | A | | |
# pos 6
field MIN | Minute | > | | A | | |
# pos 7
field SEC | Second | > | | A | | |
# pos 8
field MICROSEC | Microseconds | > | | A | | |
# pos 9
field IN | Time Input (Seconds since 1970) | < | NTCW | T | | | !
end

template UD_COUNTER PROCESS
description Up Down Counter Block
generator gen_ud_counter
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field INPUT | Count Direction (TRUE Up) | < | NTCW | B | | | !
# pos 3
field THRESHOLD | Threshold | < | NTCW | I | | | !
# pos 4
field COUNT_UP_V | Count Up Step | < | NTCW | I | 0 | (0 32767) | #
# pos 5
field COUNT_DN_V | Count Down Step | < | NTCW | I | 0 | (0 32767) | #
# pos 6
field FORCE_ON | Force Count to Threshold | < | NTCW | B | FALSE | | #
# pos 7
field FORCE_OFF | Force Count to 0 | < | NTCW | B | FALSE | | #
# pos 8
field UD_COUNTER | Counter Output | > | | B | | |
# pos 9
field ACCUM_VAL | Count | > | | I | | |
# pos 10
field COUNT_AT_0 | Count is 0 | > | | B | | |
state
end

template ZMINUS1 PROCESS
description Unit Delay Block
generator gen_zminus1
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field ZMINUS1 | Delayed Output | > | | A | | |
# pos 2
field FEEDBACK | Input / Loop Breaker | < | NTCW | A | | | !
state
order delay
end

template ZMINUS1_B PROCESS
description Boolean Unit Delay Block
generator gen_zminus1_b
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field ZMINUS1_B | Delayed Output | > | | B | | |
# pos 2
field FEEDBACK | Input / Loop Breaker | < | NTCW | B | | | !
state
order delay
end

template ZMINUS1_I PROCESS
description Integer Unit Delay Block
generator gen_zminus1_i
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
# pos 1
field ZMINUS1_I | Delayed Output | > | | I | | |
# pos 2
field FEEDBACK | Input / Loop Breaker | < | NTCW | I | | | !
state
order delay
end
