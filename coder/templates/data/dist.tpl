template CAN_MSG DIST_IO1
description CAN Message
about Triggered CAN message: on each rising edge of `MSG_TRG` packs its write channels (WRITE_A, WRITE_I, WRITE_B, WR_BYTE), in list order, into up to 8 data bytes and sends one frame with an 11-bit identifier on its CANopen network (identifier `CAN_ID` or `MSG_NMBR` + `NODE_ID`) or custom network (`CAN_ID`). It must be listed in its network's message group (else exit code 2).
generator can_msg::gen_can_msg
prepass assign_can_msg_channel_rate_group rates 9
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block and its channels run in: the period of its task, in milliseconds; the trigger is sampled once per pass.
# pos 1
field CAN_MS_EN | enable; a constant other than TRUE suppresses all code | < | NTCW | B | TRUE |  | #
means Enable: the block's code runs only while it, the network's enable and the network's ACTIVE are TRUE; a constant other than TRUE leaves the block without code.
# pos 2
field MSG_TRG | trigger; frame sent when TRUE and ONESHOT FALSE | < | NTCW | B | TRUE |  | #
means Trigger: a frame is sent on a pass where it is TRUE after having been FALSE (one frame per rising edge).
# pos 3
field NODE_ID | range 0..512; added to MSG_NMBR for the CANopen identifier | < | NTCW | I | 0 | (0 512) | #
means CANopen: added to `MSG_NMBR` for the identifier while `CAN_ID_EN` is FALSE (the sum taken to 11 bits). Not used on a custom network.
# pos 4
field MSG_NMBR | range 0..65535; identifier base on CANopen | < | NTCW | I | 1 | (0 65535) | #
means CANopen: identifier base; the frame's identifier is (`MSG_NMBR` + `NODE_ID`) & 0x7FF while `CAN_ID_EN` is FALSE. Not used on a custom network.
# pos 5
field CAN_ID_OUT | identifier of the last frame sent | > |  | I |  |  | #
means The identifier of the last frame sent.
# pos 6
field ENDIAN | TRUE: big-endian byte order | : |  | B | FALSE |  | #
means Byte order of values spanning several bytes: TRUE big-endian, FALSE little-endian. On a custom network without CUSTOM_ID, TRUE also packs bits most significant first.
# pos 7
group RPT | the channels in order | | | | | | | 1 | 9999
  means The channel blocks, in the order their bit fields follow each other in the frame; together they must fill whole bytes, at most 8 (else exit code 2); their total is the frame's data length.
  field DATA_C_ |  | : |  | C |  |  | #
  means A comment describing the channel; the code does not use it.
  field DATA_ |  | : |  | C |  |  | #
  means Name of the channel block (WRITE_A, WRITE_I, WRITE_B or WR_BYTE; another type ends the run with exit code 2); a name that is no block is skipped.
endgroup
# pos 8
field ONESHOT | TRUE from a send until MSG_TRG goes FALSE | = |  | B |  |  | #
means TRUE from a send until `MSG_TRG` is FALSE again, so that one frame goes out per rising edge.
# pos 9
field CAN_ID_EN | CANopen: TRUE selects CAN_ID; custom: must be constant TRUE | < | NTCW | B | FALSE |  | #
means Identifier source on CANopen: TRUE uses `CAN_ID`, FALSE `MSG_NMBR` + `NODE_ID`. On a custom network it must be the constant TRUE (else exit code 2).
# pos 10
field CAN_ID | explicit identifier | < | NTCW | I | 0 |  | #
means The explicit identifier (11 bits used).
state
end

template CAN_PORT DIST_IO1
description CAN Port
about One CAN port of the controller: a port of the CPU board (A, B) or of a chassis CAN module (C onward), named by its chassis board. It carries one network, COPEN_NTW, CUSTOM_NTW or RT_CAN_NTW, for which the CAN set-up is written, and may name a CAN_P_STAT block that watches it. A port that no chassis board places, or that names no network, ends the run with exit code 2; at most 26 ports.
generator blk_can::gen_can_port
parent ORV_CANMOD none gen_sim_can_networks
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block is placed in, in milliseconds; the port writes no code of its own there (its network's code runs in the network's rate group).
# pos 1
field CAN_DESCR | description | : |  | C |  |  | #
means Description text of the port; no code reads it.
# pos 2
group RPT |  | | | | | | | 1 | 9999
  means The port's network: the set-up and the status block use the first instance only (further ones are only checked for their type).
  field CAN_NTW_ | block name of a RT_CAN_NTW, CUSTOM_NTW or COPEN_NTW; first instance = the port network read by the s | : |  | C |  |  | #
  means Name of the port's network block (COPEN_NTW, CUSTOM_NTW or RT_CAN_NTW): the set-up of the port's objects, image and re-initialisation routine follows it. A port without one, or naming a block of another type, ends the run with exit code 2.
endgroup
# pos 3
group RPTxcp |  | | | | | | | 1 | 9999
  means One instance per XCP definition of the port.
  field XCP_DEF_ | block name of an XCP_CAN ; walked, no effect on output | : |  | C |  |  | #
  means Name of an XCP_CAN block; no code reads it.
endgroup
# pos 4
field CAN_P_STAT | block name of the port status block , optional; port fields copied into it | : |  | C |  |  | #
means Name of the port's CAN_P_STAT status block: it gets the port's placement and watches the receive counter of the port's network. Optional, but once the application has a CAN_P_STAT block every port must name one; a name that is no block ends the run with exit code 2.
# pos 5
field VERSION | CAN library version ; unset when no status block | > |  | I |  |  | #
means Version of the controller's CAN library, read once at start-up (not in a simulation build); only set when the port names a CAN_P_STAT block.
state
end

template CAN_P_STAT DIST_IO1
description CAN Port Status
about CAN port status: watches the receive counter of the network on the CAN_PORT that names it and raises a link alarm and a link error, both latched until reset, when no message has come for their silence times. In a simulation build its three outputs are read from simulated status registers instead.
generator blk_can::gen_can_p_stat
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period P of its task, in milliseconds, by which both silence timers grow on every pass without receive activity.
# pos 1
field RST | resets the three latched outputs | < | NTCW | B | FALSE |  | #
means Reset: while TRUE the latched `LNK_ERR` and `LNK_ALM` (and `BKUP_ERR`) are cleared at the start of the pass; they set again when their silence time is still exceeded. Not used in a simulation build.
# pos 2
field E_TIMEOUT | range 1..30000 ms; silence time for LNK_ERR | < | NTCW | I | 1.0 | (1 30000) | #
means Silence time of the link error, in milliseconds: `LNK_ERR` sets once `ERR_DLY_T` reaches it.
# pos 3
field A_TIMEOUT | range 1..30000 ms; silence time for LNK_ALM | < | NTCW | I | 1.0 | (1 30000) | #
means Silence time of the link alarm, in milliseconds: `LNK_ALM` sets once `ALM_DLY_T` reaches it.
# pos 4
field LNK_ERR | link error ; simulated register 0 | > |  | B |  |  | #
means Link error: set when the network's receive counter has not moved for `E_TIMEOUT` ms and held until `RST`. In a simulation build read from the block's first simulated register.
# pos 5
field LNK_ALM | link alarm ; simulated register 1 | > |  | B |  |  | #
means Link alarm: set when the receive counter has not moved for `A_TIMEOUT` ms and held until `RST`. In a simulation build read from the second simulated register.
# pos 6
field BKUP_ERR | backup CPU link error status ; simulated register 2 | > |  | B |  |  | #
means Backup CPU link error: TRUE on every pass of a controller build (no backup CPU link is watched on the controllers this system builds for); in a simulation build read from the third simulated register.
# pos 7
field LNK_TEMP | receive counter seen on the previous pass | = |  | I |  |  | #
means The network's receive counter seen on the previous pass.
# pos 8
field ALM_DLY_T | ms without receive activity | = |  | I |  |  | #
means Milliseconds without receive activity for the link alarm: P after a pass on which the counter moved, then grows by P on every pass on which it did not.
# pos 9
field ERR_DLY_T | ms without receive activity | = |  | I |  |  | #
means Milliseconds without receive activity for the link error: counted as `ALM_DLY_T`.
end

template CAN_READ DIST_IO1
description CAN Message Consumer
about CAN message consumer: takes one received message of a CANopen network (a receive PDO) or a custom CAN network (a receive-table row) and unpacks its up to 8 data bytes, in list order, into its channel blocks (READ_A, READ_I, READ_B, READ_BYTE). It reports new data and its timing, and on a time-out sets every channel to its default once. It must be listed in its network block (else exit code 2).
generator can_msg::gen_can_read
prepass assign_can_msg_channel_rate_group rates 7
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block and its channels run in: the period of its task, in milliseconds; `OLD_DATA` grows by it on each pass without new data.
# pos 1
field CAN_RD_EN | enable; a constant other than TRUE suppresses all code | < | NTCW | B | TRUE |  | #
means Enable: the block's code runs only while it, the network's enable and the network's ACTIVE are TRUE; a constant other than TRUE leaves the block without code.
# pos 2
field NODE_ID | range 0..255; producer node number | < | NTCW | I | 255 | (0 255) | #
means CANopen: the producer's node number, added to the message number's COB-id base (0 to 127 as a constant, else exit code 2; the default 255 means any node). Not used on a custom network.
# pos 3
field READ_ID |  | > |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 4
field MSG_NMBR | range 0..262143; message number | < | NTCW | I | 1 | (0 262143) | #
means CANopen: message number of the predefined connection set, giving the COB-id 0x180, 0x280, 0x380, 0x480 (1 to 4) or 0x200, 0x300, 0x400, 0x500 (5 to 8) plus `NODE_ID`; below 1 counts as 1, above 8 as 8. Used only while `CAN_ID_EN` is FALSE; ignored on a custom network.
# pos 5
field CAN_ID_OUT | identifier in use | > |  | I |  |  | #
means The identifier (COB-id) in use, set when the network is initialised.
# pos 6
field TIMEOUT | range 1..30000 ms; "tunable or configurable"; time-out for MSG_TO | : |  | I | 1000 | (1 30000) | #
means Time-out in milliseconds (1 to 30000): `MSG_TO` turns TRUE once `OLD_DATA` reaches it.
# pos 7
field MSG_TO | TRUE while no new data for TIMEOUT ms | > |  | B |  |  | #
means Message time-out: TRUE once no new data has come for `TIMEOUT` ms (the channels then take their defaults, once); FALSE again with the next new data. Not latching.
# pos 8
field NEW_DATA | a message arrived since the previous pass | > |  | B |  |  | #
means TRUE on a pass when a message arrived since the previous pass.
# pos 9
field DATA_RATE | filtered ms between new data | > |  | A |  |  | #
means Filtered interval between new data, in milliseconds: (9 × previous + the latest interval) / 10 at each new data.
# pos 10
field OLD_DATA | ms since the last new data | > |  | I |  |  | #
means Milliseconds since the last new data (0 with new data).
# pos 11
field ENDIAN | TRUE: big-endian byte order | : |  | B | FALSE |  | #
means Byte order of values spanning several bytes: TRUE big-endian, FALSE little-endian. On a custom network without CUSTOM_ID, TRUE also packs bits most significant first.
# pos 12
group RPT | the channels in order | | | | | | | 1 | 9999
  means The channel blocks, in the order their bit fields follow each other in the message; together they must fill whole bytes, at most 8 (else exit code 2).
  field DATA_C_ |  | : |  | C |  |  | #
  means A comment describing the channel; the code does not use it.
  field DATA_ |  | : |  | C |  |  | #
  means Name of the channel block (READ_A 32-bit float, READ_I field of BITS bits, READ_B 2-bit state, READ_BYTE 8 booleans; another type ends the run with exit code 2); a name that is no block is skipped.
endgroup
# pos 13
field PDO_NUMBER |  | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 14
field PORT |  | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 15
field CAN_ID_EN | identifier source switch ; custom network requires constant TRUE | < | NTCW | B | FALSE |  | #
means Identifier source: TRUE uses `CAN_ID`, FALSE the identifier from `MSG_NMBR` and `NODE_ID` (CANopen). On a custom network it must be the constant TRUE (else exit code 2).
# pos 16
field CAN_ID | explicit identifier | < | NTCW | I | 0 |  | #
means The explicit identifier (COB-id), used while `CAN_ID_EN` is TRUE.
state
order can_read
end

template CAN_WRITE DIST_IO1
description CAN Message Producer
about CAN message producer: packs its write channels (WRITE_A, WRITE_I, WRITE_B, WR_BYTE), in list order, into the up to 8 data bytes of one message and sends it on its CANopen network (a transmit PDO) or custom CAN network (a row of its transmit table), by `MSG_TYPE`: every pass, on a change (with optional repeat), on SYNC, or on request. It must be listed in its network block (else exit code 2).
generator can_msg::gen_can_write
prepass assign_can_msg_channel_rate_group rates 8
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block and its channels run in: the period of its task, in milliseconds; the change-of-state timer and a custom cyclic interval count in it.
# pos 1
field CAN_WR_EN | enable; a constant other than TRUE suppresses all code | < | NTCW | B | TRUE |  | #
means Enable: the block's code runs only while it, the network's enable and the network's ACTIVE are TRUE; while disabled a cyclic PDO is set to event-driven transmission and a custom row's sending is switched off. A constant other than TRUE leaves the block without code.
# pos 2
field MSG_TYPE | send mode; value text includes the double quotes; ONREQUEST refused on CANopen | : |  | "COS","ONREQUEST","ASYNC","CYCLIC" | "ASYNC" |  | #
means Send mode: "ASYNC" every pass; "COS" when the data differ from those last sent (and every `COS_TMOUT` ms without change); "CYCLIC" every `SYNC_SKIP` SYNCs on CANopen, every `SYNC_SKIP` periods on a custom network; "ONREQUEST" by the custom network's request (refused on CANopen, exit code 2).
# pos 3
field COS_TMOUT | range 0..65535 ms; COS: also send after this time without change; 0 disables | < | NTCW | I | 0 | (0 65535) | #
means "COS": milliseconds without change after which the message is sent again; 0 never.
# pos 4
field SYNC_SKIP | range 1..65535; CYCLIC: SYNCs between transmissions, at most 240 used | < | NTCW | I | 1 | (1 65535) | #
means "CYCLIC": SYNCs between transmissions on CANopen (at most 240 used), rate-group periods on a custom network (the interval at most 65535 ms).
# pos 5
field NODE_ID | range 0..255 | < | NTCW | I | 0 | (0 255) | #
means CANopen: the node number added to the message number's COB-id base (0 to 127 as a constant, else exit code 2). Not used on a custom network.
# pos 6
field MSG_NMBR | range 0..262143 | < | NTCW | I | 1 | (0 262143) | #
means CANopen: message number of the predefined connection set, giving the COB-id 0x180, 0x280, 0x380, 0x480 (1 to 4) or 0x200, 0x300, 0x400, 0x500 (5 to 8) plus `NODE_ID`; below 1 counts as 1, above 8 as 8. Used only while `CAN_ID_EN` is FALSE; ignored on a custom network.
# pos 7
field PRIORITY | range 0..7 | < | NTCW | I | 6 | (0 7) | #
means Not used: the block's code neither reads nor writes it.
# pos 8
field CAN_ID_OUT | identifier in use | > |  | I |  |  | #
means The identifier (COB-id) in use: set when the network is initialised, and on a custom network every pass from the row.
# pos 9
field ENDIAN | TRUE: big-endian byte order | : |  | B | FALSE |  | #
means Byte order of values spanning several bytes: TRUE big-endian, FALSE little-endian. On a custom network without CUSTOM_ID, TRUE also packs bits most significant first.
# pos 10
group RPT | the channels in order | | | | | | | 1 | 9999
  means The channel blocks, in the order their bit fields follow each other in the message; together they must fill whole bytes, at most 8 (else exit code 2); their total is the message's data length.
  field DATA_C_ |  | : |  | C |  |  | #
  means A comment describing the channel; the code does not use it.
  field DATA_ |  | : |  | C |  |  | #
  means Name of the channel block (WRITE_A 32-bit float, WRITE_I field of BITS bits, WRITE_B 2-bit state, WR_BYTE 8 booleans; another type ends the run with exit code 2); a name that is no block is skipped.
endgroup
# pos 11
field PDO_NUMBER |  | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 12
field PORT | COS: ms since the last transmission | = |  | I |  |  | #
means "COS": milliseconds since the message was last sent, for `COS_TMOUT`.
# pos 13
field CAN_ID_EN |  | < | NTCW | B | FALSE |  | #
means Identifier source: TRUE uses `CAN_ID`, FALSE the identifier from `MSG_NMBR` and `NODE_ID` (CANopen). On a custom network it must be the constant TRUE (else exit code 2).
# pos 14
field CAN_ID |  | < | NTCW | I | 0 |  | #
means The explicit identifier (COB-id), used while `CAN_ID_EN` is TRUE.
state
order can_write
end

template COIL_CNFG DIST_IO1
description Ignition Coil Configuration
about Ignition coil configuration: the three current and time stages of one profile (A or B) of one coil output of the CO_ZK4410 that names it, written to and read back from the device over SDO. No code generator takes the block type: a COIL_CNFG is reported as an unrecognized block (exit code 2), and the CO_ZK4410 that would name it is refused in every application.
# pos 0
field COIL_NUM | coil output number | < | NTCW | I | 1 |  | #
means Coil output number (1 to 16) that the configuration is for.
# pos 1
field PRFILE_SEL | profile A or B | < | NTCW | B | FALSE |  | #
means Profile configured: FALSE profile A, TRUE profile B.
# pos 2
field CURRENT_1 | amperes; stage 1 current | < | NTCW | A | 50.0 |  | #
means Current of stage 1 of the profile, in amperes (0.0 to 100.0).
# pos 3
field TIME_1 | microseconds; stage 1 time | < | NTCW | I | 1000 |  | #
means Duration of stage 1 of the profile, in microseconds (0 to 65535).
# pos 4
field CURRENT_2 | amperes; stage 2 current | < | NTCW | A | 50.0 |  | #
means Current of stage 2 of the profile, in amperes (0.0 to 100.0).
# pos 5
field TIME_2 | microseconds; stage 2 time | < | NTCW | I | 1000 |  | #
means Duration of stage 2 of the profile, in microseconds (0 to 65535).
# pos 6
field CURRENT_3 | amperes; stage 3 current | < | NTCW | A | 50.0 |  | #
means Current of stage 3 of the profile, in amperes (0.0 to 100.0).
# pos 7
field TIME_3 | microseconds; stage 3 time | < | NTCW | I | 1000 |  | #
means Duration of stage 3 of the profile, in microseconds (0 to 65535).
# pos 8
field APPLY | rising edge writes and saves the stage values in the device | < | NTCW | B | FALSE |  | #
means On its rising edge the stage values are written to the device and saved there.
# pos 9
field REFRESH | rising edge reads the stage values back | < | NTCW | B | FALSE |  | #
means On its rising edge the stage values in use are read back from the device.
# pos 10
field USE_CURR_1 | stage 1 current in use | > |  | A |  |  | #
means Current of stage 1 in use in the device, in amperes, as the last refresh read it.
# pos 11
field USE_TIME_1 | stage 1 time in use | > |  | I |  |  | #
means Duration of stage 1 in use in the device, in microseconds, as the last refresh read it.
# pos 12
field USE_CURR_2 | stage 2 current in use | > |  | A |  |  | #
means Current of stage 2 in use in the device, in amperes, as the last refresh read it.
# pos 13
field USE_TIME_2 | stage 2 time in use | > |  | I |  |  | #
means Duration of stage 2 in use in the device, in microseconds, as the last refresh read it.
# pos 14
field USE_CURR_3 | stage 3 current in use | > |  | A |  |  | #
means Current of stage 3 in use in the device, in amperes, as the last refresh read it.
# pos 15
field USE_TIME_3 | stage 3 time in use | > |  | I |  |  | #
means Duration of stage 3 in use in the device, in microseconds, as the last refresh read it.
# pos 16
field RFRSH_CMPT | refresh complete | > |  | B |  |  | #
means TRUE for one pass when a refresh has been completed.
# pos 17
field APPLY_CMPT | apply complete | > |  | B |  |  | #
means TRUE for one pass when an apply has been completed.
# pos 18
field SDO_STAT | low 12 bits: 1 = time-out or failure in the last operation | > |  | I |  |  | #
means Outcome of the last operation: a 1 in the low 12 bits marks a time-out or failure.
# pos 19
field A_STATUS | apply trigger status | = |  | B |  |  | #
means Trigger record of `APPLY`: last trigger seen, request latched for the SDO routine, completion, state.
# pos 20
field R_STATUS | refresh trigger status | = |  | B |  |  | #
means Trigger record of `REFRESH`: last trigger seen, request latched for the SDO routine, completion, state.
state
end

template COPEN_NTW DIST_IO1
description CanOpen Network Configuration
about CANopen network on one CAN port, with the controller as a CANopen node: the set-up gives its devices, I/O nodes and message blocks their SDO clients, PDOs and COB-ids, the chassis CAN task opens it 2 s after the start and on every reset, and the block reports its state, error levels, bus load and LED states on every pass and can produce the SYNC. A network with I/O nodes must run at 20 ms or faster.
generator blk_can::gen_copen_ntw
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in, in milliseconds: the pass period P used by the bus load, the LEDs, the SYNC time and the automatic go-operational count; the port's CANopen processing runs in this group too. With an I/O node listed, a group slower than 20 ms ends the run with exit code 2.
# pos 1
field CAN_NTW_EN | network enable; must be connected or constant TRUE | : |  | B | TRUE |  | #
means Network enable: connected or the constant TRUE (in any case), the network gets its image and set-up, which the start-up code installs only if the enable is TRUE at that moment; any other constant gives the network no image, and the block then shows the inactive state.
# pos 2
field CAN_BAUD | range 0..3 ; read by set-up code only | < | NTCW | I |  | (0 3) | #
means Baud rate code, applied at every opening of the network: 0 125, 1 250, 2 500, 3 1000 kbit/s; a connected value is chosen at run time, another constant sets no rate (a simulation build runs at 1000 kbit/s).
# pos 3
field CAN_RST | network reset request | < | NTCW | B | FALSE |  | #
means Reset request: while TRUE (and once all rate groups have run) the chassis CAN task closes and opens the network again, once per request (`RESET_OS`).
# pos 4
field RESET_OS | one-shot latch of the reset | = |  | B |  |  | #
means One-shot latch of the reset: TRUE once the reset's opening has run, FALSE again when `CAN_RST` is FALSE.
# pos 5
field NODE_ID | required, range 1..127; controller own node id | < | NTCW | I |  | (1 127) | !
means The controller's own node id on the network: set into the image and the SDO server's COB-ids (0x600 and 0x580 plus the id) at every opening, and used by `NODE_OP`.
# pos 6
field VENDOR_ID | identity vendor id | < | NTCW | I | 368 |  | #
means Vendor id of the controller's identity object (0x1018), loaded at every opening of the network.
# pos 7
field SYNC_RATE | range 0..10000 ms; SYNC period | < | NTCW | I |  | (0 10000) | #
means SYNC period in milliseconds: while `NMT_MSTR` is 2 and the network is open, a SYNC (COB-id 0x80) goes out once the pass periods summed in `NUM_INTRPS` reach it. Without a value in a SYNC-producing network the run ends ("has no value", exit code 2).
# pos 8
field HB_PDCR_RT | range 0..65535 ms; producer heartbeat time | < | NTCW | I |  | (0 65535) | #
means Producer heartbeat time of the controller node in milliseconds, loaded into object 0x1017 at every opening. An enabled network without a value ends the run ("has no value", exit code 2).
# pos 9
field CAN_LOAD | bus load in % ; simulated register 0 | > |  | A |  |  | #
means Bus load in percent: 0.1 x the load of the last pass + 0.9 x the previous value, the load being the wire time of the frames the port counted (51 bits a standard frame, 69 an extended one, 8 a data byte, at the image's baud rate) over the pass period; 0 when not finite. In a simulation build read from simulated register 0.
# pos 10
field RXTXERRS | image error count | > |  | I |  |  | #
means Error count of the port's image, on every pass while the network is active; 0 while inactive.
# pos 11
field BUS_OFF | port is bus-off | > |  | B |  |  | #
means TRUE while the port is bus-off; TRUE from start-up and while the image is inactive.
# pos 12
field TX_WARN | transmit error level | > |  | B |  |  | #
means TRUE while the port's transmit error level is at the warning level or worse (error counter above 96).
# pos 13
field TX_ERR | transmit error level | > |  | B |  |  | #
means TRUE while the port's transmit error level is at the error level (error counter above 127).
# pos 14
field RX_WARN | receive error level | > |  | B |  |  | #
means TRUE while the port's receive error level is at the warning level or worse (error counter above 96).
# pos 15
field RX_ERR | receive error level | > |  | B |  |  | #
means TRUE while the port's receive error level is at the error level (error counter above 127).
# pos 16
field RXOVRFLOW | messages dropped by receive buffer overflow | > |  | I |  |  | #
means Received messages lost by overflow of the port's receive buffer, from the image; 0 while inactive.
# pos 17
field TXOVRFLOW | messages dropped by transmit buffer overflow | > |  | I |  |  | #
means Messages to send lost by overflow of the port's transmit buffer, from the image; 0 while inactive.
# pos 18
field STATE | image port state: 0 start, 1 initialising, 2 open, -1 inactive | > |  | I |  |  | #
means State of the port's image: 0 at start-up, 1 while the network is being opened, 2 once open, -1 while the image is inactive.
# pos 19
field GRN_LED | green LED state | > |  | B |  |  | #
means Green LED state: off on bus-off, on while operational, blinking while pre-operational, one flash per 1.2 s cycle while stopped; the chassis CAN task shows it on the port's LED (red before green).
# pos 20
field RED_LED | red LED state | > |  | B |  |  | #
means Red LED state: on while bus-off; with a transmit or receive warning on for the last 0.2 s of each 1.2 s cycle; otherwise off.
# pos 21
field RCV_BF_SZ | read only by the set-up code | : |  | I |  |  | #
means Depth of the port's receive FIFO, in messages. Below the number of receive PDOs plus SDO users a warning asks whether to go on (under AUTORUN the run ends with exit code 4).
# pos 22
group RPTpdo | device and channel blocks | | | | | | | 1 | 9999
  means The network's devices, I/O nodes and message channels, in order: each takes its SDO client, PDOs and COB-ids in list order.
  field PDO_ | name of a CAN_READ, CAN_WRITE, CO_KSV, CO_PXW, CO_MZL, CO_ULVAR, CO_ZK4410 or Fennix node block | : |  | C |  |  | #
  means Name of a CAN_READ, CAN_WRITE, CO_KSV, CO_PXW, CO_MZL, CO_ULVAR, CO_ZK4410 or Fennix node block (FX_RTD_8C, FX_TC_8C, FX_BI_16C, FX_BO_16C, FX_AIO_10C); a block of another type ends the run with exit code 2.
endgroup
# pos 23
field NMT_MSTR | range 1..10 ; 2 = controller is SYNC producer | < | NTCW | I | 1 | (1 10) | #
means NMT master setting: 2 makes the controller the network's SYNC producer; 1 (and any other constant) not; a connected value is tested on every pass.
# pos 24
field NMT_STATUS | NMT state of the controller node | > |  | I |  |  | #
means NMT state of the controller node, from the image on every pass (the result of the open call while the network opens); -1 while the image is inactive.
# pos 25
group RPTnmt | CO_SDO and CAN_MSG blocks | | | | | | | 1 | 9999
  means The network's SDO clients and triggered messages.
  field MSG_ | name of a CO_SDO or CAN_MSG block | : |  | C |  |  | #
  means Name of a CO_SDO block (it takes the next SDO client of the port) or a CAN_MSG block; a block of another type ends the run with exit code 2.
endgroup
# pos 26
field RCV_MASK | read only by the set-up code | : |  | I |  |  | #
means No code of the system reads or writes it.
# pos 27
field COBID_AND | read only by the set-up code | : |  | I |  |  | #
means No code of the system reads or writes it.
# pos 28
field COBID_OR | read only by the set-up code | : |  | I |  |  | #
means No code of the system reads or writes it.
# pos 29
field ACTIVE | image active; set only by the start-up code | = |  | B |  |  | #
means Image active: set TRUE by the start-up code when the network's enable is TRUE then; the check routine and the block's status code run only while it is TRUE.
# pos 30
field NUM_INTRPS | SYNC time accumulator | = |  | I |  |  | #
means SYNC time accumulator in milliseconds: grows by P on every pass of a SYNC producer while the network is open, back to 0 when a SYNC is sent.
# pos 31
field G_LED_CNT | LED pass counter | = |  | I |  |  | #
means LED pass counter: counts the passes of the 1.2 s LED cycle.
# pos 32
field R_LED_CNT | pass counter of the automatic go-operational | = |  | I |  |  | #
means Pass counter of the automatic go-operational: at 1000 / P passes the network is commanded operational and it starts again at 0.
# pos 33
field AUTOGO2OP | go operational automatically | < | NTCW | B | FALSE |  | #
means Automatic go-operational: while TRUE the whole network is commanded operational about once a second; a constant FALSE writes no such code.
# pos 34
field NODE_OP | put the own node operational | < | NTCW | B | FALSE |  | #
means Own node operational: on its rising edge the controller's own node is put into operational state, once per edge.
# pos 35
field GO_OP_TMP | edge memory of NODE_OP | = |  | B |  |  | #
means Edge memory of `NODE_OP`.
# pos 36
field INIT_DONE | network opened | = |  | B |  |  | #
means Network opened: FALSE from start-up until the chassis CAN task's first opening (and during a reset); the status code runs only while it is TRUE. Always TRUE in a simulation build.
# pos 37
field OLD_N_BYTE | previous NumBytes sample of the bus load | = |  | I |  |  | #
means The port's byte counter at the previous pass, for the bus load (the 16-bit counter's wrap is allowed for); 0 at every opening.
# pos 38
field OLD_N_IRQ | previous NumIrq sample | = |  | I |  |  | #
means The port's standard-frame counter at the previous pass, for the bus load; 0 at every opening.
# pos 39
field OLD_N_IRQE | previous NumIrqe sample | = |  | I |  |  | #
means The port's extended-frame counter at the previous pass, for the bus load; 0 at every opening.
state
end

template CO_KSV DIST_IO1
description CANopen Valve Position Controller
about CANopen valve position controller interface (listed in a COPEN_NTW block's PDO group): every pass it sends the position demand and commands and decodes the valve's messages (position feedback, status, electrical values, error bits), with message time-outs; a task per port sends the slow parameter messages about every 750 ms, another reads the valve's identity on request.
generator co_device::gen_co_device
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; the fast messages are handled once per pass, the message ages count in it.
# pos 1
field CO_KSV_EN | block enable | : |  | B | TRUE |  | #
means Block enable: the block's code, and its share of the port's slow-message and identity tasks, run only while it, the network's enable and the network's ACTIVE are TRUE; a constant other than TRUE leaves the block without code.
# pos 2
field NODE_ID | required; node number of the valve | < | NTCW | I |  |  | !
means The valve's node number on the CANopen network (1 to 31; a constant or tunable limit above 31 ends the run with exit code 2): its nine PDO COB-ids and its SDO client follow from it when the network is initialised.
# pos 3
field RD_ID_TRG | a FALSE to TRUE edge requests an identity read | < | NTCW | B | FALSE |  | #
means A rising edge requests a read of the valve's identity (object 0x1018) while the port is open; the identity is also read after every network initialisation.
# pos 4
field RD_ID_STAT | identity read status: four 4-bit IDREQSDO codes | > |  | I |  | (. 0) | #
means Identity read status, one 4-bit code per value: bits 12-15 vendor, 8-11 product code, 4-7 revision, 0-3 serial number; 0 not read, 1 read, 2 aborted (or another answer), 3 no answer within 2 s. 0x1111 after a full read.
# pos 5
field VENDOR_ID | object 0x1018 sub-index 1 | > |  | I |  |  | #
means The valve's vendor id (object 0x1018 sub-index 1), 0 until read or after a failed read.
# pos 6
field PRODUCT_ID | sub-index 2 | > |  | I |  |  | #
means The valve's product code (object 0x1018 sub-index 2), 0 until read or after a failed read.
# pos 7
field REV_NUM | sub-index 3 | > |  | I |  |  | #
means The valve's revision number (object 0x1018 sub-index 3), 0 until read or after a failed read.
# pos 8
field SER_NUM | sub-index 4 | > |  | I |  |  | #
means The valve's serial number (object 0x1018 sub-index 4), 0 until read or after a failed read.
# pos 9
field TIMEOUT1 | ms without the fast message before MSG_TO1 | : |  | I | 10 |  | #
means Milliseconds without the fast message (message 1) after which `MSG_TO1` is set.
# pos 10
field MSG_TO1 | message 1 missing for TIMEOUT1 | > |  | B |  |  | #
means TRUE once message 1 has been missing for `TIMEOUT1` ms (position feedback then 0.0 and the status booleans FALSE); FALSE again when it arrives. Not latched.
# pos 11
field NEW_MSG1 | message 1 received this pass | > |  | B |  |  | #
means TRUE on a pass when message 1 (position feedback and status) has arrived since the previous pass.
# pos 12
field MSG1DRATE | mean interval between arrivals in ms | > |  | A |  |  | #
means Mean interval between arrivals of message 1, in ms: (9 × previous + latest interval) / 10 at each arrival.
# pos 13
field MSG1ODATA | ms since the last arrival of message 1 | > |  | I |  |  | #
means Milliseconds since message 1 last arrived.
# pos 14
field MSG1IDOUT | receive COB-id of message 1 | > |  | I |  |  | #
means COB-id of received message 1 (0x180 + `NODE_ID`), set when the network is initialised.
# pos 15
field TIMEOUT2 | ms without a slow message before MSG_TO2 | : |  | I | 1000 |  | #
means Milliseconds without a slow message (messages 2 to 6) after which `MSG_TO2` is set.
# pos 16
field MSG_TO2 | some slow message missing for TIMEOUT2 | > |  | B |  |  | #
means TRUE while any of messages 2 to 6 has been missing for `TIMEOUT2` ms. Not latched.
# pos 17
field NEW_MSG2 | message 2 received this pass | > |  | B |  |  | #
means TRUE on a pass when message 2 (input voltage and electronics temperature) has arrived since the previous pass.
# pos 18
field MSG2DRATE | mean interval between arrivals in ms | > |  | A |  |  | #
means Mean interval between arrivals of message 2, in ms: (9 × previous + latest interval) / 10 at each arrival.
# pos 19
field MSG2ODATA | ms since the last arrival of message 2 | > |  | I |  |  | #
means Milliseconds since message 2 last arrived.
# pos 20
field MSG2IDOUT | receive COB-id of message 2 | > |  | I |  |  | #
means COB-id of received message 2 (0x280 + `NODE_ID`), set when the network is initialised.
# pos 21
field NEW_MSG3 | message 3 received this pass | > |  | B |  |  | #
means TRUE on a pass when message 3 (efficiency and analog demand) has arrived since the previous pass.
# pos 22
field MSG3DRATE | mean interval between arrivals in ms | > |  | A |  |  | #
means Mean interval between arrivals of message 3, in ms: (9 × previous + latest interval) / 10 at each arrival.
# pos 23
field MSG3ODATA | ms since the last arrival of message 3 | > |  | I |  |  | #
means Milliseconds since message 3 last arrived.
# pos 24
field MSG3IDOUT | receive COB-id of message 3 | > |  | I |  |  | #
means COB-id of received message 3 (0x380 + `NODE_ID`), set when the network is initialised.
# pos 25
field NEW_MSG4 | message 4 received this pass | > |  | B |  |  | #
means TRUE on a pass when message 4 (current and filtered current) has arrived since the previous pass.
# pos 26
field MSG4DRATE | mean interval between arrivals in ms | > |  | A |  |  | #
means Mean interval between arrivals of message 4, in ms: (9 × previous + latest interval) / 10 at each arrival.
# pos 27
field MSG4ODATA | ms since the last arrival of message 4 | > |  | I |  |  | #
means Milliseconds since message 4 last arrived.
# pos 28
field MSG4IDOUT | receive COB-id of message 4 | > |  | I |  |  | #
means COB-id of received message 4 (0x480 + `NODE_ID`), set when the network is initialised.
# pos 29
field NEW_MSG5 | message 5 received this pass | > |  | B |  |  | #
means TRUE on a pass when message 5 (the two sensor positions) has arrived since the previous pass.
# pos 30
field MSG5DRATE | mean interval between arrivals in ms | > |  | A |  |  | #
means Mean interval between arrivals of message 5, in ms: (9 × previous + latest interval) / 10 at each arrival.
# pos 31
field MSG5ODATA | ms since the last arrival of message 5 | > |  | I |  |  | #
means Milliseconds since message 5 last arrived.
# pos 32
field MSG5IDOUT | receive COB-id of message 5 | > |  | I |  |  | #
means COB-id of received message 5 (0x1E0 + `NODE_ID`), set when the network is initialised.
# pos 33
field NEW_MSG6 | message 6 received this pass | > |  | B |  |  | #
means TRUE on a pass when message 6 (the three error status words) has arrived since the previous pass.
# pos 34
field MSG6DRATE | mean interval between arrivals in ms | > |  | A |  |  | #
means Mean interval between arrivals of message 6, in ms: (9 × previous + latest interval) / 10 at each arrival.
# pos 35
field MSG6ODATA | ms since the last arrival of message 6 | > |  | I |  |  | #
means Milliseconds since message 6 last arrived.
# pos 36
field MSG6IDOUT | receive COB-id of message 6 | > |  | I |  |  | #
means COB-id of received message 6 (0x2E0 + `NODE_ID`), set when the network is initialised.
# pos 37
field MSG7IDOUT | transmit COB-id of sent message 1 | > |  | I |  |  | #
means COB-id of sent message 1 (0x200 + `NODE_ID`: demand and command, sent every pass), set when the network is initialised.
# pos 38
field MSG8IDOUT | transmit COB-id of sent message 2 | > |  | I |  |  | #
means COB-id of sent message 2 (0x300 + `NODE_ID`: tracking difference and time, difference mode, sent by the slow-message task), set when the network is initialised.
# pos 39
field MSG9IDOUT | transmit COB-id of sent message 3 | > |  | I |  |  | #
means COB-id of sent message 3 (0x400 + `NODE_ID`: the two resolver maximum differences, sent by the slow-message task), set when the network is initialised.
# pos 40
field DEMAND | required | < | NTCW | A |  |  | !
means Position demand in percent, sent every pass as a 16-bit count: 2500 at 0 %, 62500 at 100 % (600 per percent), 0 below −4.16 %, 65535 above 105 %.
# pos 41
field KSV |  | > |  | A |  |  | #
means Copy of `DEMAND` on every pass.
# pos 42
field SD | shutdown | < | NTCW | B | FALSE |  | #
means Shutdown command to the valve (bit 0x1 of the command byte).
# pos 43
field RESET | alarm reset | < | NTCW | B | FALSE |  | #
means Alarm reset command to the valve (bit 0x2).
# pos 44
field RES_CHK | resolver check enable | < | NTCW | B | FALSE |  | #
means Resolver check enable (bit 0x4 of the command byte).
# pos 45
field ANALOG_PD | analog demand is primary | < | NTCW | B | FALSE |  | #
means The valve's analog demand input is the primary demand (bit 0x8).
# pos 46
field USE_A_BKUP | use the analog demand as backup | < | NTCW | B | FALSE |  | #
means The valve uses its analog demand as backup (bit 0x10).
# pos 47
field TRK_MX_DIF | required; tracking maximum difference in % | < | NTCW | A |  |  | !
means Tracking maximum difference in percent, sent (as a fraction, float) about every 750 ms by the port's slow-message task.
# pos 48
field TRK_TIME | required; tracking time in ms | < | NTCW | I |  |  | !
means Tracking time in milliseconds, sent as 16 bits by the slow-message task.
# pos 49
field RES_MX_DF1 | required; dual-resolver maximum difference for the alarm, % | < | NTCW | A |  |  | !
means Dual-resolver maximum difference for the alarm, in percent, sent (as a fraction) by the slow-message task.
# pos 50
field RES_MX_DF2 | required; dual-resolver maximum difference for the shutdown, % | < | NTCW | A |  |  | !
means Dual-resolver maximum difference for the shutdown, in percent, sent (as a fraction) by the slow-message task.
# pos 51
field DIFF_ER_MD | dual-resolver difference mode: 0 larger, 1 smaller, 2 average | < | NTCW | I | 0 |  | #
means Dual-resolver difference mode, sent by the slow-message task: 0 use the larger resolver, 1 the smaller, 2 their average.
# pos 52
field POS_FDBK |  | > |  | A |  |  | #
means Position feedback in percent, from message 1: (count − 2500) / 600; 0.0 before the first message and after `MSG_TO1`.
# pos 53
field POS_RDBK_1 |  | > |  | A |  |  | #
means Position of sensor 1 in percent (message 5).
# pos 54
field POS_RDBK_2 |  | > |  | A |  |  | #
means Position of sensor 2 in percent (message 5).
# pos 55
field KSV_AL | alarm | > |  | B |  |  | #
means Valve alarm (bit 0x01 of message 1's status byte); FALSE on `MSG_TO1`.
# pos 56
field KSV_SD_SYS | system shutdown | > |  | B |  |  | #
means Valve system shutdown (status bit 0x02); FALSE on `MSG_TO1`.
# pos 57
field KSV_SD_POS |  | > |  | B |  |  | #
means Valve position shutdown (status bit 0x04); FALSE on `MSG_TO1`.
# pos 58
field KSV_SD | shutdown | > |  | B |  |  | #
means Valve shutdown (status bit 0x08); FALSE on `MSG_TO1`.
# pos 59
field M_R_T_I_P | manual resolver test in progress | > |  | B |  |  | #
means Manual resolver test in progress (status bit 0x10); FALSE on `MSG_TO1`.
# pos 60
field IN_VOLT | input voltage, V | > |  | A |  |  | #
means Input voltage reported by the valve, in volts (message 2).
# pos 61
field ELEC_TEMP | electronics temperature, K | > |  | A |  |  | #
means Electronics temperature reported by the valve, in kelvin (message 2).
# pos 62
field EFICIENCY | efficiency | > |  | A |  |  | #
means Efficiency reported by the valve (message 3).
# pos 63
field ANALOG_DMD |  | > |  | A |  |  | #
means The valve's analog position demand, in percent (message 3).
# pos 64
field CUR_FDBK | current, A | > |  | A |  |  | #
means Actual current, in amperes (message 4).
# pos 65
field CUR_FDBK_F | filtered current, A | > |  | A |  |  | #
means Filtered actual current, in amperes (message 4).
# pos 66
field EE_W_FLT | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x01 of the valve's status word 1 (message 6).
# pos 67
field EE_R_FLT | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x02 of the valve's status word 1 (message 6).
# pos 68
field PAR_ERR | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x04 of the valve's status word 1 (message 6).
# pos 69
field PAR_V_ERR | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x08 of the valve's status word 1 (message 6).
# pos 70
field ADC_5_ERR | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x10 of the valve's status word 1 (message 6).
# pos 71
field ADC_R_ERR | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x20 of the valve's status word 1 (message 6).
# pos 72
field PLS_15_ER | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x40 of the valve's status word 1 (message 6).
# pos 73
field MIN_15_ER | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x80 of the valve's status word 1 (message 6).
# pos 74
field ADC_ERR | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x0100 of the valve's status word 1 (message 6).
# pos 75
field SPI_ADC_E | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x0200 of the valve's status word 1 (message 6).
# pos 76
field FAC_CAL_E | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x0400 of the valve's status word 1 (message 6).
# pos 77
field S_POS_S1_E | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x01 of the valve's status word 2 (message 6).
# pos 78
field S_POS_S2_E | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x02 of the valve's status word 3 (message 6).
# pos 79
field FB_DIF_1 | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x01 of the valve's status word 3 (message 6).
# pos 80
field FB_DIF_2 | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x04 of the valve's status word 3 (message 6).
# pos 81
field POS_ERROR | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x04 of the valve's status word 2 (message 6).
# pos 82
field POS_S_ERR1 | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x02 of the valve's status word 2 (message 6).
# pos 83
field POS_S_ERR2 | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x8000 of the valve's status word 2 (message 6).
# pos 84
field CUR_C_ERR | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x08 of the valve's status word 2 (message 6).
# pos 85
field INIT_FLG | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x10 of the valve's status word 2 (message 6).
# pos 86
field AN_IN_H_E | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x20 of the valve's status word 2 (message 6).
# pos 87
field AN_IN_L_E | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x40 of the valve's status word 2 (message 6).
# pos 88
field POWUP_RST | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x80 of the valve's status word 2 (message 6).
# pos 89
field WD_RST | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x0100 of the valve's status word 2 (message 6).
# pos 90
field SD_IN_ACT | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x0200 of the valve's status word 2 (message 6).
# pos 91
field COMM_ERR | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x0400 of the valve's status word 2 (message 6).
# pos 92
field COMM_AN_E | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x1000 of the valve's status word 2 (message 6).
# pos 93
field IN_V_LW_E | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x2000 of the valve's status word 2 (message 6).
# pos 94
field IN_V_HI_E | error status bit of message 6 | > |  | B |  |  | #
means Error status bit 0x4000 of the valve's status word 2 (message 6).
# pos 95
field TEMP_I_FLG | slow-message time-out bits | = |  | I |  | (2 6) | #
means Time-out bits of the slow messages: bit k−1 set once message k (2 to 6) has been missing for `TIMEOUT2`; any set bit makes `MSG_TO2` TRUE.
# pos 96
field ACTPOS_T |  | = |  | I |  |  | #
means Raw position count of message 1 (0 after `MSG_TO1`).
# pos 97
field STATUS_T | raw status byte of message 1 | = |  | I |  |  | #
means Raw status byte of message 1.
# pos 98
field INVOLT_T | raw float value | = |  | A |  |  | #
means Raw float value of the input voltage as received.
# pos 99
field ELECTEMP_T | raw float value | = |  | A |  |  | #
means Raw float value of the electronics temperature as received.
# pos 100
field EFFIC_T | raw float value | = |  | A |  |  | #
means Raw float value of the efficiency as received.
# pos 101
field ANPOS_T | raw float value | = |  | A |  |  | #
means Raw float value of the analog demand (a fraction) as received.
# pos 102
field CURFB_T | raw float value | = |  | A |  |  | #
means Raw float value of the current as received.
# pos 103
field CURFBF_T | raw float value | = |  | A |  |  | #
means Raw float value of the filtered current as received.
# pos 104
field POSRB1_T | raw float value | = |  | A |  |  | #
means Raw float value of the sensor 1 position (a fraction) as received.
# pos 105
field POSRB2_T | raw float value | = |  | A |  |  | #
means Raw float value of the sensor 2 position (a fraction) as received.
# pos 106
field STERR1_T | raw status word 1 of message 6 | = |  | I |  |  | #
means Raw error status word 1 of message 6.
# pos 107
field STERR2_T | raw status word 2 of message 6 | = |  | I |  |  | #
means Raw error status word 2 of message 6.
# pos 108
field STERR3_T | raw status word 3 of message 6 | = |  | I |  |  | #
means Raw error status word 3 of message 6.
# pos 109
field SDO_RD_T | identity read request | = |  | I |  |  | #
means Identity read requested: set by the network initialisation and by a rising `RD_ID_TRG`, cleared by the identity task after the read.
# pos 110
field SDO_1SHOT | one-shot mark of the identity read | = |  | I |  |  | #
means TRUE once the requested identity read has been made, so that a held request reads only once.
# pos 111
field TEMP1_T | value of the last identity answer | = |  | I |  |  | #
means The value of the last identity answer (4 bytes).
# pos 112
field TEMP2_T |  | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 113
field TEMP3_T |  | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 114
field TEMP4_T |  | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
state
end

template CO_MZL DIST_IO
description CANopen Valve Driver
about CANopen servo position controller (valve driver) on a COPEN_NTW: eight supervised messages come in (position, currents, demands, voltages, status), five go out (demand and command bits every pass; gains, currents, span, manual position and calibration from the port's slow-message process); identity read over SDO. Each block makes the run ask "Type Y to continue", so none builds under AUTORUN.
generator co_device::gen_co_device
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in, in milliseconds: the period P by which the data ages grow and with which the demand message goes out.
# pos 1
field CO_MZL_EN | block enable | : |  | B | TRUE |  | #
means Block enable: connected or tunable it is tested at run time (the block code, its slow messages and its identity read run only while it is TRUE); a constant other than TRUE leaves the block without code.
# pos 2
field NODE_ID | required, range 1..31; device node id | < | NTCW | I |  | (1 31) | !
means The device's node id (1 to 31): its SDO COB-ids (0x600 and 0x580 plus the id) and message COB-ids follow from it. A constant or tunable limit above 31 ends the run with exit code 2; a value from another block gives a warning.
# pos 3
field RD_ID_TRG | identity read request on a FALSE-to-TRUE edge | < | NTCW | B | FALSE |  | #
means Identity read request: while it is TRUE and the network is open the port's identity process reads sub-indexes 1 to 4 of the device's object 0x1018 once; a new read needs it FALSE for a pass of that process (200 ms). The identity is also read after every network start.
# pos 4
field RD_ID_STAT | identity read status, one 4-bit code per sub-index | > |  | I |  |  | #
means Status of the identity read, one 4-bit code per sub-index (bits 12 to 15 vendor id, 8 to 11 product code, 4 to 7 revision, 0 to 3 serial number): 0 not yet read, 1 read, 2 another answer (an abort), 3 no answer within 2 s; 0x1111 after a good read.
# pos 5
field VENDOR_ID | identity object 0x1018 sub-index 1 | > |  | I |  |  | #
means Vendor id from the device's identity object (sub-index 1); 0 when the read failed.
# pos 6
field PRODUCT_ID | sub-index 2 | > |  | I |  |  | #
means Product code from the identity object (sub-index 2); 0 when the read failed.
# pos 7
field REV_NUM | sub-index 3 | > |  | I |  |  | #
means Revision number from the identity object (sub-index 3); 0 when the read failed.
# pos 8
field SER_NUM | sub-index 4 | > |  | I |  |  | #
means Serial number from the identity object (sub-index 4); 0 when the read failed.
# pos 9
field TIMEOUT1 | range 1..30000 ms; time-out of message 1 | : |  | I | 10 | (1 30000) | #
means Milliseconds without message 1 after which `MSG_TO1` is set.
# pos 10
field MSG_TO1 | message 1 time-out | > |  | B |  |  | #
means Time-out of message 1: set once `MSG1ODATA` reaches `TIMEOUT1` (`POS_RDBK` and `CURENT_DMD` then go to 0.0 and the nine status outputs of message 1 to FALSE); cleared by the next message 1.
# pos 11
field NEW_MSG1 | new-data flag of received message 1 | > |  | B |  |  | #
means TRUE on a pass on which received message 1 arrived.
# pos 12
field MSG1DRATE | REAL ms: mean interval between new data of message 1 | > |  | A |  |  | #
means Mean interval between arrivals of message 1, in milliseconds (new interval weighted 0.1).
# pos 13
field MSG1ODATA | INTEGER ms: age of the data of message 1 | > |  | I |  |  | #
means Milliseconds since message 1 last arrived: 0 on the pass that took it, then growing by P.
# pos 14
field MSG1IDOUT | COB-id of receive message 1 | > |  | I |  |  | #
means COB-id of received message 1, 0x180 + `NODE_ID`, set at every network start.
# pos 15
field TIMEOUT2 | range 1..30000 ms; time-out of messages 2 to 8 | : |  | I | 1000 | (1 30000) | #
means Milliseconds without one of messages 2 to 8 after which that message's time-out bit in `TEMP_I_FLG` is set.
# pos 16
field MSG_TO2 | summary time-out of messages 2 to 6 | > |  | B |  |  | #
means TRUE while any of messages 2 to 6 has timed out (recomputed on every pass); messages 7 and 8 do not count.
# pos 17
field NEW_MSG2 | new-data flag of received message 2 | > |  | B |  |  | #
means TRUE on a pass on which received message 2 arrived.
# pos 18
field MSG2DRATE | REAL ms: mean interval between new data of message 2 | > |  | A |  |  | #
means Mean interval between arrivals of message 2, in milliseconds (new interval weighted 0.1).
# pos 19
field MSG2ODATA | INTEGER ms: age of the data of message 2 | > |  | I |  |  | #
means Milliseconds since message 2 last arrived: 0 on the pass that took it, then growing by P.
# pos 20
field MSG2IDOUT | COB-id of receive message 2 | > |  | I |  |  | #
means COB-id of received message 2, 0x280 + `NODE_ID`, set at every network start.
# pos 21
field NEW_MSG3 | new-data flag of received message 3 | > |  | B |  |  | #
means TRUE on a pass on which received message 3 arrived.
# pos 22
field MSG3DRATE | REAL ms: mean interval between new data of message 3 | > |  | A |  |  | #
means Mean interval between arrivals of message 3, in milliseconds (new interval weighted 0.1).
# pos 23
field MSG3ODATA | INTEGER ms: age of the data of message 3 | > |  | I |  |  | #
means Milliseconds since message 3 last arrived: 0 on the pass that took it, then growing by P.
# pos 24
field MSG3IDOUT | COB-id of receive message 3 | > |  | I |  |  | #
means COB-id of received message 3, 0x380 + `NODE_ID`, set at every network start.
# pos 25
field NEW_MSG4 | new-data flag of received message 4 | > |  | B |  |  | #
means TRUE on a pass on which received message 4 arrived.
# pos 26
field MSG4DRATE | REAL ms: mean interval between new data of message 4 | > |  | A |  |  | #
means Mean interval between arrivals of message 4, in milliseconds (new interval weighted 0.1).
# pos 27
field MSG4ODATA | INTEGER ms: age of the data of message 4 | > |  | I |  |  | #
means Milliseconds since message 4 last arrived: 0 on the pass that took it, then growing by P.
# pos 28
field MSG4IDOUT | COB-id of receive message 4 | > |  | I |  |  | #
means COB-id of received message 4, 0x480 + `NODE_ID`, set at every network start.
# pos 29
field NEW_MSG5 | new-data flag of received message 5 | > |  | B |  |  | #
means TRUE on a pass on which received message 5 arrived.
# pos 30
field MSG5DRATE | REAL ms: mean interval between new data of message 5 | > |  | A |  |  | #
means Mean interval between arrivals of message 5, in milliseconds (new interval weighted 0.1).
# pos 31
field MSG5ODATA | INTEGER ms: age of the data of message 5 | > |  | I |  |  | #
means Milliseconds since message 5 last arrived: 0 on the pass that took it, then growing by P.
# pos 32
field MSG5IDOUT | COB-id of receive message 5 | > |  | I |  |  | #
means COB-id of received message 5, 0x1E0 + `NODE_ID`, set at every network start.
# pos 33
field NEW_MSG6 | new-data flag of received message 6 | > |  | B |  |  | #
means TRUE on a pass on which received message 6 arrived.
# pos 34
field MSG6DRATE | REAL ms: mean interval between new data of message 6 | > |  | A |  |  | #
means Mean interval between arrivals of message 6, in milliseconds (new interval weighted 0.1).
# pos 35
field MSG6ODATA | INTEGER ms: age of the data of message 6 | > |  | I |  |  | #
means Milliseconds since message 6 last arrived: 0 on the pass that took it, then growing by P.
# pos 36
field MSG6IDOUT | COB-id of receive message 6 | > |  | I |  |  | #
means COB-id of received message 6, 0x2E0 + `NODE_ID`, set at every network start.
# pos 37
field NEW_MSG7 | new-data flag of received message 7 | > |  | B |  |  | #
means TRUE on a pass on which received message 7 arrived.
# pos 38
field MSG7DRATE | REAL ms: mean interval between new data of message 7 | > |  | A |  |  | #
means Mean interval between arrivals of message 7, in milliseconds (new interval weighted 0.1).
# pos 39
field MSG7ODATA | INTEGER ms: age of the data of message 7 | > |  | I |  |  | #
means Milliseconds since message 7 last arrived: 0 on the pass that took it, then growing by P.
# pos 40
field MSG7IDOUT | COB-id of receive message 7 | > |  | I |  |  | #
means COB-id of received message 7, 0x3E0 + `NODE_ID`, set at every network start.
# pos 41
field NEW_MSG8 | new-data flag of received message 8 | > |  | B |  |  | #
means TRUE on a pass on which received message 8 arrived.
# pos 42
field MSG8DRATE | REAL ms: mean interval between new data of message 8 | > |  | A |  |  | #
means Mean interval between arrivals of message 8, in milliseconds (new interval weighted 0.1).
# pos 43
field MSG8ODATA | INTEGER ms: age of the data of message 8 | > |  | I |  |  | #
means Milliseconds since message 8 last arrived: 0 on the pass that took it, then growing by P.
# pos 44
field MSG8IDOUT | COB-id of receive message 8 | > |  | I |  |  | #
means COB-id of received message 8, 0x4E0 + `NODE_ID`, set at every network start.
# pos 45
field MSG9IDOUT | COB-id of transmit message 1 | > |  | I |  |  | #
means COB-id of sent message 1, 0x200 + `NODE_ID`, set at every network start.
# pos 46
field MSG10IDOUT | COB-id of transmit message 2 | > |  | I |  |  | #
means COB-id of sent message 2, 0x300 + `NODE_ID`, set at every network start.
# pos 47
field MSG11IDOUT | COB-id of transmit message 3 | > |  | I |  |  | #
means COB-id of sent message 3, 0x400 + `NODE_ID`, set at every network start.
# pos 48
field MSG12IDOUT | COB-id of transmit message 4 | > |  | I |  |  | #
means COB-id of sent message 4, 0x500 + `NODE_ID`, set at every network start.
# pos 49
field MSG13IDOUT | COB-id of transmit message 5 | > |  | I |  |  | #
means COB-id of sent message 5, 0x260 + `NODE_ID`, set at every network start.
# pos 50
field DEMAND | REAL %, required, range -10.0..110.0; message 1 bytes 0-1 | < | NTCW | A |  | (-10.0 110.0) | !
means Position demand in percent (-10.0 to 110.0), sent on every pass in bytes 0 and 1 of message 1 as 16 bits: (`DEMAND` + 10) x 546.125 rounded, 0 below -10 %, 65535 above 110 %.
# pos 51
field SD | message 1 command bit 0x01 | < | NTCW | B | FALSE |  | #
means Shutdown: bit 0x01 of the command byte (byte 2 of message 1).
# pos 52
field ALM_RST | message 1 command bit 0x02 | < | NTCW | B | FALSE |  | #
means Alarm reset: bit 0x02 of the command byte (byte 2 of message 1).
# pos 53
field CT_ENABLE | message 1 command bit 0x10 | < | NTCW | B | FALSE |  | #
means Bit 0x10 of the command byte (byte 2 of message 1).
# pos 54
field POSERR_OVR | message 1 command bit 0x08 | < | NTCW | B | FALSE |  | #
means Position error override: bit 0x08 of the command byte (byte 2 of message 1).
# pos 55
field FBDIFF_OVR | message 1 command bit 0x04 | < | NTCW | B | FALSE |  | #
means Feedback difference override: bit 0x04 of the command byte (byte 2 of message 1).
# pos 56
field KP | required, range 0.0..128.0; message 2 bytes 0-3 | < | NTCW | A |  | (0.0 128.0) | !
means Proportional gain of the device's controller (0.0 to 128.0), sent as a float in bytes 0 to 3 of message 2 by the port's slow-message process, about every 750 ms.
# pos 57
field KI | required, range 0.0..400.0; message 2 bytes 4-7 | < | NTCW | A |  | (0.0 400.0) | !
means Integral gain of the device's controller (0.0 to 400.0), sent as a float in bytes 4 to 7 of message 2.
# pos 58
field NULL_I | REAL mA, required; message 3 bytes 0-3 | < | NTCW | A |  |  | !
means Null current in mA, sent as a float in bytes 0 to 3 of message 3.
# pos 59
field NULL_I_OFF | REAL mA, required; message 3 bytes 4-7 | < | NTCW | A |  |  | !
means Null current offset in mA, sent as a float in bytes 4 to 7 of message 3.
# pos 60
field CAL_STAT_R | calibration request step 0..5; message 5 bytes 4-5 | > |  | I |  | (0 5) | #
means Calibration request step, sent in bytes 4 and 5 of message 5: 0 none, 1 calibration mode entered, 2 at the minimum position, 3 at the maximum position, 4 saved (it stays), 5 manual stroke; a contradictory input sets it back to 0. Stepped by the slow-message process.
# pos 61
field CAL_MODE_E | calibration request and command | < | NTCW | B | FALSE |  | #
means Calibration mode: while TRUE (and `E_M_STROKE` FALSE) the calibration request steps on; it also sets the calibration command (byte 6 of message 5). FALSE sets the request back to 0.
# pos 62
field AT_MIN_POS | calibration request | < | NTCW | B | FALSE |  | #
means Calibration input: the valve is at its minimum position (steps the request from 1 to 2).
# pos 63
field AT_MAX_POS | calibration request | < | NTCW | B | FALSE |  | #
means Calibration input: the valve is at its maximum position (steps the request from 2 to 3).
# pos 64
field SAVE_CAL | calibration request | < | NTCW | B | FALSE |  | #
means Calibration input: save the calibration (steps the request from 3 to 4).
# pos 65
field E_M_STROKE | calibration request | < | NTCW | B | FALSE |  | #
means Manual stroke: TRUE with `CAL_MODE_E` FALSE sets the calibration request to 5 and the calibration command.
# pos 66
field MANUAL_IN | REAL %, required, range -10.0..110.0; message 5 bytes 0-3 | < | NTCW | A |  | (-10.0 110.0) | !
means Manual position in percent (-10.0 to 110.0), sent as a float in bytes 0 to 3 of message 5.
# pos 67
field MA_MIN_POS | REAL mA, required; message 4 bytes 0-3 | < | NTCW | A |  |  | !
means Current in mA at the minimum position, sent as a float in bytes 0 to 3 of message 4.
# pos 68
field MA_MAX_POS | REAL mA, required; message 4 bytes 4-7 | < | NTCW | A |  |  | !
means Current in mA at the maximum position, sent as a float in bytes 4 to 7 of message 4.
# pos 69
field NTWK_RATIO |  | > |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 70
field COMM_FLT |  | > |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 71
field MZL | REAL %, copy of DEMAND for display | > |  | A |  |  | #
means Copy of `DEMAND` in percent, on every pass, for display.
# pos 72
field POS_RDBK | REAL %, message 1 bytes 0-1 scaled | > |  | A |  |  | #
means Position read-back in percent: bytes 0 and 1 of message 1 x 0.001831055 - 10 (0 gives -10 %, 65535 gives 110 %); 0.0 when message 1 times out.
# pos 73
field CURENT_DMD | range -250..+250; message 1 bytes 2-3 scaled | > |  | A |  |  | #
means Current demand: bytes 2 and 3 of message 1 x 0.00762951 - 250 (-250 to +250); 0.0 when message 1 times out.
# pos 74
field ANALOG_DMD | REAL %, message 2 bytes 0-3 float | > |  | A |  |  | #
means Analog demand in percent: the float in bytes 0 to 3 of message 2.
# pos 75
field COPEN_DMD | REAL %, message 2 bytes 4-7 float | > |  | A |  |  | #
means CANopen demand in percent: the float in bytes 4 to 7 of message 2.
# pos 76
field POSN_DMD | REAL %, message 3 bytes 0-3 float | > |  | A |  |  | #
means Position demand in percent: the float in bytes 0 to 3 of message 3.
# pos 77
field ACTIVE_DMD | FALSE analog, TRUE fieldbus; message 7 bytes 6-7 | > |  | B |  |  | #
means Demand in use, from bytes 6 and 7 of message 7: FALSE the analog demand, TRUE the fieldbus demand.
# pos 78
field POS_RDBK_1 | message 4 bytes 0-3 float | > |  | A |  |  | #
means Position read-back 1: the float in bytes 0 to 3 of message 4.
# pos 79
field POS_RDBK_2 | message 4 bytes 4-7 float | > |  | A |  |  | #
means Position read-back 2: the float in bytes 4 to 7 of message 4.
# pos 80
field FDBK_V_1A | REAL vrms, message 5 bytes 0-3 | > |  | A |  |  | #
means Feedback voltage 1A in volts rms: the float in bytes 0 to 3 of message 5.
# pos 81
field FDBK_V_1B | REAL vrms, message 5 bytes 4-7 | > |  | A |  |  | #
means Feedback voltage 1B in volts rms: the float in bytes 4 to 7 of message 5.
# pos 82
field FDBK_V_2A | REAL vrms, message 6 bytes 0-3 | > |  | A |  |  | #
means Feedback voltage 2A in volts rms: the float in bytes 0 to 3 of message 6.
# pos 83
field FDBK_V_2B | REAL vrms, message 6 bytes 4-7 | > |  | A |  |  | #
means Feedback voltage 2B in volts rms: the float in bytes 4 to 7 of message 6.
# pos 84
field MA_OUT | REAL mA, message 3 bytes 4-7 float | > |  | A |  |  | #
means Output current in mA: the float in bytes 4 to 7 of message 3.
# pos 85
field ACT_OHMS | message 7 bytes 0-1 | > |  | I |  |  | #
means Actuator resistance value: bytes 0 and 1 of message 7.
# pos 86
field FB_RNG_1 | message 8 word 2 bit 0x0002 | > |  | B |  |  | #
means Bit 0x0002 of the second error word (bytes 2 and 3) of message 8.
# pos 87
field FB_RNG_2 | message 8 word 2 bit 0x0001 | > |  | B |  |  | #
means Bit 0x0001 of the second error word (bytes 2 and 3) of message 8.
# pos 88
field FB_OPEN_1 | message 8 word 2 bit 0x0008 | > |  | B |  |  | #
means Bit 0x0008 of the second error word (bytes 2 and 3) of message 8.
# pos 89
field FB_OPEN_2 | message 8 word 2 bit 0x0004 | > |  | B |  |  | #
means Bit 0x0004 of the second error word (bytes 2 and 3) of message 8.
# pos 90
field DRV_OVRCT | message 8 word 2 bit 0x0040 | > |  | B |  |  | #
means Bit 0x0040 of the second error word (bytes 2 and 3) of message 8.
# pos 91
field FB_FLT_SD | message 1 status word bit 0x0800; cleared on MSG_TO1 | > |  | B |  |  | #
means Bit 0x0800 of the status word (bytes 4 and 5) of message 1; FALSE when message 1 times out.
# pos 92
field FB_DIF_ALM | message 1 status word bit 0x0400; cleared on MSG_TO1 | > |  | B |  |  | #
means Bit 0x0400 of the status word (bytes 4 and 5) of message 1; FALSE when message 1 times out.
# pos 93
field FB_DIF_SD | message 1 status word bit 0x0200; cleared on MSG_TO1 | > |  | B |  |  | #
means Bit 0x0200 of the status word (bytes 4 and 5) of message 1; FALSE when message 1 times out.
# pos 94
field POS_ERR_AL | message 1 status word bit 0x0100; cleared on MSG_TO1 | > |  | B |  |  | #
means Bit 0x0100 of the status word (bytes 4 and 5) of message 1; FALSE when message 1 times out.
# pos 95
field POS_ERR_SD | message 1 status word bit 0x0080; cleared on MSG_TO1 | > |  | B |  |  | #
means Bit 0x0080 of the status word (bytes 4 and 5) of message 1; FALSE when message 1 times out.
# pos 96
field DRV_FLT | message 1 status word bit 0x0020; cleared on MSG_TO1 | > |  | B |  |  | #
means Bit 0x0020 of the status word (bytes 4 and 5) of message 1; FALSE when message 1 times out.
# pos 97
field DEMAND_SD | message 1 status word bit 0x0008; cleared on MSG_TO1 | > |  | B |  |  | #
means Bit 0x0008 of the status word (bytes 4 and 5) of message 1; FALSE when message 1 times out.
# pos 98
field MZL_AL | message 1 status word bit 0x0004; cleared on MSG_TO1 | > |  | B |  |  | #
means Bit 0x0004 of the status word (bytes 4 and 5) of message 1; FALSE when message 1 times out.
# pos 99
field MZL_SD | message 1 status word bit 0x0002; cleared on MSG_TO1 | > |  | B |  |  | #
means Bit 0x0002 of the status word (bytes 4 and 5) of message 1; FALSE when message 1 times out.
# pos 100
field MZL_CAL_ST | calibration mode status of the device; message 7 bytes 2-3 | > |  | I |  |  | #
means Calibration status reported by the device: bytes 2 and 3 of message 7.
# pos 101
field CAL_CMPLT |  | > |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 102
field OP_STATUS | message 7 bytes 4-5 | > |  | I |  |  | #
means Operating status reported by the device: bytes 4 and 5 of message 7.
# pos 103
field POS_RNG_1 | message 8 word 1 bit 0x8000 | > |  | B |  |  | #
means Bit 0x8000 of the first error word (bytes 0 and 1) of message 8.
# pos 104
field POS_RNG_2 | message 8 word 1 bit 0x4000 | > |  | B |  |  | #
means Bit 0x4000 of the first error word (bytes 0 and 1) of message 8.
# pos 105
field EXC_FLT | message 8 word 1 bit 0x2000 | > |  | B |  |  | #
means Bit 0x2000 of the first error word (bytes 0 and 1) of message 8.
# pos 106
field DRV_OPEN | message 8 word 1 bit 0x1000 | > |  | B |  |  | #
means Bit 0x1000 of the first error word (bytes 0 and 1) of message 8.
# pos 107
field DRV_SHORT | message 8 word 1 bit 0x0800 | > |  | B |  |  | #
means Bit 0x0800 of the first error word (bytes 0 and 1) of message 8.
# pos 108
field CURR_FLT | message 8 word 1 bit 0x0400 | > |  | B |  |  | #
means Bit 0x0400 of the first error word (bytes 0 and 1) of message 8.
# pos 109
field AN_DMD_AL | message 8 word 1 bit 0x0200 | > |  | B |  |  | #
means Bit 0x0200 of the first error word (bytes 0 and 1) of message 8.
# pos 110
field DMD_TRK_AL | message 8 word 1 bit 0x0040 | > |  | B |  |  | #
means Bit 0x0040 of the first error word (bytes 0 and 1) of message 8.
# pos 111
field IN_V_ERR | message 8 word 1 bit 0x0020 | > |  | B |  |  | #
means Bit 0x0020 of the first error word (bytes 0 and 1) of message 8.
# pos 112
field INTERN_FLT | message 8 word 1 bit 0x0010 | > |  | B |  |  | #
means Bit 0x0010 of the first error word (bytes 0 and 1) of message 8.
# pos 113
field CO_SD | message 8 word 1 bit 0x0002 | > |  | B |  |  | #
means Bit 0x0002 of the first error word (bytes 0 and 1) of message 8.
# pos 114
field EXTERN_SD | message 8 word 1 bit 0x0001 | > |  | B |  |  | #
means Bit 0x0001 of the first error word (bytes 0 and 1) of message 8.
# pos 115
field TEMP_I_FLG | one time-out bit per message 2 to 8 | = |  | I |  | (2 0) | #
means Time-out bits of messages 2 to 8 (bit 0x02 message 2 up to 0x80 message 8): set once the message's age reaches `TIMEOUT2`, cleared by its next arrival.
# pos 116
field POSRDBK_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
means Raw value as taken from the receive buffer: the raw position word, bytes 0 and 1 of message 1; the output is derived from it.
# pos 117
field CURRDMD_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
means Raw value as taken from the receive buffer: the raw current demand word, bytes 2 and 3 of message 1; the output is derived from it.
# pos 118
field STATUS_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
means Raw value as taken from the receive buffer: the status word of message 1; the output is derived from it.
# pos 119
field ANPOS_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
means Raw value as taken from the receive buffer: the float of `ANALOG_DMD`; the output is derived from it.
# pos 120
field CODMD_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
means Raw value as taken from the receive buffer: the float of `COPEN_DMD`; the output is derived from it.
# pos 121
field POSN_DMD_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
means Raw value as taken from the receive buffer: the float of `POSN_DMD`; the output is derived from it.
# pos 122
field MAOUT_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
means Raw value as taken from the receive buffer: the float of `MA_OUT`; the output is derived from it.
# pos 123
field POSRB1_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
means Raw value as taken from the receive buffer: the float of `POS_RDBK_1`; the output is derived from it.
# pos 124
field POSRB2_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
means Raw value as taken from the receive buffer: the float of `POS_RDBK_2`; the output is derived from it.
# pos 125
field FB1AV_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
means Raw value as taken from the receive buffer: the float of `FDBK_V_1A`; the output is derived from it.
# pos 126
field FB2AV_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
means Raw value as taken from the receive buffer: the float of `FDBK_V_2A`; the output is derived from it.
# pos 127
field FB1BV_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
means Raw value as taken from the receive buffer: the float of `FDBK_V_1B`; the output is derived from it.
# pos 128
field FB2BV_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
means Raw value as taken from the receive buffer: the float of `FDBK_V_2B`; the output is derived from it.
# pos 129
field ACTOHMS_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
means Raw value as taken from the receive buffer: the word of `ACT_OHMS`; the output is derived from it.
# pos 130
field CALSTAT_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
means Raw value as taken from the receive buffer: the word of `MZL_CAL_ST`; the output is derived from it.
# pos 131
field OPSTAT_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
means Raw value as taken from the receive buffer: the word of `OP_STATUS`; the output is derived from it.
# pos 132
field ACTIVEPD_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
means Raw value as taken from the receive buffer: the word of `ACTIVE_DMD`; the output is derived from it.
# pos 133
field STERR1_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
means Raw value as taken from the receive buffer: the first error word of message 8; the output is derived from it.
# pos 134
field STERR2_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
means Raw value as taken from the receive buffer: the second error word of message 8; the output is derived from it.
# pos 135
field SDO_RD_T | identity read requested | = |  | I |  |  | #
means Identity read requested: set by `RD_ID_TRG` and at every network start, cleared by the identity process once the read has been done.
# pos 136
field SDO_1SHOT | identity read done for the current request | = |  | I |  |  | #
means Identity read done for the present request; cleared when `SDO_RD_T` is FALSE again.
# pos 137
field TEMP1_T | assembly of one read identity value | = |  | I |  |  | #
means The identity value being assembled from the four data bytes of an SDO answer.
# pos 138
field TEMP2_T |  | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 139
field TEMP3_T |  | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 140
field TEMP4_T |  | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
state
end

template CO_PXW DIST_IO1
description CANopen Digital Valve Positioner
about CANopen digital valve positioner interface (listed in a COPEN_NTW block's PDO group): every pass it sends the demand and command bits and decodes the device's eight messages (position and current feedback, states, temperatures, voltages, status words), with message time-outs; a task per port sends the seven parameter messages about every 750 ms, another reads drive and valve identity on request.
generator co_device::gen_co_device
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; the fast message is sent and all messages decoded once per pass, and the message ages count in it.
# pos 1
field CO_PXW_EN | block enable | : |  | B | TRUE |  | #
means Block enable: the block's code, and its share of the port's slow-message and identity tasks, run only while it, the network's enable and the network's ACTIVE are TRUE; a constant other than TRUE leaves the block without code.
# pos 2
field NODE_ID | node number of the device, 1 to 31 | < | NTCW | I |  |  | #
means The positioner's node number on the CANopen network (1 to 31; a constant or tunable limit above 31 ends the run with exit code 2): its sixteen PDO COB-ids and its SDO client follow from it when the network is initialised.
# pos 3
field RD_ID_TRG | identity read request | < | NTCW | B |  |  | #
means A TRUE value, while the port is open, requests one read of the identity (object 0x1018 sub-indexes 1 to 7); it is read again only after it has been FALSE. The identity is also read after every network initialisation.
# pos 4
field RD_ID_STAT | identity read status: seven 4-bit states | > |  | I |  | (-27 .) | #
means Identity read status, one 4-bit code per entry (sub-index 1 in bits 24-27 down to sub-index 7 in bits 0-3): 0 not read, 1 read, 2 aborted (or another answer), 3 no answer within 2 s. 0x1111111 after a full read.
# pos 5
field VENDOR_ID | identity output: vendor id | > |  | I |  |  | #
means The vendor id (object 0x1018 sub-index 1), 0 until read or after a failed read.
# pos 6
field PXW_PRODCD | identity output: drive product code | > |  | I |  |  | #
means The drive product code (object 0x1018 sub-index 2), 0 until read or after a failed read.
# pos 7
field PXW_REV | identity output: drive revision | > |  | I |  |  | #
means The drive revision number (object 0x1018 sub-index 3), 0 until read or after a failed read.
# pos 8
field PXW_SER | identity output: drive serial | > |  | I |  |  | #
means The drive serial number (object 0x1018 sub-index 4), 0 until read or after a failed read.
# pos 9
field VLV_PRODCD | identity output: valve product code | > |  | I |  |  | #
means The valve product code (object 0x1018 sub-index 5), 0 until read or after a failed read.
# pos 10
field VLV_REV | identity output: valve revision | > |  | I |  |  | #
means The valve revision number (object 0x1018 sub-index 6), 0 until read or after a failed read.
# pos 11
field VLV_SER | identity output: valve serial | > |  | I |  |  | #
means The valve serial number (object 0x1018 sub-index 7), 0 until read or after a failed read.
# pos 12
field TIMEOUT1 | time-out in ms of the fast message 1 | : |  | I | 10 |  | #
means Milliseconds (1 to 30000) without the fast message (message 1) after which `MSG_TO1` is set.
# pos 13
field MSG_TO1 | message 1 not received in time | > |  | B |  |  | #
means TRUE once message 1 has been missing for `TIMEOUT1` ms (position and current feedback then 0.0, the state booleans FALSE), and while the device's status bit 0x40 says so; FALSE again with a message 1 whose bit 0x40 is clear.
# pos 14
field NEW_MSG1 | message 1 received this pass | > |  | B |  |  | #
means TRUE on a pass when message 1 (position, current and status) has arrived since the previous pass.
# pos 15
field MSG1DRATE | average ms between messages 1 | > |  | A |  |  | #
means Mean interval between arrivals of message 1, in ms: (9 × previous + latest interval) / 10 at each arrival.
# pos 16
field MSG1ODATA | ms since the last message 1 | > |  | I |  |  | #
means Milliseconds since message 1 last arrived.
# pos 17
field MSG1IDOUT | COB-id of receive message 1 | > |  | I |  |  | #
means COB-id of received message 1 (0x180 + `NODE_ID`), set when the network is initialised.
# pos 18
field TIMEOUT2 | time-out in ms of the slow messages | : |  | I | 1000 |  | #
means Milliseconds (1 to 30000) without a slow message (messages 2 to 8) after which that message's outputs are set to 0.
# pos 19
field MSG_TO2 | a slow message not received in time | > |  | B |  |  | #
means TRUE while any of messages 2 to 6 has been missing for `TIMEOUT2` ms (7 and 8 do not count), and while the device's status bit 0x80 says so.
# pos 20
field NEW_MSG2 | message 2 received this pass | > |  | B |  |  | #
means TRUE on a pass when message 2 (electronics temperature and input current) has arrived since the previous pass.
# pos 21
field MSG2DRATE | average ms between messages 2 | > |  | A |  |  | #
means Mean interval between arrivals of message 2, in ms: (9 × previous + latest interval) / 10 at each arrival.
# pos 22
field MSG2ODATA | ms since the last message 2 | > |  | I |  |  | #
means Milliseconds since message 2 last arrived.
# pos 23
field MSG2IDOUT | COB-id of receive message 2 | > |  | I |  |  | #
means COB-id of received message 2 (0x280 + `NODE_ID`), set when the network is initialised.
# pos 24
field NEW_MSG3 | message 3 received this pass | > |  | B |  |  | #
means TRUE on a pass when message 3 (the two input voltages) has arrived since the previous pass.
# pos 25
field MSG3DRATE | average ms between messages 3 | > |  | A |  |  | #
means Mean interval between arrivals of message 3, in ms: (9 × previous + latest interval) / 10 at each arrival.
# pos 26
field MSG3ODATA | ms since the last message 3 | > |  | I |  |  | #
means Milliseconds since message 3 last arrived.
# pos 27
field MSG3IDOUT | COB-id of receive message 3 | > |  | I |  |  | #
means COB-id of received message 3 (0x380 + `NODE_ID`), set when the network is initialised.
# pos 28
field NEW_MSG4 | message 4 received this pass | > |  | B |  |  | #
means TRUE on a pass when message 4 (the two position readbacks) has arrived since the previous pass.
# pos 29
field MSG4DRATE | average ms between messages 4 | > |  | A |  |  | #
means Mean interval between arrivals of message 4, in ms: (9 × previous + latest interval) / 10 at each arrival.
# pos 30
field MSG4ODATA | ms since the last message 4 | > |  | I |  |  | #
means Milliseconds since message 4 last arrived.
# pos 31
field MSG4IDOUT | COB-id of receive message 4 | > |  | I |  |  | #
means COB-id of received message 4 (0x480 + `NODE_ID`), set when the network is initialised.
# pos 32
field NEW_MSG5 | message 5 received this pass | > |  | B |  |  | #
means TRUE on a pass when message 5 (the filtered current) has arrived since the previous pass.
# pos 33
field MSG5DRATE | average ms between messages 5 | > |  | A |  |  | #
means Mean interval between arrivals of message 5, in ms: (9 × previous + latest interval) / 10 at each arrival.
# pos 34
field MSG5ODATA | ms since the last message 5 | > |  | I |  |  | #
means Milliseconds since message 5 last arrived.
# pos 35
field MSG5IDOUT | COB-id of receive message 5 | > |  | I |  |  | #
means COB-id of received message 5 (0x1E0 + `NODE_ID`), set when the network is initialised.
# pos 36
field NEW_MSG6 | message 6 received this pass | > |  | B |  |  | #
means TRUE on a pass when message 6 (status words 0 to 3) has arrived since the previous pass.
# pos 37
field MSG6DRATE | average ms between messages 6 | > |  | A |  |  | #
means Mean interval between arrivals of message 6, in ms: (9 × previous + latest interval) / 10 at each arrival.
# pos 38
field MSG6ODATA | ms since the last message 6 | > |  | I |  |  | #
means Milliseconds since message 6 last arrived.
# pos 39
field MSG6IDOUT | COB-id of receive message 6 | > |  | I |  |  | #
means COB-id of received message 6 (0x2E0 + `NODE_ID`), set when the network is initialised.
# pos 40
field NEW_MSG7 | message 7 received this pass | > |  | B |  |  | #
means TRUE on a pass when message 7 (status words 4 to 7) has arrived since the previous pass.
# pos 41
field MSG7DRATE | average ms between messages 7 | > |  | A |  |  | #
means Mean interval between arrivals of message 7, in ms: (9 × previous + latest interval) / 10 at each arrival.
# pos 42
field MSG7ODATA | ms since the last message 7 | > |  | I |  |  | #
means Milliseconds since message 7 last arrived.
# pos 43
field MSG7IDOUT | COB-id of receive message 7 | > |  | I |  |  | #
means COB-id of received message 7 (0x3E0 + `NODE_ID`), set when the network is initialised.
# pos 44
field NEW_MSG8 | message 8 received this pass | > |  | B |  |  | #
means TRUE on a pass when message 8 (status words 8 to 10) has arrived since the previous pass.
# pos 45
field MSG8DRATE | average ms between messages 8 | > |  | A |  |  | #
means Mean interval between arrivals of message 8, in ms: (9 × previous + latest interval) / 10 at each arrival.
# pos 46
field MSG8ODATA | ms since the last message 8 | > |  | I |  |  | #
means Milliseconds since message 8 last arrived.
# pos 47
field MSG8IDOUT | COB-id of receive message 8 | > |  | I |  |  | #
means COB-id of received message 8 (0x4E0 + `NODE_ID`), set when the network is initialised.
# pos 48
field MSG9IDOUT | COB-id of sent message 1 | > |  | I |  |  | #
means COB-id of sent message 1 (0x200 + `NODE_ID`; demand, command bits and auto-detection request, sent every pass), set when the network is initialised.
# pos 49
field MSG10IDOUT | COB-id of sent message 2 | > |  | I |  |  | #
means COB-id of sent message 2 (0x300 + `NODE_ID`; tracking alarm and shutdown limits), set when the network is initialised.
# pos 50
field MSG11IDOUT | COB-id of sent message 3 | > |  | I |  |  | #
means COB-id of sent message 3 (0x400 + `NODE_ID`; dual-resolver difference limits), set when the network is initialised.
# pos 51
field MSG12IDOUT | COB-id of sent message 4 | > |  | I |  |  | #
means COB-id of sent message 4 (0x500 + `NODE_ID`; tracking alarm and shutdown delays), set when the network is initialised.
# pos 52
field MSG13IDOUT | COB-id of sent message 5 | > |  | I |  |  | #
means COB-id of sent message 5 (0x260 + `NODE_ID`; dual-resolver difference mode), set when the network is initialised.
# pos 53
field MSG14IDOUT | COB-id of sent message 6 | > |  | I |  |  | #
means COB-id of sent message 6 (0x360 + `NODE_ID`; motor position-error limits), set when the network is initialised.
# pos 54
field MSG15IDOUT | COB-id of sent message 7 | > |  | I |  |  | #
means COB-id of sent message 7 (0x460 + `NODE_ID`; shaft position-error limits), set when the network is initialised.
# pos 55
field MSG16IDOUT | COB-id of sent message 8 | > |  | I |  |  | #
means COB-id of sent message 8 (0x560 + `NODE_ID`; the four position-error delays), set when the network is initialised.
# pos 56
field DEMAND |  | < | NTCW | A |  |  | #
means Position demand in percent, sent every pass as a 16-bit count: 2500 at 0 %, 62500 at 100 % (600 per percent), 0 below −4.16 %, 65535 above 105 %.
# pos 57
field PXW |  | > |  | A |  |  | #
means Copy of `DEMAND` on every pass.
# pos 58
field SD | shutdown | < | NTCW | B |  |  | #
means Shutdown command to the device (bit 0x01 of the command byte, sent every pass).
# pos 59
field SD_POS |  | < | NTCW | B |  |  | #
means Position shutdown command to the device (bit 0x02 of the command byte, sent every pass).
# pos 60
field RESET | alarm reset | < | NTCW | B |  |  | #
means Alarm reset command to the device (bit 0x04 of the command byte, sent every pass).
# pos 61
field ANALOG_PD | analog demand primary | < | NTCW | B |  |  | #
means Analog demand is primary command to the device (bit 0x08 of the command byte, sent every pass).
# pos 62
field USE_A_BKUP | analog demand as backup | < | NTCW | B |  |  | #
means Use the analog demand as backup command to the device (bit 0x10 of the command byte, sent every pass).
# pos 63
field TRK_ALM_LM | tracking error alarm limit | < | NTCW | A |  |  | #
means Tracking-error alarm limit, sent by the port's slow-message task (about every 750 ms) as a float.
# pos 64
field TRK_ALM_TM | tracking error alarm delay in s | < | NTCW | A |  |  | #
means Tracking-error alarm delay in seconds, sent by the port's slow-message task (about every 750 ms) in whole milliseconds.
# pos 65
field TRK_SD_LIM | tracking error shutdown limit | < | NTCW | A |  |  | #
means Tracking-error shutdown limit, sent by the port's slow-message task (about every 750 ms) as a float.
# pos 66
field TRK_SD_TM | tracking error shutdown delay in s | < | NTCW | A |  |  | #
means Tracking-error shutdown delay in seconds, sent by the port's slow-message task (about every 750 ms) in whole milliseconds.
# pos 67
field UPDATE_TRK | overwrite the tracking check values in the device | : |  | B |  |  | #
means TRUE tells the device to overwrite its tracking check values with the ones sent (bit 0x20 of the command byte).
# pos 68
field RES_MX_DF1 | dual-resolver difference alarm limit | < | NTCW | A |  |  | #
means Dual-resolver difference alarm limit, sent by the port's slow-message task (about every 750 ms) as a float.
# pos 69
field RES_MX_DF2 | dual-resolver difference shutdown limit | < | NTCW | A |  |  | #
means Dual-resolver difference shutdown limit, sent by the port's slow-message task (about every 750 ms) as a float.
# pos 70
field RES_ER_MD | dual-resolver difference mode, 0 to 2 | < | NTCW | I | 2 |  | #
means Dual-resolver difference mode (0 to 2), sent by the port's slow-message task (about every 750 ms).
# pos 71
field UPDATE_RES | overwrite the dual-resolver parameters | : |  | B |  |  | #
means TRUE tells the device to overwrite its dual-resolver parameters (bit 0x40 of the command byte).
# pos 72
field PE_M_ALLIM |  | < | NTCW | A |  |  | #
means Position-error alarm limit of the motor, sent by the port's slow-message task (about every 750 ms) as a float.
# pos 73
field PE_M_ALTM |  | < | NTCW | A |  |  | #
means Position-error alarm delay of the motor in seconds, sent by the port's slow-message task (about every 750 ms) in whole milliseconds.
# pos 74
field PE_M_SDLIM |  | < | NTCW | A |  |  | #
means Position-error shutdown limit of the motor, sent by the port's slow-message task (about every 750 ms) as a float.
# pos 75
field PE_M_SDTM |  | < | NTCW | A |  |  | #
means Position-error shutdown delay of the motor in seconds, sent by the port's slow-message task (about every 750 ms) in whole milliseconds.
# pos 76
field PE_S_ALLIM |  | < | NTCW | A |  |  | #
means Position-error alarm limit of the shaft, sent by the port's slow-message task (about every 750 ms) as a float.
# pos 77
field PE_S_ALTM |  | < | NTCW | A |  |  | #
means Position-error alarm delay of the shaft in seconds, sent by the port's slow-message task (about every 750 ms) in whole milliseconds.
# pos 78
field PE_S_SDLIM |  | < | NTCW | A |  |  | #
means Position-error shutdown limit of the shaft, sent by the port's slow-message task (about every 750 ms) as a float.
# pos 79
field PE_S_SDTM |  | < | NTCW | A |  |  | #
means Position-error shutdown delay of the shaft in seconds, sent by the port's slow-message task (about every 750 ms) in whole milliseconds.
# pos 80
field UPDATE_PE |  | : |  | B |  |  | #
means TRUE tells the device to overwrite its position-error parameters (bit 0x80 of the command byte).
# pos 81
field AUTODET_RQ | auto-detection request | < | NTCW | B |  |  | #
means Auto-detection request to the device (byte 3 of the fast message, 1 while TRUE).
# pos 82
field POS_FDBK |  | > |  | A |  |  | #
means Position feedback in percent, from message 1: (count − 2500) / 600; 0.0 after `MSG_TO1`.
# pos 83
field CUR_FDBK | actuator current , 2500 = -40 / 62500 = +40 | > |  | A |  |  | #
means Actuator current in amperes, from message 1: 2500 counts −40 A, 62500 counts +40 A; 0.0 after `MSG_TO1`.
# pos 84
field PXW_SD | device state: shutdown | > |  | B |  |  | #
means Device shutdown (bit 0x01 of message 1's status byte); FALSE after `MSG_TO1`.
# pos 85
field PXW_SD_POS |  | > |  | B |  |  | #
means Device shutdown position (bit 0x02 of message 1's status byte); FALSE after `MSG_TO1`.
# pos 86
field PXW_SD_SYS | device state: shutdown system | > |  | B |  |  | #
means Device system shutdown (bit 0x04 of message 1's status byte); FALSE after `MSG_TO1`.
# pos 87
field PXW_SD_INT | device state: internal shutdown | > |  | B |  |  | #
means Device internal shutdown (bit 0x08 of message 1's status byte); FALSE after `MSG_TO1`.
# pos 88
field PXW_AL | device state: alarm | > |  | B |  |  | #
means Device alarm (bit 0x10 of message 1's status byte); FALSE after `MSG_TO1`.
# pos 89
field PWRUPRST | device state: power-up reset | > |  | B |  |  | #
means Device power-up reset (bit 0x20 of message 1's status byte); FALSE after `MSG_TO1`.
# pos 90
field DRVR_TEMP | electronics temperature | > |  | A |  |  | #
means Electronics temperature reported by the device (message 2); 0.0 after its time-out.
# pos 91
field INPUT_CUR | input current | > |  | A |  |  | #
means Input current reported by the device (message 2); 0.0 after its time-out.
# pos 92
field INPT1_VOLT | input voltage 1 | > |  | A |  |  | #
means Input voltage 1 reported by the device (message 3); 0.0 after its time-out.
# pos 93
field INPT2_VOLT | input voltage 2 | > |  | A |  |  | #
means Input voltage 2 reported by the device (message 3); 0.0 after its time-out.
# pos 94
field POS_RDBK_1 |  | > |  | A |  |  | #
means Position readback 1 (message 4); 0.0 after its time-out.
# pos 95
field POS_RDBK_2 |  | > |  | A |  |  | #
means Position readback 2 (message 4); 0.0 after its time-out.
# pos 96
field CUR_FDBK_F | filtered current | > |  | A |  |  | #
means Filtered current feedback (message 5); 0.0 after its time-out.
# pos 97
field STERR0 | 16-bit status word 0 of the device | > |  | I |  |  | #
means Status word 0 of the device (16 bits, message 6); 0 after its time-out.
# pos 98
field STERR1 | 16-bit status word 1 of the device | > |  | I |  |  | #
means Status word 1 of the device (16 bits, message 6); 0 after its time-out.
# pos 99
field STERR2 | 16-bit status word 2 of the device | > |  | I |  |  | #
means Status word 2 of the device (16 bits, message 6); 0 after its time-out.
# pos 100
field STERR3 | 16-bit status word 3 of the device | > |  | I |  |  | #
means Status word 3 of the device (16 bits, message 6); 0 after its time-out.
# pos 101
field STERR4 | 16-bit status word 4 of the device | > |  | I |  |  | #
means Status word 4 of the device (16 bits, message 7); 0 after its time-out.
# pos 102
field STERR5 | 16-bit status word 5 of the device | > |  | I |  |  | #
means Status word 5 of the device (16 bits, message 7); 0 after its time-out.
# pos 103
field STERR6 | 16-bit status word 6 of the device | > |  | I |  |  | #
means Status word 6 of the device (16 bits, message 7); 0 after its time-out.
# pos 104
field STERR7 | 16-bit status word 7 of the device | > |  | I |  |  | #
means Status word 7 of the device (16 bits, message 7); 0 after its time-out.
# pos 105
field STERR8 | 16-bit status word 8 of the device | > |  | I |  |  | #
means Status word 8 of the device (16 bits, message 8); 0 after its time-out.
# pos 106
field STERR9 | 16-bit status word 9 of the device | > |  | I |  |  | #
means Status word 9 of the device (16 bits, message 8); 0 after its time-out.
# pos 107
field STERR10 | 16-bit status word 10 of the device | > |  | I |  |  | #
means Status word 10 of the device (16 bits, message 8); 0 after its time-out.
# pos 108
field TEMP1_T | scratch word | = |  | I |  |  | #
means The value of the last identity answer (4 bytes).
# pos 109
field TEMP2_T | scratch word | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 110
field TEMP3_T | scratch word | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 111
field TEMP4_T | scratch word | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 112
field T_DATA_1A | bytes 0 to 3 of receive message 1 as one 32-bit word | = |  | I |  |  | #
means Bytes 0 to 3 of the last message 1, as one 32-bit word (little-endian), copied with interrupts masked.
# pos 113
field T_DATA_2A | bytes 0 to 3 of receive message 2 as one 32-bit word | = |  | I |  |  | #
means Bytes 0 to 3 of the last message 2, as one 32-bit word (little-endian), copied with interrupts masked.
# pos 114
field T_DATA_3A | bytes 0 to 3 of receive message 3 as one 32-bit word | = |  | I |  |  | #
means Bytes 0 to 3 of the last message 3, as one 32-bit word (little-endian), copied with interrupts masked.
# pos 115
field T_DATA_4A | bytes 0 to 3 of receive message 4 as one 32-bit word | = |  | I |  |  | #
means Bytes 0 to 3 of the last message 4, as one 32-bit word (little-endian), copied with interrupts masked.
# pos 116
field T_DATA_5A | bytes 0 to 3 of receive message 5 as one 32-bit word | = |  | I |  |  | #
means Bytes 0 to 3 of the last message 5, as one 32-bit word (little-endian), copied with interrupts masked.
# pos 117
field T_DATA_6A | bytes 0 to 3 of receive message 6 as one 32-bit word | = |  | I |  |  | #
means Bytes 0 to 3 of the last message 6, as one 32-bit word (little-endian), copied with interrupts masked.
# pos 118
field T_DATA_7A | bytes 0 to 3 of receive message 7 as one 32-bit word | = |  | I |  |  | #
means Bytes 0 to 3 of the last message 7, as one 32-bit word (little-endian), copied with interrupts masked.
# pos 119
field T_DATA_8A | bytes 0 to 3 of receive message 8 as one 32-bit word | = |  | I |  |  | #
means Bytes 0 to 3 of the last message 8, as one 32-bit word (little-endian), copied with interrupts masked.
# pos 120
field T_DATA_1B | bytes 4 to 7 of receive message 1 | = |  | I |  |  | #
means Bytes 4 to 7 of the last message 1, as one 32-bit word.
# pos 121
field T_DATA_2B | bytes 4 to 7 of receive message 2 | = |  | I |  |  | #
means Bytes 4 to 7 of the last message 2, as one 32-bit word.
# pos 122
field T_DATA_3B | bytes 4 to 7 of receive message 3 | = |  | I |  |  | #
means Bytes 4 to 7 of the last message 3, as one 32-bit word.
# pos 123
field T_DATA_4B | bytes 4 to 7 of receive message 4 | = |  | I |  |  | #
means Bytes 4 to 7 of the last message 4, as one 32-bit word.
# pos 124
field T_DATA_5B | bytes 4 to 7 of receive message 5 | = |  | I |  |  | #
means Bytes 4 to 7 of the last message 5, as one 32-bit word.
# pos 125
field T_DATA_6B | bytes 4 to 7 of receive message 6 | = |  | I |  |  | #
means Bytes 4 to 7 of the last message 6, as one 32-bit word.
# pos 126
field T_DATA_7B | bytes 4 to 7 of receive message 7 | = |  | I |  |  | #
means Bytes 4 to 7 of the last message 7, as one 32-bit word.
# pos 127
field T_DATA_8B | bytes 4 to 7 of receive message 8 | = |  | I |  |  | #
means Bytes 4 to 7 of the last message 8, as one 32-bit word.
# pos 128
field SDO_RD_T | identity read state: request | = |  | I |  |  | #
means Identity read requested: set by the network initialisation and by `RD_ID_TRG`, cleared by the identity task after the read.
# pos 129
field SDO_1SHOT | identity read state: one-shot mark | = |  | I |  |  | #
means TRUE once the requested identity read has been made, so that a held request reads only once.
# pos 130
field TEMP_I_FLG | one bit per slow receive message timed out | = |  | I |  | (2 .) | #
means Time-out bits of the slow messages: bit k−1 set once message k (2 to 8) has been missing for `TIMEOUT2`, cleared when it arrives; bits of messages 2 to 6 make `MSG_TO2` TRUE.
state
end

template CO_SDO DIST_IO1
description Send/receive an Expedited SDO message
about CANopen SDO client for one object of one node on the COPEN_NTW that lists it: a rising download trigger writes up to 4 data bytes packed from its write channels to INDEX/SUB_INDEX of node NODE_ID (expedited), a rising upload trigger reads the object and unpacks the reply into its read channels. Transfers go through the port's SDO client, one at a time per node; STATUS reports the outcome.
generator can_msg::gen_co_sdo
prepass assign_can_msg_channel_rate_group rates 10
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; its channel blocks take the same group.
# pos 1
field ENABLE | block enable; "tunable or configurable" | : |  | B | TRUE |  | #
means Block enable: connected, the block's code runs only while it is TRUE; a constant other than TRUE leaves the block without code.
# pos 2
field DN_TRIG | download request on rising edge | < | NTCW | B | FALSE |  | #
means Download request: on its rising edge (while no request is held in `TRIG_T`) the write channels are sent to the object. Neither trigger connected: the block has no code.
# pos 3
field UP_TRIG | upload request on rising edge | < | NTCW | B | FALSE |  | #
means Upload request: on its rising edge (while no request is held in `TRIG_T`) the object is read.
# pos 4
field TRIG_T | TRUE from a request until the triggers are released | = |  | B |  |  | #
means Request lock: TRUE from a request until the connected triggers are all FALSE again, which also sets `STATUS` back to 0; one request per rising edge.
# pos 5
field NODE_ID | required, range 1..127; server node | < | NTCW | I |  | (1 127) | !
means Node id (1 to 127) of the SDO server addressed; the network set-up gives the block its SDO client on that node (requests to 0x600 + id, answers from 0x580 + id).
# pos 6
field INDEX | range 0..65535; object index | < | NTCW | I | 0 | (0 65535) | #
means Index of the object read or written (0 to 65535).
# pos 7
field SUB_INDEX | range 0..255; object sub-index | < | NTCW | I | 0 | (0 255) | #
means Sub-index of the object read or written (0 to 255).
# pos 8
field CAN_ID_OUT | request COB-id 0x600 + NODE_ID | > |  | I |  |  | #
means COB-id of the block's requests, 0x600 + `NODE_ID`, set when the network is opened.
# pos 9
field SENT | TRUE for one pass after a request was sent | > |  | B |  |  | #
means TRUE for one pass after a request was sent.
# pos 10
field NEW_MSG | TRUE for one pass after a matching reply | > |  | B |  |  | #
means TRUE for one pass after a reply for this object (index and sub-index match) arrived.
# pos 11
field STATUS | 0 OK, 1 reply expected, 2 data error, 3 abort | > |  | I |  |  | #
means 1 while a reply is awaited, 0 when the download was confirmed or the upload reply unpacked (and after the triggers are released), 2 for an upload reply it cannot take (a segmented one, or one whose data length is not the read channels'), 3 for an abort, also the client's abort when the node does not answer within 1000 ms.
# pos 12
field TDATA1 | reply bytes 0-3 | = |  | I |  |  | #
means Bytes 0 to 3 of the last reply (command byte, index, sub-index), byte 0 lowest.
# pos 13
field TDATA2 | reply bytes 4-7 | = |  | I |  |  | #
means Bytes 4 to 7 of the last reply (the data), byte 4 lowest; the read channels are unpacked from it.
# pos 14
field NEW_DATA | a reply arrived this pass | = |  | B |  |  | #
means TRUE on a pass on which a reply arrived.
# pos 15
group RPTw | download data channels | | | | | | | 1 | 9999
  means The download data channels, packed in list order from data byte 4, least significant bit first (at most 4 bytes, ending on a byte boundary, else the run ends with exit code 2). At least one is required.
  field DATATXC_ |  | : |  | C |  |  | #
  means Comment text; no code.
  field DATA_TX_ |  | : |  | C |  |  | #
  means Name of a WRITE_A, WRITE_I, WR_BYTE or WRITE_B block; a name that is no block is passed over.
endgroup
# pos 16
group RPTr | upload data channels | | | | | | | 1 | 9999
  means The upload data channels, unpacked in list order from data byte 4 (at most 4 bytes, each READ_I of whole bytes, else the run ends with exit code 2). At least one is required.
  field DATARXC_ |  | : |  | C |  |  | #
  means Comment text; no code.
  field DATA_RX_ |  | : |  | C |  |  | #
  means Name of a READ_A, READ_I, READ_BYTE or READ_B block; a name that is no block is passed over.
endgroup
state
end

template CO_ULVAR DIST_IO1
description CANopen Gas Metering Valve
about CANopen gas metering valve on a COPEN_NTW: the controller sends the flow demand (litres per hour) and the gas properties on every pass; the valve's three messages, each with its own time-out, give its position, gas pressures and temperature, desired and calculated flow and its status and fault bits. The identity is read over SDO by the port's identity process.
generator co_device::gen_co_device
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in, in milliseconds: the period P by which the data ages grow and with which the command message goes out.
# pos 1
field CO_UV_EN | block enable, used only inside the generated enable tests | : |  | B | TRUE |  | #
means Block enable, tested at run time: the block code, the command message and the identity read run only while it is TRUE. A constant FALSE still writes the block's code, which then never runs.
# pos 2
field NODE_ID | required, range 1..31; valve node id | < | NTCW | I |  | (1 31) | !
means The valve's node id (1 to 31): its SDO COB-ids (0x600 and 0x580 plus the id) and message COB-ids follow from it. A constant or tunable limit above 31 ends the run with exit code 2; a value from another block gives a warning.
# pos 3
field RD_ID_TRG | identity read on a FALSE-to-TRUE edge | < | NTCW | B | FALSE |  | #
means Identity read request: while it is TRUE and the network is open the port's identity process reads sub-indexes 1 to 4 of the valve's object 0x1018 once; a new read needs it FALSE for a pass of that process (200 ms). The identity is also read after every network start.
# pos 4
field RD_ID_STAT | identity status and values | > |  | I |  |  | #
means Status of the identity read, one 4-bit code per sub-index (bits 12 to 15 vendor id, 8 to 11 product code, 4 to 7 revision, 0 to 3 serial number): 0 not yet read, 1 read, 2 another answer (an abort), 3 no answer within 2 s; 0x1111 after a good read.
# pos 5
field VENDOR_ID | identity status and values | > |  | I |  |  | #
means Vendor id from the valve's identity object (sub-index 1); 0 when the read failed.
# pos 6
field PRODUCT_ID | identity status and values | > |  | I |  |  | #
means Product code from the identity object (sub-index 2); 0 when the read failed.
# pos 7
field REV_NUM | identity status and values | > |  | I |  |  | #
means Revision number from the identity object (sub-index 3); 0 when the read failed.
# pos 8
field SER_NUM | identity status and values | > |  | I |  |  | #
means Serial number from the identity object (sub-index 4); 0 when the read failed.
# pos 9
field TIMEOUT1 | range 1..30000 ms; time-out of message 1 | : |  | I | 250 | (1 30000) | #
means Milliseconds without received message 1 after which `MSG_TO1` is set.
# pos 10
field MSG_TO1 | message 1 not received within TIMEOUT1 | > |  | B |  |  | #
means Time-out of message 1: set once `MSG1ODATA` reaches `TIMEOUT1` (`ACTUAL_POS`, `DES_POS`, `ABS_FGP_IN`, `DELTA_FGP` and `FUEL_TEMP` then go to 0.0); cleared by the next message 1.
# pos 11
field NEW_MSG1 | message 1 received this pass | > |  | B |  |  | #
means TRUE on a pass on which received message 1 arrived.
# pos 12
field MSG1DRATE | mean interval between arrivals of message 1, ms | > |  | A |  |  | #
means Mean interval between arrivals of message 1, in milliseconds (new interval weighted 0.1).
# pos 13
field MSG1ODATA | ms since the last arrival of message 1 | > |  | I |  |  | #
means Milliseconds since message 1 last arrived: 0 on the pass that took it, then growing by P.
# pos 14
field MSG1IDOUT | COB-id of received message 1 | > |  | I |  |  | #
means COB-id of received message 1, 0x180 + `NODE_ID`, set at every network start.
# pos 15
field TIMEOUT2 | range 1..30000 ms; time-out of message 2 | : |  | I | 250 | (1 30000) | #
means Milliseconds without received message 2 after which `MSG_TO2` is set.
# pos 16
field MSG_TO2 | message 2 not received within TIMEOUT2 | > |  | B |  |  | #
means Time-out of message 2: set once `MSG2ODATA` reaches `TIMEOUT2` (`DES_FLOW` and `CALC_FLOW` then go to 0.0); cleared by the next message 2.
# pos 17
field NEW_MSG2 | message 2 received this pass | > |  | B |  |  | #
means TRUE on a pass on which received message 2 arrived.
# pos 18
field MSG2DRATE | mean interval between arrivals of message 2, ms | > |  | A |  |  | #
means Mean interval between arrivals of message 2, in milliseconds (new interval weighted 0.1).
# pos 19
field MSG2ODATA | ms since the last arrival of message 2 | > |  | I |  |  | #
means Milliseconds since message 2 last arrived: 0 on the pass that took it, then growing by P.
# pos 20
field MSG2IDOUT | COB-id of received message 2 | > |  | I |  |  | #
means COB-id of received message 2, 0x280 + `NODE_ID`, set at every network start.
# pos 21
field TIMEOUT3 | range 1..30000 ms; time-out of message 3 | : |  | I | 500 | (1 30000) | #
means Milliseconds without received message 3 after which `MSG_TO3` is set.
# pos 22
field MSG_TO3 | message 3 not received within TIMEOUT3 | > |  | B |  |  | #
means Time-out of message 3: set once `MSG3ODATA` reaches `TIMEOUT3` (all 27 status and fault bits then go to FALSE); cleared by the next message 3.
# pos 23
field NEW_MSG3 | message 3 received this pass | > |  | B |  |  | #
means TRUE on a pass on which received message 3 arrived.
# pos 24
field MSG3DRATE | mean interval between arrivals of message 3, ms | > |  | A |  |  | #
means Mean interval between arrivals of message 3, in milliseconds (new interval weighted 0.1).
# pos 25
field MSG3ODATA | ms since the last arrival of message 3 | > |  | I |  |  | #
means Milliseconds since message 3 last arrived: 0 on the pass that took it, then growing by P.
# pos 26
field MSG3IDOUT | COB-id of received message 3 | > |  | I |  |  | #
means COB-id of received message 3, 0x380 + `NODE_ID`, set at every network start.
# pos 27
field MSG4IDOUT | COB-id of the command message | > |  | I |  |  | #
means COB-id of the command message, 0x200 + `NODE_ID`, set at every network start.
# pos 28
field DEMAND | flow demand l/s | < | NTCW | A |  | (0.0 1169744.78194) | !
means Flow demand in litres per second, sent on every pass in bytes 4 to 7 of the command message as litres per hour (x 3600, truncated; a negative demand sends 0, one beyond 32 bits 4294967295); 0 while `SD` is TRUE.
# pos 29
field SPEC_GRVTY | range 0.0..2.0; specific gravity of the gas | < | NTCW | A | 0.0 | (0.0 2.0) | #
means Specific gravity of the gas (0.0 to 2.0), sent times 10000 in bytes 0 and 1 of the command message (held within 0 to 65535).
# pos 30
field SPEC_HEATS | range 0.0..2.0; ratio of specific heats | < | NTCW | A | 0.0 | (0.0 2.0) | #
means Ratio of specific heats of the gas (0.0 to 2.0), sent times 10000 in bytes 2 and 3 of the command message (held within 0 to 65535).
# pos 31
field SD | shutdown: demand sent as 0 | < | NTCW | B | FALSE |  | #
means Shutdown: while TRUE the flow demand is sent as 0 (the gas properties still go out).
# pos 32
field CO_ULVAR | demand display ; main output named like the template | > |  | A |  |  | #
means Copy of `DEMAND` in litres per second, on every pass, for display.
# pos 33
field ACTUAL_POS |  | > |  | A |  |  | #
means Valve position in percent: byte 0 of message 1 x 0.4.
# pos 34
field DES_POS |  | > |  | A |  |  | #
means Desired valve position in percent: byte 1 of message 1 x 0.4.
# pos 35
field ABS_FGP_IN | gas pressure kPa | > |  | A |  |  | #
means Gas pressure in kPa: bytes 2 and 3 of message 1 x 0.1.
# pos 36
field DELTA_FGP | pressure difference | > |  | A |  |  | #
means Gas pressure difference: bytes 4 and 5 of message 1 x 0.1.
# pos 37
field FUEL_TEMP | gas temperature | > |  | A |  |  | #
means Gas temperature in degrees C: byte 6 of message 1 minus 40.
# pos 38
field DES_FLOW | desired flow | > |  | A |  |  | #
means Desired flow in litres per second: the unsigned 32-bit litres per hour of bytes 0 to 3 of message 2, divided by 3600.
# pos 39
field CALC_FLOW | calculated flow | > |  | A |  |  | #
means Calculated flow in litres per second: the unsigned 32-bit litres per hour of bytes 4 to 7 of message 2, divided by 3600.
# pos 40
field STATUS_OK | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x01 of byte 0; FALSE when message 3 times out.
# pos 41
field HOLD_POS | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x02 of byte 0, taken only while `MSG_TO3` is FALSE (so the first message after a time-out leaves it FALSE); FALSE when message 3 times out.
# pos 42
field NO_PRESS | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x04 of byte 0; FALSE when message 3 times out.
# pos 43
field NO_FLOW | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x08 of byte 0; FALSE when message 3 times out.
# pos 44
field FLOW_LMTD | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x10 of byte 0; FALSE when message 3 times out.
# pos 45
field POS_ERR | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x20 of byte 0; FALSE when message 3 times out.
# pos 46
field CPUTEMP_HI | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x40 of byte 0; FALSE when message 3 times out.
# pos 47
field CT_SNR_FLT | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x01 of byte 1 or of byte 2; FALSE when message 3 times out.
# pos 48
field GT_SNR_FLT | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x02 of byte 1 or of byte 2; FALSE when message 3 times out.
# pos 49
field DP_SNR_FLT | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x04 of byte 1 or of byte 2; FALSE when message 3 times out.
# pos 50
field GP_SNR_FLT | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x08 of byte 1 or of byte 2; FALSE when message 3 times out.
# pos 51
field CC_SNR_FLT | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x10 of byte 1 or of byte 2; FALSE when message 3 times out.
# pos 52
field PS_SNR_FLT | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x80 of byte 1 or of byte 2; FALSE when message 3 times out.
# pos 53
field BATT_LO | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x01 of byte 4; FALSE when message 3 times out.
# pos 54
field BATT_HI | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x10 of byte 4; FALSE when message 3 times out.
# pos 55
field FGT_LO_ERR | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x02 of byte 4; FALSE when message 3 times out.
# pos 56
field FGT_HI_ERR | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x20 of byte 4; FALSE when message 3 times out.
# pos 57
field DP_LO_ERR | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x04 of byte 4; FALSE when message 3 times out.
# pos 58
field DP_HI_ERR | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x40 of byte 4; FALSE when message 3 times out.
# pos 59
field FGP_LO_ERR | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x08 of byte 4; FALSE when message 3 times out.
# pos 60
field FGP_HI_ERR | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x80 of byte 4; FALSE when message 3 times out.
# pos 61
field UV_INT_FLT | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x02 or 0x80 of byte 5; FALSE when message 3 times out.
# pos 62
field UV_SHUTDN | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x40 of byte 5; FALSE when message 3 times out.
# pos 63
field DEMAND_FLT | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x10 of byte 5; FALSE when message 3 times out.
# pos 64
field AN_DMD_FLT | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x10 or 0x20 of byte 3; FALSE when message 3 times out.
# pos 65
field PWMDMD_FLT | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x40 or 0x80 of byte 3; FALSE when message 3 times out.
# pos 66
field KEY_STATE | status/fault bit of message 3 | > |  | B |  |  | #
means Status or fault bit of message 3: bit 0x02 of byte 6; FALSE when message 3 times out.
# pos 67
field TEMP1_T | command assembly word | = |  | I |  |  | #
means Command word of bytes 0 to 3 (specific gravity and ratio of specific heats), assembled on every pass; the identity process also assembles each identity value in it.
# pos 68
field TEMP2_T | command assembly word | = |  | I |  |  | #
means Command word of bytes 4 to 7 (flow demand in litres per hour), assembled on every pass.
# pos 69
field T_DATA_1 | raw word of received message 1 | = |  | I |  |  | #
means Raw word of bytes 0 to 3 of received message 1 (lowest byte first), taken when the message arrives.
# pos 70
field T_DATA_2 | raw word of received message 1 | = |  | I |  |  | #
means Raw word of bytes 4 to 7 of received message 1 (lowest byte first), taken when the message arrives.
# pos 71
field T_DATA_3 | raw word of received message 2 | = |  | I |  |  | #
means Raw word of bytes 0 to 3 of received message 2 (lowest byte first), taken when the message arrives.
# pos 72
field T_DATA_4 | raw word of received message 2 | = |  | I |  |  | #
means Raw word of bytes 4 to 7 of received message 2 (lowest byte first), taken when the message arrives.
# pos 73
field T_DATA_5 | raw word of received message 3 | = |  | I |  |  | #
means Raw word of bytes 0 to 3 of received message 3 (lowest byte first), taken when the message arrives.
# pos 74
field T_DATA_6 | raw word of received message 3 | = |  | I |  |  | #
means Raw word of bytes 4 to 7 of received message 3 (lowest byte first), taken when the message arrives.
# pos 75
field SDO_RD_T | identity read request | = |  | I |  |  | #
means Identity read requested: set by `RD_ID_TRG` and at every network start, cleared by the identity process once the read has been done.
# pos 76
field SDO_1SHOT | identity read one-shot | = |  | I |  |  | #
means Identity read done for the present request; cleared when `SDO_RD_T` is FALSE again.
state
end

template CO_ZK4410 DIST_IO1
description CANopen Ignition Coil Controller
about CANopen ignition-coil controller (ZK4410) on a COPEN_NTW: 16 coil outputs, two current profiles each, set by its COIL_CNFG blocks; three status PDOs in, one command PDO out, identity and profiles over SDO. Refused: its SDO routine exists only for the 565 and 5553 controller families, so an application with one ends with "ERROR:CO_ZK4410 is only supported for the 565 and 5553 platforms." (exit code 2).
generator gen_co_zk4410
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block is placed in, in milliseconds: the period of its status and command code and the step of its SDO timer `TIMER_T`.
# pos 1
field ENABLE | block enable | < | NTCW | B | TRUE |  | #
means Block enable: the device's code runs while it is TRUE; a constant other than TRUE gives the device no PDOs on the port and no code.
# pos 2
field NODE_ID | required, ; device node id | < | NTCW | I |  |  | !
means The device's CANopen node id (1 to 127): its SDO COB-ids (0x600 and 0x580 plus the id) and PDO COB-ids follow from it. Two devices with one id on a port, or a tunable id limited above 127, end the run with exit code 2.
# pos 3
field RD_ID_TRG | edge: read the identity again | < | NTCW | B | FALSE |  | #
means On its rising edge the device's identity is read again (it is read once after start and after every network restart).
# pos 4
field SYNC_SKIP | SYNC multiplier of the command PDO | < | NTCW | I | 1 |  | #
means Transmission type of the command PDO: sent every `SYNC_SKIP` SYNCs (connected: held within 1 to 240 on every pass).
# pos 5
field SD | shut the coil outputs down | < | NTCW | B | FALSE |  | #
means Shutdown of the coil outputs: bit 0x1 of byte 0 of the command PDO.
# pos 6
field PROFILE_1 | profile switch of coil output 1: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 1: FALSE profile A, TRUE profile B; bit 0x01 of byte 2 of the command PDO.
# pos 7
field PROFILE_2 | profile switch of coil output 2: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 2: FALSE profile A, TRUE profile B; bit 0x02 of byte 2 of the command PDO.
# pos 8
field PROFILE_3 | profile switch of coil output 3: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 3: FALSE profile A, TRUE profile B; bit 0x04 of byte 2 of the command PDO.
# pos 9
field PROFILE_4 | profile switch of coil output 4: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 4: FALSE profile A, TRUE profile B; bit 0x08 of byte 2 of the command PDO.
# pos 10
field PROFILE_5 | profile switch of coil output 5: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 5: FALSE profile A, TRUE profile B; bit 0x10 of byte 2 of the command PDO.
# pos 11
field PROFILE_6 | profile switch of coil output 6: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 6: FALSE profile A, TRUE profile B; bit 0x20 of byte 2 of the command PDO.
# pos 12
field PROFILE_7 | profile switch of coil output 7: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 7: FALSE profile A, TRUE profile B; bit 0x40 of byte 2 of the command PDO.
# pos 13
field PROFILE_8 | profile switch of coil output 8: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 8: FALSE profile A, TRUE profile B; bit 0x80 of byte 2 of the command PDO.
# pos 14
field PROFILE_9 | profile switch of coil output 9: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 9: FALSE profile A, TRUE profile B; bit 0x01 of byte 3 of the command PDO.
# pos 15
field PROFILE_10 | profile switch of coil output 10: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 10: FALSE profile A, TRUE profile B; bit 0x02 of byte 3 of the command PDO.
# pos 16
field PROFILE_11 | profile switch of coil output 11: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 11: FALSE profile A, TRUE profile B; bit 0x04 of byte 3 of the command PDO.
# pos 17
field PROFILE_12 | profile switch of coil output 12: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 12: FALSE profile A, TRUE profile B; bit 0x08 of byte 3 of the command PDO.
# pos 18
field PROFILE_13 | profile switch of coil output 13: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 13: FALSE profile A, TRUE profile B; bit 0x10 of byte 3 of the command PDO.
# pos 19
field PROFILE_14 | profile switch of coil output 14: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 14: FALSE profile A, TRUE profile B; bit 0x20 of byte 3 of the command PDO.
# pos 20
field PROFILE_15 | profile switch of coil output 15: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 15: FALSE profile A, TRUE profile B; bit 0x40 of byte 3 of the command PDO.
# pos 21
field PROFILE_16 | profile switch of coil output 16: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
means Profile of coil output 16: FALSE profile A, TRUE profile B; bit 0x80 of byte 3 of the command PDO.
# pos 22
field RST_FLT | reset active diagnostics | < | NTCW | B | FALSE |  | #
means Reset of the device's active diagnostics: bit 0x1 of byte 1 of the command PDO.
# pos 23
field RST_HIST | reset logged diagnostics | < | NTCW | B | FALSE |  | #
means Reset of the device's logged diagnostics: bit 0x4 of byte 1 of the command PDO.
# pos 24
field RST_MAINT | reset the maintenance counter | < | NTCW | B | FALSE |  | #
means Reset of the device's maintenance counter: bit 0x10 of byte 1 of the command PDO.
# pos 25
field SD_OUT_MAP | bit map of outputs disabled for wiring tests | < | NTCW | I | 0 |  | #
means Bit map of the coil outputs disabled for wiring tests: written to the device over SDO after start and on every change.
# pos 26
field EN_TEST_MD | test mode | < | NTCW | B | FALSE |  | #
means Test mode (works with `SD_OUT_MAP`): bit 0x4 of byte 0 of the command PDO; its rising edge also has the output map written again.
# pos 27
field TIMEOUT1 | ms without status PDO 1 before MSG_TO1 | < | NTCW | I | 2500 |  | #
means Milliseconds without status PDO 1 after which `MSG_TO1` is set and the outputs of that PDO are cleared.
# pos 28
field MSG_TO1 | status PDO 1 missing | > |  | B |  |  | #
means Status PDO 1 missing: TRUE once `MSG1ODATA` reaches `TIMEOUT1`, FALSE again with the next arrival.
# pos 29
field NEW_MSG1 | TRUE for one pass after status PDO 1 arrived | > |  | B |  |  | #
means TRUE on a pass on which status PDO 1 arrived.
# pos 30
field MSG1DRATE | filtered interval between arrivals of PDO 1, ms | > |  | A |  |  | #
means Filtered interval between arrivals of status PDO 1, in milliseconds (new interval weighted 0.1).
# pos 31
field MSG1ODATA | ms since the last arrival of PDO 1 | > |  | I |  |  | #
means Milliseconds since status PDO 1 last arrived; grows by the pass period.
# pos 32
field MSG1IDOUT | COB-id of status PDO 1 | > |  | I |  |  | #
means COB-id of status PDO 1: (0x180 + `NODE_ID`) in the predefined connection set.
# pos 33
field TIMEOUT2 | ms without status PDO 2 before MSG_TO2 | < | NTCW | I | 2500 |  | #
means Milliseconds without status PDO 2 after which `MSG_TO2` is set and the outputs of that PDO are cleared.
# pos 34
field MSG_TO2 | status PDO 2 missing | > |  | B |  |  | #
means Status PDO 2 missing: TRUE once `MSG2ODATA` reaches `TIMEOUT2`, FALSE again with the next arrival.
# pos 35
field NEW_MSG2 | TRUE for one pass after status PDO 2 arrived | > |  | B |  |  | #
means TRUE on a pass on which status PDO 2 arrived.
# pos 36
field MSG2DRATE | filtered interval between arrivals of PDO 2, ms | > |  | A |  |  | #
means Filtered interval between arrivals of status PDO 2, in milliseconds (new interval weighted 0.1).
# pos 37
field MSG2ODATA | ms since the last arrival of PDO 2 | > |  | I |  |  | #
means Milliseconds since status PDO 2 last arrived; grows by the pass period.
# pos 38
field MSG2IDOUT | COB-id of status PDO 2 | > |  | I |  |  | #
means COB-id of status PDO 2: (0x280 + `NODE_ID`) in the predefined connection set.
# pos 39
field TIMEOUT3 | ms without status PDO 3 before MSG_TO3 | < | NTCW | I | 2500 |  | #
means Milliseconds without status PDO 3 after which `MSG_TO3` is set and the outputs of that PDO are cleared.
# pos 40
field MSG_TO3 | status PDO 3 missing | > |  | B |  |  | #
means Status PDO 3 missing: TRUE once `MSG3ODATA` reaches `TIMEOUT3`, FALSE again with the next arrival.
# pos 41
field NEW_MSG3 | TRUE for one pass after status PDO 3 arrived | > |  | B |  |  | #
means TRUE on a pass on which status PDO 3 arrived.
# pos 42
field MSG3DRATE | filtered interval between arrivals of PDO 3, ms | > |  | A |  |  | #
means Filtered interval between arrivals of status PDO 3, in milliseconds (new interval weighted 0.1).
# pos 43
field MSG3ODATA | ms since the last arrival of PDO 3 | > |  | I |  |  | #
means Milliseconds since status PDO 3 last arrived; grows by the pass period.
# pos 44
field MSG3IDOUT | COB-id of status PDO 3 | > |  | I |  |  | #
means COB-id of status PDO 3: (0x380 + `NODE_ID`) in the predefined connection set.
# pos 45
field RD_ID_STAT | packed status of the identity reads | > |  | I |  |  | #
means Status of the identity reads: one 4-bit code per identity item (device name, serial number, revision, product code, vendor id).
# pos 46
field SERIAL_NUM | identity | > |  | I |  |  | #
means Device identity read over SDO: serial number.
# pos 47
field VENDOR_ID | identity | > |  | I |  |  | #
means Device identity: vendor id.
# pos 48
field PRODUCT_ID | identity | > |  | I |  |  | #
means Device identity: product code.
# pos 49
field REV_NUM | identity | > |  | I |  |  | #
means Device identity: revision number.
# pos 50
field DEVICE_NM | device name | > |  | C |  |  | #
means The device's name text, read over SDO.
# pos 51
field STALLED | PDO1 byte 0 bit 0x01 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x01 of byte 0 of status PDO 1; FALSE when the PDO times out.
# pos 52
field FIRING | PDO1 byte 0 0x02 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x02 of byte 0 of status PDO 1; FALSE when the PDO times out.
# pos 53
field ENABLED | PDO1 byte 0 0x04 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x04 of byte 0 of status PDO 1; FALSE when the PDO times out.
# pos 54
field KEY_STATE | PDO1 byte 0 0x08 | > |  | B |  |  | #
means Status bit reported by the device: bit 0x08 of byte 0 of status PDO 1; FALSE when the PDO times out.
# pos 55
field DI1_STATE | PDO1 byte 0 0x10 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x10 of byte 0 of status PDO 1; FALSE when the PDO times out.
# pos 56
field DI2_STATE | PDO1 byte 0 0x20 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x20 of byte 0 of status PDO 1; FALSE when the PDO times out.
# pos 57
field DI3_STATE | PDO1 byte 0 0x40 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x40 of byte 0 of status PDO 1; FALSE when the PDO times out.
# pos 58
field DO1_STATE | PDO1 byte 0 0x80 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x80 of byte 0 of status PDO 1; FALSE when the PDO times out.
# pos 59
field TEST_MODE | PDO1 byte 1 0x01 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x01 of byte 1 of status PDO 1; FALSE when the PDO times out.
# pos 60
field ALARM | PDO1 byte 1 0x02 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x02 of byte 1 of status PDO 1; FALSE when the PDO times out.
# pos 61
field SHUTDOWN | PDO1 byte 1 0x04 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x04 of byte 1 of status PDO 1; FALSE when the PDO times out.
# pos 62
field SKIP_FIRE | PDO1 byte 1 0x08 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x08 of byte 1 of status PDO 1; FALSE when the PDO times out.
# pos 63
field DERATED | PDO1 byte 1 0x10 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x10 of byte 1 of status PDO 1; FALSE when the PDO times out.
# pos 64
field PRFILE_UPD | PDO1 byte 1 0x20 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x20 of byte 1 of status PDO 1; FALSE when the PDO times out.
# pos 65
field MAINT_DUE | PDO1 byte 1 0x40 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x40 of byte 1 of status PDO 1; FALSE when the PDO times out.
# pos 66
field PEND_SD | PDO1 byte 1 0x80 | > |  | I |  |  | #
means Status bit reported by the device: bit 0x80 of byte 1 of status PDO 1; FALSE when the PDO times out.
# pos 67
field PRFILE_USE | PDO1 bytes 2-3, REAL_FLOAT | > |  | I |  |  | #
means Profile in use: bytes 2 and 3 of status PDO 1 as a number; 0 when the PDO times out.
# pos 68
field EST_SPEED | PDO1 bytes 4-5 x0.5 rpm | > |  | I |  |  | #
means Estimated engine speed in rpm: bytes 4 and 5 of status PDO 1 times 0.5; 0 when the PDO times out.
# pos 69
field ELEC_TEMP | PDO1 byte 6 - 40 deg C | > |  | A |  |  | #
means Electronics temperature in degrees C: byte 6 of status PDO 1 minus 40; 0 when the PDO times out.
# pos 70
field OPEN_COIL | PDO2 bytes 0-1, REAL_FLOAT | > |  | I |  |  | #
means Bytes 0 and 1 of status PDO 2 as a number; 0 when the PDO times out.
# pos 71
field SHORT_COIL | PDO2 bytes 2-3, REAL_FLOAT | > |  | I |  |  | #
means Bytes 2 and 3 of status PDO 2 as a number; 0 when the PDO times out.
# pos 72
field BOOST_OUT | PDO2 bytes 4-5, REAL_FLOAT | > |  | I |  |  | #
means Bytes 4 and 5 of status PDO 2 as a number; 0 when the PDO times out.
# pos 73
field INT_FLT | PDO2 byte 6 0x01 | > |  | I |  |  | #
means Diagnostic bit reported by the device: bit 0x01 of byte 6 of status PDO 2; 0 when the PDO times out.
# pos 74
field CNF_FLT | PDO2 byte 6 0x02 | > |  | I |  |  | #
means Diagnostic bit reported by the device: bit 0x02 of byte 6 of status PDO 2; 0 when the PDO times out.
# pos 75
field CPUTEMP_HI | PDO2 byte 6 0x04 | > |  | B |  |  | #
means Diagnostic bit reported by the device: bit 0x04 of byte 6 of status PDO 2; 0 when the PDO times out.
# pos 76
field CPUTEMP_SD | PDO2 byte 6 0x08 | > |  | I |  |  | #
means Diagnostic bit reported by the device: bit 0x08 of byte 6 of status PDO 2; 0 when the PDO times out.
# pos 77
field BATT_HI | PDO2 byte 6 0x10 | > |  | B |  |  | #
means Diagnostic bit reported by the device: bit 0x10 of byte 6 of status PDO 2; 0 when the PDO times out.
# pos 78
field BATT_LO | PDO2 byte 6 0x20 | > |  | B |  |  | #
means Diagnostic bit reported by the device: bit 0x20 of byte 6 of status PDO 2; 0 when the PDO times out.
# pos 79
field RPDO1_TO | PDO2 byte 6 0x40 | > |  | I |  |  | #
means Diagnostic bit reported by the device: bit 0x40 of byte 6 of status PDO 2; 0 when the PDO times out.
# pos 80
field SPAR_DIAG1 | PDO2 byte 6 0x80 | > |  | I |  |  | #
means Diagnostic bit reported by the device: bit 0x80 of byte 6 of status PDO 2; 0 when the PDO times out.
# pos 81
field BAD_PATT | PDO2 byte 7 0x01 | > |  | I |  |  | #
means Diagnostic bit reported by the device: bit 0x01 of byte 7 of status PDO 2; 0 when the PDO times out.
# pos 82
field NO_TRIG | PDO2 byte 7 0x02 | > |  | I |  |  | #
means Diagnostic bit reported by the device: bit 0x02 of byte 7 of status PDO 2; 0 when the PDO times out.
# pos 83
field NO_RESET | PDO2 byte 7 0x04 | > |  | I |  |  | #
means Diagnostic bit reported by the device: bit 0x04 of byte 7 of status PDO 2; 0 when the PDO times out.
# pos 84
field PATT_FLT | PDO2 byte 7 0x08 | > |  | I |  |  | #
means Diagnostic bit reported by the device: bit 0x08 of byte 7 of status PDO 2; 0 when the PDO times out.
# pos 85
field BOOST_WRN | PDO2 byte 7 0x10 | > |  | I |  |  | #
means Diagnostic bit reported by the device: bit 0x10 of byte 7 of status PDO 2; 0 when the PDO times out.
# pos 86
field SPAR_DIAG2 | PDO2 byte 7 0x20 | > |  | I |  |  | #
means Diagnostic bit reported by the device: bit 0x20 of byte 7 of status PDO 2; 0 when the PDO times out.
# pos 87
field SPAR_DIAG3 | PDO2 byte 7 0x40 | > |  | I |  |  | #
means Diagnostic bit reported by the device: bit 0x40 of byte 7 of status PDO 2; 0 when the PDO times out.
# pos 88
field SPAR_DIAG4 | PDO2 byte 7 0x80 | > |  | I |  |  | #
means Diagnostic bit reported by the device: bit 0x80 of byte 7 of status PDO 2; 0 when the PDO times out.
# pos 89
field H_OPENCOIL | PDO3 bytes 0-1, REAL_FLOAT | > |  | I |  |  | #
means Bytes 0 and 1 of status PDO 3 as a number; 0 when the PDO times out.
# pos 90
field H_SHRTCOIL | PDO3 bytes 2-3 | > |  | I |  |  | #
means Bytes 2 and 3 of status PDO 3 as a number; 0 when the PDO times out.
# pos 91
field H_BOOSTOUT | PDO3 bytes 4-5 | > |  | I |  |  | #
means Bytes 4 and 5 of status PDO 3 as a number; 0 when the PDO times out.
# pos 92
field H_STATUS | PDO3 bytes 6-7 | > |  | I |  |  | #
means Bytes 6 and 7 of status PDO 3 as a number; 0 when the PDO times out.
# pos 93
field SDO_STAT | SDO communication status bits | > |  | I |  |  | #
means Status bits of the device's SDO communication, kept by the device's SDO routine.
# pos 94
group RPTcoil | COIL_ | | | | | | | 1 | 9999
  means The device's coil configurations, in order; names of no block or of a block of another type are passed over.
  field COIL_ | name of a COIL_CNFG block | : |  | C |  |  | #
  means Name of a COIL_CNFG block.
endgroup
# pos 95
field TEMP1_T | command PDO assembly word | = |  | I |  |  | #
means Command PDO word: bytes 0 to 3 assembled from `SD`, `EN_TEST_MD`, the three resets and the sixteen profile switches on every pass.
# pos 96
field TEMP2_T | second word, only cleared | = |  | I |  |  | #
means Second command word: only cleared on every pass (bytes 4 to 7 of the command PDO stay 0).
# pos 97
field T_DATA_1 | raw word of status PDO 1 | = |  | I |  |  | #
means Raw word of status PDO 1, bytes 0 to 3 (byte 0 lowest).
# pos 98
field T_DATA_2 | raw word of status PDO 1 | = |  | I |  |  | #
means Raw word of status PDO 1, bytes 4 to 7 (byte 4 lowest).
# pos 99
field T_DATA_3 | raw word of status PDO 2 | = |  | I |  |  | #
means Raw word of status PDO 2, bytes 0 to 3 (byte 0 lowest).
# pos 100
field T_DATA_4 | raw word of status PDO 2 | = |  | I |  |  | #
means Raw word of status PDO 2, bytes 4 to 7 (byte 4 lowest).
# pos 101
field T_DATA_5 | raw word of status PDO 3 | = |  | I |  |  | #
means Raw word of status PDO 3, bytes 0 to 3 (byte 0 lowest).
# pos 102
field T_DATA_6 | raw word of status PDO 3 | = |  | I |  |  | #
means Raw word of status PDO 3, bytes 4 to 7 (byte 4 lowest).
# pos 103
field TIMER_T | SDO time-out timer ms | = |  | I |  |  | #
means SDO time-out timer in milliseconds: grows by the rate-group period on every pass; the device's SDO routine times its transfers with it.
# pos 104
field SDOUTMAP_T | last SD_OUT_MAP sent | = |  | I |  |  | #
means The `SD_OUT_MAP` last sent: a difference asks for the map to be written again.
# pos 105
field STATUS | device status record word | = |  | I |  |  | #
means The device's status record word (request and state bits of its SDO routine).
state
end

template CUSTOM_NTW DIST_IO1
description Custom CAN Network Configuration
about Custom CAN network on one CAN port of the CPU board: plain CAN messages of the application's own (CAN_WRITE, CAN_MSG and CAN_READ blocks of its lists) instead of CANopen. The set-up gives each message its row of the port's identifier tables, the chassis CAN task opens the network 2 s after the start and on every reset, and the block reports error levels, bus load and LED states on every pass.
generator blk_can::gen_custom_ntw
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in, in milliseconds: the pass period P of the bus load and the LED timing.
# pos 1
field CAN_NTW_EN | must be connected or TRUE; FALSE at run time switches the LEDs off | : |  | B | TRUE |  | #
means Network enable: connected or the constant TRUE (in any case), the network gets its image and set-up, which the start-up code installs only if the enable is TRUE then; any other constant gives it no image and the block shows the inactive state. Connected and FALSE at run time, it switches both LEDs off.
# pos 2
field CAN_BAUD | read only by set-up and message generators | : |  | I |  |  | #
means Baud rate code, applied at every opening of the network: 0 125, 1 250, 2 500, 3 1000 kbit/s; a connected value is chosen at run time, another constant sets no rate.
# pos 3
field ID_SIZE | 0 = 11-bit, 1 = 29-bit identifiers; set-up only | : |  | I |  |  | #
means Identifier size of the network's messages, set into the image at start-up: 0 (or empty) 11-bit, 1 29-bit identifiers.
# pos 4
field CUSTOM_ID | range 0..10; 0 with ENDIAN TRUE selects the MSB-first data order | : |  | I |  | (0 10) | #
means Data order selector: 0 (or empty) makes a message block whose `ENDIAN` is TRUE pack its data most significant bit first, big-endian; another value keeps the least-significant-bit-first order with big-endian bytes.
# pos 5
field CAN_RST | reset request | < | NTCW | B | FALSE |  | #
means Reset request: while TRUE (and once all rate groups have run) the chassis CAN task closes and opens the network again, once per request (`RESET_OS`).
# pos 6
field CAN_LOAD | bus load | > |  | A |  |  | #
means Bus load in percent: 0.1 x the load of the last pass + 0.9 x the previous value, the load being the wire time of the frames counted since the last pass (51 bits a standard frame, 69 an extended one, 8 a data byte, at the image's baud rate) over the pass period; 0 when not finite.
# pos 7
field RXTXERRS | image error count | > |  | I |  |  | #
means Error count of the port's image, on every pass while the network is active; 0 while inactive.
# pos 8
field BUS_OFF | bus-off | > |  | B |  |  | #
means TRUE while the port is bus-off; TRUE from start-up and while the image is inactive.
# pos 9
field TX_WARN | error level | > |  | B |  |  | #
means TRUE while the port's transmit error level is at the warning level or worse.
# pos 10
field TX_ERR | error level | > |  | B |  |  | #
means TRUE while the port's transmit error level is at the error level.
# pos 11
field RX_WARN | error level | > |  | B |  |  | #
means TRUE while the port's receive error level is at the warning level or worse.
# pos 12
field RX_ERR | error level | > |  | B |  |  | #
means TRUE while the port's receive error level is at the error level.
# pos 13
field RXOVRFLOW | dropped messages | > |  | I |  |  | #
means Received messages lost by overflow of the port's receive buffer, from the image; 0 while inactive.
# pos 14
field TXOVRFLOW | dropped messages | > |  | I |  |  | #
means Messages to send lost by overflow of the port's transmit buffer, from the image; 0 while inactive.
# pos 15
field GRN_LED | LED | > |  | B |  |  | #
means Green LED state: on, except while bus-off, when it is on only for the first 0.2 s of each 1.2 s cycle; off while inactive. The chassis CAN task shows it on the port's LED (red before green).
# pos 16
field RED_LED | LED | > |  | B |  |  | #
means Red LED state: on while bus-off; with a transmit or receive warning on for the first 0.2 s of each 1.2 s cycle; otherwise off.
# pos 17
group RPTtx |  | | | | | | | 1 | 9999
  means The network's transmitted messages.
  field Tx_ | CAN_WRITE block name | : |  | C |  |  | #
  means Name of a CAN_WRITE block: it takes the next row of the port's transmit identifier table; a block of another type ends the run with exit code 2.
endgroup
# pos 18
group RPTmsg |  | | | | | | | 1 | 9999
  means The network's triggered messages.
  field MSG_ | CAN_MSG block name | : |  | C |  |  | #
  means Name of a CAN_MSG block; a block of another type ends the run with exit code 2.
endgroup
# pos 19
field RCV_BF_SZ | read only by the set-up code | : |  | I |  |  | #
means Depth of the port's receive FIFO, in messages.
# pos 20
group RPTrcv |  | | | | | | | 1 | 9999
  means The network's received messages.
  field Rcv_ | CAN_READ block name | : |  | C |  |  | #
  means Name of a CAN_READ block: it takes the next row of the port's receive identifier table; a block of another type ends the run with exit code 2.
endgroup
# pos 21
field RESET_OS | one-shot latch of the reset | = |  | B |  |  | #
means One-shot latch of the reset: TRUE once the reset's opening has run, FALSE again when `CAN_RST` is FALSE.
# pos 22
field ACTIVE | image active | = |  | B |  |  | #
means Image active: set TRUE by the start-up code when the network's enable is TRUE then; the check routine and the block's status code run only while it is TRUE.
# pos 23
field G_LED_CNT | LED pass counter | = |  | I |  |  | #
means LED pass counter: counts the passes of the 1.2 s LED cycle.
# pos 24
field RSV24 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 25
field INIT_DONE | network opened | = |  | B |  |  | #
means Network opened: FALSE from start-up until the chassis CAN task's first opening (and during a reset).
# pos 26
field TEMP_B | scratch field read only by set-up/message generators | : |  | I |  |  | #
means No code of the system reads or writes it.
# pos 27
field TEMP_I | scratch field | : |  | I |  |  | #
means No code of the system reads or writes it.
# pos 28
field TEMP_A | scratch field | : |  | I |  |  | #
means No code of the system reads or writes it.
end

template DATA_LOG COMM
description Data Log
about Data logger (5200-family CPU, at most two per application): while collecting it stores one line of its analog and boolean inputs every `LOG_RATE` passes into a RAM ring buffer; on a `PRINT` request a task of its own writes the last collection into a compressed data-log file (.log) on the controller's drive. No code in a simulation build; without a 5200-family CPU the run ends with exit code 2.
generator gen_data_log both
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; one line can be stored per pass, so it sets the sample interval (× `LOG_RATE`).
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the sampling runs only on passes where it is TRUE; a constant other than TRUE leaves the block without code (under the EKEP optimisation mode it ends the run with exit code 2).
# pos 2
field START_LOG | required; start request | < | NTCW | B |  |  | !
means Start request: TRUE (while no print runs) starts a collection, which keeps running after it falls, until `STOP_LOG`; the ring restarts at its first line.
# pos 3
field START_TEMP |  | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 4
field PAUSE_LOG | while TRUE no line is stored | < | NTCW | B | FALSE |  | #
means While TRUE a running collection stores no line (it stays running and the pass counter holds).
# pos 5
field STOP_LOG | required; stop request | < | NTCW | B |  |  | !
means Stop request: while TRUE no collection runs; the pass that stops a running collection records its stop line and takes `REAL_TIME` into `TIME_SAV`. It wins over `START_LOG`.
# pos 6
field STOP_TEMP |  | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 7
field RAM_DRIVE | "Store Log only on RAM Drive": file goes into directory RamLog; constant decides at generation time, | < | NTCW | B | FALSE |  | #
means TRUE stores the log file in the directory RamLog of the controller's drive (a constant decides at generation time, a connected value at each print).
# pos 8
field G_MEM |  | : |  | B | FALSE |  | #
means Not used: the block's code neither reads nor writes it.
# pos 9
field MEM_SEL |  | < | NTCW | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 10
field MEM_SIZE | size of the sample buffer ; compared exactly with quotes; other text: error | : |  | "8MEG","4MEG","2MEG","1MEG",".5MEG" | ".5MEG" | (. 2097152) | #
means Size of the sample buffer: ".5MEG" 512 KB, "1MEG" 1 MB, "2MEG", "4MEG", "8MEG" (4-byte cells). The ring holds as many whole seconds of lines as fit (cells divided by the number of variables).
# pos 11
field MEM_SIZE_KB | range | : |  | I | 1 |  | #
means Not used: the block's code neither reads nor writes it.
# pos 12
field FILE_INDEX | range ; file-name digit when connected | < | NTCW | I | 1 | (1 5) | #
means The log file is named after the block (dots as underscores; only letters, digits, '.', '_', '-', else exit code 2), ".tmp" while written and ".log" when complete. Connected, a digit (limited to 1 to 5) added to the file name at each print, so that up to five logs are kept; a constant adds no digit.
# pos 13
field P_DELAY |  | < | NTCW | I | 0 |  | #
means Not used: the block's code neither reads nor writes it.
# pos 14
field PORT_FILE | "Print to Port or File": must be the constant TRUE | < | NTCW | B | TRUE |  | #
means Print to port (FALSE) or file (TRUE): only the file is supported, it must be the constant TRUE (else exit code 2).
# pos 15
field PRINT | required; print request | < | NTCW | B |  |  | !
means Print request: a rising edge (while no collection runs) has the print task write the last collection into the log file; one print per edge.
# pos 16
field PRINT_TEMP | edge memory of PRINT | = |  | B |  |  | #
means Edge memory of `PRINT` in the print task: TRUE from an accepted print until `PRINT` is seen FALSE.
# pos 17
field STOP_PRINT | aborts a running print | < | NTCW | B | FALSE |  | #
means While TRUE a running print is aborted at its next write check (the working file is deleted, `P_ERROR` set).
# pos 18
field PSTOP_TEMP |  | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 19
field REAL_TIME | time value copied into TIME_SAV when logging stops | < | NTCW | T | 0:00.00 |  | #
means The time value taken into `TIME_SAV` when a collection stops, as the log's time stamp; unconnected, the time stamp is 0.
# pos 20
field PORT_SEL |  | < | NTCW | B | FALSE |  | #
means Not used: the block's code neither reads nor writes it.
# pos 21
field P_TEMP |  | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 22
field F_PORT |  | < | NTCW | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 23
field T_PORT |  | < | NTCW | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 24
field MAC_TEXT |  | < | NTCW | B | TRUE |  | #
means Not used: the block's code neither reads nor writes it.
# pos 25
field RTU_TEMP |  | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 26
field NET_ADDR | range | : |  | I | 1 |  | #
means Not used: the block's code neither reads nor writes it.
# pos 27
field LOG_RATE | range ; "Log Rate Based on RateGroup": one line every LOG_RATE passes | < | NTCW | I | 1 |  | #
means One line is stored every `LOG_RATE` passes of the rate group (taken at the start of each collection; a connected value below 1 counts as 1).
# pos 28
field T_RATE1 | pass counter | = |  | I |  |  | #
means Pass counter of the running collection: a line is stored when it reaches `T_RATE2`.
# pos 29
field T_RATE2 | divisor in force during one collection | = |  | I |  |  | #
means The `LOG_RATE` divisor in force during the collection, taken at its start; also the variables' interval multiplier in the file.
# pos 30
field EMAIL_TO |  | < | N | C |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 31
field EMAIL_FROM |  | < | N | C |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 32
field EMAIL_SBJ |  | < | N | C | "data" |  | #
means Not used: the block's code neither reads nor writes it.
# pos 33
field EMAIL_SEL | "Send Email when printing?": must stay an unconnected constant other than TRUE | < | NTCW | B | FALSE |  | #
means Sending the log by e-mail is not supported: connected or the constant TRUE, the run ends with exit code 2.
# pos 34
field EMAIL_STS |  | > |  | C |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 35
field P_ERROR | print error | > |  | B |  |  | #
means Print error: TRUE after a print was aborted (not enough space, a write error or `STOP_PRINT`); FALSE when the next print is accepted.
# pos 36
field PRINTING | print in progress; blocks the start of a collection | > |  | B |  |  | #
means TRUE while the print task writes the log file; no collection can start meanwhile.
# pos 37
field PRINTING_T |  | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 38
field BUF_FULL | the ring has wrapped at least once in this collection | > |  | B |  |  | #
means TRUE once the ring has wrapped in this collection: it then holds the newest lines, and a print starts at the stop line.
# pos 39
field BUF_TEMP |  | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 40
field COLLECTING | a collection is running | > |  | B |  |  | #
means TRUE while a collection runs (from the start until a stop); no print can start meanwhile.
# pos 41
field MAX_SEC | seconds of history the buffer holds at the divisor in force | > |  | I |  |  | #
means Seconds of history the ring holds at the divisor in force (whole seconds at one line per pass × `T_RATE2`), set at the start of each collection.
# pos 42
field SEC_TEMP |  | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 43
field EDGE | TRUE from the first pass of a collection until its stop | = |  | B |  |  | #
means TRUE from the first pass of a collection until its stop.
# pos 44
field TIME_SAV | time stamp of the log | = |  | T |  |  | #
means Time stamp of the log: `REAL_TIME` as taken when the collection stopped; written into the file header.
# pos 45
group RPTb | Boolean Data Inputs | | | | | | | 1 | 9999
  means The logged boolean values, one per instance, stored after the analog values of each line and written after them in the file (a single instance with an unconnected input logs nothing).
  field B_STR_ | member : the variable's tag | : |  | C | "" |  | #
  means The variable's tag in the log file.
  field B_IN_ | member : the logged boolean value | < | NTCW | B | FALSE |  | #
  means The boolean value logged on each stored line.
endgroup
# pos 46
group RPTa | Analog Data Inputs | | | | | | | 1 | 9999
  means The logged analog values, one per instance, stored first in each line and written first in the file.
  field A_STR_ | member : the tag | : |  | C | "" |  | #
  means The variable's tag in the log file.
  field A_IN_ | member : the logged value | < | NTCW | A | 0.0 |  | #
  means The analog value logged on each stored line; a value from a slower rate group is written only from every n-th line.
endgroup
string_tunable
end

template DATA_LOG_M COMM
description Data Log for Multiple CPUs
about Modifiable data logger (5200-family CPU or simulation, one per application, else exit code 2): while collecting it samples analog, integer and boolean values, set by its repeat groups and by the file <base>.logConfig read at each start, each in its own rate group, into one RAM block; its task (every 100 ms) prints the log into a compressed data-log file on `PRINT`, or by itself in continuous mode.
# pos 0
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the sampling and the block's task do nothing on passes where it is not TRUE; a constant other than TRUE leaves the block disabled (empty sampling routines, no task work).
# pos 1
field START_LOG | rising START_LOG while neither collecting nor printing requests a configuration | < | NTCW | B |  |  | #
means Start request, meant to be held TRUE for the whole log: TRUE while no collection and no print runs has the task read the configuration file and lay out the data space anew (the previous log is lost); collection starts at the next frame of the slowest used rate group and goes on after `START_LOG` falls, until `STOP_LOG`.
# pos 2
field STOP_LOG | TRUE clears EDGE, CONFIG_REQ, COLECT_REQ | < | NTCW | B |  |  | #
means Stop request: TRUE ends the collection at the next frame of the slowest used rate group, but only while `EDGE` is set, that is while `START_LOG` has stayed TRUE since it started the log (a log started by a short pulse is not stopped); released while `START_LOG` is still TRUE, a new log starts. It wins over `START_LOG`.
# pos 3
field EDGE | edge memory of the start request | : |  | B |  |  | #
means Edge memory of the start request: set when `START_LOG` starts a log, cleared when `START_LOG` is seen FALSE or `STOP_LOG` acts. Held in a working variable of the generated code; this field itself is neither read nor written.
# pos 4
field CONTINUOUS | keep logging into two alternating files | : |  | B |  |  | #
means Continuous mode, taken at each start (into `CONTINUING`; unset is FALSE): the data space is used as two halves, and each time one is full the task prints it by itself into RamLog/<base>_1.log or RamLog/<base>_2.log (in simulation "RamLog/SIM <application> <date> <base>_<half>.log") while sampling fills the other.
# pos 5
field COLLECTING | output, copied from TMP_COL | > |  | B |  |  | #
means Output: TRUE while a collection runs; no manual print can start meanwhile. Copied from `TMP_COL` on every pass of the slowest used rate group.
# pos 6
field B_COLLING |  | : |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 7
field C_COLLING |  | : |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 8
field TMP_COL | COLLECTING's working value | = |  | B |  |  | #
means Working value of `COLLECTING`: at each frame of the slowest used rate group it follows the collection request; cleared at start-up.
# pos 9
field COLECT_REQ | collection request | < | NTCW | B |  |  | #
means Collection request: set by the task once it has laid out the data space, cleared by `STOP_LOG`. Held in a working variable of the generated code; this field itself is neither read nor written.
# pos 10
field CONFIG_REQ | configuration request | < | NTCW | B |  |  | #
means Configuration request: set by an accepted `START_LOG`, cleared by `STOP_LOG`; while it is set without a collection request the task reads the configuration file and lays out the data space. Held in a working variable of the generated code; this field itself is neither read nor written.
# pos 11
field CONTINUING | copy of CONTINUOUS taken at configuration; continuous mode in force | > |  | B |  |  | #
means Output: the `CONTINUOUS` value taken when the data space was laid out, that is continuous mode in force; it falls when the collection stops.
# pos 12
field BUF_FULL | output, copied from TMP_FULL | > |  | B |  |  | #
means Output: TRUE once the ring has wrapped in this collection (a print then starts with the oldest line). Copied from `TMP_FULL`.
# pos 13
field RSV13 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 14
field RSV14 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 15
field TMP_FULL | working value: the buffer has wrapped | = |  | B |  |  | #
means Working value of `BUF_FULL`: set when a region of the data space wraps, cleared at each start.
# pos 16
field REQ_MEM | requested megabytes | : |  | I | 8 |  | #
means Requested size of the log memory in megabytes (default 8; negative counts as 0), allocated once at start-up: on the controller at most 40, at most the largest free block, and 5 MB are left free; in simulation as requested (above 2047 counts as 0). Without memory `P_ERROR` is set and the block stays idle.
# pos 17
field ACTUAL_MEM | output, copied from TMP_ACT | > |  | I |  |  | #
means Output: the megabytes actually allocated at start-up (0 when none). Copied from `TMP_ACT`.
# pos 18
field RSV18 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 19
field RSV19 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 20
field TMP_ACT | working value: actual megabytes | = |  | I |  |  | #
means Working value of `ACTUAL_MEM`.
# pos 21
field REQ_SEC | limit of the log in seconds, 0 none | : |  | I |  |  | #
means Length limit of the log in seconds, read at each start: above 0, and when the memory would hold more, the ring is cut to about that many seconds (whole sample periods of the slowest used rate group); 0 or unset uses all memory.
# pos 22
field MAX_SEC | output, copied from TMP_MAX | > |  | I |  |  | #
means Output: the seconds of history the data space holds at the sample rates in force (half of it in continuous mode), set at each start. Copied from `TMP_MAX`.
# pos 23
field RSV23 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 24
field RSV24 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 25
field TMP_MAX | working value: capacity in seconds | = |  | I |  |  | #
means Working value of `MAX_SEC`.
# pos 26
field PRINT | print request | < | NTCW | B |  |  | #
means Print request: a rising edge while no collection runs or is requested and no print runs has the task write the log into <base>.log (written as <base>.tmp and renamed when complete); one print per edge, ignored while collecting (stop the log first).
# pos 27
field STOP_PRINT | stops a running print | < | NTCW | B |  |  | #
means While TRUE a running print is aborted at its next write check (the working file is deleted, `P_ERROR` set).
# pos 28
field PRT_BKUP |  | : |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 29
field PRINTING | output, copied from TMP_PRINT | > |  | B |  |  | #
means Output: TRUE while the task writes a log file; no collection can start meanwhile. Copied from `TMP_PRINT`.
# pos 30
field RSV30 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 31
field RSV31 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 32
field TMP_PRINT | working value: a print runs | = |  | B |  |  | #
means Working value of `PRINTING`.
# pos 33
field P_ERROR | output, copied from TMP_P_ERR | > |  | B |  |  | #
means Output: TRUE after a failed print (file not opened, not enough drive space, a write error, `STOP_PRINT`, an unusable file name) or when the log memory, or room for one cycle of the configured values, could not be had; cleared when the next print starts. Copied from `TMP_P_ERR`.
# pos 34
field RSV34 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 35
field RSV35 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 36
field TMP_P_ERR | working value: the print failed | = |  | B |  |  | #
means Working value of `P_ERROR`.
# pos 37
field FILE_NAME | base name of the configuration and log files | : |  | C |  |  | #
means Base name of the configuration file (<base>.logConfig) and of the log files, used when set, not empty and not starting with a blank; else the block's name with dots as underscores. Letters, digits, '_', '-' and '.' only, at most 60 characters, not starting with '.' or '-': a constant or block name otherwise ends the run with exit code 2; a connected one sets `CFG_ERROR` and refuses prints.
# pos 38
field CFG_ERROR | output, copied from TMP_CFIG | > |  | B |  |  | #
means Output: TRUE when the last reading of the configuration file found an error (first line not "BRENNICK DATA_LOG_M Configuration File", an improper line, an unknown value, an unsupported type or rate group, a duplicate, a tag over 60 characters, too many entries) or its name was unusable; the errors go with their time into LogFile.txt (at most five per reading). A missing file is no error. Copied from `TMP_CFIG`.
# pos 39
field RSV39 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 40
field RSV40 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 41
field TMP_CFIG | working value: configuration-error flag | = |  | B |  |  | #
means Working value of `CFG_ERROR`: cleared at each reading of the configuration file, set by its first error.
# pos 42
field CFG_ID | output, copied from TMP_ID with strcpy | > |  | C |  |  | #
means Output: the identifier of the configuration in use, the tag of the first "[Revision]" line of the configuration file, also written into every log file; "<static configuration only>" when the file is missing or its name unusable. Copied from `TMP_ID`.
# pos 43
field RSV43 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 44
field RSV44 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 45
field TMP_ID | string value : identifier of the configuration in use | = |  | C |  |  | #
means Working value of `CFG_ID`: set at each reading of the configuration file.
# pos 46
field FILE_INDEX | file index appended to the log name when connected | : |  | I |  | (1 5) | #
means Connected: its value, limited to 1 to 5, is added to the base name of a manual print's file (<base><n>.log), so that up to five logs are kept; unconnected or a constant adds none. Continuous prints ignore it.
# pos 47
field REAL_TIME | time input; source of the time stamp when connected | < | NTCW | T |  |  | #
means Time source of the log's time stamp, when connected: taken (microseconds rounded down to a multiple of 5000) when a collection starts and again when it stops; in continuous mode only at the start. Unconnected, the stamp is 0 (in continuous mode counting up from 0).
# pos 48
field TIME_SAV | time stamp of the log | : |  | T |  |  | #
means Time stamp of the log, written into the file header: `REAL_TIME` when the collection stopped, or in continuous mode the start time advanced by one slowest period per frame; cleared at each start. Held in a working variable of the generated code; this field itself is neither read nor written.
# pos 49
field T_RATE | minimum sampling interval in ms as computed at run time | : |  | I |  |  | #
means Sample interval in milliseconds set at each start from `MIN_INTVL`: the period of the first rate group, from the fastest used down to the slowest used, that is at least `MIN_INTVL`, else the smallest multiple of the slowest used period that is; also written into the log file. Held in a working variable of the generated code; this field itself is neither read nor written.
# pos 50
field MIN_INTVL | minimum milliseconds between samples | : |  | I | 0 |  | #
means Minimum milliseconds between samples (default 0), read at each start: each rate group then samples every `T_RATE` rounded up to a multiple of its own period; 0 samples every pass of every group.
# pos 51
field BOOL_CNT | output, copied from TMP_BOOL | > |  | I |  |  | #
means Output: number of boolean values logged (from the repeat group and the configuration file), set at each start. Copied from `TMP_BOOL`.
# pos 52
field RSV52 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 53
field RSV53 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 54
field TMP_BOOL | working value: boolean entry count | = |  | B |  |  | #
means Working value of `BOOL_CNT`.
# pos 55
field ANALOG_CNT | output, copied from TMP_ANA | > |  | I |  |  | #
means Output: number of analog values logged (from the repeat group and the configuration file), set at each start. Copied from `TMP_ANA`.
# pos 56
field RSV56 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 57
field RSV57 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 58
field TMP_ANA | working value: analog entry count | = |  | I |  |  | #
means Working value of `ANALOG_CNT`.
# pos 59
field INT_CNT | output, copied from TMP_INT | > |  | I |  |  | #
means Output: number of integer values logged (from the repeat group and the configuration file), set at each start. Copied from `TMP_INT`.
# pos 60
field RSV60 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 61
field RSV61 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 62
field TMP_INT | working value: integer entry count | = |  | I |  |  | #
means Working value of `INT_CNT`.
# pos 63
group RPTb | boolean inputs | | | | | | | 1 | 9999
  means The boolean values logged by the application, one per instance with a connected input, each sampled in the rate group of its producing block (ladder-logic, process-language or no group: the slowest used one); two instances with the same input and the same tag end the run with exit code 2.
  field B_STR_ | member : descriptive tag text | : |  | C |  |  | #
  means The value's tag in the log file (at most 60 characters, taken again at each start); empty, the value's name (producing block, dot, field) is used.
  field B_IN_ | member : the logged input; logged only when connected | < | NTCW | B |  |  | #
  means The logged boolean input; an instance left unconnected logs nothing.
endgroup
# pos 64
group RPTa | analog inputs | | | | | | | 1 | 9999
  means The analog values logged by the application, one per instance with a connected input, each sampled in the rate group of its producing block (ladder-logic, process-language or no group: the slowest used one); two instances with the same input and the same tag end the run with exit code 2.
  field A_STR_ | member : descriptive tag text | : |  | C |  |  | #
  means The value's tag in the log file (at most 60 characters, taken again at each start); empty, the value's name (producing block, dot, field) is used.
  field A_IN_ | member : the logged input; logged only when connected | < | NTCW | A |  |  | #
  means The logged analog input; an instance left unconnected logs nothing.
endgroup
# pos 65
group RPTi | integer inputs | | | | | | | 1 | 9999
  means The integer values logged by the application, one per instance with a connected input, each sampled in the rate group of its producing block (ladder-logic, process-language or no group: the slowest used one); two instances with the same input and the same tag end the run with exit code 2.
  field I_STR_ | member : descriptive tag text | : |  | C |  |  | #
  means The value's tag in the log file (at most 60 characters, taken again at each start); empty, the value's name (producing block, dot, field) is used.
  field I_IN_ | member : the logged input; logged only when connected | < | NTCW | I |  |  | #
  means The logged integer input; an instance left unconnected logs nothing.
endgroup
string_tunable
platform multi_cpu_log
end

template DATA_OUT COMM
description Serial Port Output Data
about Prints a list of labelled analog and boolean values on a port (one of two, chosen by `PORT_SEL`): when `CTRL` is TRUE while the block is armed, the values are latched and a task of the block's own (polling every 100 ms) prints one line per value, label then value. A pulse on `RST` arms the block (it is not armed at start-up); each print disarms it. In a simulation build no task is created.
generator gen_data_out both
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the block's code runs only on passes where it is TRUE; a constant other than TRUE leaves the block without code and without its print task.
# pos 2
field CTRL | request a print | < | NTCW | B | FALSE |  | #
means Print request: on a pass where it is TRUE and the block is armed, the values are latched, `BUSY` is set and the block disarms.
# pos 3
field RST | re-arms the block | < | NTCW | B | FALSE |  | #
means Arms the block: the first pass with `RST` FALSE after a pass with it TRUE arms it for the next print; with a constant `RST` the block never prints.
# pos 4
field PORT_SEL | FALSE: F_PORT, TRUE: T_PORT | < | NTCW | B | FALSE |  | #
means Port choice: FALSE `F_PORT`, TRUE `T_PORT`, taken by the task when it prints; a constant chooses once for good.
# pos 5
field P_TEMP | copy of PORT_SEL for the task | = |  | B |  |  | #
means Per-pass copy of `PORT_SEL`, read by the print task.
# pos 6
field F_PORT | "False Port Name": device-number output of a port block | < | NTCW | I |  |  | #
means The port printed to while `PORT_SEL` is FALSE: connected to the device-number output of a port block.
# pos 7
field T_PORT | "True Port Name", required when PORT_SEL is used | < | NTCW | I |  |  | !
means The port printed to while `PORT_SEL` is TRUE: the device-number output of a port block (needed only when `PORT_SEL` can be TRUE).
# pos 8
field BUSY | a print is under way | > |  | B |  |  | #
means TRUE from the request until the task has printed.
# pos 9
field PRINTING | print requested, read by the task | = |  | B |  |  | #
means Print requested: set with `BUSY`, read by the task; cleared once it has printed.
# pos 10
field PRINT_UP | print done, written by the task | = |  | B |  |  | #
means Print done: set by the task after printing, cleared by it once `PRINTING` is FALSE.
# pos 11
field OK_TO_OUT | armed | = |  | B |  |  | #
means Armed: set by the falling edge of `RST`, cleared by a print request. FALSE at start-up.
# pos 12
field OK_RST | reset seen | = |  | B |  |  | #
means Reset seen: TRUE while `RST` is TRUE, until the pass that arms the block.
# pos 13
group RPTa | analog values | | | | | | | 1 | 9999
  means The analog values, printed in order, each on a line "label value" (the value with six decimals).
  field A_IN_ |  | < | NTCW | A |  |  | #
  means The analog value, latched on the pass of the print request.
  field A_STR_ |  | < | N | C | "" |  | #
  means Its label, printed directly before the value.
  field T_A_ |  | = |  | A |  |  | #
  means The latched value that the task prints.
  field A_NA_ |  | = |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
endgroup
# pos 14
group RPTb | boolean values with labels | | | | | | | 1 | 9999
  means The boolean values, printed after the analog ones, each on a line "label value".
  field B_IN_ |  | < | NTCW | B |  |  | #
  means The boolean value, latched on the pass of the print request.
  field B_STR_ |  | < | N | C | "" |  | #
  means Its label, printed directly before the value.
  field T_B_ |  | = |  | B |  |  | #
  means The latched value that the task prints.
  field B_NA_ |  | = |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
endgroup
string_tunable
end

template ETHNETSTAT IFACE
description Ethernet Statistics
about Ethernet statistics of one CPU-board port: read errors, link state, speed, connection type, remote fault and the packets sent and received. The CPU block names the block in a field ESTATP0 to ESTATP3, which gives the port; a monitor process gathers the data and the block copies them on every pass once every rate group has run. Only with the 5200-family CPU (else exit code 2).
generator gen_ethnetstat
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Monitoring enable: connected, the port is read and the outputs updated only while it is TRUE (they hold otherwise, and FALSE also clears the packet counts); a constant, whatever its value, monitors the port always.
# pos 2
field UD_RATE | input INTEGER, range 0 to 28800: update rate in seconds | < | NTCW | I | 1 |  | #
means Update interval in seconds (0 to 28800): the monitor reads the port again once this time has passed; 0 reads it every 100 ms.
# pos 3
field RESET_STAT | input QXBOOLEAN: clears the MIB flags | < | NTCW | B | FALSE |  | #
means Reset: on each pass where it is TRUE the packet counts start again from 0.
# pos 4
field MIIERROR | output QXBOOLEAN: reading MII status failed | > |  | B |  |  | #
means TRUE when the last reading of the port's link status failed.
# pos 5
field MIBERROR | output QXBOOLEAN: reading MIB statistics failed | > |  | B |  |  | #
means TRUE when the last reading of the port's packet counters failed.
# pos 6
field LINK_OK | output INTEGER: 0 link down, 1 up | > |  | I |  |  | #
means Link state: 1 link up, 0 link down (a simulation build starts it at 1).
# pos 7
field LINK_SPD | output INTEGER: 0 10 Mbps, 1 100 Mbps | > |  | I |  |  | #
means Link speed: 1 100 Mbps (or more), 0 10 Mbps.
# pos 8
field CON_TYPE | output INTEGER: connection type 0..5 | > |  | I |  | (0 5) | #
means Connection type: 0 undefined (or no link), 1 10BASE-T, 2 10BASE-T full duplex, 3 100BASE-TX, 4 100BASE-T4, 5 100BASE-TX full duplex.
# pos 9
field REMOTE_FLT | output INTEGER: remote fault 0/1 | > |  | I |  |  | #
means Remote fault: 1 when the link partner reports a fault, else 0.
# pos 10
field TX_PKT | output INTEGER: packets transmitted | > |  | I |  |  | #
means Packets transmitted on the port since monitoring started or the counts were last reset.
# pos 11
field RX_PKT | output INTEGER: packets received | > |  | I |  |  | #
means Packets received on the port since monitoring started or the counts were last reset.
end

template ETH_CFG IFACE
description Ethernet Configuration
about Ethernet configuration requests: a rising edge on a trigger input raises a controller flag asking the network layer to update an interface's address or mask, the default gateway or the SNTP time client; it also reports the SNTP client's fault. The flags are never cleared by the block, and the requested values themselves are not handed on by the generated code. One block per application.
generator gen_eth_cfg
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; the triggers are sampled once per pass.
# pos 1
field SNTP_IP1 | SNTP server address number 1 | : |  | I | 10 |  | #
means Not used: the block's code neither reads nor writes it.
# pos 2
field SNTP_IP2 | SNTP server address number 2 | : |  | I | 14 |  | #
means Not used: the block's code neither reads nor writes it.
# pos 3
field SNTP_IP3 | SNTP server address number 3 | : |  | I | 128 |  | #
means Not used: the block's code neither reads nor writes it.
# pos 4
field SNTP_IP4 | SNTP server address number 4 | : |  | I | 1 |  | #
means Not used: the block's code neither reads nor writes it.
# pos 5
field SNTP_RATE | SNTP request rate in seconds | : |  | I | 300 |  | #
means Not used: the block's code neither reads nor writes it.
# pos 6
field SNTP_TIMEOUT | SNTP time-out in seconds | : |  | I | 300 |  | #
means Not used: the block's code neither reads nor writes it.
# pos 7
field SNTP_ENABLE | SNTP enable | : |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 8
field SNTP_SET | trigger input: rising edge raises update_sntp_flag | < | NTCW | B |  |  | #
means Trigger: a rising edge (TRUE on a pass after FALSE) raises the controller's SNTP update flag `update_sntp_flag`.
# pos 9
field P_S_SNTP | computed: previous state of SNTP_SET | = |  | B |  |  | #
means `SNTP_SET` as seen on the last pass, for the edge test.
# pos 10
field SNTP_ADDR | output | > |  | U |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 11
field SNTP_RATE_RD | output | > |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 12
field SNTP_TIMEOUT_RD | output | > |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 13
field SNTP_ENABLED | output | > |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 14
field SNTP_FAULT | output = YQSntp_ClientError every pass | > |  | B |  |  | #
means The SNTP client's error state, read from the network layer on every pass.
# pos 15
field GATEWAY_IP1 | gateway address number 1 | : |  | I | 192 |  | #
means Not used: the block's code neither reads nor writes it.
# pos 16
field GATEWAY_IP2 | gateway address number 2 | : |  | I | 168 |  | #
means Not used: the block's code neither reads nor writes it.
# pos 17
field GATEWAY_IP3 | gateway address number 3 | : |  | I | 0 |  | #
means Not used: the block's code neither reads nor writes it.
# pos 18
field GATEWAY_IP4 | gateway address number 4 | : |  | I | 1 |  | #
means Not used: the block's code neither reads nor writes it.
# pos 19
field GATEWAY_SET | trigger input: rising edge raises update_gw_flag | < | NTCW | B |  |  | #
means Trigger: a rising edge raises the controller's gateway update flag `update_gw_flag`.
# pos 20
field P_S_GW | previous state of GATEWAY_SET | = |  | B |  |  | #
means `GATEWAY_SET` as seen on the last pass, for the edge test.
# pos 21
field GATEWAY_ADDR | output | > |  | U |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 22
group RPT | interface entries | | | | | | | 1 | 10
  means One entry per Ethernet interface (1 to 10); entry k (from 0) serves interface k and has its own address and mask update flags.
  field IP1_ |  | : |  | I | 192 |  | #
  means Not used: the block's code neither reads nor writes it.
  field IP2_ |  | : |  | I | 168 |  | #
  means Not used: the block's code neither reads nor writes it.
  field IP3_ |  | : |  | I | 0 |  | #
  means Not used: the block's code neither reads nor writes it.
  field IP4_ |  | : |  | I | 1 |  | #
  means Not used: the block's code neither reads nor writes it.
  field IP_SET_ |  | < | NTCW | B |  |  | #
  means Trigger: a rising edge raises the interface's address update flag `update_ip_flag_<k>`.
  field P_S_IP_ |  | = |  | B |  |  | #
  means `IP_SET_` as seen on the last pass, for the edge test.
  field IP1_ADDR_ |  | > |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field IP2_ADDR_ |  | > |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field IP3_ADDR_ |  | > |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field IP4_ADDR_ |  | > |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field MASK1_ |  | : |  | I | 255 |  | #
  means Not used: the block's code neither reads nor writes it.
  field MASK2_ |  | : |  | I | 255 |  | #
  means Not used: the block's code neither reads nor writes it.
  field MASK3_ |  | : |  | I | 255 |  | #
  means Not used: the block's code neither reads nor writes it.
  field MASK4_ |  | : |  | I | 0 |  | #
  means Not used: the block's code neither reads nor writes it.
  field MASK_SET_ |  | < | NTCW | B |  |  | #
  means Trigger: a rising edge raises the interface's mask update flag `update_mask_flag_<k>`.
  field P_S_MASK_ |  | = |  | B |  |  | #
  means `MASK_SET_` as seen on the last pass, for the edge test.
  field MASK1_ADD_ |  | > |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field MASK2_ADD_ |  | > |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field MASK3_ADD_ |  | > |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field MASK4_ADD_ |  | > |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field BCAST_IP1_ |  | > |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field BCAST_IP2_ |  | > |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field BCAST_IP3_ |  | > |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field BCAST_IP4_ |  | > |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field MAC_ADDR_ |  | > |  | C |  |  | #
  means Not used: the block's code neither reads nor writes it.
endgroup
header ethernet
end

template FBUS_M DIST_IO
description Fieldbus Master
about Field-bus master: a Modbus/TCP client of one or more slave stations (ports), each scanned by its own task with the telegrams of the I/O blocks it names (FBUS_BI, FBUS_BO, FBUS_AI, FBUS_AO, FBUS_AIO, FBUS_INITA, FBUS_INITB, FBUS_ESTAT); initialisation telegrams go out on every new connection. Only with the 5200-family CPU, or in simulation, where a model stands for the link.
generator gen_fbus_m
prepass assign_fbus_io_rate_groups rates 11
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group of the block and of its I/O blocks, in milliseconds; also the pause of each port's scan task between two scan calls.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: while FALSE every port closes its connection and stops scanning (state 1).
# pos 2
field USE_FC_5_6 | "Use Function Code 5 & 6?": single-point writes use FC 5/6 | : |  | B | TRUE |  | #
means TRUE: an output or initialisation block of a single point is written with the single-point function codes 5 (coil) or 6 (register) instead of 15 or 16.
# pos 3
field RST | reset of exception error and counters | < | NTCW | B | FALSE |  | #
means Reset: while TRUE each scan clears `EX_ERR_`, `ERR_NUM_` and the three counters of every port.
# pos 4
group RPTp |  | | | | | | | 1 | 9999
  means One instance per slave station (port): its address, timing and status; all ports scan the same I/O table.
  field PORT_ |  | < | NTCW | I |  |  | #
  means TCP port of the slave; 0 or a value outside 1 to 65535 takes the controller's Modbus/TCP port setting (502 by default). Required.
  field SCANRATE_ |  | : |  | A | 0.0 | (0.0 100.0) | #
  means Scan rate: seconds from the start of one scan to the next; 0.0 scans on every pass of the scan task.
  field TIME_OUT_ |  | : |  | I |  | (0.0 100.0) | !
  means Seconds that a reply may take; a telegram without a reply in time is a link failure (the connection is closed and made again at the next scan).
  field CONN_TO_ |  | : |  | A | 30.0 | (0.0 1000.0) | #
  means Seconds that a connection to the slave may take to be accepted.
  field IP_ADR_1_ |  | : |  | I |  | (0 255) | !
  means Slave's IPv4 address, first (most significant) number; a change while running connects to the new address.
  field IP_ADR_2_ |  | : |  | I |  | (0 255) | !
  means Slave's IPv4 address, second number.
  field IP_ADR_3_ |  | : |  | I |  | (0 255) | !
  means Slave's IPv4 address, third number.
  field IP_ADR_4_ |  | : |  | I |  | (0 255) | !
  means Slave's IPv4 address, fourth number.
  field PROTO_ID_ |  | : |  | I | 0 | (0 32767) | #
  means Protocol identifier written into the Modbus/TCP header of every request (0 for Modbus) and expected in the replies.
  field LNK_ERR_ |  | > |  | B |  |  | #
  means Link error: TRUE while the slave cannot be reached (no connection, or no valid reply in time); TRUE from start-up until the first good scan (FALSE from start-up in simulation).
  field EX_ERR_ |  | > |  | B |  |  | #
  means Exception error: TRUE once the slave has answered a telegram with a Modbus exception (that telegram's data are not moved), until `RST`.
  field ERR_NUM_ |  | > |  | I |  |  | #
  means The last error, kept until `RST`: a Modbus exception code 1 to 15, 21 a reply of another function, 22 of another unit, 23 no valid reply in time, 25 no connection.
  field A_SCAN_ |  | > |  | B |  |  | #
  means TRUE while a scan of the port is under way.
  field S_IDLE_ |  | > |  | B |  |  | #
  means TRUE while the port waits for its next scan (`SCANRATE_` not yet passed).
  field BLOCK_ST_ |  | > |  | I |  |  | #
  means State of the port: 0 starting, 1 disabled, 2 connecting, 3 scanning, 4 link error (the connection is made again at the next scan).
  field SEND_CT_ |  | > |  | I |  |  | #
  means Requests sent since start-up or `RST`.
  field RECV_CT_ |  | > |  | I |  |  | #
  means Valid replies received since start-up or `RST`.
  field TMOUT_CT_ |  | > |  | I |  |  | #
  means Requests without a reply in time since start-up or `RST`.
  field IP1_ |  | = |  | I |  |  | #
  means Start-up copy of an unconnected `IP_ADR_1_`, which the scanner reads.
  field IP2_ |  | = |  | I |  |  | #
  means Start-up copy of an unconnected `IP_ADR_2_`, which the scanner reads.
  field IP3_ |  | = |  | I |  |  | #
  means Start-up copy of an unconnected `IP_ADR_3_`, which the scanner reads.
  field IP4_ |  | = |  | I |  |  | #
  means Start-up copy of an unconnected `IP_ADR_4_`, which the scanner reads.
  field ENBL_ |  | = |  | B |  |  | #
  means Start-up copy of an unconnected `B_ENABLE`, which the scanner reads.
  field SCAN_ |  | = |  | A |  |  | #
  means Start-up copy of an unconnected `SCANRATE_`, which the scanner reads.
  field TO_ |  | = |  | A |  |  | #
  means Copy of `TIME_OUT_` in seconds that the scanner reads: set at start-up, and on every pass when `TIME_OUT_` is connected.
  field CTO_ |  | = |  | A |  |  | #
  means Start-up copy of an unconnected `CONN_TO_`, which the scanner reads.
  field RESET_ |  | = |  | B |  |  | #
  means Start-up copy of an unconnected `RST`, which the scanner reads.
  field PROTO_ |  | = |  | I |  |  | #
  means Start-up copy of an unconnected `PROTO_ID_`, which the scanner reads.
endgroup
# pos 5
group RPT | the master I/O block names | | | | | | | 1 | 9999
  means One instance per I/O block of the master, in the order of its telegrams.
  field IO_B_ | name of an FBUS_INITB, FBUS_INITA, FBUS_ESTAT, FBUS_AIO, FBUS_AO, FBUS_AI, FBUS_BO or FBUS_BI block | : |  | C |  |  | #
  means Name of an FBUS_INITB, FBUS_INITA, FBUS_ESTAT, FBUS_AIO, FBUS_AO, FBUS_AI, FBUS_BO or FBUS_BI block; other names are passed over, and a block named by two masters (or twice) ends the run with exit code 2.
endgroup
end

template FX_AI FX_RT_CHAN
description FX Plus CanOpen Channel Block
about Analog input channel of an FX_AIO_10C node: turns the raw word the node sends into an engineering value over 4 to 20 mA or 0 to 10 V, applies offset and gain, fails to 0.0 when the node or the channel fails, and keeps a high and a low latching limit alarm. A point that no FX_AIO_10C names ends the run with exit code 2.
generator gen_fx_ai
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10" |  |  | !
means The rate group the point runs in: the period of its task, in milliseconds; on a real-time network the fastest point of channels 1 to 4 (5 to 8) also sets the period of the node's message that carries them.
# pos 1
field FX_AI | engineering value; main output named like the template | > |  | A |  |  | #
means The channel value in engineering units: the raw value (1024 counts per mA, or 2048 per volt) scaled so that 4 mA (0 V) gives `VAL_MIN` and 20 mA (10 V) `VAL_MAX`, then `OFFSET` + `GAIN` x value; 0.0 while the node fails.
# pos 2
field RAW | raw word: bit 15 hardware fault, bits 0-14 value | = |  | I |  |  | #
means The channel's raw word from the node (bit 15 the channel fault, bits 0 to 14 the measured value), copied from the node's data in the point's rate group; from the simulation library in a simulation build.
# pos 3
field CONF | input range 0-10 V or 4-20 mA | : |  | "VOLTAGE","CURRENT" | "CURRENT" |  | #
means Input range of the channel: "CURRENT" 4 to 20 mA (1024 counts per mA) or "VOLTAGE" 0 to 10 V (2048 counts per volt); it chooses the scaling only (the node is not configured with it).
# pos 4
field OFFSET | offset added after scaling | < | NTCW | A | 0.0 |  | #
means Offset added to the scaled value (after `GAIN`).
# pos 5
field GAIN | gain applied after scaling | < | NTCW | A | 1.0 |  | #
means Gain the scaled value is multiplied by.
# pos 6
field VAL_MIN | required; value at 4 mA or 0 V | < | NTCW | A |  |  | !
means Engineering value at 4 mA (0 V on the voltage range); required.
# pos 7
field VAL_MAX | required; value at 20 mA or 10 V | < | NTCW | A |  |  | !
means Engineering value at 20 mA (10 V on the voltage range); required.
# pos 8
field LATCH_DLY | latch delay ms | < | NTCW | A | 0.0 |  | #
means Latch delay in milliseconds: a latch sets once the value has stayed at or beyond its setpoint this long (counted in passes of the point); 0 sets it at once.
# pos 9
field LO_SP | required; low setpoint | < | NTCW | A |  |  | !
means Low latch setpoint (required while the latches are written): `LO_LATCH` sets while `FX_AI` is below it.
# pos 10
field LO_LATCH | low latch | > |  | B |  |  | #
means Low latching limit alarm: set when `FX_AI` has stayed below `LO_SP` for `LATCH_DLY`; with `RST` constant TRUE it follows the value, with `RST` connected it resets while `RST` is TRUE and the value is back inside, with `RST` constant FALSE it holds.
# pos 11
field HI_SP | required; high setpoint | < | NTCW | A |  |  | !
means High latch setpoint (required while the latches are written): `HI_LATCH` sets while `FX_AI` is at or above it.
# pos 12
field HI_LATCH | high latch | > |  | B |  |  | #
means High latching limit alarm: set when `FX_AI` has stayed at or above `HI_SP` for `LATCH_DLY`; reset as `LO_LATCH`.
# pos 13
field LATCH_OR | high latch, low latch or fault | > |  | B |  |  | #
means `HI_LATCH` or `LO_LATCH` or `FAULT`.
# pos 14
field OVRD | low limit override | < | NTCW | B | FALSE |  | #
means Override: TRUE suppresses the low latch (a constant TRUE leaves it out of the code). With `RST` and `OVRD` both constant TRUE no latches and no `LATCH_OR` are computed.
# pos 15
field RST | latch reset | < | NTCW | B | FALSE |  | #
means Latch reset: connected, TRUE resets a latch whose value is back inside its setpoint; a constant TRUE makes the latches follow the value, FALSE makes them hold.
# pos 16
field LO_DLY | ms beyond the low setpoint | = |  | A |  |  | #
means Milliseconds for which `FX_AI` has been below `LO_SP` (the low latch's delay count); back to 0 when the value is inside again, unless `RST` is the constant FALSE.
# pos 17
field HI_DLY | ms beyond the high setpoint | = |  | A |  |  | #
means Milliseconds for which `FX_AI` has been at or above `HI_SP` (the high latch's delay count); back to 0 as `LO_DLY`.
# pos 18
field FAULT | hardware channel fault | > |  | B |  |  | #
means Channel fault: bit 15 of the raw word, or a failed node (the node's port alarm (on two networks: both) or the node not active: `FX_AI` then takes 0.0), or the node's fault `NODE_FLT`.
# pos 19
field K_OFFSET | scaling constant | = |  | A |  |  | #
means Scaling offset: `VAL_MAX` - `K_SLOPE` x 20 (x 10 on the voltage range), computed again whenever `VAL_MIN` or `VAL_MAX` changes.
# pos 20
field K_SLOPE | scaling constant | = |  | A |  |  | #
means Scaling slope: (`VAL_MAX` - `VAL_MIN`) / 16 per mA (/ 10 per volt), computed again whenever `VAL_MIN` or `VAL_MAX` changes.
# pos 21
field IN_TYPE_T |  | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 22
field VAL_LO_T | VAL_MIN at the last constant computation | = |  | A |  |  | #
means `VAL_MIN` at the last computation of the scaling constants; a difference computes them again.
# pos 23
field VAL_HI_T | VAL_MAX at the last constant computation | = |  | A |  |  | #
means `VAL_MAX` at the last computation of the scaling constants; a difference computes them again.
state
end

template FX_AIO_10C FENNIXRT
description FX Plus CanOpen Interface Block
about Fennix FX Plus analog node on CANopen: 8 inputs (AI_1 to AI_8 name FX_AI points) and 2 current outputs (AO_1, AO_2 name FX_AO_420 points). It resets and identifies the node over SDO, supervises its input and read-back messages on one or two networks, sends the output currents with a watchdog byte and starts it with NMT. It runs at 20 ms on a COPEN_NTW, else at its fastest point's rate.
generator gen_fx_aio_10c
prepass assign_fx_aio_10c_rate_group rates 5
# pos 0
field ENABLE | node enable; gates the transmit message | < | NTCW | B | TRUE |  | #
means Node enable, read by the network's code: a rising edge arms the node and, once its configuration is complete and no configuration, identity or communication fault stands, puts it into operational state; FALSE, or a communication fault on every port, puts an armed node back into pre-operational state. The output message is sent only while it is TRUE and the node is started.
# pos 1
field OP_TMP_1 | family start logic temporary | = |  | B |  |  | #
means Edge memory of `ENABLE` on port 1: TRUE once the node was started there for the present enable; cleared while `ENABLE` is FALSE, by a communication reset and by node initialisation.
# pos 2
field OP_TMP_2 | family start logic temporary | = |  | B |  |  | #
means Edge memory of `ENABLE` on port 2, as `OP_TMP_1`.
# pos 3
field PRE_TMP_1 | family start logic temporary | = |  | B |  |  | #
means Arm flag of port 1: set on a rising `ENABLE`, cleared when the node is put back into pre-operational state there.
# pos 4
field PRE_TMP_2 | family start logic temporary | = |  | B |  |  | #
means Arm flag of port 2, as `PRE_TMP_1`.
# pos 5
field ENABLED_OK | node configured and enabled | = |  | B |  |  | #
means TRUE once the node has been put into operational state; it gates the receive-message supervision and `ACTIVE`. Cleared when the node is stopped or initialised.
# pos 6
field NODE_ID | required, range 1..127; node id | < | NTCW | I |  | (1 127) | !
means CANopen node id (1 to 127): taken at start-up and when the network initialises the node; it also gives the node's message identifiers. Two nodes with one id on a network, or a tunable value whose limit is above 127, end the run with exit code 2; a value from another block gives a warning.
# pos 7
field INIT_PERM | initialisation permissive | < | NTCW | B | FALSE |  | #
means Initialisation permissive: the node is initialised only while it is TRUE; while FALSE a pending initialisation by the network is dropped.
# pos 8
field NODE_INIT | re-initialisation edge | < | NTCW | B | FALSE |  | #
means Node initialisation: a rising edge, while `INIT_PERM` is TRUE and the network is up, resets the node's record and outputs and starts its reset, identity and configuration sequence again.
# pos 9
field INIT_TMP | previous NODE_INIT | = |  | B |  |  | #
means Edge memory of `NODE_INIT`.
# pos 10
field COMM_RST | communication-fault reset edge | < | NTCW | B | FALSE |  | #
means Communication-fault reset: a rising edge while the node is configured clears the port alarms and faults, the message supervision and the slip counters; on a real-time network it also sends the node an NMT communication reset (once per edge and port).
# pos 11
field COMM_RST_T | previous COMM_RST | = |  | B |  |  | #
means Edge memory of `COMM_RST`.
# pos 12
field HT_SCAN_RT | range 100..1000; scan rate of the node messages on a COPEN_NTW | < | NTCW | I | 100 | (100 1000) | #
means Scan rate in milliseconds on a COPEN_NTW: cut to a multiple of 100 and held within 100 to 1000 when the node is initialised, it is the period of the node's input and read-back messages and of its output message, and the base of their time-outs. Not used on a real-time network (a connected value gives a warning).
# pos 13
field SCAN_TMP | value taken at the last initialisation | = |  | I |  |  | #
means The scan rate in use on a COPEN_NTW (the cut `HT_SCAN_RT`), set when the node is initialised.
# pos 14
field RDBK_EN | read-back enable; node reports output currents, points check them | : |  | B | TRUE |  | #
means Read-back enable (TRUE in any case): with an output point, the node's read-back of its output currents (message 1) is supervised, counts for `ACTIVE` and is checked by the FX_AO_420 points; FALSE leaves it out (on a real-time network the read-back then comes at the slowest rate group's period, unchecked).
# pos 15
field ACTIVE | node active | > |  | B |  |  | #
means Node active: TRUE while the node is started, port 1 is free of alarm and the message of its first inputs in use (else the read-back) came within three scan periods; with outputs only, while started and free of alarm. On a real-time network its most frequent message must come within three of its periods. FALSE with no channel in use.
# pos 16
field COMM_ALM_1 | port 1 communication alarm | = |  | B |  |  | #
means Communication alarm of controller port 1: set when the port misses the node's messages (slip counter above its threshold), when its SDO transfers keep failing, or when the node does not answer there during configuration; cleared by `COMM_RST` and by node initialisation.
# pos 17
field COMM_FLT_1 | port 1 communication fault | > |  | B |  |  | #
means Communication fault of node port 1: a controller-port alarm mapped to the node's port by the pairing code `THIS_PORT`, set while the node is configured.
# pos 18
field COMM_ALM_2 | port 2 communication alarm | = |  | B |  |  | #
means Communication alarm of controller port 2, as `COMM_ALM_1`.
# pos 19
field COMM_FLT_2 | port 2 communication fault | > |  | B |  |  | #
means Communication fault of node port 2, as `COMM_FLT_1`.
# pos 20
field COMM_ALM_T | family | = |  | I |  |  | #
means No code of the system reads or writes it.
# pos 21
field THIS_PORT | family | = |  | I |  |  | #
means Port pairing code: high nibble the controller port (1 or 2) over which the node answered, low nibble the port number the node reported; 0x11, 0x22 and (for port 1) 0x10 are straight pairings, 0x00 not yet known, others crossed.
# pos 22
field NODE_FLT | node diagnostic fault | > |  | B |  |  | #
means Node fault: bit 0x1 of the node's error register, read about once a second while the node is ready.
# pos 23
field NODE_T_ALM | node high temperature | > |  | B |  |  | #
means Node temperature alarm: bit 0x8 of the node's error register.
# pos 24
field DIAG_TIMER | diagnostic poll timer | = |  | I |  |  | #
means Milliseconds since the last diagnostic request; a new one goes out at 1000 while the node is ready.
# pos 25
field NODE_TEMP | node temperature | > |  | I |  |  | #
means Node temperature in degrees C, read about once a second while `NODE_T_EN` is TRUE.
# pos 26
field NODE_T_EN | temperature poll enable | < | NTCW | B | FALSE |  | #
means Enable of the node temperature reading; FALSE keeps `NODE_TEMP` at its last value.
# pos 27
field N_T_TIMER | temperature poll timer | = |  | I |  |  | #
means Milliseconds since the last temperature request; a new one goes out at 1000.
# pos 28
field NEW_MSG11 | message 1 on network 1: received flag | = |  | B |  |  | #
means TRUE when message 1 (the read-back of channels 9 and 10) has arrived on port 1; the supervision takes and clears it on the next pass.
# pos 29
field MSG1DRATE1 | message 1 on network 1: filtered interval | = |  | A |  |  | #
means Running average of the interval between messages 1 on port 1, in milliseconds (new interval weighted 0.1).
# pos 30
field MSG1ODATA1 | message 1 on network 1: ms since last message | = |  | I |  |  | #
means Milliseconds since the last message 1 on port 1; it stops at MAXINT, which it holds until the first message.
# pos 31
field MSG1_O_1_T | message 1 on network 1: supervised age / slip timer | = |  | I |  |  | #
means Time-out counter of message 1 on port 1, in milliseconds: each time it passes the message period (on a real-time network: reaches it) the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 32
field NEW_MSG12 | message 1 on network 2: received flag | = |  | B |  |  | #
means TRUE when message 1 (the read-back of channels 9 and 10) has arrived on port 2; the supervision takes and clears it on the next pass.
# pos 33
field MSG1DRATE2 | message 1 on network 2: filtered interval | = |  | A |  |  | #
means Running average of the interval between messages 1 on port 2, in milliseconds (new interval weighted 0.1).
# pos 34
field MSG1ODATA2 | message 1 on network 2: ms since last message | = |  | I |  |  | #
means Milliseconds since the last message 1 on port 2; it stops at MAXINT, which it holds until the first message.
# pos 35
field MSG1_O_2_T | message 1 on network 2: supervised age / slip timer | = |  | I |  |  | #
means Time-out counter of message 1 on port 2, in milliseconds: each time it passes the message period (on a real-time network: reaches it) the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 36
field NEW_MSG21 | message 2 on network 1: received flag | = |  | B |  |  | #
means TRUE when message 2 (channels 1 to 4) has arrived on port 1; the supervision takes and clears it on the next pass.
# pos 37
field MSG2DRATE1 | message 2 on network 1: filtered interval | = |  | A |  |  | #
means Running average of the interval between messages 2 on port 1, in milliseconds (new interval weighted 0.1).
# pos 38
field MSG2ODATA1 | message 2 on network 1: ms since last message | = |  | I |  |  | #
means Milliseconds since the last message 2 on port 1; it stops at MAXINT, which it holds until the first message.
# pos 39
field MSG2_O_1_T | message 2 on network 1: supervised age / slip timer | = |  | I |  |  | #
means Time-out counter of message 2 on port 1, in milliseconds: each time it passes the message period (on a real-time network: reaches it) the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 40
field NEW_MSG22 | message 2 on network 2: received flag | = |  | B |  |  | #
means TRUE when message 2 (channels 1 to 4) has arrived on port 2; the supervision takes and clears it on the next pass.
# pos 41
field MSG2DRATE2 | message 2 on network 2: filtered interval | = |  | A |  |  | #
means Running average of the interval between messages 2 on port 2, in milliseconds (new interval weighted 0.1).
# pos 42
field MSG2ODATA2 | message 2 on network 2: ms since last message | = |  | I |  |  | #
means Milliseconds since the last message 2 on port 2; it stops at MAXINT, which it holds until the first message.
# pos 43
field MSG2_O_2_T | message 2 on network 2: supervised age / slip timer | = |  | I |  |  | #
means Time-out counter of message 2 on port 2, in milliseconds: each time it passes the message period (on a real-time network: reaches it) the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 44
field NEW_MSG31 | message 3 on network 1: received flag | = |  | B |  |  | #
means TRUE when message 3 (channels 5 to 8) has arrived on port 1; the supervision takes and clears it on the next pass.
# pos 45
field MSG3DRATE1 | message 3 on network 1: filtered interval | = |  | A |  |  | #
means Running average of the interval between messages 3 on port 1, in milliseconds (new interval weighted 0.1).
# pos 46
field MSG3ODATA1 | message 3 on network 1: ms since last message | = |  | I |  |  | #
means Milliseconds since the last message 3 on port 1; it stops at MAXINT, which it holds until the first message.
# pos 47
field MSG3_O_1_T | message 3 on network 1: supervised age / slip timer | = |  | I |  |  | #
means Time-out counter of message 3 on port 1, in milliseconds: each time it passes the message period (on a real-time network: reaches it) the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 48
field NEW_MSG32 | message 3 on network 2: received flag | = |  | B |  |  | #
means TRUE when message 3 (channels 5 to 8) has arrived on port 2; the supervision takes and clears it on the next pass.
# pos 49
field MSG3DRATE2 | message 3 on network 2: filtered interval | = |  | A |  |  | #
means Running average of the interval between messages 3 on port 2, in milliseconds (new interval weighted 0.1).
# pos 50
field MSG3ODATA2 | message 3 on network 2: ms since last message | = |  | I |  |  | #
means Milliseconds since the last message 3 on port 2; it stops at MAXINT, which it holds until the first message.
# pos 51
field MSG3_O_2_T | message 3 on network 2: supervised age / slip timer | = |  | I |  |  | #
means Time-out counter of message 3 on port 2, in milliseconds: each time it passes the message period (on a real-time network: reaches it) the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 52
field MSG4D_DLY | transmit delay timer ms | = |  | I |  |  | #
means Milliseconds since the last output message: on a COPEN_NTW the outputs of channels 9 and 10 are sent when it reaches the scan rate, and it restarts at 0.
# pos 53
field NEW_MSG_1 | message 1: new message on either port | > |  | B |  |  | #
means TRUE on a pass on which message 1 (the read-back of channels 9 and 10) arrived on either port.
# pos 54
field MSG_1_RATE | message 1: better period | > |  | A |  |  | #
means Interval of message 1 in milliseconds: the smaller of the two ports' averages (a port in alarm counts as the other port's plus 100).
# pos 55
field LAST_MSG_1 | message 1: smaller age | > |  | I |  |  | #
means Milliseconds since message 1 arrived on either port.
# pos 56
field NEW_MSG_2 | message 2: new message on either port | > |  | B |  |  | #
means TRUE on a pass on which message 2 (channels 1 to 4) arrived on either port.
# pos 57
field MSG_2_RATE | message 2: better period | > |  | A |  |  | #
means Interval of message 2 in milliseconds: the smaller of the two ports' averages (a port in alarm counts as the other port's plus 100).
# pos 58
field LAST_MSG_2 | message 2: smaller age | > |  | I |  |  | #
means Milliseconds since message 2 arrived on either port.
# pos 59
field NEW_MSG_3 | message 3: new message on either port | > |  | B |  |  | #
means TRUE on a pass on which message 3 (channels 5 to 8) arrived on either port.
# pos 60
field MSG_3_RATE | message 3: better period | > |  | A |  |  | #
means Interval of message 3 in milliseconds: the smaller of the two ports' averages (a port in alarm counts as the other port's plus 100).
# pos 61
field LAST_MSG_3 | message 3: smaller age | > |  | I |  |  | #
means Milliseconds since message 3 arrived on either port.
# pos 62
field CFG_FAULT | configuration fault | > |  | B |  |  | #
means Configuration fault: TRUE from start-up and from every initialisation until the configuration sequence has found the expected node type and all its identity and timing steps done.
# pos 63
field ID_FAULT | duplicate node id or id not found | > |  | B |  |  | #
means Identity fault (duplicate node id, or id not found on the network): the node did not answer its reset or answered more than once, reported the wrong port, gave different serial numbers on its two ports, or sent a boot-up after its configuration.
# pos 64
field VENDOR_ID | node identity read by SDO | > |  | I |  |  | #
means Node identity read from the node: vendor id.
# pos 65
field PART_NUM | node identity read by SDO | > |  | I |  |  | #
means Node identity: product code.
# pos 66
field REV_NUM | node identity read by SDO | > |  | I |  |  | #
means Node identity: revision number.
# pos 67
field SERIAL_NUM | node identity read by SDO | > |  | I |  |  | #
means Node identity: serial number.
# pos 68
field DEVICE_NM | node identity read by SDO | > |  | C |  |  | #
means The node's device name, read from the node.
# pos 69
field SW_VER | node identity read by SDO | > |  | C |  |  | #
means The node's software version text, read from the node.
# pos 70
field NODE_FUNC | node identity read by SDO | > |  | I |  |  | #
means Node functionality: the node's own type word, read from the node and compared with the expected type.
# pos 71
field T_DATA_1 | read-back word | = |  | I |  |  | #
means Read-back word from bytes 0 to 3 of message 1: channel 9's read-back current in the low 16 bits, channel 10's in the high 16 bits (1/1024 mA), handed to the FX_AO_420 points; 0 when the node is initialised.
# pos 72
field T_DATA_2 | watchdog counter of the second port | = |  | I |  |  | #
means Watchdog byte of the second port's output message on a COPEN_NTW with two ports: stepped through 1 to 255 and 0 at each transmission; 0 when the node is initialised.
# pos 73
field T_DATA_3 | bytes 0-3 of message 2 | = |  | I |  |  | #
means Raw words of channels 1 (low 16 bits) and 2 (high 16 bits), from bytes 0 to 3 of message 2.
# pos 74
field T_DATA_4 | bytes 4-7 of message 2 | = |  | I |  |  | #
means Raw words of channels 3 and 4, from bytes 4 to 7 of message 2.
# pos 75
field T_DATA_5 | bytes 0-3 of message 3 | = |  | I |  |  | #
means Raw words of channels 5 and 6, from bytes 0 to 3 of message 3.
# pos 76
field T_DATA_6 | bytes 4-7 of message 3 | = |  | I |  |  | #
means Raw words of channels 7 and 8, from bytes 4 to 7 of message 3.
# pos 77
field T_DATA_7 | packed output values | = |  | I |  |  | #
means Output word: channel 9's raw current (1/1024 mA) in the low 16 bits, channel 10's in the high 16 bits, packed on every pass and sent in bytes 0 to 3 of the output message (byte 4 the rate group's watchdog byte).
# pos 78
field RD_ID_STAT | identity status word | = |  | I |  |  | #
means Read-identity status word: eight 4-bit fields (0 nothing yet, 1 busy, 2 aborted, 4 time-out, 8 done) for vendor id, product code, revision, serial number, device name, functionality, software version and number of ports.
# pos 79
field SDO_STAT | SDO status word | = |  | I |  |  | #
means SDO status word, eight 4-bit fields as in `RD_ID_STAT`: node reset, cycle period, node temperature, (none), receive deadline, heartbeat, channel configuration, port number.
# pos 80
field DBS_M1_P1 | debug copy of a PDO slip counter | > |  | I |  |  | #
means Copy of the slip counter of message 1 on port 1: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set.
# pos 81
field DBS_M2_P1 | debug copy of a PDO slip counter | > |  | I |  |  | #
means Copy of the slip counter of message 2 on port 1: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set.
# pos 82
field DBS_M3_P1 | debug copy of a PDO slip counter | > |  | I |  |  | #
means Copy of the slip counter of message 3 on port 1: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set.
# pos 83
field DBS_M1_P2 | debug copy of a PDO slip counter | > |  | I |  |  | #
means Copy of the slip counter of message 1 on port 2: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set. Written only for a node on two networks.
# pos 84
field DBS_M2_P2 | debug copy of a PDO slip counter | > |  | I |  |  | #
means Copy of the slip counter of message 2 on port 2: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set. Written only for a node on two networks.
# pos 85
field DBS_M3_P2 | debug copy of a PDO slip counter | > |  | I |  |  | #
means Copy of the slip counter of message 3 on port 2: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set. Written only for a node on two networks.
# pos 86
field TIMER_T | SDO time-out timer | = |  | I |  |  | #
means SDO time-out timer in milliseconds: grows by the rate-group period on every pass and restarts when a request goes out; a transfer without an answer after 2000 ms has timed out.
# pos 87
field STATUS | status word | = |  | I |  |  | #
means Status bits of the node's record: configuration trigger and completion, SDO in progress, communication error, CAN port in use, redundant port.
# pos 88
field INIT_FLAG | start-up phase | = |  | I |  |  | #
means Step of the identity and port check during configuration: 0 after the first reset, 1 after a repeated reset, 2 first serial-number read, 3 second serial-number read (or the read after the port count).
# pos 89
field AI_1 | channel 1: name of an FX_AI block | : |  | %FX_AI |  |  | #
means Name of the FX_AI point block of input channel 1 (carried in message 2). Empty or no block: channel not used.
# pos 90
field AI_DESCR1 | channel 1 field I/O description | : |  | C |  |  | #
means Description text of input channel 1; no code reads it.
# pos 91
field AI_ID1 | channel 1 identifier | : |  | C |  |  | #
means Identifier text of input channel 1; no code reads it.
# pos 92
field AI_2 | channel 2: name of an FX_AI block | : |  | %FX_AI |  |  | #
means Name of the FX_AI point block of input channel 2 (carried in message 2). Empty or no block: channel not used.
# pos 93
field AI_DESCR2 | channel 2 field I/O description | : |  | C |  |  | #
means Description text of input channel 2; no code reads it.
# pos 94
field AI_ID2 | channel 2 identifier | : |  | C |  |  | #
means Identifier text of input channel 2; no code reads it.
# pos 95
field AI_3 | channel 3: name of an FX_AI block | : |  | %FX_AI |  |  | #
means Name of the FX_AI point block of input channel 3 (carried in message 2). Empty or no block: channel not used.
# pos 96
field AI_DESCR3 | channel 3 field I/O description | : |  | C |  |  | #
means Description text of input channel 3; no code reads it.
# pos 97
field AI_ID3 | channel 3 identifier | : |  | C |  |  | #
means Identifier text of input channel 3; no code reads it.
# pos 98
field AI_4 | channel 4: name of an FX_AI block | : |  | %FX_AI |  |  | #
means Name of the FX_AI point block of input channel 4 (carried in message 2). Empty or no block: channel not used.
# pos 99
field AI_DESCR4 | channel 4 field I/O description | : |  | C |  |  | #
means Description text of input channel 4; no code reads it.
# pos 100
field AI_ID4 | channel 4 identifier | : |  | C |  |  | #
means Identifier text of input channel 4; no code reads it.
# pos 101
field AI_5 | channel 5: name of an FX_AI block | : |  | %FX_AI |  |  | #
means Name of the FX_AI point block of input channel 5 (carried in message 3). Empty or no block: channel not used.
# pos 102
field AI_DESCR5 | channel 5 field I/O description | : |  | C |  |  | #
means Description text of input channel 5; no code reads it.
# pos 103
field AI_ID5 | channel 5 identifier | : |  | C |  |  | #
means Identifier text of input channel 5; no code reads it.
# pos 104
field AI_6 | channel 6: name of an FX_AI block | : |  | %FX_AI |  |  | #
means Name of the FX_AI point block of input channel 6 (carried in message 3). Empty or no block: channel not used.
# pos 105
field AI_DESCR6 | channel 6 field I/O description | : |  | C |  |  | #
means Description text of input channel 6; no code reads it.
# pos 106
field AI_ID6 | channel 6 identifier | : |  | C |  |  | #
means Identifier text of input channel 6; no code reads it.
# pos 107
field AI_7 | channel 7: name of an FX_AI block | : |  | %FX_AI |  |  | #
means Name of the FX_AI point block of input channel 7 (carried in message 3). Empty or no block: channel not used.
# pos 108
field AI_DESCR7 | channel 7 field I/O description | : |  | C |  |  | #
means Description text of input channel 7; no code reads it.
# pos 109
field AI_ID7 | channel 7 identifier | : |  | C |  |  | #
means Identifier text of input channel 7; no code reads it.
# pos 110
field AI_8 | channel 8: name of an FX_AI block | : |  | %FX_AI |  |  | #
means Name of the FX_AI point block of input channel 8 (carried in message 3). Empty or no block: channel not used.
# pos 111
field AI_DESCR8 | channel 8 field I/O description | : |  | C |  |  | #
means Description text of input channel 8; no code reads it.
# pos 112
field AI_ID8 | channel 8 identifier | : |  | C |  |  | #
means Identifier text of input channel 8; no code reads it.
# pos 113
field AO_1 | channel 9: name of an FX_AO_420 block | : |  | %FX_AO_420 |  |  | #
means Name of the FX_AO_420 point block of output channel 9: its current goes out in the output message and its read-back comes in message 1. Empty or no block: channel not used.
# pos 114
field AO_DESCR1 |  | : |  | C |  |  | #
means Description text of output channel 9; no code reads it.
# pos 115
field AO_ID1 |  | : |  | C |  |  | #
means Identifier text of output channel 9; no code reads it.
# pos 116
field AO_2 | channel 10: name of an FX_AO_420 block | : |  | %FX_AO_420 |  |  | #
means Name of the FX_AO_420 point block of output channel 10: its current goes out in the output message and its read-back comes in message 1. Empty or no block: channel not used.
# pos 117
field AO_DESCR2 |  | : |  | C |  |  | #
means Description text of output channel 10; no code reads it.
# pos 118
field AO_ID2 |  | : |  | C |  |  | #
means Identifier text of output channel 10; no code reads it.
state
order node_output
takes RDBK_EN quoted
end

template FX_AO_420 FX_RT_CHAN
description FX Plus CanOpen Channel Block
about 4-20 mA output channel of an FX_AIO_10C node: turns the demand into a current (VAL_4 at 4 mA, VAL_20 at 20 mA) held within MIN_CUR and MAX_CUR, 0 mA on SD or the I/O lock, sent in 1/1024 mA; with the node's read-back enabled it checks the read-back current, six passes out of tolerance setting FAULT. A point that no FX_AIO_10C names ends the run with exit code 2.
generator gen_fx_ao_420
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10" |  |  | !
means The rate group the point runs in: the period of its task, in milliseconds; on a real-time network the fastest output point also sets the period of the node's output message.
# pos 1
field IN | required; output demand in engineering units | < | NTCW | A |  |  | !
means Output demand in engineering units (required): `OFFSET` + `GAIN` x `IN` is turned into a current by the `VAL_4`/`VAL_20` scaling.
# pos 2
field RAW | raw output word: mA x 1024 | = |  | I |  |  | #
means Raw output word: the current in mA x 1024, packed into the node's output message.
# pos 3
field DISPLAY | demand actually output, in engineering units | > |  | A |  |  | #
means The demand actually output, in engineering units: the current after the limits, `SD` and the I/O lock, scaled back (0.0 when `VAL_4` equals `VAL_20`).
# pos 4
field SD | shutdown: forces 0 mA | < | NTCW | B | FALSE |  | #
means Shutdown: while TRUE the output is 0 mA (a constant TRUE always 0 mA); the I/O lock gives 0 mA too.
# pos 5
field OFFSET | offset applied to IN | < | NTCW | A | 0.0 |  | #
means Offset added to the demand (after `GAIN`).
# pos 6
field GAIN | gain applied to IN | < | NTCW | A | 1.0 |  | #
means Gain the demand is multiplied by.
# pos 7
field MIN_CUR | lowest current mA | < | NTCW | A | 4.0 |  | #
means Lowest output current in mA (held at 0 or above); above `MAX_CUR` both limits are 0 mA. Taken whenever it changes.
# pos 8
field MAX_CUR | highest current mA | < | NTCW | A | 20.0 |  | #
means Highest output current in mA (held at 25 or below). Taken whenever it changes.
# pos 9
field VAL_4 | required; engineering value for 4 mA | < | NTCW | A |  |  | !
means Engineering value that gives 4 mA (required).
# pos 10
field VAL_20 | required; engineering value for 20 mA | < | NTCW | A |  |  | !
means Engineering value that gives 20 mA (required); equal to `VAL_4` the slope is 0 and the output stays at the lower current limit.
# pos 11
field RDBK_MA | read-back current mA | > |  | A |  |  | #
means Read-back current in mA from the node: the raw read-back / 1024 (0 for a value at or below 0); 0.0 while the node fails.
# pos 12
field FAULT | hardware fault | > |  | B |  |  | #
means Output fault: TRUE while the node fails (port alarm, on two networks both, or the node not active), the node reports `NODE_FLT`, or the read-back is too low or too high (`RDBK_LOFLT`, `RDBK_HIFLT`).
# pos 13
field RAW_RB | raw read-back word | = |  | I |  |  | #
means Raw read-back word of the channel (1/1024 mA), copied from the node's read-back word in the point's rate group.
# pos 14
field K_MINCURR | effective lower current limit | = |  | A |  |  | #
means Lower current limit in effect, in mA: `MIN_CUR` held at 0 or above (0 when `MIN_CUR` is above `MAX_CUR`).
# pos 15
field K_MAXCURR | effective upper current limit | = |  | A |  |  | #
means Upper current limit in effect, in mA: `MAX_CUR` held at 25 or below (0 when `MIN_CUR` is above `MAX_CUR`).
# pos 16
field K_OFFSET | current = K_OFFSET + K_SLOPE x value | = |  | A |  |  | #
means Current scaling offset in mA: current = `K_OFFSET` + `K_SLOPE` x demand; 4 - `K_SLOPE` x `VAL_4`, computed whenever `VAL_4` or `VAL_20` changes.
# pos 17
field K_SLOPE | slope | = |  | A |  |  | #
means Current scaling slope in mA per engineering unit: 16 / (`VAL_20` - `VAL_4`), or 0 when they are equal.
# pos 18
field MIN_CUR_T | input copy at last constant computation | = |  | A |  |  | #
means `MIN_CUR` at the last computation of the current limits; a difference computes them again.
# pos 19
field MAX_CUR_T | input copy at last constant computation | = |  | A |  |  | #
means `MAX_CUR` at the last computation of the current limits; a difference computes them again.
# pos 20
field VAL_4_T | input copy at last constant computation | = |  | A |  |  | #
means `VAL_4` at the last computation of the scaling constants; a difference computes them again.
# pos 21
field VAL_20_T | input copy at last constant computation | = |  | A |  |  | #
means `VAL_20` at the last computation of the scaling constants; a difference computes them again.
# pos 22
field DEMAND | demand in % of 25 mA on the previous pass | = |  | A |  |  | #
means Read-back check (with the node's `RDBK_EN` TRUE): the output current in percent of 25 mA, kept for the next pass, whose read-back is compared with it.
# pos 23
field LST_DEMAND | demand the pass before | = |  | A |  |  | #
means Read-back check: the previous value of `DEMAND`; a step between the two widens `RB_ERR_ALW`.
# pos 24
field RDBK_LOCNT | read-back too-low counter | = |  | I |  |  | #
means Read-back check: passes with the read-back below the demand by more than the allowed error; above 5 it sets `RDBK_LOFLT` (and restarts at 2); a demand below 5 % sets it to -32.
# pos 25
field RDBK_HICNT | read-back too-high counter | = |  | I |  |  | #
means Read-back check: passes with the read-back above the demand by more than the allowed error; above 5 it sets `RDBK_HIFLT` (and restarts at 2).
# pos 26
field LO_CURRENT | low-current state | = |  | B |  |  | #
means Read-back check: set with `RDBK_LOFLT` and cleared with it; while set, a pass that is not too high sets `RDBK_HICNT` to -2.
# pos 27
field RDBK_LOFLT | read-back too low | = |  | B |  |  | #
means Read-back too low: set after more than 5 passes with the read-back below the demand by more than `RB_ERR_ALW`; cleared when the read-back is no longer too low.
# pos 28
field RDBK_HIFLT | read-back too high | = |  | B |  |  | #
means Read-back too high: set after more than 5 passes with the read-back above the demand by more than `RB_ERR_ALW`; cleared when it is no longer too high.
# pos 29
field RB_ERR_ALW | allowed read-back error in % | = |  | A |  |  | #
means Read-back error allowed, in percent of 25 mA: 5 while the demand is steady; after a step of the demand a quarter of the lower of the last two demands, at least 5.
state
end

template FX_BIN FX_RT_CHAN
description FX Plus CanOpen Channel Block
about Discrete input channel of an FX_BI_16C node: gives the channel's bit of the node's 16-bit input word as a boolean, FALSE while the node is not active. A point that no FX_BI_16C slot names ends the run with exit code 2.
generator gen_fx_bin
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10" |  |  | !
means The rate group the point runs in: the period of its task, in milliseconds; on a real-time network the fastest point also sets the period of the node's input message.
# pos 1
field FX_BIN | the input value; main output named like the template | > |  | B |  |  | #
means The channel's state: bit (channel - 1) of the node's input word, on every pass; FALSE while the node is not `ACTIVE`.
# pos 2
field RAW | the node input word | = |  | I |  |  | #
means The node's input word, copied from the node's data in the point's rate group; from the simulation library in a simulation build.
state
end

template FX_BI_16C FENNIXRT
description FX Plus CanOpen Interface Block
about Fennix FX Plus 16-channel discrete input node on CANopen; its slots CH_1 to CH_16 name FX_BIN points. It resets and identifies the node over SDO, supervises its input message (the 16 input bits) on one or two redundant networks, starts it with NMT and reads diagnostics and temperature. It runs at 20 ms on a COPEN_NTW, else at its fastest point's rate.
generator gen_fx_bi_16c
prepass assign_fx_bi_16c_rate_group rates 3
# pos 0
field ENABLE | node enable | < | NTCW | B | TRUE |  | #
means Node enable, read by the network's code: a rising edge arms the node and, once its configuration is complete and no configuration, identity or communication fault stands, puts it into operational state; FALSE, or a communication fault on every port, puts an armed node back into pre-operational state.
# pos 1
field OP_TMP_1 | start latch, network 1 | = |  | B |  |  | #
means Edge memory of `ENABLE` on port 1: TRUE once the node was started there for the present enable; cleared while `ENABLE` is FALSE, by a communication reset and by node initialisation.
# pos 2
field OP_TMP_2 | start latch, network 2 | = |  | B |  |  | #
means Edge memory of `ENABLE` on port 2, as `OP_TMP_1`.
# pos 3
field PRE_TMP_1 | pre-operational latch, network 1 | = |  | B |  |  | #
means Arm flag of port 1: set on a rising `ENABLE`, cleared when the node is put back into pre-operational state there.
# pos 4
field PRE_TMP_2 | pre-operational latch, network 2 | = |  | B |  |  | #
means Arm flag of port 2, as `PRE_TMP_1`.
# pos 5
field ENABLED_OK | node configured and started; gate of supervision and ACTIVE | = |  | B |  |  | #
means TRUE once the node has been put into operational state; it gates the receive-message supervision and `ACTIVE`. Cleared when the node is stopped or initialised.
# pos 6
field NODE_ID | required, limits 1..127; node id | < | NTCW | I |  | (1 127) | !
means CANopen node id (1 to 127): taken at start-up and when the network initialises the node; it also gives the node's message identifiers. Two nodes with one id on a network, or a tunable value whose limit is above 127, end the run with exit code 2; a value from another block gives a warning.
# pos 7
field INIT_PERM | permissive for node initialisation | < | NTCW | B | FALSE |  | #
means Initialisation permissive: the node is initialised only while it is TRUE; while FALSE a pending initialisation by the network is dropped.
# pos 8
field NODE_INIT | rising edge starts node initialisation | < | NTCW | B | FALSE |  | #
means Node initialisation: a rising edge, while `INIT_PERM` is TRUE and the network is up, resets the node's record and outputs and starts its reset, identity and configuration sequence again.
# pos 9
field INIT_TMP | edge memory of NODE_INIT | = |  | B |  |  | #
means Edge memory of `NODE_INIT`.
# pos 10
field COMM_RST | rising edge resets the communication faults | < | NTCW | B | FALSE |  | #
means Communication-fault reset: a rising edge while the node is configured clears the port alarms and faults, the message supervision and the slip counters; on a real-time network it also sends the node an NMT communication reset (once per edge and port).
# pos 11
field COMM_RST_T | edge memory of COMM_RST | = |  | B |  |  | #
means Edge memory of `COMM_RST`.
# pos 12
field HT_SCAN_RT | limits 100..1000; scan rate ms on a COPEN_NTW | < | NTCW | I | 100 | (100 1000) | #
means Scan rate in milliseconds on a COPEN_NTW: cut to a multiple of 100 and held within 100 to 1000 when the node is initialised, it is the period the node sends its data messages at and the base of their time-outs. Not used on a real-time network (a connected value gives a warning).
# pos 13
field SCAN_TMP | scan rate in effect | = |  | I |  |  | #
means The scan rate in use on a COPEN_NTW (the cut `HT_SCAN_RT`), set when the node is initialised.
# pos 14
field ACTIVE | node is active | > |  | B |  |  | #
means Node active: TRUE while the node is started, a port is free of alarm and the input message came within three of its periods; FALSE with no channel in use.
# pos 15
field COMM_ALM_1 | alarm of network 1 | = |  | B |  |  | #
means Communication alarm of controller port 1: set when the port misses the node's messages (slip counter above its threshold), when its SDO transfers keep failing, or when the node does not answer there during configuration; cleared by `COMM_RST` and by node initialisation.
# pos 16
field COMM_FLT_1 | fault of node port 1 | > |  | B |  |  | #
means Communication fault of node port 1: a controller-port alarm mapped to the node's port by the pairing code `THIS_PORT`, set while the node is configured.
# pos 17
field COMM_ALM_2 | alarm of network 2 | = |  | B |  |  | #
means Communication alarm of controller port 2, as `COMM_ALM_1`.
# pos 18
field COMM_FLT_2 | fault of node port 2 | > |  | B |  |  | #
means Communication fault of node port 2, as `COMM_FLT_1`.
# pos 19
field COMM_ALM_T |  | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 20
field THIS_PORT | wiring code of the port last identified over | = |  | I |  |  | #
means Port pairing code: high nibble the controller port (1 or 2) over which the node answered, low nibble the port number the node reported; 0x11, 0x22 and (for port 1) 0x10 are straight pairings, 0x00 not yet known, others crossed.
# pos 21
field NODE_FLT | node diagnostic bit 0 | > |  | B |  |  | #
means Node fault: bit 0x1 of the node's error register, read about once a second while the node is ready.
# pos 22
field NODE_T_ALM | node diagnostic bit 3 | > |  | B |  |  | #
means Node temperature alarm: bit 0x8 of the node's error register.
# pos 23
field DIAG_TIMER | ms since the last diagnostic poll | = |  | I |  |  | #
means Milliseconds since the last diagnostic request; a new one goes out at 1000 while the node is ready.
# pos 24
field NODE_TEMP | node temperature | > |  | I |  |  | #
means Node temperature in degrees C, read about once a second while `NODE_T_EN` is TRUE.
# pos 25
field NODE_T_EN | enables the temperature poll | < | NTCW | B | FALSE |  | #
means Enable of the node temperature reading; FALSE keeps `NODE_TEMP` at its last value.
# pos 26
field N_T_TIMER | ms since the last temperature poll | = |  | I |  |  | #
means Milliseconds since the last temperature request; a new one goes out at 1000.
# pos 27
field NEW_MSG11 | message 1 on network 1: received flag | = |  | B |  |  | #
means TRUE when message 1 (the 16 inputs) has arrived on port 1; the supervision takes and clears it on the next pass.
# pos 28
field MSG1DRATE1 | message 1 on network 1: filtered interval | = |  | A |  |  | #
means Running average of the interval between messages 1 on port 1, in milliseconds (new interval weighted 0.1).
# pos 29
field MSG1ODATA1 | message 1 on network 1: ms since last message | = |  | I |  |  | #
means Milliseconds since the last message 1 on port 1; it stops at MAXINT, which it holds until the first message.
# pos 30
field MSG1_O_1_T | message 1 on network 1: supervised age / slip timer | = |  | I |  |  | #
means Time-out counter of message 1 on port 1, in milliseconds: each time it passes the message period (on a real-time network: reaches it) the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 31
field NEW_MSG12 | message 1 on network 2: received flag | = |  | B |  |  | #
means TRUE when message 1 (the 16 inputs) has arrived on port 2; the supervision takes and clears it on the next pass.
# pos 32
field MSG1DRATE2 | message 1 on network 2: filtered interval | = |  | A |  |  | #
means Running average of the interval between messages 1 on port 2, in milliseconds (new interval weighted 0.1).
# pos 33
field MSG1ODATA2 | message 1 on network 2: ms since last message | = |  | I |  |  | #
means Milliseconds since the last message 1 on port 2; it stops at MAXINT, which it holds until the first message.
# pos 34
field MSG1_O_2_T | message 1 on network 2: supervised age / slip timer | = |  | I |  |  | #
means Time-out counter of message 1 on port 2, in milliseconds: each time it passes the message period (on a real-time network: reaches it) the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 35
field NEW_MSG_1 | message 1 new over either network | > |  | B |  |  | #
means TRUE on a pass on which message 1 (the 16 inputs) arrived on either port.
# pos 36
field MSG_1_RATE | min interval | > |  | A |  |  | #
means Interval of message 1 in milliseconds: the smaller of the two ports' averages (a port in alarm counts as the other port's plus 100).
# pos 37
field LAST_MSG_1 | min age | > |  | I |  |  | #
means Milliseconds since message 1 arrived on either port.
# pos 38
field CFG_FAULT | configuration fault | > |  | B |  |  | #
means Configuration fault: TRUE from start-up and from every initialisation until the configuration sequence has found the expected node type and all its identity and timing steps done.
# pos 39
field ID_FAULT | identity fault | > |  | B |  |  | #
means Identity fault (duplicate node id, or id not found on the network): the node did not answer its reset or answered more than once, reported the wrong port, gave different serial numbers on its two ports, or sent a boot-up after its configuration.
# pos 40
field VENDOR_ID | identity | > |  | I |  |  | #
means Node identity read from the node: vendor id.
# pos 41
field PART_NUM | identity | > |  | I |  |  | #
means Node identity: product code.
# pos 42
field REV_NUM | identity | > |  | I |  |  | #
means Node identity: revision number.
# pos 43
field SERIAL_NUM | identity | > |  | I |  |  | #
means Node identity: serial number.
# pos 44
field DEVICE_NM | identity | > |  | C |  |  | #
means The node's device name, read from the node.
# pos 45
field SW_VER | identity | > |  | C |  |  | #
means The node's software version text, read from the node.
# pos 46
field NODE_FUNC | identity | > |  | I |  |  | #
means Node functionality: the node's own type word, read from the node and compared with the expected type.
# pos 47
field T_DATA_1 | input word of message 1 | = |  | I |  |  | #
means Input word from bytes 0 to 2 of message 1: bit n - 1 is the state of channel n, handed to the FX_BIN points; 0 when the node is initialised.
# pos 48
field T_DATA_2 | message data word | = |  | I |  |  | #
means No code of the system reads or writes it.
# pos 49
field RD_ID_STAT | identity read status | = |  | I |  |  | #
means Read-identity status word: eight 4-bit fields (0 nothing yet, 1 busy, 2 aborted, 4 time-out, 8 done) for vendor id, product code, revision, serial number, device name, functionality, software version and number of ports.
# pos 50
field SDO_STAT | SDO status | = |  | I |  |  | #
means SDO status word, eight 4-bit fields as in `RD_ID_STAT`: node reset, cycle period, node temperature, (none), receive deadline, heartbeat, channel configuration, port number.
# pos 51
field TIMER_T | SDO time-out timer | = |  | I |  |  | #
means SDO time-out timer in milliseconds: grows by the rate-group period on every pass and restarts when a request goes out; a transfer without an answer after 2000 ms has timed out.
# pos 52
field STATUS | CO_FX_PLUS_Status word | = |  | I |  |  | #
means Status bits of the node's record: configuration trigger and completion, SDO in progress, communication error, CAN port in use, redundant port.
# pos 53
field INIT_FLAG | identity-check phase | = |  | I |  |  | #
means Step of the identity and port check during configuration: 0 after the first reset, 1 after a repeated reset, 2 first serial-number read, 3 second serial-number read (or the read after the port count).
# pos 54
field DBS_M1_P1 | PDO slip counter of message 1 on network 1 | > |  | I |  |  | #
means Copy of the slip counter of message 1 on port 1: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set.
# pos 55
field DBS_M1_P2 | PDO slip counter of message 1 on network 2 | > |  | I |  |  | #
means Copy of the slip counter of message 1 on port 2: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set. Written only for a node on two networks.
# pos 56
field CH_1 | name of the channel 1 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 1. Empty or no block: channel not used.
# pos 57
field IO_DESCR1 | channel 1 description text | : |  | C |  |  | #
means Description text of channel 1; no code reads it.
# pos 58
field IO_ID1 | channel 1 identifier text | : |  | C |  |  | #
means Identifier text of channel 1; no code reads it.
# pos 59
field CH_2 | name of the channel 2 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 2. Empty or no block: channel not used.
# pos 60
field IO_DESCR2 | channel 2 description text | : |  | C |  |  | #
means Description text of channel 2; no code reads it.
# pos 61
field IO_ID2 | channel 2 identifier text | : |  | C |  |  | #
means Identifier text of channel 2; no code reads it.
# pos 62
field CH_3 | name of the channel 3 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 3. Empty or no block: channel not used.
# pos 63
field IO_DESCR3 | channel 3 description text | : |  | C |  |  | #
means Description text of channel 3; no code reads it.
# pos 64
field IO_ID3 | channel 3 identifier text | : |  | C |  |  | #
means Identifier text of channel 3; no code reads it.
# pos 65
field CH_4 | name of the channel 4 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 4. Empty or no block: channel not used.
# pos 66
field IO_DESCR4 | channel 4 description text | : |  | C |  |  | #
means Description text of channel 4; no code reads it.
# pos 67
field IO_ID4 | channel 4 identifier text | : |  | C |  |  | #
means Identifier text of channel 4; no code reads it.
# pos 68
field CH_5 | name of the channel 5 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 5. Empty or no block: channel not used.
# pos 69
field IO_DESCR5 | channel 5 description text | : |  | C |  |  | #
means Description text of channel 5; no code reads it.
# pos 70
field IO_ID5 | channel 5 identifier text | : |  | C |  |  | #
means Identifier text of channel 5; no code reads it.
# pos 71
field CH_6 | name of the channel 6 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 6. Empty or no block: channel not used.
# pos 72
field IO_DESCR6 | channel 6 description text | : |  | C |  |  | #
means Description text of channel 6; no code reads it.
# pos 73
field IO_ID6 | channel 6 identifier text | : |  | C |  |  | #
means Identifier text of channel 6; no code reads it.
# pos 74
field CH_7 | name of the channel 7 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 7. Empty or no block: channel not used.
# pos 75
field IO_DESCR7 | channel 7 description text | : |  | C |  |  | #
means Description text of channel 7; no code reads it.
# pos 76
field IO_ID7 | channel 7 identifier text | : |  | C |  |  | #
means Identifier text of channel 7; no code reads it.
# pos 77
field CH_8 | name of the channel 8 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 8. Empty or no block: channel not used.
# pos 78
field IO_DESCR8 | channel 8 description text | : |  | C |  |  | #
means Description text of channel 8; no code reads it.
# pos 79
field IO_ID8 | channel 8 identifier text | : |  | C |  |  | #
means Identifier text of channel 8; no code reads it.
# pos 80
field CH_9 | name of the channel 9 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 9. Empty or no block: channel not used.
# pos 81
field IO_DESCR9 | channel 9 description text | : |  | C |  |  | #
means Description text of channel 9; no code reads it.
# pos 82
field IO_ID9 | channel 9 identifier text | : |  | C |  |  | #
means Identifier text of channel 9; no code reads it.
# pos 83
field CH_10 | name of the channel 10 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 10. Empty or no block: channel not used.
# pos 84
field IO_DESCR10 | channel 10 description text | : |  | C |  |  | #
means Description text of channel 10; no code reads it.
# pos 85
field IO_ID10 | channel 10 identifier text | : |  | C |  |  | #
means Identifier text of channel 10; no code reads it.
# pos 86
field CH_11 | name of the channel 11 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 11. Empty or no block: channel not used.
# pos 87
field IO_DESCR11 | channel 11 description text | : |  | C |  |  | #
means Description text of channel 11; no code reads it.
# pos 88
field IO_ID11 | channel 11 identifier text | : |  | C |  |  | #
means Identifier text of channel 11; no code reads it.
# pos 89
field CH_12 | name of the channel 12 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 12. Empty or no block: channel not used.
# pos 90
field IO_DESCR12 | channel 12 description text | : |  | C |  |  | #
means Description text of channel 12; no code reads it.
# pos 91
field IO_ID12 | channel 12 identifier text | : |  | C |  |  | #
means Identifier text of channel 12; no code reads it.
# pos 92
field CH_13 | name of the channel 13 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 13. Empty or no block: channel not used.
# pos 93
field IO_DESCR13 | channel 13 description text | : |  | C |  |  | #
means Description text of channel 13; no code reads it.
# pos 94
field IO_ID13 | channel 13 identifier text | : |  | C |  |  | #
means Identifier text of channel 13; no code reads it.
# pos 95
field CH_14 | name of the channel 14 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 14. Empty or no block: channel not used.
# pos 96
field IO_DESCR14 | channel 14 description text | : |  | C |  |  | #
means Description text of channel 14; no code reads it.
# pos 97
field IO_ID14 | channel 14 identifier text | : |  | C |  |  | #
means Identifier text of channel 14; no code reads it.
# pos 98
field CH_15 | name of the channel 15 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 15. Empty or no block: channel not used.
# pos 99
field IO_DESCR15 | channel 15 description text | : |  | C |  |  | #
means Description text of channel 15; no code reads it.
# pos 100
field IO_ID15 | channel 15 identifier text | : |  | C |  |  | #
means Identifier text of channel 15; no code reads it.
# pos 101
field CH_16 | name of the channel 16 FX_BIN point block | : |  | %FX_BIN |  |  | #
means Name of the FX_BIN point block of channel 16. Empty or no block: channel not used.
# pos 102
field IO_DESCR16 | channel 16 description text | : |  | C |  |  | #
means Description text of channel 16; no code reads it.
# pos 103
field IO_ID16 | channel 16 identifier text | : |  | C |  |  | #
means Identifier text of channel 16; no code reads it.
state
end

template FX_BOUT FX_RT_CHAN
description FX Plus CanOpen Channel Block
about Discrete output channel of an FX_BO_16C node: the command goes, through the display value, into the node's output word, and the node's read-back bit of the channel comes back as the read-back output. While the I/O lock is set the output is off. A point that no FX_BO_16C slot names ends the run with exit code 2.
generator gen_fx_bout
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10" |  |  | !
means The rate group the point runs in: the period of its task, in milliseconds; on a real-time network the fastest point sets the period of the node's output message.
# pos 1
field IN | command value of the output channel | < | NTCW | B |  |  | #
means The command of the output channel (required).
# pos 2
field DISPLAY | displayed state = IN, forced FALSE under the I/O lock; packed into node T_DATA_2 | > |  | B |  |  | #
means The state sent to the node: `IN`, forced FALSE while the I/O lock is set; packed into bit (channel - 1) of the node's output word `T_DATA_2`.
# pos 3
field RDBK | read-back = !RDBK_RAW | > |  | B |  |  | #
means Read-back of the channel: the inverse of `RDBK_RAW` (the node's read-back bit is active low).
# pos 4
field RDBK_RAW | raw read-back bit from node T_DATA_1 | = |  | B |  |  | #
means Raw read-back bit of the channel, taken from the node's read-back word `T_DATA_1` in the point's rate group (all ones while the node is inactive); from the simulation library in a simulation build.
state
end

template FX_BO_16C FENNIXRT
description FX Plus CanOpen Interface Block
about Fennix FX Plus 16-channel discrete output node on CANopen; its slots CH_1 to CH_16 name FX_BOUT points. It resets, identifies and configures the node over SDO, sends the 16 output bits, supervises the node's read-back on one or two redundant networks, starts it with NMT and reads diagnostics and temperature. It runs at 20 ms on a COPEN_NTW, else at its fastest point's rate.
generator gen_fx_bo_16c
prepass assign_fx_bo_16c_rate_group rates 4
# pos 0
field ENABLE | node enable input; gate of CANopen transmit; rising edge starts node | < | NTCW | B | TRUE |  | #
means Node enable, read by the network's code: a rising edge arms the node and, once its configuration is complete and no configuration, identity or communication fault stands, puts it into operational state; FALSE, or a communication fault on every port, puts an armed node back into pre-operational state. The output message is sent only while it is TRUE and the node is started.
# pos 1
field OP_TMP_1 | edge memory: node started on port 1 | = |  | B |  |  | #
means Edge memory of `ENABLE` on port 1: TRUE once the node was started there for the present enable; cleared while `ENABLE` is FALSE, by a communication reset and by node initialisation.
# pos 2
field OP_TMP_2 | edge memory: node started on port 2 | = |  | B |  |  | #
means Edge memory of `ENABLE` on port 2, as `OP_TMP_1`.
# pos 3
field PRE_TMP_1 | arm flag port 1 | = |  | B |  |  | #
means Arm flag of port 1: set on a rising `ENABLE`, cleared when the node is put back into pre-operational state there.
# pos 4
field PRE_TMP_2 | arm flag port 2 | = |  | B |  |  | #
means Arm flag of port 2, as `PRE_TMP_1`.
# pos 5
field ENABLED_OK | node put operational; supervision gate | = |  | B |  |  | #
means TRUE once the node has been put into operational state; it gates the receive-message supervision and `ACTIVE`. Cleared when the node is stopped or initialised.
# pos 6
field NODE_ID | CANopen node id 1..127 | < | NTCW | I |  | (1 127) | !
means CANopen node id (1 to 127): taken at start-up and when the network initialises the node; it also gives the node's message identifiers. A tunable value whose limit is above 127 ends the run with exit code 2; a value from another block gives a warning.
# pos 7
field INIT_PERM | node initialisation permissive | < | NTCW | B | FALSE |  | #
means Initialisation permissive: the node is initialised only while it is TRUE; while FALSE a pending initialisation by the network is dropped.
# pos 8
field NODE_INIT | rising-edge trigger of node initialisation | < | NTCW | B |  |  | #
means Node initialisation: a rising edge, while `INIT_PERM` is TRUE and the network is up, resets the node's record and outputs and starts its reset, identity and configuration sequence again.
# pos 9
field INIT_TMP | edge memory of NODE_INIT | = |  | B |  |  | #
means Edge memory of `NODE_INIT`.
# pos 10
field COMM_RST | rising-edge communication-fault reset | < | NTCW | B |  |  | #
means Communication-fault reset: a rising edge while the node is configured clears the port alarms and faults, the message supervision and the slip counters; on a real-time network it also sends the node an NMT communication reset (once per edge and port).
# pos 11
field COMM_RST_T | edge memory of COMM_RST | = |  | B |  |  | #
means Edge memory of `COMM_RST`.
# pos 12
field HT_SCAN_RT | scan rate on COPEN_NTW, 100..1000 | < | NTCW | I | 100 | (100 1000) | #
means Scan rate in milliseconds on a COPEN_NTW: cut to a multiple of 100 and held within 100 to 1000 when the node is initialised, it is the period of the output message and of the node's read-back message and the base of its time-out. Not used on a real-time network (a connected value gives a warning).
# pos 13
field SCAN_TMP | copy of the clamped scan rate | = |  | I |  |  | #
means The scan rate in use on a COPEN_NTW (the cut `HT_SCAN_RT`), set when the node is initialised.
# pos 14
field RDBK_EN | read-back enable | : |  | B | TRUE |  | #
means Read-back enable (TRUE in any case): the node's read-back message is supervised and counts for `ACTIVE`; FALSE leaves it out (on a real-time network the read-back then comes at the slowest rate group's period).
# pos 15
field ACTIVE | node is active | > |  | B |  |  | #
means Node active: TRUE while the node is started, a port is free of alarm and (with the read-back in use) the read-back came within three of its periods; FALSE with no channel in use. While FALSE the read-back word `T_DATA_1` is set to 0xFFFF (not valid).
# pos 16
field COMM_ALM_1 | communication alarm controller port 1 | = |  | B |  |  | #
means Communication alarm of controller port 1: set when the port misses the node's messages (slip counter above its threshold), when its SDO transfers keep failing, or when the node does not answer there during configuration; cleared by `COMM_RST` and by node initialisation.
# pos 17
field COMM_FLT_1 | communication fault node port 1 | > |  | B |  |  | #
means Communication fault of node port 1: a controller-port alarm mapped to the node's port by the pairing code `THIS_PORT`, set while the node is configured.
# pos 18
field COMM_ALM_2 | communication alarm controller port 2 | = |  | B |  |  | #
means Communication alarm of controller port 2, as `COMM_ALM_1`.
# pos 19
field COMM_FLT_2 | communication fault node port 2 | > |  | B |  |  | #
means Communication fault of node port 2, as `COMM_FLT_1`.
# pos 20
field RSV20 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 21
field THIS_PORT | port pairing code | = |  | I |  |  | #
means Port pairing code: high nibble the controller port (1 or 2) over which the node answered, low nibble the port number the node reported; 0x11, 0x22 and (for port 1) 0x10 are straight pairings, 0x00 not yet known, others crossed.
# pos 22
field NODE_FLT | node fault | > |  | B |  |  | #
means Node fault: bit 0x1 of the node's error register, read about once a second while the node is ready.
# pos 23
field NODE_T_ALM | node temperature alarm | > |  | B |  |  | #
means Node temperature alarm: bit 0x8 of the node's error register.
# pos 24
field DIAG_TIMER | diagnostic request timer | = |  | I |  |  | #
means Milliseconds since the last diagnostic request; a new one goes out at 1000 while the node is ready.
# pos 25
field NODE_TEMP | node temperature deg C | > |  | I |  |  | #
means Node temperature in degrees C, read about once a second while `NODE_T_EN` is TRUE.
# pos 26
field NODE_T_EN | enable of temperature request | < | NTCW | B |  |  | #
means Enable of the node temperature reading; FALSE keeps `NODE_TEMP` at its last value.
# pos 27
field N_T_TIMER | temperature request timer | = |  | I |  |  | #
means Milliseconds since the last temperature request; a new one goes out at 1000.
# pos 28
field NEW_MSG11 | new-message flag of message 1 on port 1 | = |  | B |  |  | #
means TRUE when the read-back message (message 1) has arrived on port 1; the supervision takes and clears it on the next pass.
# pos 29
field MSG1DRATE1 | running average interval of message 1 on port 1 | = |  | A |  |  | #
means Running average of the interval between read-back messages on port 1, in milliseconds (new interval weighted 0.1).
# pos 30
field MSG1ODATA1 | ms since last message 1 on port 1 | = |  | I |  |  | #
means Milliseconds since the last read-back message on port 1; it stops at MAXINT, which it holds until the first message.
# pos 31
field MSG1_O_1_T | time-out counter of message 1 on port 1 | = |  | I |  |  | #
means Time-out counter of the read-back message on port 1, in milliseconds: each time it reaches the message period the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 32
field NEW_MSG12 | new-message flag of message 1 on port 2 | = |  | B |  |  | #
means TRUE when the read-back message (message 1) has arrived on port 2; the supervision takes and clears it on the next pass.
# pos 33
field MSG1DRATE2 | running average interval of message 1 on port 2 | = |  | A |  |  | #
means Running average of the interval between read-back messages on port 2, in milliseconds (new interval weighted 0.1).
# pos 34
field MSG1ODATA2 | ms since last message 1 on port 2 | = |  | I |  |  | #
means Milliseconds since the last read-back message on port 2; it stops at MAXINT, which it holds until the first message.
# pos 35
field MSG1_O_2_T | time-out counter of message 1 on port 2 | = |  | I |  |  | #
means Time-out counter of the read-back message on port 2, in milliseconds: each time it reaches the message period the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 36
field MSG2D_DLY | transmit delay counter | = |  | I |  |  | #
means Milliseconds until the next output message: on a COPEN_NTW the outputs are sent when it reaches the scan rate, and it restarts at 0.
# pos 37
field NEW_MSG_1 | combined new-message flag of message 1 | > |  | B |  |  | #
means TRUE on a pass on which the read-back message arrived on either port.
# pos 38
field MSG_1_RATE | combined interval of message 1 | > |  | A |  |  | #
means Interval of the read-back message in milliseconds: the smaller of the two ports' averages (a port in alarm counts as the other port's plus 100).
# pos 39
field LAST_MSG_1 | ms since message 1 | > |  | I |  |  | #
means Milliseconds since the read-back message arrived on either port.
# pos 40
field CFG_FAULT | configuration fault | > |  | B |  |  | #
means Configuration fault: TRUE from start-up and from every initialisation until the configuration sequence has found the expected node type and all its identity and timing steps done.
# pos 41
field ID_FAULT | identity fault | > |  | B |  |  | #
means Identity fault (duplicate node id, or id not found on the network): the node did not answer its reset or answered more than once, reported the wrong port, gave different serial numbers on its two ports, or sent a boot-up after its configuration.
# pos 42
field VENDOR_ID | node identity: vendor id | > |  | I |  |  | #
means Node identity read from the node: vendor id.
# pos 43
field PART_NUM | node identity: product code | > |  | I |  |  | #
means Node identity: product code.
# pos 44
field REV_NUM | node identity: revision number | > |  | I |  |  | #
means Node identity: revision number.
# pos 45
field SERIAL_NUM | node identity: serial number | > |  | I |  |  | #
means Node identity: serial number.
# pos 46
field DEVICE_NM | node device name | > |  | C |  |  | #
means The node's device name, read from the node.
# pos 47
field SW_VER | node software version | > |  | C |  |  | #
means The node's software version text, read from the node.
# pos 48
field NODE_FUNC | node functionality | > |  | I |  |  | #
means Node functionality: the node's own type word, read from the node and compared with the expected type.
# pos 49
field T_DATA_1 | read-back word from the node | = |  | I |  |  | #
means Read-back word from the node: bit n - 1 is the raw (active low) read-back of channel n, handed to the FX_BOUT points; 0xFFFF while the node is inactive or being initialised.
# pos 50
field T_DATA_2 | output word to the node | = |  | I |  |  | #
means Output word to the node: bit n - 1 carries the `DISPLAY` of the channel-n point; sent in bytes 0 and 1 of the output message (0 at initialisation).
# pos 51
field RD_ID_STAT | read-identity status word | = |  | I |  |  | #
means Read-identity status word: eight 4-bit fields (0 nothing yet, 1 busy, 2 aborted, 4 time-out, 8 done) for vendor id, product code, revision, serial number, device name, functionality, software version and number of ports.
# pos 52
field SDO_STAT | SDO status word | = |  | I |  |  | #
means SDO status word, eight 4-bit fields as in `RD_ID_STAT`: node reset, cycle period, node temperature, (none), receive deadline, heartbeat, channel configuration, port number.
# pos 53
field TIMER_T | SDO time-out timer | = |  | I |  |  | #
means SDO time-out timer in milliseconds: grows by the rate-group period on every pass and restarts when a request goes out; a transfer without an answer after 2000 ms has timed out.
# pos 54
field STATUS | node record status bits | = |  | I |  |  | #
means Status bits of the node's record: configuration trigger and completion, SDO in progress, communication error, CAN port in use, redundant port.
# pos 55
field INIT_FLAG | step counter 0..3 of the identity/port check | = |  | I |  | (0 3) | #
means Step of the identity and port check during configuration: 0 after the first reset, 1 after a repeated reset, 2 first serial-number read, 3 second serial-number read (or the read after the port count).
# pos 56
field DBS_M1_P1 | debug copy of message-1 slip counter port 1 | > |  | I |  |  | #
means Copy of the slip counter of the read-back message on port 1: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set.
# pos 57
field DBS_M1_P2 | debug copy of message-1 slip counter port 2 | > |  | I |  |  | #
means Copy of the slip counter of the read-back message on port 2: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set.
# pos 58
field CH_1 | channel slot 1: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 1. Empty or no block: channel not used.
# pos 59
field IO_DESCR1 | channel 1 description field | : |  | C |  |  | #
means Description text of channel 1; no code reads it.
# pos 60
field IO_ID1 | channel 1 id field | : |  | C |  |  | #
means Identifier text of channel 1; no code reads it.
# pos 61
field CH_2 | channel slot 2: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 2. Empty or no block: channel not used.
# pos 62
field IO_DESCR2 | channel 2 description field | : |  | C |  |  | #
means Description text of channel 2; no code reads it.
# pos 63
field IO_ID2 | channel 2 id field | : |  | C |  |  | #
means Identifier text of channel 2; no code reads it.
# pos 64
field CH_3 | channel slot 3: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 3. Empty or no block: channel not used.
# pos 65
field IO_DESCR3 | channel 3 description field | : |  | C |  |  | #
means Description text of channel 3; no code reads it.
# pos 66
field IO_ID3 | channel 3 id field | : |  | C |  |  | #
means Identifier text of channel 3; no code reads it.
# pos 67
field CH_4 | channel slot 4: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 4. Empty or no block: channel not used.
# pos 68
field IO_DESCR4 | channel 4 description field | : |  | C |  |  | #
means Description text of channel 4; no code reads it.
# pos 69
field IO_ID4 | channel 4 id field | : |  | C |  |  | #
means Identifier text of channel 4; no code reads it.
# pos 70
field CH_5 | channel slot 5: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 5. Empty or no block: channel not used.
# pos 71
field IO_DESCR5 | channel 5 description field | : |  | C |  |  | #
means Description text of channel 5; no code reads it.
# pos 72
field IO_ID5 | channel 5 id field | : |  | C |  |  | #
means Identifier text of channel 5; no code reads it.
# pos 73
field CH_6 | channel slot 6: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 6. Empty or no block: channel not used.
# pos 74
field IO_DESCR6 | channel 6 description field | : |  | C |  |  | #
means Description text of channel 6; no code reads it.
# pos 75
field IO_ID6 | channel 6 id field | : |  | C |  |  | #
means Identifier text of channel 6; no code reads it.
# pos 76
field CH_7 | channel slot 7: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 7. Empty or no block: channel not used.
# pos 77
field IO_DESCR7 | channel 7 description field | : |  | C |  |  | #
means Description text of channel 7; no code reads it.
# pos 78
field IO_ID7 | channel 7 id field | : |  | C |  |  | #
means Identifier text of channel 7; no code reads it.
# pos 79
field CH_8 | channel slot 8: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 8. Empty or no block: channel not used.
# pos 80
field IO_DESCR8 | channel 8 description field | : |  | C |  |  | #
means Description text of channel 8; no code reads it.
# pos 81
field IO_ID8 | channel 8 id field | : |  | C |  |  | #
means Identifier text of channel 8; no code reads it.
# pos 82
field CH_9 | channel slot 9: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 9. Empty or no block: channel not used.
# pos 83
field IO_DESCR9 | channel 9 description field | : |  | C |  |  | #
means Description text of channel 9; no code reads it.
# pos 84
field IO_ID9 | channel 9 id field | : |  | C |  |  | #
means Identifier text of channel 9; no code reads it.
# pos 85
field CH_10 | channel slot 10: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 10. Empty or no block: channel not used.
# pos 86
field IO_DESCR10 | channel 10 description field | : |  | C |  |  | #
means Description text of channel 10; no code reads it.
# pos 87
field IO_ID10 | channel 10 id field | : |  | C |  |  | #
means Identifier text of channel 10; no code reads it.
# pos 88
field CH_11 | channel slot 11: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 11. Empty or no block: channel not used.
# pos 89
field IO_DESCR11 | channel 11 description field | : |  | C |  |  | #
means Description text of channel 11; no code reads it.
# pos 90
field IO_ID11 | channel 11 id field | : |  | C |  |  | #
means Identifier text of channel 11; no code reads it.
# pos 91
field CH_12 | channel slot 12: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 12. Empty or no block: channel not used.
# pos 92
field IO_DESCR12 | channel 12 description field | : |  | C |  |  | #
means Description text of channel 12; no code reads it.
# pos 93
field IO_ID12 | channel 12 id field | : |  | C |  |  | #
means Identifier text of channel 12; no code reads it.
# pos 94
field CH_13 | channel slot 13: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 13. Empty or no block: channel not used.
# pos 95
field IO_DESCR13 | channel 13 description field | : |  | C |  |  | #
means Description text of channel 13; no code reads it.
# pos 96
field IO_ID13 | channel 13 id field | : |  | C |  |  | #
means Identifier text of channel 13; no code reads it.
# pos 97
field CH_14 | channel slot 14: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 14. Empty or no block: channel not used.
# pos 98
field IO_DESCR14 | channel 14 description field | : |  | C |  |  | #
means Description text of channel 14; no code reads it.
# pos 99
field IO_ID14 | channel 14 id field | : |  | C |  |  | #
means Identifier text of channel 14; no code reads it.
# pos 100
field CH_15 | channel slot 15: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 15. Empty or no block: channel not used.
# pos 101
field IO_DESCR15 | channel 15 description field | : |  | C |  |  | #
means Description text of channel 15; no code reads it.
# pos 102
field IO_ID15 | channel 15 id field | : |  | C |  |  | #
means Identifier text of channel 15; no code reads it.
# pos 103
field CH_16 | channel slot 16: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
means Name of the FX_BOUT point block of channel 16. Empty or no block: channel not used.
# pos 104
field IO_DESCR16 | channel 16 description field | : |  | C |  |  | #
means Description text of channel 16; no code reads it.
# pos 105
field IO_ID16 | channel 16 id field | : |  | C |  |  | #
means Identifier text of channel 16; no code reads it.
state
order node_output
takes RDBK_EN quoted
end

template FX_RTD FX_RT_CHAN
description FX Plus CanOpen Channel Block
about RTD channel of an FX_RTD_8C node: turns the raw channel word the node sends into a temperature (degrees C or F) or a resistance (ohms), applies offset, gain and a first-order lag, substitutes the top of the range when the node or the channel fails, and keeps a high and a low latching limit alarm. A point that no FX_RTD_8C slot names ends the run with exit code 2.
generator gen_fx_rtd
takes CURVE unquoted
takes CURVE choices "a"
takes OHM_VAL unquoted
takes UNITS unquoted
takes UNITS choices "f"
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20" |  |  | !
means The rate group the point runs in: the period of its task, in milliseconds; on a real-time network the fastest point of channels 1 to 4 (5 to 8) also sets the period of the node's message that carries them.
# pos 1
field RAW | raw word from the node : bit 15 fault, low 15 bits signed value | = |  | I |  |  | #
means The channel's raw word from the node (bit 15 the channel fault, bits 0 to 14 a signed value), copied from the node's data in the point's rate group; from the simulation library in a simulation build.
# pos 2
field FX_RTD | temperature or resistance; main output named like the template | > |  | A |  |  | #
means The channel value: the signed raw value / 16 (degrees C, or ohms of a 200-ohm sensor) or / 32 (ohms of a 100-ohm sensor), converted to F for units F; then `OFFSET` + `GAIN` x value, then the lag. The top of the range (850 or 550 degrees C, 396.3 to 602.81 ohms by sensor and curve) while the node fails.
# pos 3
field CURVE | American or European curve | : |  | "A","E" | "E" |  | #
means RTD curve, configured into the node and choosing the fail-to value: "A" the American curve (alpha 0.00392), "E" the European one (alpha 0.00385).
# pos 4
field OHM_VAL | RTD resistance at 0 deg C | : |  | "200","100" | "100" |  | #
means RTD resistance at 0 degrees C, "100" or "200" ohms: configured into the node; it sets the resolution in ohms and the fail-to value.
# pos 5
field UNITS | output units | : |  | "ohms","C","F" | "C" |  | #
means Units of `FX_RTD`: "C" or "F" (degrees; the node is configured in degrees C and F is converted here) or "ohms".
# pos 6
field OFFSET | offset | < | NTCW | A | 0.0 |  | #
means Offset added to the channel value (after `GAIN`).
# pos 7
field GAIN | gain | < | NTCW | A | 1.0 |  | #
means Gain the channel value is multiplied by.
# pos 8
field LATCH_DLY | latch delay in ms | < | NTCW | A | 0.0 |  | #
means Latch delay in milliseconds: a latch sets once the value has stayed at or beyond its setpoint this long (counted in passes of the point); 0 sets it at once.
# pos 9
field LO_SP | low set point | < | NTCW | A |  |  | #
means Low latch setpoint (required while the latches are written): `LO_LATCH` sets while `FX_RTD` is below it. The latches compare the value before the lag filter.
# pos 10
field LO_LATCH | low latch | > |  | B |  |  | #
means Low latching limit alarm: set when `FX_RTD` has stayed below `LO_SP` for `LATCH_DLY`; with `RST` constant TRUE it follows the value, with `RST` connected it resets while `RST` is TRUE and the value is back inside, with `RST` constant FALSE it holds.
# pos 11
field HI_SP | high set point | < | NTCW | A |  |  | #
means High latch setpoint (required while the latches are written): `HI_LATCH` sets while `FX_RTD` is at or above it.
# pos 12
field HI_LATCH | high latch | > |  | B |  |  | #
means High latching limit alarm: set when `FX_RTD` has stayed at or above `HI_SP` for `LATCH_DLY`; reset as `LO_LATCH`.
# pos 13
field LATCH_OR | high, low or fault | > |  | B |  |  | #
means `HI_LATCH` or `LO_LATCH` or `FAULT`.
# pos 14
field OVRD | low limit override | < | NTCW | B | FALSE |  | #
means Override: TRUE suppresses the low latch (a constant TRUE leaves it out of the code). With `RST` and `OVRD` both constant TRUE no latches and no `LATCH_OR` are computed.
# pos 15
field RST | latch reset | < | NTCW | B | FALSE |  | #
means Latch reset: connected, TRUE resets a latch whose value is back inside its setpoint; a constant TRUE makes the latches follow the value, FALSE makes them hold.
# pos 16
field LAG_TAU | lag time constant in s | < | NTCW | A | 0.0 |  | #
means Time constant of the first-order lag on `FX_RTD`, in seconds (held at least 2T / 3.14, T the pass period); 0 writes no filter.
# pos 17
field X0 | lag filter state | = |  | A |  |  | #
means Lag filter state: the unfiltered value of the previous pass.
# pos 18
field X1 | lag filter state | = |  | A |  |  | #
means Lag filter state: the filtered value of the previous pass.
# pos 19
field RSV19 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 20
field LO_DLY | latch delay timer ms | = |  | A |  |  | #
means Milliseconds for which `FX_RTD` has been below `LO_SP` (the low latch's delay count); back to 0 when the value is inside again, unless `RST` is the constant FALSE.
# pos 21
field HI_DLY | latch delay timer ms | = |  | A |  |  | #
means Milliseconds for which `FX_RTD` has been at or above `HI_SP` (the high latch's delay count); back to 0 as `LO_DLY`.
# pos 22
field SDO_STAT | pointed to by the node channel-variables table | = |  | I |  |  | #
means Configuration status of the channel in the node: one 4-bit field per configuration SDO (device type, units; 0 nothing yet, 1 busy, 2 aborted, 4 time-out, 8 done).
# pos 23
field FAULT | hardware channel fault | > |  | B |  |  | #
means Channel fault: bit 15 of the raw word, or a failed node (the node's port alarm (on two networks: both) or the node not active: `FX_RTD` then takes the fail-to value), or the node's fault `NODE_FLT`.
state
end

template FX_RTD_8C FENNIXRT
description FX Plus CanOpen Interface Block
about Fennix FX Plus 8-channel RTD input node on CANopen; its slots CH_1 to CH_8 name FX_RTD points. It resets, identifies and configures the node over SDO (each channel's RTD type and units), supervises its two data messages on one or two redundant networks, starts it with NMT and reads diagnostics and temperature. It runs at 20 ms on a COPEN_NTW, else at its fastest point's rate.
generator gen_fx_rtd_8c
prepass assign_fx_rtd_8c_rate_group rates 1
# pos 0
field ENABLE | node enable | < | NTCW | B | TRUE |  | #
means Node enable, read by the network's code: a rising edge arms the node and, once its configuration is complete and no configuration, identity or communication fault stands, puts it into operational state; FALSE, or a communication fault on every port, puts an armed node back into pre-operational state.
# pos 1
field OP_TMP_1 | start latch, network 1 | = |  | B |  |  | #
means Edge memory of `ENABLE` on port 1: TRUE once the node was started there for the present enable; cleared while `ENABLE` is FALSE, by a communication reset and by node initialisation.
# pos 2
field OP_TMP_2 | start latch, network 2 | = |  | B |  |  | #
means Edge memory of `ENABLE` on port 2, as `OP_TMP_1`.
# pos 3
field PRE_TMP_1 | pre-operational latch, network 1 | = |  | B |  |  | #
means Arm flag of port 1: set on a rising `ENABLE`, cleared when the node is put back into pre-operational state there.
# pos 4
field PRE_TMP_2 | pre-operational latch, network 2 | = |  | B |  |  | #
means Arm flag of port 2, as `PRE_TMP_1`.
# pos 5
field ENABLED_OK | node configured and started; gate of supervision and ACTIVE | = |  | B |  |  | #
means TRUE once the node has been put into operational state; it gates the receive-message supervision and `ACTIVE`. Cleared when the node is stopped or initialised.
# pos 6
field NODE_ID | required, limits 1..127; node id | < | NTCW | I |  | (1 127) | !
means CANopen node id (1 to 127): taken at start-up and when the network initialises the node; it also gives the node's message identifiers. Two nodes with one id on a network, or a tunable value whose limit is above 127, end the run with exit code 2; a value from another block gives a warning.
# pos 7
field INIT_PERM | permissive for node initialisation | < | NTCW | B | FALSE |  | #
means Initialisation permissive: the node is initialised only while it is TRUE; while FALSE a pending initialisation by the network is dropped.
# pos 8
field NODE_INIT | rising edge starts node initialisation | < | NTCW | B | FALSE |  | #
means Node initialisation: a rising edge, while `INIT_PERM` is TRUE and the network is up, resets the node's record and outputs and starts its reset, identity and configuration sequence again.
# pos 9
field INIT_TMP | edge memory of NODE_INIT | = |  | B |  |  | #
means Edge memory of `NODE_INIT`.
# pos 10
field COMM_RST | rising edge resets the communication faults | < | NTCW | B | FALSE |  | #
means Communication-fault reset: a rising edge while the node is configured clears the port alarms and faults, the message supervision and the slip counters; on a real-time network it also sends the node an NMT communication reset (once per edge and port).
# pos 11
field COMM_RST_T | edge memory of COMM_RST | = |  | B |  |  | #
means Edge memory of `COMM_RST`.
# pos 12
field HT_SCAN_RT | limits 100..1000; scan rate ms on a COPEN_NTW | < | NTCW | I | 100 | (100 1000) | #
means Scan rate in milliseconds on a COPEN_NTW: cut to a multiple of 100 and held within 100 to 1000 when the node is initialised, it is the period the node sends its data messages at and the base of their time-outs. Not used on a real-time network (a connected value gives a warning).
# pos 13
field SCAN_TMP | scan rate in effect | = |  | I |  |  | #
means The scan rate in use on a COPEN_NTW (the cut `HT_SCAN_RT`), set when the node is initialised.
# pos 14
field ACTIVE | node is active | > |  | B |  |  | #
means Node active: TRUE while the node is started, a port is free of alarm and the message of its first channels in use (on a real-time network the faster of its two messages) came within three of its periods; FALSE with no channel in use.
# pos 15
field COMM_ALM_1 | alarm of network 1 | = |  | B |  |  | #
means Communication alarm of controller port 1: set when the port misses the node's messages (slip counter above its threshold), when its SDO transfers keep failing, or when the node does not answer there during configuration; cleared by `COMM_RST` and by node initialisation.
# pos 16
field COMM_FLT_1 | fault of node port 1 | > |  | B |  |  | #
means Communication fault of node port 1: a controller-port alarm mapped to the node's port by the pairing code `THIS_PORT`, set while the node is configured.
# pos 17
field COMM_ALM_2 | alarm of network 2 | = |  | B |  |  | #
means Communication alarm of controller port 2, as `COMM_ALM_1`.
# pos 18
field COMM_FLT_2 | fault of node port 2 | > |  | B |  |  | #
means Communication fault of node port 2, as `COMM_FLT_1`.
# pos 19
field COMM_ALM_T |  | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 20
field THIS_PORT | wiring code of the port last identified over | = |  | I |  |  | #
means Port pairing code: high nibble the controller port (1 or 2) over which the node answered, low nibble the port number the node reported; 0x11, 0x22 and (for port 1) 0x10 are straight pairings, 0x00 not yet known, others crossed.
# pos 21
field NODE_FLT | node diagnostic bit 0 | > |  | B |  |  | #
means Node fault: bit 0x1 of the node's error register, read about once a second while the node is ready.
# pos 22
field NODE_T_ALM | node diagnostic bit 3 | > |  | B |  |  | #
means Node temperature alarm: bit 0x8 of the node's error register.
# pos 23
field DIAG_TIMER | ms since the last diagnostic poll | = |  | I |  |  | #
means Milliseconds since the last diagnostic request; a new one goes out at 1000 while the node is ready.
# pos 24
field NODE_TEMP | node temperature | > |  | I |  |  | #
means Node temperature in degrees C, read about once a second while `NODE_T_EN` is TRUE.
# pos 25
field NODE_T_EN | enables the temperature poll | < | NTCW | B | FALSE |  | #
means Enable of the node temperature reading; FALSE keeps `NODE_TEMP` at its last value.
# pos 26
field N_T_TIMER | ms since the last temperature poll | = |  | I |  |  | #
means Milliseconds since the last temperature request; a new one goes out at 1000.
# pos 27
field NEW_MSG21 | message 2 on network 1: received flag | = |  | B |  |  | #
means TRUE when message 2 (channels 1 to 4) has arrived on port 1; the supervision takes and clears it on the next pass.
# pos 28
field MSG2DRATE1 | message 2 on network 1: filtered interval | = |  | A |  |  | #
means Running average of the interval between messages 2 on port 1, in milliseconds (new interval weighted 0.1).
# pos 29
field MSG2ODATA1 | message 2 on network 1: ms since last message | = |  | I |  |  | #
means Milliseconds since the last message 2 on port 1; it stops at MAXINT, which it holds until the first message.
# pos 30
field MSG2_O_1_T | message 2 on network 1: supervised age / slip timer | = |  | I |  |  | #
means Time-out counter of message 2 on port 1, in milliseconds: each time it passes the message period plus 100 ms (on a real-time network: reaches the period) the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 31
field NEW_MSG22 | message 2 on network 2: received flag | = |  | B |  |  | #
means TRUE when message 2 (channels 1 to 4) has arrived on port 2; the supervision takes and clears it on the next pass.
# pos 32
field MSG2DRATE2 | message 2 on network 2: filtered interval | = |  | A |  |  | #
means Running average of the interval between messages 2 on port 2, in milliseconds (new interval weighted 0.1).
# pos 33
field MSG2ODATA2 | message 2 on network 2: ms since last message | = |  | I |  |  | #
means Milliseconds since the last message 2 on port 2; it stops at MAXINT, which it holds until the first message.
# pos 34
field MSG2_O_2_T | message 2 on network 2: supervised age / slip timer | = |  | I |  |  | #
means Time-out counter of message 2 on port 2, in milliseconds: each time it passes the message period plus 100 ms (on a real-time network: reaches the period) the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 35
field NEW_MSG31 | message 3 on network 1: received flag | = |  | B |  |  | #
means TRUE when message 3 (channels 5 to 8) has arrived on port 1; the supervision takes and clears it on the next pass.
# pos 36
field MSG3DRATE1 | message 3 on network 1: filtered interval | = |  | A |  |  | #
means Running average of the interval between messages 3 on port 1, in milliseconds (new interval weighted 0.1).
# pos 37
field MSG3ODATA1 | message 3 on network 1: ms since last message | = |  | I |  |  | #
means Milliseconds since the last message 3 on port 1; it stops at MAXINT, which it holds until the first message.
# pos 38
field MSG3_O_1_T | message 3 on network 1: supervised age / slip timer | = |  | I |  |  | #
means Time-out counter of message 3 on port 1, in milliseconds: each time it passes the message period plus 100 ms (on a real-time network: reaches the period) the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 39
field NEW_MSG32 | message 3 on network 2: received flag | = |  | B |  |  | #
means TRUE when message 3 (channels 5 to 8) has arrived on port 2; the supervision takes and clears it on the next pass.
# pos 40
field MSG3DRATE2 | message 3 on network 2: filtered interval | = |  | A |  |  | #
means Running average of the interval between messages 3 on port 2, in milliseconds (new interval weighted 0.1).
# pos 41
field MSG3ODATA2 | message 3 on network 2: ms since last message | = |  | I |  |  | #
means Milliseconds since the last message 3 on port 2; it stops at MAXINT, which it holds until the first message.
# pos 42
field MSG3_O_2_T | message 3 on network 2: supervised age / slip timer | = |  | I |  |  | #
means Time-out counter of message 3 on port 2, in milliseconds: each time it passes the message period plus 100 ms (on a real-time network: reaches the period) the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 43
field NEW_MSG_1 | first data message new over either network | > |  | B |  |  | #
means TRUE on a pass on which message 2 (channels 1 to 4) arrived on either port.
# pos 44
field MSG_1_RATE | min interval of RxPDO 2 | > |  | A |  |  | #
means Interval of message 2 in milliseconds: the smaller of the two ports' averages (a port in alarm counts as the other port's plus 100).
# pos 45
field LAST_MSG_1 | min age of RxPDO 2 | > |  | I |  |  | #
means Milliseconds since message 2 arrived on either port.
# pos 46
field NEW_MSG_2 | second data message over either network | > |  | B |  |  | #
means TRUE on a pass on which message 3 (channels 5 to 8) arrived on either port.
# pos 47
field MSG_2_RATE | min interval of RxPDO 3 | > |  | A |  |  | #
means Interval of message 3 in milliseconds: the smaller of the two ports' averages (a port in alarm counts as the other port's plus 100).
# pos 48
field LAST_MSG_2 | min age of RxPDO 3 | > |  | I |  |  | #
means Milliseconds since message 3 arrived on either port.
# pos 49
field CFG_FAULT | configuration fault | > |  | B |  |  | #
means Configuration fault: TRUE from start-up and from every initialisation until the configuration sequence has found the expected node type and all its identity, channel and timing steps done.
# pos 50
field ID_FAULT | duplicate node id, node missing or exchanged | > |  | B |  |  | #
means Identity fault (duplicate node id, or id not found on the network): the node did not answer its reset or answered more than once, reported the wrong port, gave different serial numbers on its two ports, or sent a boot-up after its configuration.
# pos 51
field VENDOR_ID | identity | > |  | I |  |  | #
means Node identity read from the node: vendor id.
# pos 52
field PART_NUM | identity | > |  | I |  |  | #
means Node identity: product code.
# pos 53
field REV_NUM | identity | > |  | I |  |  | #
means Node identity: revision number.
# pos 54
field SERIAL_NUM | identity | > |  | I |  |  | #
means Node identity: serial number.
# pos 55
field DEVICE_NM | identity text | > |  | C |  |  | #
means The node's device name, read from the node.
# pos 56
field SW_VER | identity text | > |  | C |  |  | #
means The node's software version text, read from the node.
# pos 57
field NODE_FUNC | node functionality | > |  | I |  |  | #
means Node functionality: the node's own type word, read from the node and compared with the expected type.
# pos 58
field T_DATA_1 | message data word | = |  | I |  |  | #
means Receive data word not filled by this node type; set to 0 when the node is initialised.
# pos 59
field T_DATA_2 | message data word | = |  | I |  |  | #
means Receive data word not filled by this node type; set to 0 when the node is initialised.
# pos 60
field T_DATA_3 | message data word | = |  | I |  |  | #
means Raw words of channels 1 (low 16 bits) and 2 (high 16 bits), from bytes 0 to 3 of message 2.
# pos 61
field T_DATA_4 | message data word | = |  | I |  |  | #
means Raw words of channels 3 and 4, from bytes 4 to 7 of message 2.
# pos 62
field T_DATA_5 | message data word | = |  | I |  |  | #
means Raw words of channels 5 and 6, from bytes 0 to 3 of message 3.
# pos 63
field T_DATA_6 | message data word | = |  | I |  |  | #
means Raw words of channels 7 and 8, from bytes 4 to 7 of message 3.
# pos 64
field RD_ID_STAT | identity read status bits | = |  | I |  |  | #
means Read-identity status word: eight 4-bit fields (0 nothing yet, 1 busy, 2 aborted, 4 time-out, 8 done) for vendor id, product code, revision, serial number, device name, functionality, software version and number of ports.
# pos 65
field SDO_STAT | SDO status bits | = |  | I |  |  | #
means SDO status word, eight 4-bit fields as in `RD_ID_STAT`: node reset, cycle period, node temperature, (none), receive deadline, heartbeat, channel configuration, port number.
# pos 66
field TIMER_T | SDO time-out timer ms | = |  | I |  |  | #
means SDO time-out timer in milliseconds: grows by the rate-group period on every pass and restarts when a request goes out; a transfer without an answer after 2000 ms has timed out.
# pos 67
field STATUS | the node CO_FX_PLUS_Status word | = |  | I |  |  | #
means Status bits of the node's record: configuration trigger and completion, SDO in progress, communication error, CAN port in use, redundant port.
# pos 68
field INIT_FLAG | phase of the identity check after a node reset | = |  | I |  | (0 3) | #
means Step of the identity and port check during configuration: 0 after the first reset, 1 after a repeated reset, 2 first serial-number read, 3 second serial-number read (or the read after the port count).
# pos 69
field DBS_M1_P1 | slip counter debug copy | > |  | I |  |  | #
means Copy of the slip counter of message 2 on port 1: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set.
# pos 70
field DBS_M2_P1 | slip counter debug copy | > |  | I |  |  | #
means Copy of the slip counter of message 3 on port 1: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set.
# pos 71
field DBS_M1_P2 | slip counter debug copy | > |  | I |  |  | #
means Copy of the slip counter of message 2 on port 2: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set. Written only for a node on two networks.
# pos 72
field DBS_M2_P2 | slip counter debug copy | > |  | I |  |  | #
means Copy of the slip counter of message 3 on port 2: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set. Written only for a node on two networks.
# pos 73
field CH_1 | name of the channel 1 FX_RTD point block | : |  | %FX_RTD |  |  | #
means Name of the FX_RTD point block of channel 1 (carried in message 2); its curve, resistance and units are configured into the node. Empty or no block: channel not used.
# pos 74
field IO_DESCR1 | channel 1 description text | : |  | C |  |  | #
means Description text of channel 1; no code reads it.
# pos 75
field IO_ID1 | channel 1 identifier text | : |  | C |  |  | #
means Identifier text of channel 1; no code reads it.
# pos 76
field CH_2 | name of the channel 2 FX_RTD point block | : |  | %FX_RTD |  |  | #
means Name of the FX_RTD point block of channel 2 (carried in message 2); its curve, resistance and units are configured into the node. Empty or no block: channel not used.
# pos 77
field IO_DESCR2 | channel 2 description text | : |  | C |  |  | #
means Description text of channel 2; no code reads it.
# pos 78
field IO_ID2 | channel 2 identifier text | : |  | C |  |  | #
means Identifier text of channel 2; no code reads it.
# pos 79
field CH_3 | name of the channel 3 FX_RTD point block | : |  | %FX_RTD |  |  | #
means Name of the FX_RTD point block of channel 3 (carried in message 2); its curve, resistance and units are configured into the node. Empty or no block: channel not used.
# pos 80
field IO_DESCR3 | channel 3 description text | : |  | C |  |  | #
means Description text of channel 3; no code reads it.
# pos 81
field IO_ID3 | channel 3 identifier text | : |  | C |  |  | #
means Identifier text of channel 3; no code reads it.
# pos 82
field CH_4 | name of the channel 4 FX_RTD point block | : |  | %FX_RTD |  |  | #
means Name of the FX_RTD point block of channel 4 (carried in message 2); its curve, resistance and units are configured into the node. Empty or no block: channel not used.
# pos 83
field IO_DESCR4 | channel 4 description text | : |  | C |  |  | #
means Description text of channel 4; no code reads it.
# pos 84
field IO_ID4 | channel 4 identifier text | : |  | C |  |  | #
means Identifier text of channel 4; no code reads it.
# pos 85
field CH_5 | name of the channel 5 FX_RTD point block | : |  | %FX_RTD |  |  | #
means Name of the FX_RTD point block of channel 5 (carried in message 3); its curve, resistance and units are configured into the node. Empty or no block: channel not used.
# pos 86
field IO_DESCR5 | channel 5 description text | : |  | C |  |  | #
means Description text of channel 5; no code reads it.
# pos 87
field IO_ID5 | channel 5 identifier text | : |  | C |  |  | #
means Identifier text of channel 5; no code reads it.
# pos 88
field CH_6 | name of the channel 6 FX_RTD point block | : |  | %FX_RTD |  |  | #
means Name of the FX_RTD point block of channel 6 (carried in message 3); its curve, resistance and units are configured into the node. Empty or no block: channel not used.
# pos 89
field IO_DESCR6 | channel 6 description text | : |  | C |  |  | #
means Description text of channel 6; no code reads it.
# pos 90
field IO_ID6 | channel 6 identifier text | : |  | C |  |  | #
means Identifier text of channel 6; no code reads it.
# pos 91
field CH_7 | name of the channel 7 FX_RTD point block | : |  | %FX_RTD |  |  | #
means Name of the FX_RTD point block of channel 7 (carried in message 3); its curve, resistance and units are configured into the node. Empty or no block: channel not used.
# pos 92
field IO_DESCR7 | channel 7 description text | : |  | C |  |  | #
means Description text of channel 7; no code reads it.
# pos 93
field IO_ID7 | channel 7 identifier text | : |  | C |  |  | #
means Identifier text of channel 7; no code reads it.
# pos 94
field CH_8 | name of the channel 8 FX_RTD point block | : |  | %FX_RTD |  |  | #
means Name of the FX_RTD point block of channel 8 (carried in message 3); its curve, resistance and units are configured into the node. Empty or no block: channel not used.
# pos 95
field IO_DESCR8 | channel 8 description text | : |  | C |  |  | #
means Description text of channel 8; no code reads it.
# pos 96
field IO_ID8 | channel 8 identifier text | : |  | C |  |  | #
means Identifier text of channel 8; no code reads it.
state
end

template FX_TC FX_RT_CHAN
description FX Plus CanOpen Channel Block
about Thermocouple channel of an FX_TC_8C node: turns the raw channel word the node sends into a temperature (degrees C or F) or a voltage (mV), applies offset and gain, gives the channel's cold junction, substitutes a fail-to value when the node or the channel fails, and keeps a high and a low latching limit alarm. A point that no FX_TC_8C slot names ends the run with exit code 2.
generator gen_fx_tc
takes CJ_SELECT names ON_DEVICE REMOTE
takes TC_TYPE unquoted
takes TC_TYPE any_case
takes UNITS unquoted
takes UNITS choices "f"
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20" |  |  | !
means The rate group the point runs in: the period of its task, in milliseconds; on a real-time network the fastest point of channels 1 to 4 (5 to 8) also sets the period of the node's message that carries them.
# pos 1
field RAW | raw channel word from node ; then the signed value | = |  | I |  |  | #
means The channel's raw word from the node, copied from the node's data in the point's rate group; after the conversion it holds the signed 15-bit value (bit 15 is the channel fault).
# pos 2
field FX_TC | main output: temperature or mV after offset and gain; fail-to value on failure | > |  | A |  |  | #
means The channel value: raw value / 8 (types E and T: / 16) degrees C, converted to F for units F; for units mV the node's volts (raw / 2^17 to 2^20 by type) x 1000; then `OFFSET` + `GAIN` x value. The fail-to value while the node fails.
# pos 3
field FX_CJ | cold-junction temperature output | > |  | A |  |  | #
means Cold-junction temperature of the channel, renewed about every 8 s while the node is active (one channel a second): with `CJ_SELECT` ON_DEVICE the node's value (1/128 degree C), with REMOTE `REMOTE_CJ`; in degrees F for units F.
# pos 4
field CJ_RAW | raw cold-junction value from node | = |  | I |  |  | #
means Raw cold-junction value that the node reported for the channel, in 1/128 degree C.
# pos 5
field TC_TYPE | thermocouple type | : |  | "T","S","R","N","K","J","E","B" |  |  | #
means Thermocouple type (T, S, R, N, K, J, E or B, in either case), configured into the node; it sets the scaling and the fail-to row.
# pos 6
field UNITS | units; mV selects millivolt scaling | : |  | "mV","C","F" | C |  | #
means Units of `FX_TC`: C or F (degrees; the node is configured in degrees C and F is converted here) or mV.
# pos 7
field CJ_SELECT | cold-junction source: ON_DEVICE or REMOTE | : |  | I |  |  | #
means Cold-junction source, configured into the node: ON_DEVICE (the node's own cold-junction sensor) or REMOTE (the value of `REMOTE_CJ`).
# pos 8
field REMOTE_CJ | remote cold-junction temperature input | < | NTCW | A |  |  | #
means Remote cold-junction temperature, copied into `FX_CJ` when `CJ_SELECT` is REMOTE.
# pos 9
field OFFSET | offset added to FX_TC | < | NTCW | A | 0.0 |  | #
means Offset added to the channel value (after `GAIN`).
# pos 10
field GAIN | gain applied to FX_TC | < | NTCW | A | 1.0 |  | #
means Gain the channel value is multiplied by.
# pos 11
field LATCH_DLY | latch delay in ms | < | NTCW | A | 0.0 |  | #
means Latch delay in milliseconds: a latch sets once the value has stayed at or beyond its setpoint this long (counted in passes of the point); 0 sets it at once.
# pos 12
field LO_SP | low latch setpoint | < | NTCW | A |  |  | #
means Low latch setpoint (required): `LO_LATCH` sets while `FX_TC` is below it.
# pos 13
field LO_LATCH | low latching limit alarm | > |  | B |  |  | #
means Low latching limit alarm: set when `FX_TC` has stayed below `LO_SP` for `LATCH_DLY`; with `RST` constant TRUE it follows the value, with `RST` connected it resets while `RST` is TRUE and the value is back inside, with `RST` constant FALSE it holds.
# pos 14
field HI_SP | high latch setpoint | < | NTCW | A |  |  | #
means High latch setpoint (required): `HI_LATCH` sets while `FX_TC` is at or above it.
# pos 15
field HI_LATCH | high latching limit alarm | > |  | B |  |  | #
means High latching limit alarm: set when `FX_TC` has stayed at or above `HI_SP` for `LATCH_DLY`; reset as `LO_LATCH`.
# pos 16
field LATCH_OR | HI_LATCH or LO_LATCH or FAULT | > |  | B |  |  | #
means `HI_LATCH` or `LO_LATCH` or `FAULT`.
# pos 17
field OVRD | override: suppresses the low latch | < | NTCW | B | FALSE |  | #
means Override: TRUE suppresses the low latch (a constant TRUE leaves it out of the code). With `RST` and `OVRD` both constant TRUE no latches and no `LATCH_OR` are computed.
# pos 18
field RST | latch reset | < | NTCW | B | FALSE |  | #
means Latch reset: connected, TRUE resets a latch whose value is back inside its setpoint; a constant TRUE makes the latches follow the value, FALSE makes them hold.
# pos 19
field LO_DLY | low latch delay accumulator | = |  | A |  |  | #
means Milliseconds for which `FX_TC` has been below `LO_SP` (the low latch's delay count); back to 0 when the value is inside again, unless `RST` is the constant FALSE.
# pos 20
field HI_DLY | high latch delay accumulator | = |  | A |  |  | #
means Milliseconds for which `FX_TC` has been at or above `HI_SP` (the high latch's delay count); back to 0 as `LO_DLY`.
# pos 21
field SDO_STAT | channel configuration SDO status word | = |  | I |  |  | #
means Configuration status of the channel in the node: one 4-bit field per configuration SDO (0 nothing yet, 1 busy, 2 aborted, 4 time-out, 8 done).
# pos 22
field FAULT | channel fault | > |  | B |  |  | #
means Channel fault: bit 15 of the raw word, or a failed node (the port alarms, or the node not active: `FX_TC` then takes the fail-to value, the high or low end of the type's range by the node's `FAIL_MODE`), or the node's fault.
state
end

template FX_TC_8C FENNIXRT
description FX Plus CanOpen Interface Block
about Fennix FX Plus 8-channel thermocouple node on CANopen; its slots CH_1 to CH_8 name FX_TC points. It resets, identifies and configures the node over SDO, supervises its data messages on one or two redundant networks, starts it with NMT and reads diagnostics, temperature and cold junctions. It runs at 20 ms on a COPEN_NTW, else at its fastest point's rate.
generator gen_fx_tc_8c
takes FAIL_MODE unquoted
prepass assign_fx_tc_8c_rate_group rates 2
# pos 0
field ENABLE | node enable input; its rising edge starts the node in chassis task and RT reset code | < | NTCW | B |  |  | #
means Node enable, read by the network's code: a rising edge arms the node and, once its configuration is complete and no configuration, identity or communication fault stands, puts it into operational state; FALSE, or a communication fault on every port, puts an armed node back into pre-operational state.
# pos 1
field OP_TMP_1 | edge memory: node started on port 1; cleared on comm reset and node init | = |  | B |  |  | #
means Edge memory of `ENABLE` on port 1: TRUE once the node was started there for the present enable; cleared while `ENABLE` is FALSE, by a communication reset and by node initialisation.
# pos 2
field OP_TMP_2 | edge memory: node started on port 2; cleared on comm reset and node init | = |  | B |  |  | #
means Edge memory of `ENABLE` on port 2, as `OP_TMP_1`.
# pos 3
field PRE_TMP_1 | arm flag for port 1 | = |  | B |  |  | #
means Arm flag of port 1: set on a rising `ENABLE`, cleared when the node is put back into pre-operational state there.
# pos 4
field PRE_TMP_2 | arm flag for port 2 | = |  | B |  |  | #
means Arm flag of port 2, as `PRE_TMP_1`.
# pos 5
field ENABLED_OK | node put operational; gate of receive-message time-out supervision | = |  | B |  |  | #
means TRUE once the node has been put into operational state; it gates the receive-message supervision and `ACTIVE`. Cleared when the node is stopped or initialised.
# pos 6
field NODE_ID | CANopen node id 1..127, required; copied into <cn>_NODE_ID; may be constant, tunable or connected | < | NTCW | I |  | (1 127) | !
means CANopen node id (1 to 127): taken at start-up and when the network initialises the node; it also gives the node's message identifiers. A tunable value whose limit is above 127 ends the run with exit code 2; a value from another block gives a warning.
# pos 7
field INIT_PERM | node initialisation permissive | < | NTCW | B | FALSE |  | #
means Initialisation permissive: the node is initialised only while it is TRUE; while FALSE a pending initialisation by the network is dropped.
# pos 8
field NODE_INIT | rising-edge trigger of node initialisation | < | NTCW | B |  |  | #
means Node initialisation: a rising edge, while `INIT_PERM` is TRUE and the network is up, resets the node's record and outputs and starts its reset, identity and configuration sequence again.
# pos 9
field INIT_TMP | edge memory of NODE_INIT | = |  | B |  |  | #
means Edge memory of `NODE_INIT`.
# pos 10
field COMM_RST | rising-edge communication-fault reset | < | NTCW | B |  |  | #
means Communication-fault reset: a rising edge while the node is configured clears the port alarms and faults, the message supervision and the slip counters; on a real-time network it also sends the node an NMT communication reset (once per edge and port).
# pos 11
field COMM_RST_T | edge memory of COMM_RST | = |  | B |  |  | #
means Edge memory of `COMM_RST`.
# pos 12
field HT_SCAN_RT | scan rate on a COPEN_NTW, range 100..1000, cut to a multiple of 100; warning if connected on RT_CAN_ | < | NTCW | I | 100 | (100 1000) | #
means Scan rate in milliseconds on a COPEN_NTW: cut to a multiple of 100 and held within 100 to 1000 when the node is initialised, it is the period the node sends its data messages at and the base of their time-outs. Not used on a real-time network (a connected value gives a warning).
# pos 13
field SCAN_TMP | copy of the clamped scan rate | = |  | I |  |  | #
means The scan rate in use on a COPEN_NTW (the cut `HT_SCAN_RT`), set when the node is initialised.
# pos 14
field FAIL_MODE | failure mode; HIGH gives node type code 3, else 2; selects fail-to end in FX_TC points | : |  | "LOW","HIGH" | LOW |  | #
means Failure mode: HIGH gives the node type code 3 and LOW code 2, checked against the node's own type word; when the node fails, its FX_TC points take the high or the low end of their thermocouple range.
# pos 15
field ACTIVE | node is active | > |  | B |  |  | #
means Node active: TRUE while the node is started, the message that carries its faster channels came within three of its periods and a port is free of alarm (on a COPEN_NTW with two ports: both); FALSE with no channel in use.
# pos 16
field COMM_ALM_1 | communication alarm on controller port 1 | = |  | B |  |  | #
means Communication alarm of controller port 1: set when the port misses the node's messages (slip counter above its threshold), when its SDO transfers keep failing, or when the node does not answer there during configuration; cleared by `COMM_RST` and by node initialisation.
# pos 17
field COMM_FLT_1 | communication fault of node port 1 | > |  | B |  |  | #
means Communication fault of node port 1: a controller-port alarm mapped to the node's port by the pairing code `THIS_PORT`, set while the node is configured.
# pos 18
field COMM_ALM_2 | communication alarm on controller port 2 | = |  | B |  |  | #
means Communication alarm of controller port 2, as `COMM_ALM_1`.
# pos 19
field COMM_FLT_2 | communication fault of node port 2 | > |  | B |  |  | #
means Communication fault of node port 2, as `COMM_FLT_1`.
# pos 20
field RSV20 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 21
field THIS_PORT | port pairing code | = |  | I |  |  | #
means Port pairing code: high nibble the controller port (1 or 2) over which the node answered, low nibble the port number the node reported; 0x11 and 0x22 are straight pairings, 0x00 not yet known, others crossed.
# pos 22
field NODE_FLT | node fault = bit 0x1 of the node diagnostic byte | > |  | B |  |  | #
means Node fault: bit 0x1 of the node's error register, read about once a second while the node is ready.
# pos 23
field NODE_T_ALM | node temperature alarm = bit 0x8 of the diagnostic byte | > |  | B |  |  | #
means Node temperature alarm: bit 0x8 of the node's error register.
# pos 24
field DIAG_TIMER | diagnostic request timer | = |  | I |  |  | #
means Milliseconds since the last diagnostic request; a new one goes out at 1000 while the node is ready.
# pos 25
field CJ_TIMER | cold-junction request timer | = |  | I |  |  | #
means Milliseconds since the last cold-junction request; while the node is active one channel's cold junction is read every 1000 ms, channel after channel.
# pos 26
field NODE_TEMP | node temperature, deg C | > |  | I |  |  | #
means Node temperature in degrees C, read about once a second while `NODE_T_EN` is TRUE.
# pos 27
field NODE_T_EN | enable of the node temperature request | < | NTCW | B |  |  | #
means Enable of the node temperature reading; FALSE keeps `NODE_TEMP` at its last value.
# pos 28
field N_T_TIMER | node temperature request timer | = |  | I |  |  | #
means Milliseconds since the last temperature request; a new one goes out at 1000.
# pos 29
field NEW_MSG11 | new-message flag of message 1 on port 1 | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it (this node type sends no message 1).
# pos 30
field MSG1DRATE1 | running average interval of message 1 on port 1 | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it (this node type sends no message 1).
# pos 31
field MSG1ODATA1 | ms since last message 1 on port 1 | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it (this node type sends no message 1).
# pos 32
field MSG1_O_1_T | time-out counter of message 1 on port 1 | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it (this node type sends no message 1).
# pos 33
field NEW_MSG12 | new-message flag of message 1 on port 2 | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it (this node type sends no message 1).
# pos 34
field MSG1DRATE2 | running average interval of message 1 on port 2 | = |  | A |  |  | #
means Not used: the block's code neither reads nor writes it (this node type sends no message 1).
# pos 35
field MSG1ODATA2 | ms since last message 1 on port 2 | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it (this node type sends no message 1).
# pos 36
field MSG1_O_2_T | time-out counter of message 1 on port 2 | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it (this node type sends no message 1).
# pos 37
field NEW_MSG21 | new-message flag of message 2 on port 1 | = |  | B |  |  | #
means TRUE when message 2 (channels 1 to 4) has arrived on port 1; the supervision takes and clears it on the next pass.
# pos 38
field MSG2DRATE1 | running average interval of message 2 on port 1 | = |  | A |  |  | #
means Running average of the interval between messages 2 on port 1, in milliseconds (new interval weighted 0.1).
# pos 39
field MSG2ODATA1 | ms since last message 2 on port 1 | = |  | I |  |  | #
means Milliseconds since the last message 2 on port 1; it stops at MAXINT, which it holds until the first message.
# pos 40
field MSG2_O_1_T | time-out counter of message 2 on port 1 | = |  | I |  |  | #
means Time-out counter of message 2 on port 1, in milliseconds: each time it reaches the message period the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 41
field NEW_MSG22 | new-message flag of message 2 on port 2 | = |  | B |  |  | #
means TRUE when message 2 (channels 1 to 4) has arrived on port 2; the supervision takes and clears it on the next pass.
# pos 42
field MSG2DRATE2 | running average interval of message 2 on port 2 | = |  | A |  |  | #
means Running average of the interval between messages 2 on port 2, in milliseconds (new interval weighted 0.1).
# pos 43
field MSG2ODATA2 | ms since last message 2 on port 2 | = |  | I |  |  | #
means Milliseconds since the last message 2 on port 2; it stops at MAXINT, which it holds until the first message.
# pos 44
field MSG2_O_2_T | time-out counter of message 2 on port 2 | = |  | I |  |  | #
means Time-out counter of message 2 on port 2, in milliseconds: each time it reaches the message period the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 45
field NEW_MSG31 | new-message flag of message 3 on port 1 | = |  | B |  |  | #
means TRUE when message 3 (channels 5 to 8) has arrived on port 1; the supervision takes and clears it on the next pass.
# pos 46
field MSG3DRATE1 | running average interval of message 3 on port 1 | = |  | A |  |  | #
means Running average of the interval between messages 3 on port 1, in milliseconds (new interval weighted 0.1).
# pos 47
field MSG3ODATA1 | ms since last message 3 on port 1 | = |  | I |  |  | #
means Milliseconds since the last message 3 on port 1; it stops at MAXINT, which it holds until the first message.
# pos 48
field MSG3_O_1_T | time-out counter of message 3 on port 1 | = |  | I |  |  | #
means Time-out counter of message 3 on port 1, in milliseconds: each time it reaches the message period the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 49
field NEW_MSG32 | new-message flag of message 3 on port 2 | = |  | B |  |  | #
means TRUE when message 3 (channels 5 to 8) has arrived on port 2; the supervision takes and clears it on the next pass.
# pos 50
field MSG3DRATE2 | running average interval of message 3 on port 2 | = |  | A |  |  | #
means Running average of the interval between messages 3 on port 2, in milliseconds (new interval weighted 0.1).
# pos 51
field MSG3ODATA2 | ms since last message 3 on port 2 | = |  | I |  |  | #
means Milliseconds since the last message 3 on port 2; it stops at MAXINT, which it holds until the first message.
# pos 52
field MSG3_O_2_T | time-out counter of message 3 on port 2 | = |  | I |  |  | #
means Time-out counter of message 3 on port 2, in milliseconds: each time it reaches the message period the port's slip counter rises; held at 0 while the node is not started or the port is in alarm.
# pos 53
field NEW_MSG_1 | combined new-message flag of message 2 | > |  | B |  |  | #
means TRUE on a pass on which message 2 (channels 1 to 4) arrived on either port.
# pos 54
field MSG_1_RATE | combined interval of message 2 = min of ports | > |  | A |  |  | #
means Interval of message 2 in milliseconds: the smaller of the two ports' averages (a port in alarm counts as the other port's plus 100).
# pos 55
field LAST_MSG_1 | ms since message 2 = min of ports | > |  | I |  |  | #
means Milliseconds since message 2 arrived on either port.
# pos 56
field NEW_MSG_2 | combined new-message flag of message 3 | > |  | B |  |  | #
means TRUE on a pass on which message 3 (channels 5 to 8) arrived on either port.
# pos 57
field MSG_2_RATE | combined interval of message 3 | > |  | A |  |  | #
means Interval of message 3 in milliseconds, as `MSG_1_RATE`.
# pos 58
field LAST_MSG_2 | ms since message 3 | > |  | I |  |  | #
means Milliseconds since message 3 arrived on either port.
# pos 59
field CFG_FAULT | configuration fault | > |  | B |  |  | #
means Configuration fault: TRUE from start-up and from every initialisation until the configuration sequence has found the expected node type and all its identity, channel and timing steps done.
# pos 60
field ID_FAULT | identity fault; template description in two lines "Duplicate Node ID or ID" / "not found on the netw | > |  | B |  |  | #
means Identity fault (duplicate node id, or id not found on the network): the node did not answer its reset or answered more than once, reported the wrong port, gave different serial numbers on its two ports, or sent a boot-up after its configuration.
# pos 61
field VENDOR_ID | node identity: vendor id | > |  | I |  |  | #
means Node identity read from the node: vendor id.
# pos 62
field PART_NUM | node identity: product code | > |  | I |  |  | #
means Node identity: product code.
# pos 63
field REV_NUM | node identity: revision number | > |  | I |  |  | #
means Node identity: revision number.
# pos 64
field SERIAL_NUM | node identity: serial number | > |  | I |  |  | #
means Node identity: serial number.
# pos 65
field DEVICE_NM | node device name | > |  | C |  |  | #
means The node's device name, read from the node.
# pos 66
field SW_VER | node software version | > |  | C |  |  | #
means The node's software version text, read from the node.
# pos 67
field NODE_FUNC | node functionality | > |  | I |  |  | #
means Node functionality: the node's own type word, read from the node and compared with the expected type.
# pos 68
field T_DATA_1 | receive data word 1 | = |  | I |  | (3 6) | #
means Receive data word not filled by this node type; set to 0 when the node is initialised.
# pos 69
field T_DATA_2 | receive data word 2 | = |  | I |  | (3 6) | #
means Receive data word not filled by this node type; set to 0 when the node is initialised.
# pos 70
field T_DATA_3 | receive data word 3 | = |  | I |  | (3 6) | #
means Raw words of channels 1 (low 16 bits) and 2 (high 16 bits), from bytes 0 to 3 of message 2.
# pos 71
field T_DATA_4 | receive data word 4 | = |  | I |  | (3 6) | #
means Raw words of channels 3 and 4, from bytes 4 to 7 of message 2.
# pos 72
field T_DATA_5 | receive data word 5 | = |  | I |  | (3 6) | #
means Raw words of channels 5 and 6, from bytes 0 to 3 of message 3.
# pos 73
field T_DATA_6 | receive data word 6 | = |  | I |  | (3 6) | #
means Raw words of channels 7 and 8, from bytes 4 to 7 of message 3.
# pos 74
field RD_ID_STAT | read-identity status word | = |  | I |  |  | #
means Read-identity status word: eight 4-bit fields (0 nothing yet, 1 busy, 2 aborted, 4 time-out, 8 done) for vendor id, product code, revision, serial number, device name, functionality, software version and number of ports.
# pos 75
field SDO_STAT | SDO status word | = |  | I |  |  | #
means SDO status word, eight 4-bit fields as in `RD_ID_STAT`: node reset, cycle period, node temperature, (none), receive deadline, heartbeat, channel configuration, port number.
# pos 76
field TIMER_T | SDO time-out timer | = |  | I |  |  | #
means SDO time-out timer in milliseconds: grows by the rate-group period on every pass and restarts when a request goes out; a transfer without an answer after 2000 ms has timed out.
# pos 77
field STATUS | node record status bits | = |  | I |  |  | #
means Status bits of the node's record: configuration trigger and completion, SDO in progress, communication error, CAN port in use, redundant port.
# pos 78
field INIT_FLAG | step counter 0..3 of the identity/port check | = |  | I |  | (0 3) | #
means Step of the identity and port check during configuration: 0 after the first reset, 1 after a repeated reset, 2 first serial-number read, 3 second serial-number read (or the read after the port count).
# pos 79
field DBS_M1_P1 | debug copy of PDO slip counter msg 2 port 1 | > |  | I |  |  | #
means Copy of the slip counter of message 2 on port 1: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set.
# pos 80
field DBS_M2_P1 | debug copy of PDO slip counter msg 3 port 1 | > |  | I |  |  | #
means Copy of the slip counter of message 3 on port 1: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set.
# pos 81
field DBS_M1_P2 | debug copy of PDO slip counter msg 2 port 2 | > |  | I |  |  | #
means Copy of the slip counter of message 2 on port 2: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set.
# pos 82
field DBS_M2_P2 | debug copy of PDO slip counter msg 3 port 2 | > |  | I |  |  | #
means Copy of the slip counter of message 3 on port 2: a missed message period raises it, a received message lowers it by one; above its threshold the port's alarm is set.
# pos 83
field CH_1 | channel slot 1: name of an FX_TC point block | : |  | C |  |  | #
means Name of the FX_TC point block of channel 1 (carried in message 2); its type, units and cold-junction choice are configured into the node. Empty or no block: channel not used.
# pos 84
field IO_DESCR1 | channel 1 description field | : |  | C |  |  | #
means Description text of channel 1; no code reads it.
# pos 85
field IO_ID1 | channel 1 id field | : |  | C |  |  | #
means Identifier text of channel 1; no code reads it.
# pos 86
field CH_2 | channel slot 2: name of an FX_TC point block | : |  | C |  |  | #
means Name of the FX_TC point block of channel 2 (carried in message 2); its type, units and cold-junction choice are configured into the node. Empty or no block: channel not used.
# pos 87
field IO_DESCR2 | channel 2 description field | : |  | C |  |  | #
means Description text of channel 2; no code reads it.
# pos 88
field IO_ID2 | channel 2 id field | : |  | C |  |  | #
means Identifier text of channel 2; no code reads it.
# pos 89
field CH_3 | channel slot 3: name of an FX_TC point block | : |  | C |  |  | #
means Name of the FX_TC point block of channel 3 (carried in message 2); its type, units and cold-junction choice are configured into the node. Empty or no block: channel not used.
# pos 90
field IO_DESCR3 | channel 3 description field | : |  | C |  |  | #
means Description text of channel 3; no code reads it.
# pos 91
field IO_ID3 | channel 3 id field | : |  | C |  |  | #
means Identifier text of channel 3; no code reads it.
# pos 92
field CH_4 | channel slot 4: name of an FX_TC point block | : |  | C |  |  | #
means Name of the FX_TC point block of channel 4 (carried in message 2); its type, units and cold-junction choice are configured into the node. Empty or no block: channel not used.
# pos 93
field IO_DESCR4 | channel 4 description field | : |  | C |  |  | #
means Description text of channel 4; no code reads it.
# pos 94
field IO_ID4 | channel 4 id field | : |  | C |  |  | #
means Identifier text of channel 4; no code reads it.
# pos 95
field CH_5 | channel slot 5: name of an FX_TC point block | : |  | C |  |  | #
means Name of the FX_TC point block of channel 5 (carried in message 3); its type, units and cold-junction choice are configured into the node. Empty or no block: channel not used.
# pos 96
field IO_DESCR5 | channel 5 description field | : |  | C |  |  | #
means Description text of channel 5; no code reads it.
# pos 97
field IO_ID5 | channel 5 id field | : |  | C |  |  | #
means Identifier text of channel 5; no code reads it.
# pos 98
field CH_6 | channel slot 6: name of an FX_TC point block | : |  | C |  |  | #
means Name of the FX_TC point block of channel 6 (carried in message 3); its type, units and cold-junction choice are configured into the node. Empty or no block: channel not used.
# pos 99
field IO_DESCR6 | channel 6 description field | : |  | C |  |  | #
means Description text of channel 6; no code reads it.
# pos 100
field IO_ID6 | channel 6 id field | : |  | C |  |  | #
means Identifier text of channel 6; no code reads it.
# pos 101
field CH_7 | channel slot 7: name of an FX_TC point block | : |  | C |  |  | #
means Name of the FX_TC point block of channel 7 (carried in message 3); its type, units and cold-junction choice are configured into the node. Empty or no block: channel not used.
# pos 102
field IO_DESCR7 | channel 7 description field | : |  | C |  |  | #
means Description text of channel 7; no code reads it.
# pos 103
field IO_ID7 | channel 7 id field | : |  | C |  |  | #
means Identifier text of channel 7; no code reads it.
# pos 104
field CH_8 | channel slot 8: name of an FX_TC point block | : |  | C |  |  | #
means Name of the FX_TC point block of channel 8 (carried in message 3); its type, units and cold-junction choice are configured into the node. Empty or no block: channel not used.
# pos 105
field IO_DESCR8 | channel 8 description field | : |  | C |  |  | #
means Description text of channel 8; no code reads it.
# pos 106
field IO_ID8 | channel 8 id field | : |  | C |  |  | #
means Identifier text of channel 8; no code reads it.
state
end

template GDX_A IFACE
description Global Data Analog Value
about One analog value received by Ethernet global data. The block has no code of its own: a row of a GDX_CON block names it, which puts it into that consumer's rate group and makes its output receive the value; a GDX_A block that no consumer names is reported as an unrecognized block and the run ends with exit code 2.
# pos 0
field GDX_A | zeroed by GDX_CON | > |  | A |  |  | #
means The received value: written by the consumer task from every packet of the exchange (while the exchange's `ENABLE_` is TRUE), and set to 0.0 by the GDX_CON block on every pass once all its links have been in error for its `DLY_TIME`.
end

template GDX_CON IFACE
description Global Data Consumer
about Ethernet global data consumer: receives up to nine exchanges (UDP packets on port 18246, each identified by a producer ID and an exchange ID) and unpacks their values, in row order, into the outputs of the GDX_A and GDX_I blocks its rows name. It reports per exchange the link state, a status and the time stamp of the last packet, and zeroes all values once every link has failed for a delay. A task per exchange is created at start-up and stopped when the application stops.
generator gdx_con
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block is placed in: the period of its task, in milliseconds. The GDX_A and GDX_I blocks that the rows name join this rate group.
# pos 1
group RPTp |  | | | | | | | 1 | 9
  means One instance per consumed exchange.
  field PORT_ | port; must be connected to the port output of a UDP_P block | < | NTCW | I |  |  | #
  means The UDP port the exchange is received on: must be connected to the port output of a UDP_P block whose S_PORT is 18246, else the run ends with exit code 2.
  field P_ID_1_ | producer ID number 1 | < | NTCW | I |  |  | #
  means Producer ID, first (least significant) of its four bytes: only packets whose producer ID matches are taken.
  field P_ID_2_ | producer ID number 2 | < | NTCW | I |  |  | #
  means Producer ID, second of its four bytes.
  field P_ID_3_ | producer ID number 3 | < | NTCW | I |  |  | #
  means Producer ID, third of its four bytes.
  field P_ID_4_ | producer ID number 4 | < | NTCW | I |  |  | #
  means Producer ID, fourth (most significant) of its four bytes.
  field EXC_NUM_ | exchange ID | < | NTCW | I |  |  | #
  means Exchange ID: only packets that carry this exchange ID (and the producer ID) are taken.
  field MCAST_NO_ | multicast group number | < | NTCW | I | 0 |  | #
  means Multicast group number n: 1 to 32 joins the group 224.0.7.n on the Ethernet port `MCAST_P_`; 0 joins none (a group joined before is left). Changes are applied while running; the group is left when the application stops.
  field MCAST_T_ | copy of unconnected MCAST_NO_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `MCAST_NO_`, whose address the consumer task reads.
  field MCAST_P_ | multicast Ethernet port | < | NTCW | I | 1 |  | #
  means Ethernet port (counted from 1) on which the multicast group is joined; the valid numbers depend on the controller (1 to 2, 1 to 3 or 1 to 4), an invalid one prints a message and joins nothing.
  field MCAST_O_ | copy of unconnected MCAST_P_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `MCAST_P_`, whose address the consumer task reads.
  field MCAST_H_ | multicast host value | = |  | I |  |  | #
  means Multicast state kept by the consumer task: the group now joined in its low 16 bits (0 none), bit 0x10000000 set when joining that group failed.
  field UPDATE_T_ | time of the last packet | > |  | T |  |  | #
  means Time stamp (seconds and microseconds) carried by the last packet received, as the producer set it.
  field TIME_OUT_ | time-out in ms | < | NTCW | I | 100 |  | #
  means Time-out in milliseconds (at least 5) that the consumer waits for a packet before it reports a link error.
  field LNK_ERR_ | link error | > |  | B |  |  | #
  means Link error: TRUE from start-up and whenever no packet arrived within `TIME_OUT_`; FALSE again on the next packet.
  field STATUS_ | consumer status | > |  | I |  |  | #
  means Consumer status: 0 packet of the expected length, 1 packet shorter than the value rows need, 2 packet longer, 3 time-out, 4 and 5 status bits set by the producer.
  field ENABLE_ | enable writes | < | NTCW | B | TRUE |  | #
  means Enables the writing of the received values: while FALSE the values keep their present state, while status, link error and update time still follow the packets.
  field TEXC_NUM_ | copy of unconnected EXC_NUM_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `EXC_NUM_`, whose address the consumer task reads.
  field TTME_OUT_ | copy of unconnected TIME_OUT_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `TIME_OUT_`, whose address the consumer task reads.
  field T_ENABLE_ | copy of unconnected ENABLE_ | = |  | B |  |  | #
  means Start-up copy of an unconnected `ENABLE_`, whose address the consumer task reads.
  field TP_ID_1_ | copy of unconnected P_ID_1_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `P_ID_1_`, whose address the consumer task reads.
  field TP_ID_2_ | copy of P_ID_2_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `P_ID_2_`, whose address the consumer task reads.
  field TP_ID_3_ | copy of P_ID_3_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `P_ID_3_`, whose address the consumer task reads.
  field TP_ID_4_ | copy of P_ID_4_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `P_ID_4_`, whose address the consumer task reads.
endgroup
# pos 2
field DLY_TIME | delay before the values are zeroed | < | NTCW | A | 0.0 |  | #
means Delay, in milliseconds, for which every link of the block must be in error before all consumed values are set to zero (on every pass from then on); 0.0 zeroes them on the first such pass.
# pos 3
group RPT |  | | | | | | | 1 | 1700
  means One row per consumed value, in the order of the values in the packet: an analog value takes 4 bytes and an integer 2; the values of one block may take at most 1400 bytes, else the run ends with exit code 2.
  field GDX_C_ | name of a GDX_A or GDX_I block | : |  | C |  |  | #
  means Name of the GDX_A (analog) or GDX_I (integer) block that receives this value; a name that is no block, or a block of another type, ends the run with exit code 2.
endgroup
# pos 4
field TDLY_TIME | the delay accumulator | = |  | A |  |  | #
means Milliseconds for which every link has been in error: grows by the rate group's period on each such pass, returns to 0.0 as soon as one link is good.
end

template GDX_I IFACE
description Global Data Integer Value
about One integer value received by Ethernet global data. The block has no code of its own: a row of a GDX_CON block names it, which puts it into that consumer's rate group and makes its output receive the value; a GDX_I block that no consumer names is reported as an unrecognized block and the run ends with exit code 2.
# pos 0
field GDX_I |  | > |  | I |  |  | #
means The received value (a 16-bit value on the wire, sign-extended): written by the consumer task from every packet of the exchange (while the exchange's `ENABLE_` is TRUE), and set to 0 by the GDX_CON block on every pass once all its links have been in error for its `DLY_TIME`.
end

template GDX_PROD IFACE
description Global Data Producer
about Ethernet global data producer: sends the values of its rows, as UDP packets to port 18246, to up to five destinations (one per exchange instance, each with its own producer ID, exchange ID and destination address, unicast or multicast) every transfer period. A producer task is created at start-up; the block's code only signals it when the period has passed. Only analog and integer values can be sent (pack booleans with B16_TO_A first).
generator gdx_prod
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block is placed in: the period of its task, in milliseconds. The transfer counter advances by this period on every pass.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the transfer counter runs and packets are sent only while it is TRUE; a constant other than TRUE prints a warning and the block produces nothing at all (no task, no packets).
# pos 2
group RPTp |  | | | | | | | 1 | 5
  means One instance per produced exchange: the same values are sent to each instance's destination, with its own producer ID and exchange ID.
  field PORT_ | port | < | NTCW | I |  |  | #
  means The UDP port the packets are sent from: the device number given by the port output of a UDP_P block.
  field TTL_ | multicast time to live | : |  | I | 1 |  | #
  means Multicast time to live set on the socket for a multicast destination (224.0.7.1 to 224.0.7.32); unicast destinations use 64.
  field P_ID_1_ | producer ID number 1 | < | NTCW | I |  |  | #
  means Producer ID carried in the packet, first (least significant) of its four bytes.
  field P_ID_2_ | producer ID number 2 | < | NTCW | I |  |  | #
  means Producer ID, second of its four bytes.
  field P_ID_3_ | producer ID number 3 | < | NTCW | I |  |  | #
  means Producer ID, third of its four bytes.
  field P_ID_4_ | producer ID number 4 | < | NTCW | I |  |  | #
  means Producer ID, fourth (most significant) of its four bytes.
  field EXC_NUM_ | exchange ID | < | NTCW | I |  |  | #
  means Exchange ID carried in the packet.
  field P_IP_1_ | consumer IP address octet 1 | < | NTCW | I |  |  | #
  means Destination IPv4 address, first (most significant) number; 224.0.7.n sends to multicast group n.
  field P_IP_2_ | consumer IP address octet 2 | < | NTCW | I |  |  | #
  means Destination IPv4 address, second number.
  field P_IP_3_ | consumer IP address octet 3 | < | NTCW | I |  |  | #
  means Destination IPv4 address, third number.
  field P_IP_4_ | consumer IP address octet 4 | < | NTCW | I |  |  | #
  means Destination IPv4 address, fourth number.
  field MCAST_P_ | multicast port | < | NTCW | I | 1 |  | #
  means Ethernet port (counted from 1) that multicast packets are sent on; an out-of-range number prints a message and keeps the previous valid port.
  field MCAST_O_ | copy of unconnected MCAST_P_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `MCAST_P_`, whose address the producer task reads.
  field MCAST_H_ | multicast host value | = |  | I |  |  | #
  means Multicast state kept by the producer task: the group in its low 16 bits and the Ethernet port in its high 16 bits, as last set on the socket.
  field TEXC_NUM_ | copy of EXC_NUM_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `EXC_NUM_`, whose address the producer task reads.
  field TP_IP_1_ | copy of P_IP_1_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `P_IP_1_`, whose address the producer task reads.
  field TP_IP_2_ | copy of P_IP_2_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `P_IP_2_`, whose address the producer task reads.
  field TP_IP_3_ | copy of P_IP_3_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `P_IP_3_`, whose address the producer task reads.
  field TP_IP_4_ | copy of P_IP_4_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `P_IP_4_`, whose address the producer task reads.
  field TP_ID_1_ | copy of P_ID_1_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `P_ID_1_`, whose address the producer task reads.
  field TP_ID_2_ | copy of P_ID_2_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `P_ID_2_`, whose address the producer task reads.
  field TP_ID_3_ | copy of P_ID_3_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `P_ID_3_`, whose address the producer task reads.
  field TP_ID_4_ | copy of P_ID_4_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `P_ID_4_`, whose address the producer task reads.
  field T_TTL_ | copy of unconnected TTL_ | = |  | I |  |  | #
  means Start-up copy of an unconnected `TTL_`, whose address the producer task reads.
  field T2_TTL_ | second TTL value passed to GDXCreateProducer | = |  | I |  |  | #
  means Time-to-live state kept by the producer task: the time to live last set on the socket.
endgroup
# pos 3
field XFER_RATE | transfer period in ms | < | NTCW | I | 1 |  | #
means Transfer period in milliseconds: a counter adds the rate group's period on every pass and, when it reaches `XFER_RATE`, the packets are sent and the counter restarts at 0; so the period is a whole number of passes, at least one.
# pos 4
field REAL_TIME | real-time input | < | NTCW | T |  |  | #
means Time value (seconds and microseconds) written into every packet as its time stamp.
# pos 5
group RPT |  | | | | | | | 1 | 1700
  means One row per value sent, in packet order: an analog value takes 4 bytes, an integer 2 (its low 16 bits); the values of one block may take at most 1400 bytes, else the run ends with exit code 2.
  field GDX_P_ | the value to send ; producer type letter A or I, B refused | < | N | S |  |  | #
  means The value to send, connected from an analog or integer output; a boolean ends the run with exit code 2.
endgroup
# pos 6
field TXFER_RATE | copy of an unconnected XFER_RATE | = |  | I |  |  | #
means Start-up copy of an unconnected `XFER_RATE`, used by the pass code and the producer task.
end

template HMI_ENUM IFACE
description HMI Enumerated Point
about Enumerated operator-display (HMI) point: offers an integer or boolean value (connected to `VAR`) to operator displays and service tools with a text for each value; levels, namespace, item name and ordering as for HMI_PT. The texts `MSG_` name the values of its range in order (0 and 1 for a boolean, the tunable's limits for a writable integer, else from 0) and `DFLT_MSG` any other value.
# pos 0
field H_MSG | help/description text | : |  | C |  |  | #
means Not used: the block's code neither reads nor writes it (the enumeration's item carries no description).
# pos 1
field RD_SEC | read security level | : |  | I |  |  | #
means Read security level: a service connection must be at this level or higher to read the value. Empty: the highest level another point gave the same value, else the application's default (SYS_INFO RD_SEC: 4 with an Orvant II chassis or a 5200-family CPU, else 0).
# pos 2
field WR_SEC | write security level | : |  | I |  |  | #
means Write security level: a connection must be at this level or higher to write the value, while no other connection holds the write lock (tunable or configurable values only). Empty: the application's default (SYS_INFO WR_SEC), for an output at least the read level.
# pos 3
field VAR | input fed by an integer or boolean value | < | NTCW | B |  |  | #
means The value shown: an integer or boolean field (another type ends the run with exit code 2); unconnected, exit code 2. Its block.field name is the point's reference.
# pos 4
group RPTnmspace | Namespace | | | | | | | 0 | 9999
  means Namespace names: not read. The item goes into the namespace named by the part of the block's name before its first dot.
  field NMSPACE_ | namespace name | : | | C | | | #
  means A namespace name; not read by the generator (see `RPTnmspace`).
endgroup
# pos 5
field ORDER | order number | : |  | I |  |  | #
means Order number in HMI_PT.xls, in one sequence with the HMI_PT points: 0 unordered; ordered points numbered 1, 2, 3 and on without gap or duplicate (else exit code 2).
# pos 6
group RPT |  | | | | | | | 1 | 99
  means The enumeration texts, one per value in order (at most 99, else exit code 2). When their number differs from the value's range, generation warns and asks whether to go on, then uses the smaller count.
  field MSG_ | enumeration text j | : |  | C |  |  | #
  means Text of the value lo + j (j the instance index from 0, lo the start of the range), outer quotes removed, at most 70 characters; it must differ from every text before it (else exit code 2).
endgroup
# pos 7
field DFLT_MSG | default text, the Else of the enumeration | : |  | C |  |  | #
means Text for any value outside the list (the enumeration's else text), outer quotes removed; it must differ from the message texts (else exit code 2).
string_tunable
end

template HMI_PT IFACE
description HMI Point
about Operator-display (HMI) point: offers the value connected to `VAR` to operator displays and service tools with units, description, security levels, display range and order. It has no code: it gives the value a service handle, an item in the service-interface description (namespace and name from the block's name: A and X for A.X) and a row of HMI_PT.xls; on a curve's HMI_VAL, the curve's tables.
# pos 0
field H_MSG | help/description text of the items | : |  | C |  |  | #
means Description of the point (outer quotes removed): the description of its item in the service-interface description, and of a curve's lookup table; not written into HMI_PT.xls.
# pos 1
field UNITS | units text | : |  | C |  |  | #
means Units text (outer quotes removed): the units of the point's item and the Units column of HMI_PT.xls; for a curve's lookup table used when the table's file gives no units.
# pos 2
field RD_SEC | read security level ; empty -> hmi_read_level; must be <= WR_SEC | : |  | I |  |  | #
means Read security level: a service connection must be at this level or higher to read the value (a connection starts at level 0 and is raised by password or account login). Empty: the highest level another point gave the same value, else the application's default (SYS_INFO RD_SEC: 4 with an Orvant II chassis or a 5200-family CPU, else 0). Must not exceed the write level (else exit code 2).
# pos 3
field WR_SEC | write security level ; empty -> hmi_write_level | : |  | I |  |  | #
means Write security level: a connection must be at this level or higher to write the value, while no other connection holds the write lock; only a tunable or configurable value is writable (on a block output the point is read-only whatever it says). Empty: the application's default (SYS_INFO WR_SEC: 7 with an Orvant II chassis or a 5200-family CPU, else 0), for an output at least the read level.
# pos 4
field VAR | input fed by the displayed value; point reference = reference of the feeding field | < | N | C |  |  | #
means The value shown: connect it to the field the point offers (an output, or a tunable or configurable parameter or input, which tools may then write); the point's reference is that field's block.field name. Unconnected, the run ends with exit code 2.
# pos 5
group RPTnmspace | Namespace | | | | | | | 0 | 9999
  means Namespace names: not read. The point's item goes into the namespace named by the part of the HMI_PT block's name before its first dot, so the points of one parent block share a namespace.
  field NMSPACE_ | namespace name | : | | C | | | #
  means A namespace name; not read by the generator (see `RPTnmspace`).
endgroup
# pos 6
field MIN_VAL | display minimum | : |  | A | -9E20 |  | #
means Display minimum: the low limit given for a read-only value (in the description and HMI_PT.xls) and for a curve table whose file gives none; a writable value shows its tunable's own low limit instead.
# pos 7
field MAX_VAL | display maximum | : |  | A | 9E20 |  | #
means Display maximum: the high limit given for a read-only value and for a curve table whose file gives none; a writable value shows its tunable's own high limit instead.
# pos 8
field ORDER | order number ; 0 unordered | : |  | I |  |  | #
means Order number in HMI_PT.xls: 0 unordered. The ordered points must be numbered 1, 2, 3 and on without gap or duplicate (else exit code 2); points on curve HMI_VAL outputs are numbered from 1 on their own and listed after them; a point on a MOMNTARY_B is unordered. Unordered points follow, sorted by reference.
end

template INTERFACE IFACE
description Human Interface
about Human interface: names the extra terminal-style service ports of the controller. Each connected `S_PORT_` adds a service task and a display task on that port (beside the built-in service port), with its own password table entries and screen routines. Only the first INTERFACE block of the application counts; it has no code of its own, and a simulation build has the built-in port only.
generator none
# pos 0
field LL_BLK |  | : |  | C |  |  | #
means Name of a block: when it names a block of the application, the service-port writer leaves out its routine `_check_service_print` (which otherwise sets `tunable_print` FALSE).
# pos 1
group RPT |  | | | | | | | 1 | 9999
  means The extra service ports, one per instance, in order (task 1, 2, ...); up to four are recorded in `serv_ports_used`.
  field S_PORT_ | input connected to a port block's device number; each connected one adds a service task and screen-r | < | NTCW | I |  |  | #
  means A service port: connected to the device-number output of a port block, it gets a service task and a display task; unconnected, it is skipped (when the first is unconnected, none of the ports is used).
endgroup
state
end

template LL_VALUES IFACE
description Ladder Logic Values Block
about Ladder-logic values block: configures the controller's ladder-logic interpreter (its download port or ports, start at power-up, rungs per time slice, program bank and value array sizes) and lists the values that ladder logic writes for the block diagram (the `MW_` outputs, kept in the `mw_` arrays). One per application (a second ends the run, exit code 2); it has no code of its own.
prepass check_ll_values_unique programs 1
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "LL" | "LL" |  | !
means Always "LL": the block belongs to the ladder-logic group and gets no per-pass code.
# pos 1
field USE_PORT_2 | boolean parameter: use PORT_2 too | : |  | B | FALSE |  | #
means TRUE (any letter case): a second command task serves `PORT_2` as well.
# pos 2
field PORT_1 | port input: ladder-logic download port 1 | < | NTCW | I |  |  | #
means The port over which ladder-logic programs are downloaded and commanded: the device-number output of a SIO_PORT, SIO232PORT or UDP_P block (another source ends the run with exit code 2).
# pos 3
field PORT_2 | port input, required when USE_PORT_2 is TRUE | < | NTCW | I |  |  | !
means The second command port, used with `USE_PORT_2`: fed as `PORT_1`.
# pos 4
field COMM_ERR | output | > |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 5
field RUNNING | output | > |  | B |  |  | #
means TRUE while the interpreter runs a program; FALSE while it is stopped or reloading.
# pos 6
field ERR_NUM_1 | output | > |  | I |  |  | #
means Set to 1 when the program banks cannot be set up at start-up (the ladder task on `PORT_1` then does not start).
# pos 7
field ERR_NUM_2 | output | > |  | I |  |  | #
means As `ERR_NUM_1`, for the task on `PORT_2`.
# pos 8
field RST | boolean input | < | NTCW | B | FALSE |  | #
means Not used: the block's code neither reads nor writes it.
# pos 9
field AUTO_START | boolean parameter: interpreter starts at power-up | : |  | B | FALSE |  | #
means TRUE: the interpreter starts the stored program at power-up.
# pos 10
field NUM_RUNGS | integer parameter: max. rungs per time slice | : |  | I | 10000 |  | #
means Most rungs the interpreter runs per time slice.
# pos 11
field MEM_SIZE | program bank size: 640K 0xA0000, 1.28MEG 0x140000, 2.45MEG 0x280000 ; compared without quotes | : |  | "2.45MEG","1.28MEG","640K" | "640K" |  | #
means Size of each of the two program banks: "640K" 0xA0000 bytes, "1.28MEG" 0x140000, "2.45MEG" 0x280000.
# pos 12
field LL_B_CNT | size of ladder array ll_b ; read with rc_value, truncated | : |  | I | 500 |  | #
means Number of ladder booleans (`ll_b`), 1 to 9999 (0 gives one element; beyond 9999 exit code 2); cleared when ladder data are reset.
# pos 13
field LL_R_CNT | size of ladder array ll_r ; read with rc_value, truncated | : |  | I | 500 |  | #
means Number of ladder reals (`ll_r`), 1 to 9999 (0 gives one element; beyond 9999 exit code 2); set to SYS_INFO's `I_VAL` when ladder data are reset.
# pos 14
field LL_I_CNT | size of ladder array ll_i ; read with rc_value, truncated | : |  | I | 200 |  | #
means Number of ladder integers (`ll_i`), 1 to 9999 (0 gives one element; beyond 9999 exit code 2); cleared when ladder data are reset.
# pos 15
field LL_T_CNT | size of ladder array ll_t ; read with rc_value, truncated | : |  | I | 100 |  | #
means Number of ladder timers (`ll_t`), 1 to 9999 (0 gives one element; beyond 9999 exit code 2).
# pos 16
field LL_C_CNT | size of ladder array ll_c ; read with rc_value, truncated | : |  | I | 100 |  | #
means Number of ladder counters (`ll_c`), 1 to 9999 (0 gives one element; beyond 9999 exit code 2).
# pos 17
group RPTb | a comment and an output: values ladder logic writes into mw_ | | | | | | | 1 | 9999
  means Booleans that ladder logic writes for the block diagram, one per instance (`mw_b`).
  field B_C_ | comment | : | | C | | | #
  means A comment describing the value; the code does not use it.
  field MW_B_ | the output member ; stored in mw_ arrays | > |  | B |  |  | #
  means The boolean value as ladder logic writes it (an element of `mw_b`).
endgroup
# pos 18
group RPTr | a comment and an output | | | | | | | 1 | 9999
  means Reals that ladder logic writes for the block diagram, one per instance (`mw_r`).
  field R_C_ | comment | : | | C | | | #
  means A comment describing the value; the code does not use it.
  field MW_R_ | the output member | > |  | A |  |  | #
  means The real value as ladder logic writes it (an element of `mw_r`).
endgroup
# pos 19
group RPTi | a comment and an output | | | | | | | 1 | 9999
  means Integers that ladder logic writes for the block diagram, one per instance (`mw_i`).
  field I_C_ | comment | : | | C | | | #
  means A comment describing the value; the code does not use it.
  field MW_I_ | the output member | > |  | I |  |  | #
  means The integer value as ladder logic writes it (an element of `mw_i`).
endgroup
memory_words MW_R_ MW_I_ MW_B_
takes MEM_SIZE unquoted
end

template MANCAL_AI IFACE
description Manual Calibration Analog Input
about Production calibration of a CPU-board analog input: with the input held at a low and a high reference point the block captures a filtered raw value at each; on `CAL` it computes gain `M` and offset `B` and stores them as a pair of the board's calibration store (kept in flash), which the input code applies. Priority: `CAL`, `RESET`, `HIGH`, `LOW`. Needs an ORVANT_II block (else exit code 2).
generator gen_mancal_ai
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Not used: the block's code neither reads nor writes it.
# pos 2
field IN | raw value | < | NTCW | A |  |  | #
means The raw input value (the reading to be calibrated) captured at the two points.
# pos 3
field CHAN_NUM | calibration pair index, template range 0 to 150 | < | NTCW | I |  |  | #
means Index of the calibration pair in the board's store: 0 to 5 are the CPU board's analog inputs AI_1 to AI_6. A constant outside 0 to 25 ends the run with exit code 2.
# pos 4
field M | gain | > |  | A |  |  | #
means The gain of the pair, read from the store on every pass; after `CAL` the new gain (HIGH_PT − LOW_PT) / (HIGH_X − LOW_X), or 0.0 when the two raw values are equal.
# pos 5
field B | offset | > |  | A |  |  | #
means The offset of the pair, read from the store on every pass; after `CAL` the new offset `HIGH_PT` − `HIGH_X` × `M`.
# pos 6
field ERR |  | > |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 7
field LOW | at the low point | < | NTCW | B |  |  | #
means While TRUE (and `CAL`, `RESET`, `HIGH` FALSE) the low point is captured: `LOW_X` filters `IN` with its last two values on every pass.
# pos 8
field HIGH | at the high point | < | NTCW | B |  |  | #
means While TRUE (and `CAL`, `RESET` FALSE) the high point is captured: `HIGH_X` filters `IN` with its last two values on every pass.
# pos 9
field CAL | compute and store | < | NTCW | B |  |  | #
means Compute and store: on a pass with both points captured, computes `M` and `B` (with `HIGH_PT` equal to `LOW_PT` only `B`, with the stored `M`), stores the pair, has it written to flash and clears both captures; without both points nothing happens.
# pos 10
field RESET | reset M to 1 and B to 0 | < | NTCW | B |  |  | #
means Resets the pair to `M` 1.0 and `B` 0.0 in the store and clears both captures.
# pos 11
field LOW_PT | expected value at the low point | < | NTCW | A |  |  | #
means The value the input should read at the low point.
# pos 12
field HIGH_PT | expected value at the high point | < | NTCW | A |  |  | #
means The value the input should read at the high point.
# pos 13
field LASTHX1 | last filtered high value 1 | = |  | A |  |  | #
means Last filtered high value, for the high-point filter.
# pos 14
field LASTHX2 | last filtered high value 2 | = |  | A |  |  | #
means The filtered high value before `LASTHX1`.
# pos 15
field HIGH_X | raw value at the high point | = |  | A |  |  | #
means The captured raw value at the high point: (IN + LASTHX1 + LASTHX2) / 3 on each pass with `HIGH` held.
# pos 16
field LOW_X | raw value at the low point | = |  | A |  |  | #
means The captured raw value at the low point: (IN + LASTLX1 + LASTLX2) / 3 on each pass with `LOW` held.
# pos 17
field LASTLX1 | last filtered low value 1 | = |  | A |  |  | #
means Last filtered low value, for the low-point filter.
# pos 18
field LASTLX2 | last filtered low value 2 | = |  | A |  |  | #
means The filtered low value before `LASTLX1`.
# pos 19
field LOW_READ | low point captured | = |  | B |  |  | #
means TRUE once the low point is captured; cleared by a stored `CAL`, by `RESET` and at start-up.
# pos 20
field HIGH_READ | high point captured | = |  | B |  |  | #
means TRUE once the high point is captured; cleared by a stored `CAL`, by `RESET` and at start-up.
end

template MANCAL_AO IFACE
description Manual Calibration Analog Output
about Production calibration of a CPU-board analog output: the output is commanded at a low and a high point and the values measured there are entered; on `CAL` the block computes gain `M` and offset `B` and stores them as a pair of the board's calibration store (kept in flash), which the output code applies. The output passes `IN` through. Needs an ORVANT_II block (else exit code 2).
generator gen_mancal_ao
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Not used: the block's code neither reads nor writes it.
# pos 2
field MANCAL_AO | output, copy of IN | > |  | A |  |  | #
means Copy of `IN` on every pass; the calibration is applied by the board's output code.
# pos 3
field IN | raw value | < | NTCW | A |  |  | #
means The output command captured at the two points.
# pos 4
field CHAN_NUM | calibration pair index, template range 0 to 150 | < | NTCW | I |  |  | #
means Index of the calibration pair in the board's store: 6 to 9 are the CPU board's analog outputs AO_1 to AO_4. A constant outside 0 to 25 ends the run with exit code 2.
# pos 5
field M | gain | > |  | A |  |  | #
means The gain of the pair, read from the store on every pass; after `CAL` the new gain (HIGH_X − LOW_X) / (HIGH_PT − LOW_PT).
# pos 6
field B | offset | > |  | A |  |  | #
means The offset of the pair, read from the store on every pass; after `CAL` the new offset `HIGH_X` − `HIGH_PT` × `M`.
# pos 7
field ERR |  | > |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 8
field LOW | at the low point | < | NTCW | B |  |  | #
means While TRUE (and `CAL`, `RESET`, `HIGH` FALSE) the low point is taken: the first `IN` of the hold is captured in `LOW_X`.
# pos 9
field HIGH | at the high point | < | NTCW | B |  |  | #
means While TRUE (and `CAL`, `RESET` FALSE) the high point is taken: the first `IN` of the hold is captured in `HIGH_X`.
# pos 10
field CAL | compute and store | < | NTCW | B |  |  | #
means Compute and store: on a pass with both points captured and `HIGH_PT` different from `LOW_PT`, computes and stores the pair and has it written to flash; with both points captured the captures are then cleared. Constant `HIGH_PT` and `LOW_PT` that are equal end the run with exit code 2.
# pos 11
field RESET | reset M to 1 and B to 0 | < | NTCW | B |  |  | #
means Resets the pair to `M` 1.0 and `B` 0.0 in the store and clears both captures.
# pos 12
field LOW_PT | expected value at the low point | < | NTCW | A |  |  | #
means The value measured at the output at the low point.
# pos 13
field HIGH_PT | expected value at the high point | < | NTCW | A |  |  | #
means The value measured at the output at the high point.
# pos 14
field HIGH_X | raw value at the high point | = |  | A |  |  | #
means The command captured at the high point.
# pos 15
field LOW_X | raw value at the low point | = |  | A |  |  | #
means The command captured at the low point.
# pos 16
field LOW_READ | low point captured | = |  | B |  |  | #
means TRUE once the low point is captured; cleared by `CAL` with both points and by `RESET`.
# pos 17
field HIGH_READ | high point captured | = |  | B |  |  | #
means TRUE once the high point is captured; cleared by `CAL` with both points and by `RESET`.
end

template MESSAGEOUT COMM
description Character String Output
about Writes fixed character strings on a port (one of two, chosen by `PORT_SEL`): each message is sent once, by a task of the block's own polling every 100 ms, when its `CTRL_` is TRUE while it is armed; a pulse on its `RST_` (TRUE, then FALSE) arms it again. Messages are not armed at start-up. The block has no enable. In a simulation build no task is created.
generator gen_messageout both
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; the inputs are copied for the task on each pass.
# pos 1
field PORT_SEL | boolean input: selects T_PORT when TRUE; no enable input on this block | < | NTCW | B | FALSE |  | #
means Port choice: FALSE `F_PORT`, TRUE `T_PORT`, taken by the task; a constant chooses once for good.
# pos 2
field P_TEMP | computed copy of PORT_SEL for the task | = |  | B |  |  | #
means Per-pass copy of `PORT_SEL`, read by the task.
# pos 3
field F_PORT | as for DATA_OUT: "False Port Name", device number of a port block | < | NTCW | I |  |  | #
means The port written to while `PORT_SEL` is FALSE: connected to the device-number output of a port block.
# pos 4
field T_PORT | as for DATA_OUT: "True Port Name" | < | NTCW | I |  |  | #
means The port written to while `PORT_SEL` is TRUE: the device-number output of a port block.
# pos 5
group RPT |  | | | | | | | 1 | 9999
  means One message per instance, each with its own send and re-arm inputs.
  field STR_ |  | : |  | C |  |  | #
  means The message text, written as it stands (escape pairs such as \n count as one character).
  field CTRL_ |  | < | NTCW | B |  |  | #
  means Send request: while TRUE and the message is armed, the task writes it once and disarms it.
  field RST_ |  | < | NTCW | B |  |  | #
  means Arms the message: connected, its falling edge arms it; a constant never arms it, so the message is never sent.
  field OK_RST_ |  | = |  | B |  |  | #
  means Armed: set by the falling edge of `RST_`, cleared when the message is sent.
  field RST_T_ |  | = |  | B |  |  | #
  means Reset seen: TRUE while `RST_` is TRUE, until the message is re-armed.
  field CTRL_D_ |  | = |  | I |  |  | #
  means Per-pass copy of `CTRL_`, read by the task.
  field RST_D_ |  | = |  | I |  |  | #
  means Per-pass copy of `RST_`, read by the task.
endgroup
end

template MOD232PORT PORT
description Modbus RS232 Serial Port
about RS-232 Modbus serial port of the CPU board (COMM_1 or COMM_2) for a Modbus slave or master: gives the port's device number to the Modbus block and sets its baud rate, stop bits and parity at start-up; the rest is fixed (line mode, no flow control or echo, CRLF, carriage returns ignored, RS232 driver). Must be named by CPU_RZ5200 (else exit code 2); no code in simulation.
generator blk_sio::gen_mod232port both
# pos 0
field MOD232PORT | main output named like the template: port number; start-up sets it to the device number n | > |  | I |  |  | #
means The port's device number, set at start-up: connect it to the port input of the block that uses the port.
# pos 1
field P_STATUS | port status output; set to 1 at start-up; devtab dvstatus = its address | > |  | I |  |  | #
means Port status: set to 1 at start-up; the device table's status word of the port.
# pos 2
field FAULT | fault output; devtab dvfault = its address | > |  | B |  |  | #
means The port's fault flag (the device table points at it); the serial driver does not set it.
# pos 3
field BAUD | parameter input ; codes 1=110, 2=300, 3=600, 4=1200, 5=1800, 6=2400, 7=4800, 8=9600, 9=19200, 10=384 | < | NTCW | I |  |  | #
means Baud rate code: 1 110, 2 300, 3 600, 4 1200, 5 1800, 6 2400, 7 4800, 8 9600, 9 19200, 10 38400, 11 57600, 12 115200, 13 230400. Applied at start-up, and at once when a service tool tunes it.
# pos 4
field STOP | parameter input ; codes 1=1, 2=2, 3=1.5 | < | NTCW | I |  |  | #
means Stop bits code: 1 one, 2 two, 3 one and a half. Applied at start-up, and at once when a service tool tunes it.
# pos 5
field PARITY | parameter input ; codes 1=off, 2=odd, 3=even | < | NTCW | I |  |  | #
means Parity code: 1 none, 2 odd, 3 even. Applied at start-up, and at once when a service tool tunes it.
# pos 6
field RAW | computed; value text overwritten by the generator with the device number in decimal | = |  | C |  |  | #
means Holds the port's device number as text (set by the generator); the parameter-change code names the device by it.
# pos 7
field STATUS | holds as decimal text the device type code written at registration by the CPU board generator | = |  | C |  |  | #
means Device type code of the port as text, written when the CPU board registers it (49 COMM_1, 50 COMM_2).
end

template MODBUS_M COMM
description Modbus Master
about Modbus master: a polling task per port (serial RTU or ASCII, UDP, Modbus/TCP) cycles through a transaction table built from the slave definitions (`RPT`), at most once per `SCAN_RATE`: per slave up to four ranges (coils written, booleans read, registers read, registers written). A second port can serve the same slaves. Each pass moves the values and reports each slave's link and exceptions.
generator gen_modbus_m both
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; `RG_TIME` grows by it on each pass.
# pos 1
field SCAN_RATE | "Scan Rate in Sec": table cycle time | : |  | A |  |  | #
means Table cycle time in seconds: a polling task that reaches the end of its table waits until this time has passed since the cycle began (0 to 2147483, else exit code 2).
# pos 2
field USE_PORT_2 | "TRUE to use 2 ports" | : |  | B | FALSE |  | #
means TRUE (any letter case): a second polling task on `PORT_2` serves the same slaves; the read values are taken while either port has the slave's link.
# pos 3
field PORT_1 | first port: connected to a port block output | < | NTCW | I |  |  | #
means The first port: connected to the device-number output of a port block; its kind sets the transport (serial RTU/ASCII by `ASCII_RTU`, UDP_P Modbus over UDP, TCP_P Modbus/TCP to the slave's IP address).
# pos 4
field PORT_2 | second port, required when USE_PORT_2 is TRUE; must differ from PORT_1 | < | NTCW | I |  |  | !
means The second port, used only with `USE_PORT_2` TRUE; the same value as `PORT_1` ends the run (exit code 2).
# pos 5
field ASCII_RTU | protocol: 1 = ASCII, 2 = RTU | < | NTCW | I |  |  | #
means Framing on serial ports, for both ports: 2 Modbus RTU, 1 (or any other value) Modbus ASCII; a change is taken at the next transaction. No effect on UDP and TCP ports.
# pos 6
field RXTX_DLY | min. delay in ms between receive and next transmit ; connected gives a warning | < | NTCW | I | 0 |  | #
means Delay between a reply and the next request: not applied. Connected, generation prints a warning and waits for a key (under AUTORUN the run ends with exit code 4).
# pos 7
field RXTX_DLY_T | computed | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 8
field M_RST | "Master Except Reset": clears the exception outputs of every slave | < | NTCW | B | FALSE |  | #
means Master exception reset: while TRUE clears `E_ERR_1_`, `E_NUM_1_`, `E_ERR_2_` and `E_NUM_2_` of every slave.
# pos 9
group RPT |  | | | | | | | 1 | 32767
  means One slave definition per instance (1 to 32767): its unit address, IP address and port, time-out, status outputs and up to four register ranges; slaves are polled in instance order.
  field S_ADD_ |  | < | NTCW | I |  |  | #
  means The slave's unit address (low 8 bits sent), refreshed every pass.
  field S_IP_1_ |  | < | NTCW | I | 0 |  | #
  means First (most significant) number of the slave's IPv4 address, 0 to 255; used on UDP and TCP ports.
  field S_IP_2_ |  | < | NTCW | I | 0 |  | #
  means Second number of the slave's IPv4 address.
  field S_IP_3_ |  | < | NTCW | I | 0 |  | #
  means Third number of the slave's IPv4 address.
  field S_IP_4_ |  | < | NTCW | I | 0 |  | #
  means Fourth number of the slave's IPv4 address.
  field S_PORT_ |  | < | NTCW | I | 0 |  | #
  means The slave's UDP port (0 to 65535), on a UDP port; a TCP connection goes to the Modbus/TCP server port of the slave (502 unless set otherwise).
  field S_ADD_T_ |  | = |  | I |  |  | #
  means Per-pass copy of `S_ADD_`, which the polling task reads.
  field I_MOD_ |  | < | NTCW | B |  |  | #
  means Init Modbus values: while TRUE the slave's read outputs and their array elements are held at their defaults (`BR_D_`, `AR_D_`), as while its link is down.
  field E_RST_ |  | < | NTCW | B |  |  | #
  means Exception reset of this slave: while TRUE clears its `E_ERR_` and `E_NUM_` outputs.
  field TIMEOUT_ |  | : |  | A | 1.5 |  | #
  means Reply time-out in seconds of each request to the slave: a request without a valid reply in time is repeated once, then the slave's link error is reported and the slave is put off (about 20 s) so that the others keep their pace.
  field TO_TEMP_ |  | = |  | I |  |  | #
  means `TIMEOUT_` in milliseconds, refreshed every pass, read by the polling task.
  field E_NUM_1_ |  | > |  | I |  |  | #
  means Last error of the slave on port 1, latched: the slave's exception code (1 to 15), or 21 a reply of another function, 22 of another unit, 24 a function the master has not, 25 the port failed; 0 after a reset.
  field E_ERR_1_ |  | > |  | B |  |  | #
  means Exception error on port 1: TRUE once `E_NUM_1_` has been set, until `M_RST` or `E_RST_`.
  field L_ERR_1_ |  | > |  | B |  |  | #
  means Link error on port 1: TRUE while the slave's last transaction got no valid reply even after its retry; with a 5200-family CPU also once the port's polling task has made no progress for more than 4 × `TIMEOUT_`.
  field E_NUM_2_ |  | > |  | I |  |  | #
  means Last error of the slave on port 2, latched, as `E_NUM_1_`.
  field E_ERR_2_ |  | > |  | B |  |  | #
  means Exception error on port 2: TRUE once `E_NUM_2_` has been set, until `M_RST` or `E_RST_`.
  field L_ERR_2_ |  | > |  | B |  |  | #
  means Link error on port 2 (as `L_ERR_1_`, with a watchdog time of `TIMEOUT_`); always TRUE without a second port.
  field BW_ADD_ | range used when given | : |  | I |  |  | #
  means Slave address of the first coil written (as carried in the request, 0 to 65535, decimal or 0x hexadecimal; else exit code 2); empty, the slave has no coil range.
  group RPTbw |  | | | | | | | 1 | 9999
    means Coils written to the slave with function 15 (function 5 for a single coil, and one at a time once the slave answered 15 with exception 1), one instance per coil from `BW_ADD_` on.
    field BW_C_ | nested member 0 : comment | : |  | C |  |  | #
    means A comment describing the coil; the code does not use it.
    field BW_V_ | nested member 1: boolean input written to the slave coil | < | NTCW | B |  |  | #
    means The value written to the coil, copied into the block's array every pass; left empty, the coil is written FALSE.
  endgroup
  field BR_F_CODE_ |  | : |  | I | 2 |  | #
  means Function for the booleans read: 1 the slave's coils, 2 its discrete inputs (other values end the run with exit code 2).
  field BR_ADD_ |  | : |  | I |  |  | #
  means Slave address of the first boolean read (0 to 65535, else exit code 2); empty, the slave has no boolean range.
  group RPTbr |  | | | | | | | 1 | 9999
    means Booleans read from the slave, one instance per coil or discrete input from `BR_ADD_` on.
    field BR_C_ | nested member 0 : comment | : |  | C |  |  | #
    means A comment describing the boolean; the code does not use it.
    field BR_V_ | nested member 1: boolean output | > |  | B |  |  | #
    means The value read: taken from the array every pass while the slave's link is up (on port 1, or on either port with two) and `I_MOD_` is FALSE; otherwise `BR_D_`.
    field BR_D_ | nested member 2: default when link lost or I_MOD_ | < | NTCW | B | FALSE |  | #
    means Default of `BR_V_` (and of its array element): at start-up and while the link is down or `I_MOD_` is TRUE.
    field BR_NA_ | nested member 3: computed | = |  | C |  |  | #
    means Not used: the block's code neither reads nor writes it.
  endgroup
  field AR_F_CODE_ |  | : |  | I | 4 |  | #
  means Function for the registers read: 3 the slave's holding registers, 4 its input registers (other values end the run with exit code 2).
  field AR_ADD_ |  | : |  | I |  |  | #
  means Slave address of the first register read (0 to 65535, else exit code 2); empty, the slave has no register-read range.
  group RPTar |  | | | | | | | 1 | 9999
    means Registers read from the slave, one instance per 16-bit register from `AR_ADD_` on.
    field AR_C_ | nested member 0 : comment | : |  | C |  |  | #
    means A comment describing the register; the code does not use it.
    field AR_V_ | nested member 1: real output | > |  | A |  |  | #
    means The value read: the register as a signed 16-bit number × `AR_M_`, every pass while the link is up and `I_MOD_` is FALSE; otherwise `AR_D_`.
    field AR_M_ | nested member 2: multiplier | < | NTCW | A | 1.0 |  | #
    means Scale of the register read: `AR_V_` = register × `AR_M_` (the default register is round(`AR_D_` / `AR_M_`)); a constant 1.0 writes no scaling.
    field AR_D_ | nested member 3: default | < | NTCW | A | 0.0 |  | #
    means Default of `AR_V_`: at start-up and while the link is down or `I_MOD_` is TRUE.
  endgroup
  field AW_ADD_ |  | : |  | I |  |  | #
  means Slave address of the first holding register written (0 to 65535, else exit code 2); empty, the slave has no register-write range.
  group RPTaw |  | | | | | | | 1 | 9999
    means Holding registers written to the slave with function 16 (function 6 for a single register, and one at a time once the slave answered 16 with exception 1), one instance per register from `AW_ADD_` on.
    field AW_C_ | nested member 0 : comment | : |  | C |  |  | #
    means A comment describing the register; the code does not use it.
    field AW_V_ | nested member 1: real input written to the slave register | < | NTCW | A |  |  | #
    means The value written: × `AW_M_`, rounded, as the register's 16 bits, refreshed every pass; left empty, the register is written 0.
    field AW_M_ | nested member 2: multiplier | < | NTCW | A | 1.0 |  | #
    means Scale of the register written: register = round(`AW_V_` × `AW_M_`); a constant 1.0 writes no scaling.
    field AW_NA_ | nested member 3: computed | = |  | C |  |  | #
    means Not used: the block's code neither reads nor writes it.
  endgroup
endgroup
# pos 10
field RG_TIME | ms since the current table cycle began; advanced every pass, reset by the polling task | = |  | I |  |  | #
means Milliseconds since the current table cycle began: grows by the group period every pass, set to 0 by the polling task at the end of each cycle.
# pos 11
field TAB_CYCLE | SCAN_RATE in ms: shortest duration of one pass through the table | = |  | I |  |  | #
means `SCAN_RATE` in milliseconds, set at start-up: the shortest duration of one cycle through the table.
# pos 12
field ERR_NUM_1 | per-slave scratch: error number of port 1 | = |  | I |  |  | #
means Scratch of the pass: the port-1 error number of the slave being handled.
# pos 13
field LINK_ERR_1 | per-slave scratch: link error of port 1 | = |  | B |  |  | #
means Scratch of the pass: the port-1 link error of the slave being handled.
# pos 14
field ERR_NUM_2 | per-slave scratch: error number of port 2 | = |  | I |  |  | #
means Scratch of the pass: the port-2 error number of the slave being handled.
# pos 15
field LINK_ERR_2 | per-slave scratch: link error of port 2 | = |  | B |  |  | #
means Scratch of the pass: the port-2 link error of the slave being handled.
state
end

template MODBUS_S COMM
description Modbus Slave
about Modbus slave on one to nine ports at once (serial RTU or ASCII, Modbus over UDP, Modbus/TCP). All ports of a block serve the same four tables: coils (`RPTbw`), discrete inputs (`RPTbr`), input registers (`RPTar`) and holding registers (`RPTaw`), each from its `*_ADD` address. Each pass moves values between tables and fields and supervises each port's link and exception rate.
generator gen_modbus_s both
takes PORT_ storage mr_i dn_i up_i mw_i
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; the link timer `RG_CNT_` grows by this period on each pass.
# pos 1
field RST | "Exception Reset": while TRUE clears E_CNT_, EX_ERR_, ERR_NUM_ of every port | < | NTCW | B |  |  | #
means Exception reset: while TRUE clears `EX_ERR_`, `ERR_NUM_` and the exception count of every port.
# pos 2
field INIT_MOD | "Init MODBUS Values": while TRUE the arrays are loaded with the default values | < | NTCW | B |  |  | #
means Init Modbus values: while TRUE the DEFAULT coils and holding registers and their outputs are held at their defaults (`BW_DR_`, `AW_DR_`), as while no port has its link; the READ elements go on taking the application's values.
# pos 3
group RPTp |  | | | | | | | 1 | 9
  means One instance per port the slave answers on (1 to 9); the instance number is the port number in messages. Each port has its own protocol, unit address, write enables, link supervision and error counts.
  field PORT_ | value text must start mr_i[/dn_i[/up_i[/mw_i[ | < | NTCW | I |  |  | #
  means The port: connected to the device-number output of a port block. Its kind sets the transport: a serial port runs RTU or ASCII (`ASC_RTU_`), a UDP_P port Modbus over UDP, a TCP_P port Modbus/TCP (the Modbus/TCP server, port 502 by default, hands it the connections for its unit). Any other value, or two instances with the same port, end the run (exit code 2).
  field TIME_OUT_ |  | : |  | A |  |  | #
  means Link time-out in seconds: `LNK_ERR_` is TRUE while the port has answered no request without exception for longer than this; a Modbus/TCP connection silent this long is closed. A constant is copied into a variable of the port at start-up.
  field ASC_RTU_ |  | < | NTCW | I |  |  | #
  means Framing on a serial port: 2 Modbus RTU, any other value (1) Modbus ASCII; a change is taken on the next request. No effect on UDP and TCP ports. A constant is copied into a variable of the port at start-up.
  field RXTX_DLY_ | connected gives a warning, not applied | < | NTCW | I | 0 |  | #
  means Delay between a received request and the reply: not applied. Connected, generation prints a warning and waits for a key (under AUTORUN the run ends with exit code 4).
  field RXTX_T_ |  | = |  | I |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field NET_ADDR_ |  | < | NTCW | I |  |  | #
  means The slave's unit address on this port (low 8 bits): requests for it are answered, broadcasts (unit 0) are carried out without a reply, others are ignored. On a TCP port a new connection goes to the port whose unit address its first request names.
  field BW_EN_ |  | < | NTCW | B | TRUE |  | #
  means Enables coil writes by the master (functions 5 and 15) on this port: while FALSE they get exception 1.
  field AW_EN_ |  | < | NTCW | B | TRUE |  | #
  means Enables holding-register writes (functions 6 and 16) on this port: while FALSE they get exception 1.
  field LNK_ERR_ |  | > |  | B |  |  | #
   means Link error: TRUE while `RG_CNT_` exceeds `TIME_OUT_`, i.e. no request has been answered without exception for that long; FALSE at start-up, so it first rises `TIME_OUT_` after the start when no master asks.
  field EX_ERR_ |  | > |  | B |  |  | #
  means Exception error: set on a pass after the port answered a request with an exception; stays set until `RST`.
  field ERR_PCT_ |  | > |  | A |  |  | #
  means Exceptions in percent of the requests answered, over a sliding window (`E_SAV_`, `T_SAV_`); 0.0 without exceptions.
  field ERR_NUM_ |  | > |  | I |  |  | #
  means Code of the last exception the port answered: 1 illegal function (or writes disabled), 2 illegal data address (outside the table), 3 illegal data value (count or length wrong); 0 at start-up and while `RST` is TRUE.
  field NET_TEMP_ |  | = |  | I |  |  | #
  means Per-pass copy of `NET_ADDR_`, which the slave reads on every request.
  field E_CNT_ |  | = |  | I |  |  | #
  means Exceptions the slave answered since the last pass; cleared each pass.
  field T_CNT_ |  | = |  | I |  |  | #
  means Requests the slave answered without exception since the last pass; cleared each pass.
  field E_SAV_ |  | = |  | I |  |  | #
  means Accumulated exceptions for `ERR_PCT_`, halved together with `T_SAV_`.
  field T_SAV_ |  | = |  | I |  |  | #
  means Accumulated answers (with and without exception) for `ERR_PCT_`; both sums are halved whenever it exceeds 1024.
  field RG_CNT_ |  | = |  | A |  |  | #
  means Seconds since the port last answered a request without exception (grows by the group period per pass, restarts at 0.0); compared with `TIME_OUT_`.
  field BWEN_TMP_ |  | = |  | B |  |  | #
  means Per-pass copy of `BW_EN_`, which the slave reads on every request.
  field AWEN_TMP_ |  | = |  | B |  |  | #
  means Per-pass copy of `AW_EN_`, which the slave reads on every request.
endgroup
# pos 4
field BW_ADD | start address of the coil range ; dout offset of the modbus call | : |  | I | 0 |  | #
means Modbus address of the first coil, as carried in the request (0 is the first coil, often written 00001): coil e of `RPTbw` (from 0) is address `BW_ADD` + e, and requests beyond the coils get exception 2. 0 to 65535, decimal or 0x hexadecimal, else exit code 2.
# pos 5
group RPTbw | Boolean Writes/Reads | | | | | | | 1 | 9999
  means Coils (Modbus table 0x): read with function 1 (up to 2000), written with 5 and 15; one instance per coil, at address `BW_ADD` + instance index.
  field BW_C_ |  | : |  | C |  |  | #
  means A comment describing the coil; the code does not use it.
  field BW_V_ | takes _BW_ element written by the master | > |  | B |  |  | #
  means DEFAULT coil: the value the master wrote, copied from the table on every pass while a port has its link and `INIT_MOD` is FALSE; otherwise (and at start-up) `BW_DR_`. Not written for a READ coil.
  field BW_T_ | compared with its double quotes | : |  | "READ","DEFAULT" | "DEFAULT" |  | #
  means "DEFAULT": the master writes the coil, the block outputs it in `BW_V_` with `BW_DR_` as default. "READ": the application supplies the coil from `BW_DR_` on every pass, link or not, for the masters to read; a master's write of it is refused with exception 2 and changes nothing.
  field BW_DR_ |  | < | NTCW | B | FALSE |  | #
  means DEFAULT coil: the value coil and `BW_V_` take at start-up and while no port has its link or `INIT_MOD` is TRUE. READ coil: the value the master reads.
endgroup
# pos 6
field BR_ADD | start address of the discrete-input range | : |  | I | 0 |  | #
means Modbus address of the first discrete input (0 is the first, often written 10001): input e of `RPTbr` is address `BR_ADD` + e; beyond them exception 2. 0 to 65535, decimal or 0x hexadecimal, else exit code 2.
# pos 7
group RPTbr | Boolean Reads | | | | | | | 1 | 9999
  means Discrete inputs (Modbus table 1x), read-only, function 2 (up to 2000); one instance per input, at address `BR_ADD` + instance index.
  field BR_C_ |  | : |  | C |  |  | #
  means A comment describing the input; the code does not use it.
  field BR_V_ |  | < | NTCW | B |  |  | #
  means The value the master reads, copied into the table on every pass, link or not; left empty, the input reads FALSE.
endgroup
# pos 8
field AR_ADD | start address of the input-register range | : |  | I | 0 |  | #
means Modbus address of the first input register (0 is the first, often written 30001): register e of `RPTar` is address `AR_ADD` + e; beyond them exception 2. 0 to 65535, decimal or 0x hexadecimal, else exit code 2.
# pos 9
group RPTar | Analog Reads | | | | | | | 1 | 9999
  means Input registers (Modbus table 3x), read-only, function 4 (up to 125); one instance per 16-bit register, at address `AR_ADD` + instance index.
  field AR_C_ |  | : |  | C |  |  | #
  means A comment describing the register; the code does not use it.
  field AR_M_ |  | < | NTCW | A | 1.0 |  | #
  means Scale of the register: register = round(`AR_V_` × `AR_M_`), e.g. 10 sends tenths. A constant 1.0 writes no multiplication.
  field AR_V_ |  | < | NTCW | A |  |  | #
  means The value the master reads: × `AR_M_`, rounded to the nearest integer, stored every pass (link or not) as the register's 16 bits (read signed −32768 to 32767 or unsigned 0 to 65535); left empty, the register reads 0.
endgroup
# pos 10
field AW_ADD | start address of the holding-register range | : |  | I | 0 |  | #
means Modbus address of the first holding register (0 is the first, often written 40001): register e of `RPTaw` is address `AW_ADD` + e; beyond them exception 2. 0 to 65535, decimal or 0x hexadecimal, else exit code 2.
# pos 11
group RPTaw | Analog Writes/Reads | | | | | | | 1 | 9999
  means Holding registers (Modbus table 4x): read with function 3 (up to 125), written with 6 and 16; one instance per 16-bit register, at address `AW_ADD` + instance index.
  field AW_C_ |  | : |  | C |  |  | #
  means A comment describing the register; the code does not use it.
  field AW_V_ |  | > |  | A |  |  | #
  means DEFAULT register: the value the master wrote, taken as a signed 16-bit number × `AW_M_`, on every pass while a port has its link and `INIT_MOD` is FALSE; otherwise (and at start-up) `AW_DR_`. Not written for a READ register.
  field AW_M_ |  | < | NTCW | A | 1.0 |  | #
  means Scale. DEFAULT: `AW_V_` = register × `AW_M_`, and the default register is round(`AW_DR_` / `AW_M_`). READ: register = round(`AW_DR_` × `AW_M_`), the inverse direction. A constant 1.0 writes no scaling.
  field AW_T_ |  | : |  | "READ","DEFAULT" | "DEFAULT" |  | #
  means "DEFAULT": the master writes the register, the block outputs it in `AW_V_` with `AW_DR_` as default. "READ": the application supplies it from `AW_DR_` on every pass, link or not, for the masters to read; a master's write of it is refused with exception 2 and changes nothing.
  field AW_DR_ |  | < | NTCW | A | 0.0 |  | #
  means DEFAULT register: the value `AW_V_` (and, ÷ `AW_M_`, the register) takes at start-up and while no port has its link or `INIT_MOD` is TRUE. READ register: the value the master reads, × `AW_M_`, rounded.
endgroup
state
end

template MOD_PORT PORT
description Modbus Serial Port
about Modbus serial port of the CPU board (COMM_1 or COMM_2) for a Modbus slave or master: gives the port's device number to the Modbus block and sets its baud rate, stop bits, parity and line driver at start-up; the rest is fixed (line mode, no flow control or echo, CRLF, carriage returns ignored). Must be named by the CPU_RZ5200 block (else exit code 2); no code in a simulation build.
generator blk_sio::gen_mod_port both
# pos 0
field MOD_PORT | main output named like the template: port number; start-up sets it to the device number n | > |  | I |  |  | #
means The port's device number, set at start-up: connect it to the port input of the block that uses the port.
# pos 1
field P_STATUS | port status output; set to 1 at start-up; devtab dvstatus = its address | > |  | I |  |  | #
means Port status: set to 1 at start-up; the device table's status word of the port.
# pos 2
field FAULT | fault output; devtab dvfault = its address | > |  | B |  |  | #
means The port's fault flag (the device table points at it); the serial driver does not set it.
# pos 3
field BAUD | parameter input ; codes 1=110, 2=300, 3=600, 4=1200, 5=1800, 6=2400, 7=4800, 8=9600, 9=19200, 10=384 | < | NTCW | I |  |  | #
means Baud rate code: 1 110, 2 300, 3 600, 4 1200, 5 1800, 6 2400, 7 4800, 8 9600, 9 19200, 10 38400, 11 57600, 12 115200, 13 230400. Applied at start-up, and at once when a service tool tunes it.
# pos 4
field STOP | parameter input ; codes 1=1, 2=2, 3=1.5 | < | NTCW | I |  |  | #
means Stop bits code: 1 one, 2 two, 3 one and a half. Applied at start-up, and at once when a service tool tunes it.
# pos 5
field PARITY | parameter input ; codes 1=off, 2=odd, 3=even | < | NTCW | I |  |  | #
means Parity code: 1 none, 2 odd, 3 even. Applied at start-up, and at once when a service tool tunes it.
# pos 6
field DRIVER | parameter input ; codes 1=RS232, 2=RS422, 3=RS485 | < | NTCW | I |  |  | #
means Line driver code: 1 RS232, 2 RS422, 3 RS485. Applied at start-up, and at once when a service tool tunes it.
# pos 7
field RAW | computed; value text overwritten by the generator with the device number in decimal | = |  | C |  |  | #
means Holds the port's device number as text (set by the generator); the parameter-change code names the device by it.
# pos 8
field STATUS | holds as decimal text the device type code written at registration by the CPU board generator | = |  | C |  |  | #
means Device type code of the port as text, written when the CPU board registers it (49 COMM_1, 50 COMM_2).
end

template MOMNTARY_B COMM
description Momentary Boolean Inputs
about Momentary boolean commands written by a service tool or operator display: each instance passes its written input to its output for `TIME_OUT` seconds after the last write of TRUE and then falls back to FALSE, so that a command whose sender has gone quiet does not stay in force. Wired to the VAR of an HMI_PT block, `HMI_VAL` puts every instance on the operator displays as a momentary button with its state.
generator gen_momntary_b
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block is placed in: the period of its task, in milliseconds. The time-out is counted in passes of this group.
# pos 1
field TIME_OUT | time-out in seconds | : |  | A | 1.0 | (0.1 32767) | #
means Time-out in seconds: how long a written TRUE stays at the output; also the hold time of the momentary buttons that an HMI_PT block on `HMI_VAL` shows.
# pos 2
field HMI_VAL | "HMI Connection", not referenced | > |  | B |  |  | #
means Not written by the block's code. Wired to the VAR input of an HMI_PT block, it makes the operator display show, per instance, a momentary button that writes TRUE to `IN_` (named after `IN_C_`) and the state of `OUT_`; such a point is unordered whatever its ORDER.
# pos 3
group RPT |  | | | | | | | 1 | 9999
  means One instance per momentary command.
  field IN_C_ | text parameter, comment | : |  | C |  |  | #
  means Comment text; no code. It also names the instance's button on an operator display (through `HMI_VAL`).
  field OUT_ | output | > |  | B |  |  | #
  means The command: `IN_` while the last write of TRUE is younger than `TIME_OUT`, else FALSE; FALSE at start-up.
  field IN_ | tunable parameter, required | : | TC | B |  |  | !
  means The written command, a tunable value set by the service tool: a write of TRUE restarts the time-out, a write of FALSE ends the command at once; it is set back to FALSE when the time-out has run out.
  field T_TIME | computed REAL | = |  | A |  |  | #
  means Seconds since the last write of TRUE, grown by the period on each pass; set to `TIME_OUT` at start-up and by a write of FALSE.
endgroup
state
end

template NV_LOG COMM
description Non-Volatile Data Log
about Non-volatile data log: on every rising edge of `TRIGGER` it captures the current values of its inputs, and a logger process stores them (within 250 ms) in the application's ".nlg" file with a count of the saves. The outputs give the saved values, read back at start-up, so they survive a restart and a new generation of the application. One block per application.
generator gen_nv_log
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
means Block enable: connected, the trigger is served only on passes where it is TRUE; a constant other than TRUE leaves the block without code or logger process (it is then not counted as the application's NV_LOG block).
# pos 2
field TRIGGER | input QXBOOLEAN: save request | < | NTCW | B | FALSE |  | #
means Save request: on each rising edge, while no save is pending, the inputs are captured and a save is requested. Unconnected, the block only gives back the values stored before.
# pos 3
field ALM | output QXBOOLEAN: more than 100000 saves | > |  | B |  |  | #
means Not written by the block's code on the CPUs this system supports; the result of a save is in `ALM_TMP`.
# pos 4
field ALM_TMP | computed QXBOOLEAN: result of last store call | = |  | B |  |  | #
means Result of the last write of the log file by the logger process: 1 when the file was written, 0 when it failed.
# pos 5
field COUNT | output INTEGER: number of saves | > |  | I |  |  | #
means Number of saves made so far, kept in the log file with the values; read back at start-up and counted up by the logger process after each save.
# pos 6
field COUNT_TMP | computed INTEGER: process copy of the count under FTIO | = |  | I |  |  | #
means Copy of the save count kept by the logger process of a triple-redundant controller; not used by the block's code on the CPUs this system supports.
# pos 7
field TRIG_EDGE | computed QXBOOLEAN: edge memory of TRIGGER | = |  | B |  |  | #
means Edge memory of `TRIGGER`: TRUE from a served rising edge until `TRIGGER` falls.
# pos 8
field TRIGGERED | computed QXBOOLEAN: a save is pending | = |  | B |  |  | #
means A save is pending: set by the trigger, cleared by the logger process once it has stored the values.
# pos 9
field TRIG_UP | computed QXBOOLEAN: process has served the save | = |  | B |  |  | #
means Answer of the logger process of a triple-redundant controller; not used by the block's code on the CPUs this system supports.
# pos 10
group RPT | N instances | | | | | | | 1 | 9999
  means One instance per value kept (at most 100 on a CPU outside the 5200 family, else the run ends with exit code 2).
  field IN_ | input REAL, required: value to keep | < | NTCW | A |  |  | !
  means The value saved on each trigger.
  field OUT_ | output REAL: kept value | > |  | A |  |  | #
  means The kept value: read back from the log file at start-up (0.0 without a file) and set to `IN_` at each trigger.
  field TEMP_ | computed REAL: value captured at the trigger, read by the process | = |  | A |  |  | #
  means The value of `IN_` captured at the trigger, which the logger process stores.
  field TEMP1_ | computed REAL: value read back by the process | = |  | A |  |  | #
  means Read-back value of the logger process of a triple-redundant controller; not used by the block's code on the CPUs this system supports.
endgroup
state
end

template QL_INPUTS COMM
description Quillon Toggle Inputs With TimeOut
about Boolean commands written by a service tool, with a time-out: each instance passes its written input to its output while the last write is younger than `TIME_OUT` seconds and then falls back to the instance's default, so that a command whose sender has gone quiet does not stay in force. Writing the default itself ends the command at once.
generator gen_ql_inputs
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block is placed in: the period of its task, in milliseconds. The time-out is counted in passes of this group.
# pos 1
field TIME_OUT | Default Time-out (Sec.) | < | NTCW | A | 1.0 |  | #
means Time-out in seconds for every instance: how long a written value stays at the output; each instance starts timed out.
# pos 2
group RPT |  | | | | | | | 1 | 9999
  means One instance per command.
  field COM_ | text parameter, a comment, no code | : |  | C |  |  | #
  means Comment text; no code.
  field SEL_ | output | > |  | B |  |  | #
  means The command: `IN_` while the last write is younger than `TIME_OUT`, else `DFLT_`; `DFLT_` at start-up.
  field IN_ | tunable parameter, required; written by service tool | : | TC | B |  |  | !
  means The written command, a tunable value set by the service tool: a write of a value other than `DFLT_` restarts the time-out, a write of `DFLT_` ends the command at once; it is set back to `DFLT_` when the time-out has run out.
  field DFLT_ | default after time-out | < | NTCW | B | FALSE |  | #
  means Value of `SEL_` (and of `IN_`) while no written command is in force.
  field T_TIME | seconds since the last write | = |  | A |  |  | #
  means Seconds since the last write, grown by the period on each pass; set to `TIME_OUT` at start-up and by a write of the default.
  field DUMMY1 | not referenced | = |  | A |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field DUMMY2 | not referenced | = |  | A |  |  | #
  means Not used: the block's code neither reads nor writes it.
  field DUMMY3 | not referenced | = |  | A |  |  | #
  means Not used: the block's code neither reads nor writes it.
endgroup
end

template QUILLON COMM
description Quillon configuration and status
about Configuration and status of the Quillon service protocol, by which service tools reach the running application over serial ports and TCP: gives the controller's identity strings as outputs, registers the serial ports that carry the protocol and reports each port's and TCP channel's session state. The protocol itself runs on a 5200-family CPU and in simulation, with or without this block.
generator gen_quillon_block
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; the identifiers and port states are refreshed once per pass.
# pos 1
field CONTROL_ID | string output; strncpy from ram_ControlID every pass | > |  | C |  |  | #
means The control identifier (40 characters), copied from the controller's identity on every pass.
# pos 2
field CONFIG_ID | string output; strncpy from ram_ConfigID every pass | > |  | C |  |  | #
means The configuration identifier (40 characters), copied from the controller's identity on every pass.
# pos 3
field APP_ID | string output; at start-up: application name, blank, _CdrDate | > |  | C |  |  | #
means The application's name, a blank and its generation date, set at start-up.
# pos 4
field PRODUCT_ID | string output; at start-up: sys_control_name | > |  | C |  |  | #
means The controller's product name, set at start-up.
# pos 5
field PROTOCOL_ID | string output; at start-up: QUILLON_VERSION | > |  | C |  |  | #
means The version of the service protocol, set at start-up.
# pos 6
field SYSTEM_ID | string output; at start-up: OSVersionNumber or OS version text | > |  | C |  |  | #
means The operating system's version, set at start-up.
# pos 7
field SYSTEM_DATE | string output; string output; no generated assignment described | > |  | C |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 8
field LOCK_WRITE | parameter "Lock the write token for this Quillon session"; a writable handle of it defines QUILLON_L | : | T | B |  |  | #
means Write lock (tunable): its service handle becomes the protocol's change-token handle. A connection that writes TRUE to it becomes the only one allowed to change values; FALSE (or losing that connection) frees writing for all. Another connection may release it only at session level 15.
# pos 9
group RPTser |  | | | | | | | 1 | 10
  means The serial ports that carry the service protocol, one per instance (up to 10).
  field SER_PORT_ | input: the port block's device number; must be a local CPU serial port ; empty = unconnected entry | < | NTCW | I |  |  | #
  means The port: connected to the device-number output of a CPU-board serial port block (a UDP_P or TCP_P ends the run with exit code 2); empty, the entry is skipped.
  field SER_ADDR_ | slave address for multi-drop | < | NTCW | I | 0 |  | #
  means Slave address of the controller on a multi-drop line; a controller still carrying the default control identifier gets it appended.
  field SER_STS_ | status: -1 port invalid, 0 not in use, 1 read, 2 read and write, 3 read and exclusive write | > |  | I |  |  | #
  means Session state of the serial port: 0 not in use, 1 read only (another connection holds the write lock), 2 read and write, 3 read and exclusive write (this connection holds it); −1 port invalid.
  field SER_LEV_ | authority level 0..15 | > |  | I |  | (0 15) | #
  means Security level of the session on the serial port (0 to 15).
  field SER_TEMP_ | computed: holds the slave address; passed to QuillonInitSerialPort | = |  | I |  |  | #
  means The slave address as registered with the protocol (from `SER_ADDR_` at start-up, else 0).
endgroup
# pos 10
group RPTip |  | | | | | | | 1 | 9999
  means The TCP channels of the service protocol, one per instance, in the protocol's channel order.
  field IP_ADDR_ | output: socket address of the TCP client | > |  | I |  |  | #
  means IPv4 address of the tool connected on the channel; 0 while none is.
  field IP_STS_ | output: changeToken of the TCP port | > |  | I |  |  | #
  means Session state of the channel: 0 not in use, 1 read only, 2 read and write, 3 read and exclusive write.
  field IP_LEV_ | output: securityLevel of the TCP port | > |  | I |  |  | #
  means Security level of the session on the channel (0 to 15).
  field IP_ERR_ | output: lastError of the TCP port | > |  | I |  |  | #
  means The channel's last error code; 0 while not in use.
endgroup
end

template READ_A DIST_IO1
description CAN Message Analog Consumer
about Analog channel of a received CAN message: a 32-bit IEEE float taken from four bytes of the message of the CAN_READ (or the upload reply of the CO_SDO) that lists it, on a byte boundary, in that block's byte order. The block has no code of its own and takes that block's rate group (unlisted: an unrecognized block, exit code 2).
generator none
parent CAN_READ can_msg::read_a gen_sim_can_read_a
parent CO_SDO can_msg::sdo_read_a gen_sim_can_read_a
# pos 0
field AOUT | 32-bit IEEE float value | > |  | A |  |  | #
means The value, set on every pass on which the message brought new data; a not-a-number, infinite or denormal pattern gives 0.0. Set to `DEF_AOUT` on the pass on which the message times out. In a simulation build read from the channel's simulated registers.
# pos 1
field DEF_AOUT | value on time-out | < | NTCW | A | 0.0 |  | #
means Value given to `AOUT` once, on the pass on which the message times out (no new data for the CAN_READ's `TIMEOUT`).
state
end

template READ_B DIST_IO1
description CAN Message Boolean Consumer
about Boolean channel of a received CAN message: a 2-bit state (00 FALSE, 01 TRUE, 10 error, 11 not supported) taken from the message of the CAN_READ (or the upload reply of the CO_SDO) that lists it, within one byte. The block has no code of its own and takes that block's rate group (unlisted: an unrecognized block, exit code 2).
generator none
parent CAN_READ can_msg::read_b gen_sim_can_read_b
parent CO_SDO can_msg::sdo_read_b gen_sim_can_read_b
# pos 0
field BOUT | 2-bit state value | > |  | B |  |  | #
means The state's value, set on every pass on which the message brought new data: TRUE for 01 and 11, FALSE for 00 and 10. Set to `DEF_BOUT` on the pass on which the message times out.
# pos 1
field DEF_BOUT | value on time-out | < | NTCW | B | FALSE |  | #
means Value given to `BOUT` once, on the pass on which the message times out (no new data for the CAN_READ's `TIMEOUT`).
# pos 2
field ERROR | state 10 | > |  | B |  |  | #
means TRUE while the state received is 10 (error), FALSE for 00 and 01; unchanged while it is 11.
# pos 3
field NOT_SUP | state 11 | > |  | B |  |  | #
means TRUE while the state received is 11 (not supported), FALSE otherwise.
state
end

template READ_BYTE DIST_IO1
description CAN Message Boolean Consumer
about Byte channel of a received CAN message: one whole byte of the message of the CAN_READ (or the upload reply of the CO_SDO) that lists it, on a byte boundary, as eight booleans. The block has no code of its own and takes that block's rate group (unlisted: an unrecognized block, exit code 2).
generator none
parent CAN_READ can_msg::read_byte gen_sim_can_read_byte
parent CO_SDO can_msg::sdo_read_byte gen_sim_can_read_byte
# pos 0
field BIT_7 | bit 7 of the byte | > |  | B |  |  | #
means Bit 7 (0x80) of the byte, set on every pass on which the message brought new data; `DEF_BIT_7` on the pass on which the message times out.
# pos 1
field DEF_BIT_7 | default of BIT_7 on time-out | < | NTCW | B | FALSE |  | #
means Value given to `BIT_7` once, on the pass on which the message times out (no new data for the CAN_READ's `TIMEOUT`).
# pos 2
field BIT_6 | bit 6 of the byte | > |  | B |  |  | #
means Bit 6 (0x40) of the byte, set on every pass with new data; `DEF_BIT_6` on time-out.
# pos 3
field DEF_BIT_6 | default of BIT_6 on time-out | < | NTCW | B | FALSE |  | #
means Value given to `BIT_6` on the pass on which the message times out.
# pos 4
field BIT_5 | bit 5 of the byte | > |  | B |  |  | #
means Bit 5 (0x20) of the byte, set on every pass with new data; `DEF_BIT_5` on time-out.
# pos 5
field DEF_BIT_5 | default of BIT_5 on time-out | < | NTCW | B | FALSE |  | #
means Value given to `BIT_5` on the pass on which the message times out.
# pos 6
field BIT_4 | bit 4 of the byte | > |  | B |  |  | #
means Bit 4 (0x10) of the byte, set on every pass with new data; `DEF_BIT_4` on time-out.
# pos 7
field DEF_BIT_4 | default of BIT_4 on time-out | < | NTCW | B | FALSE |  | #
means Value given to `BIT_4` on the pass on which the message times out.
# pos 8
field BIT_3 | bit 3 of the byte | > |  | B |  |  | #
means Bit 3 (0x08) of the byte, set on every pass with new data; `DEF_BIT_3` on time-out.
# pos 9
field DEF_BIT_3 | default of BIT_3 on time-out | < | NTCW | B | FALSE |  | #
means Value given to `BIT_3` on the pass on which the message times out.
# pos 10
field BIT_2 | bit 2 of the byte | > |  | B |  |  | #
means Bit 2 (0x04) of the byte, set on every pass with new data; `DEF_BIT_2` on time-out.
# pos 11
field DEF_BIT_2 | default of BIT_2 on time-out | < | NTCW | B | FALSE |  | #
means Value given to `BIT_2` on the pass on which the message times out.
# pos 12
field BIT_1 | bit 1 of the byte | > |  | B |  |  | #
means Bit 1 (0x02) of the byte, set on every pass with new data; `DEF_BIT_1` on time-out.
# pos 13
field DEF_BIT_1 | default of BIT_1 on time-out | < | NTCW | B | FALSE |  | #
means Value given to `BIT_1` on the pass on which the message times out.
# pos 14
field BIT_0 | bit 0 of the byte | > |  | B |  |  | #
means Bit 0 (0x01) of the byte, set on every pass with new data; `DEF_BIT_0` on time-out.
# pos 15
field DEF_BIT_0 | default of BIT_0 on time-out | < | NTCW | B | FALSE |  | #
means Value given to `BIT_0` on the pass on which the message times out.
state
end

template READ_I DIST_IO1
description CAN Message Integer Consumer
about Integer channel of a received CAN message: an unsigned field of 1 to 32 bits taken from the message of the CAN_READ (or the upload reply of the CO_SDO) that lists it, at any bit position and across bytes, in that block's byte order; its two highest codes say "not supported" and "error". The block has no code of its own and takes that block's rate group (unlisted: an unrecognized block, exit code 2).
generator none
parent CAN_READ can_msg::read_i gen_sim_can_read_i
parent CO_SDO can_msg::sdo_read_i gen_sim_can_read_i
# pos 0
field BITS | range 1..32; field width | : |  | I | 16 | (1 32) | #
means Width of the field in bits (1 to 32), taken when the application is built.
# pos 1
field IOUT | unsigned field value | > |  | I |  |  | #
means The field's value (its low `BITS` bits), set on every pass on which the message brought new data; set to `DEF_IOUT` on the pass on which the message times out.
# pos 2
field DEF_IOUT | value on time-out | < | NTCW | I | 0 |  | #
means Value given to `IOUT` once, on the pass on which the message times out (no new data for the CAN_READ's `TIMEOUT`).
# pos 3
field ERROR | error code received | > |  | B |  |  | #
means TRUE while the field holds the error code: top eight bits 0xFE (8 bits: 0xFE, 16 bits: 0xFE00 to 0xFEFF), or for a field of fewer than 8 bits all ones but the lowest bit; FALSE for a valid value, unchanged while the field says not supported; always FALSE with `BITS` 1.
# pos 4
field NOT_SUP | not-supported code received | > |  | B |  |  | #
means TRUE while the field holds the not-supported code: all ones for up to 8 bits, top eight bits all ones for a wider field (16 bits: 0xFF00 to 0xFFFF); with `BITS` 1 it follows the bit.
state
end

template RT_CAN_NTW FENNIXRT
description Real Time Network Configuration
about Real-time CAN network: a CANopen network of Fennix I/O nodes whose messages have fixed time slots after a real-time SYNC that the controller sends once per network period; the slots are worked out when the application is built and a timing violation ends the run. The block runs in the fastest rate group of its nodes, 20 ms at least, on port A or B of the CPU board or a CAN module port of the main chassis.
generator gen_rt_can_ntw
prepass assign_rt_can_ntw_rate_group rates 6
# pos 0
field RSV0 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 1
field CAN_BAUD | limits , "Baud 3,2,1,0->1M,500,250,125K"; code 0=125,1=250,2=500,3=1000 kbit/s | : |  | I | 0 |  | #
means Baud rate code: 0 125, 1 250, 2 500, 3 1000 kbit/s, applied at every opening (a connected value chosen at run time); it also sets the slot length of the message schedule (1000 us at 125 kbit/s, halved at each step up).
# pos 2
field RSV2 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 3
field INIT_PERM | permits network initialisation | < | NTCW | B | FALSE |  | #
means Initialisation permissive: a network re-initialisation by `NTW_INIT` is done only while it is TRUE.
# pos 4
field NTW_INIT | requests network initialisation | < | NTCW | B | FALSE |  | #
means Network initialisation request: while TRUE together with `INIT_PERM` (and once all rate groups have run) the chassis CAN task closes and opens the network again, once per request (`RESET_OS`).
# pos 5
field INIT_TMP | edge memory of NTW_INIT | = |  | B |  |  | #
means Edge memory of `NTW_INIT`: set while `INIT_PERM` and `NTW_INIT` are TRUE and the network is not being opened, cleared while `NTW_INIT` is FALSE.
# pos 6
field RESET_OS | one-shot of the re-initialisation | = |  | B |  |  | #
means One-shot latch of the re-initialisation: TRUE once its opening has run, FALSE again when the request ends.
# pos 7
field NODE_ID | required, range 1..127; controller own node id | < | NTCW | I |  | (1 127) | !
means The controller's own node id on the network: set into the image and the SDO server's COB-ids at every opening, and used for the node's own go-operational.
# pos 8
field RSV8 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 9
field RSV9 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 10
field HB_PDCR_RT | producer heartbeat time | = |  | I | 0 |  | #
means Producer heartbeat time of the controller node in milliseconds, loaded into object 0x1017 at every opening; no code of the block writes it.
# pos 11
field CAN_LOAD | bus load | = |  | A |  |  | #
means Bus load in percent over the network period: 0.1 x the load of the last pass + 0.9 x the previous value, from the frames counted since the last pass (counters read and cleared); 0 when not finite.
# pos 12
field RXTXERRS | image error count | > |  | I |  |  | #
means Error count of the port's image, on every pass while the network is active; 0 while inactive.
# pos 13
field BUS_OFF | bus-off | > |  | B |  |  | #
means TRUE while the port is bus-off; TRUE from start-up and while the image is inactive.
# pos 14
field TX_WARN |  | = |  | B |  |  | #
means TRUE while the port's transmit error level is at the warning level or worse.
# pos 15
field TX_ERR |  | = |  | B |  |  | #
means TRUE while the port's transmit error level is at the error level.
# pos 16
field RX_WARN |  | = |  | B |  |  | #
means TRUE while the port's receive error level is at the warning level or worse.
# pos 17
field RX_ERR |  | = |  | B |  |  | #
means TRUE while the port's receive error level is at the error level.
# pos 18
field RXOVRFLOW |  | > |  | I |  |  | #
means Received messages lost by overflow of the port's receive buffer, from the image; 0 while inactive.
# pos 19
field TXOVRFLOW |  | > |  | I |  |  | #
means Messages to send lost by overflow of the port's transmit buffer, from the image; 0 while inactive.
# pos 20
field STATE | 2 forced in simulation | = |  | I |  |  | #
means State of the port's image: 0 at start-up, 1 while the network is being opened, 2 once open, -1 while inactive; always 2 in a simulation build.
# pos 21
field GRN_LED |  | = |  | B |  |  | #
means Green LED state, as on a CANopen network: off on bus-off, on while operational, blinking while pre-operational, one flash per 1.2 s cycle while stopped.
# pos 22
field RED_LED |  | = |  | B |  |  | #
means Red LED state: on while bus-off; with a transmit or receive warning on for the last 0.2 s of each 1.2 s cycle; otherwise off.
# pos 23
field RSV23 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 24
group RPT_RT_DEV | the network nodes | | | | | | | 1 | 99
  means The network's I/O nodes, in order: each takes its SDO structure and PDOs in list order, and registers its messages for the slot schedule.
  field RT_DEV_ | node block name | : |  | C |  |  | #
  means Name of an FX_RTD_8C, FX_TC_8C, FX_BI_16C, FX_BO_16C or FX_AIO_10C node; another type, a node named twice or two nodes with one node id end the run with exit code 2.
endgroup
# pos 25
field RSV25 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 26
field NMT_STATUS | NMT state | > |  | I |  |  | #
means NMT state of the controller node, from the image on every pass (the result of the open call while the network opens); -1 while inactive.
# pos 27
field RCV_MASK | port PDO receive mask ; set to -1 by the set-up code | = |  | I |  |  | #
means Receive mask of the port: 0 at the start of the re-initialisation routine, -1 (every message accepted) at its end.
# pos 28
field RSV28 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 29
field RSV29 | unnamed position | : | | I | 0 | | #
means Unnamed position: it only keeps the places of the fields after it; no code reads or writes it.
# pos 30
field ACTIVE | image active | = |  | B |  |  | #
means Image active: set TRUE by the start-up code; the check routine and the block's status code run only while it is TRUE.
# pos 31
field NUM_INTRPS | set to 1 when the SYNC of the period has been sent | = |  | I |  |  | #
means SYNC gate of the period: set to 1 when the period's real-time SYNC and time-stamp message have gone out, back to 0 on each pass of the block.
# pos 32
field G_LED_CNT | LED counter | = |  | I |  |  | #
means LED pass counter: counts the passes of the 1.2 s LED cycle.
# pos 33
field R_LED_CNT | go-operational counter | = |  | I |  |  | #
means Pass counter of the automatic go-operational; no code runs it on this block (see `AUTOGO2OP`).
# pos 34
field AUTOGO2OP | this table lists it as computed | = |  | B | FALSE |  | #
means Not used as built: being a computed field it is neither connected nor the constant TRUE, so no automatic go-operational code is written.
# pos 35
field NODE_OP |  | = |  | B | TRUE |  | #
means Own node operational: while it is TRUE the controller's own node is put into operational state once (edge memory `GO_OP_TMP`); no code of the block writes it.
# pos 36
field GO_OP_TMP | edge memory of NODE_OP | = |  | B |  |  | #
means Edge memory of `NODE_OP`; cleared by a network re-initialisation.
# pos 37
field INIT_DONE | network opened | = |  | B |  |  | #
means Network opened: FALSE from start-up until the chassis CAN task's first opening (and during a re-initialisation); the status code runs only while it is TRUE. Always TRUE in a simulation build.
# pos 38
field SDO_IN_USE | SDO transfers in progress on the network; cleared on re-initialisation | = |  | I |  |  | #
means Number of the network's SDO transfers under way, kept by the nodes' SDO sequences; 0 after every re-initialisation.
# pos 39
field SDO_AVAIL | number of SDO transfers allowed at once | : |  | B |  |  | #
means Number of SDO transfers allowed on the network at once: a node starts an SDO step only while `SDO_IN_USE` is below it. A network listing nodes without a value ends the run ("has no value", exit code 2).
state
order can_network
end

template SIO232PORT PORT
description RS232 Serial Port
about RS-232 serial port of the CPU board (COMM_1 or COMM_2): gives the port's device number to the blocks that use it and sets all its line settings at start-up; changed settings are applied while running (checked every 400 ms). Must be named by the CPU_RZ5200 block (else exit code 2); no code in a simulation build.
generator blk_sio::gen_sio232port both
# pos 0
field SIO232PORT | main output named like the template: port number; start-up sets it to the device number n | > |  | I |  |  | #
means The port's device number, set at start-up: connect it to the port input of the block that uses the port.
# pos 1
field P_STATUS | port status output; set to 1 at start-up; devtab dvstatus = its address | > |  | I |  |  | #
means Port status: set to 1 at start-up; the device table's status word of the port.
# pos 2
field FAULT | fault output; devtab dvfault = its address | > |  | B |  |  | #
means The port's fault flag (the device table points at it); the serial driver does not set it.
# pos 3
field P_FLUSH | parameter input ; flush request: TCFLUSH sent when it changes to TRUE | < | NTCW | B |  |  | #
means Flush request: when it changes to TRUE the port's buffers are flushed (checked every 400 ms).
# pos 4
field T_FLUSH | computed shadow of P_FLUSH | = |  | B |  |  | #
means Last `P_FLUSH` applied, for the change test.
# pos 5
field BAUD | parameter input ; codes 1=110, 2=300, 3=600, 4=1200, 5=1800, 6=2400, 7=4800, 8=9600, 9=19200, 10=384 | < | NTCW | I |  |  | #
means Baud rate code: 1 110, 2 300, 3 600, 4 1200, 5 1800, 6 2400, 7 4800, 8 9600, 9 19200, 10 38400, 11 57600, 12 115200, 13 230400. Applied at start-up; a change is applied within 400 ms.
# pos 6
field T_BAUD | computed shadow of BAUD | = |  | I |  |  | #
means Last `BAUD` applied, for the change test.
# pos 7
field BITS | parameter input ; codes 1=7, 2=8 | < | NTCW | I |  |  | #
means Data bits code: 1 seven, 2 eight. Applied at start-up; a change is applied within 400 ms.
# pos 8
field T_BITS | computed shadow of BITS | = |  | I |  |  | #
means Last `BITS` applied, for the change test.
# pos 9
field STOP | parameter input ; codes 1=1, 2=2, 3=1.5 | < | NTCW | I |  |  | #
means Stop bits code: 1 one, 2 two, 3 one and a half. Applied at start-up; a change is applied within 400 ms.
# pos 10
field T_STOP | computed shadow of STOP | = |  | I |  |  | #
means Last `STOP` applied, for the change test.
# pos 11
field PARITY | parameter input ; codes 1=off, 2=odd, 3=even | < | NTCW | I |  |  | #
means Parity code: 1 none, 2 odd, 3 even. Applied at start-up; a change is applied within 400 ms.
# pos 12
field T_PARITY | computed shadow of PARITY | = |  | I |  |  | #
means Last `PARITY` applied, for the change test.
# pos 13
field MODE | parameter input ; codes 1=line, 2=character | < | NTCW | I |  |  | #
means Mode code: 1 line, 2 character. Applied at start-up; a change is applied within 400 ms.
# pos 14
field T_MODE | computed shadow of MODE | = |  | I |  |  | #
means Last `MODE` applied, for the change test.
# pos 15
field FLOW | parameter input ; codes 1=off, 2=XON-XOFF, 3=CTS-RTS | < | NTCW | I |  |  | #
means Flow control code: 1 none, 2 XON-XOFF, 3 CTS-RTS. Applied at start-up; a change is applied within 400 ms.
# pos 16
field T_FLOW | computed shadow of FLOW | = |  | I |  |  | #
means Last `FLOW` applied, for the change test.
# pos 17
field ECHO | parameter input ; codes 1=off, 2=on | < | NTCW | I |  |  | #
means Echo code: 1 off, 2 on. Applied at start-up; a change is applied within 400 ms.
# pos 18
field T_ECHO | computed shadow of ECHO | = |  | I |  |  | #
means Last `ECHO` applied, for the change test.
# pos 19
field ENDLINE | parameter input ; codes 1=LF, 2=CR, 3=CRLF | < | NTCW | I |  |  | #
means End-of-line code: 1 LF, 2 CR, 3 CRLF. Applied at start-up; a change is applied within 400 ms.
# pos 20
field T_ENDLINE | computed shadow of ENDLINE | = |  | I |  |  | #
means Last `ENDLINE` applied, for the change test.
# pos 21
field IGNCR | parameter input ; codes 1=off, 2=on | < | NTCW | I |  |  | #
means Ignore carriage return code: 1 off, 2 on. Applied at start-up; a change is applied within 400 ms.
# pos 22
field T_IGNCR | computed shadow of IGNCR | = |  | I |  |  | #
means Last `IGNCR` applied, for the change test.
# pos 23
field RAW | computed; value text overwritten by the generator with the device number in decimal | = |  | C |  |  | #
means Holds the port's device number as text (set by the generator); the parameter-change code names the device by it.
# pos 24
field STATUS | holds as decimal text the device type code written at registration by the CPU board generator | = |  | C |  |  | #
means Device type code of the port as text, written when the CPU board registers it (49 COMM_1, 50 COMM_2).
state
end

template SIO_PORT PORT
description Serial Port
about General serial port of the CPU board (COMM_1 or COMM_2): gives the port's device number to the blocks that use it and sets all its line settings at start-up; changed settings are applied while running (checked every 400 ms, one change per check). Must be named by the CPU_RZ5200 block (else exit code 2); no code in a simulation build.
generator blk_sio::gen_sio_port both
# pos 0
field SIO_PORT | main output named like the template: port number; start-up sets it to the device number n | > |  | I |  |  | #
means The port's device number, set at start-up: connect it to the port input of the block that uses the port.
# pos 1
field P_STATUS | port status output; set to 1 at start-up; devtab dvstatus = its address | > |  | I |  |  | #
means Port status: set to 1 at start-up; the device table's status word of the port.
# pos 2
field FAULT | fault output; devtab dvfault = its address | > |  | B |  |  | #
means The port's fault flag (the device table points at it); the serial driver does not set it.
# pos 3
field P_FLUSH | parameter input ; flush request: TCFLUSH sent when it changes to TRUE | < | NTCW | B |  |  | #
means Flush request: when it changes to TRUE the port's buffers are flushed (checked every 400 ms).
# pos 4
field T_FLUSH | computed shadow of P_FLUSH | = |  | B |  |  | #
means Last `P_FLUSH` applied, for the change test.
# pos 5
field BAUD | parameter input ; codes 1=110, 2=300, 3=600, 4=1200, 5=1800, 6=2400, 7=4800, 8=9600, 9=19200, 10=384 | < | NTCW | I |  |  | #
means Baud rate code: 1 110, 2 300, 3 600, 4 1200, 5 1800, 6 2400, 7 4800, 8 9600, 9 19200, 10 38400, 11 57600, 12 115200, 13 230400. Applied at start-up; a change is applied within 400 ms, one changed setting per check.
# pos 6
field T_BAUD | computed shadow of BAUD | = |  | I |  |  | #
means Last `BAUD` applied, for the change test.
# pos 7
field BITS | parameter input ; codes 1=7, 2=8 | < | NTCW | I |  |  | #
means Data bits code: 1 seven, 2 eight. Applied at start-up; a change is applied within 400 ms, one changed setting per check.
# pos 8
field T_BITS | computed shadow of BITS | = |  | I |  |  | #
means Last `BITS` applied, for the change test.
# pos 9
field STOP | parameter input ; codes 1=1, 2=2, 3=1.5 | < | NTCW | I |  |  | #
means Stop bits code: 1 one, 2 two, 3 one and a half. Applied at start-up; a change is applied within 400 ms, one changed setting per check.
# pos 10
field T_STOP | computed shadow of STOP | = |  | I |  |  | #
means Last `STOP` applied, for the change test.
# pos 11
field PARITY | parameter input ; codes 1=off, 2=odd, 3=even | < | NTCW | I |  |  | #
means Parity code: 1 none, 2 odd, 3 even. Applied at start-up; a change is applied within 400 ms, one changed setting per check.
# pos 12
field T_PARITY | computed shadow of PARITY | = |  | I |  |  | #
means Last `PARITY` applied, for the change test.
# pos 13
field MODE | parameter input ; codes 1=line, 2=character | < | NTCW | I |  |  | #
means Mode code: 1 line, 2 character. Applied at start-up; a change is applied within 400 ms, one changed setting per check.
# pos 14
field T_MODE | computed shadow of MODE | = |  | I |  |  | #
means Last `MODE` applied, for the change test.
# pos 15
field FLOW | parameter input ; codes 1=off, 2=XON-XOFF, 3=CTS-RTS | < | NTCW | I |  |  | #
means Flow control code: 1 none, 2 XON-XOFF, 3 CTS-RTS. Applied at start-up; a change is applied within 400 ms, one changed setting per check.
# pos 16
field T_FLOW | computed shadow of FLOW | = |  | I |  |  | #
means Last `FLOW` applied, for the change test.
# pos 17
field ECHO | parameter input ; codes 1=off, 2=on | < | NTCW | I |  |  | #
means Echo code: 1 off, 2 on. Applied at start-up; a change is applied within 400 ms, one changed setting per check.
# pos 18
field T_ECHO | computed shadow of ECHO | = |  | I |  |  | #
means Last `ECHO` applied, for the change test.
# pos 19
field ENDLINE | parameter input ; codes 1=LF, 2=CR, 3=CRLF | < | NTCW | I |  |  | #
means End-of-line code: 1 LF, 2 CR, 3 CRLF. Applied at start-up; a change is applied within 400 ms, one changed setting per check.
# pos 20
field T_ENDLINE | computed shadow of ENDLINE | = |  | I |  |  | #
means Last `ENDLINE` applied, for the change test.
# pos 21
field IGNCR | parameter input ; codes 1=off, 2=on | < | NTCW | I |  |  | #
means Ignore carriage return code: 1 off, 2 on. Applied at start-up; a change is applied within 400 ms, one changed setting per check.
# pos 22
field T_IGNCR | computed shadow of IGNCR | = |  | I |  |  | #
means Last `IGNCR` applied, for the change test.
# pos 23
field DRIVER | parameter input ; codes 1=RS232, 2=RS422, 3=RS485 | < | NTCW | I |  |  | #
means Line driver code: 1 RS232, 2 RS422, 3 RS485. Applied at start-up; a change is applied within 400 ms, one changed setting per check.
# pos 24
field T_DRIVER | computed shadow of DRIVER | = |  | I |  |  | #
means Last `DRIVER` applied, for the change test.
# pos 25
field RAW | computed; value text overwritten by the generator with the device number in decimal | = |  | C |  |  | #
means Holds the port's device number as text (set by the generator); the parameter-change code names the device by it.
# pos 26
field STATUS | holds as decimal text the device type code written at registration by the CPU board generator | = |  | C |  |  | #
means Device type code of the port as text, written when the CPU board registers it (49 COMM_1, 50 COMM_2).
state
end

template TCP_P PORT
description TCP Port
about TCP port of the CPU board's Ethernet: a TCP device whose output is the device number for a Modbus master (client to the remote address `RMT_IP_1` to `RMT_IP_4`) or a Modbus slave (served through the Modbus/TCP server port, which the first TCP_P block registers). It must be named in the CPU_RZ5200 block's Ethernet port list (else exit code 2); no code in a simulation build.
generator blk_sio::gen_tcp_p both
# pos 0
field P_FLUSH | not described for TCP_P | < | NTCW | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 1
field T_FLUSH | computed shadow | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 2
field TCP_P | main output named like the template: set to the device number at start-up | > |  | I |  |  | #
means The port's device number, set at start-up: connect it to the port input of the block that uses the port (a Modbus master or slave).
# pos 3
field T_TCP | not described | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 4
field P_STATUS | status output ; devtab dvstatus | > |  | I |  |  | #
means Connection state of the port, as the socket device sets it: 12 no connection, 8 socket made, 10 connected to the server, 16 handed a connection, 6 serving.
# pos 5
field FAULT | fault output ; devtab dvfault | > |  | B |  |  | #
means The port's fault flag (the device table points at it).
# pos 6
field RMT_IP_1 | remote IPv4 address number 1 -> PentEthPortIP; "constant or tunable RMT_IP_x inputs": fed by another | < | NTCW | I |  |  | #
means First (most significant) number of the IPv4 address of the remote end (0 to 255 as a constant; else exit code 2), set at start-up. Fed by another block's output, generation warns and asks whether to go on.
# pos 7
field RMT_IP_2 | remote IPv4 address number 2 -> PentEthPortIP; "constant or tunable RMT_IP_x inputs": fed by another | < | NTCW | I |  |  | #
means Second number of the IPv4 address of the remote end (0 to 255 as a constant; else exit code 2), set at start-up. Fed by another block's output, generation warns and asks whether to go on.
# pos 8
field RMT_IP_3 | remote IPv4 address number 3 -> PentEthPortIP; "constant or tunable RMT_IP_x inputs": fed by another | < | NTCW | I |  |  | #
means Third number of the IPv4 address of the remote end (0 to 255 as a constant; else exit code 2), set at start-up. Fed by another block's output, generation warns and asks whether to go on.
# pos 9
field RMT_IP_4 | remote IPv4 address number 4 -> PentEthPortIP; "constant or tunable RMT_IP_x inputs": fed by another | < | NTCW | I |  |  | #
means Fourth number of the IPv4 address of the remote end (0 to 255 as a constant; else exit code 2), set at start-up. Fed by another block's output, generation warns and asks whether to go on.
state
end

template UDP_P PORT
description UDP Port
about UDP port of the CPU board's Ethernet (named in the CPU_RZ5200 block's Ethernet port list): a UDP device bound to the local port `S_PORT`, sending to the remote address `RMT_IP_1` to `RMT_IP_4` and `RMT_PORT`; its output is the device number for the blocks that use it (Modbus, global data, ladder logic). Must be named by the CPU_RZ5200 block (else exit code 2); no code in a simulation build.
generator blk_sio::gen_udp_p both
# pos 0
field S_PORT | not described; presumably the source UDP port that the CPU board registers as the device channel | : |  | I |  |  | #
means The local UDP port the device binds to: a quoted number from 5001 to 65535 (decimal, 0x hexadecimal or leading-0 octal), else exit code 2; left empty (""), a warning and a prompt, then 1025 + the port's entry number in the CPU board's list.
# pos 1
field P_FLUSH | not described for UDP_P | < | NTCW | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 2
field T_FLUSH | computed shadow | = |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 3
field UDP_P | main output named like the template: set to the device number at start-up | > |  | I |  |  | #
means The port's device number, set at start-up: connect it to the port input of the block that uses the port.
# pos 4
field T_UDP | not described | = |  | I |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 5
field P_STATUS | status output, set to 1 at start-up; devtab dvstatus | > |  | I |  |  | #
means Port status: set to 1 at start-up; the device table's status word of the port.
# pos 6
field FAULT | fault output; devtab dvfault | > |  | B |  |  | #
means Set TRUE when the UDP socket cannot be set up (opened or bound to `S_PORT`).
# pos 7
field RMT_IP_1 | remote IPv4 address number 1 -> PentEthPortIP; may be tunable | : |  | I |  |  | #
means First (most significant) number of the remote IPv4 address (0 to 255; else exit code 2) to which the port sends; set at start-up, and, when tunable, re-applied at once when a service tool changes it.
# pos 8
field RMT_IP_2 | remote IPv4 address number 2 -> PentEthPortIP; may be tunable | : |  | I |  |  | #
means Second number of the remote IPv4 address (0 to 255; else exit code 2) to which the port sends; set at start-up, and, when tunable, re-applied at once when a service tool changes it.
# pos 9
field RMT_IP_3 | remote IPv4 address number 3 -> PentEthPortIP; may be tunable | : |  | I |  |  | #
means Third number of the remote IPv4 address (0 to 255; else exit code 2) to which the port sends; set at start-up, and, when tunable, re-applied at once when a service tool changes it.
# pos 10
field RMT_IP_4 | remote IPv4 address number 4 -> PentEthPortIP; may be tunable | : |  | I |  |  | #
means Fourth number of the remote IPv4 address (0 to 255; else exit code 2) to which the port sends; set at start-up, and, when tunable, re-applied at once when a service tool changes it.
# pos 11
field RMT_PORT | remote UDP port -> PentEthPortNum; may be tunable | : |  | I |  |  | #
means The remote UDP port the port sends to; set at start-up and, when tunable, re-applied at once when a service tool changes it.
state
takes S_PORT quoted_number 5001 65535
end

template WRITE_A DIST_IO1
description CAN Message Analog Producer
about Analog channel of a sent CAN message: a 32-bit IEEE float packed into four bytes of the message of the CAN_WRITE, CAN_MSG or CO_SDO that lists it, on a byte boundary, in that message's byte order. The block has no code of its own and takes the message block's rate group; a channel block that no message block lists is reported as an unrecognized block (exit code 2).
generator none
parent CAN_MSG can_msg::write_a gen_sim_can_write_a
parent CAN_WRITE can_msg::write_a gen_sim_can_write_a
parent CO_SDO can_msg::write_a gen_sim_can_write_a
# pos 0
field AIN | required; 32-bit IEEE float sent | < | NTCW | A |  |  | !
means The value sent (required), packed each time the message block builds its message.
state
end

template WRITE_B DIST_IO1
description CAN Message Boolean Producer
about Boolean channel of a sent CAN message: a 2-bit state (00 FALSE, 01 TRUE, 10 error, 11 not supported) packed within one byte of the message of the CAN_WRITE, CAN_MSG or CO_SDO that lists it. The block has no code of its own and takes the message block's rate group; a channel block that no message block lists is reported as an unrecognized block (exit code 2).
generator none
parent CAN_MSG can_msg::write_b gen_sim_can_write_b
parent CAN_WRITE can_msg::write_b gen_sim_can_write_b
parent CO_SDO can_msg::sdo_write_b gen_sim_can_write_b
# pos 0
field BIN | value | < | NTCW | B | TRUE |  | #
means The value sent as 01 (TRUE) or 00 (FALSE) while neither `ERROR` nor `NOT_SUP` is TRUE.
# pos 1
field ERROR | send error state 10 | < | NTCW | B | FALSE |  | #
means TRUE sends the state 10 (error) in place of `BIN`.
# pos 2
field NOT_SUP | send not-supported state 11 | < | NTCW | B | FALSE |  | #
means TRUE sends the state 11 (not supported); it goes before `ERROR`.
state
end

template WRITE_I DIST_IO1
description CAN Message Integer Producer
about Integer channel of a sent CAN message: an unsigned field of 1 to 32 bits packed into the message of the CAN_WRITE, CAN_MSG or CO_SDO that lists it, at any bit position and across bytes, in that message's byte order; the two highest codes say "not supported" and "error". The block has no code of its own and takes the message block's rate group (unlisted: an unrecognized block, exit code 2).
generator none
parent CAN_MSG can_msg::write_i gen_sim_can_write_i
parent CAN_WRITE can_msg::write_i gen_sim_can_write_i
parent CO_SDO can_msg::sdo_write_i gen_sim_can_write_i
# pos 0
field BITS | range 1..32; field width | : |  | I | 16 | (1 32) | #
means Width of the field in bits (1 to 32), taken when the application is built.
# pos 1
field IIN | required; value sent | < | NTCW | I |  |  | !
means The value sent (required), in the low `BITS` bits: a connected value is masked to them, a constant that does not fit ends the run with exit code 2.
# pos 2
field ERROR | send error value | < | NTCW | B | FALSE |  | #
means TRUE sends the error code in place of `IIN`: 0xFE in the top eight bits of the field (8 bits: 0xFE, 16 bits: 0xFE00). It acts only for a width of whole bytes, except in a CAN_WRITE or CAN_MSG packed least significant bit first with `NOT_SUP` connected too (under 8 bits the code is then all ones but the lowest bit).
# pos 3
field NOT_SUP | send not-supported value | < | NTCW | B | FALSE |  | #
means TRUE sends the not-supported code in place of `IIN`: all ones in the top eight bits (8 bits: 0xFF, 16 bits: 0xFF00; under 8 bits all ones); it goes before `ERROR`. Connected, it acts for any width in a CAN_WRITE or CAN_MSG packed least significant bit first; otherwise only for a width of whole bytes.
state
end

template WR_BYTE DIST_IO1
description CAN Message Boolean Producer
about Byte channel of a sent CAN message: eight booleans packed into one whole byte of the message of the CAN_WRITE, CAN_MSG or CO_SDO that lists it, on a byte boundary. The block has no code of its own and takes the message block's rate group; a channel block that no message block lists is reported as an unrecognized block (exit code 2).
generator none
parent CAN_MSG can_msg::write_byte gen_sim_can_write_byte
parent CAN_WRITE can_msg::write_byte gen_sim_can_write_byte
parent CO_SDO can_msg::write_byte gen_sim_can_write_byte
# pos 0
field BIT_7 | bit 7 of the byte | < | NTCW | B | TRUE |  | #
means Bit 7 (0x80) of the byte sent.
# pos 1
field BIT_6 | bit 6 of the byte | < | NTCW | B | TRUE |  | #
means Bit 6 (0x40) of the byte sent.
# pos 2
field BIT_5 | bit 5 of the byte | < | NTCW | B | TRUE |  | #
means Bit 5 (0x20) of the byte sent.
# pos 3
field BIT_4 | bit 4 of the byte | < | NTCW | B | TRUE |  | #
means Bit 4 (0x10) of the byte sent.
# pos 4
field BIT_3 | bit 3 of the byte | < | NTCW | B | TRUE |  | #
means Bit 3 (0x08) of the byte sent.
# pos 5
field BIT_2 | bit 2 of the byte | < | NTCW | B | TRUE |  | #
means Bit 2 (0x04) of the byte sent.
# pos 6
field BIT_1 | bit 1 of the byte | < | NTCW | B | TRUE |  | #
means Bit 1 (0x02) of the byte sent.
# pos 7
field BIT_0 | bit 0 of the byte | < | NTCW | B | TRUE |  | #
means Bit 0 (0x01) of the byte sent.
state
end


