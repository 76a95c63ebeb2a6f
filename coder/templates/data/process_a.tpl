# Block templates of category PROCESS, first half (ACCUM .. I_SW).
# Notes on every inferred entry: ../notes/process_a.md

template ACCUM PROCESS
    description Accumulator Block
generator gen_accum
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field ENBL | Accumulation Enable | < | NTCW | B |  |  | !
    # pos 2
    field INIT_VAL | Value of the outputs after a reset | < | NTCW | A | 0.0 |  | #
    # pos 3
    field RST | Reset | < | NTCW | B | FALSE |  | #
    # pos 4
    field ELAP_TIME | Elapsed accumulation time | > | X | T |  |  | #
    # pos 5
    field ELAP_TEMP | Seconds of the running second | = | X | A |  |  | #
    # pos 6
    group RPT | Accumulated inputs |  |  |  |  |  |  | 1 | 99
        # member 0
        field IN_ | Input (rate per time base) | < | NTCW | A |  |  | !
        # member 1
        field TM_BASE_ | Time base of the input | : | C | "SEC","MIN","HR","RG" | "HR" |  | #
        # member 2
        field OUT_ | Accumulated value | > | X | A |  |  | #
    endgroup
state
end

template AO_FORCE PROCESS
    description Analog Output Hardware Force Block
generator gen_ao_force
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field AO_FORCE | Forced or live output | > | X | A |  |  | #
    # pos 2
    field FRC | Force mode active | > | X | B |  |  | #
    # pos 3
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 4
    field IN | Block Input (live signal) | < | NTCW | A |  |  | !
    # pos 5
    field FINH | Forcing Inhibit | < | NTCW | B | FALSE |  | #
    # pos 6
    field FME | Force Mode Enable (level) | < | NTCW | B | FALSE |  | #
    # pos 7
    field TUNE | Forcing Value | < | NTCW | A |  |  | !
    # pos 8
    field RATE | Ramp-back rate (units per second) | < | NTCW | A | 100000.0 |  | #
    # pos 9
    field T_FME | Previous FME | = | X | B |  |  | #
    # pos 10
    field A_TEMP1 | Value being ramped | = | X | A |  |  | #
    # pos 11
    field I_TEMP1 | Ramp direction: 0 none, 1 down, 2 up | = | X | I |  |  | #
state
end

template A_2_RM PROCESS
    description Analog Two Input Redundancy Management
generator gen_a_2_rm
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field A_2_RM | Selected value | > | X | A |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field SPREAD | Absolute difference of the good inputs | > | X | A |  |  | #
    # pos 4
    field VALUE_1 | Copy of IN_1 | > | X | A |  |  | #
    # pos 5
    field VALUE_2 | Copy of IN_2 | > | X | A |  |  | #
    # pos 6
    field MAXDIFF_AL | Difference alarm (latched) | > | X | B |  |  | #
    # pos 7
    field IN_1_FLT | Input 1 failed (latched) | > | X | B |  |  | #
    # pos 8
    field IN_2_FLT | Input 2 failed (latched) | > | X | B |  |  | #
    # pos 9
    field ALL_FLT | Both inputs failed (latched) | > | X | B |  |  | #
    # pos 10
    field IN_1 | Input 1 | < | NTCW | A |  |  | !
    # pos 11
    field FLT_1 | External fault of input 1 | < | NTCW | B | FALSE |  | #
    # pos 12
    field DISABLE_1 | Input 1 disabled | < | NTCW | B | FALSE |  | #
    # pos 13
    field IN_2 | Input 2 | < | NTCW | A |  |  | !
    # pos 14
    field FLT_2 | External fault of input 2 | < | NTCW | B | FALSE |  | #
    # pos 15
    field DISABLE_2 | Input 2 disabled | < | NTCW | B | FALSE |  | #
    # pos 16
    field NORMAL_EQ | Selection while all is well | : | C | "MEDIAN","LSS","HSS","AVG" | "HSS" |  | #
    # pos 17
    field MAXDIFF_EQ | Selection while the difference alarm stands | : | C | "MEDIAN","LSS","HSS","AVG" | "HSS" |  | #
    # pos 18
    field MAXDIFF_SP | Difference set point | < | NTCW | A |  |  | !
    # pos 19
    field ALLFAIL_EQ | Output when both inputs failed | < | NTCW | A | 0.0 |  | #
    # pos 20
    field ALM_DLY | Fault and alarm delay (ms) | < | NTCW | A | 0.0 |  | #
    # pos 21
    field FAILONRATE | Use rate detection | < | NTCW | B | FALSE |  | #
    # pos 22
    field FAILRATESP | Rate limit (units per second) | < | NTCW | A | 0.0 |  | #
    # pos 23
    field LO_SP | Low fail set point | < | NTCW | A | 0.0 |  | #
    # pos 24
    field HI_SP | High fail set point | < | NTCW | A | 0.0 |  | #
    # pos 25
    field OVRD_LO | Override low-fail detection | < | NTCW | B | FALSE |  | #
    # pos 26
    field OVRD_HI | Override high-fail detection | < | NTCW | B | FALSE |  | #
    # pos 27
    field RST | Reset of the latched outputs | < | NTCW | B | FALSE |  | #
    # pos 28
    field LO_DLY_1 | Low fault delay of input 1 (ms) | = | X | A |  |  | #
    # pos 29
    field HI_DLY_1 | High fault delay of input 1 (ms) | = | X | A |  |  | #
    # pos 30
    field LO_DLY_2 | Low fault delay of input 2 (ms) | = | X | A |  |  | #
    # pos 31
    field HI_DLY_2 | High fault delay of input 2 (ms) | = | X | A |  |  | #
    # pos 32
    field DLY_DIFF | Difference alarm delay (ms) | = | X | A |  |  | #
    # pos 33
    field X0_1 | Previous input 1 of the rate filter | = | X | A |  |  | #
    # pos 34
    field X0_2 | Previous input 2 of the rate filter | = | X | A |  |  | #
    # pos 35
    field X1_1 | Filtered input 1 | = | X | A |  |  | #
    # pos 36
    field X1_2 | Filtered input 2 | = | X | A |  |  | #
state
end

template A_3_RM PROCESS
    description Analog Redundancy Management
generator gen_a_3_rm
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field A_3_RM | Output value | > | X | A |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field IN_1 | Input 1 | < | NTCW | A |  |  | !
    # pos 4
    field HW_FLT_1 | Hardware fault of input 1 | < | NTCW | B | FALSE |  | #
    # pos 5
    field DISABLE_1 | Input 1 disabled | < | NTCW | B | FALSE |  | #
    # pos 6
    field IN_2 | Input 2 | < | NTCW | A |  |  | !
    # pos 7
    field HW_FLT_2 | Hardware fault of input 2 | < | NTCW | B | FALSE |  | #
    # pos 8
    field DISABLE_2 | Input 2 disabled | < | NTCW | B | FALSE |  | #
    # pos 9
    field IN_3 | Input 3 | < | NTCW | A |  |  | !
    # pos 10
    field HW_FLT_3 | Hardware fault of input 3 | < | NTCW | B | FALSE |  | #
    # pos 11
    field DISABLE_3 | Input 3 disabled | < | NTCW | B | FALSE |  | #
    help Equation codes: 1 = MEDIAN
    help 2 = HSS (high select)
    help 3 = LSS (low select)
    help 4 = AVERAGE
    # pos 12
    field ALLGOOD_EQ | Equation with three good inputs | < | NTCW | I | 1 | (1 4) | #
    # pos 13
    field MAXDIFF_SP | Maximum difference | < | NTCW | A |  |  | !
    # pos 14
    field ALM_DLY | Delay of MAXDIFF_AL (ms) | < | NTCW | A |  |  | !
    # pos 15
    field MAXDIFF2EQ | Equation after a difference failure | < | NTCW | I | 2 | (1 4) | #
    # pos 16
    field MAXDIFF3EQ | Equation after a difference failure | < | NTCW | I | 1 | (1 4) | #
    # pos 17
    field TWOGOOD_EQ | Equation with one sensor failed | < | NTCW | I | 2 | (1 4) | #
    # pos 18
    field ALLFAIL_EQ | Output when all sensors failed | < | NTCW | A |  |  | !
    # pos 19
    field SPREAD | Absolute difference of maximum and minimum | > | X | A |  |  | #
    # pos 20
    field VALUE_1 | Value passed on for input 1 | > | X | A |  |  | #
    # pos 21
    field MAXDIFF_1 | Maximum difference exceeded on input 1 | > | X | B |  |  | #
    # pos 22
    field VALUE_2 | Value passed on for input 2 | > | X | A |  |  | #
    # pos 23
    field MAXDIFF_2 | Maximum difference exceeded on input 2 | > | X | B |  |  | #
    # pos 24
    field VALUE_3 | Value passed on for input 3 | > | X | A |  |  | #
    # pos 25
    field MAXDIFF_3 | Maximum difference exceeded on input 3 | > | X | B |  |  | #
    # pos 26
    field MAXDIFF_AL | Maximum-difference alarm | > | X | B |  |  | #
    # pos 27
    field ALL_FLT | All sensors failed | > | X | B |  |  | #
    # pos 28
    field NUM_GOOD | Number of good sensors | > | X | I |  |  | #
    # pos 29
    field RST | Reset | < | NTCW | B |  |  | !
    # pos 30
    field RST_TEMP |  | = | X | B |  |  | #
    # pos 31
    field TEMP_TIME1 | Timer | = | X | A |  |  | #
    # pos 32
    field TEMP_TIME2 | Timer | = | X | A |  |  | #
    # pos 33
    field TEMP_TIME3 | Timer | = | X | A |  |  | #
