# Block templates of the process category, second share (I_TO_32B to ZMINUS1_I).
# Format: see FORMAT.md. Positions count directed fields and groups from 0.

template I_TO_32B PROCESS
description Integer to 32 Boolean Unpack Block
about Unpacks integers into up to 32 booleans each: each boolean shows one bit of the word, in the bit order `SENSE` and the word size `SIZE` choose.
generator gen_i_to_32b
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field SENSE | Bit Order (MSB or LSB first) | : | | "MSB","LSB" | "LSB" | | #
means Bit order: "LSB" puts boolean 1 at bit 0 (the lowest); "MSB" puts it at the word's highest bit (bit 31, or bit 15 with `SIZE` "16").
# pos 3
field SIZE | Word Size (16 or 32 bits) | : | | "16","32" | "32" | | #
means Word size: "32" unpacks booleans 1 to 32; "16" unpacks only booleans 1 to 16 (outputs 17 to 32 get no code and keep their start-up values).
# pos 4
group RPT | Words to Unpack | | | | | | | 1 | 9999
  means One instance per unpacked word.
  field IN_ | Integer Word Input | < | NTCW | I | | | !
  means The integer word to unpack.
  field COM_1_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_1_ | Bit 1 Output | > | | B | | |
  means TRUE while the bit of boolean 1 is set.
  field COM_2_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_2_ | Bit 2 Output | > | | B | | |
  means TRUE while the bit of boolean 2 is set.
  field COM_3_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_3_ | Bit 3 Output | > | | B | | |
  means TRUE while the bit of boolean 3 is set.
  field COM_4_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_4_ | Bit 4 Output | > | | B | | |
  means TRUE while the bit of boolean 4 is set.
  field COM_5_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_5_ | Bit 5 Output | > | | B | | |
  means TRUE while the bit of boolean 5 is set.
  field COM_6_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_6_ | Bit 6 Output | > | | B | | |
  means TRUE while the bit of boolean 6 is set.
  field COM_7_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_7_ | Bit 7 Output | > | | B | | |
  means TRUE while the bit of boolean 7 is set.
  field COM_8_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_8_ | Bit 8 Output | > | | B | | |
  means TRUE while the bit of boolean 8 is set.
  field COM_9_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_9_ | Bit 9 Output | > | | B | | |
  means TRUE while the bit of boolean 9 is set.
  field COM_10_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_10_ | Bit 10 Output | > | | B | | |
  means TRUE while the bit of boolean 10 is set.
  field COM_11_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_11_ | Bit 11 Output | > | | B | | |
  means TRUE while the bit of boolean 11 is set.
  field COM_12_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_12_ | Bit 12 Output | > | | B | | |
  means TRUE while the bit of boolean 12 is set.
  field COM_13_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_13_ | Bit 13 Output | > | | B | | |
  means TRUE while the bit of boolean 13 is set.
  field COM_14_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_14_ | Bit 14 Output | > | | B | | |
  means TRUE while the bit of boolean 14 is set.
  field COM_15_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_15_ | Bit 15 Output | > | | B | | |
  means TRUE while the bit of boolean 15 is set.
  field COM_16_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_16_ | Bit 16 Output | > | | B | | |
  means TRUE while the bit of boolean 16 is set.
  field COM_17_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_17_ | Bit 17 Output | > | | B | | |
  means TRUE while the bit of boolean 17 is set; with `SIZE` "16" not written.
  field COM_18_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_18_ | Bit 18 Output | > | | B | | |
  means TRUE while the bit of boolean 18 is set; with `SIZE` "16" not written.
  field COM_19_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_19_ | Bit 19 Output | > | | B | | |
  means TRUE while the bit of boolean 19 is set; with `SIZE` "16" not written.
  field COM_20_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_20_ | Bit 20 Output | > | | B | | |
  means TRUE while the bit of boolean 20 is set; with `SIZE` "16" not written.
  field COM_21_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_21_ | Bit 21 Output | > | | B | | |
  means TRUE while the bit of boolean 21 is set; with `SIZE` "16" not written.
  field COM_22_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_22_ | Bit 22 Output | > | | B | | |
  means TRUE while the bit of boolean 22 is set; with `SIZE` "16" not written.
  field COM_23_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_23_ | Bit 23 Output | > | | B | | |
  means TRUE while the bit of boolean 23 is set; with `SIZE` "16" not written.
  field COM_24_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_24_ | Bit 24 Output | > | | B | | |
  means TRUE while the bit of boolean 24 is set; with `SIZE` "16" not written.
  field COM_25_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_25_ | Bit 25 Output | > | | B | | |
  means TRUE while the bit of boolean 25 is set; with `SIZE` "16" not written.
  field COM_26_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_26_ | Bit 26 Output | > | | B | | |
  means TRUE while the bit of boolean 26 is set; with `SIZE` "16" not written.
  field COM_27_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_27_ | Bit 27 Output | > | | B | | |
  means TRUE while the bit of boolean 27 is set; with `SIZE` "16" not written.
  field COM_28_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_28_ | Bit 28 Output | > | | B | | |
  means TRUE while the bit of boolean 28 is set; with `SIZE` "16" not written.
  field COM_29_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_29_ | Bit 29 Output | > | | B | | |
  means TRUE while the bit of boolean 29 is set; with `SIZE` "16" not written.
  field COM_30_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_30_ | Bit 30 Output | > | | B | | |
  means TRUE while the bit of boolean 30 is set; with `SIZE` "16" not written.
  field COM_31_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_31_ | Bit 31 Output | > | | B | | |
  means TRUE while the bit of boolean 31 is set; with `SIZE` "16" not written.
  field COM_32_ | Comment | : | | C | | | #
  means Comment text for the reader; no code.
  field OUT_32_ | Bit 32 Output | > | | B | | |
  means TRUE while the bit of boolean 32 is set; with `SIZE` "16" not written.
endgroup
end

template I_TO_AN PROCESS
description Integer to Analog Conversion Block
about Converts integers to analog values on every pass.
generator gen_i_to_an
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the conversions run only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
group RPT | Conversions | | | | | | | 0 | 9999
  means One instance per conversion; a block may have none.
  field OUT_ | Analog Output | > | | A | | |
  means `IN_` as an analog value.
  field IN_ | Integer Input | < | NTCW | I | | | !
  means The integer converted.
endgroup
end

template I_TO_NAN PROCESS
description Integer Bit Pattern to Analog Block
about Copies the bit pattern of one of two integers into an analog output, the way an application writes a not-a-number pattern (for example 2139226112, hexadecimal 7F820000) into an analog value. A restricted block type: the first I_TO_NAN block of a run asks for the block type's password and a wrong answer ends the run with exit code 2 (a run with both AUTORUN and SIMULATE is not asked).
generator gen_i_to_nan
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code (the password is asked all the same).
# pos 2
field CTRL | Control (TRUE selects NO_IN) | < | NTCW | B | | | !
means Selects the pattern: TRUE `NO_IN`, FALSE `NC_IN`; a constant gives a fixed test in the generated code.
# pos 3
field OUT | Analog Output | > | | A | | |
means The 32 bits of the selected integer, taken unchanged as a REAL.
# pos 4
field NC_IN | Integer Pattern when CTRL is FALSE | < | NTCW | I | | | !
means Bit pattern output while `CTRL` is FALSE.
# pos 5
field NO_IN | Integer Pattern when CTRL is TRUE | < | NTCW | I | | | !
means Bit pattern output while `CTRL` is TRUE.
help 2139226112 = 7F820000 = NaN
end

template I_TO_STR PROCESS
description Integer to String Message Select Block
about Message select: the string output takes the message whose number (from 1) an integer input gives, or a default message when the number is 0, negative or beyond the last message. At most 39 characters of the chosen text are copied.
generator gen_i_to_str
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field I_TO_STR | Selected Message | > | | C | | |
means The selected message, at most 39 characters of it.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Message Number (from 1) | < | NTCW | I | | | !
means Number (from 1) of the message to output; connected, it is taken on every pass; a constant selects one message, or `D_MSG`, once, when the application is generated.
# pos 4
field D_MSG | Default Message | < | N | C | | | !
means Default message: output while `IN` is below 1 or beyond the last message; longer than 39 characters, it ends the run with exit code 2.
# pos 5
group RPT | Messages | | | | | | | 1 | 9999
  means The messages, numbered from 1 in instance order.
  field MSG_ | Message Text | < | N | C | | | !
  means A message text; a message selected by a constant `IN` that is longer than 39 characters ends the run with exit code 255.
endgroup
string_tunable
end

template I_TO_T PROCESS
description Integer to Time Conversion Block
about Builds a time value from integer seconds, minutes, hours, days and years: the seconds of the output are IN + SEC + 60 MIN + 3600 HOUR + 86400 DAY + YEAR years of 365 days plus (YEAR + 1) / 4 leap days; its microseconds are not written.
generator gen_i_to_t
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field I_TO_T | Time Output | > | | T | | |
means The time: whole seconds as the sum above; the microseconds are left as they are (0 from start-up).
# pos 2
field IN | Seconds | < | NTCW | I | | | !
means Seconds.
# pos 3
field YEAR | Years | < | NTCW | I | 0 | | #
means Years, each 365 days, plus one day for every four years counted as (YEAR + 1) / 4 (integer division).
# pos 4
field DAY | Days | < | NTCW | I | 0 | | #
means Days of 86400 seconds.
# pos 5
field HOUR | Hours | < | NTCW | I | 0 | | #
means Hours of 3600 seconds.
# pos 6
field MIN | Minutes | < | NTCW | I | 0 | | #
means Minutes of 60 seconds.
# pos 7
field SEC | Seconds | < | NTCW | I | 0 | | #
means Further seconds, added to `IN`.
end

template JMP_RATE PROCESS
description Jump and Rate Block
about Jump and rate limiter: a change of the input passes at once up to a jump amount, the rest follows at a rate in units per second; two sets of jump and rate values (schedules) can be selected. Disabled, the input passes through.
generator gen_jmp_rate
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the rates are turned into steps per pass with this period.
# pos 1
field JMP_RATE | Output | > | | A | | |
means The output: `IN` while it lies between the centres; above `CENTER_U` at most `CENTER_U` plus the jump up, below `CENTER_D` at least `CENTER_D` minus the jump down; `IN` while the jump-and-rate function is disabled.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Input Signal | < | NTCW | A | | | !
means The input signal.
# pos 4
field SEL | Schedule Select (TRUE = Schedule 2) | < | NTCW | B | FALSE | | #
means Schedule select: TRUE uses schedule 2, FALSE schedule 1; a constant generates only that schedule's code.
# pos 5
field ENBL | Jump and Rate Enable | < | NTCW | B | | | !
means Jump-and-rate enable: while FALSE the output and both centres take `IN`; a constant decides once, when the application is generated.
# pos 6
field JMP_U_1 | Schedule 1 Jump Up | < | NTCW | A | | | !
means Schedule 1 jump up: how far above the upper centre the output may go at once.
# pos 7
field JMP_D_1 | Schedule 1 Jump Down | < | NTCW | A | | | !
means Schedule 1 jump down: how far below the lower centre the output may go at once.
# pos 8
field RATE_U_1 | Schedule 1 Rate Up (Units/Sec) | < | NTCW | A | | | !
means Schedule 1 rate up, in units per second: the speed at which the centre follows a rising input.
# pos 9
field RATE_D_1 | Schedule 1 Rate Down (Units/Sec) | < | NTCW | A | | | !
means Schedule 1 rate down, in units per second: the speed at which the centre follows a falling input.
# pos 10
field JMP_U_2 | Schedule 2 Jump Up | < | NTCW | A | 0.0 | | #
means Schedule 2 jump up, as `JMP_U_1`.
# pos 11
field JMP_D_2 | Schedule 2 Jump Down | < | NTCW | A | 0.0 | | #
means Schedule 2 jump down, as `JMP_D_1`.
# pos 12
field RATE_U_2 | Schedule 2 Rate Up (Units/Sec) | < | NTCW | A | 0.0 | | #
means Schedule 2 rate up, in units per second, as `RATE_U_1`.
# pos 13
field RATE_D_2 | Schedule 2 Rate Down (Units/Sec) | < | NTCW | A | 0.0 | | #
means Schedule 2 rate down, in units per second, as `RATE_D_1`.
# pos 14
field CENTER_U | Upper Center | = | | A | | |
means Upper centre (state): while the input is above it, it rises by the rate up times the period on every pass, never beyond the input, and `CENTER_D` takes its value.
# pos 15
field CENTER_D | Lower Center | = | | A | | |
means Lower centre (state): while the input is below it, it falls by the rate down times the period on every pass, never beyond the input, and `CENTER_U` takes its value.
end

template JMP_RATE_1 PROCESS
description Jump and Rate Block into the LSS/HSS
about Jump and rate for a low or high signal select that this block feeds: it follows the select's output through a first-order lag whose speed a rate sets, and offers the select that lag plus a jump value, so that the selected signal can rise only gradually. Disabled, it offers a fixed value.
generator gen_jmp_rate_1
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the lag advances by this period on every pass.
# pos 1
field JMP_RATE_1 | Output | > | | A | | |
means The value offered to the select: `X1` + `JMP_VAL` while enabled, `OUT_VAL` while `ENBL` is FALSE (then only when `FEEDBACK` is connected).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field FEEDBACK | Output of the Select Block Fed | < | NTCW | A | | | !
means The output of the select block that this block feeds.
# pos 4
field ENBL | Jump and Rate Enable | < | NTCW | B | | | !
means Jump-and-rate enable: while FALSE the lag follows `FEEDBACK` at once and the output is `OUT_VAL`; a constant decides once, when the application is generated.
# pos 5
field JMP_VAL | Jump Value | < | NT | A | | | !
means Jump value: the distance above the lagged feedback that is offered to the select; it also divides the lag's speed. With `RATE` and `JMP_VAL` both tunable, `RATE` times the period above `JMP_VAL` ends the run with exit code 2.
# pos 6
field OUT_VAL | Output while ENBL is FALSE | < | NTCW | A | 101 | | #
means The output while `ENBL` is FALSE.
# pos 7
field RATE | Rate (Units/Sec) | < | NT | A | | | !
means Rate in units per second: the lag moves `X1` towards `FEEDBACK` by period x `RATE` x (`FEEDBACK` - `X1`) / `JMP_VAL` on every pass.
# pos 8
field X1 | Lagged Feedback | = | | A | | |
means The lagged feedback (state); reset to 0.0 when it is not a finite number (for example after a `JMP_VAL` of zero).
end

template LAG PROCESS
description Lag Filter Block
about First-order lag filter (time constant `LAG_TAU`, in seconds), computed in its bilinear discrete form on every pass; it also gives the rate of change of its output. The coefficient is computed at start-up and again when a service tool changes the time constant.
generator blk_control::gen_lag
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the period in seconds is the filter's time step TS.
# pos 1
field LAG | Filter Output | > | | A | | |
means Filter output: the input passed through a first-order lag of time constant `LAG_TAU`; it holds while a connected `B_ENABLE` is FALSE; 0.0 when not finite (5200-family CPU and simulation).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the filter runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Filter Input | < | NTCW | A | | | !
means The value filtered; on the 5200-family CPU and in simulation a non-finite input counts as 0.0.
# pos 4
field LAG_TAU | Lag Time Constant (Sec) | := | S | A | | | !
means Lag time constant in seconds, at least 2 x TS / 3.14 in use. Changes made by a service tool take effect at once (the coefficient is recomputed).
# pos 5
field DERIV | Derivative Output | > | | A | | |
means Rate of change of the output, in units per second: the change of `LAG` on this pass divided by TS; 0.0 when not finite.
# pos 6
field K1 | Filter Coefficient | = | | A | | |
means Filter coefficient TS / (TS + 2 x `LAG_TAU`), set at start-up and when `LAG_TAU` is tuned.
# pos 7
field X0 | Previous Input | = | | A | | |
means The input of the last pass.
state
end

template LAG_2 PROCESS
description Lag Filter Block with Time Constant Input
about First-order lag filter whose time constant is an input: the coefficient is computed from `LAG_TAU` on every pass, so the time constant may change at any time. Bilinear discrete form; it also gives the rate of change of its output.
generator blk_control::gen_lag_2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the period in seconds is the filter's time step TS.
# pos 1
field LAG_2 | Filter Output | > | | A | | |
means Filter output: the input passed through a first-order lag of time constant `LAG_TAU`; it holds while a connected `B_ENABLE` is FALSE; 0.0 when not finite (5200-family CPU and simulation).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the filter runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Filter Input | < | NTCW | A | | | !
means The value filtered; on the 5200-family CPU and in simulation a non-finite input counts as 0.0.
# pos 4
field LAG_TAU | Lag Time Constant (Sec) | < | NTCW | A | | | !
means Lag time constant in seconds, read on every pass; at least 2 x TS / 3.14 is used.
# pos 5
field DERIV | Derivative Output | > | | A | | |
means Rate of change of the output, in units per second: the change of `LAG_2` on this pass divided by TS; 0.0 when not finite.
# pos 6
field X0 | Previous Input | = | | A | | |
means The input of the last pass.
state
end

template LATCH PROCESS
description Latch Block (Set Dominant)
about Set-dominant latch: TRUE on a set input, FALSE on a reset, holding its state in between; with both TRUE the set wins.
generator gen_latch
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field TRIGGER | Set Input | < | NTCW | B | | | !
means Set input: while TRUE the output is TRUE, whatever `RST` is; a constant TRUE holds the output TRUE and leaves out the reset.
# pos 3
field RST | Reset Input | < | NTCW | B | | | !
means Reset input: while TRUE and `TRIGGER` FALSE the output is FALSE.
# pos 4
field LATCH | Latch Output | > | | B | | |
means The latch; FALSE at start-up.
state
end

template LATCH1 PROCESS
description Alarm Latch Block
about Alarm annunciator over many boolean inputs: latches every input that comes on, numbers the alarms in the order they came, tracks the first alarm, drives a horn and gives the unlatched OR of all inputs; an acknowledge silences the horn, a first-alarm reset restarts first-alarm tracking and a reset clears everything. A block of more than 1001 inputs continues its code in further task functions.
generator gen_latch1
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field RST | Reset | < | NTCW | B | FALSE | | #
means Reset: while TRUE all latches, alarm numbers, `LAST_ALRM`, `FIRST_ALM`, the horn and `LATCH1` are cleared, before the inputs are judged on the same pass.
# pos 3
field OVRD | Override | < | NTCW | B | FALSE | | #
means Override: while TRUE no input latches (`LOGICAL_OR` is still worked out); a constant TRUE leaves out the latching.
# pos 4
field ACKN | Acknowledge | < | NTCW | B | FALSE | | #
means Acknowledge: while TRUE the horn is off.
# pos 5
field FA_RST | First Alarm Reset | < | NTCW | B | FALSE | | #
means First-alarm reset: clears `FIRST_ALM` and `LAST_FA`, so that the next new alarm becomes the first alarm.
# pos 6
field LATCH1 | Alarm Latched | > | | B | | |
means TRUE once any input has latched; cleared only by `RST`.
# pos 7
field LOGICAL_OR | Unlatched OR of Inputs | > | | B | | |
means TRUE while any `IN_` is TRUE (unlatched).
# pos 8
field HORN | Horn | > | | B | | |
means Set by every new alarm; cleared by `ACKN` and `RST`.
# pos 9
field FIRST_ALM | First Alarm Number | > | | I | | |
means Number (from 1) of the input that latched first since the last reset or first-alarm reset; 0 after either.
# pos 10
field LAST_ALRM | Alarms Latched | = | | I | | |
means Number of alarms latched since the last reset; each new alarm takes the next number.
# pos 11
field LAST_FA | Last Alarm since First Alarm Reset | = | | I | | |
means Sequence number of the last alarm since the last first-alarm reset; a new alarm becomes the first alarm while it or `LAST_ALRM` is 0.
# pos 12
field RST_EDGE | Reset Edge | = | | B | | |
means Not used: the block's code neither reads nor writes it.
# pos 13
field ACKN_EDGE | Acknowledge Edge | = | | B | | |
means Not used: the block's code neither reads nor writes it.
# pos 14
field RST_TIME | Reset Time | = | | T | | |
means Not used: the block's code neither reads nor writes it.
# pos 15
field ACKN_TIME | Acknowledge Time | = | | T | | |
means Not used: the block's code neither reads nor writes it.
# pos 16
group RPT | Alarm Inputs | | | | | | | 1 | 9999
  means One instance per alarm input, numbered from 1.
  field IN_ | Alarm Input | < | NTCW | B | | | !
  means Alarm input: TRUE while not latched (and without `OVRD`) latches it; an input that is a constant other than TRUE gets no code.
  field SEL_ | Input Latched | > | | B | | |
  means TRUE while this input is latched; cleared only by `RST`.
  field COM_1_ | Comment 1 | : | | C | | | #
  means Comment text for the reader; no code.
  field COM_2_ | Comment 2 | : | | C | | | #
  means Comment text for the reader; no code.
  field ALM_NO_ | Alarm Sequence Number | > | | I | | |
  means Sequence number of this alarm since the last reset (1 the first to latch); 0 while not latched.
  field IN_ALRM_ | Input Latch | = | | B | | |
  means This input's latch: TRUE from its alarm until `RST`.
