# SYSTEM template (1). Sources and every inference: notes/system.md.

template SYS_INFO SYSTEM
description System Information Block
about System information block: every application has one, "_MASTER._SYS_INFO". Its parameters set application-wide options (service security levels, blocks per generated task function, start value of REAL storage, optimisation options, control identifier); its outputs show the controller's system state (alarms, rate-group slips and loads, I/O lock, EE update) and its inputs pass requests and permissives to the controller. The master clock scheduler copies the outputs from the controller, and the connected inputs to it, on every 5 ms base tick.
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 1
field SYS_ALM | System alarm | > |  | B |  |  | #
means System alarm: a copy, made on every base tick (and when the free-running tasks are released), of the controller's system alarm flag, which is FALSE from start-up.
# pos 2
field SYS_FLT | System fault | > |  | B |  |  | #
means System fault: a copy, made on every base tick, of the controller's system fault flag, which is FALSE from start-up.
# pos 3
field RG_SLIP | Rate group slip | > |  | B |  |  | #
means Rate group slip: set TRUE when a rate group could not be released three times in a row (its slip error); the copy of the controller's slip flag (FALSE from start-up) made at the start of every base tick clears it again.
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 5
field EE_BUSY | EE update running | > |  | B |  |  | #
means TRUE while the controller saves the EE values (tunables to the non-volatile store); copied on every base tick.
# pos 6
field ALM_RST | Alarm reset | < | NTCW | B | FALSE |  | #
means Alarm reset: when connected, copied on every base tick into the controller's alarm-reset flag; unconnected, nothing is written (the flag stays FALSE).
# pos 7
field TS_CLOCK | Time stamp clock | < | NTCW | T |  |  | #
means Time-stamp clock: when connected, its value is handed to the controller once per period of the slowest active rate group, together with a copy per rate group of the value of the previous period, and on a 5200-family CPU it gives the seconds of the CPU board's discrete-input time stamps. Unconnected, no time stamping is set up (a CPU board prints a warning).
# pos 8
field UPDATE_EE | Save the EE values (rising edge) | < | NTCW | B | FALSE |  | #
means Save the EE values: when connected, copied on every base tick; the controller's housekeeping task (every 400 ms) saves the tunables to the non-volatile store once on each rising edge. Unconnected, no save is requested.
# pos 9
field LOCK_IO | Request the I/O lock | < | NTCW | B | FALSE |  | #
means Request the I/O lock: when connected, copied on every base tick; on its change to TRUE the housekeeping task asserts the I/O lock (the control stops, if `LOCK_PER` permits), on its change back it restarts the control (if `STOP_PER` permits). Unconnected, nothing is requested.
# pos 10
field STOP_PER | Restart after a stop permitted | < | NTCW | B | TRUE |  | #
means Restart after a stop permitted: when connected, copied on every base tick; while FALSE the control is not restarted after a stop (a restart request is refused with "Can not unlock because SYS_INFO->STOP_PER field is FALSE."). Unconnected, the restart stays permitted whatever the constant.
# pos 11
field LOCK_PER | I/O lock (stop) permitted | < | NTCW | B | TRUE |  | #
means I/O lock (stop) permitted: when connected, copied on every base tick; while FALSE the I/O lock is not asserted and a service tool's shutdown is refused. Unconnected, the stop stays permitted whatever the constant.
# pos 12
field CTRL_ID | Control identifier | < | N | C |  |  | #
means Control identifier, the controller's name: a constant is the name written into the generated code; connected, the generated code compares it once per pass of the slowest rate group in use with `ID_TMP` and on a change keeps the new name, reports it as an application event and stores it in the non-volatile store (in a simulation build the default name is then empty).
# pos 13
field ID_TMP | Last control identifier seen | = |  | C |  |  | #
means The control identifier last seen: a connected `CTRL_ID` that differs from it is copied into it.
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 15
field S_PWD | Service password flag | > |  | B |  |  | #
means Service password flag: a copy, made on every base tick, of the controller's service password flag, which is FALSE from start-up.
# pos 16
field C_PWD | I/O lock asserted | > |  | B |  |  | #
means I/O lock asserted: TRUE while the controller holds the I/O lock (the control is stopped); copied on every base tick (in simulation from the simulated I/O lock).
# pos 17
field RD_SEC | Read security level (empty: platform default) | : |  | I |  |  | #
means Default read security level of service access: the read level of values shown on the service tools and operator displays that do not set their own, and of alarm events; empty takes 4 on a platform with service security (a CPU_RZ5200 or ORVANT_II block in the application), else 0.
# pos 18
field WR_SEC | Write security level (empty: platform default) | : |  | I |  |  | #
means Default write security level: the write level of inputs and parameters on the service tools and displays that do not set their own (for outputs the larger of it and the read level); empty takes 7 on a platform with service security, else 0.
# pos 19
field BROWSE_SEC | Browse security level (empty: platform default) | : |  | I |  |  | #
means Security level of the service protocol's Browse command (secured when above 0); empty takes 2 on a platform with service security, else 0.
# pos 20
field CTL_RD_SEC | Control read security level (empty: platform default) | : |  | I |  |  | #
means Security level of the control read commands (get product, system and configuration identifier); empty takes 1 on a platform with service security, else 0.
# pos 21
field CTL_WR_SEC | Control write security level (empty: platform default) | : |  | I |  |  | #
means Security level of the control write commands (save values, set configuration identifier); empty takes 7 on a platform with service security, else 0.
# pos 22
field CTL_SS_SEC | Control start/stop security level (empty: platform default) | : |  | I |  |  | #
means Security level of the start/stop commands (set control identifier, reset control, shutdown); empty takes 11 on a platform with service security, else 0.
# pos 23
field RAM_OPT | RAM optimisation (only 0 allowed) | : |  | I | 0 |  | #
means RAM optimisation: only 0 is accepted; any other number ends the run with exit code 2.
# pos 24
field FLASH_OPT | Code optimisation | : |  | I |  |  | #
means Code optimisation level, which decides how much service data goes into the application: 4 the full service-interface description and debug table on control and PC; below 4 the value and tune rows of the debug table are left out (unless the run simulates or has a DATA_LOG_M block); 1 and 3 also register no values as service-interface items; 2 and 3 build no compressed service-interface description into the application.
help   Type 4 = Full SID and debug table on control and PC
# pos 25
field RG160_LOAD | Load of the 160 ms rate group (percent) | > |  | I |  |  | #
means Load of the 160 ms rate group in percent, from the controller's task-time measurement; refreshed about every 2 s (every 402nd base tick) on a 5200-family CPU, not written otherwise.
# pos 26
field RG80_LOAD | Load of the 80 ms rate group (percent) | > |  | I |  |  | #
means Load of the 80 ms rate group in percent, refreshed as `RG160_LOAD`.
# pos 27
field RG40_LOAD | Load of the 40 ms rate group (percent) | > |  | I |  |  | #
means Load of the 40 ms rate group in percent, refreshed as `RG160_LOAD`.
# pos 28
field RG20_LOAD | Load of the 20 ms rate group (percent) | > |  | I |  |  | #
means Load of the 20 ms rate group in percent, refreshed as `RG160_LOAD`.
# pos 29
field RG10_LOAD | Load of the 10 ms rate group (percent) | > |  | I |  |  | #
means Load of the 10 ms rate group in percent, refreshed as `RG160_LOAD`.
# pos 30
field RG5_LOAD | Load of the 5 ms rate group (percent) | > |  | I |  |  | #
means Load of the 5 ms rate group in percent, refreshed as `RG160_LOAD`.
# pos 31
field RG1_LOAD | Load of the 1 ms rate group (percent) | > |  | I |  |  | #
means Load of the 1 ms rate group: set to 0 at every load measurement (5200-family CPU).
# pos 32
field SYS_LOAD | System load (percent) | > |  | I |  |  | #
means Extra load term in percent, added into `M_TOT_LOAD` and taken off the idle time; the scheduler sets it to 0 at every load measurement (5200-family CPU).
# pos 33
field IDLE_TIME | Idle time (percent) | > |  | I |  |  | #
means Idle time in percent, worked out at every load measurement (about every 2 s, 5200-family CPU) from the load left free (100 - `M_TOT_LOAD` - `SYS_LOAD`) and the count of the controller's idle-loop task; a result outside 0 to 100 leaves it unchanged.
# pos 34
field RSV34 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 35
field M_TOT_LOAD | Total load (percent) | > |  | I |  |  | #
means Total load in percent: the sum of the six rate-group loads and `SYS_LOAD`, on every base tick (5200-family CPU); a sum outside 0 to 100 leaves it unchanged.
# pos 36
field M_TOT_LOAD_C2 | Total load of the second CPU (percent) | > |  | I |  |  | #
means Total load of a second CPU: set to 0 on every base tick (5200-family CPU).
# pos 37
field RSV37 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 38
field RSV38 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 39
field RSV39 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 40
field RSV40 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 41
field RSV41 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 42
field RSV42 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 43
field RSV43 | unnamed position | : |  | I | 0 |  | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 44
field BLK_CNT | Blocks per generated task function | : |  | I | 50 | (1 1000) | #
means Blocks per generated task function: the code of each rate group is split into numbered functions of this many blocks each, in execution order; an application that would need too many functions ends the run and asks for a larger value.
# pos 45
field I_VAL | Start value of REAL storage | : |  | A | 0.0 |  | #
means Start value of REAL storage: all REAL block storage (outputs, computed fields, the ladder-logic REAL memory) is set to it at start-up.
# pos 46
field PS1_FLT | Power supply 1 fault | > |  | B |  |  | #
means Power supply 1 fault: no generated code writes this output, so it keeps its start-up value FALSE; the controller's housekeeping task keeps the CPU board's power-supply-1 fault bit in a system variable of its own.
# pos 47
field PS2_FLT | Power supply 2 fault | > |  | B |  |  | #
means Power supply 2 fault: no generated code writes this output, so it keeps its start-up value FALSE; the controller's housekeeping task keeps the CPU board's power-supply-2 fault bit in a system variable of its own.
# pos 48
field FAN_FLT | Fan fault | > |  | B |  |  | #
means Fan fault: no generated code writes this output, so it keeps its start-up value FALSE; the controller's housekeeping task keeps the CPU board's fan fault bit in a system variable of its own.
state
end