state
end

template A_COMPARE PROCESS
    description Analog Compare Block
generator gen_a_compare
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field A_COMPARE | IN_1 at or above IN_2 (with hysteresis) | > | X | B |  |  | #
    # pos 2
    field A_EQUAL | IN_1 equals IN_2 | > | X | B |  |  | #
    # pos 3
    field IN_1 | Input 1 | < | NTCW | A |  |  | !
    # pos 4
    field IN_2 | Input 2 | < | NTCW | A | 0.0 |  | #
    # pos 5
    field HYSTER | Hysteresis | < | NTCW | A | 0.0 |  | #
state HYSTER
end

template A_DEADBAND PROCESS
    description Analog Deadband Block
generator gen_a_deadband
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field A_DEADBAND | REF held within IN +/- HALF_DB | > | X | A |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field IN | Centre of the window | < | NTCW | A |  |  | !
    # pos 4
    field REF | Reference value | < | NTCW | A | 0.0 |  | #
    # pos 5
    field HALF_DB | Half deadband width | < | NTCW | A |  |  | !
end

template A_FORCE PROCESS
    description Analog I/O Forcing block
generator gen_a_force
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field A_FORCE | Forced or live output | > | X | A |  |  | #
    # pos 2
    field FRC | Force mode active | > | X | B |  |  | #
    # pos 3
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 4
    field IN | Block Input (live signal) | < | NTCW | A |  |  | !
    # pos 5
    field FINH | Forcing Inhibit | < | NTCW | B |  |  | !
    # pos 6
    field FMD | Force Mode Toggle (pulse) | < | NTCW | B |  |  | !
    # pos 7
    field T_FMD | Previous FMD | = | X | B |  |  | #
    # pos 8
    field TUNE | Forcing Value (tunable) | : | TC | A |  |  | !
state
end

template A_LIMITER PROCESS
    description Analog Limiter Block
generator gen_a_limiter
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field A_LIMITER | Limited value | > | X | A |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field IN | Input | < | NTCW | A |  |  | !
    # pos 4
    field IN_LOW | Low limit | < | NTCW | A |  |  | !
    # pos 5
    field IN_HI | High limit | < | NTCW | A |  |  | !
end

template A_LIST PROCESS
    description Analog I/O List block
generator gen_a_list
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    group RPT | List entries |  |  |  |  |  |  | 1 | 999
        # member 0
        field IN_ | Input | < | NTCW | A |  |  | !
        # member 1
        field LIST_ | List output | > | X | A |  |  | #
    endgroup
end

template A_MAX PROCESS
    description Analog Maximum Block
generator gen_a_max
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field A_MAX | Larger input | > | X | A |  |  | #
    # pos 2
    field IN_1 | Input 1 | < | NTCW | A |  |  | !
    # pos 3
    field IN_2 | Input 2 | < | NTCW | A |  |  | !
end

template A_MIN PROCESS
    description Analog Minimum Block
generator gen_a_min
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field A_MIN | Smaller input | > | X | A |  |  | #
    # pos 2
    field IN_1 | Input 1 | < | NTCW | A |  |  | !
    # pos 3
    field IN_2 | Input 2 | < | NTCW | A |  |  | !
end

template A_MONITOR PROCESS
    description Analog Monitor Block
generator gen_a_monitor
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field MON_VAL | Monitored value | < | NTCW | A |  |  | !
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field HI_LIM | High limit | < | NTCW | A |  |  | !
    # pos 4
    field HI_EXCEED | High limit exceeded (latched) | > | X | B |  |  | #
    # pos 5
    field HI_ACTUAL | Highest value seen | > | X | A |  |  | #
    # pos 6
    field LO_LIM | Low limit | < | NTCW | A |  |  | !
    # pos 7
    field LO_EXCEED | Low limit exceeded (latched) | > | X | B |  |  | #
    # pos 8
    field LO_ACTUAL | Lowest value seen | > | X | A |  |  | #
    # pos 9
    field RST | Reset | < | NTCW | B | FALSE |  | #
state
end

template A_MUX_HSS PROCESS
    description Analog Multiplexer Highest Selected
generator gen_a_mux_hss
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field A_MUX_HSS | Selected input | > | X | A |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field INT_SEL | Number of the selected input (0: DEFAULT) | > | X | I |  |  | #
    # pos 4
    field DEFAULT | Output when no input is selected | < | NTCW | A | 0.0 |  | #
    # pos 5
    group RPT | Inputs |  |  |  |  |  |  | 1 | 5000
        # member 0
        field IN_ | Input value | < | NTCW | A |  |  | !
        # member 1
        field SEL_ | Input selected | < | NTCW | B |  |  | !
    endgroup
end

template A_MUX_N_1 PROCESS
    description Analog Multiplexer Many to 1
generator gen_a_mux_n_1
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field A_MUX_N_1 | Selected input | > | X | A |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field SEL | Number of the input to pass | < | NTW | I |  | (1 5000) | !
    # pos 4
    group RPT | Inputs |  |  |  |  |  |  | 2 | 5000
        # member 0
        field IN_ | Input value | < | NTCW | A |  |  | !
    endgroup
end

template A_MUX_S_N PROCESS
    description Analog Multiplexer Select in to N Out
generator gen_a_mux_s_n
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    group RPTin | Inputs |  |  |  |  |  |  | 1 | 200
        # member 0
        field SEL_ | Number of the output for IN_ (0: none) | < | NTCW | I |  | (0 200) | !
        # member 1
        field IN_ | Input value | < | NTCW | A |  |  | !
    endgroup
    # pos 3
    group RPTout | Outputs |  |  |  |  |  |  | 1 | 200
        # member 0
        field DFLT_ | Default value of the output | < | NTCW | A | 0.0 |  | #
        # member 1
        field OUT_ | Output | > | X | A |  |  | #
    endgroup
state
end

template A_NAME PROCESS
    description Analog Name Block
generator gen_a_name
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field A_NAME | Output | > | X | A |  |  | #
    # pos 2
    field IN | Input | < | NTCW | A |  |  | !
end

template A_SW PROCESS
    description Analog Switch Block