endgroup
state
end

template LATCH_AE PROCESS
description Alarm Latch Block with Alarms and Events
about Alarm annunciator that also reports its alarms as events: like LATCH1 it latches each of many boolean inputs, numbers them in the order they came, tracks the first alarm and drives a horn, and in addition time-stamps every alarm, keeps a list of the active alarms in their order, renumbers the remaining alarms after a reset and counts every change of its event state for the service tools. Optionally every event is also written to the controller's event-log file.
generator gen_latch_ae
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code, without event number and out of the active-event lookups.
# pos 2
field REAL_TIME | Real Time Clock | < | NTCW | T | 0:00.00 | | #
means The application's real-time clock, the time source of the events: an alarm's time when its `TM_IN_` is not connected, and the time of a reset, an acknowledge and of the last alarm cleared. Only when it is connected are the reset, all-cleared and acknowledge events written and reported.
# pos 3
field RST | Reset | < | NTCW | B | FALSE | | #
means Reset: while TRUE every latched alarm whose input is gone (every one while `OVRD` is TRUE) is cleared and the remaining alarms are renumbered 1, 2, ... in their order; a constant FALSE leaves out the reset, so alarms stay latched for the whole run.
# pos 4
field OVRD | Override | < | NTCW | B | FALSE | | #
means Override: while TRUE no new alarm latches, and a reset clears every alarm, present or not.
# pos 5
field ACKN | Acknowledge | < | NTCW | B | FALSE | | #
means Acknowledge: while TRUE the horn is off; its rising edge is an event.
# pos 6
field FA_RST | First Alarm Reset | < | NTCW | B | FALSE | | #
means First-alarm reset: clears `FIRST_ALM` and `LAST_FA`, so that the next new alarm becomes the first alarm.
# pos 7
field AE_ENABLE | Report Alarms and Events | : | | B | TRUE | | #
means Report the block's alarms as alarms and events: its events go into the service-interface description and the active-event lookups of the service tools. Only on a 5200-family CPU or in simulation: elsewhere a connected or TRUE value ends the run with exit code 2. The alarms latch either way.
# pos 8
field RD_SEC | Event Read Security Level | : | | I | | (0 15) | #
means Read security level of the block's events on the service tools (0 to 15); empty takes the application's default read level (SYS_INFO `RD_SEC`).
# pos 9
field LOG_FILE | Write Events to Event Log File | : | | B | FALSE | | #
means TRUE writes every event (alarm, reset, all alarms cleared, acknowledge) to the controller's event-log file through its event-log task; on a CPU outside the 5200 family the run ends with exit code 2 (no file system), and a simulation build logs nothing.
# pos 10
field BASE_SEV | Default Severity | : | | I | 500 | (1 1000) | #
means Severity of the events whose `SEV_` is 0; 0 itself takes 500.
# pos 11
field COM_SEP | Separator of Event Texts | : | | C | " " | | #
means Text put between `COM_1_` and `COM_2_` in an event's description; a single blank by default.
# pos 12
field LATCH_AE | Alarm Latched | > | | B | | |
means TRUE from the first alarm latched until a reset has cleared them all.
# pos 13
field LOGICAL_OR | Unlatched OR of Inputs | > | | B | | |
means TRUE while any `IN_` is TRUE (unlatched).
# pos 14
field HORN | Horn | > | | B | | |
means Set by every new alarm; cleared while `ACKN` is TRUE and when a reset clears the last alarm.
# pos 15
field FIRST_ALM | First Alarm Number | > | | I | | |
means Number (from 1) of the input whose alarm came first since the last first-alarm reset; after a reset, the input first in the active list, 0 when that alarm was cleared.
# pos 16
field LAST_ALRM | Alarms Latched | = | | I | | |
means Number of latched alarms in the active list; after a reset, the number that remain.
# pos 17
field LAST_FA | Last Alarm since First Alarm Reset | = | | I | | |
means Sequence number of the last alarm since the last first-alarm reset; a new alarm becomes the first alarm while it or `LAST_ALRM` is 0.
# pos 18
field RST_EDGE | Reset Edge | = | | B | | |
means `RST` as seen on the previous pass (edge memory of the reset event); used only with `REAL_TIME` connected.
# pos 19
field ACKN_EDGE | Acknowledge Edge | = | | B | | |
means `ACKN` as seen on the previous pass (edge memory of the acknowledge event).
# pos 20
field RST_TIME | Reset Time | = | | T | | |
means `REAL_TIME` at the last rising edge of `RST`; written only with `REAL_TIME` connected.
# pos 21
field ACKN_TIME | Acknowledge Time | = | | T | | |
means `REAL_TIME` at the last rising edge of `ACKN`; written only with `REAL_TIME` connected.
# pos 22
field STATE_CNT | Event State Change Counter | = | | I | | |
means Counts the passes on which the block's event state changed (a new alarm, a reset, all alarms cleared, an acknowledge), skipping 0 when it wraps; the service tools read it as the block's event state.
# pos 23
field LATCH_R_TM | Time All Alarms Cleared | = | | T | | |
means Time at which a reset cleared the last alarm (`REAL_TIME`, one microsecond later); written only with `REAL_TIME` connected.
# pos 24
field T_TIME | Zero Time | = | | T | | |
means Zero time, set to 0 at start-up: the alarm time when neither `TM_IN_` nor `REAL_TIME` is connected.
# pos 25
group RPT | Alarm Inputs | | | | | | | 1 | 9999
  means One instance per alarm input, numbered from 1.
  field IN_ | Alarm Input | < | NTCW | B | | | !
  means Alarm input: TRUE while not latched (and without `OVRD`) latches the alarm, time-stamps it and adds it to the end of the active list.
  field TM_IN_ | Event Time Input | < | NTCW | T | 0:0:0 | | #
  means Event time input: when connected, the time recorded for this alarm when it latches, instead of `REAL_TIME`.
  field SEL_ | Input Latched | > | | B | | |
  means TRUE while this alarm is latched, until a reset finds its input gone.
  field COM_1_ | Event Text 1 | : | | C | | | #
  means First part of the event's description (then `COM_SEP` and `COM_2_`); with both texts empty the description is the name of the field that feeds `IN_`. A description longer than 80 characters ends the run with exit code 2.
  field COM_2_ | Event Text 2 | : | | C | | | #
  means Second part of the event's description.
  field SEV_ | Severity (0 = BASE_SEV) | : | | I | 0 | (0 1000) | #
  means Severity of this event; 0 takes `BASE_SEV`.
  field ALM_NO_ | Alarm Sequence Number | > | | I | | |
  means Sequence number of this alarm among the latched ones; renumbered after a reset; 0 while not latched.
  field EV_TM_ | Alarm Time | > | | T | | |
  means Time at which this alarm latched (from `TM_IN_`, `REAL_TIME` or the zero time); 0 while not latched.
  field IN_ALRM_ | Input Latch | = | | B | | |
  means This input's latch: TRUE from its alarm until a reset clears it.
  field IN_T_ | Constant Input Holder | = | | B | | |
  means Holder of a constant `IN_`: set to that constant at start-up, so that the event table can point at it.
endgroup
state
plain_cname
end

template LATCH_F PROCESS
description Latch Block with Force output
about Set/reset latch with a force mode: a type input chooses on every pass between a set-dominant and a reset-dominant latch, and while the force mode is selected the output takes a forced value.
generator gen_latch_f
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); unconnected it is not looked at: the code runs on every pass whatever its constant.
# pos 2
field TRIGGER | Set Input | < | NTCW | B | | | !
means Set input: TRUE sets the output (with `TYPE` TRUE only while `RST` is FALSE).
# pos 3
field RST | Reset Input | < | NTCW | B | | | !
means Reset input: TRUE clears the output (with `TYPE` FALSE only while `TRIGGER` is FALSE).
# pos 4
field LATCH_F | Latch Output | > | | B | | |
means The latch, or `FORCE_IN` while `FORCE_MODE` is TRUE; after the force mode the latch goes on from the forced value.
# pos 5
field B_FORCE | Force Mode Selected | > | | B | | |
means TRUE while `FORCE_MODE` is TRUE.
# pos 6
field TYPE | Latch Type (FALSE Set, TRUE Reset Dominant) | < | NTCW | B | FALSE | | #
means Latch type: FALSE set-dominant (a trigger wins over a reset), TRUE reset-dominant (a reset wins).
# pos 7
field FORCE_MODE | Force Mode Select | < | NTCW | B | FALSE | | #
means Force mode: while TRUE the output is `FORCE_IN`, whatever `TRIGGER` and `RST` are.
# pos 8
field FORCE_IN | Forced Output Value | < | NTCW | B | FALSE | | #
means The value forced onto the output while `FORCE_MODE` is TRUE.
state
end

template LATCH_R PROCESS
description Latch Block (Reset Dominant)
about Reset-dominant latch: TRUE on a set input, FALSE on a reset, holding its state in between; with both TRUE the reset wins.
generator gen_latch_r
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field TRIGGER | Set Input | < | NTCW | B | | | !
means Set input: while TRUE and `RST` FALSE the output is TRUE; a constant other than TRUE never sets it.
# pos 3
field RST | Reset Input | < | NTCW | B | | | !
means Reset input: while TRUE the output is FALSE, whatever `TRIGGER` is.
# pos 4
field LATCH_R | Latch Output | > | | B | | |
means The latch; FALSE at start-up.
state
end

template LEAD PROCESS
description Lead Filter Block
about Lead filter (lead time `LEAD_TAU`, in seconds, with a lag of a tenth of it), computed in its bilinear discrete form on every pass. The coefficients are computed at start-up and again when a service tool changes the time constant.
generator blk_control::gen_lead
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the period in seconds is the filter's time step TS.
# pos 1
field LEAD | Filter Output | > | | A | | |
means Filter output: the input passed through (1 + lead s) / (1 + lag s); it holds while a connected `B_ENABLE` is FALSE. A non-finite result gives 1.0E34 when the input rose since the last pass, else -1.0E34 (5200-family CPU and simulation).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the filter runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Filter Input | < | NTCW | A | | | !
means The value filtered; on the 5200-family CPU and in simulation a non-finite input counts as 0.0.
# pos 4
field LEAD_TAU | Lead Time Constant (Sec) | := | S | A | | | !
means Lead time constant in seconds (at least 6 x TS / 3.14 in use); the lag time used is 0.1 x `LEAD_TAU`, at least 2 x TS / 3.14. Changes made by a service tool take effect at once.
# pos 5
field K1 | Filter Coefficient 1 | = | | A | | |
means Filter coefficient TS / (TS + 2 x lag time), set at start-up and when `LEAD_TAU` is tuned.
# pos 6
field K3 | Filter Coefficient 3 | = | | A | | |
means Filter coefficient 2 x lead time / (TS + 2 x lag time), set at start-up and when `LEAD_TAU` is tuned.
# pos 7
field X0 | Previous Input | = | | A | | |
means The input of the last pass.
state
end

template LEADLAG_2 PROCESS
description Lead Lag Filter Block with Time Constant Inputs
about Lead-lag filter (1 + `LEAD_TAU` s) / (1 + `LAG_TAU` s) whose time constants are inputs: the coefficients are computed on every pass, so the time constants may change at any time. Bilinear discrete form.
generator blk_control::gen_leadlag_2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the period in seconds is the filter's time step TS.
# pos 1
field LEADLAG_2 | Filter Output | > | | A | | |
means Filter output: the input passed through the lead-lag; it holds while a connected `B_ENABLE` is FALSE. A non-finite result gives 1.0E34 when the input rose since the last pass, else -1.0E34 (5200-family CPU and simulation).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the filter runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Filter Input | < | NTCW | A | | | !
means The value filtered; on the 5200-family CPU and in simulation a non-finite input counts as 0.0.
# pos 4
field LAG_TAU | Lag Time Constant (Sec) | < | NTCW | A | | | !
means Lag time constant in seconds, read on every pass; at least 2 x TS / 3.14 is used.
# pos 5
field LEAD_TAU | Lead Time Constant (Sec) | < | NTCW | A | | | !
means Lead time constant in seconds, read on every pass; at least 2 x TS / 3.14 is used.
# pos 6
field X0 | Previous Input | = | | A | | |
means The input of the last pass.
state
end

template LEAD_2 PROCESS
description Lead Filter Block with Time Constant Input
about Lead filter whose lead time is an input: the coefficients are computed from `LEAD_TAU` on every pass (lag of a tenth of it), so the time constant may change at any time. Bilinear discrete form.
generator blk_control::gen_lead_2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the period in seconds is the filter's time step TS.
# pos 1
field LEAD_2 | Filter Output | > | | A | | |
means Filter output: the input passed through (1 + lead s) / (1 + lag s); it holds while a connected `B_ENABLE` is FALSE. A non-finite result gives 1.0E34 when the input rose since the last pass, else -1.0E34 (5200-family CPU and simulation).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the filter runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Filter Input | < | NTCW | A | | | !
means The value filtered; on the 5200-family CPU and in simulation a non-finite input counts as 0.0.
# pos 4
field LEAD_TAU | Lead Time Constant (Sec) | < | NTCW | A | | | !
means Lead time constant in seconds, read on every pass (at least 6 x TS / 3.14 in use); the lag time used is 0.1 x `LEAD_TAU`, at least 2 x TS / 3.14.
# pos 5
field X0 | Previous Input | = | | A | | |
means The input of the last pass.
state
end

template LEAD_LAG PROCESS
description Lead Lag Filter Block
about Lead-lag filter (1 + `LEAD_TAU` s) / (1 + `LAG_TAU` s), time constants in seconds, computed in its bilinear discrete form on every pass. The coefficients are computed at start-up and again when a service tool changes either time constant.
generator blk_control::gen_lead_lag
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the period in seconds is the filter's time step TS.
# pos 1
field LEAD_LAG | Filter Output | > | | A | | |
means Filter output: the input passed through the lead-lag; it holds while a connected `B_ENABLE` is FALSE. A non-finite result gives 1.0E34 when the input rose since the last pass, else -1.0E34 (5200-family CPU and simulation).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the filter runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Filter Input | < | NTCW | A | | | !
means The value filtered; on the 5200-family CPU and in simulation a non-finite input counts as 0.0.
# pos 4
field LAG_TAU | Lag Time Constant (Sec) | := | S | A | | | !
means Lag time constant in seconds, at least 2 x TS / 3.14 in use. Changes made by a service tool take effect at once.
# pos 5
field LEAD_TAU | Lead Time Constant (Sec) | := | S | A | | | !
means Lead time constant in seconds, at least 2 x TS / 3.14 in use. Changes made by a service tool take effect at once.
# pos 6
field K1 | Filter Coefficient 1 | = | | A | | |
means Filter coefficient TS / (TS + 2 x lag time), set at start-up and when a time constant is tuned.
# pos 7
field K3 | Filter Coefficient 3 | = | | A | | |
means Filter coefficient 2 x lead time / (TS + 2 x lag time), set at start-up and when a time constant is tuned.
# pos 8
field X0 | Previous Input | = | | A | | |
means The input of the last pass.
state
end

template LOAD_VAR PROCESS
description Artificial Load Block
about Artificial processor load, for testing: on every pass its code runs a loop of dummy floating-point work whose number of iterations is the block's output, either fixed at `IN_LOW` or sweeping back and forth between `IN_LOW` and `IN_HIGH`.
generator gen_load_var
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; with `RAMP` the sweep advances by this period on every pass.
# pos 1
field LOAD_VAR | Loop Iterations of the Pass | > | | A | | |
means Number of loop iterations of this pass (the loop runs it truncated to an integer; below 1.0 none): `IN_LOW`, or with `RAMP` `IN_LOW` + ramp position x (`IN_HIGH` - `IN_LOW`).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the load runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN_LOW | Load Low End | < | NTCW | A | | | !
means Load at the low end, in loop iterations per pass; the fixed load without `RAMP`.
# pos 4
field IN_HIGH | Load High End | < | NTCW | A | | | !
means Load at the high end of the sweep, in loop iterations per pass.
# pos 5
field RAMP | Ramp the Load | : | | B | FALSE | | #
means TRUE sweeps the load between `IN_LOW` and `IN_HIGH`; FALSE keeps it at `IN_LOW`.
# pos 6
field RAMP_RATE | Seconds for One Sweep | < | NTCW | A | | | !
means Seconds for one sweep from `IN_LOW` to `IN_HIGH` (the ramp position moves by period / `RAMP_RATE` per pass); 0.0 stops the sweep.
# pos 7
field ATEMP1 | Ramp Position | = | | A | | |
means Ramp position, 0 to 1 (it may pass an end by one step before it turns).
# pos 8
field ATEMP2 | Work Operand | = | | A | | |
means Operand of the dummy work: set to 44.44 on every pass and worked on by the loop.
# pos 9
field ATEMP3 | Not Used | = | | A | | |
means Not used: the block's code neither reads nor writes it.
# pos 10
field BTEMP1 | Ramp Direction (TRUE Falling) | = | | B | | |
means Ramp direction: TRUE while the position falls towards `IN_LOW`, FALSE while it rises.
# pos 11
field BTEMP2 | Not Used | = | | B | | |
means Not used: the block's code neither reads nor writes it.
# pos 12
field BTEMP3 | Not Used | = | | B | | |
means Not used: the block's code neither reads nor writes it.
end

template LSS_BUS PROCESS
description Low Signal Select Bus Block
about Low signal select bus: passes on the lowest of two or more analog inputs, clamped to a high and a low limit, flags a limit that acts and marks which input is in control.
generator gen_lss_bus
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field LSS_BUS | Selected Value | > | | A | | |
means The lowest `IN_`, limited first to `HI_LIM` and then to `LO_LIM`.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field LO_LIM_I | Low Limit Active | > | | B | | |
means TRUE when the value is at or below `LO_LIM` (the output is then `LO_LIM`).
# pos 4
field HI_LIM_I | High Limit Active | > | | B | | |
means TRUE when the lowest input is at or above `HI_LIM` (the output is then `HI_LIM`, unless `LO_LIM` lies higher).
# pos 5
field LO_LIM | Low Limit | < | NTCW | A | 0.0 | | #
means Low limit of the output.
# pos 6
field HI_LIM | High Limit | < | NTCW | A | 100.0 | | #
means High limit of the output.
# pos 7
group RPT | Inputs | | | | | | | 2 | 9999
  means One instance per input; at least two.
  field SEL_ | Input in Control | > | | B | | |
  means TRUE for the one input whose value was selected (the earliest of equal lowest values), also while a limit acts. Wired to the in-control input of a controller (`FEEDBACK1` of PID_2), it makes that controller track the bus as a low select.
  field IN_ | Input | < | NTCW | A | | | !
  means An input value.
endgroup
end

template NX19_FPV PROCESS
description NX19 Algorithm for FPV calculation
about Supercompressibility factor Fpv of a natural-gas fuel by the NX-19 specific-gravity method, from its CO2 and N2 content, pressure, temperature and specific gravity, computed once per pass. Connected inputs are copied on every pass, constant ones once at start-up.
generator gen_nx19_fpv
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field NX19_FPV | Supercompressibility Factor Fpv | > | | A | | |
means The supercompressibility factor Fpv; when no factor can be computed it keeps its last value (and `ALM` is set).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field ALM | Alarm | > | | B | | |
means TRUE when an input lies outside its range (it is then held at the nearest limit for the calculation) or no factor could be computed.
# pos 4
field TAU_LIM | Tau at Limit | > | | B | | |
means TRUE when the adjusted temperature ratio tau had to be held within 0.84 to 1.40, the range of the method.
# pos 5
field MOL_CO2 | Mol Percent CO2 | < | NTCW | A | 0.0 | (0.0 15.0) | #
means Carbon dioxide content, in mol percent.
# pos 6
field MOL_N2 | Mol Percent N2 | < | NTCW | A | 0.0 | (0.0 15.0) | #
means Nitrogen content, in mol percent.
# pos 7
field PF | Fuel Pressure (psig) | < | NTCW | A | 0.0 | (0.0 2000.0) | #
means Flowing fuel pressure, in psig.
# pos 8
field TF | Fuel Temperature (Deg F) | < | NTCW | A | 0.0 | (-40.0 240.0) | #
means Flowing fuel temperature, in degrees F.
# pos 9
field SG | Specific Gravity | < | NTCW | A | 0.0 | (0.554 1.0) | #
means Specific gravity of the gas.
end

