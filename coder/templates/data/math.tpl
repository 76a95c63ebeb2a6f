# MATH templates (26). Sources and every inference: notes/math.md.
# Unless a row says otherwise: inputs are connectable and tunable (flags NT),
# unstated defaults are 0.0 / 0 / FALSE, marks are "#" (optional).

template ABSOLUTE MATH
description Absolute Value Block
generator blk_math::gen_absolute
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field IN | Input | < | NT | A | 0.0 |  | #
# pos 2
field ABSOLUTE | Output: absolute value of IN | > |  | A |  |  | #
end

template ACT_CORR MATH
description 2-D Curve Block to Correct Fuel Valve Flow
generator gen_act_corr
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field ACT_CORR | Output: corrected value | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field RELOAD_PER | Permissive to reload the table | < | NT | B | FALSE |  | #
# pos 4
field RELOAD | Reload request | < | NT | B | FALSE |  | #
# pos 5
field X_IN | Value to correct | < | NT | A | 0.0 |  | !
# pos 6
field NUM_POINTS | Most points of the table | : |  | I |  |  | !
# pos 7
field SER_NUM | Actuator serial number | > |  | I |  |  | #
# pos 8
field V_TYPE | Valve type | > |  | I |  |  | #
# pos 9
field ERROR_CODE | Error code of the last load | > |  | I |  |  | #
# pos 10
field CAL_DATE | Calibration date | > |  | C |  |  | #
# pos 11
field RES1_OFSET | Resolver 1 offset | > |  | A |  |  | #
# pos 12
field RES2_OFSET | Resolver 2 offset | > |  | A |  |  | #
# pos 13
field FAULT | TRUE while the block has no valid table | > |  | B |  |  | #
# pos 14
field ALM | Alarm | > |  | B |  |  | #
# pos 15
field ALM_NUM | Alarm number | > |  | I |  |  | #
# pos 16
field INVAL_T | Invalid-table state | = |  | B |  |  | #
# pos 17
field LOAD_T | Load state | = |  | B |  |  | #
# pos 18
field FAIL_T | Failure state | = |  | B |  |  | #
# pos 19
field FILE | Data table file name | : |  | F |  |  | #
# pos 20
field D_TABLE | Data table name | : |  | C |  |  | #
# pos 21
field I_FILE | File number for the run-time loader | < | NT | I | 0 |  | #
# pos 22
field LAST_X | Segment found on the previous pass | = |  | I |  |  | #
# pos 23
field RELOAD_T | RELOAD as seen on the previous look | = |  | B |  |  | #
end

template ADD MATH
description Add Block
generator blk_math::gen_add
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field ADD | Output: sum of the inputs | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
group RPT | Inputs | | | | | | | 2 | 50
  field IN_ | Input | < | NT | A | 0.0 |  | #
endgroup
end

template A_CURVE2 MATH
description Adaptive 2-D Curve Block
generator gen_a_curve2
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field A_CURVE2 | Output | > | X | A |  |  | #
# pos 3
field HMI_VAL | HMI Connection | > | X | B |  |  | #
# pos 4
field FAULT | Logging Fault | > | X | B |  |  | #
# pos 5
field NUM_PTS | Expected Number of Points | : | C | I |  |  | !
# pos 6
field X_IN | X Input | < | NTW | A |  |  | !
# pos 7
field FILE | Source Filename | : | C | F | "" |  | #
# pos 8
field X_TABLE | X Data Table Name | : | C | C |  |  | !
# pos 9
field LD_DFLT | Re-load the values with default | < | NTCW | B | FALSE |  | #
# pos 10
field PERSISTANT | Back the values in NV memory | : | C | B | FALSE |  | #
help Adaptive commands
# pos 11
field SET_Z | Set new Point on Positive Edge | < | NTCW | B |  |  | !
# pos 12
field SEL_X | Value of X for Adaptive Set | < | NT | A |  |  | !
# pos 13
field NEW_Z | Value of Z for Adaptive Set | < | NT | A |  |  | !
# pos 14
field HI_LIM | Max allowed value for Z Output | < | NTCW | A |  |  | !
# pos 15
field LO_LIM | Min allowed value for Z Output | < | NTCW | A |  |  | !
# pos 16
field SLEW_RATE | Slew Rate for Adaptive Changes | < | NTCW | A |  |  | !
# pos 17
field GAIN | Gain for Adaptive Changes | < | NTCW | A | 1.0 | (0.0 1.0) | #
# pos 18
field LAST_X |  | = | X | I |  |  | #
# pos 19
field SET_Z_TMP |  | = | X | B |  |  | #
# pos 20
field USE_DFLT_T |  | = | X | B |  |  | #
state
end

