# Block templates of category PROCESS, first half (ACCUM .. I_SW).
# Notes on every inferred entry: ../notes/process_a.md

template ACCUM PROCESS
    description Accumulator Block
    about Accumulator: integrates any number of analog inputs over time, each as a rate per hour, minute or second (or adds it once per pass), while `ENBL` is TRUE, and keeps the elapsed accumulation time. A reset sets the sums to `INIT_VAL` and the elapsed time to 0.
generator gen_accum
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds; the period is the time step of the integration.
    # pos 1
    field ENBL | Accumulation Enable | < | NTCW | B |  |  | !
    means Accumulation enable: the sums and the elapsed time advance only on passes where it is TRUE (connected) or always (constant TRUE); a constant other than TRUE leaves out the accumulation.
    # pos 2
    field INIT_VAL | Value of the outputs after a reset | < | NTCW | A | 0.0 |  | #
    means Value that every `OUT_` takes on a reset.
    # pos 3
    field RST | Reset | < | NTCW | B | FALSE |  | #
    means Reset: on a pass where it is TRUE every `OUT_` takes `INIT_VAL` and the elapsed time returns to 0 (connected, the block does not accumulate on that pass); a constant other than TRUE leaves out the reset.
    # pos 4
    field ELAP_TIME | Elapsed accumulation time | > | X | T |  |  | #
    means Elapsed accumulation time (seconds and microseconds), advanced by the period on every accumulating pass.
    # pos 5
    field ELAP_TEMP | Seconds of the running second | = | X | A |  |  | #
    means Seconds of the running second of `ELAP_TIME` (the fraction not yet counted into its whole seconds).
    # pos 6
    group RPT | Accumulated inputs |  |  |  |  |  |  | 1 | 99
      means One instance per accumulated input.
        # member 0
        field IN_ | Input (rate per time base) | < | NTCW | A |  |  | !
        means The input to accumulate: a rate per `TM_BASE_` unit, or the amount to add per pass with "RG".
        # member 1
        field TM_BASE_ | Time base of the input | : | C | "SEC","MIN","HR","RG" | "HR" |  | #
        means Time base of `IN_`: "SEC", "MIN" or "HR" make it a rate per second, minute or hour, integrated over the period; "RG" adds it once per pass.
        # member 2
        field OUT_ | Accumulated value | > | X | A |  |  | #
        means The accumulated value: grows by `IN_` * period / time base on each accumulating pass; a sum that is not a finite number restarts at 0.0.
    endgroup
state
end

template AO_FORCE PROCESS
    description Analog Output Hardware Force Block
    about Hardware force of an analog output: while the force enable `FME` is held (and not inhibited) the output is the forcing value `TUNE` instead of the live input; when forcing ends, the output ramps back from the forced value to the live input at `RATE` units per second. A tunable `TUNE` is loaded with the live input when forcing starts, so the output does not jump.
generator gen_ao_force
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds; the ramp moves `RATE` times this period per pass.
    # pos 1
    field AO_FORCE | Forced or live output | > | X | A |  |  | #
    means The output: `IN` when not forced, `TUNE` while forced, and the ramp from the forced value back to `IN` after forcing ends.
    # pos 2
    field FRC | Force mode active | > | X | B |  |  | #
    means Force mode active: TRUE while forcing and while the output is still ramping back.
    # pos 3
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 4
    field IN | Block Input (live signal) | < | NTCW | A |  |  | !
    means The live signal passed on when not forced.
    # pos 5
    field FINH | Forcing Inhibit | < | NTCW | B | FALSE |  | #
    means Forcing inhibit: while TRUE, `FME` does not force; when `FME` is tunable (set from the service tool), an inhibit also clears it.
    # pos 6
    field FME | Force Mode Enable (level) | < | NTCW | B | FALSE |  | #
    means Force mode enable (a level): while TRUE and `FINH` is FALSE the output takes `TUNE`.
    # pos 7
    field TUNE | Forcing Value | < | NTCW | A |  |  | !
    means The forcing value; when tunable, it takes `IN` on the first forced pass so that forcing starts from the present signal.
    # pos 8
    field RATE | Ramp-back rate (units per second) | < | NTCW | A | 100000.0 |  | #
    means Ramp-back rate in units per second (its magnitude is used); the default 100000.0 returns to `IN` practically at once.
    # pos 9
    field T_FME | Previous FME | = | X | B |  |  | #
    means `FME` as it was on the previous pass (edge memory).
    # pos 10
    field A_TEMP1 | Value being ramped | = | X | A |  |  | #
    means The value being ramped back to `IN` (equal to `IN` when not forcing); it snaps to `IN` when `IN` crosses the ramp.
    # pos 11
    field I_TEMP1 | Ramp direction: 0 none, 1 down, 2 up | = | X | I |  |  | #
    means Direction of the ramp, fixed on its first pass: 0 none, 1 down (the forced value lay above `IN`), 2 up.
state
end

template A_2_RM PROCESS
    description Analog Two Input Redundancy Management
    about Two-input analog redundancy manager: judges two redundant sensors (low and high fail limits with a delay, an optional rate-of-change limit, external faults, disable inputs), latches input failures until a reset, raises a latched alarm when the two good inputs differ by more than a set amount for a delay, and chooses the output from the good inputs by a selection mode (median with `ALLFAIL_EQ`, low select, high select or average), from the one good input, or `ALLFAIL_EQ` when both have failed.
generator gen_a_2_rm
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds; the delays count this period in milliseconds and the rate filter uses it in seconds.
    # pos 1
    field A_2_RM | Selected value | > | X | A |  |  | #
    means The selected value: by `NORMAL_EQ` while both inputs are usable and no difference is pending or alarmed; the usable input when only one is; by `MAXDIFF_EQ` while a difference is pending or `MAXDIFF_AL` stands; `ALLFAIL_EQ` when neither is usable.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field SPREAD | Absolute difference of the good inputs | > | X | A |  |  | #
    means Absolute difference of `IN_1` and `IN_2` while both are usable and no difference is pending or alarmed, else 0.0.
    # pos 4
    field VALUE_1 | Copy of IN_1 | > | X | A |  |  | #
    means Copy of `IN_1`, on every pass.
    # pos 5
    field VALUE_2 | Copy of IN_2 | > | X | A |  |  | #
    means Copy of `IN_2`, on every pass.
    # pos 6
    field MAXDIFF_AL | Difference alarm (latched) | > | X | B |  |  | #
    means Difference alarm, latched: set once both usable inputs have differed by more than `MAXDIFF_SP` for `ALM_DLY` (not while `OVRD_LO` or `OVRD_HI` is TRUE); cleared only by `RST`.
    # pos 7
    field IN_1_FLT | Input 1 failed (latched) | > | X | B |  |  | #
    means Input 1 failed, latched: set when `IN_1` has been beyond `LO_SP` or `HI_SP` for `ALM_DLY`, when its filtered rate of change exceeds `FAILRATESP` (with `FAILONRATE`), or when `FLT_1` is TRUE; cleared only by `RST`; kept as it is while input 1 is disabled.
    # pos 8
    field IN_2_FLT | Input 2 failed (latched) | > | X | B |  |  | #
    means Input 2 failed, latched: as `IN_1_FLT` for input 2.
    # pos 9
    field ALL_FLT | Both inputs failed (latched) | > | X | B |  |  | #
    means Both inputs failed, latched: set when neither input is usable (each failed, beyond a limit or disabled), unless both are disabled; cleared only by `RST`.
    # pos 10
    field IN_1 | Input 1 | < | NTCW | A |  |  | !
    means First sensor value.
    # pos 11
    field FLT_1 | External fault of input 1 | < | NTCW | B | FALSE |  | #
    means External fault of input 1: TRUE fails input 1 at once (latched in `IN_1_FLT`).
    # pos 12
    field DISABLE_1 | Input 1 disabled | < | NTCW | B | FALSE |  | #
    means TRUE takes input 1 out of use; its fault flag then keeps its last value.
    # pos 13
    field IN_2 | Input 2 | < | NTCW | A |  |  | !
    means Second sensor value.
    # pos 14
    field FLT_2 | External fault of input 2 | < | NTCW | B | FALSE |  | #
    means External fault of input 2: TRUE fails input 2 at once (latched in `IN_2_FLT`).
    # pos 15
    field DISABLE_2 | Input 2 disabled | < | NTCW | B | FALSE |  | #
    means TRUE takes input 2 out of use; its fault flag then keeps its last value.
    # pos 16
    field NORMAL_EQ | Selection while all is well | : | C | "MEDIAN","LSS","HSS","AVG" | "HSS" |  | #
    means Selection while both inputs are usable and no difference is pending or alarmed: "MEDIAN" the median of `IN_1`, `IN_2` and `ALLFAIL_EQ`, "LSS" the lower input, "HSS" the higher, "AVG" their mean.
    # pos 17
    field MAXDIFF_EQ | Selection while the difference alarm stands | : | C | "MEDIAN","LSS","HSS","AVG" | "HSS" |  | #
    means Selection while a difference is pending or `MAXDIFF_AL` stands; the same choices as `NORMAL_EQ`.
    # pos 18
    field MAXDIFF_SP | Difference set point | < | NTCW | A |  |  | !
    means Difference set point, in the inputs' units: a larger absolute difference of the two usable inputs starts the difference alarm.
    # pos 19
    field ALLFAIL_EQ | Output when both inputs failed | < | NTCW | A | 0.0 |  | #
    means Output when neither input is usable; also the third value of the "MEDIAN" selection.
    # pos 20
    field ALM_DLY | Fault and alarm delay (ms) | < | NTCW | A | 0.0 |  | #
    means Delay in milliseconds for which a limit violation or a difference must last before the input's fault or `MAXDIFF_AL` latches; 0.0 latches at once. An input beyond a limit is not used from the first pass, before the delay has run out.
    # pos 21
    field FAILONRATE | Use rate detection | < | NTCW | B | FALSE |  | #
    means Rate detection: TRUE fails an input whose rate of change, taken through a first-order filter of time constant 0.1 s, exceeds `FAILRATESP`; a constant other than TRUE leaves it out.
    # pos 22
    field FAILRATESP | Rate limit (units per second) | < | NTCW | A | 0.0 |  | #
    means Rate limit of rate detection, in units per second.
    # pos 23
    field LO_SP | Low fail set point | < | NTCW | A | 0.0 |  | #
    means Low fail set point: an input below it is not used and fails after `ALM_DLY`.
    # pos 24
    field HI_SP | High fail set point | < | NTCW | A | 0.0 |  | #
    means High fail set point: an input above it is not used and fails after `ALM_DLY`.
    # pos 25
    field OVRD_LO | Override low-fail detection | < | NTCW | B | FALSE |  | #
    means Override of the low-fail detection of both inputs: while TRUE the low limit is not checked and no difference alarm is raised; a constant TRUE leaves out the low-limit code.
    # pos 26
    field OVRD_HI | Override high-fail detection | < | NTCW | B | FALSE |  | #
    means Override of the high-fail detection of both inputs: while TRUE the high limit is not checked and no difference alarm is raised; a constant TRUE leaves out the high-limit code.
    # pos 27
    field RST | Reset of the latched outputs | < | NTCW | B | FALSE |  | #
    means Reset: TRUE clears the latched `MAXDIFF_AL`, `IN_1_FLT`, `IN_2_FLT` and `ALL_FLT` at the start of the pass, so the inputs are judged afresh (the delay timers are not cleared).
    # pos 28
    field LO_DLY_1 | Low fault delay of input 1 (ms) | = | X | A |  |  | #
    means Milliseconds for which `IN_1` has been below `LO_SP`; 0.0 while it is not.
    # pos 29
    field HI_DLY_1 | High fault delay of input 1 (ms) | = | X | A |  |  | #
    means Milliseconds for which `IN_1` has been above `HI_SP`; 0.0 while it is not.
    # pos 30
    field LO_DLY_2 | Low fault delay of input 2 (ms) | = | X | A |  |  | #
    means Milliseconds for which `IN_2` has been below `LO_SP`; 0.0 while it is not.
    # pos 31
    field HI_DLY_2 | High fault delay of input 2 (ms) | = | X | A |  |  | #
    means Milliseconds for which `IN_2` has been above `HI_SP`; 0.0 while it is not.
    # pos 32
    field DLY_DIFF | Difference alarm delay (ms) | = | X | A |  |  | #
    means Milliseconds for which the usable inputs have differed by more than `MAXDIFF_SP`; 0.0 while they do not.
    # pos 33
    field X0_1 | Previous input 1 of the rate filter | = | X | A |  |  | #
    means `IN_1` of the previous pass, for the rate filter.
    # pos 34
    field X0_2 | Previous input 2 of the rate filter | = | X | A |  |  | #
    means `IN_2` of the previous pass, for the rate filter.
    # pos 35
    field X1_1 | Filtered input 1 | = | X | A |  |  | #
    means `IN_1` through the rate filter (first order, time constant 0.1 s).
    # pos 36
    field X1_2 | Filtered input 2 | = | X | A |  |  | #
    means `IN_2` through the rate filter (first order, time constant 0.1 s).
state
end

template A_3_RM PROCESS
    description Analog Redundancy Management
    about Three-input analog redundancy manager: chooses one value out of three redundant sensors by an equation (median, high select, low select or average) that depends on how many inputs are good and whether the difference alarm stands. An input is good while it has no hardware fault, is not disabled and has not been isolated: of three good inputs, one that differs by more than `MAXDIFF_SP` from both others for `ALM_DLY` is isolated and latches the alarm. The voting is done by the controller routine `a_3_rm`.