template ONE_SHOT PROCESS
description One Shot Block
about One shot: gives one pulse of a set length at the rising edge of its trigger, which runs to its end even when the trigger falls earlier, and reports the remaining time in whole seconds; a reset ends a running pulse.
generator gen_one_shot
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the pulse is timed in steps of this period.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field TRIGGER | Trigger | < | NTCW | B | | | !
means Trigger: a rising edge starts a pulse; one held TRUE gives no second pulse. A constant TRUE gives a single pulse after start-up; another constant keeps the output FALSE.
# pos 3
field DLY_TIME | Pulse Length (Sec) | < | NTCW | A | | | !
means Pulse length in seconds.
# pos 4
field ONE_SHOT | Pulse Output | > | | B | | |
means The pulse: TRUE from the rising edge of the trigger until `T_D` reaches `DLY_TIME` or `RST` is TRUE.
# pos 5
field T_OS | Previous Output | = | | B | | |
means The output of the previous pass.
# pos 6
field R_TIME | Remaining Seconds | > | | I | | |
means Seconds left of the pulse (`DLY_TIME` - `T_D`), in whole seconds, never below 0.
# pos 7
field RST | Reset | < | NTCW | B | FALSE | | #
means Reset: while TRUE a running pulse ends at once; a constant other than TRUE leaves out the reset.
# pos 8
field T_D | Pulse Time Elapsed | = | | A | | |
means Seconds of the pulse elapsed; set to twice `DLY_TIME` when the pulse ends, so that it cannot restart while the trigger stays TRUE, and back to 0.0 once neither the trigger nor the pulse is TRUE.
end

template PC104_ORV PROCESS
description Bus Address Read and Write Block
about Restricted block for direct bus access in the Orvant II chassis: on a rising edge of `WRITE` it writes `DATA_WRITE` to `ADDR_WRITE`, on a rising edge of `READ` it reads `ADDR_READ` into `DATA_READ` (byte, word or long word; addresses 0x10000 to 0xFFFFF only). Generation asks for the lock's password (setting CODER_LOCK_PC104_ORV); without an ORVANT_II block the run ends with exit code 2.
generator gen_pc104_orv
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field WRITE | Write on Rising Edge | < | NTCW | B | FALSE | | #
means Write request: one write on each rising edge (FALSE to TRUE between passes).
# pos 2
field ADDR_WRITE | Write Address (Decimal) | < | NTCW | I | | | !
means Address to write, in the module window: only 0x10000 to 0xFFFFF is written (ORed into the bus window 0xF00000); any other address does nothing.
# pos 3
field DATA_WRITE | Data to Write | < | NTCW | I | | | !
means The value written; for a long word the high 16 bits go to the address and the low 16 bits to the address + 2.
# pos 4
field DATA_SIZE | Data Size (1 Byte, 2 Word, 3 Long Word) | < | NTCW | I | | | !
means Access width for both reads and writes: 1 byte, 2 word (16 bits), 3 long word (two words, high word first); any other value makes no access.
# pos 5
field READ | Read on Rising Edge | < | NTCW | B | FALSE | | #
means Read request: one read on each rising edge (FALSE to TRUE between passes).
# pos 6
field ADDR_READ | Read Address (Decimal) | < | NTCW | I | | | !
means Address to read, in the module window: only 0x10000 to 0xFFFFF is read (ORed into the bus window 0xF00000); any other address does nothing.
# pos 7
field DATA_READ | Data Read | > | | I | | |
means The value of the last read; it holds until the next read.
# pos 8
field WRITE_T | Last WRITE | = | | B | | |
means `WRITE` as seen on the last pass, for the edge test (FALSE at start-up).
# pos 9
field READ_T | Last READ | = | | B | | |
means `READ` as seen on the last pass, for the edge test (FALSE at start-up).
lock_default KZ7Q2_MRWKZ7Q2_MRW
end

template PID PROCESS
description PID Control Block
about PID controller: the output is the sum of the proportional, integral and derivative parts on the error `SP` - `PROC`, limited to an output range; it cannot wind up and tracks a select bus. The law runs in the base layer (`pid`) once per pass; its coefficients are computed at start-up and when a service tool changes a tunable gain.
generator gen_pid
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the period in seconds is the time step TS of the integral and derivative parts.
# pos 1
field PID | Controller Output | > | | A | | |
means Controller output: P + I + D, limited to `MIN_VAL` .. `MAX_VAL`; while `FEEDBACK1` is FALSE it tracks `FEEDBACK` (see `THRESH`); 0.0 on every pass on which a connected `B_ENABLE` is FALSE.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the controller runs only on passes where it is TRUE and its output is 0.0 otherwise; a constant other than TRUE leaves the block without code.
# pos 3
field PROP_GN | Proportional Gain | < | NT | A | | (0.0 9E+020) | !
means Proportional gain Kp: P = Kp x error, the error being `SP` - `PROC`; it also scales the integral and derivative parts. Read when the coefficients are computed: at start-up and whenever a service tool changes it or another tunable gain.
# pos 4
field PROP_ONLY | Proportional Only | < | NT | B | FALSE | | #
means Proportional only: TRUE makes the integral and derivative parts 0, so the output is Kp x error. Read when the coefficients are computed (start-up and tune).
# pos 5
field RATE_CTRL | Rate Control | : | | B | FALSE | | #
means Rate control, set once at start-up: TRUE takes the error on the rate of change of `PROC` in units per second (0 on the first pass) instead of on `PROC` itself; the derivative filter `TF` is then not applied.
# pos 6
field INT_GN | Integral Gain | < | NT | A | | (0.0 50.0) | !
means Integral gain Ki in repeats per second: each pass adds Kp x Ki x TS x error to the integral part. The integral is set back so that P + I stays within the output limits, and it never moves against the error. Read when the coefficients are computed (start-up and tune).
# pos 7
field INT_GN_MIN | Minimum Integral Gain | : | T | A | 0.0 | (0.0 50.0) | #
means Lowest integral gain in use: the law takes the larger of `INT_GN` and `INT_GN_MIN`, for the integral part and the derivative time.
# pos 8
field S_D_R | Speed Derivative Ratio | < | NT | A | | (0.01 100.0) | !
means Speed derivative ratio: gives the derivative time Td = 1 / (S_D_R x Ki) for a ratio of 1 or more and S_D_R / Ki below 1 (Ki the integral gain in use); the derivative part is Kp x Td x the change of the error per second. So 1 gives the most derivative action, 100 and 0.01 the least.
# pos 9
field THRESH | Threshold | < | NTCW | A | 0.0 | | #
means Tracking threshold, used while `FEEDBACK1` is FALSE: on a low-select bus the output is held at most `FEEDBACK` + `THRESH`, on a high-select bus at least `FEEDBACK` - `THRESH`; copied every pass when wired or tunable, else once at start-up.
# pos 10
field MIN_VAL | Minimum Output | < | NTCW | A | 0.0 | | #
means Low limit of the output; copied every pass when wired or tunable, else once at start-up.
# pos 11
field MAX_VAL | Maximum Output | < | NTCW | A | 100.0 | | #
means High limit of the output; copied every pass when wired or tunable, else once at start-up.
# pos 12
field PROC | Process Input | < | NTCW | A | | | !
means The process value (actual); the error is `SP` - `PROC`; copied every pass when wired or tunable, else once at start-up.
# pos 13
field SP | Setpoint | < | NTCW | A | | | !
means The setpoint; copied every pass when wired or tunable, else once at start-up.
# pos 14
field FEEDBACK | Feedback | < | NTCW | A | | | !
means The value fed back from the select bus that the output feeds: while `FEEDBACK1` is FALSE the output tracks it (without a bus it takes it); copied on every pass.
# pos 15
field FEEDBACK1 | In Control | < | NTCW | B | TRUE | | #
means In control: TRUE while the select bus picks this controller. Wired from an LSS_BUS block the bus is taken as a low select, from an HSS_BUS block as a high select, else as none (decided when the application is generated); while FALSE the output tracks `FEEDBACK` and the integral part follows it; copied every pass when wired or tunable, else once at start-up.
# pos 16
field TF | Filter Time Constant | : | | A | | | !
means Derivative filter time constant in seconds: the derivative part is smoothed by a first-order lag of this time constant (weight TF / (TF + TS) on its last value); 0 for none. Not applied under rate control.
# pos 17
field D_TERM | Derivative Term | : | | A | | | !
means Passed to the base layer's tuning routine, whose control law does not use it.
# pos 18
field I_TERM | Integral Term | : | | A | | | !
means Passed to the base layer's tuning routine, whose control law does not use it.
# pos 19
field X1 | State X1 | = | | A | | |
means Integral part of the last output.
# pos 20
field X2 | State X2 | = | | A | | |
means Error of the last pass (for the derivative part).
# pos 21
field X3 | State X3 | = | | A | | |
means Derivative part of the last output.
# pos 22
field X5 | State X5 | = | | A | | |
means `PROC` of the last pass (for rate control).
# pos 23
field K1 | Coefficient K1 | = | | A | | |
means Not used: the block's code neither reads nor writes it (the coefficients are kept in the block's controller record).
# pos 24
field K2 | Coefficient K2 | = | | A | | |
means Not used: the block's code neither reads nor writes it (the coefficients are kept in the block's controller record).
# pos 25
field K3 | Coefficient K3 | = | | A | | |
means Not used: the block's code neither reads nor writes it (the coefficients are kept in the block's controller record).
# pos 26
field K4 | Coefficient K4 | = | | A | | |
means Not used: the block's code neither reads nor writes it (the coefficients are kept in the block's controller record).
# pos 27
field TS | Sample Period | = | | A | | |
means Not used: the block's code neither reads nor writes it (the sample period is written into the code as a constant).
# pos 28
field CP_ONLY | Proportional Only State | = | | B | | |
means Not used: the block's code neither reads nor writes it (the proportional-only state is kept in the block's controller record).
state
end

template PID_2 PROCESS
description PID_2 Control Block
about PID controller: drives its output so that the process value follows the setpoint, with the proportional, integral and derivative parts added and limited to an output range. The integral part is held so that the output cannot wind up beyond its limits, and while a select bus does not pick the controller the output tracks the bus (bumpless return). The law runs in the controller's base layer (`pid2`) once per pass; inputs wired from other blocks are copied on every pass, constants once at start-up.
generator gen_pid_2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the period in seconds is the time step of the integral, derivative and rate parts.
# pos 1
field PID_2 | Controller Output | > | | A | | |
means Controller output: P + I + D, limited to `MIN_VAL` .. `MAX_VAL`; while `FEEDBACK1` is FALSE it tracks `FEEDBACK` (see `THRESH`); 0.0 on every pass on which a connected `B_ENABLE` is FALSE.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the controller runs only on passes where it is TRUE and its output is 0.0 otherwise; a constant other than TRUE leaves the block without code.
# pos 3
field PROP_GN | Proportional Gain | < | NTCW | A | | (0.0 9E+020) | !
means Proportional gain Kp: P = Kp x error, the error being `SP` - `PROC`; it also scales the integral and derivative parts.
# pos 4
field PROP_ONLY | Proportional Only | < | NTCW | B | FALSE | | #
means Proportional only: while TRUE the integral and derivative parts are 0 and the output is Kp x error.
# pos 5
field RATE_CTRL | Rate Control | : | | B | FALSE | | #
means Rate control, set once at start-up: TRUE takes the error on the rate of change of `PROC` in units per second (0 on the first pass) instead of on `PROC` itself.
# pos 6
field INT_GN | Integral Gain | < | NTCW | A | | (0.0 50.0) | !
means Integral gain Ki in repeats per second: each pass adds Kp x Ki x period x error to the integral part. The integral is set back so that P + I stays within the output limits, and it never moves against the error.
# pos 7
field INT_GN_MIN | Minimum Integral Gain | : | T | A | 0.0 | (0.0 50.0) | #
means Lowest integral gain in use: the law takes the larger of `INT_GN` and `INT_GN_MIN`, for the integral part and the derivative time.
# pos 8
field S_D_R | Speed Derivative Ratio | < | NTCW | A | | (0.01 100.0) | !
means Speed derivative ratio: gives the derivative time Td = 1 / (S_D_R x Ki) for a ratio of 1 or more and S_D_R / Ki below 1 (Ki the integral gain in use); the derivative part is Kp x Td x the change of the error per second. So 1 gives the most derivative action, 100 and 0.01 the least.
# pos 9
field THRESH | Threshold | : | T | A | 0.0 | | #
means Tracking threshold, used while `FEEDBACK1` is FALSE: on a low-select bus the output is held at most `FEEDBACK` + `THRESH`, on a high-select bus at least `FEEDBACK` - `THRESH`.
# pos 10
field MIN_VAL | Minimum Output | < | NTCW | A | 0.0 | | #
means Low limit of the output.
# pos 11
field MAX_VAL | Maximum Output | < | NTCW | A | 100.0 | | #
means High limit of the output.
# pos 12
field PROC | Process Input | < | NTCW | A | | | !
means The process value (actual); the error is `SP` - `PROC`.
# pos 13
field SP | Setpoint | < | NTCW | A | | | !
means The setpoint.
# pos 14
field FEEDBACK | Feedback | < | NTCW | A | | | !
means The value fed back from the select bus that the output feeds: while `FEEDBACK1` is FALSE the output tracks it (without a bus it takes it); copied on every pass.
# pos 15
field FEEDBACK1 | In Control | < | NTCW | B | TRUE | | #
means In control: TRUE while the select bus picks this controller. Wired from an LSS_BUS block the bus is taken as a low select, from an HSS_BUS block as a high select, else as none (decided when the application is generated); while FALSE the output tracks `FEEDBACK` and the integral part follows it.
# pos 16
field X1 | State X1 | = | | A | | |
means Integral part of the last output.
# pos 17
field X2 | State X2 | = | | A | | |
means Error of the last pass (for the derivative part).
# pos 18
field X3 | State X3 | = | | A | | |
means Derivative part of the last output.
# pos 19
field X5 | State X5 | = | | A | | |
means `PROC` of the last pass (for rate control).
state
end

template PID_DB PROCESS
description PID Control Block with Deadband
about PID controller with a deadband: as PID, but errors within +-`DB` count as 0 and larger errors are reduced by `DB`, so the output rests near the setpoint. The law runs in the base layer (`pid_db`) once per pass; its coefficients are computed at start-up and when a service tool changes a tunable gain.
generator gen_pid_db
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the period in seconds is the time step TS of the integral and derivative parts.
# pos 1
field PID_DB | Controller Output | > | | A | | |
means Controller output: P + I + D, limited to `MIN_VAL` .. `MAX_VAL`; while `FEEDBACK1` is FALSE it tracks `FEEDBACK` (see `THRESH`); 0.0 on every pass on which a connected `B_ENABLE` is FALSE.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the controller runs only on passes where it is TRUE and its output is 0.0 otherwise; a constant other than TRUE leaves the block without code.
# pos 3
field PROP_GN | Proportional Gain | < | NT | A | | (0.0 9E+020) | !
means Proportional gain Kp: P = Kp x error, the error being `SP` - `PROC` less the deadband; it also scales the integral and derivative parts. Read when the coefficients are computed: at start-up and whenever a service tool changes it or another tunable gain.
# pos 4
field PROP_ONLY | Proportional Only | < | NT | B | FALSE | | #
means Proportional only: TRUE makes the integral and derivative parts 0, so the output is Kp x error. Read when the coefficients are computed (start-up and tune).
# pos 5
field RATE_CTRL | Rate Control | : | | B | FALSE | | #
means Rate control, set once at start-up: TRUE takes the error on the rate of change of `PROC` in units per second (0 on the first pass) instead of on `PROC` itself; the derivative filter `TF` is then not applied.
# pos 6
field INT_GN | Integral Gain | < | NT | A | | (0.0 50.0) | !
means Integral gain Ki in repeats per second: each pass adds Kp x Ki x TS x error to the integral part. The integral is set back so that P + I stays within the output limits, and it never moves against the error. Read when the coefficients are computed (start-up and tune).
# pos 7
field INT_GN_MIN | Minimum Integral Gain | : | T | A | 0.0 | (0.0 50.0) | #
means Lowest integral gain in use: the law takes the larger of `INT_GN` and `INT_GN_MIN`, for the integral part and the derivative time.
# pos 8
field S_D_R | Speed Derivative Ratio | < | NT | A | | (0.01 100.0) | !
means Speed derivative ratio: gives the derivative time Td = 1 / (S_D_R x Ki) for a ratio of 1 or more and S_D_R / Ki below 1 (Ki the integral gain in use); the derivative part is Kp x Td x the change of the error per second. So 1 gives the most derivative action, 100 and 0.01 the least.
# pos 9
field THRESH | Threshold | < | NTCW | A | 0.0 | | #
means Tracking threshold, used while `FEEDBACK1` is FALSE: on a low-select bus the output is held at most `FEEDBACK` + `THRESH`, on a high-select bus at least `FEEDBACK` - `THRESH`; copied every pass when wired or tunable, else once at start-up.
# pos 10
field MIN_VAL | Minimum Output | < | NTCW | A | 0.0 | | #
means Low limit of the output; copied every pass when wired or tunable, else once at start-up.
# pos 11
field MAX_VAL | Maximum Output | < | NTCW | A | 100.0 | | #
means High limit of the output; copied every pass when wired or tunable, else once at start-up.
# pos 12
field PROC | Process Input | < | NTCW | A | | | !
means The process value (actual); the error is `SP` - `PROC`; copied every pass when wired or tunable, else once at start-up.
# pos 13
field SP | Setpoint | < | NTCW | A | | | !
means The setpoint; copied every pass when wired or tunable, else once at start-up.
# pos 14
field FEEDBACK | Feedback | < | NTCW | A | | | !
means The value fed back from the select bus that the output feeds: while `FEEDBACK1` is FALSE the output tracks it (without a bus it takes it); copied on every pass.
# pos 15
field FEEDBACK1 | In Control | < | NTCW | B | TRUE | | #
means In control: TRUE while the select bus picks this controller. Wired from an LSS_BUS block the bus is taken as a low select, from an HSS_BUS block as a high select, else as none (decided when the application is generated); while FALSE the output tracks `FEEDBACK` and the integral part follows it; copied every pass when wired or tunable, else once at start-up.
# pos 16
field DB | Deadband | < | NTCW | A | | | !
means Deadband: errors `SP` - `PROC` within +-`DB` count as 0, beyond it the error is reduced by `DB` (so the law sees no step at its edge); 0 or less for none. Copied every pass when wired or tunable, else once at start-up.
# pos 17
field TF | Filter Time Constant | : | | A | | | !
means Derivative filter time constant in seconds: the derivative part is smoothed by a first-order lag of this time constant (weight TF / (TF + TS) on its last value); 0 for none. Not applied under rate control.
# pos 18
field D_TERM | Derivative Term | : | | A | | | !
means Passed to the base layer's tuning routine, whose control law does not use it.
# pos 19
field I_TERM | Integral Term | : | | A | | | !
means Passed to the base layer's tuning routine, whose control law does not use it.
# pos 20
field X1 | State X1 | = | | A | | |
means Integral part of the last output.
# pos 21
field X2 | State X2 | = | | A | | |
means Error of the last pass after the deadband (for the derivative part).
# pos 22
field X3 | State X3 | = | | A | | |
means Derivative part of the last output.
# pos 23
field X5 | State X5 | = | | A | | |
means `PROC` of the last pass (for rate control).
# pos 24
field X6 | State X6 | = | | A | | |
means Error `SP` - `PROC` of the last pass before the deadband.
# pos 25
field K1 | Coefficient K1 | = | | A | | |
means Not used: the block's code neither reads nor writes it (the coefficients are kept in the block's controller record).
# pos 26
field K2 | Coefficient K2 | = | | A | | |
means Not used: the block's code neither reads nor writes it (the coefficients are kept in the block's controller record).
# pos 27
field K3 | Coefficient K3 | = | | A | | |
means Not used: the block's code neither reads nor writes it (the coefficients are kept in the block's controller record).
# pos 28
field K4 | Coefficient K4 | = | | A | | |
means Not used: the block's code neither reads nor writes it (the coefficients are kept in the block's controller record).
# pos 29
field TS | Sample Period | = | | A | | |
means Not used: the block's code neither reads nor writes it (the sample period is written into the code as a constant).
# pos 30
field CP_ONLY | Proportional Only State | = | | B | | |
means Not used: the block's code neither reads nor writes it (the proportional-only state is kept in the block's controller record).
state
end