template A_CURVE3 MATH
description Adaptive 3-D Curve Block
generator gen_a_curve3
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field A_CURVE3 | Output | > | X | A |  |  | #
# pos 3
field HMI_VAL | HMI Connection | > | X | B |  |  | #
# pos 4
field FAULT | Logging Fault | > | X | B |  |  | #
# pos 5
field NUM_X_PTS | Expected Number of X Points | : | C | I |  |  | !
# pos 6
field X_IN | X Input | < | NTW | A |  |  | !
# pos 7
field NUM_Y_PTS | Expected Number of Y Points | : | C | I |  |  | !
# pos 8
field Y_IN | Y Input | < | NTW | A |  |  | !
# pos 9
field FILE | Source Filename | : | C | F | "" |  | #
# pos 10
field X_TABLE | X Data Table Name | : | C | C |  |  | !
# pos 11
field Y_TABLE | Y Data Table Name | : | C | C |  |  | !
# pos 12
field LD_DFLT | Re-load the values with default | < | NTCW | B | FALSE |  | #
# pos 13
field PERSISTANT | Back the values in NV memory | : | C | B | FALSE |  | #
help Adaptive commands
# pos 14
field SET_Z | Set new Point on Positive Edge | < | NTCW | B |  |  | !
# pos 15
field SEL_Y | Value of Y for Adaptive Set | < | NT | A |  |  | !
# pos 16
field SEL_X | Value of X for Adaptive Set | < | NT | A |  |  | !
# pos 17
field NEW_Z | Value of Z for Adaptive Set | < | NT | A |  |  | !
# pos 18
field HI_LIM | Max allowed value for Z Output | < | NTCW | A |  |  | !
# pos 19
field LO_LIM | Min allowed value for Z Output | < | NTCW | A |  |  | !
# pos 20
field SLEW_RATE | Slew Rate for Adaptive Changes | < | NTCW | A |  |  | !
# pos 21
field GAIN | Gain for Adaptive Changes | < | NTCW | A | 1.0 | (0.0 1.0) | #
# pos 22
field LAST_X |  | = | X | I |  |  | #
# pos 23
field LAST_Y |  | = | X | I |  |  | #
# pos 24
field SET_Z_TMP |  | = | X | B |  |  | #
# pos 25
field USE_DFLT_T |  | = | X | B |  |  | #
state
end

template CALCULATE MATH
description Calculate Block: +, -, *, /, sin, cos, tan, sinh, cosh, tanh, asin, acos, atan, log, log10, pow, exp, fabs, sqrt, sqrt_lim
generator blk_math::gen_calculate
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CALCULATE | Output: value of the formula | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field ALM | Math Exception Alarm | > |  | B |  |  | #
# pos 4
field RST | Alarm reset | < | NT | B | FALSE |  | #
# pos 5
group RPTin | Inputs and their names | | | | | | | 1 | 50
  field IN_ | Input | < | NT | A | 0.0 |  | #
  field NAME_ | Name of the input in the formula | : |  | C |  |  | !
endgroup
# pos 6
group RPTf | Formula lines | | | | | | | 1 | 50
  field FUNCT_ | Line of the formula | : |  | C |  |  | !
endgroup
state
end

template CALC_PLUS MATH
description Calculate Block with several outputs of analog, integer and boolean type
generator blk_math::gen_calc_plus
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field RST | Alarm reset | < | NT | B | FALSE |  | #
# pos 3
field ALM | Math Exception Alarm | > |  | B |  |  | #
# pos 4
group RPTAout | Analog outputs | | | | | | | 1 | 50
  field A_OUT_ | Analog output | > |  | A |  |  | #
  field AO_NAME_ | Name of the output in the formula | : |  | C |  |  | #
