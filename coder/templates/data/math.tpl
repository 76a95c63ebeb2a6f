# MATH templates (26). Sources and every inference: notes/math.md.
# Unless a row says otherwise: inputs are connectable and tunable (flags NT),
# unstated defaults are 0.0 / 0 / FALSE, marks are "#" (optional).

template ABSOLUTE MATH
description Absolute Value Block
about Absolute value of an analog input, on every pass.
generator blk_math::gen_absolute
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field IN | Input | < | NT | A | 0.0 |  | #
means The analog input.
# pos 2
field ABSOLUTE | Output: absolute value of IN | > |  | A |  |  | #
means The absolute value of `IN`: -`IN` for a negative input, else `IN`.
end

template ACT_CORR MATH
description 2-D Curve Block to Correct Fuel Valve Flow
about Corrects a fuel valve's flow with the piecewise-linear curve of one particular actuator: `X_IN` is interpolated on the curve's segments to give the output, and the actuator's serial number, calibration date and resolver offsets are output beside it. The curve comes from a named table of a data-table file: on a 5200-family CPU and in simulation the controller loads it itself after start-up and again on request (`RELOAD`); otherwise it is read when the application is generated, compiled into the module and kept in EE storage across restarts. While no valid table is loaded the output is 0.0 and `FAULT` is TRUE.
generator gen_act_corr
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field ACT_CORR | Output: corrected value | > |  | A |  |  | #
means The corrected value: y + m * (`X_IN` - x) of the curve segment that holds `X_IN` (the end segments extend the curve below the first point; above the last point the output stays at its Y); 0.0 while `FAULT` is TRUE.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the pass code runs only on passes where it is TRUE; a constant other than TRUE leaves the block without code, without table and without a correction number.
# pos 3
field RELOAD_PER | Permissive to reload the table | < | NT | B | FALSE |  | #
means Permissive for a reload: `RELOAD` is acted on only while it is TRUE.
# pos 4
field RELOAD | Reload request | < | NT | B | FALSE |  | #
means Reload request (controller-loaded table, when connected): a rising edge while `RELOAD_PER` is TRUE reloads the table once, about 200 ms after the reload task sees it; it must go FALSE before it can ask again.
# pos 5
field X_IN | Value to correct | < | NT | A | 0.0 |  | !
means The value to correct: the curve's X.
# pos 6
field NUM_POINTS | Most points of the table | : |  | I |  |  | !
means The most points a table of this block may have; the tables are sized for it. A compiled table with more points draws a message (and is kept whole); the controller's loader refuses it (`ERROR_CODE` 4).
# pos 7
field SER_NUM | Actuator serial number | > |  | I |  |  | #
means The actuator's serial number (the 8 digits of the table's S line); 0 from start-up until a table is loaded.
# pos 8
field V_TYPE | Valve type | > |  | I |  |  | #
means The valve type, from the table's V line; written by the controller's loader only (not with a compiled table).
# pos 9
field ERROR_CODE | Error code of the last load | > |  | I |  |  | #
means Result of the last load by the controller: 0 loaded, 1 file not opened, 2 table not found in the file, 3 format error (or serial number, date or a resolver offset missing), 4 more points than `NUM_POINTS`, 5 no points or X values not increasing.
# pos 10
field CAL_DATE | Calibration date | > |  | C |  |  | #
means The actuator's calibration date text (the table's D line, at most 35 characters; a compiled table keeps its first 12 characters); "Not Valid" from start-up until a table is loaded.
# pos 11
field RES1_OFSET | Resolver 1 offset | > |  | A |  |  | #
means Offset of resolver 1, from the table's R1 line; 0.0 from start-up until a table is loaded.
# pos 12
field RES2_OFSET | Resolver 2 offset | > |  | A |  |  | #
means Offset of resolver 2, from the table's R2 line; 0.0 from start-up until a table is loaded.
# pos 13
field FAULT | TRUE while the block has no valid table | > |  | B |  |  | #
means TRUE while the block has no valid table (from start-up until a load succeeds, during every load and after a failed one); the output is then 0.0.
# pos 14
field ALM | Alarm | > |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 15
field ALM_NUM | Alarm number | > |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 16
field INVAL_T | Invalid-table state | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 17
field LOAD_T | Load state | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 18
field FAIL_T | Failure state | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 19
field FILE | Data table file name | : |  | F |  |  | #
means Path of the data-table file, used as it stands: read when the application is generated for a compiled table (an empty name compiles a block without table), or by the controller's loader, which takes a relative name under /HD1/.
# pos 20
field D_TABLE | Data table name | : |  | C |  |  | #
means Name of the table inside the file: the table's head line starts with this name followed by a blank or "=" (compared case-sensitively).
# pos 21
field I_FILE | File number for the run-time loader | < | NT | I | 0 |  | #
means File number for the controller's loader: when connected or not 0, the loader reads the file /HD1/ActCorr<n>.txt of that number instead of `FILE`.
# pos 22
field LAST_X | Segment found on the previous pass | = |  | I |  |  | #
means Row of the curve segment found on the previous pass, where the next search starts (back to row 0 when beyond the rows in use).
# pos 23
field RELOAD_T | RELOAD as seen on the previous look | = |  | B |  |  | #
means `RELOAD` as the reload task saw it on its previous look (edge memory of the reload request).
end

template ADD MATH
description Add Block
about Analog sum of two or more inputs (up to 50), on every pass.
generator blk_math::gen_add
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field ADD | Output: sum of the inputs | > |  | A |  |  | #
means The sum of all inputs.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
group RPT | Inputs | | | | | | | 2 | 50
  means One instance per input (2 to 50).
  field IN_ | Input | < | NT | A | 0.0 |  | #
  means An analog term of the sum.