generator gen_a_sw
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field A_SW | NO while CTRL is TRUE, else NC | > | X | A |  |  | #
    # pos 2
    field CTRL | Switch Control | < | NTCW | B |  |  | !
    # pos 3
    field NC | Value while CTRL is FALSE | < | NTCW | A |  |  | !
    # pos 4
    field NO | Value while CTRL is TRUE | < | NTCW | A |  |  | !
end

template A_SW_REV PROCESS
    description Analog Reverse Switch Block
generator gen_a_sw_rev
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field CTRL | Switch Control (TRUE: IN to NO) | < | NTCW | B |  |  | !
    # pos 2
    field DFLT | Value of the output not receiving IN | < | NTCW | A |  |  | !
    # pos 3
    field IN | Input | < | NTCW | A |  |  | !
    # pos 4
    field NC | IN while CTRL is FALSE, else DFLT | > | X | A |  |  | #
    # pos 5
    field NO | IN while CTRL is TRUE, else DFLT | > | X | A |  |  | #
end

template A_TO_16B PROCESS
    description Analog to 16 Booleans Block
generator gen_a_to_16b
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    field SENSE | Bit order (LSB: boolean 1 is bit 0) | : | C | "MSB","LSB" | "LSB" |  | #
    # pos 3
    group RPT | Unpacked words |  |  |  |  |  |  | 1 | 9999
        # member 0
        field IN_ | Word to unpack | < | NTCW | A |  |  | !
        # member 1
        field COM_1_ | Comment | : | C | C |  |  | #
        # member 2
        field OUT_1_ | Boolean 1 | > | X | B |  |  | #
        # member 3
        field COM_2_ | Comment | : | C | C |  |  | #
        # member 4
        field OUT_2_ | Boolean 2 | > | X | B |  |  | #
        # member 5
        field COM_3_ | Comment | : | C | C |  |  | #
        # member 6
        field OUT_3_ | Boolean 3 | > | X | B |  |  | #
        # member 7
        field COM_4_ | Comment | : | C | C |  |  | #
        # member 8
        field OUT_4_ | Boolean 4 | > | X | B |  |  | #
        # member 9
        field COM_5_ | Comment | : | C | C |  |  | #
        # member 10
        field OUT_5_ | Boolean 5 | > | X | B |  |  | #
        # member 11
        field COM_6_ | Comment | : | C | C |  |  | #
        # member 12
        field OUT_6_ | Boolean 6 | > | X | B |  |  | #
        # member 13
        field COM_7_ | Comment | : | C | C |  |  | #
        # member 14
        field OUT_7_ | Boolean 7 | > | X | B |  |  | #
        # member 15
        field COM_8_ | Comment | : | C | C |  |  | #
        # member 16
        field OUT_8_ | Boolean 8 | > | X | B |  |  | #
        # member 17
        field COM_9_ | Comment | : | C | C |  |  | #
        # member 18
        field OUT_9_ | Boolean 9 | > | X | B |  |  | #
        # member 19
        field COM_10_ | Comment | : | C | C |  |  | #
        # member 20
        field OUT_10_ | Boolean 10 | > | X | B |  |  | #
        # member 21
        field COM_11_ | Comment | : | C | C |  |  | #
        # member 22
        field OUT_11_ | Boolean 11 | > | X | B |  |  | #
        # member 23
        field COM_12_ | Comment | : | C | C |  |  | #
        # member 24
        field OUT_12_ | Boolean 12 | > | X | B |  |  | #
        # member 25
        field COM_13_ | Comment | : | C | C |  |  | #
        # member 26
        field OUT_13_ | Boolean 13 | > | X | B |  |  | #
        # member 27
        field COM_14_ | Comment | : | C | C |  |  | #
        # member 28
        field OUT_14_ | Boolean 14 | > | X | B |  |  | #
        # member 29
        field COM_15_ | Comment | : | C | C |  |  | #
        # member 30
        field OUT_15_ | Boolean 15 | > | X | B |  |  | #
        # member 31
        field COM_16_ | Comment | : | C | C |  |  | #
        # member 32
        field OUT_16_ | Boolean 16 | > | X | B |  |  | #
    endgroup
end

template A_TO_INT PROCESS
    description Analog to Integer Block
generator gen_a_to_int
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    group RPT | Conversions |  |  |  |  |  |  | 1 | 9999
        # member 0
        field OUT_ | Integer (saturated, truncated) | > | X | I |  |  | #
        # member 1
        field IN_ | Analog input | < | NTCW | A |  |  | !
    endgroup
end

template A_TO_T PROCESS
    description Analog to Time Block
generator gen_a_to_t
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field A_TO_T | Time | > | X | T |  |  | #
    # pos 2
    field IN | Seconds | < | NTCW | A |  |  | !
end

template B16_TO_A PROCESS
    description 16 Booleans to Analog Block
generator gen_b16_to_a
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    field SENSE | Bit order (LSB: boolean 1 is bit 0) | : | C | "MSB","LSB" | "LSB" |  | #
    # pos 3
    group RPT | Packed words |  |  |  |  |  |  | 1 | 9999
        # member 0
        field OUT_ | Packed word | > | X | A |  |  | #
        # member 1
        field COM_1_ | Comment | : | C | C |  |  | #
        # member 2
        field IN_1_ | Boolean 1 | < | NTCW | B |  |  | #
        # member 3
        field COM_2_ | Comment | : | C | C |  |  | #
        # member 4
        field IN_2_ | Boolean 2 | < | NTCW | B |  |  | #
        # member 5
        field COM_3_ | Comment | : | C | C |  |  | #
        # member 6
        field IN_3_ | Boolean 3 | < | NTCW | B |  |  | #
        # member 7
        field COM_4_ | Comment | : | C | C |  |  | #
        # member 8
        field IN_4_ | Boolean 4 | < | NTCW | B |  |  | #
        # member 9
        field COM_5_ | Comment | : | C | C |  |  | #
        # member 10
        field IN_5_ | Boolean 5 | < | NTCW | B |  |  | #
        # member 11
        field COM_6_ | Comment | : | C | C |  |  | #
        # member 12
        field IN_6_ | Boolean 6 | < | NTCW | B |  |  | #
        # member 13
        field COM_7_ | Comment | : | C | C |  |  | #
        # member 14
        field IN_7_ | Boolean 7 | < | NTCW | B |  |  | #
        # member 15
        field COM_8_ | Comment | : | C | C |  |  | #
        # member 16
        field IN_8_ | Boolean 8 | < | NTCW | B |  |  | #
        # member 17
        field COM_9_ | Comment | : | C | C |  |  | #
        # member 18
        field IN_9_ | Boolean 9 | < | NTCW | B |  |  | #
        # member 19
        field COM_10_ | Comment | : | C | C |  |  | #
        # member 20
        field IN_10_ | Boolean 10 | < | NTCW | B |  |  | #
        # member 21
        field COM_11_ | Comment | : | C | C |  |  | #
        # member 22
        field IN_11_ | Boolean 11 | < | NTCW | B |  |  | #
        # member 23
        field COM_12_ | Comment | : | C | C |  |  | #
        # member 24
        field IN_12_ | Boolean 12 | < | NTCW | B |  |  | #
        # member 25
        field COM_13_ | Comment | : | C | C |  |  | #
        # member 26
        field IN_13_ | Boolean 13 | < | NTCW | B |  |  | #
        # member 27
        field COM_14_ | Comment | : | C | C |  |  | #
        # member 28
        field IN_14_ | Boolean 14 | < | NTCW | B |  |  | #
        # member 29
        field COM_15_ | Comment | : | C | C |  |  | #
        # member 30
        field IN_15_ | Boolean 15 | < | NTCW | B |  |  | #
        # member 31
        field COM_16_ | Comment | : | C | C |  |  | #
        # member 32
        field IN_16_ | Boolean 16 | < | NTCW | B |  |  | #
    endgroup
end

template B32_TO_I PROCESS
    description 32 Booleans to Integer Block