endgroup
# pos 5
group RPTIout | Integer outputs | | | | | | | 1 | 50
  field I_OUT_ | Integer output | > |  | I |  |  | #
  field IO_NAME_ | Name of the output in the formula | : |  | C |  |  | #
endgroup
# pos 6
group RPTBout | Boolean outputs | | | | | | | 1 | 50
  field B_OUT_ | Boolean output | > |  | B |  |  | #
  field BO_NAME_ | Name of the output in the formula | : |  | C |  |  | #
endgroup
# pos 7
group RPTAin | Analog inputs | | | | | | | 1 | 50
  field A_IN_ | Analog input | < | NT | A | 0.0 |  | #
  field AI_NAME_ | Name of the input in the formula | : |  | C |  |  | #
endgroup
# pos 8
group RPTIin | Integer inputs | | | | | | | 1 | 50
  field I_IN_ | Integer input | < | NT | I | 0 |  | #
  field II_NAME_ | Name of the input in the formula | : |  | C |  |  | #
endgroup
# pos 9
group RPTBin | Boolean inputs | | | | | | | 1 | 50
  field B_IN_ | Boolean input | < | NT | B | FALSE |  | #
  field BI_NAME_ | Name of the input in the formula | : |  | C |  |  | #
endgroup
# pos 10
group RPTf | Formula lines | | | | | | | 1 | 50
  field FUNCT_ | Line of the formula (C statements) | : |  | C |  |  | !
endgroup
end

template CAL_CURVE2 MATH
description Calibration 2-D Curve Block
generator gen_cal_curve2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field CAL_CURVE2 | Output | > | X | A |  |  | #
# pos 3
field HMI_VAL | HMI Connection | > | X | B |  |  | #
# pos 4
field NUM_PTS | Expected Number of Points | : | C | I |  |  | !
# pos 5
field X_IN | X Input | < | NTW | A |  |  | !
# pos 6
field FILE | Source Filename | : | C | F | "" |  | #
# pos 7
field X_TABLE | X Data Table Name | : | C | C |  |  | !
# pos 8
field Z_TABLE | Z Data Table Name | : | C | C |  |  | !
# pos 9
field LAST_X |  | = | X | I |  |  | #
state
end

template CAL_CURVE3 MATH
description Calibration 3-D Curve Block
generator gen_cal_curve3
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field CAL_CURVE3 | Output | > | X | A |  |  | #
# pos 3
field HMI_VAL | HMI Connection | > | X | B |  |  | #
# pos 4
field NUM_X_PTS | Expected Number of X Points | : | C | I |  |  | !
# pos 5
field X_IN | X Input | < | NTW | A |  |  | !
# pos 6
field NUM_Y_PTS | Expected Number of Y Points | : | C | I |  |  | !
# pos 7
field Y_IN | Y Input | < | NTW | A |  |  | !
# pos 8
field FILE | Source Filename | : | C | F | "" |  | #
# pos 9
field X_TABLE | X Data Table Name | : | C | C |  |  | !
# pos 10
field Y_TABLE | Y Data Table Name | : | C | C |  |  | !
# pos 11
field Z_TABLE | Z Data Table Name | : | C | C |  |  | !
# pos 12
field LAST_X |  | = | X | I |  |  | #
# pos 13
field LAST_Y |  | = | X | I |  |  | #
state
end

template CURVES_2 MATH
description 2-D Curve Block
generator gen_curves_2
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CURVES_2 | Output | > | X | A |  |  | #
# pos 2
field LIMIT_ALM | 1 or more X_ values are limited | > | X | B |  |  | #
# pos 3
field FIRST_X_A | RPT # of first X_ being limited | > | X | I |  |  | #
# pos 4
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 5
field REV_IN | Revision Info (10 char Max) | : | C | C | "" |  | #
# pos 6
field REV_OUT | Revision Data | > | X | C |  |  | #
# pos 7
field X_IN | X Input | < | NTCW | A |  |  | !
# pos 8
field LAST_X |  | = | X | I |  |  | #
help NOTE: If a file is specified in the FILE input,
help       the manual entry of X_POINTS and Y_POINTS
help       will be ignored.
# pos 9
field FILE | Source Filename | < | NC | F |  |  | #
# pos 10
field D_TABLE | Data Table Name | < | NC | C |  |  | #
# pos 11
group RPT |  | | | | | | | 1 | 9999
  field X_ | X Point | < | NTCW | A |  |  | #
  field Y_ | Y Point | < | NTCW | A |  |  | #
  field M_ |  | = | C | A |  |  | #
  field XT_ |  | = | C | A |  |  | #
  field YT_ |  | = | C | A |  |  | #