endgroup
end

template A_CURVE2 MATH
description Adaptive 2-D Curve Block
about Adaptive 2-D curve: Z = f(X) by linear interpolation over X breakpoints from a data-table file and a table of Z values that the controller adapts while running: on each rising edge of `SET_Z` the curve at `SEL_X` moves toward `NEW_Z`, by a gain and at most a slew step, within limits. The Z values start at zero, can be kept across restarts and can be cleared on request.
generator gen_a_curve2
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field A_CURVE2 | Output | > | X | A |  |  | #
means The curve's value at `X_IN`: interpolated between the Z values of the two breakpoints around it, the first or last Z value beyond the table. A change of the Z values shows from the next pass.
# pos 3
field HMI_VAL | HMI Connection | > | X | B |  |  | #
means Not written by the block's code. Wired to the VAR of an HMI_PT block it publishes the curve on the operator display and service tools: the X table and the adaptive Z table as arrays and a lookup table over `X_IN`.
# pos 4
field FAULT | Logging Fault | > | X | B |  |  | #
means Result of the last adaptation: set on each rising edge of `SET_Z`, TRUE when the point could not be set (`SEL_X` outside the X table, a value not finite, or `LO_LIM` above `HI_LIM`), FALSE after a good set.
# pos 5
field NUM_PTS | Expected Number of Points | : | C | I |  |  | !
means Expected number of points: the X table must hold exactly this many values, else the run ends with exit code 2; also the size of the Z table.
# pos 6
field X_IN | X Input | < | NTW | A |  |  | !
means The X input.
# pos 7
field FILE | Source Filename | : | C | F | "" |  | #
means Data-table file holding the X table, read when the application is generated; its name must have at least 3 characters and start with a letter or "_", and with a table name form a C name of at most 70 characters (dots become "_").
# pos 8
field X_TABLE | X Data Table Name | : | C | C |  |  | !
means Name of the value table of X breakpoints in `FILE`: strictly rising and within its MIN and MAX. Blocks that name the same file and table share it; each block has its own Z table.
# pos 9
field LD_DFLT | Re-load the values with default | < | NTCW | B | FALSE |  | #
means Reload the defaults: connected, its rising edge sets every Z value back to 0.
# pos 10
field PERSISTANT | Back the values in NV memory | : | C | B | FALSE |  | #
means TRUE keeps the Z values in non-volatile storage, so they survive a restart; FALSE sets them to 0 at every start-up.
help Adaptive commands
# pos 11
field SET_Z | Set new Point on Positive Edge | < | NTCW | B |  |  | !
means Set a point: connected, its rising edge adapts the curve once at `SEL_X` toward `NEW_Z`.
# pos 12
field SEL_X | Value of X for Adaptive Set | < | NT | A |  |  | !
means X at which the curve is adapted; must lie within the X table.
# pos 13
field NEW_Z | Value of Z for Adaptive Set | < | NT | A |  |  | !
means Target value of the curve at `SEL_X` (held to `LO_LIM` .. `HI_LIM`). The change is shared between the two breakpoints around `SEL_X` by their weights, so that the curve there moves by the whole step.
# pos 14
field HI_LIM | Max allowed value for Z Output | < | NTCW | A |  |  | !
means Highest value of the target and of every adapted Z value.
# pos 15
field LO_LIM | Min allowed value for Z Output | < | NTCW | A |  |  | !
means Lowest value of the target and of every adapted Z value.
# pos 16
field SLEW_RATE | Slew Rate for Adaptive Changes | < | NTCW | A |  |  | !
means Largest change of one adaptation, in percent of `HI_LIM` - `LO_LIM`.
# pos 17
field GAIN | Gain for Adaptive Changes | < | NTCW | A | 1.0 | (0.0 1.0) | #
means Fraction (0 to 1) of the difference between `NEW_Z` and the present value that one adaptation takes.
# pos 18
field LAST_X |  | = | X | I |  |  | #
means Segment found on the last pass, where the next search starts.
# pos 19
field SET_Z_TMP |  | = | X | B |  |  | #
means Edge memory of `SET_Z`: its value on the last pass.
# pos 20
field USE_DFLT_T |  | = | X | B |  |  | #
means Edge memory of `LD_DFLT`: its value on the last pass.
state
end