generator gen_b32_to_i
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    field SENSE | Bit order (LSB: boolean 1 is bit 0) | : | C | "MSB","LSB" | "LSB" |  | #
    # pos 3
    field SIZE | Word size in bits | : | C | "16","32" | "32" |  | #
    # pos 4
    group RPT | Packed words |  |  |  |  |  |  | 1 | 9999
        # member 0
        field OUT_ | Packed word | > | X | I |  |  | #
        # member 1
        field COM_1_ | Comment | : | C | C |  |  | #
        # member 2
        field IN_1_ | Boolean 1 | < | NTCW | B |  |  | #
        # member 3
        field COM_2_ | Comment | : | C | C |  |  | #
        # member 4
        field IN_2_ | Boolean 2 | < | NTCW | B |  |  | #
        # member 5
        field COM_3_ | Comment | : | C | C |  |  | #
        # member 6
        field IN_3_ | Boolean 3 | < | NTCW | B |  |  | #
        # member 7
        field COM_4_ | Comment | : | C | C |  |  | #
        # member 8
        field IN_4_ | Boolean 4 | < | NTCW | B |  |  | #
        # member 9
        field COM_5_ | Comment | : | C | C |  |  | #
        # member 10
        field IN_5_ | Boolean 5 | < | NTCW | B |  |  | #
        # member 11
        field COM_6_ | Comment | : | C | C |  |  | #
        # member 12
        field IN_6_ | Boolean 6 | < | NTCW | B |  |  | #
        # member 13
        field COM_7_ | Comment | : | C | C |  |  | #
        # member 14
        field IN_7_ | Boolean 7 | < | NTCW | B |  |  | #
        # member 15
        field COM_8_ | Comment | : | C | C |  |  | #
        # member 16
        field IN_8_ | Boolean 8 | < | NTCW | B |  |  | #
        # member 17
        field COM_9_ | Comment | : | C | C |  |  | #
        # member 18
        field IN_9_ | Boolean 9 | < | NTCW | B |  |  | #
        # member 19
        field COM_10_ | Comment | : | C | C |  |  | #
        # member 20
        field IN_10_ | Boolean 10 | < | NTCW | B |  |  | #
        # member 21
        field COM_11_ | Comment | : | C | C |  |  | #
        # member 22
        field IN_11_ | Boolean 11 | < | NTCW | B |  |  | #
        # member 23
        field COM_12_ | Comment | : | C | C |  |  | #
        # member 24
        field IN_12_ | Boolean 12 | < | NTCW | B |  |  | #
        # member 25
        field COM_13_ | Comment | : | C | C |  |  | #
        # member 26
        field IN_13_ | Boolean 13 | < | NTCW | B |  |  | #
        # member 27
        field COM_14_ | Comment | : | C | C |  |  | #
        # member 28
        field IN_14_ | Boolean 14 | < | NTCW | B |  |  | #
        # member 29
        field COM_15_ | Comment | : | C | C |  |  | #
        # member 30
        field IN_15_ | Boolean 15 | < | NTCW | B |  |  | #
        # member 31
        field COM_16_ | Comment | : | C | C |  |  | #
        # member 32
        field IN_16_ | Boolean 16 | < | NTCW | B |  |  | #
        # member 33
        field COM_17_ | Comment | : | C | C |  |  | #
        # member 34
        field IN_17_ | Boolean 17 | < | NTCW | B |  |  | #
        # member 35
        field COM_18_ | Comment | : | C | C |  |  | #
        # member 36
        field IN_18_ | Boolean 18 | < | NTCW | B |  |  | #
        # member 37
        field COM_19_ | Comment | : | C | C |  |  | #
        # member 38
        field IN_19_ | Boolean 19 | < | NTCW | B |  |  | #
        # member 39
        field COM_20_ | Comment | : | C | C |  |  | #
        # member 40
        field IN_20_ | Boolean 20 | < | NTCW | B |  |  | #
        # member 41
        field COM_21_ | Comment | : | C | C |  |  | #
        # member 42
        field IN_21_ | Boolean 21 | < | NTCW | B |  |  | #
        # member 43
        field COM_22_ | Comment | : | C | C |  |  | #
        # member 44
        field IN_22_ | Boolean 22 | < | NTCW | B |  |  | #
        # member 45
        field COM_23_ | Comment | : | C | C |  |  | #
        # member 46
        field IN_23_ | Boolean 23 | < | NTCW | B |  |  | #
        # member 47
        field COM_24_ | Comment | : | C | C |  |  | #
        # member 48
        field IN_24_ | Boolean 24 | < | NTCW | B |  |  | #
        # member 49
        field COM_25_ | Comment | : | C | C |  |  | #
        # member 50
        field IN_25_ | Boolean 25 | < | NTCW | B |  |  | #
        # member 51
        field COM_26_ | Comment | : | C | C |  |  | #
        # member 52
        field IN_26_ | Boolean 26 | < | NTCW | B |  |  | #
        # member 53
        field COM_27_ | Comment | : | C | C |  |  | #
        # member 54
        field IN_27_ | Boolean 27 | < | NTCW | B |  |  | #
        # member 55
        field COM_28_ | Comment | : | C | C |  |  | #
        # member 56
        field IN_28_ | Boolean 28 | < | NTCW | B |  |  | #
        # member 57
        field COM_29_ | Comment | : | C | C |  |  | #
        # member 58
        field IN_29_ | Boolean 29 | < | NTCW | B |  |  | #
        # member 59
        field COM_30_ | Comment | : | C | C |  |  | #
        # member 60
        field IN_30_ | Boolean 30 | < | NTCW | B |  |  | #
        # member 61
        field COM_31_ | Comment | : | C | C |  |  | #
        # member 62
        field IN_31_ | Boolean 31 | < | NTCW | B |  |  | #
        # member 63
        field COM_32_ | Comment | : | C | C |  |  | #
        # member 64
        field IN_32_ | Boolean 32 | < | NTCW | B |  |  | #
    endgroup
end

template BO_FORCE PROCESS
    description BOOLEAN Output Hardware Forcing block
generator gen_bo_force
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field BO_FORCE | Forced or live output | > | X | B |  |  | #
    # pos 2
    field FRC | Force mode active | > | X | B |  |  | #
    # pos 3
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 4
    field IN | Block Input (live signal) | < | NTCW | B |  |  | !
    # pos 5
    field FINH | Forcing Inhibit | < | NTCW | B | FALSE |  | #
    # pos 6
    field FME | Force Mode Enable (level) | < | NTCW | B | FALSE |  | #
    # pos 7
    field TUNE | Forcing Value | < | NTCW | B |  |  | !
    # pos 8
    field T_FME | Previous FME | = | X | B |  |  | #
end

template B_2_RM PROCESS
    description Boolean Two Input Redundancy Management
generator gen_b_2_rm
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    field IN_1 | Input 1 | < | NTCW | B |  |  | !
    # pos 3
    field IN_2 | Input 2 | < | NTCW | B |  |  | !
    # pos 4
    field DFLT | Output while the inputs disagree | < | NTCW | B |  |  | !
    # pos 5
    field B_2_RM | IN_1 while the inputs agree, else DFLT | > | X | B |  |  | #
    # pos 6
    field DLY_TIME | Alarm delay (seconds) | < | NTCW | A | 0.0 |  | #
    # pos 7
    field TEMP_TIME | Elapsed seconds of a disagreement | = | X | A |  |  | #
    # pos 8
    field ALM | Disagreement alarm | > | X | B |  |  | #
end

template B_3_RM PROCESS
    description Boolean Redundancy Management