endgroup
end

template CURVES_3 MATH
description 3-D Curve Block
generator gen_curves_3
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CURVES_3 | Output | > | X | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field REV_IN | Revision Info (10 char Max) | : | C | C | "" |  | #
# pos 4
field REV_OUT | Revision Data | > | X | C |  |  | #
# pos 5
field X_IN | X Input | < | NTCW | A |  |  | !
# pos 6
field Y_IN | Y Input | < | NTCW | A |  |  | !
# pos 7
field LAST_X |  | = | X | I |  |  | #
# pos 8
field LAST_Y |  | = | X | I |  |  | #
# pos 9
field FILE | Source Filename | < | NC | F |  |  | !
# pos 10
field D_TABLE | Data Table Name | < | NC | C |  |  | !
end

template CURVE_2D_S MATH
description 2-D Curve Block With Multiple Slopes
generator gen_curve_2d_s
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CURVE_2D_S | Output | > | X | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
help NOTE: If a file is specified in the FILE input,
help       the manual entry of X_POINTS and Y_POINTS
help       will be ignored.
# pos 3
field FILE | Source Filename | < | NC | F |  |  | #
# pos 4
field D_TABLE | Data Table Name | < | NC | C |  |  | #
# pos 5
field REV_IN | Revision Info (10 char Max) | : | C | C | "" |  | #
# pos 6
field REV_OUT | Revision Data | > | X | C |  |  | #
# pos 7
field X_IN | X Input | < | NW | A |  |  | !
# pos 8
field BIAS_IN | Bias Input | < | NW | A |  |  | !
help  Bias Points on this 2-D Curve
# pos 9
group RPTbxy | 2-D Curve | | | | | | | 2 | 9999
  field BIAS_ | Bias Point | : | TC | A |  |  | !
  help  X,Y Points on 2-D Curve
  group RPTxy |  | | | | | | | 2 | 9999
    field X_ | X Point | := | STC | A |  |  | !
    field Y_ | Y Point | := | STC | A |  |  | !
    field M_ |  | = | X | A |  |  | #
    field B_ |  | = | X | A |  |  | #
  endgroup
endgroup
end

template DIVIDE MATH
description Divide Block
generator blk_math::gen_divide
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field IN_1 | Dividend | < | NT | A | 0.0 |  | #
# pos 3
field IN_2 | Divisor | < | NT | A | 0.0 |  | #
# pos 4
field DIVIDE | Output: IN_1 / IN_2 | > |  | A |  |  | #
end

template E_TO_X MATH
description Exponential Block
generator blk_math::gen_e_to_x
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field E_TO_X | Output: e to the power of IN | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field IN | Input | < | NT | A | 0.0 |  | #
end

template I_ADD MATH
description Integer Add Block
generator blk_math::gen_i_add
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field I_ADD | Output: sum of the inputs | > |  | I |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
group RPT | Inputs | | | | | | | 2 | 50
  field IN_ | Input | < | NT | I | 0 |  | #
endgroup
end

template I_DIVIDE MATH
description Integer Divide Block
generator blk_math::gen_i_divide
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field IN_1 | Dividend | < | NT | I | 0 |  | #
# pos 3
field IN_2 | Divisor | < | NT | I | 0 |  | #
# pos 4
field I_DIVIDE | Output: quotient | > |  | I |  |  | #
# pos 5
field I_REMAIN | Output: remainder | > |  | I |  |  | #
end

template I_MULTIPLY MATH
description Integer Multiply Block
generator blk_math::gen_i_multiply
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field I_MULTIPLY | Output: product of the inputs | > |  | I |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
group RPT | Inputs | | | | | | | 2 | 50
  field IN_ | Input | < | NT | I | 0 |  | #
endgroup
end