template A_CURVE3 MATH
description Adaptive 3-D Curve Block
about Adaptive 3-D curve: Z = f(X, Y) by bilinear interpolation over X and Y breakpoints from a data-table file and a table of Z values that the controller adapts while running: on each rising edge of `SET_Z` the curve at (`SEL_X`, `SEL_Y`) moves toward `NEW_Z`, by a gain and at most a slew step, within limits. The Z values start at zero, can be kept across restarts and can be cleared.
generator gen_a_curve3
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field A_CURVE3 | Output | > | X | A |  |  | #
means The curve's value at (`X_IN`, `Y_IN`), interpolated between the four Z values around it; beyond the breakpoints the edge values hold. A change of the Z values shows from the next pass.
# pos 3
field HMI_VAL | HMI Connection | > | X | B |  |  | #
means Not written by the block's code. Wired to the VAR of an HMI_PT block it publishes the curve on the operator display and service tools: the X and Y tables and the adaptive Z table as arrays and a lookup table over `X_IN` and `Y_IN`.
# pos 4
field FAULT | Logging Fault | > | X | B |  |  | #
means Result of the last adaptation: set on each rising edge of `SET_Z`, TRUE when the point could not be set (`SEL_X` or `SEL_Y` outside its table, a value not finite, or `LO_LIM` above `HI_LIM`), FALSE after a good set.
# pos 5
field NUM_X_PTS | Expected Number of X Points | : | C | I |  |  | !
means Expected number of X points: the X table must hold exactly this many values, else the run ends with exit code 2.
# pos 6
field X_IN | X Input | < | NTW | A |  |  | !
means The X input.
# pos 7
field NUM_Y_PTS | Expected Number of Y Points | : | C | I |  |  | !
means Expected number of Y points (at least 3): the Y table must hold exactly this many values, else the run ends with exit code 2. The Z table holds X count times Y count values.
# pos 8
field Y_IN | Y Input | < | NTW | A |  |  | !
means The Y input.
# pos 9
field FILE | Source Filename | : | C | F | "" |  | #
means Data-table file holding the X and Y tables, read when the application is generated; its name must have at least 3 characters and start with a letter or "_", and with a table name form a C name of at most 70 characters (dots become "_").
# pos 10
field X_TABLE | X Data Table Name | : | C | C |  |  | !
means Name of the value table of X breakpoints in `FILE`: strictly rising and within its MIN and MAX. Blocks that name the same file and table share it.
# pos 11
field Y_TABLE | Y Data Table Name | : | C | C |  |  | !
means Name of the value table of Y breakpoints in `FILE`: strictly rising and within its MIN and MAX. Blocks that name the same file and table share it.
# pos 12
field LD_DFLT | Re-load the values with default | < | NTCW | B | FALSE |  | #
means Reload the defaults: connected, its rising edge sets every Z value back to 0.
# pos 13
field PERSISTANT | Back the values in NV memory | : | C | B | FALSE |  | #
means TRUE keeps the Z values in non-volatile storage, so they survive a restart; FALSE sets them to 0 at every start-up.
help Adaptive commands
# pos 14
field SET_Z | Set new Point on Positive Edge | < | NTCW | B |  |  | !
means Set a point: connected, its rising edge adapts the curve once at (`SEL_X`, `SEL_Y`) toward `NEW_Z`.
# pos 15
field SEL_Y | Value of Y for Adaptive Set | < | NT | A |  |  | !
means Y at which the curve is adapted; must lie within the Y table.
# pos 16
field SEL_X | Value of X for Adaptive Set | < | NT | A |  |  | !
means X at which the curve is adapted; must lie within the X table.
# pos 17
field NEW_Z | Value of Z for Adaptive Set | < | NT | A |  |  | !
means Target value of the curve at the selected point (held to `LO_LIM` .. `HI_LIM`). The change is shared between the four Z values around the point by their weights, so that the curve there moves by the whole step.
# pos 18
field HI_LIM | Max allowed value for Z Output | < | NTCW | A |  |  | !
means Highest value of the target and of every adapted Z value.
# pos 19
field LO_LIM | Min allowed value for Z Output | < | NTCW | A |  |  | !
means Lowest value of the target and of every adapted Z value.
# pos 20
field SLEW_RATE | Slew Rate for Adaptive Changes | < | NTCW | A |  |  | !
means Largest change of one adaptation, in percent of `HI_LIM` - `LO_LIM`.
# pos 21
field GAIN | Gain for Adaptive Changes | < | NTCW | A | 1.0 | (0.0 1.0) | #
means Fraction (0 to 1) of the difference between `NEW_Z` and the present value that one adaptation takes.
# pos 22
field LAST_X |  | = | X | I |  |  | #
means X segment found on the last pass, where the next search starts.
# pos 23
field LAST_Y |  | = | X | I |  |  | #
means Y segment found on the last pass, where the next search starts.
# pos 24
field SET_Z_TMP |  | = | X | B |  |  | #
means Edge memory of `SET_Z`: its value on the last pass.
# pos 25
field USE_DFLT_T |  | = | X | B |  |  | #
means Edge memory of `LD_DFLT`: its value on the last pass.
state
end

template CALCULATE MATH
description Calculate Block: +, -, *, /, sin, cos, tan, sinh, cosh, tanh, asin, acos, atan, log, log10, pow, exp, fabs, sqrt, sqrt_lim
about Formula block: the formula lines, together one C expression over named analog inputs (operators and math functions such as sin, pow, sqrt), give the output on every pass. The text is lower-cased and copied unchecked; "while", "for" and "goto" are refused. On the 5200-family CPU and in simulation a non-finite result gives 0.0 and raises an alarm.
generator blk_math::gen_calculate
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field CALCULATE | Output: value of the formula | > |  | A |  |  | #
means Value of the formula on this pass; 0.0 when it is not finite (5200-family CPU and simulation).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field ALM | Math Exception Alarm | > |  | B |  |  | #
means Math exception alarm: TRUE when the result was not finite (5200-family CPU and simulation). With `RST` connected it is held until `RST` is TRUE; unconnected, it shows the result of this pass only.
# pos 4
field RST | Alarm reset | < | NT | B | FALSE |  | #
means Alarm reset: connected, TRUE clears `ALM` on that pass; unconnected, `ALM` is not held.
# pos 5
group RPTin | Inputs and their names | | | | | | | 1 | 50
  means One instance per input of the formula (1 to 50).
  field IN_ | Input | < | NT | A | 0.0 |  | #
  means The analog value that the name `NAME_` takes in the formula, copied on every pass.
  field NAME_ | Name of the input in the formula | : |  | C |  |  | !
  means Name of the input in the formula: declared as a local REAL variable of the block's code and loaded with `IN_`. It is lower-cased and any double quote becomes a blank; a name holding "/*", "*/" or "//" ends the run with exit code 2.