generator gen_b_3_rm
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    field IN_1 | Input #1 | < | NTCW | B |  |  | !
    # pos 3
    field OVRD_1 | Input 1 override (TRUE: bad) | < | NTCW | B | FALSE |  | #
    # pos 4
    field IN_2 | Input #2 | < | NTCW | B |  |  | !
    # pos 5
    field OVRD_2 | Input 2 override (TRUE: bad) | < | NTCW | B | FALSE |  | #
    # pos 6
    field IN_3 | Input #3 | < | NTCW | B |  |  | !
    # pos 7
    field OVRD_3 | Input 3 override (TRUE: bad) | < | NTCW | B | FALSE |  | #
    # pos 8
    field B_3_RM | Selected value | > | X | B |  |  | #
    # pos 9
    field FLT_1 | Input 1 disagrees (latched) | > | X | B |  |  | #
    # pos 10
    field FLT_2 | Input 2 disagrees (latched) | > | X | B |  |  | #
    # pos 11
    field FLT_3 | Input 3 disagrees (latched) | > | X | B |  |  | #
    # pos 12
    field RST | Reset of the faults | < | NTCW | B | FALSE |  | #
    # pos 13
    field RST_TEMP |  | = | X | B |  |  | #
    # pos 14
    field DFLT | Default output | < | NTCW | B | FALSE |  | #
    # pos 15
    field DLY_TIME | Disagreement delay (seconds) | < | NTCW | A | 0.0 | (0.0 9E+020) | #
    # pos 16
    field NUM_GOOD | Number of inputs not overridden | > | X | I |  |  | #
    # pos 17
    field TEMP_TIME1 | Disagreement timer input 1 (seconds) | = | X | A |  |  | #
    # pos 18
    field TEMP_TIME2 | Disagreement timer input 2 (seconds) | = | X | A |  |  | #
    # pos 19
    field TEMP_TIME3 | Disagreement timer input 3 (seconds) | = | X | A |  |  | #
state
end

template B_ACTION PROCESS
    description Boolean Sequence Action Block
generator gen_b_action
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ACTION | Action output | > | X | B |  |  | #
    # pos 2
    field ACT_OUT | Qualifier in effect (0 none) | > | X | I |  |  | #
    # pos 3
    field E_TIME | Elapsed time (seconds) | > | X | A |  |  | #
    # pos 4
    field R_TIME | Remaining time (seconds) | > | X | A |  |  | #
    # pos 5
    field D_TIME | Time delay or limit (seconds) | < | NTCW | A |  |  | !
    # pos 6
    field T_TIME |  | = | X | A |  |  | #
    # pos 7
    field T_MR1 | Timer done; pulse edge memory | = | X | B |  |  | #
    # pos 8
    field T_MR2 | Stored action | = | X | B |  |  | #
    # pos 9
    field T_MR3 |  | = | X | B |  |  | #
    # pos 10
    field T_MR4 |  | = | X | B |  |  | #
    # pos 11
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    help 1=N,2=S,3=L,4=D,5=P,6=SD,7=DS,8=SL
    # pos 12
    field ACT_Q | Action qualifier | < | NTCW | I |  |  | !
    # pos 13
    group RPTin | Action inputs |  |  |  |  |  |  | 1 | 9999
        # member 0
        field IN_ | Action input | < | NTCW | B |  |  | !
    endgroup
    # pos 14
    group RPTrst | Reset inputs |  |  |  |  |  |  | 1 | 9999
        # member 0
        field RST_ | Override reset input | < | NTCW | B | FALSE |  | #
    endgroup
state
end

template B_ALARM PROCESS
    description BOOLEAN Alarm Block
generator gen_b_alarm
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    field IN | Alarm condition | < | NTCW | B |  |  | !
    # pos 3
    field OVRD | Override | < | NTCW | B | FALSE |  | #
    # pos 4
    field B_ALARM | Alarm | > | X | B |  |  | #
    # pos 5
    field LIGHT | Alarm light | > | X | B |  |  | #
    # pos 6
    field HORN | Alarm horn | > | X | B |  |  | #
    # pos 7
    field DLY_TIME | Alarm delay (seconds) | < | NTCW | A | 0.0 |  | #
    # pos 8
    field ACKN | Acknowledge (silences the horn) | < | NTCW | B | FALSE |  | #
    # pos 9
    field RST | Reset | < | NTCW | B | FALSE |  | #
    # pos 10
    field TEMP_DELAY | Elapsed seconds | = | X | A |  |  | #
state
end

template B_CTL PROCESS
    description BOOLEAN Control block
generator gen_b_ctl
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_CTL | Setpoint | > | X | B |  |  | #
    # pos 2
    field MAN | Manual mode | > | X | B |  |  | #
    # pos 3
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 4
    field AUTO_SP | Automatic setpoint | < | NTCW | B |  |  | !
    # pos 5
    field AUTO_LOCK | Lock automatic mode | < | NTCW | B |  |  | !
    # pos 6
    field SET_MAN | Set manual mode | < | NTCW | B |  |  | !
    # pos 7
    field T_MMD1 | Previous SET_MAN | = | X | B |  |  | #
    # pos 8
    field RST_MAN | Reset manual mode | < | NTCW | B |  |  | !
    # pos 9
    field T_MMD0 | Previous RST_MAN | = | X | B |  |  | #
    # pos 10
    field SET_MAN_SP | Set manual setpoint | < | NTCW | B |  |  | !
    # pos 11
    field T_MSP1 | Previous SET_MAN_SP | = | X | B |  |  | #
    # pos 12
    field RST_MAN_SP | Reset manual setpoint | < | NTCW | B |  |  | !
    # pos 13
    field T_MSP0 | Previous RST_MAN_SP | = | X | B |  |  | #
    # pos 14
    field ILCK_SP | Interlock setpoint | < | NTCW | B |  |  | !
    # pos 15
    field SEL_ILCK | Interlock enable | < | NTCW | B |  |  | !
end

template B_CTL_T PROCESS
    description BOOLEAN Control block with Toggle
generator gen_b_ctl_t
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_CTL_T | Setpoint | > | X | B |  |  | #
    # pos 2
    field MAN | Manual mode | > | X | B |  |  | #
    # pos 3
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 4
    field AUTO_SP | Automatic setpoint | < | NTCW | B |  |  | !
    # pos 5
    field AUTO_LOCK | Lock automatic mode | < | NTCW | B |  |  | !
    # pos 6
    field MODE_TGGL | Mode toggle | < | NTCW | B |  |  | !
    # pos 7
    field T_MD | Previous MODE_TGGL | = | X | B |  |  | #
    # pos 8
    field MAN_SP | Manual setpoint (tunable) | : | TC | B |  |  | !
    # pos 9
    field ILCK_SP | Interlock setpoint | < | NTCW | B |  |  | !
    # pos 10
    field SEL_ILCK | Interlock enable | < | NTCW | B |  |  | !
end

template B_FORCE PROCESS
    description BOOLEAN I/O Forcing block
generator gen_b_force
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_FORCE | Forced or live output | > | X | B |  |  | #
    # pos 2
    field FRC | Force mode active | > | X | B |  |  | #
    # pos 3
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 4
    field IN | Block Input (live signal) | < | NTCW | B |  |  | !
    # pos 5
    field FINH | Forcing Inhibit | < | NTCW | B |  |  | !
    # pos 6
    field FMD | Force Mode Toggle (pulse) | < | NTCW | B |  |  | !
    # pos 7
    field T_FMD | Previous FMD | = | X | B |  |  | #
    # pos 8
    field TUNE | Forcing Value (tunable) | : | TC | B |  |  | !
state
end

template B_FUNCTION PROCESS
    description BOOLEAN Function Block
generator gen_b_function
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_FUNCTION | Value of the expression | > | X | B |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    group RPTin | Named inputs |  |  |  |  |  |  | 1 | 200
        # member 0
        field IN_ | Input | < | NTCW | B |  |  | !
        # member 1
        field NAME_ | Name of the input in the expression | : | C | C |  |  | !
    endgroup
    help Operators: &&(and), ||(or), !(not), ==(equal)
    help An expression longer than 38 characters continues in the next FUNCT_
    # pos 4
    group RPTfunct | Expression |  |  |  |  |  |  | 1 | 50
        # member 0
        field FUNCT_ | Piece of the expression | : | C | C |  |  | !
    endgroup
end

template B_LIST PROCESS
    description BOOLEAN I/O List block