generator gen_a_3_rm
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds; the difference timers advance by this period.
    # pos 1
    field A_3_RM | Output value | > | X | A |  |  | #
    means The output: with three good inputs by `ALLGOOD_EQ` (`MAXDIFF3EQ` while `MAXDIFF_AL` stands), with two by `TWOGOOD_EQ` (`MAXDIFF2EQ` while the alarm stands), the good input when only one is, `ALLFAIL_EQ` when none is.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field IN_1 | Input 1 | < | NTCW | A |  |  | !
    means First sensor value.
    # pos 4
    field HW_FLT_1 | Hardware fault of input 1 | < | NTCW | B | FALSE |  | #
    means Hardware fault of input 1: while TRUE input 1 is not used.
    # pos 5
    field DISABLE_1 | Input 1 disabled | < | NTCW | B | FALSE |  | #
    means While TRUE input 1 is not used.
    # pos 6
    field IN_2 | Input 2 | < | NTCW | A |  |  | !
    means Second sensor value.
    # pos 7
    field HW_FLT_2 | Hardware fault of input 2 | < | NTCW | B | FALSE |  | #
    means Hardware fault of input 2: while TRUE input 2 is not used.
    # pos 8
    field DISABLE_2 | Input 2 disabled | < | NTCW | B | FALSE |  | #
    means While TRUE input 2 is not used.
    # pos 9
    field IN_3 | Input 3 | < | NTCW | A |  |  | !
    means Third sensor value.
    # pos 10
    field HW_FLT_3 | Hardware fault of input 3 | < | NTCW | B | FALSE |  | #
    means Hardware fault of input 3: while TRUE input 3 is not used.
    # pos 11
    field DISABLE_3 | Input 3 disabled | < | NTCW | B | FALSE |  | #
    means While TRUE input 3 is not used.
    help Equation codes: 1 = MEDIAN
    help 2 = HSS (high select)
    help 3 = LSS (low select)
    help 4 = AVERAGE
    # pos 12
    field ALLGOOD_EQ | Equation with three good inputs | < | NTCW | I | 1 | (1 4) | #
    means Equation with three good inputs and no alarm: 1 median, 2 high select, 3 low select, 4 average; another code takes the median.
    # pos 13
    field MAXDIFF_SP | Maximum difference | < | NTCW | A |  |  | !
    means Maximum difference, in the inputs' units: a good input farther than this from every other good input is timed towards a difference fault.
    # pos 14
    field ALM_DLY | Delay of MAXDIFF_AL (ms) | < | NTCW | A |  |  | !
    means Delay in milliseconds for which an input must stay apart before `MAXDIFF_AL` (and, when it alone is apart of three good inputs, its `MAXDIFF_` flag) latches.
    # pos 15
    field MAXDIFF2EQ | Equation after a difference failure | < | NTCW | I | 2 | (1 4) | #
    means Equation with two good inputs while `MAXDIFF_AL` stands (codes as `ALLGOOD_EQ`; the median of two is their mean).
    # pos 16
    field MAXDIFF3EQ | Equation after a difference failure | < | NTCW | I | 1 | (1 4) | #
    means Equation with three good inputs while `MAXDIFF_AL` stands (codes as `ALLGOOD_EQ`).
    # pos 17
    field TWOGOOD_EQ | Equation with one sensor failed | < | NTCW | I | 2 | (1 4) | #
    means Equation with two good inputs and no alarm (codes as `ALLGOOD_EQ`; the median of two is their mean).
    # pos 18
    field ALLFAIL_EQ | Output when all sensors failed | < | NTCW | A |  |  | !
    means Output when no input is good.
    # pos 19
    field SPREAD | Absolute difference of maximum and minimum | > | X | A |  |  | #
    means Highest minus lowest of the good inputs; 0.0 with fewer than two.
    # pos 20
    field VALUE_1 | Value passed on for input 1 | > | X | A |  |  | #
    means Copy of `IN_1`, on every pass.
    # pos 21
    field MAXDIFF_1 | Maximum difference exceeded on input 1 | > | X | B |  |  | #
    means Difference fault of input 1, latched: set when input 1, of three good inputs, has alone differed by more than `MAXDIFF_SP` from both others for `ALM_DLY`; input 1 is then no longer used. Cleared by `RST`.
    # pos 22
    field VALUE_2 | Value passed on for input 2 | > | X | A |  |  | #
    means Copy of `IN_2`, on every pass.
    # pos 23
    field MAXDIFF_2 | Maximum difference exceeded on input 2 | > | X | B |  |  | #
    means Difference fault of input 2, latched: as `MAXDIFF_1` for input 2.
    # pos 24
    field VALUE_3 | Value passed on for input 3 | > | X | A |  |  | #
    means Copy of `IN_3`, on every pass.
    # pos 25
    field MAXDIFF_3 | Maximum difference exceeded on input 3 | > | X | B |  |  | #
    means Difference fault of input 3, latched: as `MAXDIFF_1` for input 3.
    # pos 26
    field MAXDIFF_AL | Maximum-difference alarm | > | X | B |  |  | #
    means Maximum-difference alarm, latched: set once a good input (or, where no single input can be blamed, each of the inputs concerned) has stayed apart for `ALM_DLY`; switches the equations to `MAXDIFF3EQ` and `MAXDIFF2EQ`. Cleared by `RST`.
    # pos 27
    field ALL_FLT | All sensors failed | > | X | B |  |  | #
    means TRUE while no input is good (the output is then `ALLFAIL_EQ`).
    # pos 28
    field NUM_GOOD | Number of good sensors | > | X | I |  |  | #
    means Number of good inputs (0 to 3).
    # pos 29
    field RST | Reset | < | NTCW | B |  |  | !
    means Reset: while TRUE the difference flags, the alarm and the timers are cleared before the pass is judged.
    # pos 30
    field RST_TEMP |  | = | X | B |  |  | #
    means Not used: the block's code neither reads nor writes it.
    # pos 31
    field TEMP_TIME1 | Timer | = | X | A |  |  | #
    means Milliseconds for which input 1 has been apart from the other good inputs; 0.0 while it is not.
    # pos 32
    field TEMP_TIME2 | Timer | = | X | A |  |  | #
    means Milliseconds for which input 2 has been apart from the other good inputs; 0.0 while it is not.
    # pos 33
    field TEMP_TIME3 | Timer | = | X | A |  |  | #
    means Milliseconds for which input 3 has been apart from the other good inputs; 0.0 while it is not.
state
end

template A_COMPARE PROCESS
    description Analog Compare Block
    about Analog compare with hysteresis: the output goes TRUE when `IN_1` reaches `IN_2` (plus a positive `HYSTER`) and FALSE when `IN_1` falls below `IN_2` (plus a negative `HYSTER`), holding its state in between; a second output tells exact equality.
generator gen_a_compare
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field A_COMPARE | IN_1 at or above IN_2 (with hysteresis) | > | X | B |  |  | #
    means TRUE once `IN_1` is at or above the set threshold, FALSE once it is below the reset threshold, unchanged in between: with `HYSTER` of 0 or more the thresholds are `IN_2` + `HYSTER` and `IN_2`, with a negative `HYSTER` they are `IN_2` and `IN_2` + `HYSTER`.
    # pos 2
    field A_EQUAL | IN_1 equals IN_2 | > | X | B |  |  | #
    means TRUE while `IN_1` equals `IN_2` exactly.
    # pos 3
    field IN_1 | Input 1 | < | NTCW | A |  |  | !
    means The value compared.
    # pos 4
    field IN_2 | Input 2 | < | NTCW | A | 0.0 |  | #
    means The reference it is compared with.
    # pos 5
    field HYSTER | Hysteresis | < | NTCW | A | 0.0 |  | #
    means Hysteresis, in the inputs' units: a positive value raises the threshold at which the output sets, a negative one lowers the threshold at which it clears; connected, its sign is taken on every pass.
state HYSTER
end

template A_DEADBAND PROCESS
    description Analog Deadband Block
    about Analog deadband: the output is `REF` held within the window `IN` - `HALF_DB` to `IN` + `HALF_DB`.
generator gen_a_deadband
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field A_DEADBAND | REF held within IN +/- HALF_DB | > | X | A |  |  | #
    means `REF` limited to the window from `IN` - `HALF_DB` to `IN` + `HALF_DB`.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field IN | Centre of the window | < | NTCW | A |  |  | !
    means Centre of the window.
    # pos 4
    field REF | Reference value | < | NTCW | A | 0.0 |  | #
    means The value held within the window.
    # pos 5
    field HALF_DB | Half deadband width | < | NTCW | A |  |  | !
    means Half the width of the window, in the units of `IN`.
end