endgroup
# pos 6
group RPTf | Formula lines | | | | | | | 1 | 50
  means One instance per line of the formula (1 to 50).
  field FUNCT_ | Line of the formula | : |  | C |  |  | !
  means One line of the formula; the lines in order form one C expression whose value is the output. Lower-cased when written; a line containing "while", "for" or "goto" anywhere, even inside a longer word, or leaving a comment open, ends the run with exit code 2.
endgroup
state
end

template CALC_PLUS MATH
description Calculate Block with several outputs of analog, integer and boolean type
about Formula block with several outputs: the formula lines are C statements over local variables named after the analog, integer and boolean inputs and outputs, run on every pass; outputs keep their value unless assigned. The text is copied unchecked; "while", "for", "return" and "goto" are refused. On the 5200-family CPU and in simulation a non-finite analog output gives 0.0 and a latched alarm.
generator blk_math::gen_calc_plus
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field RST | Alarm reset | < | NT | B | FALSE |  | #
means Alarm reset: connected, TRUE clears `ALM` on that pass.
# pos 3
field ALM | Math Exception Alarm | > |  | B |  |  | #
means Math exception alarm: set when an analog output was not finite (5200-family CPU and simulation), held until `RST` is TRUE.
# pos 4
group RPTAout | Analog outputs | | | | | | | 1 | 50
  means One instance per analog output (1 to 50).
  field A_OUT_ | Analog output | > |  | A |  |  | #
  means Analog output: the value the formula left in the local `AO_NAME_` (its last value if the formula did not assign it); 0.0 when not finite (5200-family CPU and simulation).
  field AO_NAME_ | Name of the output in the formula | : |  | C |  |  | #
  means Name of the analog output in the formula: a local REAL variable loaded with the output's last value and copied to `A_OUT_` after the formula. Double quotes become blanks; a name holding "/*", "*/" or "//" ends the run with exit code 2.
endgroup
# pos 5
group RPTIout | Integer outputs | | | | | | | 1 | 50
  means One instance per integer output (1 to 50).
  field I_OUT_ | Integer output | > |  | I |  |  | #
  means Integer output: the value the formula left in the local `IO_NAME_` (its last value if the formula did not assign it).
  field IO_NAME_ | Name of the output in the formula | : |  | C |  |  | #
  means Name of the integer output in the formula: a local int variable loaded with the output's last value and copied to `I_OUT_` after the formula. Double quotes become blanks; a name holding "/*", "*/" or "//" ends the run with exit code 2.
endgroup
# pos 6
group RPTBout | Boolean outputs | | | | | | | 1 | 50
  means One instance per boolean output (1 to 50).
  field B_OUT_ | Boolean output | > |  | B |  |  | #
  means Boolean output: the value the formula left in the local `BO_NAME_` (its last value if the formula did not assign it).
  field BO_NAME_ | Name of the output in the formula | : |  | C |  |  | #
  means Name of the boolean output in the formula: a local int variable loaded with the output's last value and copied to `B_OUT_` after the formula. Double quotes become blanks; a name holding "/*", "*/" or "//" ends the run with exit code 2.
endgroup
# pos 7
group RPTAin | Analog inputs | | | | | | | 1 | 50
  means One instance per analog input (1 to 50).
  field A_IN_ | Analog input | < | NT | A | 0.0 |  | #
  means Analog input, copied on every pass into the local `AI_NAME_`.
  field AI_NAME_ | Name of the input in the formula | : |  | C |  |  | #
  means Name of the analog input in the formula: a local REAL variable of the block's code. Double quotes become blanks; a name holding "/*", "*/" or "//" ends the run with exit code 2.
endgroup
# pos 8
group RPTIin | Integer inputs | | | | | | | 1 | 50
  means One instance per integer input (1 to 50).
  field I_IN_ | Integer input | < | NT | I | 0 |  | #
  means Integer input, copied on every pass into the local `II_NAME_`.
  field II_NAME_ | Name of the input in the formula | : |  | C |  |  | #
  means Name of the integer input in the formula: a local int variable of the block's code. Double quotes become blanks; a name holding "/*", "*/" or "//" ends the run with exit code 2.
endgroup
# pos 9
group RPTBin | Boolean inputs | | | | | | | 1 | 50
  means One instance per boolean input (1 to 50).
  field B_IN_ | Boolean input | < | NT | B | FALSE |  | #
  means Boolean input, copied on every pass into the local `BI_NAME_`.
  field BI_NAME_ | Name of the input in the formula | : |  | C |  |  | #
  means Name of the boolean input in the formula: a local int variable of the block's code. Double quotes become blanks; a name holding "/*", "*/" or "//" ends the run with exit code 2.
endgroup
# pos 10
group RPTf | Formula lines | | | | | | | 1 | 50
  means One instance per line of the formula (1 to 50).
  field FUNCT_ | Line of the formula (C statements) | : |  | C |  |  | !
  means One line of C statements of the formula, written as given (double quotes become blanks); a line containing "while", "for", "return" or "goto" (in lower case) anywhere, or leaving a comment open, ends the run with exit code 2.
endgroup
end