generator gen_b_list
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    group RPT | List entries |  |  |  |  |  |  | 1 | 999
        # member 0
        field IN_ | Input | < | NTCW | B |  |  | !
        # member 1
        field LIST_ | List output | > | X | B |  |  | #
    endgroup
end

template B_MON PROCESS
    description BOOLEAN Monitor block
generator gen_b_mon
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field FAIL | Failed to reach the setpoint | > | X | B |  |  | #
    # pos 2
    field FAIL_1 | Failed to reach state 1 within TIME_1 | > | X | B |  |  | #
    # pos 3
    field FAIL_0 | Failed to reach state 0 within TIME_0 | > | X | B |  |  | #
    # pos 4
    field PV1 | Process value in state 1 | > | X | B |  |  | #
    # pos 5
    field PV0 | Process value in state 0 | > | X | B |  |  | #
    # pos 6
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 7
    field MON_SP | Device setpoint | < | NTCW | B |  |  | !
    # pos 8
    field TIME_1 | Transition time 0 to 1 (seconds) | < | NTCW | A |  |  | !
    # pos 9
    field T_T1 | Timer 0 to 1 | = | X | A |  |  | #
    # pos 10
    field TIME_0 | Transition time 1 to 0 (seconds) | < | NTCW | A |  |  | !
    # pos 11
    field T_T0 | Timer 1 to 0 | = | X | A |  |  | #
    # pos 12
    field FB_1 | Limit feedback state 1 | < | NTCW | B |  |  | !
    # pos 13
    field T_FB1 | State 1 reached | = | X | B |  |  | #
    # pos 14
    field FB_1_ENB | Use FB_1 | < | NTCW | B |  |  | !
    # pos 15
    field FB_0 | Limit feedback state 0 | < | NTCW | B |  |  | !
    # pos 16
    field T_FB0 | State 0 reached | = | X | B |  |  | #
    # pos 17
    field FB_0_ENB | Use FB_0 | < | NTCW | B |  |  | !
    # pos 18
    field T_MR1 | TIME_1 elapsed | = | X | B |  |  | #
    # pos 19
    field T_MR0 | TIME_0 elapsed | = | X | B |  |  | #
end

template B_MUX_HSS PROCESS
    description BOOLEAN Multiplexer Highest Selected
generator gen_b_mux_hss
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_MUX_HSS | Selected input | > | X | B |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field INT_SEL | Number of the selected input (0: DEFAULT) | > | X | I |  |  | #
    # pos 4
    field DEFAULT | Output when no input is selected | < | NTCW | B | FALSE |  | #
    # pos 5
    group RPT | Inputs |  |  |  |  |  |  | 1 | 5000
        # member 0
        field IN_ | Input value | < | NTCW | B |  |  | !
        # member 1
        field SEL_ | Input selected | < | NTCW | B |  |  | !
    endgroup
end

template B_MUX_N_1 PROCESS
    description BOOLEAN Multiplexer Many to 1
generator gen_b_mux_n_1
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_MUX_N_1 | Selected input | > | X | B |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field SEL | Number of the input to pass | < | NTW | I |  | (1 200) | !
    # pos 4
    group RPT | Inputs |  |  |  |  |  |  | 2 | 200
        # member 0
        field IN_ | Input value | < | NTCW | B |  |  | !
    endgroup
end

template B_MUX_S_N PROCESS
    description BOOLEAN Multiplexer Select in to N Out
generator gen_b_mux_s_n
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    group RPTin | Inputs |  |  |  |  |  |  | 1 | 200
        # member 0
        field SEL_ | Number of the output for IN_ (0: none) | < | NTCW | I |  | (0 200) | !
        # member 1
        field IN_ | Input value | < | NTCW | B |  |  | !
    endgroup
    # pos 3
    group RPTout | Outputs |  |  |  |  |  |  | 1 | 200
        # member 0
        field DFLT_ | Default value of the output | < | NTCW | B | FALSE |  | #
        # member 1
        field OUT_ | Output | > | X | B |  |  | #
    endgroup
end

template B_NAME PROCESS
    description BOOLEAN Name Block
generator gen_b_name
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_NAME | Output | > | X | B |  |  | #
    # pos 2
    field IN | Input | < | NTCW | B |  |  | !
end

template B_PACK8 PROCESS
    description Pack 8 Booleans into an Integer
generator can_msg::gen_b_pack8
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    field B_IN_1 | Bit 0 | < | NTCW | B | TRUE |  | #
    # pos 3
    field B_IN_2 | Bit 1 | < | NTCW | B | TRUE |  | #
    # pos 4
    field B_IN_3 | Bit 2 | < | NTCW | B | TRUE |  | #
    # pos 5
    field B_IN_4 | Bit 3 | < | NTCW | B | TRUE |  | #
    # pos 6
    field B_IN_5 | Bit 4 | < | NTCW | B | TRUE |  | #
    # pos 7
    field B_IN_6 | Bit 5 | < | NTCW | B | TRUE |  | #
    # pos 8
    field B_IN_7 | Bit 6 | < | NTCW | B | TRUE |  | #
    # pos 9
    field B_IN_8 | Bit 7 | < | NTCW | B | TRUE |  | #
    # pos 10
    field I_OUT | Packed integer | > | X | I |  |  | #
end

template B_SW PROCESS
    description BOOLEAN Switch Block
generator gen_b_sw
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_SW | NO while CTRL is TRUE, else NC | > | X | B |  |  | #
    # pos 2
    field CTRL | Switch Control | < | NTCW | B |  |  | !
    # pos 3
    field NC | Value while CTRL is FALSE | < | NTCW | B |  |  | !
    # pos 4
    field NO | Value while CTRL is TRUE | < | NTCW | B |  |  | !
end

template B_SW_REV PROCESS
    description BOOLEAN Reverse Switch Block
generator gen_b_sw_rev
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field CTRL | Switch Control (TRUE: IN to NO) | < | NTCW | B |  |  | !
    # pos 2
    field DFLT | Value of the output not receiving IN | < | NTCW | B |  |  | !
    # pos 3
    field IN | Input | < | NTCW | B |  |  | !
    # pos 4
    field NC | IN while CTRL is FALSE, else DFLT | > | X | B |  |  | #
    # pos 5
    field NO | IN while CTRL is TRUE, else DFLT | > | X | B |  |  | #
end

template B_TO_INT PROCESS
    description BOOLEAN to Integer Block
generator gen_b_to_int
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    group RPT | Conversions |  |  |  |  |  |  | 1 | 9999
        # member 0
        field IN_ | Boolean input | < | NTCW | B |  |  | !
        # member 1
        field OUT_ | Integer (TRUE 1, FALSE 0) | > | X | I |  |  | #
    endgroup
end

template B_TO_STR PROCESS
    description BOOLEAN to String Block
generator gen_b_to_str
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_TO_STR | Selected message | > | X | C |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field MSG_SEL | Number of the selected message (0: D_MSG) | > | X | I |  |  | #
    # pos 4
    field D_MSG | Default message | < | NTCW | C |  |  | !
    # pos 5
    group RPT | Messages |  |  |  |  |  |  | 1 | 9999
        # member 0
        field SEL_ | Message selector | < | NTCW | B |  |  | !
        # member 1
        field MSG_ | Message (39 characters max) | < | NTCW | C |  |  | !
    endgroup
string_tunable
end

template B_UNPACK8 PROCESS
    description Unpack an Integer into 8 Booleans
generator can_msg::gen_b_unpack8
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    field INPUT | Integer to unpack | < | NTCW | I |  | (0 255) | !
    # pos 3
    field B_OUT_1 | Bit 0 | > | X | B |  |  | #
    # pos 4
    field B_OUT_2 | Bit 1 | > | X | B |  |  | #
    # pos 5
    field B_OUT_3 | Bit 2 | > | X | B |  |  | #
    # pos 6
    field B_OUT_4 | Bit 3 | > | X | B |  |  | #
    # pos 7
    field B_OUT_5 | Bit 4 | > | X | B |  |  | #
    # pos 8
    field B_OUT_6 | Bit 5 | > | X | B |  |  | #
    # pos 9
    field B_OUT_7 | Bit 6 | > | X | B |  |  | #
    # pos 10
    field B_OUT_8 | Bit 7 | > | X | B |  |  | #