template PID_ENGA PROCESS
description Engine PID Control Block
about Engine governor controller, computed inline on each new sample: its output (0 to 100) is a dynamic gain times the normalised error, after a lead on the process value, plus a first-order lag of `FEEDBACK`. The gain rises once the last output passes a break point and is multiplied by a ratio for errors beyond a window; a select bus that does not pick it can force 101 or -1.
generator blk_control::gen_pid_enga
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the sample time is this period times the passes counted since the last sample.
# pos 1
field PID_ENGA | Controller Output | > | | A | | |
means Controller output: X3 + X4 limited to 0 .. 100, updated only on passes where `NEW_SAMPLE` is TRUE (else it holds); 101 or -1 under the select-bus override (see `THRESH`); 0.0 on every pass on which a connected `B_ENABLE` is FALSE.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the controller runs only on passes where it is TRUE and its output is 0.0 otherwise; a constant other than TRUE leaves the block without code.
# pos 3
field PROC | Process Input | < | NTCW | A | | | !
means The process value; it is normalised to percent of `MAX_PROC` (raised to 7.5 percent when below) and the error is `SP` - `PROC`.
# pos 4
field SP | Setpoint | < | NTCW | A | | | !
means The setpoint, normalised to percent of `MAX_PROC` like `PROC`.
# pos 5
field FEEDBACK | Feedback | < | NTCW | A | | | !
means The value fed back (normally the output that the controller drives, or the select bus's output): its first-order lag X4, of time constant `ACT_COMP`, is added to the output.
# pos 6
field NEW_SAMPLE | New Sample | < | NTCW | B | TRUE | | #
means New sample: the controller computes only on passes where it is TRUE, with the sample time ts = rate-group period x passes since the last sample; TRUE (the default) computes on every pass.
# pos 7
field THRESH | Threshold | < | NTCW | A | | | !
means Select-bus threshold: when `IN_CTRL` comes from an LSS_BUS block and is FALSE, an error `SP` - `PROC` above `THRESH` sets the output to 101; from an HSS_BUS block, an error below -`THRESH` sets it to -1.
# pos 8
field IN_CTRL | In Control | < | NTCW | B | | | !
means In control: TRUE while the select bus picks this controller. Only when it is wired from an LSS_BUS or HSS_BUS block (also through a ZMINUS1_B block) does FALSE apply the override of `THRESH`.
# pos 9
field MAX_PROC | Maximum Process Value | < | NTCW | A | | | !
means Process value that counts as 100 percent: `PROC` and `SP` are divided by `MAX_PROC` / 100.
# pos 10
field GAIN | Gain | < | NTCW | A | | | !
means Operating gain: the proportional gain is `GAIN` x `ACT_COMP`, before the break-point and error-window changes.
# pos 11
field RESET | Reset Time | < | NTCW | A | | | !
means Reset (lead) time in seconds on the process value: X1 = proc + (`RESET` / ts) x (proc - proc of the last sample).
# pos 12
field ACT_COMP | Actuator Compensation | < | NTCW | A | | | !
means Actuator compensation, in seconds: the time constant of the lag X4 of `FEEDBACK`; it also multiplies `GAIN`.
# pos 13
field G_SLOPE | Gain Slope | < | NTCW | A | | | !
means Gain slope above the break point: the gain is multiplied by 1 + ((last output - `G_B_POINT`) / 100) x `G_SLOPE`, at least 0.1.
# pos 14
field G_B_POINT | Gain Break Point | < | NTCW | A | | | !
means Gain break point, in output percent: above it (last output greater) the gain is changed by `G_SLOPE`.
# pos 15
field ERR_WINDOW | Error Window | < | NTCW | A | | | !
means Error window, in the units of `PROC`: while the absolute error `SP` - `PROC` exceeds it the gain is multiplied by `G_RATIO`.
# pos 16
field G_RATIO | Gain Ratio | < | NTCW | A | | | !
means Gain ratio applied while the error is outside `ERR_WINDOW`.
# pos 17
field X1 | State X1 | = | | A | | |
means Normalised process value after the lead of `RESET`.
# pos 18
field X2 | State X2 | = | | A | | |
means Normalised error: setpoint in percent - `X1` (0 when not finite).
# pos 19
field X3 | State X3 | = | | A | | |
means Proportional part: dynamic gain x `X2` (0 when not finite).
# pos 20
field X4 | State X4 | = | | A | | |
means Lag of `FEEDBACK`: X4 = X4Z + (ts / (ts + `ACT_COMP`)) x (`FEEDBACK` - X4Z) (0 when not finite).
# pos 21
field X1Z | Previous Process Value | = | | A | | |
means Normalised process value of the last sample (for the lead).
# pos 22
field X4Z | Previous Feedback Lag | = | | A | | |
means `X4` of the last sample.
# pos 23
field PIDOUTZ | Previous Output | = | | A | | |
means The output of the last pass, taken on every pass (0 when not finite); compared with `G_B_POINT`.
# pos 24
field TS_COUNT | Passes since Last Sample | = | | I | | |
means Passes counted since the last sample; sets the sample time ts and restarts at 0 on every sample.
state
end

template PID_ENGALG PROCESS
description Engine PID Control Block with Gain Range
about Engine governor controller with a gain range, computed inline on each new sample: as PID_ENGA, but the operating gain moves linearly from `MIN_GN` to `MAX_GN` over the process range `MIN_PROC` .. `MAX_PROC`; non-finite inputs and results are replaced by 0. A break point, an error window and a select-bus override act as in PID_ENGA.
generator blk_control::gen_pid_engalg
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the sample time is this period times the passes counted since the last sample.
# pos 1
field PID_ENGALG | Controller Output | > | | A | | |
means Controller output: X3 + X4 limited to 0 .. 100, updated only on passes where `NEW_SAMPLE` is TRUE (else it holds); 101 or -1 under the select-bus override (see `THRESH`); 0.0 when not finite; 0.0 on every pass on which a connected `B_ENABLE` is FALSE.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the controller runs only on passes where it is TRUE and its output is 0.0 otherwise; a constant other than TRUE leaves the block without code.
# pos 3
field PROC | Process Input | < | NTCW | A | | | !
means The process value; it is normalised to percent of `MAX_PROC` (raised to 7.5 percent when below) and the error is `SP` - `PROC`.
# pos 4
field SP | Setpoint | < | NTCW | A | | | !
means The setpoint, normalised to percent of `MAX_PROC` like `PROC`.
# pos 5
field FEEDBACK | Feedback | < | NTCW | A | | | !
means The value fed back (normally the output that the controller drives, or the select bus's output): its first-order lag X4, of time constant `ACT_COMP`, is added to the output.
# pos 6
field NEW_SAMPLE | New Sample | < | NTCW | B | TRUE | | #
means New sample: the controller computes only on passes where it is TRUE, with the sample time ts = rate-group period x passes since the last sample; TRUE (the default) computes on every pass.
# pos 7
field THRESH | Threshold | < | NTCW | A | | | !
means Select-bus threshold: when `IN_CTRL` comes from an LSS_BUS block and is FALSE, an error `SP` - `PROC` above `THRESH` sets the output to 101; from an HSS_BUS block, an error below -`THRESH` sets it to -1.
# pos 8
field IN_CTRL | In Control | < | NTCW | B | | | !
means In control: TRUE while the select bus picks this controller. Only when it is wired from an LSS_BUS or HSS_BUS block (also through a ZMINUS1_B block) does FALSE apply the override of `THRESH`.
# pos 9
field MIN_PROC | Minimum Process Value | < | NTCW | A | | | !
means Low end of the gain range, in the units of `PROC`: below it the gain is `MIN_GN` x `ACT_COMP`. A `MIN_PROC` above 95 percent of `MAX_PROC` makes the gain always the maximum.
# pos 10
field MAX_PROC | Maximum Process Value | < | NTCW | A | | | !
means Process value that counts as 100 percent (`PROC` and `SP` are divided by `MAX_PROC` / 100) and high end of the gain range: above it the gain is `MAX_GN` x `ACT_COMP`.
# pos 11
field MIN_GN | Minimum Gain | < | NTCW | A | | | !
means Gain at the low end of the process range (times `ACT_COMP`).
# pos 12
field MAX_GN | Maximum Gain | < | NTCW | A | | | !
means Gain at the high end of the process range (times `ACT_COMP`). Between `MIN_PROC` and `MAX_PROC` the gain moves linearly from `MIN_GN` to `MAX_GN` with the process value.
# pos 13
field RESET | Reset Time | < | NTCW | A | | | !
means Reset (lead) time in seconds on the process value: X1 = proc + (`RESET` / ts) x (proc - proc of the last sample).
# pos 14
field ACT_COMP | Actuator Compensation | < | NTCW | A | | | !
means Actuator compensation, in seconds: the time constant of the lag X4 of `FEEDBACK`; it also multiplies `MIN_GN` and `MAX_GN`.
# pos 15
field G_SLOPE | Gain Slope | < | NTCW | A | | | !
means Gain slope above the break point: the gain is multiplied by 1 + ((last output - `G_B_POINT`) / 100) x `G_SLOPE`, at least 0.1.
# pos 16
field G_B_POINT | Gain Break Point | < | NTCW | A | | | !
means Gain break point, in output percent: above it (last output greater) the gain is changed by `G_SLOPE`.
# pos 17
field ERR_WINDOW | Error Window | < | NTCW | A | | | !
means Error window, in the units of `PROC`: while the absolute error `SP` - `PROC` exceeds it the gain is multiplied by `G_RATIO`.
# pos 18
field G_RATIO | Gain Ratio | < | NTCW | A | | | !
means Gain ratio applied while the error is outside `ERR_WINDOW`.
# pos 19
field X1 | State X1 | = | | A | | |
means Normalised process value after the lead of `RESET`.
# pos 20
field X2 | State X2 | = | | A | | |
means Normalised error: setpoint in percent - `X1` (0 when not finite).
# pos 21
field X3 | State X3 | = | | A | | |
means Proportional part: dynamic gain x `X2` (0 when not finite).
# pos 22
field X4 | State X4 | = | | A | | |
means Lag of `FEEDBACK`: X4 = X4Z + (ts / (ts + `ACT_COMP`)) x (`FEEDBACK` - X4Z) (0 when not finite).
# pos 23
field X1Z | Previous Process Value | = | | A | | |
means Normalised process value of the last sample (for the lead).
# pos 24
field X4Z | Previous Feedback Lag | = | | A | | |
means `X4` of the last sample.
# pos 25
field PIDOUTZ | Previous Output | = | | A | | |
means The output of the last pass, taken on every pass (0 when not finite); compared with `G_B_POINT`.
# pos 26
field TS_COUNT | Passes since Last Sample | = | | I | | |
means Passes counted since the last sample; sets the sample time ts and restarts at 0 on every sample.
end

template PID_HYD PROCESS
description PID_HYD Control Block
about PID controller for a hydraulic actuator: a proportional and an integral part on the error `H_REF` - `H_INPUT`, without limits, and a damping term on the rate of change of the actuator feedback. The law runs in the controller's base layer (`pid_hyd`) once per pass; inputs wired from other blocks are copied on every pass, constants once at start-up.
generator gen_pid_hyd
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the period in seconds is the time step of the integral and damping parts.
# pos 1
field PID_HYD | Controller Output | > | | A | | |
means Controller output: Kp x error + integral part + damping term, not limited; 0.0 on every pass on which a connected `B_ENABLE` is FALSE.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the controller runs only on passes where it is TRUE and its output is 0.0 otherwise; a constant other than TRUE leaves the block without code.
# pos 3
field H_INPUT | Process Input | < | NTCW | A | | | !
means The process value (actual); the error is `H_REF` - `H_INPUT`.
# pos 4
field H_REF | Reference | < | NTCW | A | | | !
means The reference (setpoint).
# pos 5
field FEEDBACK | Feedback | < | NTCW | A | | | !
means Actuator feedback: the damping term is -Kp x `D_INPUT` x its change per second; copied on every pass.
# pos 6
field P_INPUT | Proportional Gain | < | NTCW | A | | | !
means Proportional gain Kp: the proportional part is Kp x error; it also scales the integral and damping parts.
# pos 7
field I_INPUT | Integral Gain | < | NTCW | A | | | !
means Integral gain in repeats per second: each pass adds Kp x `I_INPUT` x error x period to the integral part, without limit.
# pos 8
field D_INPUT | Derivative Term Ratio | < | NTCW | A | | | !
means Derivative term ratio, in seconds: the weight of the damping term, -Kp x `D_INPUT` x the change of `FEEDBACK` per second.
# pos 9
field X0 | State X0 | = | | A | | |
means The integral part.
# pos 10
field X1 | State X1 | = | | A | | |
means `FEEDBACK` of the last pass.
# pos 11
field X2 | State X2 | = | | A | | |
means Error of the last pass.
# pos 12
field X3 | State X3 | = | | A | | |
means The damping term of the last pass.
end

template PID_SAMPLE PROCESS
description Sampled PID Control Block
about Sampled PID controller, computed inline: on each pass where `NEW_SAMPLE` is TRUE it works out its coefficients from the gains and the time since the last sample, filters the error with derivative action and adds a lag of `FEEDBACK`, giving an output of 0 to 100; a select bus that does not pick it can force 101 or -1.
generator blk_control::gen_pid_sample
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the sample time ts is this period times the passes counted since the last sample.
# pos 1
field PID_SAMPLE | Controller Output | > | | A | | |
means Controller output: `PROP_GN`-scaled error term k2 x X2 plus X3 (X3 left out under proportional only), limited to 0 .. 100, updated only on passes where `NEW_SAMPLE` is TRUE; 101 or -1 under the select-bus override (see `THRESH`); 0.0 on every pass on which a connected `B_ENABLE` is FALSE.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the controller runs only on passes where it is TRUE and its output is 0.0 otherwise; a constant other than TRUE leaves the block without code.
# pos 3
field PROP_GN | Proportional Gain | < | NTCW | A | | | !
means Proportional gain Kp: the error term is multiplied by k2 = Kp x `INT_GN` x (ts / 2 + 1 / i), i the integral gain in use; under proportional only k2 = Kp.
# pos 4
field PROP_ONLY | Proportional Only | < | NTCW | B | FALSE | | #
means Proportional only: TRUE while `INT_GN` is at most `INT_GN_MIN` drops the derivative and feedback parts, so the output is `PROP_GN` x the error.
# pos 5
field RATE_CTRL | Rate Control | : | | B | FALSE | | #
means Rate control, fixed when the application is generated: the constant TRUE multiplies k2 by ts and adds the change of `FEEDBACK` since the last sample to X3.
# pos 6
field INT_GN | Integral Gain | < | NTCW | A | | | !
means Integral gain in repeats per second (i; 0 or less counts as 0.001, and it is lowered to 1 / ts when above); with `S_D_R` it also sets the derivative time.
# pos 7
field INT_GN_MIN | Minimum Integral Gain | : | T | A | 0.0 | | #
means Integral gain at or below which `PROP_ONLY` takes effect.
# pos 8
field S_D_R | Speed Derivative Ratio | < | NTCW | A | | | !
means Speed derivative ratio: the derivative time is d = 1 / (`INT_GN` x `S_D_R`) above 1 (none at 100 or more, or when d < ts) and 1 / `INT_GN` at or below 1 (the integral gain then divided by `S_D_R`); it also sets the filter time of the derivative action.
# pos 9
field THRESH | Threshold | < | NTCW | A | | | !
means Select-bus threshold: when `IN_CTRL` comes straight from an LSS_BUS block and is FALSE, an `X2` above `THRESH` sets the output to 101; from an HSS_BUS block, an `X2` below -`THRESH` sets it to -1.
# pos 10
field PROC | Process Input | < | NTCW | A | | | !
means The process value; the error is `SP` - `PROC`.
# pos 11
field NEW_SAMPLE | New Sample | < | NTCW | B | TRUE | | #
means New sample: the controller computes only on passes where it is TRUE, with ts = rate-group period x passes since the last sample; TRUE (the default) computes on every pass.
# pos 12
field SP | Setpoint | < | NTCW | A | | | !
means The setpoint.
# pos 13
field FEEDBACK | Feedback | < | NTCW | A | | | !
means The value fed back (normally the output that the controller drives): X3 is its first-order lag, with a time constant of 1 / i, which gives the integral action.
# pos 14
field IN_CTRL | In Control | < | NTCW | B | | | !
means In control: TRUE while the select bus picks this controller. Only when it is wired directly from an LSS_BUS or HSS_BUS block does FALSE apply the override of `THRESH`.
# pos 15
field X1 | State X1 | = | | A | | |
means Error `SP` - `PROC` of the last sample (0 when not finite).
# pos 16
field X2 | State X2 | = | | A | | |
means Filtered error with derivative action (a lead-lag of the error set by the derivative time and its filter); the plain error when there is no derivative action; 0 when not finite.
# pos 17
field X3 | State X3 | = | | A | | |
means Feedback part: X3 = `FEEDBACK` + k4 x (X3 - `FEEDBACK`), k4 = (1 - i x ts / 2) / (1 + i x ts / 2), plus the change of `FEEDBACK` under rate control (0 when not finite).
# pos 18
field X5 | State X5 | = | | A | | |
means `FEEDBACK` of the last sample (0 when not finite).
# pos 19
field TS_COUNT | Passes since Last Sample | = | | I | | |
means Passes counted since the last sample; sets ts and restarts at 0 on every sample.
end

template PID_TUNE PROCESS
description Zentrim PID Control Block
about Self-tuning PID controller: an ordinary PID on its `PROP_GN`, `INT_GN` and `S_D_R` inputs with a built-in tuning sequence started by `EN_TUNE` (noise measurement with the output held, relay oscillation test, analysis, settling on the new gains, a single and a double setpoint step). The tuned gains are given out on `CALC_P`, `CALC_I` and `CALC_SDR` for the operator to adopt; a fault or a change of a tuning input ends the tuning on the normal gains. It runs in the controller (`pid_tune`) once per pass; wired inputs are copied on every pass, constants once at start-up.
generator gen_pid_tune
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the period in seconds is the time step of the PID and of the tuning timers.
# pos 1
field PID_TUNE | PID Output | > | | A | | |
means Controller output: the PID on the normal gains while not tuning (and after a fault), the held and relay levels during the noise measurement, relay test and hold, the PID on the tuned gains from the settling on; not limited, it tracks `FEEDBACK` while `FEEDBACK1` is FALSE. 0.0 on a pass on which it would not be finite, and on every pass on which a connected `B_ENABLE` is FALSE.
# pos 2
field PROC_ERR | Reference minus Actual | > | | A | | |
means `SP` - `PROC` - `DROOP`, on every pass.
# pos 3
field CALC_P | Calculated P | > | | A | | |
means Proportional gain computed by the last tuning: 0 from the start of a tuning until its analysis, then kept until the next tuning starts.
# pos 4
field CALC_I | Calculated I | > | | A | | |
means Integral gain computed by the last tuning, corrected after the first setpoint step (process types up to 4); 0 from the start of a tuning until its analysis.
# pos 5
field CALC_SDR | Calculated SDR | > | | A | | |
means Speed derivative ratio chosen by the last tuning: 0.01 (`S_D_R` up to 1) or 100 (above 1) for P and PI control, 0.1459 or 6.8531 for PID control.
# pos 6
field TUNE_STATUS | Tuner Status | > | | I | | |
means State of the tuning: 0 after power-up until `EN_TUNE` has been FALSE once, 1 idle, 2 noise measurement, 3 and 4 relay test with the output high and low (5 and 6 once the relay has switched), 7 hold after the analysis, 8 settling on the new gains, 9 first setpoint step, 10 and 12 settling, 13 double setpoint step, 14 and 15 settling, 16 tuning complete, 11 fault.
# pos 7
field TUNE_ALARM | Tuner Alarm Status | > | | I | | |
means Warning bits of the tuning, which goes on: 0x01 oscillation period below 40 passes, 0x02 the double step overshot beyond three steps, 0x04 it did not reach one step, 0x08 a relay level met 0, 100 or came within 1 percent of `OUT_MV_LMT`, 0x10 oscillation shape factor above 1.25, 0x20 (droop types) the process input swung more than the tuned variable, 0x40 two band crossings more than 0.75 x `RESP_TM_LMT` apart; cleared when the tuning is disabled.
# pos 8
field TUNE_FAULT | Tuner Fault Status | > | | I | | |
means The first fault code of the present tuning, 0 while `EN_TUNE` is FALSE: 1 `CLR_STATE`, 2 noise band wider than a tenth of the movement limit, 3 oscillation periods too uneven, 4 no usable response or a value not finite, 5 `PROC` left its band of +/- abs(`PRC_MV_LMT`), 6 more than 40 relay half-cycles or 40 x `RESP_TM_LMT`, 7 `DROOP` left its band, 8 `RATE_CTRL` TRUE, 9 `FEEDBACK1` FALSE, 10 to 18 and 20 a tuning input changed (`PRC_MV_LMT`, `OUT_MV_LMT`, `RESP_TM_LMT`, `P_PI_PID`, `FAST_SLOW`, `PROC_TYPE`, `S_D_R` across 1.0, `SP`, `DRP_REF`, `DRP_MV_LMT`).
# pos 9
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block runs only on passes where it is TRUE and its output is 0.0 otherwise (the other outputs hold); a constant other than TRUE leaves the block without code.
# pos 10
field PROP_GN | Proportional Gain | < | NT | A | | (0.0 9E+020) | !
means Proportional gain of normal operation (not tuning, and after a fault); a value wired from another block is clamped to 0.0 .. 9E+20 on every pass.
# pos 11
field RATE_CTRL | Rate Control | : | | B | FALSE | | #
means Rate control, set once at start-up: TRUE takes the error on the rate of change of the actual value in units per second; a tuning cannot run with it (fault 8).
# pos 12
field INT_GN | Integral Gain | < | NT | A | | (1E-005 50.0) | !
means Integral gain of normal operation, in repeats per second (as for PID_2); a value wired from another block is clamped to 1E-05 .. 50.0 on every pass.
# pos 13
field S_D_R | Speed Derivative Ratio | < | NT | A | | (0.01 100.0) | !
means Speed derivative ratio of normal operation (derivative time as for PID_2); it also picks the `CALC_SDR` rule, and a change across 1.0 during a tuning ends it (fault 16). A wired value is clamped to 0.01 .. 100.0.
# pos 14
field THRESH | Threshold | < | NT | A | 9E+20 | (0.0 9E+20) | #
means Tracking threshold while `FEEDBACK1` is FALSE: on a low-select bus the output is held at most `FEEDBACK` + `THRESH`, on a high-select bus at least `FEEDBACK` - `THRESH`; a wired value is clamped to 0.0 .. 9E+20.
# pos 15
field PROC | Process Input | < | NTCW | A | | | !
means The process input; the PID's actual value is `PROC` + `DROOP`.
# pos 16
field SP | Setpoint | < | NTCW | A | | | !
means The setpoint, the PID's reference (during the step tests plus one or two steps); a change during a tuning ends it (fault 17).
# pos 17
field DROOP | Droop Input | < | NTCW | A | 0.0 | | #
means Droop input, added to `PROC` as the PID's actual value; for even process types the variable that is tuned. Connected, its movement beyond `DRP_REF` +/- abs(`DRP_MV_LMT`) during a tuning ends it (fault 7).
# pos 18
field FEEDBACK | Feedback | < | NTCW | A | | | !
means The value the output tracks while `FEEDBACK1` is FALSE, and the value the PID starts from after power-up and when a tuning is disabled; copied on every pass.
# pos 19
field FEEDBACK1 | In Control | < | NTCW | B | TRUE | | #
means In control: TRUE while the select bus picks this controller; while FALSE the output tracks `FEEDBACK` (see `LSS_HSS`), and a tuning cannot run (fault 9).
# pos 20
field LSS_HSS | Select Type (1 LSS, 2 HSS, 0 None) | < | NT | I | | (0 2) | !
means Kind of select bus the output feeds: 1 low select (tracking at most `FEEDBACK` + `THRESH`), 2 high select (at least `FEEDBACK` - `THRESH`), 0 none (the output takes `FEEDBACK`); a connected value is clamped to 0 .. 2.
# pos 21
field CLR_STATE | Clear Internal States | < | NTCW | B | FALSE | | #
means Clear internal states: its rising edge restarts the PID from `FEEDBACK`; during a tuning, or TRUE when a tuning is enabled, it ends the tuning (fault 1).
# pos 22
field EN_TUNE | Enable Tuner | < | NTCW | B | FALSE | | #
means Enable tuner: its rising edge starts a tuning (after power-up only once it has been FALSE); FALSE ends any tuning, puts the normal gains back and clears `TUNE_FAULT` and `TUNE_ALARM`.
# pos 23
field PRC_MV_LMT | Process Movement Limit | < | NTCW | A | 0 | | #
means Process movement limit: during a tuning `PROC` must stay within +/- its size around the band's centre (`SP`, for even process types `SP` - `DRP_REF`), else fault 5. For odd process types it is also the movement limit of the tuned variable: the noise band must stay within a tenth of it (fault 2), the test step is at most a quarter of it, and its sign gives the direction of the setpoint steps. At 0 a tuning ends at once with fault 5 unless `PROC` is exactly at the centre.
# pos 24
field OUT_MV_LMT | Output Movement Limit (Percent) | < | NT | A | 2.0 | (0.0 100.0) | #
means Output movement limit in percent: the largest relay step of the output from its value before the tuning; a wired value is clamped to 0.0 .. 100.0.
# pos 25
field DRP_MV_LMT | Droop Movement Limit | < | NTCW | A | 0.0 | | #
means Droop movement limit: for even process types the movement limit of the tuned variable (as `PRC_MV_LMT`, its sign the step direction), and with a connected `DROOP` the band around `DRP_REF` it must stay in (fault 7).
# pos 26
field DRP_REF | Droop Reference | < | NTCW | A | 0.0 | | #
means Droop reference: the reference of the tuned variable for even process types (the process band is then centred on `SP` - `DRP_REF`).
# pos 27
field RESP_TM_LMT | Response Time Limit (Sec) | < | NT | A | 10.0 | (0.005 10000) | #
means Response time limit in seconds: the longest relay half-cycle, the settling time of each phase of the step tests, and the basis of the noise-measurement time (a tenth of it, half of it for process types 3 and 4); a relay test longer than 40 times it ends the tuning (fault 6). A wired value is clamped to 0.005 .. 10000.0.
# pos 28
field P_PI_PID | Controller Form (1 P, 2 PI, 3 PID) | < | NT | I | 3 | (1 3) | #
means Controller form: 1 P, 2 PI, 3 PID; it sets the form of the PID and the rule for the tuned gains. A wired value is clamped to 1 .. 3.
# pos 29
field FAST_SLOW | Desired Response Time Select | < | NT | A | 50.0 | (0.0 200) | #
means Desired response, from 0 (slow) to 200 (fast): the tuned proportional gain is scaled by 0.25 + 0.0175 x `FAST_SLOW` and the integral correction by 0.5 + 0.0075 x `FAST_SLOW`; a wired value is clamped to 0.0 .. 200.0.
# pos 30
field PROC_TYPE | Process Type | < | NT | I | | (1 10) | !
means Process type, clamped to 1 .. 4 by the generated code (a constant outside draws a warning): odd types tune on `PROC` against `SP`, even types on `DROOP` against `DRP_REF`; types 3 and 4 measure the noise over half of `RESP_TM_LMT` instead of a tenth, and only types 1 and 2 end a tuning on a change of `RESP_TM_LMT`.
# pos 31
field ACT_FB | Actuator Feedback | < | NTCW | A | 0.0 | | #
means Actuator feedback: copied to the tuning routine, which does not use it.
# pos 32
field TUNE_MON | Tuner Monitor | > | | A | | |
means Monitor value of the tuning: after the analysis the shape factor divided by the oscillation period, after the hold the oscillation shape measure, after the first setpoint step the value of the integral correction.
# pos 33
field TYPE_VAR_1 | Process Type Variable 1 | < | NTCW | A | 0.0 | | #
means Process-type variable 1: while it is exactly 1.0 during a tuning, the tuning restarts and is held at the start of the noise measurement with the output at its value before the tuning.
# pos 34
field TYPE_VAR_2 | Process Type Variable 2 | < | NTCW | A | 0.0 | | #
means Process-type variable 2: the strobe on which the tuner works for process types 5 and 6; as the generated code clamps `PROC_TYPE` to 1 .. 4, it has no effect.
# pos 35
field TYPE_VAR_3 | Process Type Variable 3 | < | NTCW | A | 0.0 | | #
means Process-type variable 3: copied to the tuning routine, which does not use it.
# pos 36
field LAST_VME_MASTER | Not Used | = | | B | | |
means Not used: the block's code neither reads nor writes it.
# pos 37
field FAIL_OVER_FAULT | Not Used | = | | B | | |
means Not used: the block's code neither reads nor writes it.
# pos 38
field TUNE_RED_MODE | Not Used | = | | I | | |
means Not used: the block's code neither reads nor writes it.
# pos 39
field X_INIT | First Pass Flag | = | | B | | |
means The PID's initialised flag, kept for a redundant partner CPU: set FALSE at start-up; only the master of a redundant pair writes it, and the generated code runs the block as not redundant, so it stays FALSE.
# pos 40
field X1 | State X1 | = | | A | | |
means Copy of the PID's integral part for a redundant partner CPU: only the master of a redundant pair writes it, and the generated code runs the block as not redundant (the PID keeps its state in the tuner's own record).
# pos 41
field X2 | State X2 | = | | A | | |
means Copy of the PID's last error for a redundant partner CPU; written only by the master of a redundant pair, which the generated code does not ask for.
# pos 42
field X3 | State X3 | = | | A | | |
means Copy of the PID's derivative part for a redundant partner CPU; written only by the master of a redundant pair, which the generated code does not ask for.
# pos 43
field X5 | State X5 | = | | A | | |
means Copy of the PID's last actual value for a redundant partner CPU; written only by the master of a redundant pair, which the generated code does not ask for.
# pos 44
field LASTY1 | Filtered Tuning Variable | = | | A | | |
means Copy of the filtered tuned variable for a redundant partner CPU; written only by the master of a redundant pair, which the generated code does not ask for.
# pos 45
field LASTOUTY1 | Filtered Output | = | | A | | |
means Copy of the filtered output for a redundant partner CPU; written only by the master of a redundant pair, which the generated code does not ask for.
# pos 46
field LAST_CLR_STATE | Previous CLR_STATE | = | | B | | |
means Copy of `CLR_STATE` of the previous pass for a redundant partner CPU; written only by the master of a redundant pair, which the generated code does not ask for.
# pos 47
field LAST_EN_TUNE | Previous EN_TUNE | = | | B | | |
means Copy of `EN_TUNE` of the previous pass for a redundant partner CPU; written only by the master of a redundant pair, which the generated code does not ask for.
# pos 48
field LAST_TUNE_FAULT | Previous Fault | = | | I | | |
means Copy of the latched fault code of the tuning for a redundant partner CPU; written only by the master of a redundant pair, which the generated code does not ask for.
end

template PROP PROCESS
description Proportional Control Block
about Proportional controller: the output is the gain times the error `SP` - `PROC`, on every pass.
generator gen_prop
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field PROP | Controller Output | > | | A | | |
means `PROP_GN` x (`SP` - `PROC`), not limited; 0.0 on every pass on which a connected `B_ENABLE` is FALSE.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the controller runs only on passes where it is TRUE and its output is 0.0 otherwise; a constant other than TRUE leaves the block without code.
# pos 3
field PROP_GN | Proportional Gain | < | NTCW | A | | | !
means Proportional gain: output per unit of error.
# pos 4
field PROC | Process Input | < | NTCW | A | | | !
means The process value (actual).
# pos 5
field SP | Setpoint | < | NTCW | A | | | !
means The setpoint.
end

template PROTECTRLY PROCESS
description Protective Relay for Power Control
about Protective relay: watches one analog value against four levels (low warning, low alarm, high warning, high alarm), each with its own pickup and dropout setpoint; an output is raised once the value has stayed at or beyond its pickup for the pickup delay, and cleared once it has stayed back beyond the dropout for the dropout delay. Warnings and alarms have separate delays.
generator gen_protectrly
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the delay timers count this period in seconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field INPUT | Watched Value | < | NTCW | A | | | !
means The watched value.
# pos 3
field ENABLE | Relay Function Enable | < | NTCW | B | TRUE | | #
means Relay function enable, only when connected: while FALSE the four outputs are FALSE and `LEVEL_OK` is TRUE, the timers keep their values; unconnected, the relay runs whatever its constant.
# pos 4
field LO_WRN_PU | Low Warning Pickup | < | NTCW | A | | | !
means Low warning pickup: the value at or below it sets `LO_WRN_OUT` after `WRN_PU_DLY`.
# pos 5
field LO_WRN_DO | Low Warning Dropout | < | NTCW | A | | | !
means Low warning dropout: the value above it (or above the pickup, when the dropout lies lower) clears `LO_WRN_OUT` after `WRN_DO_DLY`.
# pos 6
field LO_ALM_PU | Low Alarm Pickup | < | NTCW | A | | | !
means Low alarm pickup: the value at or below it sets `LO_ALM_OUT` after `ALM_PU_DLY`.
# pos 7
field LO_ALM_DO | Low Alarm Dropout | < | NTCW | A | | | !
means Low alarm dropout: the value above it (or above the pickup, when the dropout lies lower) clears `LO_ALM_OUT` after `ALM_DO_DLY`.
# pos 8
field HI_WRN_PU | High Warning Pickup | < | NTCW | A | | | !
means High warning pickup: the value at or above it sets `HI_WRN_OUT` after `WRN_PU_DLY`.
# pos 9
field HI_WRN_DO | High Warning Dropout | < | NTCW | A | | | !
means High warning dropout: the value below it (or below the pickup, when the dropout lies higher) clears `HI_WRN_OUT` after `WRN_DO_DLY`.
# pos 10
field HI_ALM_PU | High Alarm Pickup | < | NTCW | A | | | !
means High alarm pickup: the value at or above it sets `HI_ALM_OUT` after `ALM_PU_DLY`.
# pos 11
field HI_ALM_DO | High Alarm Dropout | < | NTCW | A | | | !
means High alarm dropout: the value below it (or below the pickup, when the dropout lies higher) clears `HI_ALM_OUT` after `ALM_DO_DLY`.
# pos 12
field WRN_PU_DLY | Warning Pickup Delay (Sec) | < | NTCW | A | 0.0 | | #
means Warning pickup delay in seconds; 0.0 sets the warning on the first pass beyond the pickup.
# pos 13
field WRN_DO_DLY | Warning Dropout Delay (Sec) | < | NTCW | A | 0.0 | | #
means Warning dropout delay in seconds; 0.0 clears it on the first pass back beyond the dropout.
# pos 14
field ALM_PU_DLY | Alarm Pickup Delay (Sec) | < | NTCW | A | 0.0 | | #
means Alarm pickup delay in seconds.
# pos 15
field ALM_DO_DLY | Alarm Dropout Delay (Sec) | < | NTCW | A | 0.0 | | #
means Alarm dropout delay in seconds.
# pos 16
field LEVEL_OK | Level OK | > | | B | | |
means TRUE while none of the four outputs is set.
# pos 17
field LO_WRN_OUT | Low Warning | > | | B | | |
means Low warning.
# pos 18
field LO_ALM_OUT | Low Alarm | > | | B | | |
means Low alarm.
# pos 19
field HI_WRN_OUT | High Warning | > | | B | | |
means High warning.
# pos 20
field HI_ALM_OUT | High Alarm | > | | B | | |
means High alarm.
# pos 21
field HW_PU_TM | High Warning Pickup Timer | = | | A | | |
means Pickup timer of the high warning: seconds the value has stayed at or above `HI_WRN_PU` while the high warning is not set; back to 0.0 when the value returns and on a dropout.
# pos 22
field HW_DO_TM | High Warning Dropout Timer | = | | A | | |
means Dropout timer of the high warning: seconds the value has stayed back below the high warning dropout level while the high warning is set; back to 0.0 when the value leaves that again and on a pickup.
# pos 23
field LW_PU_TM | Low Warning Pickup Timer | = | | A | | |
means Pickup timer of the low warning: seconds the value has stayed at or below `LO_WRN_PU` while the low warning is not set; back to 0.0 when the value returns and on a dropout.
# pos 24
field LW_DO_TM | Low Warning Dropout Timer | = | | A | | |
means Dropout timer of the low warning: seconds the value has stayed back above the low warning dropout level while the low warning is set; back to 0.0 when the value leaves that again and on a pickup.
# pos 25
field HA_PU_TM | High Alarm Pickup Timer | = | | A | | |
means Pickup timer of the high alarm: seconds the value has stayed at or above `HI_ALM_PU` while the high alarm is not set; back to 0.0 when the value returns and on a dropout.
# pos 26
field HA_DO_TM | High Alarm Dropout Timer | = | | A | | |
means Dropout timer of the high alarm: seconds the value has stayed back below the high alarm dropout level while the high alarm is set; back to 0.0 when the value leaves that again and on a pickup.
# pos 27
field LA_PU_TM | Low Alarm Pickup Timer | = | | A | | |
means Pickup timer of the low alarm: seconds the value has stayed at or below `LO_ALM_PU` while the low alarm is not set; back to 0.0 when the value returns and on a dropout.
# pos 28
field LA_DO_TM | Low Alarm Dropout Timer | = | | A | | |
means Dropout timer of the low alarm: seconds the value has stayed back above the low alarm dropout level while the low alarm is set; back to 0.0 when the value leaves that again and on a pickup.
end

template RAMP PROCESS
description Ramp Block
about Ramp: moves a value towards one of several position setpoints at a selected rate. Of the position lines (setpoint and select input) the first selected one sets the target, of the rate lines the first selected one sets the speed, with a default rate when none is; the block reports the direction of motion, the selected position and whether the value sits on each setpoint, and can give a reverse output that mirrors the ramp between the first and the last setpoints.
generator gen_ramp
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the value moves by the rate times the period in seconds on every pass.
# pos 1
field RAMP | Ramp Output | > | | A | | |
means `REF` x `CUR_VAL`; `RAMP_INIT` on every pass on which a connected `B_ENABLE` is FALSE.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the ramp runs only on passes where it is TRUE (`RAMP` is `RAMP_INIT` otherwise and `CUR_VAL` holds); a constant other than TRUE leaves the block without code.
# pos 3
field REV_RAMP | Reverse Output | > | | A | | |
means Reverse output: `REF` x (first position setpoint + last position setpoint - `CUR_VAL`) while `USE_REV` is TRUE, else 0.0.
# pos 4
field USE_REV | Use Reverse Output | < | NTCW | B | FALSE | | #
means TRUE gives the reverse output; a constant decides once, when the application is generated.
# pos 5
field MOVING_UP | Moving Up | > | | B | | |
means TRUE while the value moves up towards a higher target; FALSE on the pass that reaches it.
# pos 6
field MOVING_DN | Moving Down | > | | B | | |
means TRUE while the value moves down towards a lower target; FALSE on the pass that reaches it.
# pos 7
field POS_SEL | Selected Position Line | > | | I | | |
means Number (from 1) of the selected position line; 0 when none is selected (then the value holds).
# pos 8
field RAMP_INIT | Start Up Value | : | | A | | | !
means Start-up value of the ramp, and the output while the block is disabled by a connected `B_ENABLE`.
# pos 9
field REF | Reference Multiplier | < | NTCW | A | 1.0 | | #
means Reference multiplier of both outputs; the constant 1.0 writes no multiplication.
# pos 10
field DFLT_RATE | Default Rate (Units/Sec) | < | NTCW | A | 0.0 | | #
means Rate in units per second while no rate line is selected.
# pos 11
field CUR_VAL | Current Value | = | | A | | |
means The ramp's current value (state): `RAMP_INIT` at start-up; each pass it moves towards the target by at most the rate times the period, never beyond it.
# pos 12
group RPTp | Position Lines | | | | | | | 1 | 9999
  means Position lines, tested in instance order: the first selected one is the target. A line whose `P_SEL_` is the constant TRUE ends the list (later lines get no code); one with another constant is left out.
  field P_LIM_ | At Position Setpoint | > | | B | | |
  means TRUE while `CUR_VAL` equals this line's `P_SP_` exactly.
  field P_SEL_ | Position Select | < | NTCW | B | | | !
  means TRUE selects this line's setpoint as the target.
  field P_SP_ | Position Setpoint | < | NTCW | A | | | !
  means Position setpoint of this line.
endgroup
# pos 13
group RPTs | Rate Lines | | | | | | | 1 | 9999
  means Rate lines, tested in instance order: the first selected one sets the rate. A line whose `R_SEL_` is the constant TRUE ends the list; one with another constant is left out.
  field R_SEL_ | Rate Select | < | NTCW | B | | | !
  means TRUE selects this line's rate.
  field R_SP_ | Rate (Units/Sec) | < | NTCW | A | | | !
  means Rate of this line, in units per second.
endgroup
end

template RANGE_LIM PROCESS
description Range Limit Block
about Range limit: latches a low and a high limit violation of an analog value after a delay; the latches are cleared only by a reset, and the low limit can be overridden.
generator gen_range_lim
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the delays count this period in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field IN | Monitored Value | < | NTCW | A | | | !
means The monitored value.
# pos 3
field LATCH_DLY | Latch Delay (Millisec) | < | NTCW | A | 0.0 | | #
means Delay in milliseconds for which `IN` must stay beyond a setpoint before its latch sets; the constant 0.0 latches on the first pass.
# pos 4
field LO_SP | Low Setpoint | < | NTCW | A | | | !
means Low setpoint: `IN` below it sets `LO_LATCH` (and `LATCH_OR`) after `LATCH_DLY`.
# pos 5
field LO_LATCH | Low Limit Latched | > | | B | | |
means Low limit latched; cleared only by `RST`.
# pos 6
field HI_SP | High Setpoint | < | NTCW | A | | | !
means High setpoint: `IN` above it sets `HI_LATCH` (and `LATCH_OR`) after `LATCH_DLY`.
# pos 7
field HI_LATCH | High Limit Latched | > | | B | | |
means High limit latched; cleared only by `RST`.
# pos 8
field LATCH_OR | Either Limit Latched | > | | B | | |
means TRUE while either latch is set.
# pos 9
field OVRD | Low Limit Override | < | NTCW | B | FALSE | | #
means Low-limit override: while TRUE the low limit is not checked (its timer holds); a constant TRUE leaves out the low-limit code.
# pos 10
field RST | Reset | < | NTCW | B | FALSE | | #
means Reset: TRUE clears the three latches at the start of the pass; a constant TRUE does so on every pass.
# pos 11
field LO_DLY | Low Delay Elapsed (Millisec) | = | | A | | |
means Milliseconds `IN` has been below `LO_SP`; 0.0 while it is not.
# pos 12
field HI_DLY | High Delay Elapsed (Millisec) | = | | A | | |
means Milliseconds `IN` has been above `HI_SP`; 0.0 while it is not.
end

template RATE_LIMIT PROCESS
description Rate Limit Block
about Rate limiter: the output follows its input, while enabled no faster than a rate up and a rate down in units per second.
generator gen_rate_limit
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the rates are applied per pass with this period in seconds.
# pos 1
field RATE_LIMIT | Output | > | | A | | |
means The output: moves towards `IN` by at most `RATE_UP` or `RATE_DN` times the period on every pass; `IN` itself while `ENBL` is FALSE. On the 5200-family CPU and in simulation a result that is not finite gives 0.0.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Input | < | NTCW | A | | | !
means The input to follow.
# pos 4
field ENBL | Rate Limit Enable | < | NTCW | B | FALSE | | #
means Rate limit enable: while FALSE the output and the state take `IN` at once; a constant decides once, when the application is generated (the default FALSE limits nothing).
# pos 5
field RATE_UP | Rate Up (Units/Sec) | < | NTCW | A | 1.0 | | #
means Largest rise of the output, in units per second.
# pos 6
field RATE_DN | Rate Down (Units/Sec) | < | NTCW | A | 1.0 | | #
means Largest fall of the output, in units per second.
# pos 7
field X0 | State | = | | A | | |
means The state: the output of the last pass.
end

template RATIO_LIM PROCESS
description Ratio Limiter Block
about Ratio limiter of an extraction steam turbine: turns a speed demand S and a pressure demand P into the HP and LP valve demands through the steam map HP = K1 S + K2 P + K3, LP = K4 S + K5 P + K6, keeping both valves within their lift limits and the demands below their maxima. When a limit is reached one demand gives way and the other keeps priority; the block reports which limits act and gives the limited demands back as feedback for the speed and pressure controllers.
generator gen_ratio_lim
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field S_IN | Speed Demand | < | NTCW | A | | | !
means Speed demand S.
# pos 3
field P_IN | Pressure Demand | < | NTCW | A | | | !
means Pressure demand P.
# pos 4
field HP_POS | HP Valve Position | < | NTCW | A | | | !
means Not used: the block's code neither reads nor writes it.
# pos 5
field LP_POS | LP Valve Position | < | NTCW | A | | | !
means Not used: the block's code neither reads nor writes it.
# pos 6
field LMT_PRIO | Limit Priority (TRUE Pressure) | < | NTCW | B | FALSE | | #
means Limit priority: FALSE speed priority (the pressure demand gives way at the HP maximum, `MAX_P`, LP minimum and HP minimum limits), TRUE pressure priority (the speed demand gives way); a constant generates only its section.
# pos 7
field LPMAX_PRIO | LP Maximum Priority (TRUE Pressure) | < | NTCW | B | FALSE | | #
means Priority at the LP maximum lift under speed priority: FALSE the pressure demand gives way, TRUE the speed demand; a constant generates only its variant.
# pos 8
field HPMAX_LIFT | HP Maximum Lift | < | NTCW | A | 100.0 | | #
means HP maximum lift: `HP_OUT` is held at or below it (setting `HPMAX_LMT`).
# pos 9
field HPMIN_LIFT | HP Minimum Lift | < | NTCW | A | 0.0 | | #
means HP minimum lift: `HP_OUT` is held at or above it (setting `HPMIN_LMT`).
# pos 10
field LPMAX_LIFT | LP Maximum Lift | < | NTCW | A | 100.0 | | #
means LP maximum lift: `LP_OUT` is held at or below it (setting `LPMAX_LMT`).
# pos 11
field LPMIN_LIFT | LP Minimum Lift | < | NTCW | A | 0.0 | | #
means LP minimum lift: `LP_OUT` is held at or above it (setting `LPMIN_LMT`).
# pos 12
field MAX_S | Maximum Speed Demand | < | NTCW | A | 100.0 | | #
means Maximum speed demand.
# pos 13
field MAX_P | Maximum Pressure Demand | < | NTCW | A | 100.0 | | #
means Maximum pressure demand.
# pos 14
field K1 | Steam Map Coefficient K1 | < | NTCW | A | | | !
means Steam map: HP share of the speed demand.
# pos 15
field K2 | Steam Map Coefficient K2 | < | NTCW | A | | | !
means Steam map: HP share of the pressure demand.
# pos 16
field K3 | Steam Map Coefficient K3 | < | NTCW | A | | | !
means Steam map: HP offset.
# pos 17
field K4 | Steam Map Coefficient K4 | < | NTCW | A | | | !
means Steam map: LP share of the speed demand.
# pos 18
field K5 | Steam Map Coefficient K5 | < | NTCW | A | | | !
means Steam map: LP share of the pressure demand.
# pos 19
field K6 | Steam Map Coefficient K6 | < | NTCW | A | | | !
means Steam map: LP offset.
# pos 20
field HP_OUT | HP Valve Demand | > | | A | | |
means HP valve demand: K1 s' + K2 p' + K3 of the limited demands, held within the HP lifts.
# pos 21
field LP_OUT | LP Valve Demand | > | | A | | |
means LP valve demand: K4 s' + K5 p' + K6 of the limited demands, held within the LP lifts.
# pos 22
field S_PID_FDBK | Speed Controller Feedback | > | | A | | |
means Feedback for the speed controller: the limited speed demand s', worked back from the HP demand before its lift limits.
# pos 23
field P_PID_FDBK | Pressure Controller Feedback | > | | A | | |
means Feedback for the pressure controller: the limited pressure demand p' (never below 0.0), worked back from the LP demand before its lift limits.
# pos 24
field LIMITED_OR | Some Limiter Active | > | | B | | |
means TRUE on a pass on which some limiter acts.
# pos 25
field HPMAX_LMT | HP Maximum Limit Active | > | | B | | |
means TRUE while the HP maximum lift limit acts.
# pos 26
field HPMIN_LMT | HP Minimum Limit Active | > | | B | | |
means TRUE while the HP minimum lift limit acts.
# pos 27
field LPMAX_LMT | LP Maximum Limit Active | > | | B | | |
means TRUE while the LP maximum lift limit acts.
# pos 28
field LPMIN_LMT | LP Minimum Limit Active | > | | B | | |
means TRUE while the LP minimum lift limit acts.
# pos 29
field MAX_S_LMT | Maximum Speed Limit Active | > | | B | | |
means TRUE while the speed demand is limited to `MAX_S`.
# pos 30
field MAX_P_LMT | Maximum Pressure Limit Active | > | | B | | |
means TRUE while the pressure demand is limited to `MAX_P`.
end

template RATIO_LIM2 PROCESS
description Ratio Limiter Block with Decoupling
about Ratio limiter with decoupling for an extraction steam turbine: takes a speed-side and a pressure-side demand from the speed, inlet, extraction and exhaust controllers (by the decoupling mode in effect), limits them against the maximum speed, the pressure range, the valve lifts and a minimum flow, each limit with its own priority, and gives the HP and LP valve demands of the steam map, in percent (base-layer routine `ratiolim`). A restricted block type: every RATIO_LIM2 block prints a warning and asks for the block type's password; a wrong answer ends the run with exit code 2.
generator gen_ratio_lim2
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field S | Speed Controller Output | < | NTCW | A | | | !
means Speed controller output: the speed-side demand in decoupling modes 1, 3 and 5.
# pos 3
field S_ | Inlet Controller Output | < | NTCW | A | | | !
means Inlet controller output: the speed-side demand in decoupling modes 2 and 4.
# pos 4
field P | Extraction Controller Output | < | NTCW | A | | | !
means Extraction controller output: the pressure-side demand in decoupling modes 1 and 2.
# pos 5
field P_ | Exhaust Controller Output | < | NTCW | A | | | !
means Exhaust controller output: the pressure-side demand in decoupling modes 3 and 4.
# pos 6
field K1 | Steam Map Coefficient K1 | < | NTCW | A | | | !
means Steam map: HP share of the speed-side demand.
# pos 7
field K2 | Steam Map Coefficient K2 | < | NTCW | A | | | !
means Steam map: HP share of the pressure-side demand.
# pos 8
field K3 | Steam Map Coefficient K3 | < | NTCW | A | | | !
means Steam map: HP offset.
# pos 9
field K4 | Steam Map Coefficient K4 | < | NTCW | A | | | !
means Steam map: LP share of the speed-side demand.
# pos 10
field K5 | Steam Map Coefficient K5 | < | NTCW | A | | | !
means Steam map: LP share of the pressure-side demand.
# pos 11
field K6 | Steam Map Coefficient K6 | < | NTCW | A | | | !
means Steam map: LP offset.
# pos 12
field DECOUP_MDR | Decoupling Mode Request | < | NTCW | I | 1 | (1 5) | #
means Decoupling mode to take when decoupled (held to 1 .. 5): 1 s = `S`, p = `P` (as coupled); 2 `S_` and `P`; 3 `S` and `P_`; 4 `S_` and `P_`; 5 `S` and p = `PERCNT_ZR` (pressure control off).
# pos 13
field DECOUP_MDS | Decoupling Mode | > | | I | | |
means Decoupling mode in effect: 1 while coupled, else `DECOUP_MDR`.
# pos 14
field E_A_EA | Extraction Admission Mode | < | NTCW | I | 1 | (1 3) | #
means Extraction and admission mode: 1 extraction only (p at least `PERCNT_ZR`), 2 admission only (p at most `PERCNT_ZR`), 3 both (p within 0 .. 100).
# pos 15
field PERCNT_ZR | Percent Zero | < | NTCW | A | 50.0 | | #
means Pressure-side demand of zero extraction flow, in percent: the low bound of p with `E_A_EA` 1, the high bound with 2, and p itself in decoupling mode 5.
# pos 16
field DECOUP_RQ | Decoupling Request | < | NTCW | B | FALSE | | #
means Decoupling request: its rising edge decouples, unless decoupling is inhibited.
# pos 17
field RECOUP_RQ | Recoupling Request | < | NTCW | B | FALSE | | #
means Recoupling request: its rising edge recouples (mode 1), unless recoupling is inhibited; a rising edge of both on one pass decouples.
# pos 18
field INH_DECOUP | Inhibit Decoupling | < | NTCW | B | FALSE | | #
means Inhibits decoupling (unless `DECOUP_OVR` is TRUE).
# pos 19
field DECOUP_OVR | Decoupling Override | < | NTCW | B | FALSE | | #
means Decoupling override: while TRUE the block is held decoupled and recoupling is inhibited.
# pos 20
field ENB_MINFLW | Enable Minimum Flow | < | NTCW | B | TRUE | | #
means Enables the minimum-flow limit: the HP demand may not fall below the LP demand.
# pos 21
field COUP_SW_EN | Coupling Switch Enable | < | NTCW | A | 1.0 | | #
means Coupling switch enable: decoupling and recoupling requests are taken only while it is not 0 (at 0 both are inhibited, a `DECOUP_OVR` still decouples).
# pos 22
field HPMAX_LIFT | HP Maximum Lift | < | NTCW | A | 100.0 | | #
means HP maximum lift, percent.
# pos 23
field HPMIN_LIFT | HP Minimum Lift | < | NTCW | A | 0.0 | | #
means HP minimum lift, percent.
# pos 24
field LPMAX_LIFT | LP Maximum Lift | < | NTCW | A | 100.0 | | #
means LP maximum lift, percent.
# pos 25
field LPMIN_LIFT | LP Minimum Lift | < | NTCW | A | 0.0 | | #
means LP minimum lift, percent.
# pos 26
field S0 | Speed at 0 Percent | < | NTCW | A | 6000.0 | | #
means Speed, in rpm, of a speed demand of 0 percent.
# pos 27
field S100 | Speed at 100 Percent | < | NTCW | A | 8000.0 | | #
means Speed, in rpm, of a speed demand of 100 percent; at or below `S0` the block reports `K_ILLEGAL`.
# pos 28
field S_MAX | Maximum Speed | < | NTCW | A | 20000.0 | | #
means Maximum speed in rpm: the speed-side demand is limited to (`S_MAX` - `S0`) / (`S100` - `S0`) x 100 percent.
# pos 29
field LP_MX_PRIO | LP Maximum Priority (FALSE Pressure, TRUE Speed) | < | NTCW | B | TRUE | | #
means Priority at the LP maximum lift: TRUE speed (the pressure-side demand gives way), FALSE pressure (the speed-side demand gives way).
# pos 30
field LP_MN_PRIO | LP Minimum Priority (FALSE Pressure, TRUE Speed) | < | NTCW | B | TRUE | | #
means Priority at the LP minimum lift, as `LP_MX_PRIO`.
# pos 31
field HP_MX_PRIO | HP Maximum Priority (FALSE Pressure, TRUE Speed) | < | NTCW | B | TRUE | | #
means Priority at the HP maximum lift, as `LP_MX_PRIO`.
# pos 32
field HP_MN_PRIO | HP Minimum Priority (FALSE Pressure, TRUE Speed) | < | NTCW | B | TRUE | | #
means Priority at the HP minimum lift, as `LP_MX_PRIO`.
# pos 33
field P_MX_PRIO | Pressure Maximum Priority (FALSE Pressure, TRUE Speed) | < | NTCW | B | TRUE | | #
means Priority at the maximum pressure-side limit; as that limit depends on p alone, the pressure-side demand always gives way and the setting has no effect.
# pos 34
field P_MN_PRIO | Pressure Minimum Priority (FALSE Pressure, TRUE Speed) | < | NTCW | B | TRUE | | #
means Priority at the minimum pressure-side limit; as that limit depends on p alone, the pressure-side demand always gives way and the setting has no effect.
# pos 35
field MN_FL_PRIO | Minimum Flow Priority (FALSE Pressure, TRUE Speed) | < | NTCW | B | TRUE | | #
means Priority at the minimum-flow limit, as `LP_MX_PRIO`.
# pos 36
field HP_DMD | HP Valve Demand | > | | A | | |
means HP valve demand of the limited demands, held within the HP lifts; kept while `K_ILLEGAL` is TRUE; 0.0 when not finite.
# pos 37
field LP_DMD | LP Valve Demand | > | | A | | |
means LP valve demand of the limited demands, held within the LP lifts; kept while `K_ILLEGAL` is TRUE; 0.0 when not finite.
# pos 38
field S_FEEDBK | Speed Controller Feedback | > | | A | | |
means Feedback for the speed-side controller: the limited speed-side demand s'; 0.0 when not finite.
# pos 39
field P_FEEDBK | Pressure Controller Feedback | > | | A | | |
means Feedback for the pressure-side controller: the limited pressure-side demand p'; 0.0 when not finite.
# pos 40
field DECOUP_ACT | Decoupling Active | > | | B | | |
means TRUE while the block is decoupled.
# pos 41
field DECOUP_INH | Decoupling Inhibited | > | | B | | |
means Decoupling inhibited: (`INH_DECOUP` or `COUP_SW_EN` 0) and not `DECOUP_OVR`.
# pos 42
field RECOUP_INH | Recoupling Inhibited | > | | B | | |
means Recoupling inhibited: `DECOUP_OVR`, or `COUP_SW_EN` 0.
# pos 43
field MAP_LIMITD | Map Limited | > | | B | | |
means TRUE on a pass on which any limit acts.
# pos 44
field MAX_P_LMT | Maximum Pressure Limit Active | > | | B | | |
means TRUE while the maximum pressure-side limit acts.
# pos 45
field MIN_P_LMT | Minimum Pressure Limit Active | > | | B | | |
means TRUE while the minimum pressure-side limit acts.
# pos 46
field MAX_S_LMT | Maximum Speed Limit Active | > | | B | | |
means TRUE while the maximum speed limit (`S_MAX`) acts.
# pos 47
field LPMAX_LMT | LP Maximum Limit Active | > | | B | | |
means TRUE while the LP maximum lift limit acts.
# pos 48
field LPMIN_LMT | LP Minimum Limit Active | > | | B | | |
means TRUE while the LP minimum lift limit acts.
# pos 49
field HPMAX_LMT | HP Maximum Limit Active | > | | B | | |
means TRUE while the HP maximum lift limit acts.
# pos 50
field HPMIN_LMT | HP Minimum Limit Active | > | | B | | |
means TRUE while the HP minimum lift limit acts.
# pos 51
field MINFW_LMT | Minimum Flow Limit Active | > | | B | | |
means TRUE while the minimum-flow limit acts.
# pos 52
field K_ILLEGAL | Illegal Coefficients | > | | B | | |
means TRUE when the steam map cannot be solved (a coefficient not finite, or K1 x K5 equal to K2 x K4) or `S100` is not above `S0`; the demands and feedbacks then keep their values and the limit flags are cleared.
end

template SAMP_BTUNE PROCESS
description Boolean Sample and Tune Block
about Boolean sample and tune: holds a tunable boolean (set from a service tool and kept in the non-volatile tables) and lets the application overwrite it: on a rising `SAMPLE` the tunable takes `IN`. The output is the tunable.
generator gen_samp_btune
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field SAMP_BTUNE | Tunable Value | > | | B | | |
means The tunable value, on every pass.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Value to Sample | < | NTCW | B | | | !
means The value taken into the tunable on a rising `SAMPLE`.
# pos 4
field TUNE | Tunable | : | T | B | | | !
means The tunable: set from a service tool, overwritten by `IN` on each rising `SAMPLE`. Its tune block (the B_TUNE block named after it) must exist, else the run ends with exit code 2.
# pos 5
field SAMPLE | Sample on Rising Edge | < | NTCW | B | | | !
means Sample: each rising edge (FALSE on the previous pass) copies `IN` into the tunable once; only when connected.
# pos 6
field VOLATILE | Volatile | : | | B | FALSE | | #
means Must stay FALSE: a constant TRUE ends the run with exit code 2 ("Do not use VOLATILE constant TRUE out of Tolvane.").
# pos 7
field EDGE | Sample Edge | = | | B | | |
means `SAMPLE` as seen on the previous pass (edge memory).
end

template SAMP_CTUNE PROCESS
description String Sample and Tune Block
about String sample and tune: holds a tunable text (set from a service tool and kept in the non-volatile tables) and lets the application overwrite it: on a rising `SAMPLE` the tunable takes `IN`. The output is the tunable; 40 bytes are copied each time.
generator gen_samp_ctune
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field SAMP_CTUNE | Tunable Value | > | | C | | |
means The tunable text (40 bytes copied on every pass).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Value to Sample | < | N | C | | | !
means The text taken into the tunable (40 bytes) on a rising `SAMPLE`.
# pos 4
field TUNE | Tunable | : | T | C | | | !
means The tunable: set from a service tool, overwritten by `IN` on each rising `SAMPLE`. Its tune block (the S_TUNE block named after it) must exist, else the run ends with exit code 2.
# pos 5
field SAMPLE | Sample on Rising Edge | < | NTCW | B | | | !
means Sample: each rising edge (FALSE on the previous pass) copies `IN` into the tunable once; only when connected.
# pos 6
field VOLATILE | Volatile | : | | B | FALSE | | #
means Must stay FALSE: a constant TRUE ends the run with exit code 2 ("Do not use VOLATILE constant TRUE out of Tolvane.").
# pos 7
field EDGE | Sample Edge | = | | B | | |
means `SAMPLE` as seen on the previous pass (edge memory).
string_tunable
end

template SAMP_HOLD PROCESS
description Sample and Hold Block
about Sample and hold: on each rising edge of a trigger the outputs take their inputs, and hold them otherwise.
generator gen_samp_hold
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field TRIGGER | Trigger | < | NTCW | B | | | !
means Trigger: connected, each rising edge (FALSE on the previous pass) copies every input once; a constant, whatever its value, makes the outputs follow the inputs on every pass.
# pos 3
field EDGE | Trigger Seen | = | | B | | |
means `TRIGGER` as seen on the previous pass (edge memory).
# pos 4
group RPT | Sampled Values | | | | | | | 0 | 9999
  means One instance per sampled value; a block may have none.
  field IN_ | Input | < | NTCW | A | | | !
  means The value sampled.
  field OUT_ | Held Output | > | | A | | |
  means `IN_` as it was at the last rising edge of `TRIGGER`.
endgroup
state
end

template SAMP_ITUNE PROCESS
description Integer Sample and Tune Block
about Integer sample and tune: holds a tunable integer (set from a service tool and kept in the non-volatile tables) and lets the application overwrite it: on a rising `SAMPLE` the tunable takes `IN`, limited to the limits of its tune block. Once every rate group has run, the tunable is also held within the block's own `LO_LIM` .. `HI_LIM` on every pass. The output is the tunable; it starts at the tuned value.
generator gen_samp_itune
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field SAMP_ITUNE | Tunable Value | > | | I | | |
means The tunable value, on every pass; set to the tuned value at start-up.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Value to Sample | < | NTCW | I | | | !
means The value taken into the tunable on a rising `SAMPLE`, limited to the low and high limit of the tunable's I_TUNE block.
# pos 4
field ENBL_ENTER | Enable Enter | < | NTCW | B | | | !
means Enable enter: passed to `EN_ENT_OUT` on every pass.
# pos 5
field TUNE | Tunable | : | T | I | | | !
means The tunable: set from a service tool, overwritten by the limited `IN` on each rising `SAMPLE`, held within `LO_LIM` .. `HI_LIM`. Its tune block (the I_TUNE block named after it) must exist, else the run ends with exit code 2.
# pos 6
field LO_LIM | Low Limit | < | NTCW | I | | | !
means Low limit: once every rate group has run, a tunable at or below it is set to it (and `LIMITED` is TRUE); -2147483648, the lowest integer, applies no low limit.
# pos 7
field HI_LIM | High Limit | < | NTCW | I | | | !
means High limit: once every rate group has run, a tunable at or above it is set to it (and `LIMITED` is TRUE); 0x7FFFFFFF, the highest integer, applies no high limit.
# pos 8
field SAMPLE | Sample on Rising Edge | < | NTCW | B | | | !
means Sample: each rising edge (FALSE on the previous pass) copies the limited `IN` into the tunable once; only when connected.
# pos 9
field VOLATILE | Volatile | : | | B | FALSE | | #
means Must stay FALSE: a constant TRUE ends the run with exit code 2 ("Do not use VOLATILE constant TRUE out of Tolvane.").
# pos 10
field LIMITED | Tunable Limited | > | | B | | |
means TRUE while the tunable is at or beyond `HI_LIM` or `LO_LIM` and held there; FALSE otherwise and until every rate group has run.
# pos 11
field EN_ENT_OUT | Enable Enter Output | > | | B | | |
means Copy of `ENBL_ENTER`.
# pos 12
field LO_LIM_OUT | Low Limit Output | > | | I | | |
means Copy of `LO_LIM`.
# pos 13
field HI_LIM_OUT | High Limit Output | > | | I | | |
means `HI_LIM`, or `LO_LIM` when `LO_LIM` is above `HI_LIM`.
# pos 14
field EDGE | Sample Edge | = | | B | | |
means `SAMPLE` as seen on the previous pass (edge memory).
state
end

template SAMP_TUNE PROCESS
description Analog Sample and Tune Block
about Analog sample and tune: holds a tunable value (set from a service tool and kept in the non-volatile tables) and lets the application overwrite it: on a rising `SAMPLE` the tunable takes `IN`, limited to the limits of its tune block. Once every rate group has run, the tunable is also held within the block's own `LO_LIM` .. `HI_LIM` on every pass. The output is the tunable; it starts at the tuned value.
generator gen_samp_tune
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field SAMP_TUNE | Tunable Value | > | | A | | |
means The tunable value, on every pass; set to the tuned value at start-up.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Value to Sample | < | NTCW | A | | | !
means The value taken into the tunable on a rising `SAMPLE`, limited to the low and high limit of the tunable's A_TUNE block.
# pos 4
field ENBL_ENTER | Enable Enter | < | NTCW | B | | | !
means Enable enter: passed to `EN_ENT_OUT` on every pass; while it is TRUE a service tool may change the tunable of a running control by more than the usual step of about a tenth of its value at a time.
# pos 5
field TUNE | Tunable | : | T | A | | | !
means The tunable: set from a service tool, overwritten by the limited `IN` on each rising `SAMPLE`, held within `LO_LIM` .. `HI_LIM`. Its tune block (the A_TUNE block named after it) must exist, else the run ends with exit code 2.
# pos 6
field LO_LIM | Low Limit | < | NTCW | A | | | !
means Low limit: once every rate group has run, a tunable at or below it is set to it (and `LIMITED` is TRUE).
# pos 7
field HI_LIM | High Limit | < | NTCW | A | | | !
means High limit: once every rate group has run, a tunable at or above it is set to it (and `LIMITED` is TRUE).
# pos 8
field SAMPLE | Sample on Rising Edge | < | NTCW | B | | | !
means Sample: each rising edge (FALSE on the previous pass) copies the limited `IN` into the tunable once; only when connected.
# pos 9
field LIMITED | Tunable Limited | > | | B | | |
means TRUE while the tunable is at or beyond `HI_LIM` or `LO_LIM` and held there; FALSE otherwise and until every rate group has run.
# pos 10
field VOLATILE | Volatile | : | | B | FALSE | | #
means Must stay FALSE: a constant TRUE ends the run with exit code 2 ("Do not use VOLATILE constant TRUE out of Tolvane.").
# pos 11
field EN_ENT_OUT | Enable Enter Output | > | | B | | |
means Copy of `ENBL_ENTER`; the service tables read it to let larger writes of the tunable through.
# pos 12
field LO_LIM_OUT | Low Limit Output | > | | A | | |
means Copy of `LO_LIM`.
# pos 13
field HI_LIM_OUT | High Limit Output | > | | A | | |
means `HI_LIM`, or `LO_LIM` when `LO_LIM` is above `HI_LIM`.
# pos 14
field EDGE | Sample Edge | = | | B | | |
means `SAMPLE` as seen on the previous pass (edge memory).
state
end

template SFC_STEP PROCESS
description Sequential Function Chart Block
about Step of a sequential function chart: while active it measures how long it has been active and leaves through the first of its transitions whose condition is TRUE, setting that transition's output; it becomes active again, at the end of its rate group's pass, when it stays active or when a select input (the transition output of another step) is TRUE.
generator gen_sfc_step
takes INIT any_case
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; `ACTIVETIME` grows by this period.
# pos 1
field DESCR | Step Description | : | | C | | | #
means Step description text for the reader; no code.
# pos 2
field SFC_STEP | Step Active | > | | B | | |
means Step active: recomputed after the last block of the rate group as `TRAN_INT` or any `SF_SEL_` TRUE, so it holds for the next pass; its start-up value comes from `INIT`.
# pos 3
field ACTIVETIME | Seconds Step Active | > | | A | | |
means Seconds the step has been active: grows by the period on every pass on which it is active, 0.0 on a pass on which it is not.
# pos 4
field INIT | State at Start Up | : | | "ACTIVE","INACTIVE" | "INACTIVE" | | #
means State at start-up: "ACTIVE" starts the step active, "INACTIVE" (or no value) inactive.
# pos 5
group RPTs | Select Inputs | | | | | | | 1 | 999
  means Select inputs: the step is activated by another step.
  field SF_SEL_ | Selected by Step | < | NTCW | B | | | !
  means TRUE activates the step for the next pass; read only by the end-of-group code (wire it from the `TRAN_` output of the step before).
endgroup
# pos 6
group RPTt | Transitions | | | | | | | 1 | 999
  means Transitions, tested in instance order while the step is active.
  field T_COND_ | Transition Condition | < | NTCW | B | | | !
  means Transition condition: while the step is active, the first TRUE condition in instance order ends the step through this transition.
  field TRAN_ | Transition Output | > | | B | | |
  means TRUE on the pass on which the step leaves through this transition (only one transition at a time); FALSE otherwise and while the step is inactive.
endgroup
# pos 7
field TRAN_INT | Step Stays Active | = | | B | | |
means Step stays active: TRUE while the step is active and no transition condition is TRUE; FALSE otherwise.
state
unordered_output SFC_STEP
end

template SYNCHRO PROCESS
description Synchronizer block for Power Control
about Synchronizer for power control: brings a generator into step with a bus and closes the breaker between them. In check and run mode it matches speed (by slip or by phase) and voltage through bias outputs and raise/lower commands; in run and permissive mode it closes the breaker once slip, phase and voltage have stayed in their windows for a dwell time, with close attempts, time-out, dead-bus closing under a token and automatic resynchronisation. It runs in the base layer (`SynchronizerFunction`) once per pass; wired settings are copied on every pass, constants once at start-up.
generator gen_synchro
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the synchronizer's timers and biases advance by this period.
# pos 1
field SYNC_DIS | Disable Mode | < | NTCW | B | FALSE | | #
means Disable mode: every command off, attempts and faults cleared; wins over every other mode input.
# pos 2
field SYNC_RUN | Run Mode | < | NTCW | B | FALSE | | #
means Run mode: match speed and voltage and close the breaker in the window; taken when no other mode input is TRUE.
# pos 3
field SYNC_CHECK | Check Mode | < | NTCW | B | FALSE | | #
means Check mode: match speed and voltage but never close (a test of the matching); wins over `SYNC_RUN`.
# pos 4
field SYNC_PER | Permissive Mode | < | NTCW | B | FALSE | | #
means Permissive mode: no matching; close the breaker when the window is met; wins over `SYNC_CHECK` and `SYNC_RUN`.
# pos 5
field MODE_OUT | Mode (1 Disable, 2 Check, 3 Run, 4 Permissive, 5 None) | > | | I | | |
means Mode in effect, from the first TRUE of `SYNC_DIS`, `SYNC_PER`, `SYNC_CHECK`, `SYNC_RUN`: 1 disable, 4 permissive, 2 check, 3 run, 5 none (all off, as disable).
# pos 6
field STATE_OUT | Synchronizer State | > | | I | | |
means Synchronizer state: 0 off, 1 matching, 2 in the window (dwell), 3 closing, 4 breaker closed, 5 waiting to reclose after a failed attempt, 6 close fault, 7 time-out, 8 dead bus (token requested), 9 breaker opened after a close.
# pos 7
field TMP_RST | Not Used | = | | B | | |
means Not used: the block's code neither reads nor writes it.
# pos 8
field GEN_VOLT | Generator Voltage | < | NTCW | A | | | !
means Generator voltage; the voltage difference is (`BUS_VOLT` - `GEN_VOLT`) in percent of `BUS_VOLT`.
# pos 9
field BUS_VOLT | Bus Voltage | < | NTCW | A | | | !
means Bus voltage.
# pos 10
field GEN_FREQ | Generator Frequency | < | NTCW | A | | | !
means Generator frequency, in Hz; the slip is `GEN_FREQ` - `BUS_FREQ`.
# pos 11
field BUS_FREQ | Bus Frequency | < | NTCW | A | | | !
means Bus frequency, in Hz.
# pos 12
field GEN_PHASE | Generator Phase (Rad) | < | NTCW | A | | (-3.142 3.142) | !
means Generator phase, in radians.
# pos 13
field BUS_PHASE | Bus Phase (Rad) | < | NTCW | A | | (-3.142 3.142) | !
means Bus phase, in radians.
# pos 14
field DEAD_GEN | Dead Generator | < | NTCW | B | | | !
means Dead generator: while TRUE the window is never met.
# pos 15
field DEAD_BUS | Dead Bus | < | NTCW | B | | | !
means Dead bus: the breaker is then closed only by a dead-bus closure (`DB_CLOSURE`, with the token).
# pos 16
field VOLT_OK | Generator Voltage OK | < | NTCW | B | | | !
means Generator voltage good: needed for the window and for a dead-bus closure.
# pos 17
field MAN_OPEN | Manual Open | < | NTCW | B | FALSE | | #
means Manual open: while TRUE no close starts, a running close is withdrawn and `CLOSE_BKR` is forced FALSE; with the breaker closed (`BKR_AUX`) it commands `OPEN_BKR`.
# pos 18
field BKR_AUX | Breaker Auxiliary Switch | < | NTCW | B | | | !
means Breaker auxiliary switch: TRUE while the breaker is closed.
# pos 19
field CLOSE_BKR | Close Breaker | > | | B | | |
means Close breaker command: TRUE while closing; a contactor (`BKR_TYPE` 2) keeps it while closed; FALSE while `MAN_OPEN` is TRUE.
# pos 20
field OPEN_BKR | Open Breaker | > | | B | | |
means Open breaker command: TRUE while `MAN_OPEN` and `BKR_AUX` are both TRUE.
# pos 21
field TOKEN_IN | Token Status | < | NTCW | B | FALSE | | #
means Dead-bus token granted: a dead-bus closure waits for it.
# pos 22
field REQ_TOKEN | Token Request | > | | B | | |
means Token request: TRUE while a dead-bus closure waits for the token or runs.
# pos 23
field RAISE_SPD | Raise Speed | > | | B | | |
means TRUE while the speed matching error calls for more speed (beyond half the slip window).
# pos 24
field LOWER_SPD | Lower Speed | > | | B | | |
means TRUE while the speed matching error calls for less speed (beyond half the slip window).
# pos 25
field RAISE_VOLT | Raise Voltage | > | | B | | |
means TRUE while the generator voltage is low by more than half the voltage window (with `VOLT_MATCH`).
# pos 26
field LOWER_VOLT | Lower Voltage | > | | B | | |
means TRUE while the generator voltage is high by more than half the voltage window (with `VOLT_MATCH`).
# pos 27
field SPEED_BIAS | Speed Bias | > | | A | | |
means Speed bias: integrates `SYNC_GAIN` times the speed matching error per second while matching in check and run mode.
# pos 28
field VOLT_BIAS | Voltage Bias | > | | A | | |
means Voltage bias, in percent: ramps by 100 percent per `VOLT_RAMP` seconds towards a voltage difference beyond half the voltage window.
# pos 29
field SYNCSCOPE | Synchroscope | > | | A | | |
means Synchroscope: phase of the generator ahead of the bus, in degrees, -180 to 180.
# pos 30
field SYNC_TO | Synchronizing Timeout | > | | B | | |
means Synchronizing time-out: TRUE after `SYNC_TM` seconds of matching without a close; held until another mode is selected.
# pos 31
field CLOSE_FLT | Close Fault | > | | B | | |
means Close fault: TRUE once `CLOSE_ATT` close attempts have failed; held until another mode is selected.
# pos 32
field DWELL | Dwell (Millisec) | < | NTCW | I | 0 | (0 5000) | #
means Dwell time in milliseconds: how long slip, phase and voltage must stay in the window before the close.
# pos 33
field BKR_DLY | Breaker Delay (Sec) | < | NTCW | A | 0.1 | (0.01 5.0) | #
means Breaker closing time in seconds: the phase window is tested on the phase the contacts will meet after this time.
# pos 34
field BKR_TYPE | Breaker Type (1 Breaker, 2 Contactor) | < | NTCW | I | 1 | (1 2) | #
means Breaker type: 1 breaker, whose close command is held until `BKR_AUX` reports it closed; 2 contactor, whose close command is also kept while it is closed.
# pos 35
field CB_HLD_TM | Breaker Hold Time (Sec) | < | NTCW | A | 1.0 | (0.1 5.0) | #
means Seconds the close command is held waiting for `BKR_AUX`; after that the attempt has failed.
# pos 36
field CLOSE_ATT | Close Attempts | < | NTCW | I | 1 | (1 20) | #
means Number of close attempts before a close fault.
# pos 37
field DB_CLOSURE | Dead Bus Closure Enable | < | NTCW | B | FALSE | | #
means Dead-bus closure enable: TRUE allows closing onto a dead bus, after the token is granted.
# pos 38
field SLIP_WIN | Slip Window (Hz) | < | NTCW | A | 0.05 | (0.0 1.0) | #
means Slip window in Hz: the largest slip for a close; half of it is the deadband of the speed raise/lower commands.
# pos 39
field PHASE_WIN | Phase Window (Deg) | < | NTCW | A | 10.0 | (2.0 20.0) | #
means Phase window in degrees: the largest phase difference at the contacts for a close.
# pos 40
field RECLS_DLY | Reclose Delay (Sec) | < | NTCW | I | 30 | (2 1200) | #
means Reclose delay in seconds: the wait after a failed attempt before synchronizing again.
# pos 41
field SYNC_GAIN | Synchronizing Gain | < | NTCW | A | 0.01 | (0.01 100.0) | #
means Synchronizing gain: speed bias per second per unit of speed matching error (Hz of slip).
# pos 42
field SYNC_STAB | Synchronizing Stability | < | NTCW | A | 1.0 | (0.0 20.0) | #
means Synchronizing stability, for phase matching: seconds of slip weighed against one cycle of phase; the error is -(`SYNC_STAB` x slip + phase / 360 degrees).
# pos 43
field SYNC_TM | Synchronizing Timeout (Sec) | < | NTCW | I | 0 | (0 1200) | #
means Synchronizing time-out in seconds of matching; 0 none.
# pos 44
field VOLT_MATCH | Voltage Matching | < | NTCW | B | TRUE | | #
means Voltage matching: TRUE matches the voltage through `VOLT_BIAS` and the voltage raise/lower commands.
# pos 45
field VOLT_WIND | Voltage Window (Percent) | < | NTCW | A | 1.0 | (0.1 10.0) | #
means Voltage window in percent of the bus voltage: the largest voltage difference for a close; half of it is the deadband of the voltage matching.
# pos 46
field SYNC_TYPE | Synchronizing Type (1 Phase, 2 Slip) | < | NTCW | I | 1 | (1 2) | #
means Synchronizing type: 1 phase matching, 2 slip matching (towards `SLIP_F_REF`).
# pos 47
field SLIP_F_REF | Slip Frequency Reference (Hz) | < | NTCW | A | 0.05 | (-0.25 0.25) | #
means Slip frequency reference in Hz: the slip that slip matching aims at.
# pos 48
field VOLT_RAMP | Voltage Ramp Time (Sec) | < | NTCW | A | 60.0 | (1.0 600.0) | #
means Voltage ramp time in seconds: the time for the voltage bias to ramp by 100 percent.
# pos 49
field AUTO_RESNC | Auto Resynchronize | < | NTCW | B | FALSE | | #
means Auto resynchronize: TRUE synchronizes again when the breaker opens after a close; FALSE waits for a new mode.
end

template S_COMPARE PROCESS
description String Compare Block
about String compare: TRUE while two strings are exactly equal (letter case counts).
generator gen_s_compare
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field EQ | Strings Equal | > | | B | | |
means TRUE while `IN_1` and `IN_2` are the same text, letter case included.
# pos 2
field IN_1 | First String | < | N | C | | | !
means First string.
# pos 3
field IN_2 | Second String | < | N | C | | | !
means Second string.
string_tunable
end

template S_LIST PROCESS
description String List block
about String list: copies each input string to its list output on every pass.
generator gen_s_list
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the copies are made only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
group RPT | List | | | | | | | 1 | 999
  means One instance per listed string.
  field IN_ | Input | < | N | C | | | !
  means The string listed.
  field LIST_ | List Output | > | | C | | |
  means Copy of `IN_`.
endgroup
string_tunable
end

template S_MUX_N_1 PROCESS
description String Multiplexer Many to 1
about String multiplexer, many to one: the output copies the string whose number `SEL` gives.
generator gen_s_mux_n_1
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field S_MUX_N_1 | Selected String | > | | C | | |
means Copy of the `IN_` numbered `SEL` (from 1); a `SEL` outside 1 to the number of inputs leaves it unchanged.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field SEL | Selector | < | NTCW | I | | (1 5000) | !
means Number (from 1) of the string to pass on.
# pos 4
group RPT | Input Values | | | | | | | 2 | 5000
  means One instance per string, numbered from 1.
  field IN_ | String Input | < | N | C | | | !
  means The string of this input.
endgroup
string_tunable
end

template S_MUX_S_N PROCESS
description String Multiplexer Select in to N Out
about String demultiplexer, select into N: every output first takes its default, then each input string is copied to the output that its own selector names (counted from 1); a selector of 0 or beyond the last output routes nothing, and of several inputs selecting one output the last wins.
generator gen_s_mux_s_n
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code and without its table of output addresses.
# pos 2
group RPTin | Inputs | | | | | | | 1 | 5000
  means One instance per routed string.
  field SEL_ | Output Selector | < | NTCW | I | | (1 5000) | !
  means Number (from 1) of the output that receives `IN_`; a number beyond the last output routes nothing.
  field IN_ | String Input | < | N | C | | | !
  means The string routed.
endgroup
# pos 3
group RPTout | Outputs | | | | | | | 1 | 5000
  means One instance per output, numbered from 1.
  field DFLT_ | Default String | < | N | C | "" | | #
  means String of the output on every pass on which no input selects it.
  field OUT_ | String Output | > | | C | | |
  means The routed string, or `DFLT_`.
endgroup
string_tunable
end

template S_NAME PROCESS
description String Name Block
about String name: gives a string a name of its own; the output copies the input on every pass.
generator gen_s_name
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field S_NAME | String Output | > | | C | | |
means Copy of `IN`.
# pos 2
field IN | String Input | < | N | C | | | !
means The string named.
string_tunable
end

template S_SW PROCESS
description String Switch Block
about String switch: the output is the string `NO` while `CTRL` is TRUE and `NC` otherwise.
generator gen_s_sw
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field S_SW | String Output | > | | C | | |
means Copy of `NO` while `CTRL` is TRUE, of `NC` otherwise.
# pos 2
field CTRL | Switch Control | < | NTCW | B | | | !
means Switch control; a constant decides once, when the application is generated.
# pos 3
field NC | String when CTRL is FALSE | < | N | C | | | !
means String passed on while `CTRL` is FALSE.
# pos 4
field NO | String when CTRL is TRUE | < | N | C | | | !
means String passed on while `CTRL` is TRUE.
string_tunable
end

template T3_SEQ PROCESS
description Timer Redundancy Management
about Three-input time redundancy manager: votes three redundant time values into one output. Disabled or faulted inputs are dropped; the output is chosen from the good ones by an equation (1 median, 2 highest, 3 lowest) that depends on how many are good and on the difference alarm, which latches when an input stays too far from the others for a delay; with no good input a default is output. The voting runs in the controller (`t3_seq`) once per pass.
generator gen_t3_seq
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the alarm timers grow by this period in milliseconds.
# pos 1
field T3_SEQ | Voted Time | > | | T | | |
means The voted time: with three good inputs by `ALLGOOD_EQ` (`MAXDIFF3EQ` while `MAXDIFF_AL` stands), with two by `TWOGOOD_EQ` (`MAXDIFF2EQ` while the alarm stands), the good input when only one is, `ALLFAIL_EQ` when none is.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN_1 | Time Input 1 | < | NTCW | T | | | !
means First time input; a constant (in milliseconds) is written as seconds and microseconds on every pass.
# pos 4
field HW_FLT_1 | Input 1 Hardware Fault | < | NTCW | B | FALSE | | #
means Hardware fault of input 1: while TRUE the input is not good.
# pos 5
field DISABLE_1 | Input 1 Disable | < | NTCW | B | FALSE | | #
means While TRUE input 1 is not good; with all three disabled the output is `ALLFAIL_EQ` without `ALL_FLT`.
# pos 6
field IN_2 | Time Input 2 | < | NTCW | T | | | !
means Second time input.
# pos 7
field HW_FLT_2 | Input 2 Hardware Fault | < | NTCW | B | FALSE | | #
means Hardware fault of input 2: while TRUE the input is not good.
# pos 8
field DISABLE_2 | Input 2 Disable | < | NTCW | B | FALSE | | #
means While TRUE input 2 is not good.
# pos 9
field IN_3 | Time Input 3 | < | NTCW | T | | | !
means Third time input.
# pos 10
field HW_FLT_3 | Input 3 Hardware Fault | < | NTCW | B | FALSE | | #
means Hardware fault of input 3: while TRUE the input is not good.
# pos 11
field DISABLE_3 | Input 3 Disable | < | NTCW | B | FALSE | | #
means While TRUE input 3 is not good.
# pos 12
field ALLGOOD_EQ | Equation with Three Good Inputs | < | NTCW | I | 1 | (1 3) | #
means Equation with three good inputs and no alarm: 1 median, 2 highest, 3 lowest (any other code the median).
# pos 13
field MAXDIFF_SP | Maximum Difference | < | NTCW | T | | | !
means Largest allowed difference: with three good inputs an input's distance from the previous output, with two the distance between them; a constant is in milliseconds.
# pos 14
field ALM_DLY | Difference Alarm Delay (Millisec) | < | NTCW | A | | | !
means Delay in milliseconds for which a difference must exceed `MAXDIFF_SP` before `MAXDIFF_AL` latches.
# pos 15
field MAXDIFF2EQ | Equation after Difference Failure (Two Left) | < | NTCW | I | 2 | (1 3) | #
means Equation with two good inputs once `MAXDIFF_AL` stands: 2 the larger, 3 the smaller, any other code the median of the two and `ALLFAIL_EQ`.
# pos 16
field MAXDIFF3EQ | Equation after Difference Failure (Three Left) | < | NTCW | I | 1 | (1 3) | #
means Equation with three good inputs while `MAXDIFF_AL` stands (codes as `ALLGOOD_EQ`).
# pos 17
field TWOGOOD_EQ | Equation with One Input Failed | < | NTCW | I | 2 | (1 3) | #
means Equation with two good inputs and no alarm (codes as `MAXDIFF2EQ`).
# pos 18
field ALLFAIL_EQ | Output when All Inputs Failed | < | NTCW | T | | | !
means The output when no input is good; also the third value of the median of two inputs.
# pos 19
field SPREAD | Spread of Inputs | > | | T | | |
means Largest minus smallest of the good inputs; 0 with fewer than two, and on the pass on which the set of good inputs changes to a pair.
# pos 20
field VALUE_1 | Input 1 Value | > | | T | | |
means Copy of `IN_1`, on every pass.
# pos 21
field MAXDIFF_1 | Input 1 Difference Fault | > | | B | | |
means Difference fault of input 1, latched: with three good inputs, input 1 stayed farther than `MAXDIFF_SP` from the previous output for `ALM_DLY`; with two, it was the input not selected when the alarm fired. Cleared by `RST`.
# pos 22
field VALUE_2 | Input 2 Value | > | | T | | |
means Copy of `IN_2`, on every pass.
# pos 23
field MAXDIFF_2 | Input 2 Difference Fault | > | | B | | |
means Difference fault of input 2, latched: as `MAXDIFF_1` for input 2.
# pos 24
field VALUE_3 | Input 3 Value | > | | T | | |
means Copy of `IN_3`, on every pass.
# pos 25
field MAXDIFF_3 | Input 3 Difference Fault | > | | B | | |
means Difference fault of input 3, latched: as `MAXDIFF_1` for input 3.
# pos 26
field MAXDIFF_AL | Difference Alarm | > | | B | | |
means Difference alarm, latched: a difference has exceeded `MAXDIFF_SP` for `ALM_DLY`; switches to `MAXDIFF3EQ` and `MAXDIFF2EQ`. Cleared by `RST`.
# pos 27
field ALL_FLT | All Inputs Failed | > | | B | | |
means All inputs failed, latched: set when no input is good (unless all three are disabled); the output then stays `ALLFAIL_EQ` until `RST`, even after the inputs recover.
# pos 28
field NUM_GOOD | Number of Good Inputs | > | | I | | |
means Number of good inputs (neither disabled nor faulted), 0 to 3; 0 while `ALL_FLT` stands.
# pos 29
field RST | Reset | < | NTCW | B | | | !
means Reset: while TRUE `MAXDIFF_AL`, `ALL_FLT` and `MAXDIFF_1` to `MAXDIFF_3` are cleared (the timers are kept).
# pos 30
field RST_TEMP | Not Used | = | | B | | |
means Not used: the block's code neither reads nor writes it.
# pos 31
field TEMP_TIME1 | Alarm Timer 1 | = | | A | | |
means Milliseconds the difference has lasted: for input 1 with three good inputs, for the pair 1 and 2 with two; 0.0 while it does not.
# pos 32
field TEMP_TIME2 | Alarm Timer 2 | = | | A | | |
means Milliseconds the difference has lasted: for input 2 with three good inputs, for the pair 1 and 3 with two; 0.0 while it does not.
# pos 33
field TEMP_TIME3 | Alarm Timer 3 | = | | A | | |
means Milliseconds the difference has lasted: for input 3 with three good inputs, for the pair 2 and 3 with two; 0.0 while it does not.
help Equations: 1 = Median, 2 = Highest (HSS), 3 = Lowest (LSS)
end

template TC_MON PROCESS
description Thermocouple Monitor Block
about Thermocouple monitor: averages the redundant inputs that are healthy and lie inside a band around the previous average, latches a fault on every input that leaves the band, and reports the highest and lowest accepted values with their input numbers, the number of inputs averaged and, optionally, their median. An override takes every input without an external fault into the average and opens the band wide for the following 100 passes, so that the group can settle again.
generator gen_tc_mon
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field OVRD | Override | < | NTCW | B | | | !
means Override: while TRUE every input without `FLT_IN_` is averaged, without the band test and without setting band faults, and the band is widened by 2000.0 for the next 100 normal passes; a constant decides once, when the application is generated.
# pos 3
field RST | Reset Input Faults | < | NTCW | B | | | !
means Reset: while TRUE every latched band fault (`FLT_OUT_`) is cleared; a constant TRUE clears them on every pass.
# pos 4
field HI_DELTA | Band above Average | < | NTCW | A | 0.0 | | #
means Band above the average: an input must lie below `TC_MON` + `HI_DELTA` (strictly) to be accepted.
# pos 5
field LO_DELTA | Band below Average | < | NTCW | A | 0.0 | | #
means Band below the average: an input must lie above `TC_MON` - `LO_DELTA` (strictly) to be accepted.
# pos 6
field TC_MON | Average of Accepted Inputs | > | | A | | |
means Average of the accepted inputs, and the centre of the next pass's band (from 0.0 at start-up); 0.0 when none is accepted.
# pos 7
field MED_ENABLE | Compute Median | : | | B | FALSE | | #
means TRUE computes the median of the accepted inputs into `TC_MED`.
# pos 8
field TC_MED | Median of Accepted Inputs | > | | A | | |
means Median of the accepted inputs (the mean of the two middle values for an even count); 0 without `MED_ENABLE` or with no input accepted.
# pos 9
field HI_VAL | Highest Accepted Value | > | | A | | |
means Highest accepted value; 0.0 when none is accepted.
# pos 10
field HI_NUM | Highest Input Number | > | | I | | |
means Number (from 1) of the input with the highest accepted value (the earliest of equal values); 0 when none is accepted.
# pos 11
field LO_VAL | Lowest Accepted Value | > | | A | | |
means Lowest accepted value; 0.0 when none is accepted.
# pos 12
field LO_NUM | Lowest Input Number | > | | I | | |
means Number (from 1) of the input with the lowest accepted value (the earliest of equal values); 0 when none is accepted.
# pos 13
field NUM_IN_AVG | Inputs in Average | > | | I | | |
means Number of inputs in the average.
# pos 14
field COUNT | Passes Left of Widened Band | = | | I | | |
means Passes left with the widened band: 100 after an override, lowered by 1 on every normal pass.
# pos 15
field DELTA | Band Widening | = | | A | | |
means Present widening of the band on both sides: 2000.0 after an override, lowered by 20.0 on every normal pass while `COUNT` runs.
# pos 16
group RPT | Thermocouple Inputs | | | | | | | 1 | 9999
  means One instance per thermocouple input, numbered from 1.
  field IN_ | Thermocouple Input | < | NTCW | A | | | !
  means A thermocouple input.
  field FLT_IN_ | External Fault | < | NTCW | B | | | !
  means External fault: while TRUE the input is not averaged; a constant TRUE leaves it out of the normal average altogether.
  field FLT_OUT_ | Band Fault Latched | > | | B | | |
  means Band fault, latched: set when the input (without external fault) lies outside the band on a normal pass; it is then left out of the normal average until `RST`.
endgroup
state
end

template T_MAX PROCESS
description Pick Max Timer Value
about Timer maximum: the output is the largest of several time values.
generator gen_t_max
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field T_MAX | Largest Timer | > | | T | | |
means The largest of the `IN_` times.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
group RPT | Timer Inputs | | | | | | | 1 | 100
  means One instance per time compared.
  field IN_ | Timer Input | < | NTCW | T | | | !
  means A time value; a constant (in milliseconds) is written as seconds and microseconds when the application is generated.
endgroup
end

template T_MUX_N_1 PROCESS
description Timer Multiplexer Many to 1
about Timer multiplexer, many to one: the output copies the time whose number `SEL` gives; a selector below 1 picks the first input, one beyond the last input the last.
generator gen_t_mux_n_1
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field T_MUX_N_1 | Selected Timer | > | | T | | |
means Copy of the `IN_` numbered `SEL` (from 1), the first or the last input for a `SEL` out of range.
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field SEL | Selector | < | NTCW | I | | (1 5000) | !
means Number (from 1) of the input to pass on; below 1 counts as 1, beyond the last input as the last.
help Input Values
# pos 4
group RPT | Timer Inputs | | | | | | | 2 | 5000
  means One instance per time input, numbered from 1.
  field IN_ | Timer Input | < | NTCW | T | | | !
  means A time value; a constant (in milliseconds) is written as seconds and microseconds when the application is generated.
endgroup
end

template T_MUX_S_N PROCESS
description Timer Multiplexer Select in to N Out
about Timer demultiplexer, select into N: every output first takes its default, then each input time is copied to the output that its own selector names (counted from 1); a selector of 0 or beyond the last output routes nothing, and of several inputs selecting one output the last wins.
generator gen_t_mux_s_n
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code and without its table of output addresses.
# pos 2
group RPTin | Inputs | | | | | | | 1 | 200
  means One instance per routed time.
  field SEL_ | Output Selector | < | NTCW | I | | (0 200) | !
  means Number (from 1) of the output that receives `IN_`; 0 or a number beyond the last output routes nothing.
  field IN_ | Timer Input | < | NTCW | T | | | !
  means The time routed; a constant (in milliseconds) is written as seconds and microseconds.
endgroup
# pos 3
group RPTout | Outputs | | | | | | | 1 | 200
  means One instance per output, numbered from 1.
  field DFLT_ | Default Timer | < | NTCW | T | 0.0 | | #
  means Time of the output on every pass on which no input selects it; a constant is in milliseconds.
  field OUT_ | Timer Output | > | | T | | |
  means The routed time, or `DFLT_`.
endgroup
end

template T_NAME PROCESS
description Time Name Block
about Time name: gives a time value a name of its own; the output copies the input on every pass.
generator gen_t_name
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field T_NAME | Time Output | > | | T | | |
means Copy of `IN`. While `IN` is a constant or a tunable value the service tools show it as a time span, otherwise as a point in time.
# pos 2
field IN | Time Input | < | NTCW | T | | (0:0:0 23:59:59) | !
means The time named; a constant (in milliseconds, written as seconds and microseconds when the application is generated) lies within 0:0:0 to 23:59:59.
end

template T_SW PROCESS
description Time Switch Block
about Time switch: the output is the time `NO` while `CTRL` is TRUE and `NC` otherwise.
generator gen_t_sw
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field T_SW | Time Output | > | | T | | |
means `NO` while `CTRL` is TRUE, `NC` otherwise.
# pos 2
field CTRL | Switch Control | < | NTCW | B | | | !
means Switch control; a constant decides once, when the application is generated.
# pos 3
field NC | Time when CTRL is FALSE | < | NTCW | T | | | !
means Time passed on while `CTRL` is FALSE; a constant (in milliseconds) is written as seconds and microseconds.
# pos 4
field NO | Time when CTRL is TRUE | < | NTCW | T | | | !
means Time passed on while `CTRL` is TRUE; a constant (in milliseconds) is written as seconds and microseconds.
end

template T_TO_AN PROCESS
description Time to Analog Conversion Block
about Converts a time value to its whole seconds as an analog value; the microseconds are dropped.
generator gen_t_to_an
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field T_TO_AN | Seconds | > | | A | | |
means The whole seconds of `IN` (12 s and 900000 us give 12.0).
# pos 2
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the conversion runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 3
field IN | Time Input | < | NTCW | T | | | !
means The time converted.
end

template T_TO_HMS PROCESS
description Time to Date and Time of Day Block
about Converts a time value, taken as seconds since 1 January 1970, into calendar date and time of day as analog outputs.
generator gen_t_to_hms
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the conversion runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field YEAR | Year | > | | A | | |
means Calendar year (for example 1970).
# pos 3
field MONTH | Month | > | | A | | |
means Month, 1 to 12.
# pos 4
field DAY | Day | > | | A | | |
means Day of the month, from 1.
# pos 5
field HOUR | Hour | > | | A | | |
means Hour of the day, 0 to 23.
# pos 6
field MIN | Minute | > | | A | | |
means Minute, 0 to 59.
# pos 7
field SEC | Second | > | | A | | |
means Second, 0 to 59.
# pos 8
field MICROSEC | Microseconds | > | | A | | |
means The microseconds of `IN`.
# pos 9
field IN | Time Input (Seconds since 1970) | < | NTCW | T | | | !
means The time, as seconds (and microseconds) since 1 January 1970.
end

template UD_COUNTER PROCESS
description Up Down Counter Block
about Up/down counter with hysteresis: counts up by one step on every pass with its input TRUE and down by another step on every pass with it FALSE, between 0 and a threshold; the output goes TRUE when the count reaches the threshold and FALSE only when it has run down to 0. The count can be forced to either end.
generator gen_ud_counter
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the count changes once per pass.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field INPUT | Count Direction (TRUE Up) | < | NTCW | B | | | !
means Count direction: TRUE adds `COUNT_UP_V` to the count on this pass, FALSE takes off `COUNT_DN_V`.
# pos 3
field THRESHOLD | Threshold | < | NTCW | I | | | !
means Upper end of the count: reaching it sets the output (the count is held at it).
# pos 4
field COUNT_UP_V | Count Up Step | < | NTCW | I | 0 | (0 32767) | #
means Step added on every pass with `INPUT` TRUE.
# pos 5
field COUNT_DN_V | Count Down Step | < | NTCW | I | 0 | (0 32767) | #
means Step taken off on every pass with `INPUT` FALSE.
# pos 6
field FORCE_ON | Force Count to Threshold | < | NTCW | B | FALSE | | #
means While TRUE the count is `THRESHOLD` and the output TRUE; a constant other than TRUE leaves it out.
# pos 7
field FORCE_OFF | Force Count to 0 | < | NTCW | B | FALSE | | #
means While TRUE the count is 0 and the output FALSE; wins over `FORCE_ON`; a constant other than TRUE leaves it out.
# pos 8
field UD_COUNTER | Counter Output | > | | B | | |
means TRUE from the pass on which the count reaches `THRESHOLD` until it returns to 0.
# pos 9
field ACCUM_VAL | Count | > | | I | | |
means The count, 0 to `THRESHOLD`.
# pos 10
field COUNT_AT_0 | Count is 0 | > | | B | | |
means TRUE while the count is 0.
state
end

template ZMINUS1 PROCESS
description Unit Delay Block
about Unit delay: the output is the value the input had on the previous pass. The block breaks feedback loops: its input is not followed when the execution order is worked out, so a loop closed through it is allowed.
generator gen_zminus1
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the delay is one pass of this group.
# pos 1
field ZMINUS1 | Delayed Output | > | | A | | |
means `FEEDBACK` as it was on the previous pass (stored during the pass, copied out after the last block of the rate group); on the 5200-family CPU and in simulation a stored value that is not finite gives 0.0.
# pos 2
field FEEDBACK | Input / Loop Breaker | < | NTCW | A | | | !
means The value to delay; a loop may be closed through it.
state
order delay
end

template ZMINUS1_B PROCESS
description Boolean Unit Delay Block
about Boolean unit delay: the output is the value the input had on the previous pass. The block breaks feedback loops: its input is not followed when the execution order is worked out, so a loop closed through it is allowed.
generator gen_zminus1_b
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the delay is one pass of this group.
# pos 1
field ZMINUS1_B | Delayed Output | > | | B | | |
means `FEEDBACK` as it was on the previous pass (stored during the pass, copied out after the last block of the rate group).
# pos 2
field FEEDBACK | Input / Loop Breaker | < | NTCW | B | | | !
means The boolean to delay; a loop may be closed through it.
state
order delay
end

template ZMINUS1_I PROCESS
description Integer Unit Delay Block
about Integer unit delay: the output is the value the input had on the previous pass. The block breaks feedback loops: its input is not followed when the execution order is worked out, so a loop closed through it is allowed.
generator gen_zminus1_i
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | | | !
means The rate group the block runs in: the period of its task, in milliseconds; the delay is one pass of this group.
# pos 1
field ZMINUS1_I | Delayed Output | > | | I | | |
means `FEEDBACK` as it was on the previous pass (stored during the pass, copied out after the last block of the rate group).
# pos 2
field FEEDBACK | Input / Loop Breaker | < | NTCW | I | | | !
means The integer to delay; a loop may be closed through it.
state
order delay
end