template CAL_CURVE2 MATH
description Calibration 2-D Curve Block
about Calibration 2-D curve: Z = f(X) by linear interpolation between breakpoints, held at the end values beyond them. The X and Z tables come from value tables of a data-table file and are kept in RAM, where service tools can change them; the controller's save file keeps them across restarts. The lookup runs in the base layer (`Acurves_2`).
generator gen_cal_curve2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field CAL_CURVE2 | Output | > | X | A |  |  | #
means The curve's value at `X_IN`: interpolated between the Z values of the two breakpoints around it, the first or last Z value beyond the table.
# pos 3
field HMI_VAL | HMI Connection | > | X | B |  |  | #
means Not written by the block's code. Wired to the VAR of an HMI_PT block it publishes the curve on the operator display and service tools: the X and Z tables as arrays and a lookup table over `X_IN`.
# pos 4
field NUM_PTS | Expected Number of Points | : | C | I |  |  | !
means Expected number of points: the X table and the Z table must each hold exactly this many values, else the run ends with exit code 2.
# pos 5
field X_IN | X Input | < | NTW | A |  |  | !
means The X input.
# pos 6
field FILE | Source Filename | : | C | F | "" |  | #
means Data-table file holding the value tables, read when the application is generated; its name must have at least 3 characters and start with a letter or "_", and with a table name form a C name of at most 70 characters (dots become "_").
# pos 7
field X_TABLE | X Data Table Name | : | C | C |  |  | !
means Name of the value table of X breakpoints in `FILE`: strictly rising and within its MIN and MAX. Blocks that name the same file and X table share one table.
# pos 8
field Z_TABLE | Z Data Table Name | : | C | C |  |  | !
means Name of the value table of Z values in `FILE`, one per X breakpoint and within its MIN and MAX; a Z table may serve only one block.
# pos 9
field LAST_X |  | = | X | I |  |  | #
means Segment found on the last pass, where the next search starts.
state
end

template CAL_CURVE3 MATH
description Calibration 3-D Curve Block
about Calibration 3-D curve: Z = f(X, Y) by bilinear interpolation, held at the edge values beyond the breakpoints. The X, Y and Z tables come from value tables of a data-table file and are kept in RAM, where service tools can change them; the controller's save file keeps them across restarts. The lookup runs in the base layer (`Acurves_3`).
generator gen_cal_curve3
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field CAL_CURVE3 | Output | > | X | A |  |  | #
means The curve's value at (`X_IN`, `Y_IN`), interpolated between the four Z values around it; beyond the breakpoints the edge values hold.
# pos 3
field HMI_VAL | HMI Connection | > | X | B |  |  | #
means Not written by the block's code. Wired to the VAR of an HMI_PT block it publishes the curve on the operator display and service tools: the X, Y and Z tables as arrays and a lookup table over `X_IN` and `Y_IN`.
# pos 4
field NUM_X_PTS | Expected Number of X Points | : | C | I |  |  | !
means Expected number of X points: the X table must hold exactly this many values, else the run ends with exit code 2.
# pos 5
field X_IN | X Input | < | NTW | A |  |  | !
means The X input.
# pos 6
field NUM_Y_PTS | Expected Number of Y Points | : | C | I |  |  | !
means Expected number of Y points (at least 3): the Y table must hold exactly this many values, else the run ends with exit code 2.
# pos 7
field Y_IN | Y Input | < | NTW | A |  |  | !
means The Y input.
# pos 8
field FILE | Source Filename | : | C | F | "" |  | #
means Data-table file holding the value tables, read when the application is generated; its name must have at least 3 characters and start with a letter or "_", and with a table name form a C name of at most 70 characters (dots become "_").
# pos 9
field X_TABLE | X Data Table Name | : | C | C |  |  | !
means Name of the value table of X breakpoints in `FILE`: strictly rising and within its MIN and MAX. Blocks that name the same file and table share it.
# pos 10
field Y_TABLE | Y Data Table Name | : | C | C |  |  | !
means Name of the value table of Y breakpoints in `FILE`: strictly rising and within its MIN and MAX. Blocks that name the same file and table share it.
# pos 11
field Z_TABLE | Z Data Table Name | : | C | C |  |  | !
means Name of the value table of Z values in `FILE`: X count times Y count values, all Y values of the first X first, within its MIN and MAX; a Z table may serve only one block.
# pos 12
field LAST_X |  | = | X | I |  |  | #
means X segment found on the last pass, where the next search starts.
# pos 13
field LAST_Y |  | = | X | I |  |  | #
means Y segment found on the last pass, where the next search starts.
state
end

template CURVES_2 MATH
description 2-D Curve Block
about 2-D curve: Y = f(X) by linear interpolation between breakpoints, extrapolated beyond both ends with the first and the last segment's slope. The breakpoints are the block's X/Y inputs (constants or connected signals) or a point table of a data-table file, which is compiled into the code when the application is generated.
generator gen_curves_2
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field CURVES_2 | Output | > | X | A |  |  | #
means The curve's value at `X_IN`.
# pos 2
field LIMIT_ALM | 1 or more X_ values are limited | > | X | B |  |  | #
means TRUE while one or more X points had to be limited because a connected `X_` did not stay above the point before it; FALSE with constant points. Not written when the points come from a file.
# pos 3
field FIRST_X_A | RPT # of first X_ being limited | > | X | I |  |  | #
means Number (from 1) of the lowest X point limited on this pass, 0 when none. Not written when the points come from a file.
# pos 4
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 5
field REV_IN | Revision Info (10 char Max) | : | C | C | "" |  | #
means Revision text (at most 10 characters, double quotes dropped); with a file, the file's revision line replaces it. Copied into `REV_OUT` at start-up.
# pos 6
field REV_OUT | Revision Data | > | X | C |  |  | #
means The revision text of `REV_IN` (or of the data-table file), set at start-up.
# pos 7
field X_IN | X Input | < | NTCW | A |  |  | !
means The X input.
# pos 8
field LAST_X |  | = | X | I |  |  | #
means Segment found on the last pass, where the next search starts.
help NOTE: If a file is specified in the FILE input,
help       the manual entry of X_POINTS and Y_POINTS
help       will be ignored.
# pos 9
field FILE | Source Filename | < | NC | F |  |  | #
means Data-table file holding the breakpoints: when given, the point table `D_TABLE` is read at generation time and the X/Y inputs are ignored; the file is not needed on the controller.
# pos 10
field D_TABLE | Data Table Name | < | NC | C |  |  | #
means Name of the point table in `FILE`: lines of one X and one Y, X rising strictly, at least two points.
# pos 11
group RPT |  | | | | | | | 1 | 9999
  means One instance per breakpoint, in rising X order, when no file is given.
  field X_ | X Point | < | NTCW | A |  |  | #
  means X of the breakpoint. Constant values must rise (else the run ends with exit code 2); a connected value that does not rise above the point before is replaced, for the pass, by the next X less 0.001.
  field Y_ | Y Point | < | NTCW | A |  |  | #
  means Y of the breakpoint.
  field M_ |  | = | C | A |  |  | #
  means Slope of the segment from this breakpoint to the next (0 for the last); computed at start-up for constant points, on every pass where a point of the segment is connected.
  field XT_ |  | = | C | A |  |  | #
  means X of the breakpoint in use: `X_`, or the limited value.
  field YT_ |  | = | C | A |  |  | #
  means Copy of a constant `Y_`, set at start-up, that the breakpoint table points to.