end

template CMD_TRIM PROCESS
    description Command Trim Block
generator gen_cmd_trim
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    field IN | Command | < | NTCW | A |  |  | !
    # pos 3
    field DSBL | Disable trim | < | NTCW | B |  |  | !
    # pos 4
    field FEEDBACK | Feedback | < | NTCW | A |  |  | !
    # pos 5
    field CMD_TRIM | Trimmed command | > | X | A |  |  | #
    # pos 6
    field ALM | Error beyond +/-10.0 | > | X | B |  |  | #
    # pos 7
    field TRIM | Trim | = | X | A |  |  | #
end

template COUNTER PROCESS
    description Counter Block
generator gen_counter
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    field TRIGGER | Count on rising edge | < | NTCW | B |  |  | !
    # pos 3
    field RST | Reset on rising edge | < | NTCW | B | FALSE |  | #
    # pos 4
    field RST_VAL | Count after reset and at start-up | < | NTCW | I | 0 |  | #
    # pos 5
    field IN_1 | Compare set point | < | NTCW | A |  |  | !
    # pos 6
    field COUNTER | Count | > | X | A |  |  | #
    # pos 7
    field CMP_OUT | Count reached IN_1 | > | X | B |  |  | #
    # pos 8
    field EDGE | Previous TRIGGER | = | X | B |  |  | #
    # pos 9
    field RST_EDGE | Previous RST | = | X | B |  |  | #
state
end

template C_TO_F PROCESS
    description Celsius to Fahrenheit Block
generator gen_c_to_f
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    group RPT | Conversions |  |  |  |  |  |  | 1 | 9999
        # member 0
        field IN_ | Degrees Celsius | < | NTCW | A |  |  | !
        # member 1
        field OUT_ | Degrees Fahrenheit | > | X | A |  |  | #
    endgroup
end

template DEADBAND PROCESS
    description Deadband Control Block
generator gen_deadband
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    field RAISE_VAL | DEMAND - VAL above DB_1 | > | X | B |  |  | #
    # pos 3
    field LOWER_VAL | VAL - DEMAND above DB_1 | > | X | B |  |  | #
    # pos 4
    field EXCD_DB_2 | Deadband 2 exceeded | > | X | B |  |  | #
    # pos 5
    field HYSTER | Hysteresis of EXCD_DB_2 | < | NTCW | A | 0.0 |  | #
    # pos 6
    field DEMAND | Demand | < | NTCW | A |  |  | !
    # pos 7
    field VAL | Actual value | < | NTCW | A |  |  | !
    # pos 8
    field ENBL | Function enable | < | NTCW | B |  |  | !
    # pos 9
    field DB_1 | Deadband 1 | < | NTCW | A |  |  | !
    # pos 10
    field DB_2 | Deadband 2 | < | NTCW | A |  |  | !
state HYSTER
end

template DELAY PROCESS
    description Delay Block
generator gen_delay
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    field TRIGGER | Trigger | < | NTCW | B |  |  | !
    # pos 3
    field DLY_TIME | On-delay (seconds) | < | NTCW | A | 0.0 |  | #
    # pos 4
    field NEG_DTIME | Off-delay (seconds) | < | NTCW | A | 0.0 |  | #
    # pos 5
    field DELAY | Delayed trigger | > | X | B |  |  | #
    # pos 6
    field TEMP_DLY | Output of the previous pass | = | X | B |  |  | #
    # pos 7
    field R_TIME | Remaining seconds | > | X | I |  |  | #
    # pos 8
    field TEMP_TIME | On-delay time elapsed | = | X | A |  |  | #
    # pos 9
    field T_TIME_NEG | Off-delay time elapsed | = | X | A |  |  | #
end

template DIG_FILTER PROCESS
    description Digital Filter Block
generator gen_dig_filter
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    field DIG_FILTER | Filtered value | > | X | A |  |  | #
    # pos 3
    field IN | Input | < | NTCW | A |  |  | !
    # pos 4
    field FILT_TYPE | Filter type | : | C | "LOWPASS","HIGHPASS","BANDPASS","BANDSTOP" | "LOWPASS" |  | #
    # pos 5
    field FREQ | Frequency (Hz) | < | NTCW | A |  | (0.01 32) | !
    # pos 6
    field Q_FACTOR | Quality factor (band-stop) | < | NTCW | A | 0.707 | (0.707 25) | #
    # pos 7
    field ALPHA |  | = | X | A |  |  | #
    # pos 8
    field BETA |  | = | X | A |  |  | #
    # pos 9
    field SIGMA |  | = | X | A |  |  | #
    # pos 10
    field LAMBDA |  | = | X | A |  |  | #
    # pos 11
    field MU |  | = | X | A |  |  | #
    # pos 12
    field NU |  | = | X | A |  |  | #
    # pos 13
    field GAIN |  | = | X | A |  |  | #
    # pos 14
    field PREV_FILT |  | = | X | A |  |  | #
    # pos 15
    field PREV2_FILT |  | = | X | A |  |  | #
    # pos 16
    field PREV_IN |  | = | X | A |  |  | #
    # pos 17
    field PREV2_IN |  | = | X | A |  |  | #
state
end

template DITHER PROCESS
    description Dither Block
generator gen_dither
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field DITHER | Dithered signal | > | X | A |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field ALM | Calibration alarm | > | X | B |  |  | #
    # pos 4
    field RST | Alarm reset | < | NTCW | B | FALSE |  | #
    # pos 5
    field IN | Signal | < | NTCW | A |  |  | !
    # pos 6
    field D_RATE | Dither period (ms) | < | NTCW | I | 10 |  | #
    # pos 7
    field CAL_ENBL | Calibration request | < | NTCW | B | FALSE |  | #
    # pos 8
    field CAL_PERM | Calibration permissive | < | NTCW | B | FALSE |  | #
    # pos 9
    field MAN_IN | Manual position in calibration | < | NTCW | A | 0.0 | (0.0 100.0) | #
    # pos 10
    field DI_IN | Dither amplitude | < | NTCW | A | 0.0 | (0.0 100.0) | #
    # pos 11
    field T_TIME | Passes left in the half period | = | X | I |  |  | #
    # pos 12
    field LOOP | Current half (TRUE: plus) | = | X | B |  |  | #
end

template DXDT_TRIP PROCESS
    description Derivative Trip Block
generator gen_dxdt_trip
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field DXDT_TRIP | Trip (latched) | > | X | B |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field IN | Input | < | NTCW | A |  |  | !
    # pos 4
    field DERIV_IN | Derivative of IN | < | NTCW | A |  |  | !
    # pos 5
    field RST | Reset | < | NTCW | B | FALSE |  | #
    # pos 6
    field ENABLE | Trip permissive | < | NTCW | B | FALSE |  | #
    # pos 7
    field TYPE | Trip schedule | : | C | "SCHED_A","SCHED_B","SCHED_C","SCHED_D","SCHED_E" |  |  | !
    help A=500
    help B=1600
    help C=2500
    help D=5000
    help E=6000
    # pos 8
    field SAMP_T_B | Input sampled | = | X | B |  |  | #
    # pos 9
    field SAMP_T_A | Sampled input | = | X | A |  |  | #
    # pos 10
    field TEMP_DELAY | Derivative condition time (seconds) | = | X | A |  |  | #
end

template F_TO_C PROCESS
    description Fahrenheit to Celsius Block
generator gen_f_to_c
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    group RPT | Conversions |  |  |  |  |  |  | 1 | 9999
        # member 0
        field IN_ | Degrees Fahrenheit | < | NTCW | A |  |  | !
        # member 1
        field OUT_ | Degrees Celsius | > | X | A |  |  | #
    endgroup
end

template GAS_FLO_EQ PROCESS
    description Gas Flow/Area Calculation