template I_SUBTRACT MATH
description Integer Subtract Block
generator blk_math::gen_i_subtract
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field IN_1 | Minuend | < | NT | I | 0 |  | #
# pos 3
field IN_2 | Subtrahend | < | NT | I | 0 |  | #
# pos 4
field I_SUBTRACT | Output: IN_1 - IN_2 | > |  | I |  |  | #
end

template LOG MATH
description Natural Logarithm Block
generator blk_math::gen_log
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field LOG | Output: natural logarithm of IN, 0.0 for IN <= 0 | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field IN | Input | < | NT | A | 0.0 |  | #
end

template MULTIPLY MATH
description Multiply Block
generator blk_math::gen_multiply
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field MULTIPLY | Output: product of the inputs | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
group RPT | Inputs | | | | | | | 2 | 50
  field IN_ | Input | < | NT | A | 0.0 |  | #
endgroup
end

template NEGATE MATH
description Negate Block
generator blk_math::gen_negate
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field IN | Input | < | NT | A | 0.0 |  | #
# pos 3
field NEGATE | Output: -IN | > |  | A |  |  | #
end

template RUNNING_AVG MATH
description Running Average Block
generator blk_math::gen_running_avg
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field RUNNING_AVG | Output: mean of the last EVENTS samples | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field RST | Reset | < | NT | B | FALSE |  | #
# pos 4
field IN | Input | < | NT | A | 0.0 |  | #
# pos 5
field RST_IN | Value after a reset | < | NT | A | 0.0 |  | #
# pos 6
field EVENTS | Number of samples | : |  | I |  | (2 1000) | !
# pos 7
field LOG_RATE | Passes between two samples | < | NT | I | 1 | (1 100000) | #
# pos 8
field STARTUP |  | = |  | B |  |  | #
# pos 9
field UPDATE_TMP |  | = |  | I |  |  | #
# pos 10
field AR_OFFSET |  | = |  | I |  |  | #
# pos 11
field UP_CNT |  | = |  | I |  |  | #
end

template SPLINE_3 MATH
description Cubic Spline Block
generator gen_spline_3
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field SPLINE_3 | Output: curve value | > |  | A |  |  | #
# pos 2
field SLOPE_VAL | Output: slope of the curve at X_IN | > |  | A |  |  | #
# pos 3
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 4
field X_IN | X Input | < | NT | A |  |  | !
# pos 5
field Q | Argument of the point routines | : | STC | A | 1.0 | (0.0 1.0) | #
# pos 6
field X_INDX | Segment found on the previous pass | = |  | I |  |  | #
# pos 7
field P | Position within the segment | = |  | A |  |  | #
# pos 8
field INDX | Segment found on this pass | = |  | I |  |  | #
# pos 9
field TUNE | A point or Q was changed | = |  | B |  |  | #
# pos 10
group RPT | Points | | | | | | | 1 | 9999
  field X_ | X Point | : | STC | A |  |  | !
  field Y_ | Y Point | : | STC | A |  |  | !
  field M_ |  | = |  | A |  |  | #
  field A_ |  | = |  | A |  |  | #
  field B_ |  | = |  | A |  |  | #
  field C_ |  | = |  | A |  |  | #
endgroup
end

template SQRT MATH
description Square Root Block
generator blk_math::gen_sqrt
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field IN | Input | < | NT | A | 0.0 |  | #
# pos 3
field SQRT | Output: square root of IN, 0.0 for IN <= 0 | > |  | A |  |  | #
end

template SUBTRACT MATH
description Subtract Block
generator blk_math::gen_subtract
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field IN_1 | Minuend | < | NT | A | 0.0 |  | #
# pos 3
field IN_2 | Subtrahend | < | NT | A | 0.0 |  | #
# pos 4
field SUBTRACT | Output: IN_1 - IN_2 | > |  | A |  |  | #
end

template X_TO_Y MATH
description Power Block
generator blk_math::gen_x_to_y
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field X_TO_Y | Output: IN_1 to the power of IN_2, 0.0 for IN_1 <= 0 | > |  | A |  |  | #
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 3
field IN_1 | Base X | < | NT | A | 0.0 |  | #
# pos 4
field IN_2 | Exponent Y | < | NT | A | 0.0 |  | #
end