endgroup
end

template CURVES_3 MATH
description 3-D Curve Block
about 3-D curve: Z = f(X, Y) by bilinear interpolation in a row table of a data-table file, extrapolated linearly beyond the outer breakpoints. The table is compiled into the code when the application is generated; the lookup runs in the base layer (`curves_3`) on every pass.
generator gen_curves_3
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field CURVES_3 | Output | > | X | A |  |  | #
means The curve's value at (`X_IN`, `Y_IN`).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field REV_IN | Revision Info (10 char Max) | : | C | C | "" |  | #
means Revision text (at most 10 characters, double quotes dropped); the file's revision line replaces it. Copied into `REV_OUT` at start-up.
# pos 4
field REV_OUT | Revision Data | > | X | C |  |  | #
means The revision text of the data-table file (or of `REV_IN`), set at start-up.
# pos 5
field X_IN | X Input | < | NTCW | A |  |  | !
means The X input.
# pos 6
field Y_IN | Y Input | < | NTCW | A |  |  | !
means The Y input.
# pos 7
field LAST_X |  | = | X | I |  |  | #
means X segment found on the last pass, where the next search starts; 1 at start-up.
# pos 8
field LAST_Y |  | = | X | I |  |  | #
means Y segment found on the last pass, where the next search starts; 1 at start-up.
# pos 9
field FILE | Source Filename | < | NC | F |  |  | !
means Data-table file holding the table, read when the application is generated; not needed on the controller.
# pos 10
field D_TABLE | Data Table Name | < | NC | C |  |  | !
means Name of the row table in `FILE` (name line ending in "=["): rows of equally many numbers (3 to 500 a row, at most 500 rows); the first row holds the Y breakpoints after its first number, every further row an X breakpoint followed by its Z values.
end

template CURVE_2D_S MATH
description 2-D Curve Block With Multiple Slopes
about Family of 2-D curves, one per bias value: each curve interpolates linearly between its points, and the output interpolates linearly, by the bias input, between the two curves whose bias values enclose it; both are extrapolated beyond the ends. The curves come from the block's points or from a bias table of a data-table file; the segment lines are written out as code.
generator gen_curve_2d_s
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field CURVE_2D_S | Output | > | X | A |  |  | #
means The output: the values of the two curves around `BIAS_IN` at `X_IN`, interpolated (or extrapolated) linearly by `BIAS_IN`.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
help NOTE: If a file is specified in the FILE input,
help       the manual entry of X_POINTS and Y_POINTS
help       will be ignored.
# pos 3
field FILE | Source Filename | < | NC | F |  |  | #
means Data-table file holding the curves: when given, the bias table `D_TABLE` is read at generation time (slopes and intercepts become constants) and the block's points are ignored.
# pos 4
field D_TABLE | Data Table Name | < | NC | C |  |  | #
means Name of the bias table in `FILE`: bias lines (a name, "=" and the bias value), each followed by the X/Y point lines of its curve; at least two curves.
# pos 5
field REV_IN | Revision Info (10 char Max) | : | C | C | "" |  | #
means Revision text (at most 10 characters, double quotes dropped); with a file, the file's revision line replaces it. Copied into `REV_OUT` at start-up.
# pos 6
field REV_OUT | Revision Data | > | X | C |  |  | #
means The revision text of `REV_IN` (or of the data-table file), set at start-up.
# pos 7
field X_IN | X Input | < | NW | A |  |  | !
means The X input of the curves.
# pos 8
field BIAS_IN | Bias Input | < | NW | A |  |  | !
means The bias input: selects the two neighbouring curves and the weight between them.
help  Bias Points on this 2-D Curve
# pos 9
group RPTbxy | 2-D Curve | | | | | | | 2 | 9999
  means One instance per curve, in rising bias order, when no file is given; fewer than 2 curves, or a curve of fewer than 2 points, end the run with exit code 2.
  field BIAS_ | Bias Point | : | TC | A |  |  | !
  means Bias value of the curve.
  help  X,Y Points on 2-D Curve
  group RPTxy |  | | | | | | | 2 | 9999
    means One instance per point of the curve (2 or more), in rising X order.
    field X_ | X Point | := | STC | A |  |  | !
    means X of the point. A service tool may change it when it is tunable; the slopes of its segments are then recomputed.
    field Y_ | Y Point | := | STC | A |  |  | !
    means Y of the point. A service tool may change it when it is tunable; the slopes of its segments are then recomputed.
    field M_ |  | = | X | A |  |  | #
    means Slope of the segment from this point to the next, computed by the base layer at start-up and when a point of the segment is tuned.
    field B_ |  | = | X | A |  |  | #
    means Intercept of that segment (its line is `B_` + `M_` x X), computed with `M_`.
  endgroup