generator gen_gas_flo_eq
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field GAS_FLO_EQ | Flow (or area) | > | X | A |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field AREA_X1000 | Area times 1000 | > | X | A |  |  | #
    # pos 4
    field PRES_RATIO | P2/P1 pressure ratio | > | X | A |  |  | #
    # pos 5
    field CHOKED_FLO | The flow is choked | > | X | B |  |  | #
    # pos 6
    field OUTPUT_LMT | The output was limited | > | X | B |  |  | #
    # pos 7
    field INPUT_FLT | An input was limited | > | X | B |  |  | #
    # pos 8
    field CALC_AREA | TRUE: area from flow; FALSE: flow from area | : | C | B | FALSE |  | #
    # pos 9
    field IN_AREA | Area (CALC_AREA FALSE) | < | NTCW | A | 0.0 |  | #
    # pos 10
    field IN_FLOW | Flow (CALC_AREA TRUE) | < | NTCW | A | 0.0 |  | #
    # pos 11
    field MIN_OUT | Output low limit | < | NTCW | A | 0.0 |  | #
    # pos 12
    field MAX_OUT | Output high limit | < | NTCW | A | 0.0 |  | #
    # pos 13
    field K | Ratio of specific heats | < | NTCW | A | 1.298 | (1.001 2.0) | #
    # pos 14
    field SG | Specific gravity | < | NTCW | A | 0.649 | (0.4 1.5) | #
    # pos 15
    field Z_FACTOR | Compressibility | < | NTCW | A | 1.0 | (0.1 1.0) | #
    # pos 16
    field TEMP_F | Gas temperature (deg F) | < | NTCW | A | 70.0 |  | #
    # pos 17
    field CD | Discharge coefficient | < | NTCW | A | 1.0 | (0.1 2.0) | #
    # pos 18
    field P1 | Inlet pressure (psia) | < | NTCW | A | 1.0 |  | #
    # pos 19
    field P2 | Outlet pressure (psia) | < | NTCW | A | 1.0 |  | #
    # pos 20
    field RST | Reset | < | NTCW | B | FALSE |  | #
state
end

template HSS_BUS PROCESS
    description High Signal Select Bus Block
generator gen_hss_bus
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field HSS_BUS | Highest input, clamped | > | X | A |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field LO_LIM_I | Low limit acts | > | X | B |  |  | #
    # pos 4
    field HI_LIM_I | High limit acts | > | X | B |  |  | #
    # pos 5
    field LO_LIM | Low limit | < | NTCW | A | 0.0 |  | #
    # pos 6
    field HI_LIM | High limit | < | NTCW | A | 100.0 |  | #
    help SEL_ is TRUE for the input in control
    # pos 7
    group RPT | Inputs |  |  |  |  |  |  | 2 | 9999
        # member 0
        field SEL_ | This input is in control | > | X | B |  |  | #
        # member 1
        field IN_ | Input | < | NTCW | A |  |  | !
    endgroup
end

template INTEGRATE PROCESS
    description Integrator Block
generator gen_integrate
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field INTEGRATE | Integrated value | > | X | A |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field INT_Z | State before this pass | > | X | A |  |  | #
    # pos 4
    field IN | Input | < | NTCW | A |  |  | !
    # pos 5
    field IN_LOW | Input low limit | < | NTCW | A | -1.0 |  | #
    # pos 6
    field IN_HI | Input high limit | < | NTCW | A | 1.0 |  | #
    # pos 7
    field OUT_LOW | Output low limit | < | NTCW | A |  |  | !
    # pos 8
    field OUT_HI | Output high limit | < | NTCW | A |  |  | !
    # pos 9
    field INIT_VAL | Start-up value | < | NTCW | A | 0.0 |  | #
    # pos 10
    field RST | Reset | < | NTCW | B | FALSE |  | #
    # pos 11
    field RST_VAL | Value after reset | < | NTCW | A | 0.0 |  | #
    # pos 12
    field X0 | State | = | X | A |  |  | #
end

template IP_ADDRESS PROCESS
    description IP Address Block
generator gen_ip_address
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field STRING | Dotted decimal text | > | X | C |  |  | #
    # pos 2
    field OCTET_1 | Octet 1 (most significant byte) | > | X | I |  |  | #
    # pos 3
    field OCTET_2 | Octet 2 | > | X | I |  |  | #
    # pos 4
    field OCTET_3 | Octet 3 | > | X | I |  |  | #
    # pos 5
    field OCTET_4 | Octet 4 (least significant byte) | > | X | I |  |  | #
    # pos 6
    field IP_ADDRESS | IPv4 address | < | NTCW | U |  |  | !
end

template I_COMPARE PROCESS
    description Integer Compare Block
generator gen_i_compare
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field EQ | IN_1 equals IN_2 | > | X | B |  |  | #
    # pos 2
    field LT | IN_1 below IN_2 | > | X | B |  |  | #
    # pos 3
    field GT | IN_1 above IN_2 | > | X | B |  |  | #
    # pos 4
    field IN_1 | Input 1 | < | NTCW | I |  |  | !
    # pos 5
    field IN_2 | Input 2 | < | NTCW | I |  |  | !
end

template I_LIST PROCESS
    description Integer List block
generator gen_i_list
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    group RPT | List entries |  |  |  |  |  |  | 1 | 999
        # member 0
        field IN_ | Input | < | NTCW | I |  |  | !
        # member 1
        field LIST_ | List output | > | X | I |  |  | #
    endgroup
end

template I_MUX_HSS PROCESS
    description Integer Multiplexer Highest Selected
generator gen_i_mux_hss
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field I_MUX_HSS | Selected input | > | X | I |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field INT_SEL | Number of the selected input (0: DEFAULT) | > | X | I |  |  | #
    # pos 4
    field DEFAULT | Output when no input is selected | < | NTCW | I | 0 |  | #
    # pos 5
    group RPT | Inputs |  |  |  |  |  |  | 1 | 5000
        # member 0
        field IN_ | Input value | < | NTCW | I |  |  | !
        # member 1
        field SEL_ | Input selected | < | NTCW | B |  |  | !
    endgroup
end

template I_MUX_N_1 PROCESS
    description Integer Multiplexer Many to 1
generator gen_i_mux_n_1
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field I_MUX_N_1 | Selected input | > | X | I |  |  | #
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 3
    field SEL | Number of the input to pass | < | NTW | I |  | (1 5000) | !
    help Input Values
    # pos 4
    group RPT | Inputs |  |  |  |  |  |  | 2 | 5000
        # member 0
        field IN_ | Input value | < | NTCW | I |  |  | !
    endgroup
end

template I_MUX_S_N PROCESS
    description Integer Multiplexer Select in to N Out
generator gen_i_mux_s_n
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    # pos 2
    group RPTin | Inputs |  |  |  |  |  |  | 1 | 200
        # member 0
        field SEL_ | Number of the output for IN_ (0: none) | < | NTCW | I |  | (0 200) | !
        # member 1
        field IN_ | Input value | < | NTCW | I |  |  | !
    endgroup
    # pos 3
    group RPTout | Outputs |  |  |  |  |  |  | 1 | 200
        # member 0
        field DFLT_ | Default value of the output | < | NTCW | I | 0 |  | #
        # member 1
        field OUT_ | Output | > | X | I |  |  | #
    endgroup
end

template I_NAME PROCESS
    description Integer Name Block
generator gen_i_name
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field I_NAME | Output | > | X | I |  |  | #
    # pos 2
    field IN | Input | < | NTCW | I |  |  | !
end

template I_SW PROCESS
    description Integer Switch Block
generator gen_i_sw
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    # pos 1
    field I_SW | NO while CTRL is TRUE, else NC | > | X | I |  |  | #
    # pos 2
    field CTRL | Switch Control | < | NTCW | B |  |  | !
    # pos 3
    field NC | Value while CTRL is FALSE | < | NTCW | I |  |  | !
    # pos 4
    field NO | Value while CTRL is TRUE | < | NTCW | I |  |  | !
end
