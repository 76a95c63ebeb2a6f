# SYSTEM template (1). Sources and every inference: notes/system.md.

template SYS_INFO SYSTEM
description System Information Block
# pos 0
field RSV0 | unnamed position | : |  | I | 0 |  | #
# pos 1
field SYS_ALM | System alarm | > |  | B |  |  | #
# pos 2
field SYS_FLT | System fault | > |  | B |  |  | #
# pos 3
field RG_SLIP | Rate group slip | > |  | B |  |  | #
# pos 4
field RSV4 | unnamed position | : |  | I | 0 |  | #
# pos 5
field EE_BUSY | EE update running | > |  | B |  |  | #
# pos 6
field ALM_RST | Alarm reset | < | NTCW | B | FALSE |  | #
# pos 7
field TS_CLOCK | Time stamp clock | < | NTCW | T |  |  | #
# pos 8
field UPDATE_EE | Save the EE values (rising edge) | < | NTCW | B | FALSE |  | #
# pos 9
field LOCK_IO | Request the I/O lock | < | NTCW | B | FALSE |  | #
# pos 10
field STOP_PER | Restart after a stop permitted | < | NTCW | B | TRUE |  | #
# pos 11
field LOCK_PER | I/O lock (stop) permitted | < | NTCW | B | TRUE |  | #
# pos 12
field CTRL_ID | Control identifier | < | N | C |  |  | #
# pos 13
field ID_TMP | Last control identifier seen | = |  | C |  |  | #
# pos 14
field RSV14 | unnamed position | : |  | I | 0 |  | #
# pos 15
field S_PWD | Service password flag | > |  | B |  |  | #
# pos 16
field C_PWD | I/O lock asserted | > |  | B |  |  | #
# pos 17
field RD_SEC | Read security level (empty: platform default) | : |  | I |  |  | #
# pos 18
field WR_SEC | Write security level (empty: platform default) | : |  | I |  |  | #
# pos 19
field BROWSE_SEC | Browse security level (empty: platform default) | : |  | I |  |  | #
# pos 20
field CTL_RD_SEC | Control read security level (empty: platform default) | : |  | I |  |  | #
# pos 21
field CTL_WR_SEC | Control write security level (empty: platform default) | : |  | I |  |  | #
# pos 22
field CTL_SS_SEC | Control start/stop security level (empty: platform default) | : |  | I |  |  | #
# pos 23
field RAM_OPT | RAM optimisation (only 0 allowed) | : |  | I | 0 |  | #
# pos 24
field FLASH_OPT | Code optimisation | : |  | I |  |  | #
help   Type 4 = Full SID and debug table on control and PC
# pos 25
field RG160_LOAD | Load of the 160 ms rate group (percent) | > |  | I |  |  | #
# pos 26
field RG80_LOAD | Load of the 80 ms rate group (percent) | > |  | I |  |  | #
# pos 27
field RG40_LOAD | Load of the 40 ms rate group (percent) | > |  | I |  |  | #
# pos 28
field RG20_LOAD | Load of the 20 ms rate group (percent) | > |  | I |  |  | #
# pos 29
field RG10_LOAD | Load of the 10 ms rate group (percent) | > |  | I |  |  | #
# pos 30
field RG5_LOAD | Load of the 5 ms rate group (percent) | > |  | I |  |  | #
# pos 31
field RG1_LOAD | Load of the 1 ms rate group (percent) | > |  | I |  |  | #
# pos 32
field SYS_LOAD | System load (percent) | > |  | I |  |  | #
# pos 33
field IDLE_TIME | Idle time (percent) | > |  | I |  |  | #
# pos 34
field RSV34 | unnamed position | : |  | I | 0 |  | #
# pos 35
field M_TOT_LOAD | Total load (percent) | > |  | I |  |  | #
# pos 36
field M_TOT_LOAD_C2 | Total load of the second CPU (percent) | > |  | I |  |  | #
# pos 37
field RSV37 | unnamed position | : |  | I | 0 |  | #
# pos 38
field RSV38 | unnamed position | : |  | I | 0 |  | #
# pos 39
field RSV39 | unnamed position | : |  | I | 0 |  | #
# pos 40
field RSV40 | unnamed position | : |  | I | 0 |  | #
# pos 41
field RSV41 | unnamed position | : |  | I | 0 |  | #
# pos 42
field RSV42 | unnamed position | : |  | I | 0 |  | #
# pos 43
field RSV43 | unnamed position | : |  | I | 0 |  | #
# pos 44
field BLK_CNT | Blocks per generated task function | : |  | I | 50 | (1 1000) | #
# pos 45
field I_VAL | Start value of REAL storage | : |  | A | 0.0 |  | #
# pos 46
field PS1_FLT | Power supply 1 fault | > |  | B |  |  | #
# pos 47
field PS2_FLT | Power supply 2 fault | > |  | B |  |  | #
# pos 48
field FAN_FLT | Fan fault | > |  | B |  |  | #
state
end