endgroup
end

template DIVIDE MATH
description Divide Block
about Analog division of two inputs, on every pass. A divisor of zero does not fault: the output saturates at 1.0E34 or -1.0E34, with the sign of the dividend.
generator blk_math::gen_divide
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field IN_1 | Dividend | < | NT | A | 0.0 |  | #
means The dividend; with a zero divisor only its sign counts (zero counts as positive).
# pos 3
field IN_2 | Divisor | < | NT | A | 0.0 |  | #
means The divisor.
# pos 4
field DIVIDE | Output: IN_1 / IN_2 | > |  | A |  |  | #
means `IN_1` / `IN_2`; with `IN_2` equal to 0.0, 1.0E34 for an `IN_1` of 0.0 or more, else -1.0E34.
end

template E_TO_X MATH
description Exponential Block
about Exponential: e raised to the power of an analog input, on every pass.
generator blk_math::gen_e_to_x
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field E_TO_X | Output: e to the power of IN | > |  | A |  |  | #
means e to the power `IN`.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Input | < | NT | A | 0.0 |  | #
means The exponent.
end

template I_ADD MATH
description Integer Add Block
about Integer sum of two or more inputs (up to 50), on every pass.
generator blk_math::gen_i_add
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field I_ADD | Output: sum of the inputs | > |  | I |  |  | #
means The integer sum of all inputs.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
group RPT | Inputs | | | | | | | 2 | 50
  means One instance per input (2 to 50).
  field IN_ | Input | < | NT | I | 0 |  | #
  means An integer term of the sum.
endgroup
end

template I_DIVIDE MATH
description Integer Divide Block
about Integer division with remainder, on every pass. A divisor of 0 gives 0 and 0 instead of a fault, and a divisor of -1 negates the dividend.
generator blk_math::gen_i_divide
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field IN_1 | Dividend | < | NT | I | 0 |  | #
means The dividend.
# pos 3
field IN_2 | Divisor | < | NT | I | 0 |  | #
means The divisor; 0 gives a quotient and remainder of 0 (a constant 0 writes just those two assignments), -1 gives -`IN_1` (the highest integer for the lowest) and remainder 0.
# pos 4
field I_DIVIDE | Output: quotient | > |  | I |  |  | #
means The quotient `IN_1` / `IN_2`, truncated toward zero as C integer division does.
# pos 5
field I_REMAIN | Output: remainder | > |  | I |  |  | #
means The remainder `IN_1` % `IN_2` (sign of the dividend, as in C).
end

template I_MULTIPLY MATH
description Integer Multiply Block
about Integer product of two or more inputs (up to 50), on every pass.
generator blk_math::gen_i_multiply
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field I_MULTIPLY | Output: product of the inputs | > |  | I |  |  | #
means The integer product of all inputs.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
group RPT | Inputs | | | | | | | 2 | 50
  means One instance per input (2 to 50).
  field IN_ | Input | < | NT | I | 0 |  | #
  means An integer factor of the product.
endgroup
end

template I_SUBTRACT MATH
description Integer Subtract Block
about Integer difference of two inputs, on every pass.
generator blk_math::gen_i_subtract
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field IN_1 | Minuend | < | NT | I | 0 |  | #
means The minuend.
# pos 3
field IN_2 | Subtrahend | < | NT | I | 0 |  | #
means The subtrahend.
# pos 4
field I_SUBTRACT | Output: IN_1 - IN_2 | > |  | I |  |  | #
means `IN_1` - `IN_2`, in integer arithmetic.
end

template LOG MATH
description Natural Logarithm Block
about Natural logarithm of an analog input, on every pass; a non-positive input gives 0.0.
generator blk_math::gen_log
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field LOG | Output: natural logarithm of IN, 0.0 for IN <= 0 | > |  | A |  |  | #
means ln(`IN`) for an input above 0.0, else 0.0.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Input | < | NT | A | 0.0 |  | #
means The analog input.
end

template MULTIPLY MATH
description Multiply Block
about Analog product of two or more inputs (up to 50), on every pass.
generator blk_math::gen_multiply
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field MULTIPLY | Output: product of the inputs | > |  | A |  |  | #
means The product of all inputs.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
group RPT | Inputs | | | | | | | 2 | 50
  means One instance per input (2 to 50).
  field IN_ | Input | < | NT | A | 0.0 |  | #
  means An analog factor of the product.
endgroup
end

template NEGATE MATH
description Negate Block
about Changes the sign of an analog input, on every pass.
generator blk_math::gen_negate
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field IN | Input | < | NT | A | 0.0 |  | #
means The analog input.
# pos 3
field NEGATE | Output: -IN | > |  | A |  |  | #
means -`IN`.
end