template A_FORCE PROCESS
    description Analog I/O Forcing block
    about Analog I/O forcing by toggle: a pulse on `FMD` starts forcing (the output then takes the forcing value `TUNE`, loaded at that moment with the live input limited to the limits of TUNE's tuning block) and the next pulse ends it; forcing cannot start while inhibited.
generator gen_a_force
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field A_FORCE | Forced or live output | > | X | A |  |  | #
    means The output: `IN` while not forced, `TUNE` while forced.
    # pos 2
    field FRC | Force mode active | > | X | B |  |  | #
    means Force mode active: set by a rising `FMD` while `FINH` is FALSE and not forcing; cleared by the next rising `FMD`, or by a rising `FMD` while `FINH` is TRUE.
    # pos 3
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 4
    field IN | Block Input (live signal) | < | NTCW | A |  |  | !
    means The live signal passed on when not forced.
    # pos 5
    field FINH | Forcing Inhibit | < | NTCW | B |  |  | !
    means Forcing inhibit: a rising `FMD` while it is TRUE ends forcing or does not start it; it does not end forcing by itself.
    # pos 6
    field FMD | Force Mode Toggle (pulse) | < | NTCW | B |  |  | !
    means Force mode toggle: each rising edge (FALSE on the previous pass) starts or ends forcing.
    # pos 7
    field T_FMD | Previous FMD | = | X | B |  |  | #
    means `FMD` as it was on the previous pass (edge memory).
    # pos 8
    field TUNE | Forcing Value (tunable) | : | TC | A |  |  | !
    means The forcing value, tuned from the service tool; when forcing starts it takes `IN` limited to LO_LIM and HI_LIM of the A_TUNE block of this field (block name, a dot, "TUNE"); without that block the run ends with exit code 2.
state
end

template A_LIMITER PROCESS
    description Analog Limiter Block
    about Analog limiter: the output is the input limited to a low and a high limit.
generator gen_a_limiter
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field A_LIMITER | Limited value | > | X | A |  |  | #
    means `IN` limited to `IN_LOW` .. `IN_HI`; with `IN_LOW` above `IN_HI` an input below `IN_LOW` and above `IN_HI` gives `IN_HI`.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field IN | Input | < | NTCW | A |  |  | !
    means The value to limit.
    # pos 4
    field IN_LOW | Low limit | < | NTCW | A |  |  | !
    means Low limit: a smaller input gives `IN_LOW`.
    # pos 5
    field IN_HI | High limit | < | NTCW | A |  |  | !
    means High limit: a larger input gives `IN_HI`.
end

template A_LIST PROCESS
    description Analog I/O List block
    about Analog list: copies each input to its list output on every pass.
generator gen_a_list
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the copies are made only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    group RPT | List entries |  |  |  |  |  |  | 1 | 999
      means One instance per listed value.
        # member 0
        field IN_ | Input | < | NTCW | A |  |  | !
        means The value listed.
        # member 1
        field LIST_ | List output | > | X | A |  |  | #
        means Copy of `IN_`.
    endgroup
end

template A_MAX PROCESS
    description Analog Maximum Block
    about Analog maximum: the output is the larger of two inputs.
generator gen_a_max
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field A_MAX | Larger input | > | X | A |  |  | #
    means The larger of `IN_1` and `IN_2` (`IN_2` when they are equal).
    # pos 2
    field IN_1 | Input 1 | < | NTCW | A |  |  | !
    means First value.
    # pos 3
    field IN_2 | Input 2 | < | NTCW | A |  |  | !
    means Second value.
end

template A_MIN PROCESS
    description Analog Minimum Block
    about Analog minimum: the output is the smaller of two inputs.
generator gen_a_min
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field A_MIN | Smaller input | > | X | A |  |  | #
    means The smaller of `IN_1` and `IN_2` (`IN_2` when they are equal).
    # pos 2
    field IN_1 | Input 1 | < | NTCW | A |  |  | !
    means First value.
    # pos 3
    field IN_2 | Input 2 | < | NTCW | A |  |  | !
    means Second value.
end

template A_MONITOR PROCESS
    description Analog Monitor Block
    about Analog monitor: keeps the highest and lowest value of a signal since the last reset and latches a flag when the highest reaches the high limit or the lowest reaches the low limit.
generator gen_a_monitor
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field MON_VAL | Monitored value | < | NTCW | A |  |  | !
    means The monitored signal.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field HI_LIM | High limit | < | NTCW | A |  |  | !
    means High limit: `HI_EXCEED` latches once `HI_ACTUAL` is at or above it.
    # pos 4
    field HI_EXCEED | High limit exceeded (latched) | > | X | B |  |  | #
    means High limit reached, latched until `RST`.
    # pos 5
    field HI_ACTUAL | Highest value seen | > | X | A |  |  | #
    means Highest `MON_VAL` since the last reset (before the first reset the output's start-up value counts too).
    # pos 6
    field LO_LIM | Low limit | < | NTCW | A |  |  | !
    means Low limit: `LO_EXCEED` latches once `LO_ACTUAL` is at or below it.
    # pos 7
    field LO_EXCEED | Low limit exceeded (latched) | > | X | B |  |  | #
    means Low limit reached, latched until `RST`.
    # pos 8
    field LO_ACTUAL | Lowest value seen | > | X | A |  |  | #
    means Lowest `MON_VAL` since the last reset (before the first reset the output's start-up value counts too).
    # pos 9
    field RST | Reset | < | NTCW | B | FALSE |  | #
    means Reset: on a pass where it is TRUE both flags are cleared and both extremes take `MON_VAL`, instead of tracking.
state
end

template A_MUX_HSS PROCESS
    description Analog Multiplexer Highest Selected
    about Analog multiplexer, highest selected: passes the input of the highest-numbered instance whose select input is TRUE, and its number; with none selected, a default.
generator gen_a_mux_hss
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field A_MUX_HSS | Selected input | > | X | A |  |  | #
    means `IN_` of the highest-numbered instance whose `SEL_` is TRUE, else `DEFAULT`.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field INT_SEL | Number of the selected input (0: DEFAULT) | > | X | I |  |  | #
    means Number (from 1) of the instance passed on; 0 when none is selected.
    # pos 4
    field DEFAULT | Output when no input is selected | < | NTCW | A | 0.0 |  | #
    means Output while no `SEL_` is TRUE.
    # pos 5
    group RPT | Inputs |  |  |  |  |  |  | 1 | 5000
      means One instance per selectable input.
        # member 0
        field IN_ | Input value | < | NTCW | A |  |  | !
        means The value of this instance.
        # member 1
        field SEL_ | Input selected | < | NTCW | B |  |  | !
        means TRUE selects this instance; a later selected instance wins over an earlier one.
    endgroup
end

template A_MUX_N_1 PROCESS
    description Analog Multiplexer Many to 1
    about Analog multiplexer, many to one: the output copies the input whose number `SEL` gives.
generator gen_a_mux_n_1
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field A_MUX_N_1 | Selected input | > | X | A |  |  | #
    means Copy of the `IN_` numbered `SEL` (from 1); a `SEL` outside 1 to the number of inputs leaves it unchanged.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field SEL | Number of the input to pass | < | NTW | I |  | (1 5000) | !
    means Number (from 1) of the input to pass on.
    # pos 4
    group RPT | Inputs |  |  |  |  |  |  | 2 | 5000
      means One instance per input, numbered from 1.
        # member 0
        field IN_ | Input value | < | NTCW | A |  |  | !
        means The value of this input.
    endgroup
end

template A_MUX_S_N PROCESS
    description Analog Multiplexer Select in to N Out
    about Analog demultiplexer, select into N: every output first takes its default, then each input is copied to the output that its own selector names (counted from 1); a selector of 0 or beyond the last output routes nothing, and of several inputs selecting one output the last wins.
generator gen_a_mux_s_n
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code and without its table of output addresses.
    # pos 2
    group RPTin | Inputs |  |  |  |  |  |  | 1 | 200
      means One instance per routed input.
        # member 0
        field SEL_ | Number of the output for IN_ (0: none) | < | NTCW | I |  | (0 200) | !
        means Number (from 1) of the output that receives `IN_`; 0 or a number beyond the last output routes nothing.
        # member 1
        field IN_ | Input value | < | NTCW | A |  |  | !
        means The value routed.
    endgroup
    # pos 3
    group RPTout | Outputs |  |  |  |  |  |  | 1 | 200
      means One instance per output, numbered from 1.
        # member 0
        field DFLT_ | Default value of the output | < | NTCW | A | 0.0 |  | #
        means Value of the output on every pass on which no input selects it.
        # member 1
        field OUT_ | Output | > | X | A |  |  | #
        means The routed value, or `DFLT_`.
    endgroup
state
end

template A_NAME PROCESS
    description Analog Name Block
    about Analog name: gives a value a name of its own; the output copies the input on every pass.
generator gen_a_name
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field A_NAME | Output | > | X | A |  |  | #
    means Copy of `IN`.
    # pos 2
    field IN | Input | < | NTCW | A |  |  | !
    means The value named.
end

template A_SW PROCESS
    description Analog Switch Block
    about Analog switch: the output is `NO` while `CTRL` is TRUE and `NC` otherwise.
generator gen_a_sw
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field A_SW | NO while CTRL is TRUE, else NC | > | X | A |  |  | #
    means `NO` while `CTRL` is TRUE, `NC` otherwise.
    # pos 2
    field CTRL | Switch Control | < | NTCW | B |  |  | !
    means Switch control; a constant decides once, when the application is generated.
    # pos 3
    field NC | Value while CTRL is FALSE | < | NTCW | A |  |  | !
    means Value passed on while `CTRL` is FALSE.
    # pos 4
    field NO | Value while CTRL is TRUE | < | NTCW | A |  |  | !
    means Value passed on while `CTRL` is TRUE.
end

template A_SW_REV PROCESS
    description Analog Reverse Switch Block
    about Analog reverse switch: routes the input to `NO` while `CTRL` is TRUE and to `NC` otherwise; the other output takes `DFLT`.
generator gen_a_sw_rev
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field CTRL | Switch Control (TRUE: IN to NO) | < | NTCW | B |  |  | !
    means Switch control: TRUE routes `IN` to `NO`, FALSE to `NC`; a constant decides once, when the application is generated.
    # pos 2
    field DFLT | Value of the output not receiving IN | < | NTCW | A |  |  | !
    means Value of the output that does not receive `IN`.
    # pos 3
    field IN | Input | < | NTCW | A |  |  | !
    means The value routed.
    # pos 4
    field NC | IN while CTRL is FALSE, else DFLT | > | X | A |  |  | #
    means `IN` while `CTRL` is FALSE, else `DFLT`.
    # pos 5
    field NO | IN while CTRL is TRUE, else DFLT | > | X | A |  |  | #
    means `IN` while `CTRL` is TRUE, else `DFLT`.
end

template A_TO_16B PROCESS
    description Analog to 16 Booleans Block
    about Unpacks analog values into 16 booleans each: the value is truncated to an integer (below -32768 giving 0, from 65535 up giving 65535) and each boolean shows one of its low 16 bits, in the bit order `SENSE` chooses.
generator gen_a_to_16b
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    field SENSE | Bit order (LSB: boolean 1 is bit 0) | : | C | "MSB","LSB" | "LSB" |  | #
    means Bit order: "LSB" puts boolean 1 at bit 0 (the lowest), "MSB" at bit 15.
    # pos 3
    group RPT | Unpacked words |  |  |  |  |  |  | 1 | 9999
      means One instance per unpacked word.
        # member 0
        field IN_ | Word to unpack | < | NTCW | A |  |  | !
        means The word to unpack, truncated to an integer; a negative value from -32768 up gives its low 16 bits (-1.0 sets all 16).
        # member 1
        field COM_1_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 2
        field OUT_1_ | Boolean 1 | > | X | B |  |  | #
        means TRUE while the bit of boolean 1 is set.
        # member 3
        field COM_2_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 4
        field OUT_2_ | Boolean 2 | > | X | B |  |  | #
        means TRUE while the bit of boolean 2 is set.
        # member 5
        field COM_3_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 6
        field OUT_3_ | Boolean 3 | > | X | B |  |  | #
        means TRUE while the bit of boolean 3 is set.
        # member 7
        field COM_4_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 8
        field OUT_4_ | Boolean 4 | > | X | B |  |  | #
        means TRUE while the bit of boolean 4 is set.
        # member 9
        field COM_5_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 10
        field OUT_5_ | Boolean 5 | > | X | B |  |  | #
        means TRUE while the bit of boolean 5 is set.
        # member 11
        field COM_6_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 12
        field OUT_6_ | Boolean 6 | > | X | B |  |  | #
        means TRUE while the bit of boolean 6 is set.
        # member 13
        field COM_7_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 14
        field OUT_7_ | Boolean 7 | > | X | B |  |  | #
        means TRUE while the bit of boolean 7 is set.
        # member 15
        field COM_8_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 16
        field OUT_8_ | Boolean 8 | > | X | B |  |  | #
        means TRUE while the bit of boolean 8 is set.
        # member 17
        field COM_9_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 18
        field OUT_9_ | Boolean 9 | > | X | B |  |  | #
        means TRUE while the bit of boolean 9 is set.
        # member 19
        field COM_10_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 20
        field OUT_10_ | Boolean 10 | > | X | B |  |  | #
        means TRUE while the bit of boolean 10 is set.
        # member 21
        field COM_11_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 22
        field OUT_11_ | Boolean 11 | > | X | B |  |  | #
        means TRUE while the bit of boolean 11 is set.
        # member 23
        field COM_12_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 24
        field OUT_12_ | Boolean 12 | > | X | B |  |  | #
        means TRUE while the bit of boolean 12 is set.
        # member 25
        field COM_13_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 26
        field OUT_13_ | Boolean 13 | > | X | B |  |  | #
        means TRUE while the bit of boolean 13 is set.
        # member 27
        field COM_14_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 28
        field OUT_14_ | Boolean 14 | > | X | B |  |  | #
        means TRUE while the bit of boolean 14 is set.
        # member 29
        field COM_15_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 30
        field OUT_15_ | Boolean 15 | > | X | B |  |  | #
        means TRUE while the bit of boolean 15 is set.
        # member 31
        field COM_16_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 32
        field OUT_16_ | Boolean 16 | > | X | B |  |  | #
        means TRUE while the bit of boolean 16 is set.
    endgroup
end

template A_TO_INT PROCESS
    description Analog to Integer Block
    about Converts analog values to integers: each input is truncated toward zero and saturated at the target's integer limits.
generator gen_a_to_int
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the conversions run only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    group RPT | Conversions |  |  |  |  |  |  | 1 | 9999
      means One instance per conversion.
        # member 0
        field OUT_ | Integer (saturated, truncated) | > | X | I |  |  | #
        means `IN_` truncated toward zero (2.9 gives 2, -2.9 gives -2); MININT or MAXINT of the target beyond the integer range.
        # member 1
        field IN_ | Analog input | < | NTCW | A |  |  | !
        means The analog value converted.
    endgroup
end

template A_TO_T PROCESS
    description Analog to Time Block
    about Converts seconds held in an analog value into a time value.
generator gen_a_to_t
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field A_TO_T | Time | > | X | T |  |  | #
    means The time: the whole seconds of `IN`, and as microseconds its whole milliseconds modulo 1000, times 1000 (2.5 gives 2 s and 500000 us).
    # pos 2
    field IN | Seconds | < | NTCW | A |  |  | !
    means The time in seconds.
end

template B16_TO_A PROCESS
    description 16 Booleans to Analog Block
    about Packs 16 booleans into an analog value: each TRUE boolean adds its bit (in the bit order `SENSE` chooses) to the word, which is output as a REAL.
generator gen_b16_to_a
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    field SENSE | Bit order (LSB: boolean 1 is bit 0) | : | C | "MSB","LSB" | "LSB" |  | #
    means Bit order: "LSB" puts boolean 1 at bit 0 (the lowest), "MSB" at bit 15.
    # pos 3
    group RPT | Packed words |  |  |  |  |  |  | 1 | 9999
      means One instance per packed word.
        # member 0
        field OUT_ | Packed word | > | X | A |  |  | #
        means The packed word (0 to 65535) as an analog value.
        # member 1
        field COM_1_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 2
        field IN_1_ | Boolean 1 | < | NTCW | B |  |  | #
        means Boolean 1: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 3
        field COM_2_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 4
        field IN_2_ | Boolean 2 | < | NTCW | B |  |  | #
        means Boolean 2: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 5
        field COM_3_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 6
        field IN_3_ | Boolean 3 | < | NTCW | B |  |  | #
        means Boolean 3: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 7
        field COM_4_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 8
        field IN_4_ | Boolean 4 | < | NTCW | B |  |  | #
        means Boolean 4: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 9
        field COM_5_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 10
        field IN_5_ | Boolean 5 | < | NTCW | B |  |  | #
        means Boolean 5: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 11
        field COM_6_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 12
        field IN_6_ | Boolean 6 | < | NTCW | B |  |  | #
        means Boolean 6: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 13
        field COM_7_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 14
        field IN_7_ | Boolean 7 | < | NTCW | B |  |  | #
        means Boolean 7: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 15
        field COM_8_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 16
        field IN_8_ | Boolean 8 | < | NTCW | B |  |  | #
        means Boolean 8: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 17
        field COM_9_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 18
        field IN_9_ | Boolean 9 | < | NTCW | B |  |  | #
        means Boolean 9: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 19
        field COM_10_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 20
        field IN_10_ | Boolean 10 | < | NTCW | B |  |  | #
        means Boolean 10: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 21
        field COM_11_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 22
        field IN_11_ | Boolean 11 | < | NTCW | B |  |  | #
        means Boolean 11: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 23
        field COM_12_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 24
        field IN_12_ | Boolean 12 | < | NTCW | B |  |  | #
        means Boolean 12: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 25
        field COM_13_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 26
        field IN_13_ | Boolean 13 | < | NTCW | B |  |  | #
        means Boolean 13: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 27
        field COM_14_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 28
        field IN_14_ | Boolean 14 | < | NTCW | B |  |  | #
        means Boolean 14: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 29
        field COM_15_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 30
        field IN_15_ | Boolean 15 | < | NTCW | B |  |  | #
        means Boolean 15: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 31
        field COM_16_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 32
        field IN_16_ | Boolean 16 | < | NTCW | B |  |  | #
        means Boolean 16: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
    endgroup
end

template B32_TO_I PROCESS
    description 32 Booleans to Integer Block
    about Packs up to 32 booleans into an integer: each TRUE boolean adds its bit (in the bit order `SENSE` and the word size `SIZE` choose) to the word.
generator gen_b32_to_i
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    field SENSE | Bit order (LSB: boolean 1 is bit 0) | : | C | "MSB","LSB" | "LSB" |  | #
    means Bit order: "LSB" puts boolean 1 at bit 0 (the lowest); "MSB" puts it at the word's highest bit (bit 31, or bit 15 with `SIZE` "16").
    # pos 3
    field SIZE | Word size in bits | : | C | "16","32" | "32" |  | #
    means Word size: "32" packs booleans 1 to 32; "16" packs only booleans 1 to 16 (inputs 17 to 32 get no code, even when connected).
    # pos 4
    group RPT | Packed words |  |  |  |  |  |  | 1 | 9999
      means One instance per packed word.
        # member 0
        field OUT_ | Packed word | > | X | I |  |  | #
        means The packed word; with bit 31 set it is negative.
        # member 1
        field COM_1_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 2
        field IN_1_ | Boolean 1 | < | NTCW | B |  |  | #
        means Boolean 1: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 3
        field COM_2_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 4
        field IN_2_ | Boolean 2 | < | NTCW | B |  |  | #
        means Boolean 2: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 5
        field COM_3_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 6
        field IN_3_ | Boolean 3 | < | NTCW | B |  |  | #
        means Boolean 3: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 7
        field COM_4_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 8
        field IN_4_ | Boolean 4 | < | NTCW | B |  |  | #
        means Boolean 4: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 9
        field COM_5_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 10
        field IN_5_ | Boolean 5 | < | NTCW | B |  |  | #
        means Boolean 5: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 11
        field COM_6_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 12
        field IN_6_ | Boolean 6 | < | NTCW | B |  |  | #
        means Boolean 6: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 13
        field COM_7_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 14
        field IN_7_ | Boolean 7 | < | NTCW | B |  |  | #
        means Boolean 7: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 15
        field COM_8_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 16
        field IN_8_ | Boolean 8 | < | NTCW | B |  |  | #
        means Boolean 8: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 17
        field COM_9_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 18
        field IN_9_ | Boolean 9 | < | NTCW | B |  |  | #
        means Boolean 9: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 19
        field COM_10_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 20
        field IN_10_ | Boolean 10 | < | NTCW | B |  |  | #
        means Boolean 10: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 21
        field COM_11_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 22
        field IN_11_ | Boolean 11 | < | NTCW | B |  |  | #
        means Boolean 11: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 23
        field COM_12_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 24
        field IN_12_ | Boolean 12 | < | NTCW | B |  |  | #
        means Boolean 12: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 25
        field COM_13_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 26
        field IN_13_ | Boolean 13 | < | NTCW | B |  |  | #
        means Boolean 13: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 27
        field COM_14_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 28
        field IN_14_ | Boolean 14 | < | NTCW | B |  |  | #
        means Boolean 14: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 29
        field COM_15_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 30
        field IN_15_ | Boolean 15 | < | NTCW | B |  |  | #
        means Boolean 15: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 31
        field COM_16_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 32
        field IN_16_ | Boolean 16 | < | NTCW | B |  |  | #
        means Boolean 16: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE.
        # member 33
        field COM_17_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 34
        field IN_17_ | Boolean 17 | < | NTCW | B |  |  | #
        means Boolean 17: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 35
        field COM_18_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 36
        field IN_18_ | Boolean 18 | < | NTCW | B |  |  | #
        means Boolean 18: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 37
        field COM_19_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 38
        field IN_19_ | Boolean 19 | < | NTCW | B |  |  | #
        means Boolean 19: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 39
        field COM_20_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 40
        field IN_20_ | Boolean 20 | < | NTCW | B |  |  | #
        means Boolean 20: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 41
        field COM_21_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 42
        field IN_21_ | Boolean 21 | < | NTCW | B |  |  | #
        means Boolean 21: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 43
        field COM_22_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 44
        field IN_22_ | Boolean 22 | < | NTCW | B |  |  | #
        means Boolean 22: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 45
        field COM_23_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 46
        field IN_23_ | Boolean 23 | < | NTCW | B |  |  | #
        means Boolean 23: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 47
        field COM_24_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 48
        field IN_24_ | Boolean 24 | < | NTCW | B |  |  | #
        means Boolean 24: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 49
        field COM_25_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 50
        field IN_25_ | Boolean 25 | < | NTCW | B |  |  | #
        means Boolean 25: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 51
        field COM_26_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 52
        field IN_26_ | Boolean 26 | < | NTCW | B |  |  | #
        means Boolean 26: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 53
        field COM_27_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 54
        field IN_27_ | Boolean 27 | < | NTCW | B |  |  | #
        means Boolean 27: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 55
        field COM_28_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 56
        field IN_28_ | Boolean 28 | < | NTCW | B |  |  | #
        means Boolean 28: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 57
        field COM_29_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 58
        field IN_29_ | Boolean 29 | < | NTCW | B |  |  | #
        means Boolean 29: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 59
        field COM_30_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 60
        field IN_30_ | Boolean 30 | < | NTCW | B |  |  | #
        means Boolean 30: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 61
        field COM_31_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 62
        field IN_31_ | Boolean 31 | < | NTCW | B |  |  | #
        means Boolean 31: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
        # member 63
        field COM_32_ | Comment | : | C | C |  |  | #
        means Comment text for the reader; no code.
        # member 64
        field IN_32_ | Boolean 32 | < | NTCW | B |  |  | #
        means Boolean 32: TRUE sets its bit of the word; an input left empty gets no code and counts as FALSE. Packed only with `SIZE` "32".
    endgroup
end

template BO_FORCE PROCESS
    description BOOLEAN Output Hardware Forcing block
    about Hardware force of a boolean output: while the force enable `FME` is held (and not inhibited) the output is the forcing value `TUNE` instead of the live input. A tunable `TUNE` is loaded with the block's previous output when forcing starts, so the output does not change at that moment.
generator gen_bo_force
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field BO_FORCE | Forced or live output | > | X | B |  |  | #
    means The output: `TUNE` while forced, `IN` otherwise.
    # pos 2
    field FRC | Force mode active | > | X | B |  |  | #
    means Force mode active: TRUE while `FME` is TRUE and `FINH` is FALSE.
    # pos 3
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 4
    field IN | Block Input (live signal) | < | NTCW | B |  |  | !
    means The live signal passed on when not forced.
    # pos 5
    field FINH | Forcing Inhibit | < | NTCW | B | FALSE |  | #
    means Forcing inhibit: while TRUE, `FME` does not force; when `FME` is tunable (set from the service tool), an inhibit also clears it.
    # pos 6
    field FME | Force Mode Enable (level) | < | NTCW | B | FALSE |  | #
    means Force mode enable (a level): while TRUE and `FINH` is FALSE the output takes `TUNE`.
    # pos 7
    field TUNE | Forcing Value | < | NTCW | B |  |  | !
    means The forcing value; when tunable, it takes the block's output of the previous pass on the first forced pass.
    # pos 8
    field T_FME | Previous FME | = | X | B |  |  | #
    means `FME` as it was on the previous pass (edge memory).
end

template B_2_RM PROCESS
    description Boolean Two Input Redundancy Management
    about Two-input boolean redundancy manager: the output follows the two inputs while they agree and takes a default while they disagree; a disagreement that lasts a delay raises an alarm, which clears as soon as they agree again.
generator gen_b_2_rm
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds; the alarm delay counts this period.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    field IN_1 | Input 1 | < | NTCW | B |  |  | !
    means First redundant input.
    # pos 3
    field IN_2 | Input 2 | < | NTCW | B |  |  | !
    means Second redundant input.
    # pos 4
    field DFLT | Output while the inputs disagree | < | NTCW | B |  |  | !
    means Output while the inputs disagree, from the first pass of a disagreement.
    # pos 5
    field B_2_RM | IN_1 while the inputs agree, else DFLT | > | X | B |  |  | #
    means `IN_1` while `IN_1` and `IN_2` agree, else `DFLT`.
    # pos 6
    field DLY_TIME | Alarm delay (seconds) | < | NTCW | A | 0.0 |  | #
    means Seconds a disagreement must last before `ALM` is set; 0.0 sets it on the first pass.
    # pos 7
    field TEMP_TIME | Elapsed seconds of a disagreement | = | X | A |  |  | #
    means Seconds the present disagreement has lasted; 0.0 while the inputs agree.
    # pos 8
    field ALM | Disagreement alarm | > | X | B |  |  | #
    means Disagreement alarm: TRUE once a disagreement has lasted `DLY_TIME`, FALSE as soon as the inputs agree.
end

template B_3_RM PROCESS
    description Boolean Redundancy Management
    about Three-input boolean redundancy manager: votes two out of three when all inputs are good, passes two good inputs while they agree (else a default), a single good input, or the default when none is good; an input counts as bad only through its override. An input that disagrees with the selected output for a delay latches its fault flag until a reset.
generator gen_b_3_rm
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds; the disagreement timers count this period.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    field IN_1 | Input #1 | < | NTCW | B |  |  | !
    means First redundant input.
    # pos 3
    field OVRD_1 | Input 1 override (TRUE: bad) | < | NTCW | B | FALSE |  | #
    means Override of input 1: TRUE marks it bad, so it is left out of the vote and not timed; a constant TRUE leaves it out of the code.
    # pos 4
    field IN_2 | Input #2 | < | NTCW | B |  |  | !
    means Second redundant input.
    # pos 5
    field OVRD_2 | Input 2 override (TRUE: bad) | < | NTCW | B | FALSE |  | #
    means Override of input 2: TRUE marks it bad, so it is left out of the vote and not timed; a constant TRUE leaves it out of the code.
    # pos 6
    field IN_3 | Input #3 | < | NTCW | B |  |  | !
    means Third redundant input.
    # pos 7
    field OVRD_3 | Input 3 override (TRUE: bad) | < | NTCW | B | FALSE |  | #
    means Override of input 3: TRUE marks it bad, so it is left out of the vote and not timed; a constant TRUE leaves it out of the code.
    # pos 8
    field B_3_RM | Selected value | > | X | B |  |  | #
    means The selected value: TRUE when at least two of three good inputs are TRUE; with two good inputs their value while they agree, else `DFLT`; the one good input; `DFLT` when none is good.
    # pos 9
    field FLT_1 | Input 1 disagrees (latched) | > | X | B |  |  | #
    means Input 1 disagrees, latched: set once input 1 has differed from the selected output for `DLY_TIME`; cleared only by `RST`. It does not take the input out of the vote.
    # pos 10
    field FLT_2 | Input 2 disagrees (latched) | > | X | B |  |  | #
    means Input 2 disagrees, latched: as `FLT_1` for input 2.
    # pos 11
    field FLT_3 | Input 3 disagrees (latched) | > | X | B |  |  | #
    means Input 3 disagrees, latched: as `FLT_1` for input 3.
    # pos 12
    field RST | Reset of the faults | < | NTCW | B | FALSE |  | #
    means Reset: TRUE clears `FLT_1`, `FLT_2` and `FLT_3` (a constant TRUE on every pass).
    # pos 13
    field RST_TEMP |  | = | X | B |  |  | #
    means Not used: the block's code neither reads nor writes it.
    # pos 14
    field DFLT | Default output | < | NTCW | B | FALSE |  | #
    means Output when no input is good, or when two good inputs disagree.
    # pos 15
    field DLY_TIME | Disagreement delay (seconds) | < | NTCW | A | 0.0 | (0.0 9E+020) | #
    means Seconds an input must disagree with the selected output before its fault flag latches; 0.0 latches on the first such pass.
    # pos 16
    field NUM_GOOD | Number of inputs not overridden | > | X | I |  |  | #
    means Number of inputs not overridden (0 to 3).
    # pos 17
    field TEMP_TIME1 | Disagreement timer input 1 (seconds) | = | X | A |  |  | #
    means Seconds input 1 has disagreed with the output; back to 0.0 when it agrees and is not latched, and while it is overridden.
    # pos 18
    field TEMP_TIME2 | Disagreement timer input 2 (seconds) | = | X | A |  |  | #
    means Seconds input 2 has disagreed with the output; back to 0.0 when it agrees and is not latched, and while it is overridden.
    # pos 19
    field TEMP_TIME3 | Disagreement timer input 3 (seconds) | = | X | A |  |  | #
    means Seconds input 3 has disagreed with the output; back to 0.0 when it agrees and is not latched, and while it is overridden.
state
end

template B_ACTION PROCESS
    description Boolean Sequence Action Block
    about Sequential function chart action: turns a set of action inputs and reset inputs into one boolean output by an action qualifier: 1 N non-stored, 2 S set (stored), 3 L time-limited, 4 D time-delayed, 5 P pulse, 6 SD stored and delayed, 7 DS delayed and stored, 8 SL stored and limited. The action is requested while any action input is TRUE and blocked or cleared while any reset input is TRUE.
generator gen_b_action
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds; the timers count this period.
    # pos 1
    field B_ACTION | Action output | > | X | B |  |  | #
    means The action output, by the qualifier: N while requested and not reset; S set by a request, cleared by a reset; L as N for at most `D_TIME`; D once requested (without reset) for `D_TIME`; P for one pass when a request begins; SD `D_TIME` after being set; DS set once requested for `D_TIME`, cleared by a reset; SL set and for at most `D_TIME`.
    # pos 2
    field ACT_OUT | Qualifier in effect (0 none) | > | X | I |  |  | #
    means The qualifier code in effect: a constant `ACT_Q` truncated to an integer, or the connected value; 0 when a connected `ACT_Q` is outside 1 to 8.
    # pos 3
    field E_TIME | Elapsed time (seconds) | > | X | A |  |  | #
    means Seconds the qualifier's timer has run (L, D, SD, DS, SL), limited to `D_TIME`; 0.0 while its condition is absent.
    # pos 4
    field R_TIME | Remaining time (seconds) | > | X | A |  |  | #
    means Seconds left: `D_TIME` - `E_TIME`.
    # pos 5
    field D_TIME | Time delay or limit (seconds) | < | NTCW | A |  |  | !
    means Time in seconds: the limit of L and SL, the delay of D, SD and DS.
    # pos 6
    field T_TIME |  | = | X | A |  |  | #
    means Not used: the block's code neither reads nor writes it.
    # pos 7
    field T_MR1 | Timer done; pulse edge memory | = | X | B |  |  | #
    means Timer done (`E_TIME` has reached `D_TIME`); for P, the request of the previous pass (edge memory).
    # pos 8
    field T_MR2 | Stored action | = | X | B |  |  | #
    means The stored action of SD and SL: set by a request, cleared by a reset.
    # pos 9
    field T_MR3 |  | = | X | B |  |  | #
    means Not used: the block's code neither reads nor writes it.
    # pos 10
    field T_MR4 |  | = | X | B |  |  | #
    means Not used: the block's code neither reads nor writes it.
    # pos 11
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    help 1=N,2=S,3=L,4=D,5=P,6=SD,7=DS,8=SL
    # pos 12
    field ACT_Q | Action qualifier | < | NTCW | I |  |  | !
    means Action qualifier, 1=N, 2=S, 3=L, 4=D, 5=P, 6=SD, 7=DS, 8=SL. A constant (truncated to an integer) generates only that qualifier's code, none outside 1 to 8; connected, it is chosen on every pass, all qualifiers sharing the same timer and stored states, and a value outside 1 to 8 leaves the output unchanged.
    # pos 13
    group RPTin | Action inputs |  |  |  |  |  |  | 1 | 9999
      means The action inputs: the action is requested while any of them is TRUE.
        # member 0
        field IN_ | Action input | < | NTCW | B |  |  | !
        means An action input.
    endgroup
    # pos 14
    group RPTrst | Reset inputs |  |  |  |  |  |  | 1 | 9999
      means The reset inputs: while any of them is TRUE the action is blocked or cleared.
        # member 0
        field RST_ | Override reset input | < | NTCW | B | FALSE |  | #
        means A reset input.
    endgroup
state
end

template B_ALARM PROCESS
    description BOOLEAN Alarm Block
    about Boolean alarm: once the alarm condition has been TRUE (and not overridden) for a delay, the alarm, its light and its horn come on together and stay on; an acknowledge silences the horn, and a reset clears all three once the condition has gone.
generator gen_b_alarm
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds; the delay counts this period.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    field IN | Alarm condition | < | NTCW | B |  |  | !
    means Alarm condition.
    # pos 3
    field OVRD | Override | < | NTCW | B | FALSE |  | #
    means Override: while TRUE the condition is ignored (the delay restarts and a reset is possible); a constant TRUE leaves out the alarm section.
    # pos 4
    field B_ALARM | Alarm | > | X | B |  |  | #
    means The alarm: TRUE once `IN` has been TRUE, not overridden, for `DLY_TIME`; stays TRUE until a reset on a pass with `IN` FALSE or overridden.
    # pos 5
    field LIGHT | Alarm light | > | X | B |  |  | #
    means Alarm light: set and reset with `B_ALARM`.
    # pos 6
    field HORN | Alarm horn | > | X | B |  |  | #
    means Alarm horn: set with `B_ALARM`; cleared by `ACKN` or by the reset.
    # pos 7
    field DLY_TIME | Alarm delay (seconds) | < | NTCW | A | 0.0 |  | #
    means Seconds the condition must last before the alarm comes on; 0.0 sets it on the first pass.
    # pos 8
    field ACKN | Acknowledge (silences the horn) | < | NTCW | B | FALSE |  | #
    means Acknowledge: while TRUE the horn is off; the alarm and the light stay.
    # pos 9
    field RST | Reset | < | NTCW | B | FALSE |  | #
    means Reset: clears the alarm, light and horn on a pass where `IN` is FALSE or overridden.
    # pos 10
    field TEMP_DELAY | Elapsed seconds | = | X | A |  |  | #
    means Seconds the condition has lasted; 0.0 while `IN` is FALSE or overridden.
state
end

template B_CTL PROCESS
    description BOOLEAN Control block
    about Boolean device command with automatic and manual mode: the setpoint is the interlock setpoint while the interlock is enabled, otherwise the automatic setpoint in automatic mode; in manual mode it is set and reset by pulses. Manual mode itself is entered and left by pulses, and an automatic lock keeps the block out of manual mode.
generator gen_b_ctl
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_CTL | Setpoint | > | X | B |  |  | #
    means The setpoint (command): `ILCK_SP` while `SEL_ILCK` is TRUE; else `AUTO_SP` in automatic mode; in manual mode TRUE after a rising `SET_MAN_SP` and FALSE after a rising `RST_MAN_SP` (the reset first).
    # pos 2
    field MAN | Manual mode | > | X | B |  |  | #
    means Manual mode: set by a rising `SET_MAN` while `AUTO_LOCK` is FALSE, cleared by a rising `RST_MAN` (which wins when both rise together).
    # pos 3
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 4
    field AUTO_SP | Automatic setpoint | < | NTCW | B |  |  | !
    means Setpoint in automatic mode.
    # pos 5
    field AUTO_LOCK | Lock automatic mode | < | NTCW | B |  |  | !
    means Automatic lock: while TRUE a rising `SET_MAN` does not enter manual mode.
    # pos 6
    field SET_MAN | Set manual mode | < | NTCW | B |  |  | !
    means Set manual mode: acts on its rising edge.
    # pos 7
    field T_MMD1 | Previous SET_MAN | = | X | B |  |  | #
    means `SET_MAN` of the previous pass (edge memory).
    # pos 8
    field RST_MAN | Reset manual mode | < | NTCW | B |  |  | !
    means Reset manual mode: acts on its rising edge.
    # pos 9
    field T_MMD0 | Previous RST_MAN | = | X | B |  |  | #
    means `RST_MAN` of the previous pass (edge memory).
    # pos 10
    field SET_MAN_SP | Set manual setpoint | < | NTCW | B |  |  | !
    means Set the manual setpoint: a rising edge in manual mode sets the output TRUE.
    # pos 11
    field T_MSP1 | Previous SET_MAN_SP | = | X | B |  |  | #
    means `SET_MAN_SP` of the previous pass (edge memory).
    # pos 12
    field RST_MAN_SP | Reset manual setpoint | < | NTCW | B |  |  | !
    means Reset the manual setpoint: a rising edge in manual mode sets the output FALSE.
    # pos 13
    field T_MSP0 | Previous RST_MAN_SP | = | X | B |  |  | #
    means `RST_MAN_SP` of the previous pass (edge memory).
    # pos 14
    field ILCK_SP | Interlock setpoint | < | NTCW | B |  |  | !
    means Interlock setpoint: the output while `SEL_ILCK` is TRUE, whatever the mode.
    # pos 15
    field SEL_ILCK | Interlock enable | < | NTCW | B |  |  | !
    means Interlock enable.
end

template B_CTL_T PROCESS
    description BOOLEAN Control block with Toggle
    about Boolean device command with a mode toggle: the setpoint is the interlock setpoint while the interlock is enabled, otherwise the automatic setpoint in automatic mode or the tunable manual setpoint in manual mode. Each rising edge of the toggle enters or leaves manual mode; manual mode starts from the present command.
generator gen_b_ctl_t
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_CTL_T | Setpoint | > | X | B |  |  | #
    means The setpoint (command): `ILCK_SP` while `SEL_ILCK` is TRUE; else `AUTO_SP` in automatic mode and `MAN_SP` in manual mode.
    # pos 2
    field MAN | Manual mode | > | X | B |  |  | #
    means Manual mode: a rising `MODE_TGGL` sets it when it is FALSE and `AUTO_LOCK` is FALSE, and clears it otherwise.
    # pos 3
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 4
    field AUTO_SP | Automatic setpoint | < | NTCW | B |  |  | !
    means Setpoint in automatic mode.
    # pos 5
    field AUTO_LOCK | Lock automatic mode | < | NTCW | B |  |  | !
    means Automatic lock: while TRUE a rising `MODE_TGGL` always returns to automatic mode.
    # pos 6
    field MODE_TGGL | Mode toggle | < | NTCW | B |  |  | !
    means Mode toggle: acts on its rising edge.
    # pos 7
    field T_MD | Previous MODE_TGGL | = | X | B |  |  | #
    means `MODE_TGGL` of the previous pass (edge memory).
    # pos 8
    field MAN_SP | Manual setpoint (tunable) | : | TC | B |  |  | !
    means Manual setpoint, tuned from the service tool; on entering manual mode it takes the present output, so the command does not change at that moment.
    # pos 9
    field ILCK_SP | Interlock setpoint | < | NTCW | B |  |  | !
    means Interlock setpoint: the output while `SEL_ILCK` is TRUE, whatever the mode.
    # pos 10
    field SEL_ILCK | Interlock enable | < | NTCW | B |  |  | !
    means Interlock enable.
end

template B_FORCE PROCESS
    description BOOLEAN I/O Forcing block
    about Boolean I/O forcing by toggle: a pulse on `FMD` starts forcing (the output then takes the forcing value `TUNE`, loaded at that moment with the live input) and the next pulse ends it; forcing cannot start while inhibited.
generator gen_b_force
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_FORCE | Forced or live output | > | X | B |  |  | #
    means The output: `IN` while not forced, `TUNE` while forced.
    # pos 2
    field FRC | Force mode active | > | X | B |  |  | #
    means Force mode active: set by a rising `FMD` while `FINH` is FALSE and not forcing; cleared by the next rising `FMD`, or by a rising `FMD` while `FINH` is TRUE.
    # pos 3
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 4
    field IN | Block Input (live signal) | < | NTCW | B |  |  | !
    means The live signal passed on when not forced.
    # pos 5
    field FINH | Forcing Inhibit | < | NTCW | B |  |  | !
    means Forcing inhibit: a rising `FMD` while it is TRUE ends forcing or does not start it; it does not end forcing by itself.
    # pos 6
    field FMD | Force Mode Toggle (pulse) | < | NTCW | B |  |  | !
    means Force mode toggle: each rising edge (FALSE on the previous pass) starts or ends forcing.
    # pos 7
    field T_FMD | Previous FMD | = | X | B |  |  | #
    means `FMD` as it was on the previous pass (edge memory).
    # pos 8
    field TUNE | Forcing Value (tunable) | : | TC | B |  |  | !
    means The forcing value, tuned from the service tool; it takes `IN` when forcing starts.
state
end

template B_FUNCTION PROCESS
    description BOOLEAN Function Block
    about Boolean function: the output is a boolean expression, written in C operators (and, or, not, equal), over named boolean inputs. Names and expression are matched without regard to letter case; they are not checked, so a wrong name or expression makes the generated C fail to compile.
generator gen_b_function
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds; each input adds one local variable to this group's task stack.
    # pos 1
    field B_FUNCTION | Value of the expression | > | X | B |  |  | #
    means The value of the expression, computed on every pass.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    group RPTin | Named inputs |  |  |  |  |  |  | 1 | 200
      means One instance per named input.
        # member 0
        field IN_ | Input | < | NTCW | B |  |  | !
        means The boolean value of this input.
        # member 1
        field NAME_ | Name of the input in the expression | : | C | C |  |  | !
        means The name of the input in the expression: taken in lower case, with double quotes turned into blanks; it must be a valid C name, unique in the block.
    endgroup
    help Operators: &&(and), ||(or), !(not), ==(equal)
    help An expression longer than 38 characters continues in the next FUNCT_
    # pos 4
    group RPTfunct | Expression |  |  |  |  |  |  | 1 | 50
      means The expression, in pieces.
        # member 0
        field FUNCT_ | Piece of the expression | : | C | C |  |  | !
        means One piece of the expression (up to 38 characters); the pieces are joined in instance order, each taken in lower case.
    endgroup
end

template B_LIST PROCESS
    description BOOLEAN I/O List block
    about Boolean list: copies each input to its list output on every pass.
generator gen_b_list
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the copies are made only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    group RPT | List entries |  |  |  |  |  |  | 1 | 999
      means One instance per listed value.
        # member 0
        field IN_ | Input | < | NTCW | B |  |  | !
        means The value listed.
        # member 1
        field LIST_ | List output | > | X | B |  |  | #
        means Copy of `IN_`.
    endgroup
end

template B_MON PROCESS
    description BOOLEAN Monitor block
    about Boolean device monitor: checks that a device reaches the commanded state within its transition time, from limit-switch feedback where it is used, or from the elapsed transition time alone. Without feedback the process values follow the elapsed time and no failure is reported.
generator gen_b_mon
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds; the transition timers count this period.
    # pos 1
    field FAIL | Failed to reach the setpoint | > | X | B |  |  | #
    means Failed to reach the setpoint: `FAIL_1` or `FAIL_0`.
    # pos 2
    field FAIL_1 | Failed to reach state 1 within TIME_1 | > | X | B |  |  | #
    means Failed to reach state 1: TRUE once `TIME_1` has passed since `MON_SP` went TRUE and `PV1` is not TRUE.
    # pos 3
    field FAIL_0 | Failed to reach state 0 within TIME_0 | > | X | B |  |  | #
    means Failed to reach state 0: TRUE once `TIME_0` has passed since `MON_SP` went FALSE and `PV0` is not TRUE.
    # pos 4
    field PV1 | Process value in state 1 | > | X | B |  |  | #
    means Process value in state 1: state-1 reached (`T_FB1`) and state 0 not (`T_FB0`).
    # pos 5
    field PV0 | Process value in state 0 | > | X | B |  |  | #
    means Process value in state 0: state-0 reached (`T_FB0`) and state 1 not (`T_FB1`).
    # pos 6
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 7
    field MON_SP | Device setpoint | < | NTCW | B |  |  | !
    means The device's setpoint (command): TRUE times the transition to state 1, FALSE the transition to state 0.
    # pos 8
    field TIME_1 | Transition time 0 to 1 (seconds) | < | NTCW | A |  |  | !
    means Transition time from 0 to 1, in seconds.
    # pos 9
    field T_T1 | Timer 0 to 1 | = | X | A |  |  | #
    means Seconds since `MON_SP` went TRUE, until `TIME_1` is reached; 0.0 while `MON_SP` is FALSE.
    # pos 10
    field TIME_0 | Transition time 1 to 0 (seconds) | < | NTCW | A |  |  | !
    means Transition time from 1 to 0, in seconds.
    # pos 11
    field T_T0 | Timer 1 to 0 | = | X | A |  |  | #
    means Seconds since `MON_SP` went FALSE, until `TIME_0` is reached; 0.0 while `MON_SP` is TRUE.
    # pos 12
    field FB_1 | Limit feedback state 1 | < | NTCW | B |  |  | !
    means Limit-switch feedback of state 1, used when `FB_1_ENB` is TRUE.
    # pos 13
    field T_FB1 | State 1 reached | = | X | B |  |  | #
    means State 1 reached: `FB_1` when `FB_1_ENB` is TRUE, else `T_MR1`.
    # pos 14
    field FB_1_ENB | Use FB_1 | < | NTCW | B |  |  | !
    means TRUE uses `FB_1`; FALSE takes state 1 as reached once `TIME_1` has elapsed.
    # pos 15
    field FB_0 | Limit feedback state 0 | < | NTCW | B |  |  | !
    means Limit-switch feedback of state 0, used when `FB_0_ENB` is TRUE.
    # pos 16
    field T_FB0 | State 0 reached | = | X | B |  |  | #
    means State 0 reached: `FB_0` when `FB_0_ENB` is TRUE, else `T_MR0`.
    # pos 17
    field FB_0_ENB | Use FB_0 | < | NTCW | B |  |  | !
    means TRUE uses `FB_0`; FALSE takes state 0 as reached once `TIME_0` has elapsed.
    # pos 18
    field T_MR1 | TIME_1 elapsed | = | X | B |  |  | #
    means `TIME_1` elapsed while `MON_SP` is TRUE; FALSE while `MON_SP` is FALSE.
    # pos 19
    field T_MR0 | TIME_0 elapsed | = | X | B |  |  | #
    means `TIME_0` elapsed while `MON_SP` is FALSE; FALSE while `MON_SP` is TRUE.
end

template B_MUX_HSS PROCESS
    description BOOLEAN Multiplexer Highest Selected
    about Boolean multiplexer, highest selected: passes the input of the highest-numbered instance whose select input is TRUE, and its number; with none selected, a default.
generator gen_b_mux_hss
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_MUX_HSS | Selected input | > | X | B |  |  | #
    means `IN_` of the highest-numbered instance whose `SEL_` is TRUE, else `DEFAULT`.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field INT_SEL | Number of the selected input (0: DEFAULT) | > | X | I |  |  | #
    means Number (from 1) of the instance passed on; 0 when none is selected.
    # pos 4
    field DEFAULT | Output when no input is selected | < | NTCW | B | FALSE |  | #
    means Output while no `SEL_` is TRUE.
    # pos 5
    group RPT | Inputs |  |  |  |  |  |  | 1 | 5000
      means One instance per selectable input.
        # member 0
        field IN_ | Input value | < | NTCW | B |  |  | !
        means The value of this instance.
        # member 1
        field SEL_ | Input selected | < | NTCW | B |  |  | !
        means TRUE selects this instance; a later selected instance wins over an earlier one.
    endgroup
end

template B_MUX_N_1 PROCESS
    description BOOLEAN Multiplexer Many to 1
    about Boolean multiplexer, many to one: the output copies the input whose number `SEL` gives.
generator gen_b_mux_n_1
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_MUX_N_1 | Selected input | > | X | B |  |  | #
    means Copy of the `IN_` numbered `SEL` (from 1); a `SEL` outside 1 to the number of inputs leaves it unchanged.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field SEL | Number of the input to pass | < | NTW | I |  | (1 200) | !
    means Number (from 1) of the input to pass on.
    # pos 4
    group RPT | Inputs |  |  |  |  |  |  | 2 | 200
      means One instance per input, numbered from 1.
        # member 0
        field IN_ | Input value | < | NTCW | B |  |  | !
        means The value of this input.
    endgroup
end

template B_MUX_S_N PROCESS
    description BOOLEAN Multiplexer Select in to N Out
    about Boolean demultiplexer, select into N: every output first takes its default, then each input is copied to the output that its own selector names (counted from 1); a selector of 0 or beyond the last output routes nothing, and of several inputs selecting one output the last wins.
generator gen_b_mux_s_n
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code and without its table of output addresses.
    # pos 2
    group RPTin | Inputs |  |  |  |  |  |  | 1 | 200
      means One instance per routed input.
        # member 0
        field SEL_ | Number of the output for IN_ (0: none) | < | NTCW | I |  | (0 200) | !
        means Number (from 1) of the output that receives `IN_`; 0 or a number beyond the last output routes nothing.
        # member 1
        field IN_ | Input value | < | NTCW | B |  |  | !
        means The value routed.
    endgroup
    # pos 3
    group RPTout | Outputs |  |  |  |  |  |  | 1 | 200
      means One instance per output, numbered from 1.
        # member 0
        field DFLT_ | Default value of the output | < | NTCW | B | FALSE |  | #
        means Value of the output on every pass on which no input selects it.
        # member 1
        field OUT_ | Output | > | X | B |  |  | #
        means The routed value, or `DFLT_`.
    endgroup
end

template B_NAME PROCESS
    description BOOLEAN Name Block
    about Boolean name: gives a value a name of its own; the output copies the input on every pass.
generator gen_b_name
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_NAME | Output | > | X | B |  |  | #
    means Copy of `IN`.
    # pos 2
    field IN | Input | < | NTCW | B |  |  | !
    means The value named.
end

template B_PACK8 PROCESS
    description Pack 8 Booleans into an Integer
    about Packs eight boolean inputs into one integer on every pass: `B_IN_1` gives bit 0 (value 1) up to `B_IN_8` bit 7 (value 128), so the output lies between 0 and 255.
generator can_msg::gen_b_pack8
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    field B_IN_1 | Bit 0 | < | NTCW | B | TRUE |  | #
    means Bit 0 of `I_OUT` (adds 1 when TRUE).
    # pos 3
    field B_IN_2 | Bit 1 | < | NTCW | B | TRUE |  | #
    means Bit 1 of `I_OUT` (adds 2 when TRUE).
    # pos 4
    field B_IN_3 | Bit 2 | < | NTCW | B | TRUE |  | #
    means Bit 2 of `I_OUT` (adds 4 when TRUE).
    # pos 5
    field B_IN_4 | Bit 3 | < | NTCW | B | TRUE |  | #
    means Bit 3 of `I_OUT` (adds 8 when TRUE).
    # pos 6
    field B_IN_5 | Bit 4 | < | NTCW | B | TRUE |  | #
    means Bit 4 of `I_OUT` (adds 16 when TRUE).
    # pos 7
    field B_IN_6 | Bit 5 | < | NTCW | B | TRUE |  | #
    means Bit 5 of `I_OUT` (adds 32 when TRUE).
    # pos 8
    field B_IN_7 | Bit 6 | < | NTCW | B | TRUE |  | #
    means Bit 6 of `I_OUT` (adds 64 when TRUE).
    # pos 9
    field B_IN_8 | Bit 7 | < | NTCW | B | TRUE |  | #
    means Bit 7 of `I_OUT` (adds 128 when TRUE).
    # pos 10
    field I_OUT | Packed integer | > | X | I |  |  | #
    means The packed integer, 0 to 255 (255 with every input at its default TRUE).
end

template B_SW PROCESS
    description BOOLEAN Switch Block
    about Boolean switch: the output is `NO` while `CTRL` is TRUE and `NC` otherwise.
generator gen_b_sw
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_SW | NO while CTRL is TRUE, else NC | > | X | B |  |  | #
    means `NO` while `CTRL` is TRUE, `NC` otherwise.
    # pos 2
    field CTRL | Switch Control | < | NTCW | B |  |  | !
    means Switch control; a constant decides once, when the application is generated.
    # pos 3
    field NC | Value while CTRL is FALSE | < | NTCW | B |  |  | !
    means Value passed on while `CTRL` is FALSE.
    # pos 4
    field NO | Value while CTRL is TRUE | < | NTCW | B |  |  | !
    means Value passed on while `CTRL` is TRUE.
end

template B_SW_REV PROCESS
    description BOOLEAN Reverse Switch Block
    about Boolean reverse switch: routes the input to `NO` while `CTRL` is TRUE and to `NC` otherwise; the other output takes `DFLT`.
generator gen_b_sw_rev
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field CTRL | Switch Control (TRUE: IN to NO) | < | NTCW | B |  |  | !
    means Switch control: TRUE routes `IN` to `NO`, FALSE to `NC`; a constant decides once, when the application is generated.
    # pos 2
    field DFLT | Value of the output not receiving IN | < | NTCW | B |  |  | !
    means Value of the output that does not receive `IN`.
    # pos 3
    field IN | Input | < | NTCW | B |  |  | !
    means The value routed.
    # pos 4
    field NC | IN while CTRL is FALSE, else DFLT | > | X | B |  |  | #
    means `IN` while `CTRL` is FALSE, else `DFLT`.
    # pos 5
    field NO | IN while CTRL is TRUE, else DFLT | > | X | B |  |  | #
    means `IN` while `CTRL` is TRUE, else `DFLT`.
end

template B_TO_INT PROCESS
    description BOOLEAN to Integer Block
    about Converts booleans to integers: TRUE gives 1, FALSE 0.
generator gen_b_to_int
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the conversions run only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    group RPT | Conversions |  |  |  |  |  |  | 1 | 9999
      means One instance per conversion.
        # member 0
        field IN_ | Boolean input | < | NTCW | B |  |  | !
        means The boolean converted.
        # member 1
        field OUT_ | Integer (TRUE 1, FALSE 0) | > | X | I |  |  | #
        means 1 when `IN_` is TRUE, 0 when FALSE.
    endgroup
end

template B_TO_STR PROCESS
    description BOOLEAN to String Block
    about Boolean to string: outputs the message of the first selector that is TRUE (in instance order), or a default message when none is, together with the number of the message chosen. At most 39 characters of a message are copied.
generator gen_b_to_str
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_TO_STR | Selected message | > | X | C |  |  | #
    means The selected message, at most 39 characters.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field MSG_SEL | Number of the selected message (0: D_MSG) | > | X | I |  |  | #
    means Number (from 1) of the message chosen; 0 for `D_MSG`.
    # pos 4
    field D_MSG | Default message | < | NTCW | C |  |  | !
    means Default message, output while no `SEL_` is TRUE; a text longer than 39 characters is reported when the application is generated and cut.
    # pos 5
    group RPT | Messages |  |  |  |  |  |  | 1 | 9999
      means One instance per message, numbered from 1.
        # member 0
        field SEL_ | Message selector | < | NTCW | B |  |  | !
        means TRUE selects this instance's message; the first TRUE selector wins.
        # member 1
        field MSG_ | Message (39 characters max) | < | NTCW | C |  |  | !
        means The message text; a text longer than 39 characters is reported when the application is generated and cut to 39.
    endgroup
string_tunable
end

template B_UNPACK8 PROCESS
    description Unpack an Integer into 8 Booleans
    about Splits the low eight bits of an integer into eight boolean outputs on every pass: bit 0 gives `B_OUT_1` up to bit 7 `B_OUT_8`; higher bits are ignored.
generator can_msg::gen_b_unpack8
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (the outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    field INPUT | Integer to unpack | < | NTCW | I |  | (0 255) | !
    means The integer to unpack (required); only its bits 0 to 7 are read (256 sets every output FALSE).
    # pos 3
    field B_OUT_1 | Bit 0 | > | X | B |  |  | #
    means TRUE while bit 0 (0x01) of `INPUT` is set.
    # pos 4
    field B_OUT_2 | Bit 1 | > | X | B |  |  | #
    means TRUE while bit 1 (0x02) of `INPUT` is set.
    # pos 5
    field B_OUT_3 | Bit 2 | > | X | B |  |  | #
    means TRUE while bit 2 (0x04) of `INPUT` is set.
    # pos 6
    field B_OUT_4 | Bit 3 | > | X | B |  |  | #
    means TRUE while bit 3 (0x08) of `INPUT` is set.
    # pos 7
    field B_OUT_5 | Bit 4 | > | X | B |  |  | #
    means TRUE while bit 4 (0x10) of `INPUT` is set.
    # pos 8
    field B_OUT_6 | Bit 5 | > | X | B |  |  | #
    means TRUE while bit 5 (0x20) of `INPUT` is set.
    # pos 9
    field B_OUT_7 | Bit 6 | > | X | B |  |  | #
    means TRUE while bit 6 (0x40) of `INPUT` is set.
    # pos 10
    field B_OUT_8 | Bit 7 | > | X | B |  |  | #
    means TRUE while bit 7 (0x80) of `INPUT` is set.
end

template CMD_TRIM PROCESS
    description Command Trim Block
    about Command trim: adds to a command a slowly integrated trim, bounded to -15.0 .. 15.0, that drives the feedback towards the command; an error beyond +/-10.0 raises an alarm. Disabled, the command passes unchanged and the trim returns to 0.0.
generator gen_cmd_trim
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds. The trim is integrated per pass, whatever the period.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    field IN | Command | < | NTCW | A |  |  | !
    means The command.
    # pos 3
    field DSBL | Disable trim | < | NTCW | B |  |  | !
    means Disable trim: while TRUE the output is `IN`, `ALM` is FALSE and the trim is reset to 0.0; a constant decides once, when the application is generated.
    # pos 4
    field FEEDBACK | Feedback | < | NTCW | A |  |  | !
    means The feedback that should follow the command.
    # pos 5
    field CMD_TRIM | Trimmed command | > | X | A |  |  | #
    means The trimmed command: `IN` + `TRIM`.
    # pos 6
    field ALM | Error beyond +/-10.0 | > | X | B |  |  | #
    means TRUE while the error `IN` - `FEEDBACK` is above 10.0 or below -10.0.
    # pos 7
    field TRIM | Trim | = | X | A |  |  | #
    means The trim: grows by 0.01 times the error `IN` - `FEEDBACK` on every pass, limited to -15.0 .. 15.0.
end

template COUNTER PROCESS
    description Counter Block
    about Counter: counts rising edges of a trigger and latches an output when the count reaches a set point; a rising reset loads the count with a reset value, which is also the count at start-up.
generator gen_counter
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    field TRIGGER | Count on rising edge | < | NTCW | B |  |  | !
    means Each rising edge (FALSE on the previous pass, TRUE now) adds 1 to the count.
    # pos 3
    field RST | Reset on rising edge | < | NTCW | B | FALSE |  | #
    means Reset: its rising edge loads the count with `RST_VAL` and clears `CMP_OUT`.
    # pos 4
    field RST_VAL | Count after reset and at start-up | < | NTCW | I | 0 |  | #
    means The count after a reset and at start-up.
    # pos 5
    field IN_1 | Compare set point | < | NTCW | A |  |  | !
    means Compare set point: `CMP_OUT` latches once the count is at or above it.
    # pos 6
    field COUNTER | Count | > | X | A |  |  | #
    means The count.
    # pos 7
    field CMP_OUT | Count reached IN_1 | > | X | B |  |  | #
    means TRUE once the count has reached `IN_1`; cleared only by the reset.
    # pos 8
    field EDGE | Previous TRIGGER | = | X | B |  |  | #
    means `TRIGGER` of the previous pass (edge memory).
    # pos 9
    field RST_EDGE | Previous RST | = | X | B |  |  | #
    means `RST` of the previous pass (edge memory).
state
end

template C_TO_F PROCESS
    description Celsius to Fahrenheit Block
    about Converts degrees Celsius to degrees Fahrenheit: OUT = 32 + 1.8 * IN.
generator gen_c_to_f
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the conversions run only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    group RPT | Conversions |  |  |  |  |  |  | 1 | 9999
      means One instance per conversion.
        # member 0
        field IN_ | Degrees Celsius | < | NTCW | A |  |  | !
        means Temperature in degrees Celsius.
        # member 1
        field OUT_ | Degrees Fahrenheit | > | X | A |  |  | #
        means The same temperature in degrees Fahrenheit.
    endgroup
end

template DEADBAND PROCESS
    description Deadband Control Block
    about Deadband control: compares a demand with the actual value and raises a raise or lower flag when they differ by more than deadband 1, and a third flag, with optional hysteresis, when they differ by more than deadband 2. Function-disabled, all flags are FALSE.
generator gen_deadband
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    field RAISE_VAL | DEMAND - VAL above DB_1 | > | X | B |  |  | #
    means TRUE while `DEMAND` - `VAL` is above `DB_1` (the value should be raised).
    # pos 3
    field LOWER_VAL | VAL - DEMAND above DB_1 | > | X | B |  |  | #
    means TRUE while `VAL` - `DEMAND` is above `DB_1` (the value should be lowered).
    # pos 4
    field EXCD_DB_2 | Deadband 2 exceeded | > | X | B |  |  | #
    means TRUE once the difference of `DEMAND` and `VAL` is above `DB_2`; it falls once the difference plus `HYSTER` is below `DB_2` (with `HYSTER` 0.0 as soon as the difference is not above `DB_2`).
    # pos 5
    field HYSTER | Hysteresis of EXCD_DB_2 | < | NTCW | A | 0.0 |  | #
    means Hysteresis of `EXCD_DB_2` going FALSE, in the units of the inputs.
    # pos 6
    field DEMAND | Demand | < | NTCW | A |  |  | !
    means The demand.
    # pos 7
    field VAL | Actual value | < | NTCW | A |  |  | !
    means The actual value.
    # pos 8
    field ENBL | Function enable | < | NTCW | B |  |  | !
    means Function enable: connected, while FALSE all three flags are FALSE; a constant other than TRUE leaves out the comparison code.
    # pos 9
    field DB_1 | Deadband 1 | < | NTCW | A |  |  | !
    means Deadband 1: the difference above which `RAISE_VAL` or `LOWER_VAL` is set.
    # pos 10
    field DB_2 | Deadband 2 | < | NTCW | A |  |  | !
    means Deadband 2: the difference above which `EXCD_DB_2` is set.
state HYSTER
end

template DELAY PROCESS
    description Delay Block
    about Delay timer: the output follows the boolean trigger after an on-delay when the trigger goes TRUE and after an off-delay when it goes FALSE, and reports the remaining time in whole seconds. Time is counted in steps of the rate group's period.
generator gen_delay
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds; the delays are counted in passes of this period.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    field TRIGGER | Trigger | < | NTCW | B |  |  | !
    means The boolean to delay.
    # pos 3
    field DLY_TIME | On-delay (seconds) | < | NTCW | A | 0.0 |  | #
    means On-delay in seconds: the output goes TRUE once the trigger has been TRUE this long; 0.0 follows at once.
    # pos 4
    field NEG_DTIME | Off-delay (seconds) | < | NTCW | A | 0.0 |  | #
    means Off-delay in seconds: the output goes FALSE once the trigger has been FALSE this long; 0.0 follows at once.
    # pos 5
    field DELAY | Delayed trigger | > | X | B |  |  | #
    means The delayed trigger.
    # pos 6
    field TEMP_DLY | Output of the previous pass | = | X | B |  |  | #
    means The output of the previous pass.
    # pos 7
    field R_TIME | Remaining seconds | > | X | I |  |  | #
    means Seconds left of the running delay (the on-delay while the trigger is TRUE, the off-delay while it is FALSE), in whole seconds, never below 0.
    # pos 8
    field TEMP_TIME | On-delay time elapsed | = | X | A |  |  | #
    means Seconds of the on-delay elapsed; 0.0 while the trigger is FALSE, `DLY_TIME` while the output is already TRUE.
    # pos 9
    field T_TIME_NEG | Off-delay time elapsed | = | X | A |  |  | #
    means Seconds of the off-delay elapsed; 0.0 while the trigger is TRUE, `NEG_DTIME` while the output is already FALSE.
end

template DIG_FILTER PROCESS
    description Digital Filter Block
    about Digital filter: a second-order recursive filter of the analog input, low-pass, high-pass, band-pass or band-stop at the frequency `FREQ` in hertz. The coefficients follow `FREQ` (and `Q_FACTOR`) on every pass; the sampling frequency is that of the block's rate group, fixed when the application is generated. The filter history starts at 0.
generator gen_dig_filter
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds; 1000 / period is the sampling frequency fs in hertz (6.25 to 200 with a 5 ms tick).
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the filter runs only on passes where it is TRUE (the output and the history hold and it resumes from them); a constant other than TRUE leaves the block without code.
    # pos 2
    field DIG_FILTER | Filtered value | > | X | A |  |  | #
    means Filtered value y(n) = (GAIN x (LAMBDA x(n) + MU x(n-1) + NU x(n-2)) - (ALPHA y(n-1) + BETA y(n-2))) / SIGMA.
    # pos 3
    field IN | Input | < | NTCW | A |  |  | !
    means The input x(n).
    # pos 4
    field FILT_TYPE | Filter type | : | C | "LOWPASS","HIGHPASS","BANDPASS","BANDSTOP" | "LOWPASS" |  | #
    means Filter type: "LOWPASS" and "HIGHPASS" (second order, quality 0.7071, corner at `FREQ`), "BANDPASS" (a resonance of quality 8 at `FREQ` over a gain of 0.1 elsewhere) or "BANDSTOP" (a notch at `FREQ` whose depth and width `Q_FACTOR` sets, gain 1 elsewhere). Any other text, lower case included, ends the run with exit code 2.
    # pos 5
    field FREQ | Frequency (Hz) | < | NTCW | A |  | (0.01 32) | !
    means Corner or centre frequency in hertz (0.01 to 32; a connected value is held in that range before use); it should stay well below half the sampling frequency.
    # pos 6
    field Q_FACTOR | Quality factor (band-stop) | < | NTCW | A | 0.707 | (0.707 25) | #
    means Quality factor of the band-stop notch (0.707 to 25; a connected value is held in that range): the larger, the narrower and deeper the notch. Not used by the other types.
    # pos 7
    field ALPHA |  | = | X | A |  |  | #
    means Denominator coefficient for y(n-1): 2 x tr1^2 - 2, with tr1 = 3.14159 x `FREQ` / fs; recomputed on every pass.
    # pos 8
    field BETA |  | = | X | A |  |  | #
    means Denominator coefficient for y(n-2): tr1^2 + 1 - tr1 / q (q 0.7071, or 8 for BANDPASS).
    # pos 9
    field SIGMA |  | = | X | A |  |  | #
    means Denominator coefficient for y(n): 1 + tr1 / q + tr1^2.
    # pos 10
    field LAMBDA |  | = | X | A |  |  | #
    means Numerator coefficient for x(n): tr1^2 (LOWPASS), 1 (HIGHPASS), or 1 + tr1 / q + tr1^2 with q 0.7071 (BANDPASS) or `Q_FACTOR` (BANDSTOP).
    # pos 11
    field MU |  | = | X | A |  |  | #
    means Numerator coefficient for x(n-1): 2 x `LAMBDA` (LOWPASS), -2 (HIGHPASS), or `ALPHA` (BANDPASS, BANDSTOP).
    # pos 12
    field NU |  | = | X | A |  |  | #
    means Numerator coefficient for x(n-2): `LAMBDA` (LOWPASS), 1 (HIGHPASS), or tr1^2 + 1 - tr1 / q as for `LAMBDA` (BANDPASS, BANDSTOP).
    # pos 13
    field GAIN |  | = | X | A |  |  | #
    means Numerator gain: 0.1 for BANDPASS, 1.0 for the other types.
    # pos 14
    field PREV_FILT |  | = | X | A |  |  | #
    means The output of the last pass, y(n-1).
    # pos 15
    field PREV2_FILT |  | = | X | A |  |  | #
    means The output of the pass before, y(n-2).
    # pos 16
    field PREV_IN |  | = | X | A |  |  | #
    means The input of the last pass, x(n-1).
    # pos 17
    field PREV2_IN |  | = | X | A |  |  | #
    means The input of the pass before, x(n-2).
state
end

template DITHER PROCESS
    description Dither Block
    about Dither: adds a square wave of amplitude `DI_IN` to a signal, for example to keep a valve moving. A calibration request with its permissive replaces the signal by a manual position; one without the permissive raises an alarm until reset.
generator gen_dither
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds; the half periods of the wave are whole numbers of passes.
    # pos 1
    field DITHER | Dithered signal | > | X | A |  |  | #
    means The base value (`IN`, or `MAN_IN` during a permitted calibration) plus `DI_IN` in one half of the period and minus `DI_IN` in the other.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field ALM | Calibration alarm | > | X | B |  |  | #
    means Calibration alarm: set when a calibration is requested without `CAL_PERM`; held until `RST`.
    # pos 4
    field RST | Alarm reset | < | NTCW | B | FALSE |  | #
    means Alarm reset: TRUE clears `ALM` (a constant TRUE on every pass).
    # pos 5
    field IN | Signal | < | NTCW | A |  |  | !
    means The signal to dither.
    # pos 6
    field D_RATE | Dither period (ms) | < | NTCW | I | 10 |  | #
    means Dither period in milliseconds: each half of the wave lasts `D_RATE` / 2 ms, cut to whole passes (at least one pass).
    # pos 7
    field CAL_ENBL | Calibration request | < | NTCW | B | FALSE |  | #
    means Calibration request: with `CAL_PERM` TRUE the base value becomes `MAN_IN`, otherwise `ALM` is set.
    # pos 8
    field CAL_PERM | Calibration permissive | < | NTCW | B | FALSE |  | #
    means Calibration permissive.
    # pos 9
    field MAN_IN | Manual position in calibration | < | NTCW | A | 0.0 | (0.0 100.0) | #
    means Manual position used as the base value during a permitted calibration (the dither is still added).
    # pos 10
    field DI_IN | Dither amplitude | < | NTCW | A | 0.0 | (0.0 100.0) | #
    means Dither amplitude, added to and subtracted from the base value.
    # pos 11
    field T_TIME | Passes left in the half period | = | X | I |  |  | #
    means Passes left in the current half of the period.
    # pos 12
    field LOOP | Current half (TRUE: plus) | = | X | B |  |  | #
    means The current half: TRUE adds `DI_IN`, FALSE subtracts it.
end

template DXDT_TRIP PROCESS
    description Derivative Trip Block
    about Derivative trip: trips when a falling signal and its derivative meet one of five fixed schedules: the derivative is at or below the schedule's threshold, the signal has dropped since the fall began by at least an amount that depends on the value at that moment, and the derivative has stayed at or below a second, value-dependent threshold for 0.02 s, while the trip permissive is TRUE. The trip latches until reset.
generator gen_dxdt_trip
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field DXDT_TRIP | Trip (latched) | > | X | B |  |  | #
    means The trip, latched: set on any pass that meets the trip condition; cleared by `RST` on a pass that does not.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field IN | Input | < | NTCW | A |  |  | !
    means The monitored signal.
    # pos 4
    field DERIV_IN | Derivative of IN | < | NTCW | A |  |  | !
    means The derivative of `IN`, from another block.
    # pos 5
    field RST | Reset | < | NTCW | B | FALSE |  | #
    means Reset of the trip, acting on a pass without the trip condition.
    # pos 6
    field ENABLE | Trip permissive | < | NTCW | B | FALSE |  | #
    means Trip permissive: the block trips only while it is TRUE.
    # pos 7
    field TYPE | Trip schedule | : | C | "SCHED_A","SCHED_B","SCHED_C","SCHED_D","SCHED_E" |  |  | !
    means The trip schedule, "SCHED_A" to "SCHED_E": each fixes the derivative threshold that starts the fall (-100.0 for A to C, -150.0 for D and E), the required drop as a line in the sampled value, and the second derivative threshold as two lines meeting at a knee. Another text ends the run with exit code 2.
    help A=500
    help B=1600
    help C=2500
    help D=5000
    help E=6000
    # pos 8
    field SAMP_T_B | Input sampled | = | X | B |  |  | #
    means TRUE while the derivative has stayed at or below the schedule's threshold since `SAMP_T_A` was taken.
    # pos 9
    field SAMP_T_A | Sampled input | = | X | A |  |  | #
    means `IN` as sampled on the pass the derivative first reached the schedule's threshold.
    # pos 10
    field TEMP_DELAY | Derivative condition time (seconds) | = | X | A |  |  | #
    means Seconds the derivative has been at or below the second threshold (0.02 s needed); 0.0 while it is not.
end

template F_TO_C PROCESS
    description Fahrenheit to Celsius Block
    about Converts degrees Fahrenheit to degrees Celsius: OUT = 5/9 * (IN - 32).
generator gen_f_to_c
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the conversions run only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    group RPT | Conversions |  |  |  |  |  |  | 1 | 9999
      means One instance per conversion.
        # member 0
        field IN_ | Degrees Fahrenheit | < | NTCW | A |  |  | !
        means Temperature in degrees Fahrenheit.
        # member 1
        field OUT_ | Degrees Celsius | > | X | A |  |  | #
        means The same temperature in degrees Celsius.
    endgroup
end

template GAS_FLO_EQ PROCESS
    description Gas Flow/Area Calculation
    about Gas flow through a valve or orifice (isentropic nozzle flow with choking): computes the flow through a given area, or the area needed for a given flow, from the ratio of specific heats, specific gravity, compressibility, temperature, discharge coefficient and the inlet and outlet pressures; reports the pressure ratio, choked flow, a limited output and inputs out of range. The calculation is the controller routine `gas_rate_eq`.
generator gen_gas_flo_eq
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field GAS_FLO_EQ | Flow (or area) | > | X | A |  |  | #
    means The flow (`CALC_AREA` FALSE) or the area (`CALC_AREA` TRUE), limited to `MIN_OUT` .. `MAX_OUT`.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the inputs are taken and the calculation runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field AREA_X1000 | Area times 1000 | > | X | A |  |  | #
    means The area times 1000: the computed area in area mode, `IN_AREA` in flow mode.
    # pos 4
    field PRES_RATIO | P2/P1 pressure ratio | > | X | A |  |  | #
    means Pressure ratio `P2` / `P1` as used (at most 1).
    # pos 5
    field CHOKED_FLO | The flow is choked | > | X | B |  |  | #
    means TRUE when the pressure ratio is at or below the critical ratio (2 / (K + 1)) ^ (K / (K - 1)): the flow is choked and a lower `P2` no longer changes it.
    # pos 6
    field OUTPUT_LMT | The output was limited | > | X | B |  |  | #
    means TRUE when the result had to be cut to `MIN_OUT` or `MAX_OUT`.
    # pos 7
    field INPUT_FLT | An input was limited | > | X | B |  |  | #
    means Latched TRUE once any input had to be forced into its valid range; cleared by `RST`.
    # pos 8
    field CALC_AREA | TRUE: area from flow; FALSE: flow from area | : | C | B | FALSE |  | #
    means Mode, fixed when the application is generated: TRUE computes the area needed for `IN_FLOW`; FALSE the flow through `IN_AREA`.
    # pos 9
    field IN_AREA | Area (CALC_AREA FALSE) | < | NTCW | A | 0.0 |  | #
    means The area, used when `CALC_AREA` is FALSE; a negative value is taken as 0.0 and flagged.
    # pos 10
    field IN_FLOW | Flow (CALC_AREA TRUE) | < | NTCW | A | 0.0 |  | #
    means The flow, used when `CALC_AREA` is TRUE; a negative value is taken as 0.0 and flagged.
    # pos 11
    field MIN_OUT | Output low limit | < | NTCW | A | 0.0 |  | #
    means Lower limit of the output.
    # pos 12
    field MAX_OUT | Output high limit | < | NTCW | A | 0.0 |  | #
    means Upper limit of the output; left at 0.0 it cuts every positive result to 0.0.
    # pos 13
    field K | Ratio of specific heats | < | NTCW | A | 1.298 | (1.001 2.0) | #
    means Ratio of specific heats; a value outside its range is forced into it and flagged in `INPUT_FLT`.
    # pos 14
    field SG | Specific gravity | < | NTCW | A | 0.649 | (0.4 1.5) | #
    means Specific gravity of the gas; a value outside its range is forced into it and flagged in `INPUT_FLT`.
    # pos 15
    field Z_FACTOR | Compressibility | < | NTCW | A | 1.0 | (0.1 1.0) | #
    means Compressibility factor; a value outside its range is forced into it and flagged in `INPUT_FLT`.
    # pos 16
    field TEMP_F | Gas temperature (deg F) | < | NTCW | A | 70.0 |  | #
    means Gas temperature in degrees Fahrenheit (absolute temperature `TEMP_F` + 459.7); at or below -459.7 it is forced and flagged.
    # pos 17
    field CD | Discharge coefficient | < | NTCW | A | 1.0 | (0.1 2.0) | #
    means Discharge coefficient; a value outside its range is forced into it and flagged in `INPUT_FLT`.
    # pos 18
    field P1 | Inlet pressure (psia) | < | NTCW | A | 1.0 |  | #
    means Inlet pressure in psia; below 1.0 it is taken as 1.0 and flagged.
    # pos 19
    field P2 | Outlet pressure (psia) | < | NTCW | A | 1.0 |  | #
    means Outlet pressure in psia; below 1.0 it is taken as 1.0 and flagged; at or above `P1` there is no flow.
    # pos 20
    field RST | Reset | < | NTCW | B | FALSE |  | #
    means Reset: TRUE clears the `INPUT_FLT` latch (the same pass sets it again when an input is still out of range).
state
end

template HSS_BUS PROCESS
    description High Signal Select Bus Block
    about High signal select bus: passes on the highest of two or more analog inputs, clamped to a high and a low limit, flags a limit that acts and marks which input is in control.
generator gen_hss_bus
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field HSS_BUS | Highest input, clamped | > | X | A |  |  | #
    means The highest `IN_`, limited first to `HI_LIM` and then to `LO_LIM`.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field LO_LIM_I | Low limit acts | > | X | B |  |  | #
    means TRUE when the value is at or below `LO_LIM` (the output is then `LO_LIM`).
    # pos 4
    field HI_LIM_I | High limit acts | > | X | B |  |  | #
    means TRUE when the highest input is at or above `HI_LIM` (the output is then `HI_LIM`, unless `LO_LIM` lies higher).
    # pos 5
    field LO_LIM | Low limit | < | NTCW | A | 0.0 |  | #
    means Low limit of the output.
    # pos 6
    field HI_LIM | High limit | < | NTCW | A | 100.0 |  | #
    means High limit of the output.
    help SEL_ is TRUE for the input in control
    # pos 7
    group RPT | Inputs |  |  |  |  |  |  | 2 | 9999
      means One instance per input; at least two.
        # member 0
        field SEL_ | This input is in control | > | X | B |  |  | #
        means TRUE for the one input whose value was selected (the earliest of equal highest values), also while a limit acts.
        # member 1
        field IN_ | Input | < | NTCW | A |  |  | !
        means An input value.
    endgroup
end

template INTEGRATE PROCESS
    description Integrator Block
    about Integrator: integrates its input, limited to an input range, over time into a state limited to an output range; the state starts at a start-up value and can be reset to a reset value.
generator gen_integrate
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds; the period in seconds is the time step of the integration.
    # pos 1
    field INTEGRATE | Integrated value | > | X | A |  |  | #
    means The state after this pass: the previous state plus the limited `IN` times the period in seconds, then limited to `OUT_LOW` .. `OUT_HI`.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field INT_Z | State before this pass | > | X | A |  |  | #
    means The state before this pass.
    # pos 4
    field IN | Input | < | NTCW | A |  |  | !
    means The rate to integrate, per second; a value that is not finite counts as 0.0 on the 5200-family CPU and in simulation.
    # pos 5
    field IN_LOW | Input low limit | < | NTCW | A | -1.0 |  | #
    means Low limit of `IN` before integration.
    # pos 6
    field IN_HI | Input high limit | < | NTCW | A | 1.0 |  | #
    means High limit of `IN` before integration.
    # pos 7
    field OUT_LOW | Output low limit | < | NTCW | A |  |  | !
    means Low limit of the state and output.
    # pos 8
    field OUT_HI | Output high limit | < | NTCW | A |  |  | !
    means High limit of the state and output.
    # pos 9
    field INIT_VAL | Start-up value | < | NTCW | A | 0.0 |  | #
    means Start-up value of the state.
    # pos 10
    field RST | Reset | < | NTCW | B | FALSE |  | #
    means Reset, only when connected: while TRUE the state takes `RST_VAL` (then limited to the output range); an unconnected `RST` has no effect, whatever its value.
    # pos 11
    field RST_VAL | Value after reset | < | NTCW | A | 0.0 |  | #
    means The state on a reset.
    # pos 12
    field X0 | State | = | X | A |  |  | #
    means The state, kept from pass to pass.
end

template IP_ADDRESS PROCESS
    description IP Address Block
    about Splits a 32-bit IPv4 address into its dotted decimal text and its four octets on every pass; the first octet is the most significant byte of the input.
generator gen_ip_address
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field STRING | Dotted decimal text | > | X | C |  |  | #
    means The address as dotted decimal text (four decimal numbers separated by points, for example 192.168.1.10), written on every pass.
    # pos 2
    field OCTET_1 | Octet 1 (most significant byte) | > | X | I |  |  | #
    means The first octet of the address: its most significant byte (bits 24 to 31), 0 to 255.
    # pos 3
    field OCTET_2 | Octet 2 | > | X | I |  |  | #
    means The second octet: bits 16 to 23 of the address, 0 to 255.
    # pos 4
    field OCTET_3 | Octet 3 | > | X | I |  |  | #
    means The third octet: bits 8 to 15 of the address, 0 to 255.
    # pos 5
    field OCTET_4 | Octet 4 (least significant byte) | > | X | I |  |  | #
    means The fourth octet: the least significant byte of the address, 0 to 255.
    # pos 6
    field IP_ADDRESS | IPv4 address | < | NTCW | U |  |  | !
    means The IPv4 address to split, an unsigned 32-bit value with the first octet in its most significant byte.
end

template I_COMPARE PROCESS
    description Integer Compare Block
    about Integer compare: tells on every pass whether the first input is equal to, below or above the second; exactly one of the three outputs is TRUE.
generator gen_i_compare
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field EQ | IN_1 equals IN_2 | > | X | B |  |  | #
    means TRUE while `IN_1` equals `IN_2`.
    # pos 2
    field LT | IN_1 below IN_2 | > | X | B |  |  | #
    means TRUE while `IN_1` is below `IN_2`.
    # pos 3
    field GT | IN_1 above IN_2 | > | X | B |  |  | #
    means TRUE while `IN_1` is above `IN_2`.
    # pos 4
    field IN_1 | Input 1 | < | NTCW | I |  |  | !
    means The value compared.
    # pos 5
    field IN_2 | Input 2 | < | NTCW | I |  |  | !
    means The reference it is compared with.
end

template I_LIST PROCESS
    description Integer List block
    about Integer list: copies each input to its list output on every pass.
generator gen_i_list
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the copies are made only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 2
    group RPT | List entries |  |  |  |  |  |  | 1 | 999
      means One instance per listed value.
        # member 0
        field IN_ | Input | < | NTCW | I |  |  | !
        means The value listed.
        # member 1
        field LIST_ | List output | > | X | I |  |  | #
        means Copy of `IN_`.
    endgroup
end

template I_MUX_HSS PROCESS
    description Integer Multiplexer Highest Selected
    about Integer multiplexer, highest selected: passes the input of the highest-numbered instance whose select input is TRUE, and its number; with none selected, a default.
generator gen_i_mux_hss
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field I_MUX_HSS | Selected input | > | X | I |  |  | #
    means `IN_` of the highest-numbered instance whose `SEL_` is TRUE, else `DEFAULT`.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field INT_SEL | Number of the selected input (0: DEFAULT) | > | X | I |  |  | #
    means Number (from 1) of the instance passed on; 0 when none is selected.
    # pos 4
    field DEFAULT | Output when no input is selected | < | NTCW | I | 0 |  | #
    means Output while no `SEL_` is TRUE.
    # pos 5
    group RPT | Inputs |  |  |  |  |  |  | 1 | 5000
      means One instance per selectable input.
        # member 0
        field IN_ | Input value | < | NTCW | I |  |  | !
        means The value of this instance.
        # member 1
        field SEL_ | Input selected | < | NTCW | B |  |  | !
        means TRUE selects this instance; a later selected instance wins over an earlier one.
    endgroup
end

template I_MUX_N_1 PROCESS
    description Integer Multiplexer Many to 1
    about Integer multiplexer, many to one: the output copies the input whose number `SEL` gives.
generator gen_i_mux_n_1
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field I_MUX_N_1 | Selected input | > | X | I |  |  | #
    means Copy of the `IN_` numbered `SEL` (from 1); a `SEL` outside 1 to the number of inputs leaves it unchanged.
    # pos 2
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
    # pos 3
    field SEL | Number of the input to pass | < | NTW | I |  | (1 5000) | !
    means Number (from 1) of the input to pass on.
    help Input Values
    # pos 4
    group RPT | Inputs |  |  |  |  |  |  | 2 | 5000
      means One instance per input, numbered from 1.
        # member 0
        field IN_ | Input value | < | NTCW | I |  |  | !
        means The value of this input.
    endgroup
end

template I_MUX_S_N PROCESS
    description Integer Multiplexer Select in to N Out
    about Integer demultiplexer, select into N: every output first takes its default, then each input is copied to the output that its own selector names (counted from 1); a selector of 0 or beyond the last output routes nothing, and of several inputs selecting one output the last wins.
generator gen_i_mux_s_n
enable
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
    means Block enable: connected, the block's code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code and without its table of output addresses.
    # pos 2
    group RPTin | Inputs |  |  |  |  |  |  | 1 | 200
      means One instance per routed input.
        # member 0
        field SEL_ | Number of the output for IN_ (0: none) | < | NTCW | I |  | (0 200) | !
        means Number (from 1) of the output that receives `IN_`; 0 or a number beyond the last output routes nothing.
        # member 1
        field IN_ | Input value | < | NTCW | I |  |  | !
        means The value routed.
    endgroup
    # pos 3
    group RPTout | Outputs |  |  |  |  |  |  | 1 | 200
      means One instance per output, numbered from 1.
        # member 0
        field DFLT_ | Default value of the output | < | NTCW | I | 0 |  | #
        means Value of the output on every pass on which no input selects it.
        # member 1
        field OUT_ | Output | > | X | I |  |  | #
        means The routed value, or `DFLT_`.
    endgroup
end

template I_NAME PROCESS
    description Integer Name Block
    about Integer name: gives a value a name of its own; the output copies the input on every pass.
generator gen_i_name
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field I_NAME | Output | > | X | I |  |  | #
    means Copy of `IN`.
    # pos 2
    field IN | Input | < | NTCW | I |  |  | !
    means The value named.
end

template I_SW PROCESS
    description Integer Switch Block
    about Integer switch: the output is `NO` while `CTRL` is TRUE and `NC` otherwise.
generator gen_i_sw
    # pos 0
    field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
    means The rate group the block runs in: the period of its task, in milliseconds.
    # pos 1
    field I_SW | NO while CTRL is TRUE, else NC | > | X | I |  |  | #
    means `NO` while `CTRL` is TRUE, `NC` otherwise.
    # pos 2
    field CTRL | Switch Control | < | NTCW | B |  |  | !
    means Switch control; a constant decides once, when the application is generated.
    # pos 3
    field NC | Value while CTRL is FALSE | < | NTCW | I |  |  | !
    means Value passed on while `CTRL` is FALSE.
    # pos 4
    field NO | Value while CTRL is TRUE | < | NTCW | I |  |  | !
    means Value passed on while `CTRL` is TRUE.
end