template RUNNING_AVG MATH
description Running Average Block
about Running average: keeps the last `EVENTS` samples of an analog input in a ring and outputs their mean; a sample is taken every `LOG_RATE` passes. A reset, and the start-up until every rate group has run once, fill the ring with a reset value.
generator blk_math::gen_running_avg
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field RUNNING_AVG | Output: mean of the last EVENTS samples | > |  | A |  |  | #
means Mean of the `EVENTS` samples in the ring, updated whenever a sample is taken; `RST_IN` after a reset or at start-up.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field RST | Reset | < | NT | B | FALSE |  | #
means Reset: while TRUE the ring is refilled with `RST_IN` and the output set to `RST_IN` (once every `LOG_RATE` passes), and no samples are taken.
# pos 4
field IN | Input | < | NT | A | 0.0 |  | #
means The analog input that is sampled.
# pos 5
field RST_IN | Value after a reset | < | NT | A | 0.0 |  | #
means Value that fills the ring and is output on a reset and at start-up.
# pos 6
field EVENTS | Number of samples | : |  | I |  | (2 1000) | !
means Number of samples averaged: the length of the ring, fixed when the application is generated.
# pos 7
field LOG_RATE | Passes between two samples | < | NT | I | 1 | (1 100000) | #
means Sample period in passes: a sample of `IN` is taken every `LOG_RATE` passes (every pass for 0). A connected value is limited to 0 to 100000 on every pass.
# pos 8
field STARTUP |  | = |  | B |  |  | #
means Start-up flag: FALSE until every rate group has run once; while FALSE the ring is refilled with `RST_IN` on every pass.
# pos 9
field UPDATE_TMP |  | = |  | I |  |  | #
means Sample period in passes in use: `LOG_RATE`, limited when it is connected.
# pos 10
field AR_OFFSET |  | = |  | I |  |  | #
means Position in the ring where the next sample is stored.
# pos 11
field UP_CNT |  | = |  | I |  |  | #
means Passes counted since the last sample or reset.
end

template SPLINE_3 MATH
description Cubic Spline Block
about Cubic spline: maps the input through a smooth curve through N points (X rising) and gives the curve's value and slope. Each segment is a cubic whose end slopes are the slopes of the parabolas through each point and its neighbours, scaled by `Q`; outside the points the end values hold. The coefficients are computed at start-up and again when a service tool changes a point or `Q`.
generator gen_spline_3
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field SPLINE_3 | Output: curve value | > |  | A |  |  | #
means The curve's value at `X_IN`; the first point's Y at or below the first X, the last point's Y at or above the last X.
# pos 2
field SLOPE_VAL | Output: slope of the curve at X_IN | > |  | A |  |  | #
means Slope of the curve at `X_IN`, in Y units per X unit; written only while `X_IN` lies strictly between the first and the last X (it keeps its last value outside).
# pos 3
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 4
field X_IN | X Input | < | NT | A |  |  | !
means The X input.
# pos 5
field Q | Argument of the point routines | : | STC | A | 1.0 | (0.0 1.0) | #
means Slope factor, 0 to 1, to be given as a tunable value (a plain constant ends the run with exit code 2): the slope of the curve at each point is `Q` times the slope of the parabola through the point and its two neighbours (the first and last point use the next two); 1 gives the smoothest curve, 0 a curve flat at every point.
# pos 6
field X_INDX | Segment found on the previous pass | = |  | I |  |  | #
means Segment found on the last pass, where the next search starts; 1 at start-up.
# pos 7
field P | Position within the segment | = |  | A |  |  | #
means Position of `X_IN` within its segment, 0 to 1.
# pos 8
field INDX | Segment found on this pass | = |  | I |  |  | #
means Segment of `X_IN` found on this pass (numbered from 0).
# pos 9
field TUNE | A point or Q was changed | = |  | B |  |  | #
means Set by the tune hook when a service tool changed a point or `Q`, until the coefficients are recomputed; FALSE otherwise.
# pos 10
group RPT | Points | | | | | | | 1 | 9999
  means One instance per point (at least 3, else the run ends with exit code 2), in rising X order (the order is not checked).
  field X_ | X Point | : | STC | A |  |  | !
  means X of the point, to be given as a tunable value (a plain constant ends the run with exit code 2); when a service tool changes it the curve is recomputed.
  field Y_ | Y Point | : | STC | A |  |  | !
  means Y of the point, to be given as a tunable value (a plain constant ends the run with exit code 2); when a service tool changes it the curve is recomputed.
  field M_ |  | = |  | A |  |  | #
  means Slope of the curve at this point, computed by the base layer from the point, its neighbours and `Q`.
  field A_ |  | = |  | A |  |  | #
  means First-order coefficient of the segment from this point to the next: on it the curve is Y + p x (A + p x (B + p x C)), p the position 0 to 1.
  field B_ |  | = |  | A |  |  | #
  means Second-order coefficient of the segment from this point to the next.
  field C_ |  | = |  | A |  |  | #
  means Third-order coefficient of the segment from this point to the next.
endgroup
end

template SQRT MATH
description Square Root Block
about Square root of an analog input, on every pass; a non-positive input gives 0.0.
generator blk_math::gen_sqrt
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field IN | Input | < | NT | A | 0.0 |  | #
means The analog input.
# pos 3
field SQRT | Output: square root of IN, 0.0 for IN <= 0 | > |  | A |  |  | #
means The square root of `IN` for an input above 0.0, else 0.0.
end

template SUBTRACT MATH
description Subtract Block
about Analog difference of two inputs, on every pass.
generator blk_math::gen_subtract
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field IN_1 | Minuend | < | NT | A | 0.0 |  | #
means The minuend.
# pos 3
field IN_2 | Subtrahend | < | NT | A | 0.0 |  | #
means The subtrahend.
# pos 4
field SUBTRACT | Output: IN_1 - IN_2 | > |  | A |  |  | #
means `IN_1` - `IN_2`.
end

template X_TO_Y MATH
description Power Block
about Power: one analog input raised to the power of another, on every pass; a non-positive base gives 0.0.
generator blk_math::gen_x_to_y
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field X_TO_Y | Output: IN_1 to the power of IN_2, 0.0 for IN_1 <= 0 | > |  | A |  |  | #
means `IN_1` to the power `IN_2` for a base above 0.0, else 0.0.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN_1 | Base X | < | NT | A | 0.0 |  | #
means The base X.
# pos 4
field IN_2 | Exponent Y | < | NT | A | 0.0 |  | #
means The exponent Y.
end
