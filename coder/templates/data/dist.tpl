template CAN_MSG DIST_IO1
description CAN Message
generator can_msg::gen_can_msg
prepass assign_can_msg_channel_rate_group rates 9
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CAN_MS_EN | enable; a constant other than TRUE suppresses all code | < | NTCW | B | TRUE |  | #
# pos 2
field MSG_TRG | trigger; frame sent when TRUE and ONESHOT FALSE | < | NTCW | B | TRUE |  | #
# pos 3
field NODE_ID | range 0..512; added to MSG_NMBR for the CANopen identifier | < | NTCW | I | 0 | (0 512) | #
# pos 4
field MSG_NMBR | range 0..65535; identifier base on CANopen | < | NTCW | I | 1 | (0 65535) | #
# pos 5
field CAN_ID_OUT | identifier of the last frame sent | > |  | I |  |  | #
# pos 6
field ENDIAN | TRUE: big-endian byte order | : |  | B | FALSE |  | #
# pos 7
group RPT | the channels in order | | | | | | | 1 | 9999
  field DATA_C_ |  | : |  | C |  |  | #
  field DATA_ |  | : |  | C |  |  | #
endgroup
# pos 8
field ONESHOT | TRUE from a send until MSG_TRG goes FALSE | = |  | B |  |  | #
# pos 9
field CAN_ID_EN | CANopen: TRUE selects CAN_ID; custom: must be constant TRUE | < | NTCW | B | FALSE |  | #
# pos 10
field CAN_ID | explicit identifier | < | NTCW | I | 0 |  | #
state
end

template CAN_PORT DIST_IO1
description CAN Port
generator blk_can::gen_can_port
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CAN_DESCR | description | : |  | C |  |  | #
# pos 2
group RPT |  | | | | | | | 1 | 9999
  field CAN_NTW_ | block name of a RT_CAN_NTW, CUSTOM_NTW or COPEN_NTW; first instance = the port network read by the s | : |  | C |  |  | #
endgroup
# pos 3
group RPTxcp |  | | | | | | | 1 | 9999
  field XCP_DEF_ | block name of an XCP_CAN ; walked, no effect on output | : |  | C |  |  | #
endgroup
# pos 4
field CAN_P_STAT | block name of the port status block , optional; port fields copied into it | : |  | C |  |  | #
# pos 5
field VERSION | CAN library version ; unset when no status block | > |  | I |  |  | #
state
end

template CAN_P_STAT DIST_IO1
description CAN Port Status
generator blk_can::gen_can_p_stat
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field RST | resets the three latched outputs | < | NTCW | B | FALSE |  | #
# pos 2
field E_TIMEOUT | range 1..30000 ms; silence time for LNK_ERR | < | NTCW | I | 1.0 | (1 30000) | #
# pos 3
field A_TIMEOUT | range 1..30000 ms; silence time for LNK_ALM | < | NTCW | I | 1.0 | (1 30000) | #
# pos 4
field LNK_ERR | link error ; simulated register 0 | > |  | B |  |  | #
# pos 5
field LNK_ALM | link alarm ; simulated register 1 | > |  | B |  |  | #
# pos 6
field BKUP_ERR | backup CPU link error status ; simulated register 2 | > |  | B |  |  | #
# pos 7
field LNK_TEMP | receive counter seen on the previous pass | = |  | I |  |  | #
# pos 8
field ALM_DLY_T | ms without receive activity | = |  | I |  |  | #
# pos 9
field ERR_DLY_T | ms without receive activity | = |  | I |  |  | #
end

template CAN_READ DIST_IO1
description CAN Message Consumer
generator can_msg::gen_can_read
prepass assign_can_msg_channel_rate_group rates 7
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CAN_RD_EN | enable; a constant other than TRUE suppresses all code | < | NTCW | B | TRUE |  | #
# pos 2
field NODE_ID | range 0..255; producer node number | < | NTCW | I | 255 | (0 255) | #
# pos 3
field READ_ID |  | > |  | I |  |  | #
# pos 4
field MSG_NMBR | range 0..262143; message number | < | NTCW | I | 1 | (0 262143) | #
# pos 5
field CAN_ID_OUT | identifier in use | > |  | I |  |  | #
# pos 6
field TIMEOUT | range 1..30000 ms; "tunable or configurable"; time-out for MSG_TO | : |  | I | 1000 | (1 30000) | #
# pos 7
field MSG_TO | TRUE while no new data for TIMEOUT ms | > |  | B |  |  | #
# pos 8
field NEW_DATA | a message arrived since the previous pass | > |  | B |  |  | #
# pos 9
field DATA_RATE | filtered ms between new data | > |  | A |  |  | #
# pos 10
field OLD_DATA | ms since the last new data | > |  | I |  |  | #
# pos 11
field ENDIAN | TRUE: big-endian byte order | : |  | B | FALSE |  | #
# pos 12
group RPT | the channels in order | | | | | | | 1 | 9999
  field DATA_C_ |  | : |  | C |  |  | #
  field DATA_ |  | : |  | C |  |  | #
endgroup
# pos 13
field PDO_NUMBER |  | = |  | I |  |  | #
# pos 14
field PORT |  | = |  | I |  |  | #
# pos 15
field CAN_ID_EN | identifier source switch ; custom network requires constant TRUE | < | NTCW | B | FALSE |  | #
# pos 16
field CAN_ID | explicit identifier | < | NTCW | I | 0 |  | #
state
order can_read
end

template CAN_WRITE DIST_IO1
description CAN Message Producer
generator can_msg::gen_can_write
prepass assign_can_msg_channel_rate_group rates 8
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CAN_WR_EN | enable; a constant other than TRUE suppresses all code | < | NTCW | B | TRUE |  | #
# pos 2
field MSG_TYPE | send mode; value text includes the double quotes; ONREQUEST refused on CANopen | : |  | "COS","ONREQUEST","ASYNC","CYCLIC" | "ASYNC" |  | #
# pos 3
field COS_TMOUT | range 0..65535 ms; COS: also send after this time without change; 0 disables | < | NTCW | I | 0 | (0 65535) | #
# pos 4
field SYNC_SKIP | range 1..65535; CYCLIC: SYNCs between transmissions, at most 240 used | < | NTCW | I | 1 | (1 65535) | #
# pos 5
field NODE_ID | range 0..255 | < | NTCW | I | 0 | (0 255) | #
# pos 6
field MSG_NMBR | range 0..262143 | < | NTCW | I | 1 | (0 262143) | #
# pos 7
field PRIORITY | range 0..7 | < | NTCW | I | 6 | (0 7) | #
# pos 8
field CAN_ID_OUT | identifier in use | > |  | I |  |  | #
# pos 9
field ENDIAN | TRUE: big-endian byte order | : |  | B | FALSE |  | #
# pos 10
group RPT | the channels in order | | | | | | | 1 | 9999
  field DATA_C_ |  | : |  | C |  |  | #
  field DATA_ |  | : |  | C |  |  | #
endgroup
# pos 11
field PDO_NUMBER |  | = |  | I |  |  | #
# pos 12
field PORT | COS: ms since the last transmission | = |  | I |  |  | #
# pos 13
field CAN_ID_EN |  | < | NTCW | B | FALSE |  | #
# pos 14
field CAN_ID |  | < | NTCW | I | 0 |  | #
state
order can_write
end

template COIL_CNFG DIST_IO1
description Ignition Coil Configuration
# pos 0
field COIL_NUM | coil output number | < | NTCW | I | 1 |  | #
# pos 1
field PRFILE_SEL | profile A or B | < | NTCW | B | FALSE |  | #
# pos 2
field CURRENT_1 | amperes; stage 1 current | < | NTCW | A | 50.0 |  | #
# pos 3
field TIME_1 | microseconds; stage 1 time | < | NTCW | I | 1000 |  | #
# pos 4
field CURRENT_2 | amperes; stage 2 current | < | NTCW | A | 50.0 |  | #
# pos 5
field TIME_2 | microseconds; stage 2 time | < | NTCW | I | 1000 |  | #
# pos 6
field CURRENT_3 | amperes; stage 3 current | < | NTCW | A | 50.0 |  | #
# pos 7
field TIME_3 | microseconds; stage 3 time | < | NTCW | I | 1000 |  | #
# pos 8
field APPLY | rising edge writes and saves the stage values in the device | < | NTCW | B | FALSE |  | #
# pos 9
field REFRESH | rising edge reads the stage values back | < | NTCW | B | FALSE |  | #
# pos 10
field USE_CURR_1 | stage 1 current in use | > |  | A |  |  | #
# pos 11
field USE_TIME_1 | stage 1 time in use | > |  | I |  |  | #
# pos 12
field USE_CURR_2 | stage 2 current in use | > |  | A |  |  | #
# pos 13
field USE_TIME_2 | stage 2 time in use | > |  | I |  |  | #
# pos 14
field USE_CURR_3 | stage 3 current in use | > |  | A |  |  | #
# pos 15
field USE_TIME_3 | stage 3 time in use | > |  | I |  |  | #
# pos 16
field RFRSH_CMPT | refresh complete | > |  | B |  |  | #
# pos 17
field APPLY_CMPT | apply complete | > |  | B |  |  | #
# pos 18
field SDO_STAT | low 12 bits: 1 = time-out or failure in the last operation | > |  | I |  |  | #
# pos 19
field A_STATUS | apply trigger status | = |  | B |  |  | #
# pos 20
field R_STATUS | refresh trigger status | = |  | B |  |  | #
state
end

template COPEN_NTW DIST_IO1
description CanOpen Network Configuration
generator blk_can::gen_copen_ntw
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CAN_NTW_EN | network enable; must be connected or constant TRUE | : |  | B | TRUE |  | #
# pos 2
field CAN_BAUD | range 0..3 ; read by set-up code only | < | NTCW | I |  | (0 3) | #
# pos 3
field CAN_RST | network reset request | < | NTCW | B | FALSE |  | #
# pos 4
field RESET_OS | one-shot latch of the reset | = |  | B |  |  | #
# pos 5
field NODE_ID | required, range 1..127; controller own node id | < | NTCW | I |  | (1 127) | !
# pos 6
field VENDOR_ID | identity vendor id | < | NTCW | I | 368 |  | #
# pos 7
field SYNC_RATE | range 0..10000 ms; SYNC period | < | NTCW | I |  | (0 10000) | #
# pos 8
field HB_PDCR_RT | range 0..65535 ms; producer heartbeat time | < | NTCW | I |  | (0 65535) | #
# pos 9
field CAN_LOAD | bus load in % ; simulated register 0 | > |  | A |  |  | #
# pos 10
field RXTXERRS | image error count | > |  | I |  |  | #
# pos 11
field BUS_OFF | port is bus-off | > |  | B |  |  | #
# pos 12
field TX_WARN | transmit error level | > |  | B |  |  | #
# pos 13
field TX_ERR | transmit error level | > |  | B |  |  | #
# pos 14
field RX_WARN | receive error level | > |  | B |  |  | #
# pos 15
field RX_ERR | receive error level | > |  | B |  |  | #
# pos 16
field RXOVRFLOW | messages dropped by receive buffer overflow | > |  | I |  |  | #
# pos 17
field TXOVRFLOW | messages dropped by transmit buffer overflow | > |  | I |  |  | #
# pos 18
field STATE | image port state: 0 start, 1 initialising, 2 open, -1 inactive | > |  | I |  |  | #
# pos 19
field GRN_LED | green LED state | > |  | B |  |  | #
# pos 20
field RED_LED | red LED state | > |  | B |  |  | #
# pos 21
field RCV_BF_SZ | read only by the set-up code | : |  | I |  |  | #
# pos 22
group RPTpdo | device and channel blocks | | | | | | | 1 | 9999
  field PDO_ | name of a CAN_READ, CAN_WRITE, CO_KSV, CO_PXW, CO_MZL, CO_ULVAR, CO_ZK4410 or Fennix node block | : |  | C |  |  | #
endgroup
# pos 23
field NMT_MSTR | range 1..10 ; 2 = controller is SYNC producer | < | NTCW | I | 1 | (1 10) | #
# pos 24
field NMT_STATUS | NMT state of the controller node | > |  | I |  |  | #
# pos 25
group RPTnmt | CO_SDO and CAN_MSG blocks | | | | | | | 1 | 9999
  field MSG_ | name of a CO_SDO or CAN_MSG block | : |  | C |  |  | #
endgroup
# pos 26
field RCV_MASK | read only by the set-up code | : |  | I |  |  | #
# pos 27
field COBID_AND | read only by the set-up code | : |  | I |  |  | #
# pos 28
field COBID_OR | read only by the set-up code | : |  | I |  |  | #
# pos 29
field ACTIVE | image active; set only by the start-up code | = |  | B |  |  | #
# pos 30
field NUM_INTRPS | SYNC time accumulator | = |  | I |  |  | #
# pos 31
field G_LED_CNT | LED pass counter | = |  | I |  |  | #
# pos 32
field R_LED_CNT | pass counter of the automatic go-operational | = |  | I |  |  | #
# pos 33
field AUTOGO2OP | go operational automatically | < | NTCW | B | FALSE |  | #
# pos 34
field NODE_OP | put the own node operational | < | NTCW | B | FALSE |  | #
# pos 35
field GO_OP_TMP | edge memory of NODE_OP | = |  | B |  |  | #
# pos 36
field INIT_DONE | network opened | = |  | B |  |  | #
# pos 37
field OLD_N_BYTE | previous NumBytes sample of the bus load | = |  | I |  |  | #
# pos 38
field OLD_N_IRQ | previous NumIrq sample | = |  | I |  |  | #
# pos 39
field OLD_N_IRQE | previous NumIrqe sample | = |  | I |  |  | #
state
end

template CO_KSV DIST_IO1
description CANopen Valve Position Controller
generator co_device::gen_co_device
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CO_KSV_EN | block enable | : |  | B | TRUE |  | #
# pos 2
field NODE_ID | required; node number of the valve | < | NTCW | I |  |  | !
# pos 3
field RD_ID_TRG | a FALSE to TRUE edge requests an identity read | < | NTCW | B | FALSE |  | #
# pos 4
field RD_ID_STAT | identity read status: four 4-bit IDREQSDO codes | > |  | I |  | (. 0) | #
# pos 5
field VENDOR_ID | object 0x1018 sub-index 1 | > |  | I |  |  | #
# pos 6
field PRODUCT_ID | sub-index 2 | > |  | I |  |  | #
# pos 7
field REV_NUM | sub-index 3 | > |  | I |  |  | #
# pos 8
field SER_NUM | sub-index 4 | > |  | I |  |  | #
# pos 9
field TIMEOUT1 | ms without the fast message before MSG_TO1 | : |  | I | 10 |  | #
# pos 10
field MSG_TO1 | message 1 missing for TIMEOUT1 | > |  | B |  |  | #
# pos 11
field NEW_MSG1 | message 1 received this pass | > |  | B |  |  | #
# pos 12
field MSG1DRATE | mean interval between arrivals in ms | > |  | A |  |  | #
# pos 13
field MSG1ODATA | ms since the last arrival of message 1 | > |  | I |  |  | #
# pos 14
field MSG1IDOUT | receive COB-id of message 1 | > |  | I |  |  | #
# pos 15
field TIMEOUT2 | ms without a slow message before MSG_TO2 | : |  | I | 1000 |  | #
# pos 16
field MSG_TO2 | some slow message missing for TIMEOUT2 | > |  | B |  |  | #
# pos 17
field NEW_MSG2 | message 2 received this pass | > |  | B |  |  | #
# pos 18
field MSG2DRATE | mean interval between arrivals in ms | > |  | A |  |  | #
# pos 19
field MSG2ODATA | ms since the last arrival of message 2 | > |  | I |  |  | #
# pos 20
field MSG2IDOUT | receive COB-id of message 2 | > |  | I |  |  | #
# pos 21
field NEW_MSG3 | message 3 received this pass | > |  | B |  |  | #
# pos 22
field MSG3DRATE | mean interval between arrivals in ms | > |  | A |  |  | #
# pos 23
field MSG3ODATA | ms since the last arrival of message 3 | > |  | I |  |  | #
# pos 24
field MSG3IDOUT | receive COB-id of message 3 | > |  | I |  |  | #
# pos 25
field NEW_MSG4 | message 4 received this pass | > |  | B |  |  | #
# pos 26
field MSG4DRATE | mean interval between arrivals in ms | > |  | A |  |  | #
# pos 27
field MSG4ODATA | ms since the last arrival of message 4 | > |  | I |  |  | #
# pos 28
field MSG4IDOUT | receive COB-id of message 4 | > |  | I |  |  | #
# pos 29
field NEW_MSG5 | message 5 received this pass | > |  | B |  |  | #
# pos 30
field MSG5DRATE | mean interval between arrivals in ms | > |  | A |  |  | #
# pos 31
field MSG5ODATA | ms since the last arrival of message 5 | > |  | I |  |  | #
# pos 32
field MSG5IDOUT | receive COB-id of message 5 | > |  | I |  |  | #
# pos 33
field NEW_MSG6 | message 6 received this pass | > |  | B |  |  | #
# pos 34
field MSG6DRATE | mean interval between arrivals in ms | > |  | A |  |  | #
# pos 35
field MSG6ODATA | ms since the last arrival of message 6 | > |  | I |  |  | #
# pos 36
field MSG6IDOUT | receive COB-id of message 6 | > |  | I |  |  | #
# pos 37
field MSG7IDOUT | transmit COB-id of sent message 1 | > |  | I |  |  | #
# pos 38
field MSG8IDOUT | transmit COB-id of sent message 2 | > |  | I |  |  | #
# pos 39
field MSG9IDOUT | transmit COB-id of sent message 3 | > |  | I |  |  | #
# pos 40
field DEMAND | required | < | NTCW | A |  |  | !
# pos 41
field KSV |  | > |  | A |  |  | #
# pos 42
field SD | shutdown | < | NTCW | B | FALSE |  | #
# pos 43
field RESET | alarm reset | < | NTCW | B | FALSE |  | #
# pos 44
field RES_CHK | resolver check enable | < | NTCW | B | FALSE |  | #
# pos 45
field ANALOG_PD | analog demand is primary | < | NTCW | B | FALSE |  | #
# pos 46
field USE_A_BKUP | use the analog demand as backup | < | NTCW | B | FALSE |  | #
# pos 47
field TRK_MX_DIF | required; tracking maximum difference in % | < | NTCW | A |  |  | !
# pos 48
field TRK_TIME | required; tracking time in ms | < | NTCW | I |  |  | !
# pos 49
field RES_MX_DF1 | required; dual-resolver maximum difference for the alarm, % | < | NTCW | A |  |  | !
# pos 50
field RES_MX_DF2 | required; dual-resolver maximum difference for the shutdown, % | < | NTCW | A |  |  | !
# pos 51
field DIFF_ER_MD | dual-resolver difference mode: 0 larger, 1 smaller, 2 average | < | NTCW | I | 0 |  | #
# pos 52
field POS_FDBK |  | > |  | A |  |  | #
# pos 53
field POS_RDBK_1 |  | > |  | A |  |  | #
# pos 54
field POS_RDBK_2 |  | > |  | A |  |  | #
# pos 55
field KSV_AL | alarm | > |  | B |  |  | #
# pos 56
field KSV_SD_SYS | system shutdown | > |  | B |  |  | #
# pos 57
field KSV_SD_POS |  | > |  | B |  |  | #
# pos 58
field KSV_SD | shutdown | > |  | B |  |  | #
# pos 59
field M_R_T_I_P | manual resolver test in progress | > |  | B |  |  | #
# pos 60
field IN_VOLT | input voltage, V | > |  | A |  |  | #
# pos 61
field ELEC_TEMP | electronics temperature, K | > |  | A |  |  | #
# pos 62
field EFICIENCY | efficiency | > |  | A |  |  | #
# pos 63
field ANALOG_DMD |  | > |  | A |  |  | #
# pos 64
field CUR_FDBK | current, A | > |  | A |  |  | #
# pos 65
field CUR_FDBK_F | filtered current, A | > |  | A |  |  | #
# pos 66
field EE_W_FLT | error status bit of message 6 | > |  | B |  |  | #
# pos 67
field EE_R_FLT | error status bit of message 6 | > |  | B |  |  | #
# pos 68
field PAR_ERR | error status bit of message 6 | > |  | B |  |  | #
# pos 69
field PAR_V_ERR | error status bit of message 6 | > |  | B |  |  | #
# pos 70
field ADC_5_ERR | error status bit of message 6 | > |  | B |  |  | #
# pos 71
field ADC_R_ERR | error status bit of message 6 | > |  | B |  |  | #
# pos 72
field PLS_15_ER | error status bit of message 6 | > |  | B |  |  | #
# pos 73
field MIN_15_ER | error status bit of message 6 | > |  | B |  |  | #
# pos 74
field ADC_ERR | error status bit of message 6 | > |  | B |  |  | #
# pos 75
field SPI_ADC_E | error status bit of message 6 | > |  | B |  |  | #
# pos 76
field FAC_CAL_E | error status bit of message 6 | > |  | B |  |  | #
# pos 77
field S_POS_S1_E | error status bit of message 6 | > |  | B |  |  | #
# pos 78
field S_POS_S2_E | error status bit of message 6 | > |  | B |  |  | #
# pos 79
field FB_DIF_1 | error status bit of message 6 | > |  | B |  |  | #
# pos 80
field FB_DIF_2 | error status bit of message 6 | > |  | B |  |  | #
# pos 81
field POS_ERROR | error status bit of message 6 | > |  | B |  |  | #
# pos 82
field POS_S_ERR1 | error status bit of message 6 | > |  | B |  |  | #
# pos 83
field POS_S_ERR2 | error status bit of message 6 | > |  | B |  |  | #
# pos 84
field CUR_C_ERR | error status bit of message 6 | > |  | B |  |  | #
# pos 85
field INIT_FLG | error status bit of message 6 | > |  | B |  |  | #
# pos 86
field AN_IN_H_E | error status bit of message 6 | > |  | B |  |  | #
# pos 87
field AN_IN_L_E | error status bit of message 6 | > |  | B |  |  | #
# pos 88
field POWUP_RST | error status bit of message 6 | > |  | B |  |  | #
# pos 89
field WD_RST | error status bit of message 6 | > |  | B |  |  | #
# pos 90
field SD_IN_ACT | error status bit of message 6 | > |  | B |  |  | #
# pos 91
field COMM_ERR | error status bit of message 6 | > |  | B |  |  | #
# pos 92
field COMM_AN_E | error status bit of message 6 | > |  | B |  |  | #
# pos 93
field IN_V_LW_E | error status bit of message 6 | > |  | B |  |  | #
# pos 94
field IN_V_HI_E | error status bit of message 6 | > |  | B |  |  | #
# pos 95
field TEMP_I_FLG | slow-message time-out bits | = |  | I |  | (2 6) | #
# pos 96
field ACTPOS_T |  | = |  | I |  |  | #
# pos 97
field STATUS_T | raw status byte of message 1 | = |  | I |  |  | #
# pos 98
field INVOLT_T | raw float value | = |  | A |  |  | #
# pos 99
field ELECTEMP_T | raw float value | = |  | A |  |  | #
# pos 100
field EFFIC_T | raw float value | = |  | A |  |  | #
# pos 101
field ANPOS_T | raw float value | = |  | A |  |  | #
# pos 102
field CURFB_T | raw float value | = |  | A |  |  | #
# pos 103
field CURFBF_T | raw float value | = |  | A |  |  | #
# pos 104
field POSRB1_T | raw float value | = |  | A |  |  | #
# pos 105
field POSRB2_T | raw float value | = |  | A |  |  | #
# pos 106
field STERR1_T | raw status word 1 of message 6 | = |  | I |  |  | #
# pos 107
field STERR2_T | raw status word 2 of message 6 | = |  | I |  |  | #
# pos 108
field STERR3_T | raw status word 3 of message 6 | = |  | I |  |  | #
# pos 109
field SDO_RD_T | identity read request | = |  | I |  |  | #
# pos 110
field SDO_1SHOT | one-shot mark of the identity read | = |  | I |  |  | #
# pos 111
field TEMP1_T | value of the last identity answer | = |  | I |  |  | #
# pos 112
field TEMP2_T |  | = |  | I |  |  | #
# pos 113
field TEMP3_T |  | = |  | I |  |  | #
# pos 114
field TEMP4_T |  | = |  | I |  |  | #
state
end

template CO_MZL DIST_IO
description CANopen Valve Driver
generator co_device::gen_co_device
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CO_MZL_EN | block enable | : |  | B | TRUE |  | #
# pos 2
field NODE_ID | required, range 1..31; device node id | < | NTCW | I |  | (1 31) | !
# pos 3
field RD_ID_TRG | identity read request on a FALSE-to-TRUE edge | < | NTCW | B | FALSE |  | #
# pos 4
field RD_ID_STAT | identity read status, one 4-bit code per sub-index | > |  | I |  |  | #
# pos 5
field VENDOR_ID | identity object 0x1018 sub-index 1 | > |  | I |  |  | #
# pos 6
field PRODUCT_ID | sub-index 2 | > |  | I |  |  | #
# pos 7
field REV_NUM | sub-index 3 | > |  | I |  |  | #
# pos 8
field SER_NUM | sub-index 4 | > |  | I |  |  | #
# pos 9
field TIMEOUT1 | range 1..30000 ms; time-out of message 1 | : |  | I | 10 | (1 30000) | #
# pos 10
field MSG_TO1 | message 1 time-out | > |  | B |  |  | #
# pos 11
field NEW_MSG1 | new-data flag of received message 1 | > |  | B |  |  | #
# pos 12
field MSG1DRATE | REAL ms: mean interval between new data of message 1 | > |  | A |  |  | #
# pos 13
field MSG1ODATA | INTEGER ms: age of the data of message 1 | > |  | I |  |  | #
# pos 14
field MSG1IDOUT | COB-id of receive message 1 | > |  | I |  |  | #
# pos 15
field TIMEOUT2 | range 1..30000 ms; time-out of messages 2 to 8 | : |  | I | 1000 | (1 30000) | #
# pos 16
field MSG_TO2 | summary time-out of messages 2 to 6 | > |  | B |  |  | #
# pos 17
field NEW_MSG2 | new-data flag of received message 2 | > |  | B |  |  | #
# pos 18
field MSG2DRATE | REAL ms: mean interval between new data of message 2 | > |  | A |  |  | #
# pos 19
field MSG2ODATA | INTEGER ms: age of the data of message 2 | > |  | I |  |  | #
# pos 20
field MSG2IDOUT | COB-id of receive message 2 | > |  | I |  |  | #
# pos 21
field NEW_MSG3 | new-data flag of received message 3 | > |  | B |  |  | #
# pos 22
field MSG3DRATE | REAL ms: mean interval between new data of message 3 | > |  | A |  |  | #
# pos 23
field MSG3ODATA | INTEGER ms: age of the data of message 3 | > |  | I |  |  | #
# pos 24
field MSG3IDOUT | COB-id of receive message 3 | > |  | I |  |  | #
# pos 25
field NEW_MSG4 | new-data flag of received message 4 | > |  | B |  |  | #
# pos 26
field MSG4DRATE | REAL ms: mean interval between new data of message 4 | > |  | A |  |  | #
# pos 27
field MSG4ODATA | INTEGER ms: age of the data of message 4 | > |  | I |  |  | #
# pos 28
field MSG4IDOUT | COB-id of receive message 4 | > |  | I |  |  | #
# pos 29
field NEW_MSG5 | new-data flag of received message 5 | > |  | B |  |  | #
# pos 30
field MSG5DRATE | REAL ms: mean interval between new data of message 5 | > |  | A |  |  | #
# pos 31
field MSG5ODATA | INTEGER ms: age of the data of message 5 | > |  | I |  |  | #
# pos 32
field MSG5IDOUT | COB-id of receive message 5 | > |  | I |  |  | #
# pos 33
field NEW_MSG6 | new-data flag of received message 6 | > |  | B |  |  | #
# pos 34
field MSG6DRATE | REAL ms: mean interval between new data of message 6 | > |  | A |  |  | #
# pos 35
field MSG6ODATA | INTEGER ms: age of the data of message 6 | > |  | I |  |  | #
# pos 36
field MSG6IDOUT | COB-id of receive message 6 | > |  | I |  |  | #
# pos 37
field NEW_MSG7 | new-data flag of received message 7 | > |  | B |  |  | #
# pos 38
field MSG7DRATE | REAL ms: mean interval between new data of message 7 | > |  | A |  |  | #
# pos 39
field MSG7ODATA | INTEGER ms: age of the data of message 7 | > |  | I |  |  | #
# pos 40
field MSG7IDOUT | COB-id of receive message 7 | > |  | I |  |  | #
# pos 41
field NEW_MSG8 | new-data flag of received message 8 | > |  | B |  |  | #
# pos 42
field MSG8DRATE | REAL ms: mean interval between new data of message 8 | > |  | A |  |  | #
# pos 43
field MSG8ODATA | INTEGER ms: age of the data of message 8 | > |  | I |  |  | #
# pos 44
field MSG8IDOUT | COB-id of receive message 8 | > |  | I |  |  | #
# pos 45
field MSG9IDOUT | COB-id of transmit message 1 | > |  | I |  |  | #
# pos 46
field MSG10IDOUT | COB-id of transmit message 2 | > |  | I |  |  | #
# pos 47
field MSG11IDOUT | COB-id of transmit message 3 | > |  | I |  |  | #
# pos 48
field MSG12IDOUT | COB-id of transmit message 4 | > |  | I |  |  | #
# pos 49
field MSG13IDOUT | COB-id of transmit message 5 | > |  | I |  |  | #
# pos 50
field DEMAND | REAL %, required, range -10.0..110.0; message 1 bytes 0-1 | < | NTCW | A |  | (-10.0 110.0) | !
# pos 51
field SD | message 1 command bit 0x01 | < | NTCW | B | FALSE |  | #
# pos 52
field ALM_RST | message 1 command bit 0x02 | < | NTCW | B | FALSE |  | #
# pos 53
field CT_ENABLE | message 1 command bit 0x10 | < | NTCW | B | FALSE |  | #
# pos 54
field POSERR_OVR | message 1 command bit 0x08 | < | NTCW | B | FALSE |  | #
# pos 55
field FBDIFF_OVR | message 1 command bit 0x04 | < | NTCW | B | FALSE |  | #
# pos 56
field KP | required, range 0.0..128.0; message 2 bytes 0-3 | < | NTCW | A |  | (0.0 128.0) | !
# pos 57
field KI | required, range 0.0..400.0; message 2 bytes 4-7 | < | NTCW | A |  | (0.0 400.0) | !
# pos 58
field NULL_I | REAL mA, required; message 3 bytes 0-3 | < | NTCW | A |  |  | !
# pos 59
field NULL_I_OFF | REAL mA, required; message 3 bytes 4-7 | < | NTCW | A |  |  | !
# pos 60
field CAL_STAT_R | calibration request step 0..5; message 5 bytes 4-5 | > |  | I |  | (0 5) | #
# pos 61
field CAL_MODE_E | calibration request and command | < | NTCW | B | FALSE |  | #
# pos 62
field AT_MIN_POS | calibration request | < | NTCW | B | FALSE |  | #
# pos 63
field AT_MAX_POS | calibration request | < | NTCW | B | FALSE |  | #
# pos 64
field SAVE_CAL | calibration request | < | NTCW | B | FALSE |  | #
# pos 65
field E_M_STROKE | calibration request | < | NTCW | B | FALSE |  | #
# pos 66
field MANUAL_IN | REAL %, required, range -10.0..110.0; message 5 bytes 0-3 | < | NTCW | A |  | (-10.0 110.0) | !
# pos 67
field MA_MIN_POS | REAL mA, required; message 4 bytes 0-3 | < | NTCW | A |  |  | !
# pos 68
field MA_MAX_POS | REAL mA, required; message 4 bytes 4-7 | < | NTCW | A |  |  | !
# pos 69
field NTWK_RATIO |  | > |  | I |  |  | #
# pos 70
field COMM_FLT |  | > |  | I |  |  | #
# pos 71
field MZL | REAL %, copy of DEMAND for display | > |  | A |  |  | #
# pos 72
field POS_RDBK | REAL %, message 1 bytes 0-1 scaled | > |  | A |  |  | #
# pos 73
field CURENT_DMD | range -250..+250; message 1 bytes 2-3 scaled | > |  | A |  |  | #
# pos 74
field ANALOG_DMD | REAL %, message 2 bytes 0-3 float | > |  | A |  |  | #
# pos 75
field COPEN_DMD | REAL %, message 2 bytes 4-7 float | > |  | A |  |  | #
# pos 76
field POSN_DMD | REAL %, message 3 bytes 0-3 float | > |  | A |  |  | #
# pos 77
field ACTIVE_DMD | FALSE analog, TRUE fieldbus; message 7 bytes 6-7 | > |  | B |  |  | #
# pos 78
field POS_RDBK_1 | message 4 bytes 0-3 float | > |  | A |  |  | #
# pos 79
field POS_RDBK_2 | message 4 bytes 4-7 float | > |  | A |  |  | #
# pos 80
field FDBK_V_1A | REAL vrms, message 5 bytes 0-3 | > |  | A |  |  | #
# pos 81
field FDBK_V_1B | REAL vrms, message 5 bytes 4-7 | > |  | A |  |  | #
# pos 82
field FDBK_V_2A | REAL vrms, message 6 bytes 0-3 | > |  | A |  |  | #
# pos 83
field FDBK_V_2B | REAL vrms, message 6 bytes 4-7 | > |  | A |  |  | #
# pos 84
field MA_OUT | REAL mA, message 3 bytes 4-7 float | > |  | A |  |  | #
# pos 85
field ACT_OHMS | message 7 bytes 0-1 | > |  | I |  |  | #
# pos 86
field FB_RNG_1 | message 8 word 2 bit 0x0002 | > |  | B |  |  | #
# pos 87
field FB_RNG_2 | message 8 word 2 bit 0x0001 | > |  | B |  |  | #
# pos 88
field FB_OPEN_1 | message 8 word 2 bit 0x0008 | > |  | B |  |  | #
# pos 89
field FB_OPEN_2 | message 8 word 2 bit 0x0004 | > |  | B |  |  | #
# pos 90
field DRV_OVRCT | message 8 word 2 bit 0x0040 | > |  | B |  |  | #
# pos 91
field FB_FLT_SD | message 1 status word bit 0x0800; cleared on MSG_TO1 | > |  | B |  |  | #
# pos 92
field FB_DIF_ALM | message 1 status word bit 0x0400; cleared on MSG_TO1 | > |  | B |  |  | #
# pos 93
field FB_DIF_SD | message 1 status word bit 0x0200; cleared on MSG_TO1 | > |  | B |  |  | #
# pos 94
field POS_ERR_AL | message 1 status word bit 0x0100; cleared on MSG_TO1 | > |  | B |  |  | #
# pos 95
field POS_ERR_SD | message 1 status word bit 0x0080; cleared on MSG_TO1 | > |  | B |  |  | #
# pos 96
field DRV_FLT | message 1 status word bit 0x0020; cleared on MSG_TO1 | > |  | B |  |  | #
# pos 97
field DEMAND_SD | message 1 status word bit 0x0008; cleared on MSG_TO1 | > |  | B |  |  | #
# pos 98
field MZL_AL | message 1 status word bit 0x0004; cleared on MSG_TO1 | > |  | B |  |  | #
# pos 99
field MZL_SD | message 1 status word bit 0x0002; cleared on MSG_TO1 | > |  | B |  |  | #
# pos 100
field MZL_CAL_ST | calibration mode status of the device; message 7 bytes 2-3 | > |  | I |  |  | #
# pos 101
field CAL_CMPLT |  | > |  | I |  |  | #
# pos 102
field OP_STATUS | message 7 bytes 4-5 | > |  | I |  |  | #
# pos 103
field POS_RNG_1 | message 8 word 1 bit 0x8000 | > |  | B |  |  | #
# pos 104
field POS_RNG_2 | message 8 word 1 bit 0x4000 | > |  | B |  |  | #
# pos 105
field EXC_FLT | message 8 word 1 bit 0x2000 | > |  | B |  |  | #
# pos 106
field DRV_OPEN | message 8 word 1 bit 0x1000 | > |  | B |  |  | #
# pos 107
field DRV_SHORT | message 8 word 1 bit 0x0800 | > |  | B |  |  | #
# pos 108
field CURR_FLT | message 8 word 1 bit 0x0400 | > |  | B |  |  | #
# pos 109
field AN_DMD_AL | message 8 word 1 bit 0x0200 | > |  | B |  |  | #
# pos 110
field DMD_TRK_AL | message 8 word 1 bit 0x0040 | > |  | B |  |  | #
# pos 111
field IN_V_ERR | message 8 word 1 bit 0x0020 | > |  | B |  |  | #
# pos 112
field INTERN_FLT | message 8 word 1 bit 0x0010 | > |  | B |  |  | #
# pos 113
field CO_SD | message 8 word 1 bit 0x0002 | > |  | B |  |  | #
# pos 114
field EXTERN_SD | message 8 word 1 bit 0x0001 | > |  | B |  |  | #
# pos 115
field TEMP_I_FLG | one time-out bit per message 2 to 8 | = |  | I |  | (2 0) | #
# pos 116
field POSRDBK_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
# pos 117
field CURRDMD_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
# pos 118
field STATUS_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
# pos 119
field ANPOS_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
# pos 120
field CODMD_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
# pos 121
field POSN_DMD_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
# pos 122
field MAOUT_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
# pos 123
field POSRB1_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
# pos 124
field POSRB2_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
# pos 125
field FB1AV_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
# pos 126
field FB2AV_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
# pos 127
field FB1BV_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
# pos 128
field FB2BV_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | A |  |  | #
# pos 129
field ACTOHMS_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
# pos 130
field CALSTAT_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
# pos 131
field OPSTAT_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
# pos 132
field ACTIVEPD_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
# pos 133
field STERR1_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
# pos 134
field STERR2_T | raw value from the buffer ; INTEGER or REAL for float copies | = |  | I |  |  | #
# pos 135
field SDO_RD_T | identity read requested | = |  | I |  |  | #
# pos 136
field SDO_1SHOT | identity read done for the current request | = |  | I |  |  | #
# pos 137
field TEMP1_T | assembly of one read identity value | = |  | I |  |  | #
# pos 138
field TEMP2_T |  | = |  | I |  |  | #
# pos 139
field TEMP3_T |  | = |  | I |  |  | #
# pos 140
field TEMP4_T |  | = |  | I |  |  | #
state
end

template CO_PXW DIST_IO1
description CANopen Digital Valve Positioner
generator co_device::gen_co_device
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CO_PXW_EN | block enable | : |  | B | TRUE |  | #
# pos 2
field NODE_ID | node number of the device, 1 to 31 | < | NTCW | I |  |  | #
# pos 3
field RD_ID_TRG | identity read request | < | NTCW | B |  |  | #
# pos 4
field RD_ID_STAT | identity read status: seven 4-bit states | > |  | I |  | (-27 .) | #
# pos 5
field VENDOR_ID | identity output: vendor id | > |  | I |  |  | #
# pos 6
field PXW_PRODCD | identity output: drive product code | > |  | I |  |  | #
# pos 7
field PXW_REV | identity output: drive revision | > |  | I |  |  | #
# pos 8
field PXW_SER | identity output: drive serial | > |  | I |  |  | #
# pos 9
field VLV_PRODCD | identity output: valve product code | > |  | I |  |  | #
# pos 10
field VLV_REV | identity output: valve revision | > |  | I |  |  | #
# pos 11
field VLV_SER | identity output: valve serial | > |  | I |  |  | #
# pos 12
field TIMEOUT1 | time-out in ms of the fast message 1 | : |  | I | 10 |  | #
# pos 13
field MSG_TO1 | message 1 not received in time | > |  | B |  |  | #
# pos 14
field NEW_MSG1 | message 1 received this pass | > |  | B |  |  | #
# pos 15
field MSG1DRATE | average ms between messages 1 | > |  | A |  |  | #
# pos 16
field MSG1ODATA | ms since the last message 1 | > |  | I |  |  | #
# pos 17
field MSG1IDOUT | COB-id of receive message 1 | > |  | I |  |  | #
# pos 18
field TIMEOUT2 | time-out in ms of the slow messages | : |  | I | 1000 |  | #
# pos 19
field MSG_TO2 | a slow message not received in time | > |  | B |  |  | #
# pos 20
field NEW_MSG2 | message 2 received this pass | > |  | B |  |  | #
# pos 21
field MSG2DRATE | average ms between messages 2 | > |  | A |  |  | #
# pos 22
field MSG2ODATA | ms since the last message 2 | > |  | I |  |  | #
# pos 23
field MSG2IDOUT | COB-id of receive message 2 | > |  | I |  |  | #
# pos 24
field NEW_MSG3 | message 3 received this pass | > |  | B |  |  | #
# pos 25
field MSG3DRATE | average ms between messages 3 | > |  | A |  |  | #
# pos 26
field MSG3ODATA | ms since the last message 3 | > |  | I |  |  | #
# pos 27
field MSG3IDOUT | COB-id of receive message 3 | > |  | I |  |  | #
# pos 28
field NEW_MSG4 | message 4 received this pass | > |  | B |  |  | #
# pos 29
field MSG4DRATE | average ms between messages 4 | > |  | A |  |  | #
# pos 30
field MSG4ODATA | ms since the last message 4 | > |  | I |  |  | #
# pos 31
field MSG4IDOUT | COB-id of receive message 4 | > |  | I |  |  | #
# pos 32
field NEW_MSG5 | message 5 received this pass | > |  | B |  |  | #
# pos 33
field MSG5DRATE | average ms between messages 5 | > |  | A |  |  | #
# pos 34
field MSG5ODATA | ms since the last message 5 | > |  | I |  |  | #
# pos 35
field MSG5IDOUT | COB-id of receive message 5 | > |  | I |  |  | #
# pos 36
field NEW_MSG6 | message 6 received this pass | > |  | B |  |  | #
# pos 37
field MSG6DRATE | average ms between messages 6 | > |  | A |  |  | #
# pos 38
field MSG6ODATA | ms since the last message 6 | > |  | I |  |  | #
# pos 39
field MSG6IDOUT | COB-id of receive message 6 | > |  | I |  |  | #
# pos 40
field NEW_MSG7 | message 7 received this pass | > |  | B |  |  | #
# pos 41
field MSG7DRATE | average ms between messages 7 | > |  | A |  |  | #
# pos 42
field MSG7ODATA | ms since the last message 7 | > |  | I |  |  | #
# pos 43
field MSG7IDOUT | COB-id of receive message 7 | > |  | I |  |  | #
# pos 44
field NEW_MSG8 | message 8 received this pass | > |  | B |  |  | #
# pos 45
field MSG8DRATE | average ms between messages 8 | > |  | A |  |  | #
# pos 46
field MSG8ODATA | ms since the last message 8 | > |  | I |  |  | #
# pos 47
field MSG8IDOUT | COB-id of receive message 8 | > |  | I |  |  | #
# pos 48
field MSG9IDOUT | COB-id of sent message 1 | > |  | I |  |  | #
# pos 49
field MSG10IDOUT | COB-id of sent message 2 | > |  | I |  |  | #
# pos 50
field MSG11IDOUT | COB-id of sent message 3 | > |  | I |  |  | #
# pos 51
field MSG12IDOUT | COB-id of sent message 4 | > |  | I |  |  | #
# pos 52
field MSG13IDOUT | COB-id of sent message 5 | > |  | I |  |  | #
# pos 53
field MSG14IDOUT | COB-id of sent message 6 | > |  | I |  |  | #
# pos 54
field MSG15IDOUT | COB-id of sent message 7 | > |  | I |  |  | #
# pos 55
field MSG16IDOUT | COB-id of sent message 8 | > |  | I |  |  | #
# pos 56
field DEMAND |  | < | NTCW | A |  |  | #
# pos 57
field PXW |  | > |  | A |  |  | #
# pos 58
field SD | shutdown | < | NTCW | B |  |  | #
# pos 59
field SD_POS |  | < | NTCW | B |  |  | #
# pos 60
field RESET | alarm reset | < | NTCW | B |  |  | #
# pos 61
field ANALOG_PD | analog demand primary | < | NTCW | B |  |  | #
# pos 62
field USE_A_BKUP | analog demand as backup | < | NTCW | B |  |  | #
# pos 63
field TRK_ALM_LM | tracking error alarm limit | < | NTCW | A |  |  | #
# pos 64
field TRK_ALM_TM | tracking error alarm delay in s | < | NTCW | A |  |  | #
# pos 65
field TRK_SD_LIM | tracking error shutdown limit | < | NTCW | A |  |  | #
# pos 66
field TRK_SD_TM | tracking error shutdown delay in s | < | NTCW | A |  |  | #
# pos 67
field UPDATE_TRK | overwrite the tracking check values in the device | : |  | B |  |  | #
# pos 68
field RES_MX_DF1 | dual-resolver difference alarm limit | < | NTCW | A |  |  | #
# pos 69
field RES_MX_DF2 | dual-resolver difference shutdown limit | < | NTCW | A |  |  | #
# pos 70
field RES_ER_MD | dual-resolver difference mode, 0 to 2 | < | NTCW | I | 2 |  | #
# pos 71
field UPDATE_RES | overwrite the dual-resolver parameters | : |  | B |  |  | #
# pos 72
field PE_M_ALLIM |  | < | NTCW | A |  |  | #
# pos 73
field PE_M_ALTM |  | < | NTCW | A |  |  | #
# pos 74
field PE_M_SDLIM |  | < | NTCW | A |  |  | #
# pos 75
field PE_M_SDTM |  | < | NTCW | A |  |  | #
# pos 76
field PE_S_ALLIM |  | < | NTCW | A |  |  | #
# pos 77
field PE_S_ALTM |  | < | NTCW | A |  |  | #
# pos 78
field PE_S_SDLIM |  | < | NTCW | A |  |  | #
# pos 79
field PE_S_SDTM |  | < | NTCW | A |  |  | #
# pos 80
field UPDATE_PE |  | : |  | B |  |  | #
# pos 81
field AUTODET_RQ | auto-detection request | < | NTCW | B |  |  | #
# pos 82
field POS_FDBK |  | > |  | A |  |  | #
# pos 83
field CUR_FDBK | actuator current , 2500 = -40 / 62500 = +40 | > |  | A |  |  | #
# pos 84
field PXW_SD | device state: shutdown | > |  | B |  |  | #
# pos 85
field PXW_SD_POS |  | > |  | B |  |  | #
# pos 86
field PXW_SD_SYS | device state: shutdown system | > |  | B |  |  | #
# pos 87
field PXW_SD_INT | device state: internal shutdown | > |  | B |  |  | #
# pos 88
field PXW_AL | device state: alarm | > |  | B |  |  | #
# pos 89
field PWRUPRST | device state: power-up reset | > |  | B |  |  | #
# pos 90
field DRVR_TEMP | electronics temperature | > |  | A |  |  | #
# pos 91
field INPUT_CUR | input current | > |  | A |  |  | #
# pos 92
field INPT1_VOLT | input voltage 1 | > |  | A |  |  | #
# pos 93
field INPT2_VOLT | input voltage 2 | > |  | A |  |  | #
# pos 94
field POS_RDBK_1 |  | > |  | A |  |  | #
# pos 95
field POS_RDBK_2 |  | > |  | A |  |  | #
# pos 96
field CUR_FDBK_F | filtered current | > |  | A |  |  | #
# pos 97
field STERR0 | 16-bit status word 0 of the device | > |  | I |  |  | #
# pos 98
field STERR1 | 16-bit status word 1 of the device | > |  | I |  |  | #
# pos 99
field STERR2 | 16-bit status word 2 of the device | > |  | I |  |  | #
# pos 100
field STERR3 | 16-bit status word 3 of the device | > |  | I |  |  | #
# pos 101
field STERR4 | 16-bit status word 4 of the device | > |  | I |  |  | #
# pos 102
field STERR5 | 16-bit status word 5 of the device | > |  | I |  |  | #
# pos 103
field STERR6 | 16-bit status word 6 of the device | > |  | I |  |  | #
# pos 104
field STERR7 | 16-bit status word 7 of the device | > |  | I |  |  | #
# pos 105
field STERR8 | 16-bit status word 8 of the device | > |  | I |  |  | #
# pos 106
field STERR9 | 16-bit status word 9 of the device | > |  | I |  |  | #
# pos 107
field STERR10 | 16-bit status word 10 of the device | > |  | I |  |  | #
# pos 108
field TEMP1_T | scratch word | = |  | I |  |  | #
# pos 109
field TEMP2_T | scratch word | = |  | I |  |  | #
# pos 110
field TEMP3_T | scratch word | = |  | I |  |  | #
# pos 111
field TEMP4_T | scratch word | = |  | I |  |  | #
# pos 112
field T_DATA_1A | bytes 0 to 3 of receive message 1 as one 32-bit word | = |  | I |  |  | #
# pos 113
field T_DATA_2A | bytes 0 to 3 of receive message 2 as one 32-bit word | = |  | I |  |  | #
# pos 114
field T_DATA_3A | bytes 0 to 3 of receive message 3 as one 32-bit word | = |  | I |  |  | #
# pos 115
field T_DATA_4A | bytes 0 to 3 of receive message 4 as one 32-bit word | = |  | I |  |  | #
# pos 116
field T_DATA_5A | bytes 0 to 3 of receive message 5 as one 32-bit word | = |  | I |  |  | #
# pos 117
field T_DATA_6A | bytes 0 to 3 of receive message 6 as one 32-bit word | = |  | I |  |  | #
# pos 118
field T_DATA_7A | bytes 0 to 3 of receive message 7 as one 32-bit word | = |  | I |  |  | #
# pos 119
field T_DATA_8A | bytes 0 to 3 of receive message 8 as one 32-bit word | = |  | I |  |  | #
# pos 120
field T_DATA_1B | bytes 4 to 7 of receive message 1 | = |  | I |  |  | #
# pos 121
field T_DATA_2B | bytes 4 to 7 of receive message 2 | = |  | I |  |  | #
# pos 122
field T_DATA_3B | bytes 4 to 7 of receive message 3 | = |  | I |  |  | #
# pos 123
field T_DATA_4B | bytes 4 to 7 of receive message 4 | = |  | I |  |  | #
# pos 124
field T_DATA_5B | bytes 4 to 7 of receive message 5 | = |  | I |  |  | #
# pos 125
field T_DATA_6B | bytes 4 to 7 of receive message 6 | = |  | I |  |  | #
# pos 126
field T_DATA_7B | bytes 4 to 7 of receive message 7 | = |  | I |  |  | #
# pos 127
field T_DATA_8B | bytes 4 to 7 of receive message 8 | = |  | I |  |  | #
# pos 128
field SDO_RD_T | identity read state: request | = |  | I |  |  | #
# pos 129
field SDO_1SHOT | identity read state: one-shot mark | = |  | I |  |  | #
# pos 130
field TEMP_I_FLG | one bit per slow receive message timed out | = |  | I |  | (2 .) | #
state
end

template CO_SDO DIST_IO1
description Send/receive an Expedited SDO message
generator can_msg::gen_co_sdo
prepass assign_can_msg_channel_rate_group rates 10
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field ENABLE | block enable; "tunable or configurable" | : |  | B | TRUE |  | #
# pos 2
field DN_TRIG | download request on rising edge | < | NTCW | B | FALSE |  | #
# pos 3
field UP_TRIG | upload request on rising edge | < | NTCW | B | FALSE |  | #
# pos 4
field TRIG_T | TRUE from a request until the triggers are released | = |  | B |  |  | #
# pos 5
field NODE_ID | required, range 1..127; server node | < | NTCW | I |  | (1 127) | !
# pos 6
field INDEX | range 0..65535; object index | < | NTCW | I | 0 | (0 65535) | #
# pos 7
field SUB_INDEX | range 0..255; object sub-index | < | NTCW | I | 0 | (0 255) | #
# pos 8
field CAN_ID_OUT | request COB-id 0x600 + NODE_ID | > |  | I |  |  | #
# pos 9
field SENT | TRUE for one pass after a request was sent | > |  | B |  |  | #
# pos 10
field NEW_MSG | TRUE for one pass after a matching reply | > |  | B |  |  | #
# pos 11
field STATUS | 0 OK, 1 reply expected, 2 data error, 3 abort | > |  | I |  |  | #
# pos 12
field TDATA1 | reply bytes 0-3 | = |  | I |  |  | #
# pos 13
field TDATA2 | reply bytes 4-7 | = |  | I |  |  | #
# pos 14
field NEW_DATA | a reply arrived this pass | = |  | B |  |  | #
# pos 15
group RPTw | download data channels | | | | | | | 1 | 9999
  field DATATXC_ |  | : |  | C |  |  | #
  field DATA_TX_ |  | : |  | C |  |  | #
endgroup
# pos 16
group RPTr | upload data channels | | | | | | | 1 | 9999
  field DATARXC_ |  | : |  | C |  |  | #
  field DATA_RX_ |  | : |  | C |  |  | #
endgroup
state
end

template CO_ULVAR DIST_IO1
description CANopen Gas Metering Valve
generator co_device::gen_co_device
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CO_UV_EN | block enable, used only inside the generated enable tests | : |  | B | TRUE |  | #
# pos 2
field NODE_ID | required, range 1..31; valve node id | < | NTCW | I |  | (1 31) | !
# pos 3
field RD_ID_TRG | identity read on a FALSE-to-TRUE edge | < | NTCW | B | FALSE |  | #
# pos 4
field RD_ID_STAT | identity status and values | > |  | I |  |  | #
# pos 5
field VENDOR_ID | identity status and values | > |  | I |  |  | #
# pos 6
field PRODUCT_ID | identity status and values | > |  | I |  |  | #
# pos 7
field REV_NUM | identity status and values | > |  | I |  |  | #
# pos 8
field SER_NUM | identity status and values | > |  | I |  |  | #
# pos 9
field TIMEOUT1 | range 1..30000 ms; time-out of message 1 | : |  | I | 250 | (1 30000) | #
# pos 10
field MSG_TO1 | message 1 not received within TIMEOUT1 | > |  | B |  |  | #
# pos 11
field NEW_MSG1 | message 1 received this pass | > |  | B |  |  | #
# pos 12
field MSG1DRATE | mean interval between arrivals of message 1, ms | > |  | A |  |  | #
# pos 13
field MSG1ODATA | ms since the last arrival of message 1 | > |  | I |  |  | #
# pos 14
field MSG1IDOUT | COB-id of received message 1 | > |  | I |  |  | #
# pos 15
field TIMEOUT2 | range 1..30000 ms; time-out of message 2 | : |  | I | 250 | (1 30000) | #
# pos 16
field MSG_TO2 | message 2 not received within TIMEOUT2 | > |  | B |  |  | #
# pos 17
field NEW_MSG2 | message 2 received this pass | > |  | B |  |  | #
# pos 18
field MSG2DRATE | mean interval between arrivals of message 2, ms | > |  | A |  |  | #
# pos 19
field MSG2ODATA | ms since the last arrival of message 2 | > |  | I |  |  | #
# pos 20
field MSG2IDOUT | COB-id of received message 2 | > |  | I |  |  | #
# pos 21
field TIMEOUT3 | range 1..30000 ms; time-out of message 3 | : |  | I | 500 | (1 30000) | #
# pos 22
field MSG_TO3 | message 3 not received within TIMEOUT3 | > |  | B |  |  | #
# pos 23
field NEW_MSG3 | message 3 received this pass | > |  | B |  |  | #
# pos 24
field MSG3DRATE | mean interval between arrivals of message 3, ms | > |  | A |  |  | #
# pos 25
field MSG3ODATA | ms since the last arrival of message 3 | > |  | I |  |  | #
# pos 26
field MSG3IDOUT | COB-id of received message 3 | > |  | I |  |  | #
# pos 27
field MSG4IDOUT | COB-id of the command message | > |  | I |  |  | #
# pos 28
field DEMAND | flow demand l/s | < | NTCW | A |  | (0.0 1169744.78194) | !
# pos 29
field SPEC_GRVTY | range 0.0..2.0; specific gravity of the gas | < | NTCW | A | 0.0 | (0.0 2.0) | #
# pos 30
field SPEC_HEATS | range 0.0..2.0; ratio of specific heats | < | NTCW | A | 0.0 | (0.0 2.0) | #
# pos 31
field SD | shutdown: demand sent as 0 | < | NTCW | B | FALSE |  | #
# pos 32
field CO_ULVAR | demand display ; main output named like the template | > |  | A |  |  | #
# pos 33
field ACTUAL_POS |  | > |  | A |  |  | #
# pos 34
field DES_POS |  | > |  | A |  |  | #
# pos 35
field ABS_FGP_IN | gas pressure kPa | > |  | A |  |  | #
# pos 36
field DELTA_FGP | pressure difference | > |  | A |  |  | #
# pos 37
field FUEL_TEMP | gas temperature | > |  | A |  |  | #
# pos 38
field DES_FLOW | desired flow | > |  | A |  |  | #
# pos 39
field CALC_FLOW | calculated flow | > |  | A |  |  | #
# pos 40
field STATUS_OK | status/fault bit of message 3 | > |  | B |  |  | #
# pos 41
field HOLD_POS | status/fault bit of message 3 | > |  | B |  |  | #
# pos 42
field NO_PRESS | status/fault bit of message 3 | > |  | B |  |  | #
# pos 43
field NO_FLOW | status/fault bit of message 3 | > |  | B |  |  | #
# pos 44
field FLOW_LMTD | status/fault bit of message 3 | > |  | B |  |  | #
# pos 45
field POS_ERR | status/fault bit of message 3 | > |  | B |  |  | #
# pos 46
field CPUTEMP_HI | status/fault bit of message 3 | > |  | B |  |  | #
# pos 47
field CT_SNR_FLT | status/fault bit of message 3 | > |  | B |  |  | #
# pos 48
field GT_SNR_FLT | status/fault bit of message 3 | > |  | B |  |  | #
# pos 49
field DP_SNR_FLT | status/fault bit of message 3 | > |  | B |  |  | #
# pos 50
field GP_SNR_FLT | status/fault bit of message 3 | > |  | B |  |  | #
# pos 51
field CC_SNR_FLT | status/fault bit of message 3 | > |  | B |  |  | #
# pos 52
field PS_SNR_FLT | status/fault bit of message 3 | > |  | B |  |  | #
# pos 53
field BATT_LO | status/fault bit of message 3 | > |  | B |  |  | #
# pos 54
field BATT_HI | status/fault bit of message 3 | > |  | B |  |  | #
# pos 55
field FGT_LO_ERR | status/fault bit of message 3 | > |  | B |  |  | #
# pos 56
field FGT_HI_ERR | status/fault bit of message 3 | > |  | B |  |  | #
# pos 57
field DP_LO_ERR | status/fault bit of message 3 | > |  | B |  |  | #
# pos 58
field DP_HI_ERR | status/fault bit of message 3 | > |  | B |  |  | #
# pos 59
field FGP_LO_ERR | status/fault bit of message 3 | > |  | B |  |  | #
# pos 60
field FGP_HI_ERR | status/fault bit of message 3 | > |  | B |  |  | #
# pos 61
field UV_INT_FLT | status/fault bit of message 3 | > |  | B |  |  | #
# pos 62
field UV_SHUTDN | status/fault bit of message 3 | > |  | B |  |  | #
# pos 63
field DEMAND_FLT | status/fault bit of message 3 | > |  | B |  |  | #
# pos 64
field AN_DMD_FLT | status/fault bit of message 3 | > |  | B |  |  | #
# pos 65
field PWMDMD_FLT | status/fault bit of message 3 | > |  | B |  |  | #
# pos 66
field KEY_STATE | status/fault bit of message 3 | > |  | B |  |  | #
# pos 67
field TEMP1_T | command assembly word | = |  | I |  |  | #
# pos 68
field TEMP2_T | command assembly word | = |  | I |  |  | #
# pos 69
field T_DATA_1 | raw word of received message 1 | = |  | I |  |  | #
# pos 70
field T_DATA_2 | raw word of received message 1 | = |  | I |  |  | #
# pos 71
field T_DATA_3 | raw word of received message 2 | = |  | I |  |  | #
# pos 72
field T_DATA_4 | raw word of received message 2 | = |  | I |  |  | #
# pos 73
field T_DATA_5 | raw word of received message 3 | = |  | I |  |  | #
# pos 74
field T_DATA_6 | raw word of received message 3 | = |  | I |  |  | #
# pos 75
field SDO_RD_T | identity read request | = |  | I |  |  | #
# pos 76
field SDO_1SHOT | identity read one-shot | = |  | I |  |  | #
state
end

template CO_ZK4410 DIST_IO1
description CANopen Ignition Coil Controller
generator gen_co_zk4410
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field ENABLE | block enable | < | NTCW | B | TRUE |  | #
# pos 2
field NODE_ID | required, ; device node id | < | NTCW | I |  |  | !
# pos 3
field RD_ID_TRG | edge: read the identity again | < | NTCW | B | FALSE |  | #
# pos 4
field SYNC_SKIP | SYNC multiplier of the command PDO | < | NTCW | I | 1 |  | #
# pos 5
field SD | shut the coil outputs down | < | NTCW | B | FALSE |  | #
# pos 6
field PROFILE_1 | profile switch of coil output 1: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 7
field PROFILE_2 | profile switch of coil output 2: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 8
field PROFILE_3 | profile switch of coil output 3: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 9
field PROFILE_4 | profile switch of coil output 4: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 10
field PROFILE_5 | profile switch of coil output 5: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 11
field PROFILE_6 | profile switch of coil output 6: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 12
field PROFILE_7 | profile switch of coil output 7: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 13
field PROFILE_8 | profile switch of coil output 8: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 14
field PROFILE_9 | profile switch of coil output 9: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 15
field PROFILE_10 | profile switch of coil output 10: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 16
field PROFILE_11 | profile switch of coil output 11: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 17
field PROFILE_12 | profile switch of coil output 12: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 18
field PROFILE_13 | profile switch of coil output 13: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 19
field PROFILE_14 | profile switch of coil output 14: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 20
field PROFILE_15 | profile switch of coil output 15: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 21
field PROFILE_16 | profile switch of coil output 16: FALSE A, TRUE B | < | NTCW | B | FALSE |  | #
# pos 22
field RST_FLT | reset active diagnostics | < | NTCW | B | FALSE |  | #
# pos 23
field RST_HIST | reset logged diagnostics | < | NTCW | B | FALSE |  | #
# pos 24
field RST_MAINT | reset the maintenance counter | < | NTCW | B | FALSE |  | #
# pos 25
field SD_OUT_MAP | bit map of outputs disabled for wiring tests | < | NTCW | I | 0 |  | #
# pos 26
field EN_TEST_MD | test mode | < | NTCW | B | FALSE |  | #
# pos 27
field TIMEOUT1 | ms without status PDO 1 before MSG_TO1 | < | NTCW | I | 2500 |  | #
# pos 28
field MSG_TO1 | status PDO 1 missing | > |  | B |  |  | #
# pos 29
field NEW_MSG1 | TRUE for one pass after status PDO 1 arrived | > |  | B |  |  | #
# pos 30
field MSG1DRATE | filtered interval between arrivals of PDO 1, ms | > |  | A |  |  | #
# pos 31
field MSG1ODATA | ms since the last arrival of PDO 1 | > |  | I |  |  | #
# pos 32
field MSG1IDOUT | COB-id of status PDO 1 | > |  | I |  |  | #
# pos 33
field TIMEOUT2 | ms without status PDO 2 before MSG_TO2 | < | NTCW | I | 2500 |  | #
# pos 34
field MSG_TO2 | status PDO 2 missing | > |  | B |  |  | #
# pos 35
field NEW_MSG2 | TRUE for one pass after status PDO 2 arrived | > |  | B |  |  | #
# pos 36
field MSG2DRATE | filtered interval between arrivals of PDO 2, ms | > |  | A |  |  | #
# pos 37
field MSG2ODATA | ms since the last arrival of PDO 2 | > |  | I |  |  | #
# pos 38
field MSG2IDOUT | COB-id of status PDO 2 | > |  | I |  |  | #
# pos 39
field TIMEOUT3 | ms without status PDO 3 before MSG_TO3 | < | NTCW | I | 2500 |  | #
# pos 40
field MSG_TO3 | status PDO 3 missing | > |  | B |  |  | #
# pos 41
field NEW_MSG3 | TRUE for one pass after status PDO 3 arrived | > |  | B |  |  | #
# pos 42
field MSG3DRATE | filtered interval between arrivals of PDO 3, ms | > |  | A |  |  | #
# pos 43
field MSG3ODATA | ms since the last arrival of PDO 3 | > |  | I |  |  | #
# pos 44
field MSG3IDOUT | COB-id of status PDO 3 | > |  | I |  |  | #
# pos 45
field RD_ID_STAT | packed status of the identity reads | > |  | I |  |  | #
# pos 46
field SERIAL_NUM | identity | > |  | I |  |  | #
# pos 47
field VENDOR_ID | identity | > |  | I |  |  | #
# pos 48
field PRODUCT_ID | identity | > |  | I |  |  | #
# pos 49
field REV_NUM | identity | > |  | I |  |  | #
# pos 50
field DEVICE_NM | device name | > |  | C |  |  | #
# pos 51
field STALLED | PDO1 byte 0 bit 0x01 | > |  | I |  |  | #
# pos 52
field FIRING | PDO1 byte 0 0x02 | > |  | I |  |  | #
# pos 53
field ENABLED | PDO1 byte 0 0x04 | > |  | I |  |  | #
# pos 54
field KEY_STATE | PDO1 byte 0 0x08 | > |  | B |  |  | #
# pos 55
field DI1_STATE | PDO1 byte 0 0x10 | > |  | I |  |  | #
# pos 56
field DI2_STATE | PDO1 byte 0 0x20 | > |  | I |  |  | #
# pos 57
field DI3_STATE | PDO1 byte 0 0x40 | > |  | I |  |  | #
# pos 58
field DO1_STATE | PDO1 byte 0 0x80 | > |  | I |  |  | #
# pos 59
field TEST_MODE | PDO1 byte 1 0x01 | > |  | I |  |  | #
# pos 60
field ALARM | PDO1 byte 1 0x02 | > |  | I |  |  | #
# pos 61
field SHUTDOWN | PDO1 byte 1 0x04 | > |  | I |  |  | #
# pos 62
field SKIP_FIRE | PDO1 byte 1 0x08 | > |  | I |  |  | #
# pos 63
field DERATED | PDO1 byte 1 0x10 | > |  | I |  |  | #
# pos 64
field PRFILE_UPD | PDO1 byte 1 0x20 | > |  | I |  |  | #
# pos 65
field MAINT_DUE | PDO1 byte 1 0x40 | > |  | I |  |  | #
# pos 66
field PEND_SD | PDO1 byte 1 0x80 | > |  | I |  |  | #
# pos 67
field PRFILE_USE | PDO1 bytes 2-3, REAL_FLOAT | > |  | I |  |  | #
# pos 68
field EST_SPEED | PDO1 bytes 4-5 x0.5 rpm | > |  | I |  |  | #
# pos 69
field ELEC_TEMP | PDO1 byte 6 - 40 deg C | > |  | A |  |  | #
# pos 70
field OPEN_COIL | PDO2 bytes 0-1, REAL_FLOAT | > |  | I |  |  | #
# pos 71
field SHORT_COIL | PDO2 bytes 2-3, REAL_FLOAT | > |  | I |  |  | #
# pos 72
field BOOST_OUT | PDO2 bytes 4-5, REAL_FLOAT | > |  | I |  |  | #
# pos 73
field INT_FLT | PDO2 byte 6 0x01 | > |  | I |  |  | #
# pos 74
field CNF_FLT | PDO2 byte 6 0x02 | > |  | I |  |  | #
# pos 75
field CPUTEMP_HI | PDO2 byte 6 0x04 | > |  | B |  |  | #
# pos 76
field CPUTEMP_SD | PDO2 byte 6 0x08 | > |  | I |  |  | #
# pos 77
field BATT_HI | PDO2 byte 6 0x10 | > |  | B |  |  | #
# pos 78
field BATT_LO | PDO2 byte 6 0x20 | > |  | B |  |  | #
# pos 79
field RPDO1_TO | PDO2 byte 6 0x40 | > |  | I |  |  | #
# pos 80
field SPAR_DIAG1 | PDO2 byte 6 0x80 | > |  | I |  |  | #
# pos 81
field BAD_PATT | PDO2 byte 7 0x01 | > |  | I |  |  | #
# pos 82
field NO_TRIG | PDO2 byte 7 0x02 | > |  | I |  |  | #
# pos 83
field NO_RESET | PDO2 byte 7 0x04 | > |  | I |  |  | #
# pos 84
field PATT_FLT | PDO2 byte 7 0x08 | > |  | I |  |  | #
# pos 85
field BOOST_WRN | PDO2 byte 7 0x10 | > |  | I |  |  | #
# pos 86
field SPAR_DIAG2 | PDO2 byte 7 0x20 | > |  | I |  |  | #
# pos 87
field SPAR_DIAG3 | PDO2 byte 7 0x40 | > |  | I |  |  | #
# pos 88
field SPAR_DIAG4 | PDO2 byte 7 0x80 | > |  | I |  |  | #
# pos 89
field H_OPENCOIL | PDO3 bytes 0-1, REAL_FLOAT | > |  | I |  |  | #
# pos 90
field H_SHRTCOIL | PDO3 bytes 2-3 | > |  | I |  |  | #
# pos 91
field H_BOOSTOUT | PDO3 bytes 4-5 | > |  | I |  |  | #
# pos 92
field H_STATUS | PDO3 bytes 6-7 | > |  | I |  |  | #
# pos 93
field SDO_STAT | SDO communication status bits | > |  | I |  |  | #
# pos 94
group RPTcoil | COIL_ | | | | | | | 1 | 9999
  field COIL_ | name of a COIL_CNFG block | : |  | C |  |  | #
endgroup
# pos 95
field TEMP1_T | command PDO assembly word | = |  | I |  |  | #
# pos 96
field TEMP2_T | second word, only cleared | = |  | I |  |  | #
# pos 97
field T_DATA_1 | raw word of status PDO 1 | = |  | I |  |  | #
# pos 98
field T_DATA_2 | raw word of status PDO 1 | = |  | I |  |  | #
# pos 99
field T_DATA_3 | raw word of status PDO 2 | = |  | I |  |  | #
# pos 100
field T_DATA_4 | raw word of status PDO 2 | = |  | I |  |  | #
# pos 101
field T_DATA_5 | raw word of status PDO 3 | = |  | I |  |  | #
# pos 102
field T_DATA_6 | raw word of status PDO 3 | = |  | I |  |  | #
# pos 103
field TIMER_T | SDO time-out timer ms | = |  | I |  |  | #
# pos 104
field SDOUTMAP_T | last SD_OUT_MAP sent | = |  | I |  |  | #
# pos 105
field STATUS | device status record word | = |  | I |  |  | #
state
end

template CUSTOM_NTW DIST_IO1
description Custom CAN Network Configuration
generator blk_can::gen_custom_ntw
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CAN_NTW_EN | must be connected or TRUE; FALSE at run time switches the LEDs off | : |  | B | TRUE |  | #
# pos 2
field CAN_BAUD | read only by set-up and message generators | : |  | I |  |  | #
# pos 3
field ID_SIZE | 0 = 11-bit, 1 = 29-bit identifiers; set-up only | : |  | I |  |  | #
# pos 4
field CUSTOM_ID | range 0..10; 0 with ENDIAN TRUE selects the MSB-first data order | : |  | I |  | (0 10) | #
# pos 5
field CAN_RST | reset request | < | NTCW | B | FALSE |  | #
# pos 6
field CAN_LOAD | bus load | > |  | A |  |  | #
# pos 7
field RXTXERRS | image error count | > |  | I |  |  | #
# pos 8
field BUS_OFF | bus-off | > |  | B |  |  | #
# pos 9
field TX_WARN | error level | > |  | B |  |  | #
# pos 10
field TX_ERR | error level | > |  | B |  |  | #
# pos 11
field RX_WARN | error level | > |  | B |  |  | #
# pos 12
field RX_ERR | error level | > |  | B |  |  | #
# pos 13
field RXOVRFLOW | dropped messages | > |  | I |  |  | #
# pos 14
field TXOVRFLOW | dropped messages | > |  | I |  |  | #
# pos 15
field GRN_LED | LED | > |  | B |  |  | #
# pos 16
field RED_LED | LED | > |  | B |  |  | #
# pos 17
group RPTtx |  | | | | | | | 1 | 9999
  field Tx_ | CAN_WRITE block name | : |  | C |  |  | #
endgroup
# pos 18
group RPTmsg |  | | | | | | | 1 | 9999
  field MSG_ | CAN_MSG block name | : |  | C |  |  | #
endgroup
# pos 19
field RCV_BF_SZ | read only by the set-up code | : |  | I |  |  | #
# pos 20
group RPTrcv |  | | | | | | | 1 | 9999
  field Rcv_ | CAN_READ block name | : |  | C |  |  | #
endgroup
# pos 21
field RESET_OS | one-shot latch of the reset | = |  | B |  |  | #
# pos 22
field ACTIVE | image active | = |  | B |  |  | #
# pos 23
field G_LED_CNT | LED pass counter | = |  | I |  |  | #
# pos 24
field RSV24 | unnamed position | : | | I | 0 | | #
# pos 25
field INIT_DONE | network opened | = |  | B |  |  | #
# pos 26
field TEMP_B | scratch field read only by set-up/message generators | : |  | I |  |  | #
# pos 27
field TEMP_I | scratch field | : |  | I |  |  | #
# pos 28
field TEMP_A | scratch field | : |  | I |  |  | #
end

template DATA_LOG COMM
description Data Log
generator gen_data_log both
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field START_LOG | required; start request | < | NTCW | B |  |  | !
# pos 3
field START_TEMP |  | = |  | B |  |  | #
# pos 4
field PAUSE_LOG | while TRUE no line is stored | < | NTCW | B | FALSE |  | #
# pos 5
field STOP_LOG | required; stop request | < | NTCW | B |  |  | !
# pos 6
field STOP_TEMP |  | = |  | B |  |  | #
# pos 7
field RAM_DRIVE | "Store Log only on RAM Drive": file goes into directory RamLog; constant decides at generation time, | < | NTCW | B | FALSE |  | #
# pos 8
field G_MEM |  | : |  | B | FALSE |  | #
# pos 9
field MEM_SEL |  | < | NTCW | I |  |  | #
# pos 10
field MEM_SIZE | size of the sample buffer ; compared exactly with quotes; other text: error | : |  | "8MEG","4MEG","2MEG","1MEG",".5MEG" | ".5MEG" | (. 2097152) | #
# pos 11
field MEM_SIZE_KB | range | : |  | I | 1 |  | #
# pos 12
field FILE_INDEX | range ; file-name digit when connected | < | NTCW | I | 1 | (1 5) | #
# pos 13
field P_DELAY |  | < | NTCW | I | 0 |  | #
# pos 14
field PORT_FILE | "Print to Port or File": must be the constant TRUE | < | NTCW | B | TRUE |  | #
# pos 15
field PRINT | required; print request | < | NTCW | B |  |  | !
# pos 16
field PRINT_TEMP | edge memory of PRINT | = |  | B |  |  | #
# pos 17
field STOP_PRINT | aborts a running print | < | NTCW | B | FALSE |  | #
# pos 18
field PSTOP_TEMP |  | = |  | B |  |  | #
# pos 19
field REAL_TIME | time value copied into TIME_SAV when logging stops | < | NTCW | T | 0:00.00 |  | #
# pos 20
field PORT_SEL |  | < | NTCW | B | FALSE |  | #
# pos 21
field P_TEMP |  | = |  | B |  |  | #
# pos 22
field F_PORT |  | < | NTCW | I |  |  | #
# pos 23
field T_PORT |  | < | NTCW | I |  |  | #
# pos 24
field MAC_TEXT |  | < | NTCW | B | TRUE |  | #
# pos 25
field RTU_TEMP |  | = |  | B |  |  | #
# pos 26
field NET_ADDR | range | : |  | I | 1 |  | #
# pos 27
field LOG_RATE | range ; "Log Rate Based on RateGroup": one line every LOG_RATE passes | < | NTCW | I | 1 |  | #
# pos 28
field T_RATE1 | pass counter | = |  | I |  |  | #
# pos 29
field T_RATE2 | divisor in force during one collection | = |  | I |  |  | #
# pos 30
field EMAIL_TO |  | < | N | C |  |  | #
# pos 31
field EMAIL_FROM |  | < | N | C |  |  | #
# pos 32
field EMAIL_SBJ |  | < | N | C | "data" |  | #
# pos 33
field EMAIL_SEL | "Send Email when printing?": must stay an unconnected constant other than TRUE | < | NTCW | B | FALSE |  | #
# pos 34
field EMAIL_STS |  | > |  | C |  |  | #
# pos 35
field P_ERROR | print error | > |  | B |  |  | #
# pos 36
field PRINTING | print in progress; blocks the start of a collection | > |  | B |  |  | #
# pos 37
field PRINTING_T |  | = |  | B |  |  | #
# pos 38
field BUF_FULL | the ring has wrapped at least once in this collection | > |  | B |  |  | #
# pos 39
field BUF_TEMP |  | = |  | B |  |  | #
# pos 40
field COLLECTING | a collection is running | > |  | B |  |  | #
# pos 41
field MAX_SEC | seconds of history the buffer holds at the divisor in force | > |  | I |  |  | #
# pos 42
field SEC_TEMP |  | = |  | B |  |  | #
# pos 43
field EDGE | TRUE from the first pass of a collection until its stop | = |  | B |  |  | #
# pos 44
field TIME_SAV | time stamp of the log | = |  | T |  |  | #
# pos 45
group RPTb | Boolean Data Inputs | | | | | | | 1 | 9999
  field B_STR_ | member : the variable's tag | : |  | C | "" |  | #
  field B_IN_ | member : the logged boolean value | < | NTCW | B | FALSE |  | #
endgroup
# pos 46
group RPTa | Analog Data Inputs | | | | | | | 1 | 9999
  field A_STR_ | member : the tag | : |  | C | "" |  | #
  field A_IN_ | member : the logged value | < | NTCW | A | 0.0 |  | #
endgroup
string_tunable
end

template DATA_LOG_M COMM
description Data Log for Multiple CPUs
# pos 0
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 1
field START_LOG | rising START_LOG while neither collecting nor printing requests a configuration | < | NTCW | B |  |  | #
# pos 2
field STOP_LOG | TRUE clears EDGE, CONFIG_REQ, COLECT_REQ | < | NTCW | B |  |  | #
# pos 3
field EDGE | edge memory of the start request | : |  | B |  |  | #
# pos 4
field CONTINUOUS | keep logging into two alternating files | : |  | B |  |  | #
# pos 5
field COLLECTING | output, copied from TMP_COL | > |  | B |  |  | #
# pos 6
field B_COLLING |  | : |  | I |  |  | #
# pos 7
field C_COLLING |  | : |  | I |  |  | #
# pos 8
field TMP_COL | COLLECTING's working value | = |  | B |  |  | #
# pos 9
field COLECT_REQ | collection request | < | NTCW | B |  |  | #
# pos 10
field CONFIG_REQ | configuration request | < | NTCW | B |  |  | #
# pos 11
field CONTINUING | copy of CONTINUOUS taken at configuration; continuous mode in force | > |  | B |  |  | #
# pos 12
field BUF_FULL | output, copied from TMP_FULL | > |  | B |  |  | #
# pos 13
field RSV13 | unnamed position | : | | I | 0 | | #
# pos 14
field RSV14 | unnamed position | : | | I | 0 | | #
# pos 15
field TMP_FULL | working value: the buffer has wrapped | = |  | B |  |  | #
# pos 16
field REQ_MEM | requested megabytes | : |  | I | 8 |  | #
# pos 17
field ACTUAL_MEM | output, copied from TMP_ACT | > |  | I |  |  | #
# pos 18
field RSV18 | unnamed position | : | | I | 0 | | #
# pos 19
field RSV19 | unnamed position | : | | I | 0 | | #
# pos 20
field TMP_ACT | working value: actual megabytes | = |  | I |  |  | #
# pos 21
field REQ_SEC | limit of the log in seconds, 0 none | : |  | I |  |  | #
# pos 22
field MAX_SEC | output, copied from TMP_MAX | > |  | I |  |  | #
# pos 23
field RSV23 | unnamed position | : | | I | 0 | | #
# pos 24
field RSV24 | unnamed position | : | | I | 0 | | #
# pos 25
field TMP_MAX | working value: capacity in seconds | = |  | I |  |  | #
# pos 26
field PRINT | print request | < | NTCW | B |  |  | #
# pos 27
field STOP_PRINT | stops a running print | < | NTCW | B |  |  | #
# pos 28
field PRT_BKUP |  | : |  | I |  |  | #
# pos 29
field PRINTING | output, copied from TMP_PRINT | > |  | B |  |  | #
# pos 30
field RSV30 | unnamed position | : | | I | 0 | | #
# pos 31
field RSV31 | unnamed position | : | | I | 0 | | #
# pos 32
field TMP_PRINT | working value: a print runs | = |  | B |  |  | #
# pos 33
field P_ERROR | output, copied from TMP_P_ERR | > |  | B |  |  | #
# pos 34
field RSV34 | unnamed position | : | | I | 0 | | #
# pos 35
field RSV35 | unnamed position | : | | I | 0 | | #
# pos 36
field TMP_P_ERR | working value: the print failed | = |  | B |  |  | #
# pos 37
field FILE_NAME | base name of the configuration and log files | : |  | C |  |  | #
# pos 38
field CFG_ERROR | output, copied from TMP_CFIG | > |  | B |  |  | #
# pos 39
field RSV39 | unnamed position | : | | I | 0 | | #
# pos 40
field RSV40 | unnamed position | : | | I | 0 | | #
# pos 41
field TMP_CFIG | working value: configuration-error flag | = |  | B |  |  | #
# pos 42
field CFG_ID | output, copied from TMP_ID with strcpy | > |  | C |  |  | #
# pos 43
field RSV43 | unnamed position | : | | I | 0 | | #
# pos 44
field RSV44 | unnamed position | : | | I | 0 | | #
# pos 45
field TMP_ID | string value : identifier of the configuration in use | = |  | C |  |  | #
# pos 46
field FILE_INDEX | file index appended to the log name when connected | : |  | I |  | (1 5) | #
# pos 47
field REAL_TIME | time input; source of the time stamp when connected | < | NTCW | T |  |  | #
# pos 48
field TIME_SAV | time stamp of the log | : |  | T |  |  | #
# pos 49
field T_RATE | minimum sampling interval in ms as computed at run time | : |  | I |  |  | #
# pos 50
field MIN_INTVL | minimum milliseconds between samples | : |  | I | 0 |  | #
# pos 51
field BOOL_CNT | output, copied from TMP_BOOL | > |  | I |  |  | #
# pos 52
field RSV52 | unnamed position | : | | I | 0 | | #
# pos 53
field RSV53 | unnamed position | : | | I | 0 | | #
# pos 54
field TMP_BOOL | working value: boolean entry count | = |  | B |  |  | #
# pos 55
field ANALOG_CNT | output, copied from TMP_ANA | > |  | I |  |  | #
# pos 56
field RSV56 | unnamed position | : | | I | 0 | | #
# pos 57
field RSV57 | unnamed position | : | | I | 0 | | #
# pos 58
field TMP_ANA | working value: analog entry count | = |  | I |  |  | #
# pos 59
field INT_CNT | output, copied from TMP_INT | > |  | I |  |  | #
# pos 60
field RSV60 | unnamed position | : | | I | 0 | | #
# pos 61
field RSV61 | unnamed position | : | | I | 0 | | #
# pos 62
field TMP_INT | working value: integer entry count | = |  | I |  |  | #
# pos 63
group RPTb | boolean inputs | | | | | | | 1 | 9999
  field B_STR_ | member : descriptive tag text | : |  | C |  |  | #
  field B_IN_ | member : the logged input; logged only when connected | < | NTCW | B |  |  | #
endgroup
# pos 64
group RPTa | analog inputs | | | | | | | 1 | 9999
  field A_STR_ | member : descriptive tag text | : |  | C |  |  | #
  field A_IN_ | member : the logged input; logged only when connected | < | NTCW | A |  |  | #
endgroup
# pos 65
group RPTi | integer inputs | | | | | | | 1 | 9999
  field I_STR_ | member : descriptive tag text | : |  | C |  |  | #
  field I_IN_ | member : the logged input; logged only when connected | < | NTCW | I |  |  | #
endgroup
string_tunable
platform multi_cpu_log
end

template DATA_OUT COMM
description Serial Port Output Data
generator gen_data_out both
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field CTRL | request a print | < | NTCW | B | FALSE |  | #
# pos 3
field RST | re-arms the block | < | NTCW | B | FALSE |  | #
# pos 4
field PORT_SEL | FALSE: F_PORT, TRUE: T_PORT | < | NTCW | B | FALSE |  | #
# pos 5
field P_TEMP | copy of PORT_SEL for the task | = |  | B |  |  | #
# pos 6
field F_PORT | "False Port Name": device-number output of a port block | < | NTCW | I |  |  | #
# pos 7
field T_PORT | "True Port Name", required when PORT_SEL is used | < | NTCW | I |  |  | !
# pos 8
field BUSY | a print is under way | > |  | B |  |  | #
# pos 9
field PRINTING | print requested, read by the task | = |  | B |  |  | #
# pos 10
field PRINT_UP | print done, written by the task | = |  | B |  |  | #
# pos 11
field OK_TO_OUT | armed | = |  | B |  |  | #
# pos 12
field OK_RST | reset seen | = |  | B |  |  | #
# pos 13
group RPTa | analog values | | | | | | | 1 | 9999
  field A_IN_ |  | < | NTCW | A |  |  | #
  field A_STR_ |  | < | N | C | "" |  | #
  field T_A_ |  | = |  | A |  |  | #
  field A_NA_ |  | = |  | I |  |  | #
endgroup
# pos 14
group RPTb | boolean values with labels | | | | | | | 1 | 9999
  field B_IN_ |  | < | NTCW | B |  |  | #
  field B_STR_ |  | < | N | C | "" |  | #
  field T_B_ |  | = |  | B |  |  | #
  field B_NA_ |  | = |  | I |  |  | #
endgroup
string_tunable
end

template ETHNETSTAT IFACE
description Ethernet Statistics
generator gen_ethnetstat
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field UD_RATE | input INTEGER, range 0 to 28800: update rate in seconds | < | NTCW | I | 1 |  | #
# pos 3
field RESET_STAT | input QXBOOLEAN: clears the MIB flags | < | NTCW | B | FALSE |  | #
# pos 4
field MIIERROR | output QXBOOLEAN: reading MII status failed | > |  | B |  |  | #
# pos 5
field MIBERROR | output QXBOOLEAN: reading MIB statistics failed | > |  | B |  |  | #
# pos 6
field LINK_OK | output INTEGER: 0 link down, 1 up | > |  | I |  |  | #
# pos 7
field LINK_SPD | output INTEGER: 0 10 Mbps, 1 100 Mbps | > |  | I |  |  | #
# pos 8
field CON_TYPE | output INTEGER: connection type 0..5 | > |  | I |  | (0 5) | #
# pos 9
field REMOTE_FLT | output INTEGER: remote fault 0/1 | > |  | I |  |  | #
# pos 10
field TX_PKT | output INTEGER: packets transmitted | > |  | I |  |  | #
# pos 11
field RX_PKT | output INTEGER: packets received | > |  | I |  |  | #
end

template ETH_CFG IFACE
description Ethernet Configuration
generator gen_eth_cfg
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field SNTP_IP1 | SNTP server address number 1 | : |  | I | 10 |  | #
# pos 2
field SNTP_IP2 | SNTP server address number 2 | : |  | I | 14 |  | #
# pos 3
field SNTP_IP3 | SNTP server address number 3 | : |  | I | 128 |  | #
# pos 4
field SNTP_IP4 | SNTP server address number 4 | : |  | I | 1 |  | #
# pos 5
field SNTP_RATE | SNTP request rate in seconds | : |  | I | 300 |  | #
# pos 6
field SNTP_TIMEOUT | SNTP time-out in seconds | : |  | I | 300 |  | #
# pos 7
field SNTP_ENABLE | SNTP enable | : |  | B |  |  | #
# pos 8
field SNTP_SET | trigger input: rising edge raises update_sntp_flag | < | NTCW | B |  |  | #
# pos 9
field P_S_SNTP | computed: previous state of SNTP_SET | = |  | B |  |  | #
# pos 10
field SNTP_ADDR | output | > |  | U |  |  | #
# pos 11
field SNTP_RATE_RD | output | > |  | I |  |  | #
# pos 12
field SNTP_TIMEOUT_RD | output | > |  | I |  |  | #
# pos 13
field SNTP_ENABLED | output | > |  | B |  |  | #
# pos 14
field SNTP_FAULT | output = YQSntp_ClientError every pass | > |  | B |  |  | #
# pos 15
field GATEWAY_IP1 | gateway address number 1 | : |  | I | 192 |  | #
# pos 16
field GATEWAY_IP2 | gateway address number 2 | : |  | I | 168 |  | #
# pos 17
field GATEWAY_IP3 | gateway address number 3 | : |  | I | 0 |  | #
# pos 18
field GATEWAY_IP4 | gateway address number 4 | : |  | I | 1 |  | #
# pos 19
field GATEWAY_SET | trigger input: rising edge raises update_gw_flag | < | NTCW | B |  |  | #
# pos 20
field P_S_GW | previous state of GATEWAY_SET | = |  | B |  |  | #
# pos 21
field GATEWAY_ADDR | output | > |  | U |  |  | #
# pos 22
group RPT | interface entries | | | | | | | 1 | 10
  field IP1_ |  | : |  | I | 192 |  | #
  field IP2_ |  | : |  | I | 168 |  | #
  field IP3_ |  | : |  | I | 0 |  | #
  field IP4_ |  | : |  | I | 1 |  | #
  field IP_SET_ |  | < | NTCW | B |  |  | #
  field P_S_IP_ |  | = |  | B |  |  | #
  field IP1_ADDR_ |  | > |  | I |  |  | #
  field IP2_ADDR_ |  | > |  | I |  |  | #
  field IP3_ADDR_ |  | > |  | I |  |  | #
  field IP4_ADDR_ |  | > |  | I |  |  | #
  field MASK1_ |  | : |  | I | 255 |  | #
  field MASK2_ |  | : |  | I | 255 |  | #
  field MASK3_ |  | : |  | I | 255 |  | #
  field MASK4_ |  | : |  | I | 0 |  | #
  field MASK_SET_ |  | < | NTCW | B |  |  | #
  field P_S_MASK_ |  | = |  | B |  |  | #
  field MASK1_ADD_ |  | > |  | I |  |  | #
  field MASK2_ADD_ |  | > |  | I |  |  | #
  field MASK3_ADD_ |  | > |  | I |  |  | #
  field MASK4_ADD_ |  | > |  | I |  |  | #
  field BCAST_IP1_ |  | > |  | I |  |  | #
  field BCAST_IP2_ |  | > |  | I |  |  | #
  field BCAST_IP3_ |  | > |  | I |  |  | #
  field BCAST_IP4_ |  | > |  | I |  |  | #
  field MAC_ADDR_ |  | > |  | C |  |  | #
endgroup
header ethernet
end

template FBUS_M DIST_IO
description Fieldbus Master
generator gen_fbus_m
prepass assign_fbus_io_rate_groups rates 11
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field USE_FC_5_6 | "Use Function Code 5 & 6?": single-point writes use FC 5/6 | : |  | B | TRUE |  | #
# pos 3
field RST | reset of exception error and counters | < | NTCW | B | FALSE |  | #
# pos 4
group RPTp |  | | | | | | | 1 | 9999
  field PORT_ |  | < | NTCW | I |  |  | #
  field SCANRATE_ |  | : |  | A | 0.0 | (0.0 100.0) | #
  field TIME_OUT_ |  | : |  | I |  | (0.0 100.0) | !
  field CONN_TO_ |  | : |  | A | 30.0 | (0.0 1000.0) | #
  field IP_ADR_1_ |  | : |  | I |  | (0 255) | !
  field IP_ADR_2_ |  | : |  | I |  | (0 255) | !
  field IP_ADR_3_ |  | : |  | I |  | (0 255) | !
  field IP_ADR_4_ |  | : |  | I |  | (0 255) | !
  field PROTO_ID_ |  | : |  | I | 0 | (0 32767) | #
  field LNK_ERR_ |  | > |  | B |  |  | #
  field EX_ERR_ |  | > |  | B |  |  | #
  field ERR_NUM_ |  | > |  | I |  |  | #
  field A_SCAN_ |  | > |  | B |  |  | #
  field S_IDLE_ |  | > |  | B |  |  | #
  field BLOCK_ST_ |  | > |  | I |  |  | #
  field SEND_CT_ |  | > |  | I |  |  | #
  field RECV_CT_ |  | > |  | I |  |  | #
  field TMOUT_CT_ |  | > |  | I |  |  | #
  field IP1_ |  | = |  | I |  |  | #
  field IP2_ |  | = |  | I |  |  | #
  field IP3_ |  | = |  | I |  |  | #
  field IP4_ |  | = |  | I |  |  | #
  field ENBL_ |  | = |  | B |  |  | #
  field SCAN_ |  | = |  | A |  |  | #
  field TO_ |  | = |  | A |  |  | #
  field CTO_ |  | = |  | A |  |  | #
  field RESET_ |  | = |  | B |  |  | #
  field PROTO_ |  | = |  | I |  |  | #
endgroup
# pos 5
group RPT | the master I/O block names | | | | | | | 1 | 9999
  field IO_B_ | name of an FBUS_INITB, FBUS_INITA, FBUS_ESTAT, FBUS_AIO, FBUS_AO, FBUS_AI, FBUS_BO or FBUS_BI block | : |  | C |  |  | #
endgroup
end

template FX_AI FX_RT_CHAN
description FX Plus CanOpen Channel Block
generator gen_fx_ai
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10" |  |  | !
# pos 1
field FX_AI | engineering value; main output named like the template | > |  | A |  |  | #
# pos 2
field RAW | raw word: bit 15 hardware fault, bits 0-14 value | = |  | I |  |  | #
# pos 3
field CONF | input range 0-10 V or 4-20 mA | : |  | "VOLTAGE","CURRENT" | "CURRENT" |  | #
# pos 4
field OFFSET | offset added after scaling | < | NTCW | A | 0.0 |  | #
# pos 5
field GAIN | gain applied after scaling | < | NTCW | A | 1.0 |  | #
# pos 6
field VAL_MIN | required; value at 4 mA or 0 V | < | NTCW | A |  |  | !
# pos 7
field VAL_MAX | required; value at 20 mA or 10 V | < | NTCW | A |  |  | !
# pos 8
field LATCH_DLY | latch delay ms | < | NTCW | A | 0.0 |  | #
# pos 9
field LO_SP | required; low setpoint | < | NTCW | A |  |  | !
# pos 10
field LO_LATCH | low latch | > |  | B |  |  | #
# pos 11
field HI_SP | required; high setpoint | < | NTCW | A |  |  | !
# pos 12
field HI_LATCH | high latch | > |  | B |  |  | #
# pos 13
field LATCH_OR | high latch, low latch or fault | > |  | B |  |  | #
# pos 14
field OVRD | low limit override | < | NTCW | B | FALSE |  | #
# pos 15
field RST | latch reset | < | NTCW | B | FALSE |  | #
# pos 16
field LO_DLY | ms beyond the low setpoint | = |  | A |  |  | #
# pos 17
field HI_DLY | ms beyond the high setpoint | = |  | A |  |  | #
# pos 18
field FAULT | hardware channel fault | > |  | B |  |  | #
# pos 19
field K_OFFSET | scaling constant | = |  | A |  |  | #
# pos 20
field K_SLOPE | scaling constant | = |  | A |  |  | #
# pos 21
field IN_TYPE_T |  | = |  | I |  |  | #
# pos 22
field VAL_LO_T | VAL_MIN at the last constant computation | = |  | A |  |  | #
# pos 23
field VAL_HI_T | VAL_MAX at the last constant computation | = |  | A |  |  | #
state
end

template FX_AIO_10C FENNIXRT
description FX Plus CanOpen Interface Block
generator gen_fx_aio_10c
prepass assign_fx_aio_10c_rate_group rates 5
# pos 0
field ENABLE | node enable; gates the transmit message | < | NTCW | B | TRUE |  | #
# pos 1
field OP_TMP_1 | family start logic temporary | = |  | B |  |  | #
# pos 2
field OP_TMP_2 | family start logic temporary | = |  | B |  |  | #
# pos 3
field PRE_TMP_1 | family start logic temporary | = |  | B |  |  | #
# pos 4
field PRE_TMP_2 | family start logic temporary | = |  | B |  |  | #
# pos 5
field ENABLED_OK | node configured and enabled | = |  | B |  |  | #
# pos 6
field NODE_ID | required, range 1..127; node id | < | NTCW | I |  | (1 127) | !
# pos 7
field INIT_PERM | initialisation permissive | < | NTCW | B | FALSE |  | #
# pos 8
field NODE_INIT | re-initialisation edge | < | NTCW | B | FALSE |  | #
# pos 9
field INIT_TMP | previous NODE_INIT | = |  | B |  |  | #
# pos 10
field COMM_RST | communication-fault reset edge | < | NTCW | B | FALSE |  | #
# pos 11
field COMM_RST_T | previous COMM_RST | = |  | B |  |  | #
# pos 12
field HT_SCAN_RT | range 100..1000; scan rate of the node messages on a COPEN_NTW | < | NTCW | I | 100 | (100 1000) | #
# pos 13
field SCAN_TMP | value taken at the last initialisation | = |  | I |  |  | #
# pos 14
field RDBK_EN | read-back enable; node reports output currents, points check them | : |  | B | TRUE |  | #
# pos 15
field ACTIVE | node active | > |  | B |  |  | #
# pos 16
field COMM_ALM_1 | port 1 communication alarm | = |  | B |  |  | #
# pos 17
field COMM_FLT_1 | port 1 communication fault | > |  | B |  |  | #
# pos 18
field COMM_ALM_2 | port 2 communication alarm | = |  | B |  |  | #
# pos 19
field COMM_FLT_2 | port 2 communication fault | > |  | B |  |  | #
# pos 20
field COMM_ALM_T | family | = |  | I |  |  | #
# pos 21
field THIS_PORT | family | = |  | I |  |  | #
# pos 22
field NODE_FLT | node diagnostic fault | > |  | B |  |  | #
# pos 23
field NODE_T_ALM | node high temperature | > |  | B |  |  | #
# pos 24
field DIAG_TIMER | diagnostic poll timer | = |  | I |  |  | #
# pos 25
field NODE_TEMP | node temperature | > |  | I |  |  | #
# pos 26
field NODE_T_EN | temperature poll enable | < | NTCW | B | FALSE |  | #
# pos 27
field N_T_TIMER | temperature poll timer | = |  | I |  |  | #
# pos 28
field NEW_MSG11 | message 1 on network 1: received flag | = |  | B |  |  | #
# pos 29
field MSG1DRATE1 | message 1 on network 1: filtered interval | = |  | A |  |  | #
# pos 30
field MSG1ODATA1 | message 1 on network 1: ms since last message | = |  | I |  |  | #
# pos 31
field MSG1_O_1_T | message 1 on network 1: supervised age / slip timer | = |  | I |  |  | #
# pos 32
field NEW_MSG12 | message 1 on network 2: received flag | = |  | B |  |  | #
# pos 33
field MSG1DRATE2 | message 1 on network 2: filtered interval | = |  | A |  |  | #
# pos 34
field MSG1ODATA2 | message 1 on network 2: ms since last message | = |  | I |  |  | #
# pos 35
field MSG1_O_2_T | message 1 on network 2: supervised age / slip timer | = |  | I |  |  | #
# pos 36
field NEW_MSG21 | message 2 on network 1: received flag | = |  | B |  |  | #
# pos 37
field MSG2DRATE1 | message 2 on network 1: filtered interval | = |  | A |  |  | #
# pos 38
field MSG2ODATA1 | message 2 on network 1: ms since last message | = |  | I |  |  | #
# pos 39
field MSG2_O_1_T | message 2 on network 1: supervised age / slip timer | = |  | I |  |  | #
# pos 40
field NEW_MSG22 | message 2 on network 2: received flag | = |  | B |  |  | #
# pos 41
field MSG2DRATE2 | message 2 on network 2: filtered interval | = |  | A |  |  | #
# pos 42
field MSG2ODATA2 | message 2 on network 2: ms since last message | = |  | I |  |  | #
# pos 43
field MSG2_O_2_T | message 2 on network 2: supervised age / slip timer | = |  | I |  |  | #
# pos 44
field NEW_MSG31 | message 3 on network 1: received flag | = |  | B |  |  | #
# pos 45
field MSG3DRATE1 | message 3 on network 1: filtered interval | = |  | A |  |  | #
# pos 46
field MSG3ODATA1 | message 3 on network 1: ms since last message | = |  | I |  |  | #
# pos 47
field MSG3_O_1_T | message 3 on network 1: supervised age / slip timer | = |  | I |  |  | #
# pos 48
field NEW_MSG32 | message 3 on network 2: received flag | = |  | B |  |  | #
# pos 49
field MSG3DRATE2 | message 3 on network 2: filtered interval | = |  | A |  |  | #
# pos 50
field MSG3ODATA2 | message 3 on network 2: ms since last message | = |  | I |  |  | #
# pos 51
field MSG3_O_2_T | message 3 on network 2: supervised age / slip timer | = |  | I |  |  | #
# pos 52
field MSG4D_DLY | transmit delay timer ms | = |  | I |  |  | #
# pos 53
field NEW_MSG_1 | message 1: new message on either port | > |  | B |  |  | #
# pos 54
field MSG_1_RATE | message 1: better period | > |  | A |  |  | #
# pos 55
field LAST_MSG_1 | message 1: smaller age | > |  | I |  |  | #
# pos 56
field NEW_MSG_2 | message 2: new message on either port | > |  | B |  |  | #
# pos 57
field MSG_2_RATE | message 2: better period | > |  | A |  |  | #
# pos 58
field LAST_MSG_2 | message 2: smaller age | > |  | I |  |  | #
# pos 59
field NEW_MSG_3 | message 3: new message on either port | > |  | B |  |  | #
# pos 60
field MSG_3_RATE | message 3: better period | > |  | A |  |  | #
# pos 61
field LAST_MSG_3 | message 3: smaller age | > |  | I |  |  | #
# pos 62
field CFG_FAULT | configuration fault | > |  | B |  |  | #
# pos 63
field ID_FAULT | duplicate node id or id not found | > |  | B |  |  | #
# pos 64
field VENDOR_ID | node identity read by SDO | > |  | I |  |  | #
# pos 65
field PART_NUM | node identity read by SDO | > |  | I |  |  | #
# pos 66
field REV_NUM | node identity read by SDO | > |  | I |  |  | #
# pos 67
field SERIAL_NUM | node identity read by SDO | > |  | I |  |  | #
# pos 68
field DEVICE_NM | node identity read by SDO | > |  | C |  |  | #
# pos 69
field SW_VER | node identity read by SDO | > |  | C |  |  | #
# pos 70
field NODE_FUNC | node identity read by SDO | > |  | I |  |  | #
# pos 71
field T_DATA_1 | read-back word | = |  | I |  |  | #
# pos 72
field T_DATA_2 | watchdog counter of the second port | = |  | I |  |  | #
# pos 73
field T_DATA_3 | bytes 0-3 of message 2 | = |  | I |  |  | #
# pos 74
field T_DATA_4 | bytes 4-7 of message 2 | = |  | I |  |  | #
# pos 75
field T_DATA_5 | bytes 0-3 of message 3 | = |  | I |  |  | #
# pos 76
field T_DATA_6 | bytes 4-7 of message 3 | = |  | I |  |  | #
# pos 77
field T_DATA_7 | packed output values | = |  | I |  |  | #
# pos 78
field RD_ID_STAT | identity status word | = |  | I |  |  | #
# pos 79
field SDO_STAT | SDO status word | = |  | I |  |  | #
# pos 80
field DBS_M1_P1 | debug copy of a PDO slip counter | > |  | I |  |  | #
# pos 81
field DBS_M2_P1 | debug copy of a PDO slip counter | > |  | I |  |  | #
# pos 82
field DBS_M3_P1 | debug copy of a PDO slip counter | > |  | I |  |  | #
# pos 83
field DBS_M1_P2 | debug copy of a PDO slip counter | > |  | I |  |  | #
# pos 84
field DBS_M2_P2 | debug copy of a PDO slip counter | > |  | I |  |  | #
# pos 85
field DBS_M3_P2 | debug copy of a PDO slip counter | > |  | I |  |  | #
# pos 86
field TIMER_T | SDO time-out timer | = |  | I |  |  | #
# pos 87
field STATUS | status word | = |  | I |  |  | #
# pos 88
field INIT_FLAG | start-up phase | = |  | I |  |  | #
# pos 89
field AI_1 | channel 1: name of an FX_AI block | : |  | %FX_AI |  |  | #
# pos 90
field AI_DESCR1 | channel 1 field I/O description | : |  | C |  |  | #
# pos 91
field AI_ID1 | channel 1 identifier | : |  | C |  |  | #
# pos 92
field AI_2 | channel 2: name of an FX_AI block | : |  | %FX_AI |  |  | #
# pos 93
field AI_DESCR2 | channel 2 field I/O description | : |  | C |  |  | #
# pos 94
field AI_ID2 | channel 2 identifier | : |  | C |  |  | #
# pos 95
field AI_3 | channel 3: name of an FX_AI block | : |  | %FX_AI |  |  | #
# pos 96
field AI_DESCR3 | channel 3 field I/O description | : |  | C |  |  | #
# pos 97
field AI_ID3 | channel 3 identifier | : |  | C |  |  | #
# pos 98
field AI_4 | channel 4: name of an FX_AI block | : |  | %FX_AI |  |  | #
# pos 99
field AI_DESCR4 | channel 4 field I/O description | : |  | C |  |  | #
# pos 100
field AI_ID4 | channel 4 identifier | : |  | C |  |  | #
# pos 101
field AI_5 | channel 5: name of an FX_AI block | : |  | %FX_AI |  |  | #
# pos 102
field AI_DESCR5 | channel 5 field I/O description | : |  | C |  |  | #
# pos 103
field AI_ID5 | channel 5 identifier | : |  | C |  |  | #
# pos 104
field AI_6 | channel 6: name of an FX_AI block | : |  | %FX_AI |  |  | #
# pos 105
field AI_DESCR6 | channel 6 field I/O description | : |  | C |  |  | #
# pos 106
field AI_ID6 | channel 6 identifier | : |  | C |  |  | #
# pos 107
field AI_7 | channel 7: name of an FX_AI block | : |  | %FX_AI |  |  | #
# pos 108
field AI_DESCR7 | channel 7 field I/O description | : |  | C |  |  | #
# pos 109
field AI_ID7 | channel 7 identifier | : |  | C |  |  | #
# pos 110
field AI_8 | channel 8: name of an FX_AI block | : |  | %FX_AI |  |  | #
# pos 111
field AI_DESCR8 | channel 8 field I/O description | : |  | C |  |  | #
# pos 112
field AI_ID8 | channel 8 identifier | : |  | C |  |  | #
# pos 113
field AO_1 | channel 9: name of an FX_AO_420 block | : |  | %FX_AO_420 |  |  | #
# pos 114
field AO_DESCR1 |  | : |  | C |  |  | #
# pos 115
field AO_ID1 |  | : |  | C |  |  | #
# pos 116
field AO_2 | channel 10: name of an FX_AO_420 block | : |  | %FX_AO_420 |  |  | #
# pos 117
field AO_DESCR2 |  | : |  | C |  |  | #
# pos 118
field AO_ID2 |  | : |  | C |  |  | #
state
order node_output
end

template FX_AO_420 FX_RT_CHAN
description FX Plus CanOpen Channel Block
generator gen_fx_ao_420
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10" |  |  | !
# pos 1
field IN | required; output demand in engineering units | < | NTCW | A |  |  | !
# pos 2
field RAW | raw output word: mA x 1024 | = |  | I |  |  | #
# pos 3
field DISPLAY | demand actually output, in engineering units | > |  | A |  |  | #
# pos 4
field SD | shutdown: forces 0 mA | < | NTCW | B | FALSE |  | #
# pos 5
field OFFSET | offset applied to IN | < | NTCW | A | 0.0 |  | #
# pos 6
field GAIN | gain applied to IN | < | NTCW | A | 1.0 |  | #
# pos 7
field MIN_CUR | lowest current mA | < | NTCW | A | 4.0 |  | #
# pos 8
field MAX_CUR | highest current mA | < | NTCW | A | 20.0 |  | #
# pos 9
field VAL_4 | required; engineering value for 4 mA | < | NTCW | A |  |  | !
# pos 10
field VAL_20 | required; engineering value for 20 mA | < | NTCW | A |  |  | !
# pos 11
field RDBK_MA | read-back current mA | > |  | A |  |  | #
# pos 12
field FAULT | hardware fault | > |  | B |  |  | #
# pos 13
field RAW_RB | raw read-back word | = |  | I |  |  | #
# pos 14
field K_MINCURR | effective lower current limit | = |  | A |  |  | #
# pos 15
field K_MAXCURR | effective upper current limit | = |  | A |  |  | #
# pos 16
field K_OFFSET | current = K_OFFSET + K_SLOPE x value | = |  | A |  |  | #
# pos 17
field K_SLOPE | slope | = |  | A |  |  | #
# pos 18
field MIN_CUR_T | input copy at last constant computation | = |  | A |  |  | #
# pos 19
field MAX_CUR_T | input copy at last constant computation | = |  | A |  |  | #
# pos 20
field VAL_4_T | input copy at last constant computation | = |  | A |  |  | #
# pos 21
field VAL_20_T | input copy at last constant computation | = |  | A |  |  | #
# pos 22
field DEMAND | demand in % of 25 mA on the previous pass | = |  | A |  |  | #
# pos 23
field LST_DEMAND | demand the pass before | = |  | A |  |  | #
# pos 24
field RDBK_LOCNT | read-back too-low counter | = |  | I |  |  | #
# pos 25
field RDBK_HICNT | read-back too-high counter | = |  | I |  |  | #
# pos 26
field LO_CURRENT | low-current state | = |  | B |  |  | #
# pos 27
field RDBK_LOFLT | read-back too low | = |  | B |  |  | #
# pos 28
field RDBK_HIFLT | read-back too high | = |  | B |  |  | #
# pos 29
field RB_ERR_ALW | allowed read-back error in % | = |  | A |  |  | #
state
end

template FX_BIN FX_RT_CHAN
description FX Plus CanOpen Channel Block
generator gen_fx_bin
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10" |  |  | !
# pos 1
field FX_BIN | the input value; main output named like the template | > |  | B |  |  | #
# pos 2
field RAW | the node input word | = |  | I |  |  | #
state
end

template FX_BI_16C FENNIXRT
description FX Plus CanOpen Interface Block
generator gen_fx_bi_16c
prepass assign_fx_bi_16c_rate_group rates 3
# pos 0
field ENABLE | node enable | < | NTCW | B | TRUE |  | #
# pos 1
field OP_TMP_1 | start latch, network 1 | = |  | B |  |  | #
# pos 2
field OP_TMP_2 | start latch, network 2 | = |  | B |  |  | #
# pos 3
field PRE_TMP_1 | pre-operational latch, network 1 | = |  | B |  |  | #
# pos 4
field PRE_TMP_2 | pre-operational latch, network 2 | = |  | B |  |  | #
# pos 5
field ENABLED_OK | node configured and started; gate of supervision and ACTIVE | = |  | B |  |  | #
# pos 6
field NODE_ID | required, limits 1..127; node id | < | NTCW | I |  | (1 127) | !
# pos 7
field INIT_PERM | permissive for node initialisation | < | NTCW | B | FALSE |  | #
# pos 8
field NODE_INIT | rising edge starts node initialisation | < | NTCW | B | FALSE |  | #
# pos 9
field INIT_TMP | edge memory of NODE_INIT | = |  | B |  |  | #
# pos 10
field COMM_RST | rising edge resets the communication faults | < | NTCW | B | FALSE |  | #
# pos 11
field COMM_RST_T | edge memory of COMM_RST | = |  | B |  |  | #
# pos 12
field HT_SCAN_RT | limits 100..1000; scan rate ms on a COPEN_NTW | < | NTCW | I | 100 | (100 1000) | #
# pos 13
field SCAN_TMP | scan rate in effect | = |  | I |  |  | #
# pos 14
field ACTIVE | node is active | > |  | B |  |  | #
# pos 15
field COMM_ALM_1 | alarm of network 1 | = |  | B |  |  | #
# pos 16
field COMM_FLT_1 | fault of node port 1 | > |  | B |  |  | #
# pos 17
field COMM_ALM_2 | alarm of network 2 | = |  | B |  |  | #
# pos 18
field COMM_FLT_2 | fault of node port 2 | > |  | B |  |  | #
# pos 19
field COMM_ALM_T |  | = |  | I |  |  | #
# pos 20
field THIS_PORT | wiring code of the port last identified over | = |  | I |  |  | #
# pos 21
field NODE_FLT | node diagnostic bit 0 | > |  | B |  |  | #
# pos 22
field NODE_T_ALM | node diagnostic bit 3 | > |  | B |  |  | #
# pos 23
field DIAG_TIMER | ms since the last diagnostic poll | = |  | I |  |  | #
# pos 24
field NODE_TEMP | node temperature | > |  | I |  |  | #
# pos 25
field NODE_T_EN | enables the temperature poll | < | NTCW | B | FALSE |  | #
# pos 26
field N_T_TIMER | ms since the last temperature poll | = |  | I |  |  | #
# pos 27
field NEW_MSG11 | message 1 on network 1: received flag | = |  | B |  |  | #
# pos 28
field MSG1DRATE1 | message 1 on network 1: filtered interval | = |  | A |  |  | #
# pos 29
field MSG1ODATA1 | message 1 on network 1: ms since last message | = |  | I |  |  | #
# pos 30
field MSG1_O_1_T | message 1 on network 1: supervised age / slip timer | = |  | I |  |  | #
# pos 31
field NEW_MSG12 | message 1 on network 2: received flag | = |  | B |  |  | #
# pos 32
field MSG1DRATE2 | message 1 on network 2: filtered interval | = |  | A |  |  | #
# pos 33
field MSG1ODATA2 | message 1 on network 2: ms since last message | = |  | I |  |  | #
# pos 34
field MSG1_O_2_T | message 1 on network 2: supervised age / slip timer | = |  | I |  |  | #
# pos 35
field NEW_MSG_1 | message 1 new over either network | > |  | B |  |  | #
# pos 36
field MSG_1_RATE | min interval | > |  | A |  |  | #
# pos 37
field LAST_MSG_1 | min age | > |  | I |  |  | #
# pos 38
field CFG_FAULT | configuration fault | > |  | B |  |  | #
# pos 39
field ID_FAULT | identity fault | > |  | B |  |  | #
# pos 40
field VENDOR_ID | identity | > |  | I |  |  | #
# pos 41
field PART_NUM | identity | > |  | I |  |  | #
# pos 42
field REV_NUM | identity | > |  | I |  |  | #
# pos 43
field SERIAL_NUM | identity | > |  | I |  |  | #
# pos 44
field DEVICE_NM | identity | > |  | C |  |  | #
# pos 45
field SW_VER | identity | > |  | C |  |  | #
# pos 46
field NODE_FUNC | identity | > |  | I |  |  | #
# pos 47
field T_DATA_1 | input word of message 1 | = |  | I |  |  | #
# pos 48
field T_DATA_2 | message data word | = |  | I |  |  | #
# pos 49
field RD_ID_STAT | identity read status | = |  | I |  |  | #
# pos 50
field SDO_STAT | SDO status | = |  | I |  |  | #
# pos 51
field TIMER_T | SDO time-out timer | = |  | I |  |  | #
# pos 52
field STATUS | CO_FX_PLUS_Status word | = |  | I |  |  | #
# pos 53
field INIT_FLAG | identity-check phase | = |  | I |  |  | #
# pos 54
field DBS_M1_P1 | PDO slip counter of message 1 on network 1 | > |  | I |  |  | #
# pos 55
field DBS_M1_P2 | PDO slip counter of message 1 on network 2 | > |  | I |  |  | #
# pos 56
field CH_1 | name of the channel 1 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 57
field IO_DESCR1 | channel 1 description text | : |  | C |  |  | #
# pos 58
field IO_ID1 | channel 1 identifier text | : |  | C |  |  | #
# pos 59
field CH_2 | name of the channel 2 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 60
field IO_DESCR2 | channel 2 description text | : |  | C |  |  | #
# pos 61
field IO_ID2 | channel 2 identifier text | : |  | C |  |  | #
# pos 62
field CH_3 | name of the channel 3 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 63
field IO_DESCR3 | channel 3 description text | : |  | C |  |  | #
# pos 64
field IO_ID3 | channel 3 identifier text | : |  | C |  |  | #
# pos 65
field CH_4 | name of the channel 4 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 66
field IO_DESCR4 | channel 4 description text | : |  | C |  |  | #
# pos 67
field IO_ID4 | channel 4 identifier text | : |  | C |  |  | #
# pos 68
field CH_5 | name of the channel 5 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 69
field IO_DESCR5 | channel 5 description text | : |  | C |  |  | #
# pos 70
field IO_ID5 | channel 5 identifier text | : |  | C |  |  | #
# pos 71
field CH_6 | name of the channel 6 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 72
field IO_DESCR6 | channel 6 description text | : |  | C |  |  | #
# pos 73
field IO_ID6 | channel 6 identifier text | : |  | C |  |  | #
# pos 74
field CH_7 | name of the channel 7 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 75
field IO_DESCR7 | channel 7 description text | : |  | C |  |  | #
# pos 76
field IO_ID7 | channel 7 identifier text | : |  | C |  |  | #
# pos 77
field CH_8 | name of the channel 8 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 78
field IO_DESCR8 | channel 8 description text | : |  | C |  |  | #
# pos 79
field IO_ID8 | channel 8 identifier text | : |  | C |  |  | #
# pos 80
field CH_9 | name of the channel 9 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 81
field IO_DESCR9 | channel 9 description text | : |  | C |  |  | #
# pos 82
field IO_ID9 | channel 9 identifier text | : |  | C |  |  | #
# pos 83
field CH_10 | name of the channel 10 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 84
field IO_DESCR10 | channel 10 description text | : |  | C |  |  | #
# pos 85
field IO_ID10 | channel 10 identifier text | : |  | C |  |  | #
# pos 86
field CH_11 | name of the channel 11 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 87
field IO_DESCR11 | channel 11 description text | : |  | C |  |  | #
# pos 88
field IO_ID11 | channel 11 identifier text | : |  | C |  |  | #
# pos 89
field CH_12 | name of the channel 12 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 90
field IO_DESCR12 | channel 12 description text | : |  | C |  |  | #
# pos 91
field IO_ID12 | channel 12 identifier text | : |  | C |  |  | #
# pos 92
field CH_13 | name of the channel 13 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 93
field IO_DESCR13 | channel 13 description text | : |  | C |  |  | #
# pos 94
field IO_ID13 | channel 13 identifier text | : |  | C |  |  | #
# pos 95
field CH_14 | name of the channel 14 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 96
field IO_DESCR14 | channel 14 description text | : |  | C |  |  | #
# pos 97
field IO_ID14 | channel 14 identifier text | : |  | C |  |  | #
# pos 98
field CH_15 | name of the channel 15 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 99
field IO_DESCR15 | channel 15 description text | : |  | C |  |  | #
# pos 100
field IO_ID15 | channel 15 identifier text | : |  | C |  |  | #
# pos 101
field CH_16 | name of the channel 16 FX_BIN point block | : |  | %FX_BIN |  |  | #
# pos 102
field IO_DESCR16 | channel 16 description text | : |  | C |  |  | #
# pos 103
field IO_ID16 | channel 16 identifier text | : |  | C |  |  | #
state
end

template FX_BOUT FX_RT_CHAN
description FX Plus CanOpen Channel Block
generator gen_fx_bout
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10" |  |  | !
# pos 1
field IN | command value of the output channel | < | NTCW | B |  |  | #
# pos 2
field DISPLAY | displayed state = IN, forced FALSE under the I/O lock; packed into node T_DATA_2 | > |  | B |  |  | #
# pos 3
field RDBK | read-back = !RDBK_RAW | > |  | B |  |  | #
# pos 4
field RDBK_RAW | raw read-back bit from node T_DATA_1 | = |  | B |  |  | #
state
end

template FX_BO_16C FENNIXRT
description FX Plus CanOpen Interface Block
generator gen_fx_bo_16c
prepass assign_fx_bo_16c_rate_group rates 4
# pos 0
field ENABLE | node enable input; gate of CANopen transmit; rising edge starts node | < | NTCW | B | TRUE |  | #
# pos 1
field OP_TMP_1 | edge memory: node started on port 1 | = |  | B |  |  | #
# pos 2
field OP_TMP_2 | edge memory: node started on port 2 | = |  | B |  |  | #
# pos 3
field PRE_TMP_1 | arm flag port 1 | = |  | B |  |  | #
# pos 4
field PRE_TMP_2 | arm flag port 2 | = |  | B |  |  | #
# pos 5
field ENABLED_OK | node put operational; supervision gate | = |  | B |  |  | #
# pos 6
field NODE_ID | CANopen node id 1..127 | < | NTCW | I |  | (1 127) | !
# pos 7
field INIT_PERM | node initialisation permissive | < | NTCW | B | FALSE |  | #
# pos 8
field NODE_INIT | rising-edge trigger of node initialisation | < | NTCW | B |  |  | #
# pos 9
field INIT_TMP | edge memory of NODE_INIT | = |  | B |  |  | #
# pos 10
field COMM_RST | rising-edge communication-fault reset | < | NTCW | B |  |  | #
# pos 11
field COMM_RST_T | edge memory of COMM_RST | = |  | B |  |  | #
# pos 12
field HT_SCAN_RT | scan rate on COPEN_NTW, 100..1000 | < | NTCW | I | 100 | (100 1000) | #
# pos 13
field SCAN_TMP | copy of the clamped scan rate | = |  | I |  |  | #
# pos 14
field RDBK_EN | read-back enable | : |  | B | TRUE |  | #
# pos 15
field ACTIVE | node is active | > |  | B |  |  | #
# pos 16
field COMM_ALM_1 | communication alarm controller port 1 | = |  | B |  |  | #
# pos 17
field COMM_FLT_1 | communication fault node port 1 | > |  | B |  |  | #
# pos 18
field COMM_ALM_2 | communication alarm controller port 2 | = |  | B |  |  | #
# pos 19
field COMM_FLT_2 | communication fault node port 2 | > |  | B |  |  | #
# pos 20
field RSV20 | unnamed position | : | | I | 0 | | #
# pos 21
field THIS_PORT | port pairing code | = |  | I |  |  | #
# pos 22
field NODE_FLT | node fault | > |  | B |  |  | #
# pos 23
field NODE_T_ALM | node temperature alarm | > |  | B |  |  | #
# pos 24
field DIAG_TIMER | diagnostic request timer | = |  | I |  |  | #
# pos 25
field NODE_TEMP | node temperature deg C | > |  | I |  |  | #
# pos 26
field NODE_T_EN | enable of temperature request | < | NTCW | B |  |  | #
# pos 27
field N_T_TIMER | temperature request timer | = |  | I |  |  | #
# pos 28
field NEW_MSG11 | new-message flag of message 1 on port 1 | = |  | B |  |  | #
# pos 29
field MSG1DRATE1 | running average interval of message 1 on port 1 | = |  | A |  |  | #
# pos 30
field MSG1ODATA1 | ms since last message 1 on port 1 | = |  | I |  |  | #
# pos 31
field MSG1_O_1_T | time-out counter of message 1 on port 1 | = |  | I |  |  | #
# pos 32
field NEW_MSG12 | new-message flag of message 1 on port 2 | = |  | B |  |  | #
# pos 33
field MSG1DRATE2 | running average interval of message 1 on port 2 | = |  | A |  |  | #
# pos 34
field MSG1ODATA2 | ms since last message 1 on port 2 | = |  | I |  |  | #
# pos 35
field MSG1_O_2_T | time-out counter of message 1 on port 2 | = |  | I |  |  | #
# pos 36
field MSG2D_DLY | transmit delay counter | = |  | I |  |  | #
# pos 37
field NEW_MSG_1 | combined new-message flag of message 1 | > |  | B |  |  | #
# pos 38
field MSG_1_RATE | combined interval of message 1 | > |  | A |  |  | #
# pos 39
field LAST_MSG_1 | ms since message 1 | > |  | I |  |  | #
# pos 40
field CFG_FAULT | configuration fault | > |  | B |  |  | #
# pos 41
field ID_FAULT | identity fault | > |  | B |  |  | #
# pos 42
field VENDOR_ID | node identity: vendor id | > |  | I |  |  | #
# pos 43
field PART_NUM | node identity: product code | > |  | I |  |  | #
# pos 44
field REV_NUM | node identity: revision number | > |  | I |  |  | #
# pos 45
field SERIAL_NUM | node identity: serial number | > |  | I |  |  | #
# pos 46
field DEVICE_NM | node device name | > |  | C |  |  | #
# pos 47
field SW_VER | node software version | > |  | C |  |  | #
# pos 48
field NODE_FUNC | node functionality | > |  | I |  |  | #
# pos 49
field T_DATA_1 | read-back word from the node | = |  | I |  |  | #
# pos 50
field T_DATA_2 | output word to the node | = |  | I |  |  | #
# pos 51
field RD_ID_STAT | read-identity status word | = |  | I |  |  | #
# pos 52
field SDO_STAT | SDO status word | = |  | I |  |  | #
# pos 53
field TIMER_T | SDO time-out timer | = |  | I |  |  | #
# pos 54
field STATUS | node record status bits | = |  | I |  |  | #
# pos 55
field INIT_FLAG | step counter 0..3 of the identity/port check | = |  | I |  | (0 3) | #
# pos 56
field DBS_M1_P1 | debug copy of message-1 slip counter port 1 | > |  | I |  |  | #
# pos 57
field DBS_M1_P2 | debug copy of message-1 slip counter port 2 | > |  | I |  |  | #
# pos 58
field CH_1 | channel slot 1: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 59
field IO_DESCR1 | channel 1 description field | : |  | C |  |  | #
# pos 60
field IO_ID1 | channel 1 id field | : |  | C |  |  | #
# pos 61
field CH_2 | channel slot 2: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 62
field IO_DESCR2 | channel 2 description field | : |  | C |  |  | #
# pos 63
field IO_ID2 | channel 2 id field | : |  | C |  |  | #
# pos 64
field CH_3 | channel slot 3: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 65
field IO_DESCR3 | channel 3 description field | : |  | C |  |  | #
# pos 66
field IO_ID3 | channel 3 id field | : |  | C |  |  | #
# pos 67
field CH_4 | channel slot 4: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 68
field IO_DESCR4 | channel 4 description field | : |  | C |  |  | #
# pos 69
field IO_ID4 | channel 4 id field | : |  | C |  |  | #
# pos 70
field CH_5 | channel slot 5: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 71
field IO_DESCR5 | channel 5 description field | : |  | C |  |  | #
# pos 72
field IO_ID5 | channel 5 id field | : |  | C |  |  | #
# pos 73
field CH_6 | channel slot 6: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 74
field IO_DESCR6 | channel 6 description field | : |  | C |  |  | #
# pos 75
field IO_ID6 | channel 6 id field | : |  | C |  |  | #
# pos 76
field CH_7 | channel slot 7: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 77
field IO_DESCR7 | channel 7 description field | : |  | C |  |  | #
# pos 78
field IO_ID7 | channel 7 id field | : |  | C |  |  | #
# pos 79
field CH_8 | channel slot 8: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 80
field IO_DESCR8 | channel 8 description field | : |  | C |  |  | #
# pos 81
field IO_ID8 | channel 8 id field | : |  | C |  |  | #
# pos 82
field CH_9 | channel slot 9: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 83
field IO_DESCR9 | channel 9 description field | : |  | C |  |  | #
# pos 84
field IO_ID9 | channel 9 id field | : |  | C |  |  | #
# pos 85
field CH_10 | channel slot 10: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 86
field IO_DESCR10 | channel 10 description field | : |  | C |  |  | #
# pos 87
field IO_ID10 | channel 10 id field | : |  | C |  |  | #
# pos 88
field CH_11 | channel slot 11: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 89
field IO_DESCR11 | channel 11 description field | : |  | C |  |  | #
# pos 90
field IO_ID11 | channel 11 id field | : |  | C |  |  | #
# pos 91
field CH_12 | channel slot 12: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 92
field IO_DESCR12 | channel 12 description field | : |  | C |  |  | #
# pos 93
field IO_ID12 | channel 12 id field | : |  | C |  |  | #
# pos 94
field CH_13 | channel slot 13: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 95
field IO_DESCR13 | channel 13 description field | : |  | C |  |  | #
# pos 96
field IO_ID13 | channel 13 id field | : |  | C |  |  | #
# pos 97
field CH_14 | channel slot 14: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 98
field IO_DESCR14 | channel 14 description field | : |  | C |  |  | #
# pos 99
field IO_ID14 | channel 14 id field | : |  | C |  |  | #
# pos 100
field CH_15 | channel slot 15: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 101
field IO_DESCR15 | channel 15 description field | : |  | C |  |  | #
# pos 102
field IO_ID15 | channel 15 id field | : |  | C |  |  | #
# pos 103
field CH_16 | channel slot 16: name of an FX_BOUT point block | : |  | %FX_BOUT |  |  | #
# pos 104
field IO_DESCR16 | channel 16 description field | : |  | C |  |  | #
# pos 105
field IO_ID16 | channel 16 id field | : |  | C |  |  | #
state
order node_output
end

template FX_RTD FX_RT_CHAN
description FX Plus CanOpen Channel Block
generator gen_fx_rtd
takes CURVE unquoted
takes CURVE choices "a"
takes OHM_VAL unquoted
takes UNITS unquoted
takes UNITS choices "f"
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20" |  |  | !
# pos 1
field RAW | raw word from the node : bit 15 fault, low 15 bits signed value | = |  | I |  |  | #
# pos 2
field FX_RTD | temperature or resistance; main output named like the template | > |  | A |  |  | #
# pos 3
field CURVE | American or European curve | : |  | "A","E" | "E" |  | #
# pos 4
field OHM_VAL | RTD resistance at 0 deg C | : |  | "200","100" | "100" |  | #
# pos 5
field UNITS | output units | : |  | "ohms","C","F" | "C" |  | #
# pos 6
field OFFSET | offset | < | NTCW | A | 0.0 |  | #
# pos 7
field GAIN | gain | < | NTCW | A | 1.0 |  | #
# pos 8
field LATCH_DLY | latch delay in ms | < | NTCW | A | 0.0 |  | #
# pos 9
field LO_SP | low set point | < | NTCW | A |  |  | #
# pos 10
field LO_LATCH | low latch | > |  | B |  |  | #
# pos 11
field HI_SP | high set point | < | NTCW | A |  |  | #
# pos 12
field HI_LATCH | high latch | > |  | B |  |  | #
# pos 13
field LATCH_OR | high, low or fault | > |  | B |  |  | #
# pos 14
field OVRD | low limit override | < | NTCW | B | FALSE |  | #
# pos 15
field RST | latch reset | < | NTCW | B | FALSE |  | #
# pos 16
field LAG_TAU | lag time constant in s | < | NTCW | A | 0.0 |  | #
# pos 17
field X0 | lag filter state | = |  | A |  |  | #
# pos 18
field X1 | lag filter state | = |  | A |  |  | #
# pos 19
field RSV19 | unnamed position | : | | I | 0 | | #
# pos 20
field LO_DLY | latch delay timer ms | = |  | A |  |  | #
# pos 21
field HI_DLY | latch delay timer ms | = |  | A |  |  | #
# pos 22
field SDO_STAT | pointed to by the node channel-variables table | = |  | I |  |  | #
# pos 23
field FAULT | hardware channel fault | > |  | B |  |  | #
state
end

template FX_RTD_8C FENNIXRT
description FX Plus CanOpen Interface Block
generator gen_fx_rtd_8c
prepass assign_fx_rtd_8c_rate_group rates 1
# pos 0
field ENABLE | node enable | < | NTCW | B | TRUE |  | #
# pos 1
field OP_TMP_1 | start latch, network 1 | = |  | B |  |  | #
# pos 2
field OP_TMP_2 | start latch, network 2 | = |  | B |  |  | #
# pos 3
field PRE_TMP_1 | pre-operational latch, network 1 | = |  | B |  |  | #
# pos 4
field PRE_TMP_2 | pre-operational latch, network 2 | = |  | B |  |  | #
# pos 5
field ENABLED_OK | node configured and started; gate of supervision and ACTIVE | = |  | B |  |  | #
# pos 6
field NODE_ID | required, limits 1..127; node id | < | NTCW | I |  | (1 127) | !
# pos 7
field INIT_PERM | permissive for node initialisation | < | NTCW | B | FALSE |  | #
# pos 8
field NODE_INIT | rising edge starts node initialisation | < | NTCW | B | FALSE |  | #
# pos 9
field INIT_TMP | edge memory of NODE_INIT | = |  | B |  |  | #
# pos 10
field COMM_RST | rising edge resets the communication faults | < | NTCW | B | FALSE |  | #
# pos 11
field COMM_RST_T | edge memory of COMM_RST | = |  | B |  |  | #
# pos 12
field HT_SCAN_RT | limits 100..1000; scan rate ms on a COPEN_NTW | < | NTCW | I | 100 | (100 1000) | #
# pos 13
field SCAN_TMP | scan rate in effect | = |  | I |  |  | #
# pos 14
field ACTIVE | node is active | > |  | B |  |  | #
# pos 15
field COMM_ALM_1 | alarm of network 1 | = |  | B |  |  | #
# pos 16
field COMM_FLT_1 | fault of node port 1 | > |  | B |  |  | #
# pos 17
field COMM_ALM_2 | alarm of network 2 | = |  | B |  |  | #
# pos 18
field COMM_FLT_2 | fault of node port 2 | > |  | B |  |  | #
# pos 19
field COMM_ALM_T |  | = |  | I |  |  | #
# pos 20
field THIS_PORT | wiring code of the port last identified over | = |  | I |  |  | #
# pos 21
field NODE_FLT | node diagnostic bit 0 | > |  | B |  |  | #
# pos 22
field NODE_T_ALM | node diagnostic bit 3 | > |  | B |  |  | #
# pos 23
field DIAG_TIMER | ms since the last diagnostic poll | = |  | I |  |  | #
# pos 24
field NODE_TEMP | node temperature | > |  | I |  |  | #
# pos 25
field NODE_T_EN | enables the temperature poll | < | NTCW | B | FALSE |  | #
# pos 26
field N_T_TIMER | ms since the last temperature poll | = |  | I |  |  | #
# pos 27
field NEW_MSG21 | message 2 on network 1: received flag | = |  | B |  |  | #
# pos 28
field MSG2DRATE1 | message 2 on network 1: filtered interval | = |  | A |  |  | #
# pos 29
field MSG2ODATA1 | message 2 on network 1: ms since last message | = |  | I |  |  | #
# pos 30
field MSG2_O_1_T | message 2 on network 1: supervised age / slip timer | = |  | I |  |  | #
# pos 31
field NEW_MSG22 | message 2 on network 2: received flag | = |  | B |  |  | #
# pos 32
field MSG2DRATE2 | message 2 on network 2: filtered interval | = |  | A |  |  | #
# pos 33
field MSG2ODATA2 | message 2 on network 2: ms since last message | = |  | I |  |  | #
# pos 34
field MSG2_O_2_T | message 2 on network 2: supervised age / slip timer | = |  | I |  |  | #
# pos 35
field NEW_MSG31 | message 3 on network 1: received flag | = |  | B |  |  | #
# pos 36
field MSG3DRATE1 | message 3 on network 1: filtered interval | = |  | A |  |  | #
# pos 37
field MSG3ODATA1 | message 3 on network 1: ms since last message | = |  | I |  |  | #
# pos 38
field MSG3_O_1_T | message 3 on network 1: supervised age / slip timer | = |  | I |  |  | #
# pos 39
field NEW_MSG32 | message 3 on network 2: received flag | = |  | B |  |  | #
# pos 40
field MSG3DRATE2 | message 3 on network 2: filtered interval | = |  | A |  |  | #
# pos 41
field MSG3ODATA2 | message 3 on network 2: ms since last message | = |  | I |  |  | #
# pos 42
field MSG3_O_2_T | message 3 on network 2: supervised age / slip timer | = |  | I |  |  | #
# pos 43
field NEW_MSG_1 | first data message new over either network | > |  | B |  |  | #
# pos 44
field MSG_1_RATE | min interval of RxPDO 2 | > |  | A |  |  | #
# pos 45
field LAST_MSG_1 | min age of RxPDO 2 | > |  | I |  |  | #
# pos 46
field NEW_MSG_2 | second data message over either network | > |  | B |  |  | #
# pos 47
field MSG_2_RATE | min interval of RxPDO 3 | > |  | A |  |  | #
# pos 48
field LAST_MSG_2 | min age of RxPDO 3 | > |  | I |  |  | #
# pos 49
field CFG_FAULT | configuration fault | > |  | B |  |  | #
# pos 50
field ID_FAULT | duplicate node id, node missing or exchanged | > |  | B |  |  | #
# pos 51
field VENDOR_ID | identity | > |  | I |  |  | #
# pos 52
field PART_NUM | identity | > |  | I |  |  | #
# pos 53
field REV_NUM | identity | > |  | I |  |  | #
# pos 54
field SERIAL_NUM | identity | > |  | I |  |  | #
# pos 55
field DEVICE_NM | identity text | > |  | C |  |  | #
# pos 56
field SW_VER | identity text | > |  | C |  |  | #
# pos 57
field NODE_FUNC | node functionality | > |  | I |  |  | #
# pos 58
field T_DATA_1 | message data word | = |  | I |  |  | #
# pos 59
field T_DATA_2 | message data word | = |  | I |  |  | #
# pos 60
field T_DATA_3 | message data word | = |  | I |  |  | #
# pos 61
field T_DATA_4 | message data word | = |  | I |  |  | #
# pos 62
field T_DATA_5 | message data word | = |  | I |  |  | #
# pos 63
field T_DATA_6 | message data word | = |  | I |  |  | #
# pos 64
field RD_ID_STAT | identity read status bits | = |  | I |  |  | #
# pos 65
field SDO_STAT | SDO status bits | = |  | I |  |  | #
# pos 66
field TIMER_T | SDO time-out timer ms | = |  | I |  |  | #
# pos 67
field STATUS | the node CO_FX_PLUS_Status word | = |  | I |  |  | #
# pos 68
field INIT_FLAG | phase of the identity check after a node reset | = |  | I |  | (0 3) | #
# pos 69
field DBS_M1_P1 | slip counter debug copy | > |  | I |  |  | #
# pos 70
field DBS_M2_P1 | slip counter debug copy | > |  | I |  |  | #
# pos 71
field DBS_M1_P2 | slip counter debug copy | > |  | I |  |  | #
# pos 72
field DBS_M2_P2 | slip counter debug copy | > |  | I |  |  | #
# pos 73
field CH_1 | name of the channel 1 FX_RTD point block | : |  | %FX_RTD |  |  | #
# pos 74
field IO_DESCR1 | channel 1 description text | : |  | C |  |  | #
# pos 75
field IO_ID1 | channel 1 identifier text | : |  | C |  |  | #
# pos 76
field CH_2 | name of the channel 2 FX_RTD point block | : |  | %FX_RTD |  |  | #
# pos 77
field IO_DESCR2 | channel 2 description text | : |  | C |  |  | #
# pos 78
field IO_ID2 | channel 2 identifier text | : |  | C |  |  | #
# pos 79
field CH_3 | name of the channel 3 FX_RTD point block | : |  | %FX_RTD |  |  | #
# pos 80
field IO_DESCR3 | channel 3 description text | : |  | C |  |  | #
# pos 81
field IO_ID3 | channel 3 identifier text | : |  | C |  |  | #
# pos 82
field CH_4 | name of the channel 4 FX_RTD point block | : |  | %FX_RTD |  |  | #
# pos 83
field IO_DESCR4 | channel 4 description text | : |  | C |  |  | #
# pos 84
field IO_ID4 | channel 4 identifier text | : |  | C |  |  | #
# pos 85
field CH_5 | name of the channel 5 FX_RTD point block | : |  | %FX_RTD |  |  | #
# pos 86
field IO_DESCR5 | channel 5 description text | : |  | C |  |  | #
# pos 87
field IO_ID5 | channel 5 identifier text | : |  | C |  |  | #
# pos 88
field CH_6 | name of the channel 6 FX_RTD point block | : |  | %FX_RTD |  |  | #
# pos 89
field IO_DESCR6 | channel 6 description text | : |  | C |  |  | #
# pos 90
field IO_ID6 | channel 6 identifier text | : |  | C |  |  | #
# pos 91
field CH_7 | name of the channel 7 FX_RTD point block | : |  | %FX_RTD |  |  | #
# pos 92
field IO_DESCR7 | channel 7 description text | : |  | C |  |  | #
# pos 93
field IO_ID7 | channel 7 identifier text | : |  | C |  |  | #
# pos 94
field CH_8 | name of the channel 8 FX_RTD point block | : |  | %FX_RTD |  |  | #
# pos 95
field IO_DESCR8 | channel 8 description text | : |  | C |  |  | #
# pos 96
field IO_ID8 | channel 8 identifier text | : |  | C |  |  | #
state
end

template FX_TC FX_RT_CHAN
description FX Plus CanOpen Channel Block
generator gen_fx_tc
takes CJ_SELECT names ON_DEVICE REMOTE
takes TC_TYPE unquoted
takes TC_TYPE any_case
takes UNITS unquoted
takes UNITS choices "f"
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20" |  |  | !
# pos 1
field RAW | raw channel word from node ; then the signed value | = |  | I |  |  | #
# pos 2
field FX_TC | main output: temperature or mV after offset and gain; fail-to value on failure | > |  | A |  |  | #
# pos 3
field FX_CJ | cold-junction temperature output | > |  | A |  |  | #
# pos 4
field CJ_RAW | raw cold-junction value from node | = |  | I |  |  | #
# pos 5
field TC_TYPE | thermocouple type | : |  | "T","S","R","N","K","J","E","B" |  |  | #
# pos 6
field UNITS | units; mV selects millivolt scaling | : |  | "mV","C","F" | C |  | #
# pos 7
field CJ_SELECT | cold-junction source: ON_DEVICE or REMOTE | : |  | I |  |  | #
# pos 8
field REMOTE_CJ | remote cold-junction temperature input | < | NTCW | A |  |  | #
# pos 9
field OFFSET | offset added to FX_TC | < | NTCW | A | 0.0 |  | #
# pos 10
field GAIN | gain applied to FX_TC | < | NTCW | A | 1.0 |  | #
# pos 11
field LATCH_DLY | latch delay in ms | < | NTCW | A | 0.0 |  | #
# pos 12
field LO_SP | low latch setpoint | < | NTCW | A |  |  | #
# pos 13
field LO_LATCH | low latching limit alarm | > |  | B |  |  | #
# pos 14
field HI_SP | high latch setpoint | < | NTCW | A |  |  | #
# pos 15
field HI_LATCH | high latching limit alarm | > |  | B |  |  | #
# pos 16
field LATCH_OR | HI_LATCH or LO_LATCH or FAULT | > |  | B |  |  | #
# pos 17
field OVRD | override: suppresses the low latch | < | NTCW | B | FALSE |  | #
# pos 18
field RST | latch reset | < | NTCW | B | FALSE |  | #
# pos 19
field LO_DLY | low latch delay accumulator | = |  | A |  |  | #
# pos 20
field HI_DLY | high latch delay accumulator | = |  | A |  |  | #
# pos 21
field SDO_STAT | channel configuration SDO status word | = |  | I |  |  | #
# pos 22
field FAULT | channel fault | > |  | B |  |  | #
state
end

template FX_TC_8C FENNIXRT
description FX Plus CanOpen Interface Block
generator gen_fx_tc_8c
takes FAIL_MODE unquoted
prepass assign_fx_tc_8c_rate_group rates 2
# pos 0
field ENABLE | node enable input; its rising edge starts the node in chassis task and RT reset code | < | NTCW | B |  |  | #
# pos 1
field OP_TMP_1 | edge memory: node started on port 1; cleared on comm reset and node init | = |  | B |  |  | #
# pos 2
field OP_TMP_2 | edge memory: node started on port 2; cleared on comm reset and node init | = |  | B |  |  | #
# pos 3
field PRE_TMP_1 | arm flag for port 1 | = |  | B |  |  | #
# pos 4
field PRE_TMP_2 | arm flag for port 2 | = |  | B |  |  | #
# pos 5
field ENABLED_OK | node put operational; gate of receive-message time-out supervision | = |  | B |  |  | #
# pos 6
field NODE_ID | CANopen node id 1..127, required; copied into <cn>_NODE_ID; may be constant, tunable or connected | < | NTCW | I |  | (1 127) | !
# pos 7
field INIT_PERM | node initialisation permissive | < | NTCW | B | FALSE |  | #
# pos 8
field NODE_INIT | rising-edge trigger of node initialisation | < | NTCW | B |  |  | #
# pos 9
field INIT_TMP | edge memory of NODE_INIT | = |  | B |  |  | #
# pos 10
field COMM_RST | rising-edge communication-fault reset | < | NTCW | B |  |  | #
# pos 11
field COMM_RST_T | edge memory of COMM_RST | = |  | B |  |  | #
# pos 12
field HT_SCAN_RT | scan rate on a COPEN_NTW, range 100..1000, cut to a multiple of 100; warning if connected on RT_CAN_ | < | NTCW | I | 100 | (100 1000) | #
# pos 13
field SCAN_TMP | copy of the clamped scan rate | = |  | I |  |  | #
# pos 14
field FAIL_MODE | failure mode; HIGH gives node type code 3, else 2; selects fail-to end in FX_TC points | : |  | "LOW","HIGH" | LOW |  | #
# pos 15
field ACTIVE | node is active | > |  | B |  |  | #
# pos 16
field COMM_ALM_1 | communication alarm on controller port 1 | = |  | B |  |  | #
# pos 17
field COMM_FLT_1 | communication fault of node port 1 | > |  | B |  |  | #
# pos 18
field COMM_ALM_2 | communication alarm on controller port 2 | = |  | B |  |  | #
# pos 19
field COMM_FLT_2 | communication fault of node port 2 | > |  | B |  |  | #
# pos 20
field RSV20 | unnamed position | : | | I | 0 | | #
# pos 21
field THIS_PORT | port pairing code | = |  | I |  |  | #
# pos 22
field NODE_FLT | node fault = bit 0x1 of the node diagnostic byte | > |  | B |  |  | #
# pos 23
field NODE_T_ALM | node temperature alarm = bit 0x8 of the diagnostic byte | > |  | B |  |  | #
# pos 24
field DIAG_TIMER | diagnostic request timer | = |  | I |  |  | #
# pos 25
field CJ_TIMER | cold-junction request timer | = |  | I |  |  | #
# pos 26
field NODE_TEMP | node temperature, deg C | > |  | I |  |  | #
# pos 27
field NODE_T_EN | enable of the node temperature request | < | NTCW | B |  |  | #
# pos 28
field N_T_TIMER | node temperature request timer | = |  | I |  |  | #
# pos 29
field NEW_MSG11 | new-message flag of message 1 on port 1 | = |  | B |  |  | #
# pos 30
field MSG1DRATE1 | running average interval of message 1 on port 1 | = |  | A |  |  | #
# pos 31
field MSG1ODATA1 | ms since last message 1 on port 1 | = |  | I |  |  | #
# pos 32
field MSG1_O_1_T | time-out counter of message 1 on port 1 | = |  | I |  |  | #
# pos 33
field NEW_MSG12 | new-message flag of message 1 on port 2 | = |  | B |  |  | #
# pos 34
field MSG1DRATE2 | running average interval of message 1 on port 2 | = |  | A |  |  | #
# pos 35
field MSG1ODATA2 | ms since last message 1 on port 2 | = |  | I |  |  | #
# pos 36
field MSG1_O_2_T | time-out counter of message 1 on port 2 | = |  | I |  |  | #
# pos 37
field NEW_MSG21 | new-message flag of message 2 on port 1 | = |  | B |  |  | #
# pos 38
field MSG2DRATE1 | running average interval of message 2 on port 1 | = |  | A |  |  | #
# pos 39
field MSG2ODATA1 | ms since last message 2 on port 1 | = |  | I |  |  | #
# pos 40
field MSG2_O_1_T | time-out counter of message 2 on port 1 | = |  | I |  |  | #
# pos 41
field NEW_MSG22 | new-message flag of message 2 on port 2 | = |  | B |  |  | #
# pos 42
field MSG2DRATE2 | running average interval of message 2 on port 2 | = |  | A |  |  | #
# pos 43
field MSG2ODATA2 | ms since last message 2 on port 2 | = |  | I |  |  | #
# pos 44
field MSG2_O_2_T | time-out counter of message 2 on port 2 | = |  | I |  |  | #
# pos 45
field NEW_MSG31 | new-message flag of message 3 on port 1 | = |  | B |  |  | #
# pos 46
field MSG3DRATE1 | running average interval of message 3 on port 1 | = |  | A |  |  | #
# pos 47
field MSG3ODATA1 | ms since last message 3 on port 1 | = |  | I |  |  | #
# pos 48
field MSG3_O_1_T | time-out counter of message 3 on port 1 | = |  | I |  |  | #
# pos 49
field NEW_MSG32 | new-message flag of message 3 on port 2 | = |  | B |  |  | #
# pos 50
field MSG3DRATE2 | running average interval of message 3 on port 2 | = |  | A |  |  | #
# pos 51
field MSG3ODATA2 | ms since last message 3 on port 2 | = |  | I |  |  | #
# pos 52
field MSG3_O_2_T | time-out counter of message 3 on port 2 | = |  | I |  |  | #
# pos 53
field NEW_MSG_1 | combined new-message flag of message 2 | > |  | B |  |  | #
# pos 54
field MSG_1_RATE | combined interval of message 2 = min of ports | > |  | A |  |  | #
# pos 55
field LAST_MSG_1 | ms since message 2 = min of ports | > |  | I |  |  | #
# pos 56
field NEW_MSG_2 | combined new-message flag of message 3 | > |  | B |  |  | #
# pos 57
field MSG_2_RATE | combined interval of message 3 | > |  | A |  |  | #
# pos 58
field LAST_MSG_2 | ms since message 3 | > |  | I |  |  | #
# pos 59
field CFG_FAULT | configuration fault | > |  | B |  |  | #
# pos 60
field ID_FAULT | identity fault; template description in two lines "Duplicate Node ID or ID" / "not found on the netw | > |  | B |  |  | #
# pos 61
field VENDOR_ID | node identity: vendor id | > |  | I |  |  | #
# pos 62
field PART_NUM | node identity: product code | > |  | I |  |  | #
# pos 63
field REV_NUM | node identity: revision number | > |  | I |  |  | #
# pos 64
field SERIAL_NUM | node identity: serial number | > |  | I |  |  | #
# pos 65
field DEVICE_NM | node device name | > |  | C |  |  | #
# pos 66
field SW_VER | node software version | > |  | C |  |  | #
# pos 67
field NODE_FUNC | node functionality | > |  | I |  |  | #
# pos 68
field T_DATA_1 | receive data word 1 | = |  | I |  | (3 6) | #
# pos 69
field T_DATA_2 | receive data word 2 | = |  | I |  | (3 6) | #
# pos 70
field T_DATA_3 | receive data word 3 | = |  | I |  | (3 6) | #
# pos 71
field T_DATA_4 | receive data word 4 | = |  | I |  | (3 6) | #
# pos 72
field T_DATA_5 | receive data word 5 | = |  | I |  | (3 6) | #
# pos 73
field T_DATA_6 | receive data word 6 | = |  | I |  | (3 6) | #
# pos 74
field RD_ID_STAT | read-identity status word | = |  | I |  |  | #
# pos 75
field SDO_STAT | SDO status word | = |  | I |  |  | #
# pos 76
field TIMER_T | SDO time-out timer | = |  | I |  |  | #
# pos 77
field STATUS | node record status bits | = |  | I |  |  | #
# pos 78
field INIT_FLAG | step counter 0..3 of the identity/port check | = |  | I |  | (0 3) | #
# pos 79
field DBS_M1_P1 | debug copy of PDO slip counter msg 2 port 1 | > |  | I |  |  | #
# pos 80
field DBS_M2_P1 | debug copy of PDO slip counter msg 3 port 1 | > |  | I |  |  | #
# pos 81
field DBS_M1_P2 | debug copy of PDO slip counter msg 2 port 2 | > |  | I |  |  | #
# pos 82
field DBS_M2_P2 | debug copy of PDO slip counter msg 3 port 2 | > |  | I |  |  | #
# pos 83
field CH_1 | channel slot 1: name of an FX_TC point block | : |  | C |  |  | #
# pos 84
field IO_DESCR1 | channel 1 description field | : |  | C |  |  | #
# pos 85
field IO_ID1 | channel 1 id field | : |  | C |  |  | #
# pos 86
field CH_2 | channel slot 2: name of an FX_TC point block | : |  | C |  |  | #
# pos 87
field IO_DESCR2 | channel 2 description field | : |  | C |  |  | #
# pos 88
field IO_ID2 | channel 2 id field | : |  | C |  |  | #
# pos 89
field CH_3 | channel slot 3: name of an FX_TC point block | : |  | C |  |  | #
# pos 90
field IO_DESCR3 | channel 3 description field | : |  | C |  |  | #
# pos 91
field IO_ID3 | channel 3 id field | : |  | C |  |  | #
# pos 92
field CH_4 | channel slot 4: name of an FX_TC point block | : |  | C |  |  | #
# pos 93
field IO_DESCR4 | channel 4 description field | : |  | C |  |  | #
# pos 94
field IO_ID4 | channel 4 id field | : |  | C |  |  | #
# pos 95
field CH_5 | channel slot 5: name of an FX_TC point block | : |  | C |  |  | #
# pos 96
field IO_DESCR5 | channel 5 description field | : |  | C |  |  | #
# pos 97
field IO_ID5 | channel 5 id field | : |  | C |  |  | #
# pos 98
field CH_6 | channel slot 6: name of an FX_TC point block | : |  | C |  |  | #
# pos 99
field IO_DESCR6 | channel 6 description field | : |  | C |  |  | #
# pos 100
field IO_ID6 | channel 6 id field | : |  | C |  |  | #
# pos 101
field CH_7 | channel slot 7: name of an FX_TC point block | : |  | C |  |  | #
# pos 102
field IO_DESCR7 | channel 7 description field | : |  | C |  |  | #
# pos 103
field IO_ID7 | channel 7 id field | : |  | C |  |  | #
# pos 104
field CH_8 | channel slot 8: name of an FX_TC point block | : |  | C |  |  | #
# pos 105
field IO_DESCR8 | channel 8 description field | : |  | C |  |  | #
# pos 106
field IO_ID8 | channel 8 id field | : |  | C |  |  | #
state
end

template GDX_A IFACE
description Global Data Analog Value
# pos 0
field GDX_A | zeroed by GDX_CON | > |  | A |  |  | #
end

template GDX_CON IFACE
description Global Data Consumer
generator gdx_con
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
group RPTp |  | | | | | | | 1 | 9
  field PORT_ | port; must be connected to the port output of a UDP_P block | < | NTCW | I |  |  | #
  field P_ID_1_ | producer ID number 1 | < | NTCW | I |  |  | #
  field P_ID_2_ | producer ID number 2 | < | NTCW | I |  |  | #
  field P_ID_3_ | producer ID number 3 | < | NTCW | I |  |  | #
  field P_ID_4_ | producer ID number 4 | < | NTCW | I |  |  | #
  field EXC_NUM_ | exchange ID | < | NTCW | I |  |  | #
  field MCAST_NO_ | multicast group number | < | NTCW | I | 0 |  | #
  field MCAST_T_ | copy of unconnected MCAST_NO_ | = |  | I |  |  | #
  field MCAST_P_ | multicast Ethernet port | < | NTCW | I | 1 |  | #
  field MCAST_O_ | copy of unconnected MCAST_P_ | = |  | I |  |  | #
  field MCAST_H_ | multicast host value | = |  | I |  |  | #
  field UPDATE_T_ | time of the last packet | > |  | T |  |  | #
  field TIME_OUT_ | time-out in ms | < | NTCW | I | 100 |  | #
  field LNK_ERR_ | link error | > |  | B |  |  | #
  field STATUS_ | consumer status | > |  | I |  |  | #
  field ENABLE_ | enable writes | < | NTCW | B | TRUE |  | #
  field TEXC_NUM_ | copy of unconnected EXC_NUM_ | = |  | I |  |  | #
  field TTME_OUT_ | copy of unconnected TIME_OUT_ | = |  | I |  |  | #
  field T_ENABLE_ | copy of unconnected ENABLE_ | = |  | B |  |  | #
  field TP_ID_1_ | copy of unconnected P_ID_1_ | = |  | I |  |  | #
  field TP_ID_2_ | copy of P_ID_2_ | = |  | I |  |  | #
  field TP_ID_3_ | copy of P_ID_3_ | = |  | I |  |  | #
  field TP_ID_4_ | copy of P_ID_4_ | = |  | I |  |  | #
endgroup
# pos 2
field DLY_TIME | delay before the values are zeroed | < | NTCW | A | 0.0 |  | #
# pos 3
group RPT |  | | | | | | | 1 | 1700
  field GDX_C_ | name of a GDX_A or GDX_I block | : |  | C |  |  | #
endgroup
# pos 4
field TDLY_TIME | the delay accumulator | = |  | A |  |  | #
end

template GDX_I IFACE
description Global Data Integer Value
# pos 0
field GDX_I |  | > |  | I |  |  | #
end

template GDX_PROD IFACE
description Global Data Producer
generator gdx_prod
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
group RPTp |  | | | | | | | 1 | 5
  field PORT_ | port | < | NTCW | I |  |  | #
  field TTL_ | multicast time to live | : |  | I | 1 |  | #
  field P_ID_1_ | producer ID number 1 | < | NTCW | I |  |  | #
  field P_ID_2_ | producer ID number 2 | < | NTCW | I |  |  | #
  field P_ID_3_ | producer ID number 3 | < | NTCW | I |  |  | #
  field P_ID_4_ | producer ID number 4 | < | NTCW | I |  |  | #
  field EXC_NUM_ | exchange ID | < | NTCW | I |  |  | #
  field P_IP_1_ | consumer IP address octet 1 | < | NTCW | I |  |  | #
  field P_IP_2_ | consumer IP address octet 2 | < | NTCW | I |  |  | #
  field P_IP_3_ | consumer IP address octet 3 | < | NTCW | I |  |  | #
  field P_IP_4_ | consumer IP address octet 4 | < | NTCW | I |  |  | #
  field MCAST_P_ | multicast port | < | NTCW | I | 1 |  | #
  field MCAST_O_ | copy of unconnected MCAST_P_ | = |  | I |  |  | #
  field MCAST_H_ | multicast host value | = |  | I |  |  | #
  field TEXC_NUM_ | copy of EXC_NUM_ | = |  | I |  |  | #
  field TP_IP_1_ | copy of P_IP_1_ | = |  | I |  |  | #
  field TP_IP_2_ | copy of P_IP_2_ | = |  | I |  |  | #
  field TP_IP_3_ | copy of P_IP_3_ | = |  | I |  |  | #
  field TP_IP_4_ | copy of P_IP_4_ | = |  | I |  |  | #
  field TP_ID_1_ | copy of P_ID_1_ | = |  | I |  |  | #
  field TP_ID_2_ | copy of P_ID_2_ | = |  | I |  |  | #
  field TP_ID_3_ | copy of P_ID_3_ | = |  | I |  |  | #
  field TP_ID_4_ | copy of P_ID_4_ | = |  | I |  |  | #
  field T_TTL_ | copy of unconnected TTL_ | = |  | I |  |  | #
  field T2_TTL_ | second TTL value passed to GDXCreateProducer | = |  | I |  |  | #
endgroup
# pos 3
field XFER_RATE | transfer period in ms | < | NTCW | I | 1 |  | #
# pos 4
field REAL_TIME | real-time input | < | NTCW | T |  |  | #
# pos 5
group RPT |  | | | | | | | 1 | 1700
  field GDX_P_ | the value to send ; producer type letter A or I, B refused | < | N | S |  |  | #
endgroup
# pos 6
field TXFER_RATE | copy of an unconnected XFER_RATE | = |  | I |  |  | #
end

template HMI_ENUM IFACE
description HMI Enumerated Point
# pos 0
field H_MSG | help/description text | : |  | C |  |  | #
# pos 1
field RD_SEC | read security level | : |  | I |  |  | #
# pos 2
field WR_SEC | write security level | : |  | I |  |  | #
# pos 3
field VAR | input fed by an integer or boolean value | < | NTCW | B |  |  | #
# pos 4
group RPTnmspace | Namespace | | | | | | | 0 | 9999
  field NMSPACE_ | namespace name | : | | C | | | #
endgroup
# pos 5
field ORDER | order number | : |  | I |  |  | #
# pos 6
group RPT |  | | | | | | | 1 | 99
  field MSG_ | enumeration text j | : |  | C |  |  | #
endgroup
# pos 7
field DFLT_MSG | default text, the Else of the enumeration | : |  | C |  |  | #
string_tunable
end

template HMI_PT IFACE
description HMI Point
# pos 0
field H_MSG | help/description text of the items | : |  | C |  |  | #
# pos 1
field UNITS | units text | : |  | C |  |  | #
# pos 2
field RD_SEC | read security level ; empty -> hmi_read_level; must be <= WR_SEC | : |  | I |  |  | #
# pos 3
field WR_SEC | write security level ; empty -> hmi_write_level | : |  | I |  |  | #
# pos 4
field VAR | input fed by the displayed value; point reference = reference of the feeding field | < | N | C |  |  | #
# pos 5
group RPTnmspace | Namespace | | | | | | | 0 | 9999
  field NMSPACE_ | namespace name | : | | C | | | #
endgroup
# pos 6
field MIN_VAL | display minimum | : |  | A | -9E20 |  | #
# pos 7
field MAX_VAL | display maximum | : |  | A | 9E20 |  | #
# pos 8
field ORDER | order number ; 0 unordered | : |  | I |  |  | #
end

template INTERFACE IFACE
description Human Interface
generator none
# pos 0
field LL_BLK |  | : |  | C |  |  | #
# pos 1
group RPT |  | | | | | | | 1 | 9999
  field S_PORT_ | input connected to a port block's device number; each connected one adds a service task and screen-r | < | NTCW | I |  |  | #
endgroup
state
end

template LL_VALUES IFACE
description Ladder Logic Values Block
prepass check_ll_values_unique programs 1
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "LL" | "LL" |  | !
# pos 1
field USE_PORT_2 | boolean parameter: use PORT_2 too | : |  | B | FALSE |  | #
# pos 2
field PORT_1 | port input: ladder-logic download port 1 | < | NTCW | I |  |  | #
# pos 3
field PORT_2 | port input, required when USE_PORT_2 is TRUE | < | NTCW | I |  |  | !
# pos 4
field COMM_ERR | output | > |  | B |  |  | #
# pos 5
field RUNNING | output | > |  | B |  |  | #
# pos 6
field ERR_NUM_1 | output | > |  | I |  |  | #
# pos 7
field ERR_NUM_2 | output | > |  | I |  |  | #
# pos 8
field RST | boolean input | < | NTCW | B | FALSE |  | #
# pos 9
field AUTO_START | boolean parameter: interpreter starts at power-up | : |  | B | FALSE |  | #
# pos 10
field NUM_RUNGS | integer parameter: max. rungs per time slice | : |  | I | 10000 |  | #
# pos 11
field MEM_SIZE | program bank size: 640K 0xA0000, 1.28MEG 0x140000, 2.45MEG 0x280000 ; compared without quotes | : |  | "2.45MEG","1.28MEG","640K" | "640K" |  | #
# pos 12
field LL_B_CNT | size of ladder array ll_b ; read with rc_value, truncated | : |  | I | 500 |  | #
# pos 13
field LL_R_CNT | size of ladder array ll_r ; read with rc_value, truncated | : |  | I | 500 |  | #
# pos 14
field LL_I_CNT | size of ladder array ll_i ; read with rc_value, truncated | : |  | I | 200 |  | #
# pos 15
field LL_T_CNT | size of ladder array ll_t ; read with rc_value, truncated | : |  | I | 100 |  | #
# pos 16
field LL_C_CNT | size of ladder array ll_c ; read with rc_value, truncated | : |  | I | 100 |  | #
# pos 17
group RPTb | a comment and an output: values ladder logic writes into mw_ | | | | | | | 1 | 9999
  field B_C_ | comment | : | | C | | | #
  field MW_B_ | the output member ; stored in mw_ arrays | > |  | B |  |  | #
endgroup
# pos 18
group RPTr | a comment and an output | | | | | | | 1 | 9999
  field R_C_ | comment | : | | C | | | #
  field MW_R_ | the output member | > |  | A |  |  | #
endgroup
# pos 19
group RPTi | a comment and an output | | | | | | | 1 | 9999
  field I_C_ | comment | : | | C | | | #
  field MW_I_ | the output member | > |  | I |  |  | #
endgroup
memory_words MW_R_ MW_I_ MW_B_
takes MEM_SIZE unquoted
end

template MANCAL_AI IFACE
description Manual Calibration Analog Input
generator gen_mancal_ai
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field IN | raw value | < | NTCW | A |  |  | #
# pos 3
field CHAN_NUM | calibration pair index, template range 0 to 150 | < | NTCW | I |  |  | #
# pos 4
field M | gain | > |  | A |  |  | #
# pos 5
field B | offset | > |  | A |  |  | #
# pos 6
field ERR |  | > |  | B |  |  | #
# pos 7
field LOW | at the low point | < | NTCW | B |  |  | #
# pos 8
field HIGH | at the high point | < | NTCW | B |  |  | #
# pos 9
field CAL | compute and store | < | NTCW | B |  |  | #
# pos 10
field RESET | reset M to 1 and B to 0 | < | NTCW | B |  |  | #
# pos 11
field LOW_PT | expected value at the low point | < | NTCW | A |  |  | #
# pos 12
field HIGH_PT | expected value at the high point | < | NTCW | A |  |  | #
# pos 13
field LASTHX1 | last filtered high value 1 | = |  | A |  |  | #
# pos 14
field LASTHX2 | last filtered high value 2 | = |  | A |  |  | #
# pos 15
field HIGH_X | raw value at the high point | = |  | A |  |  | #
# pos 16
field LOW_X | raw value at the low point | = |  | A |  |  | #
# pos 17
field LASTLX1 | last filtered low value 1 | = |  | A |  |  | #
# pos 18
field LASTLX2 | last filtered low value 2 | = |  | A |  |  | #
# pos 19
field LOW_READ | low point captured | = |  | B |  |  | #
# pos 20
field HIGH_READ | high point captured | = |  | B |  |  | #
end

template MANCAL_AO IFACE
description Manual Calibration Analog Output
generator gen_mancal_ao
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field MANCAL_AO | output, copy of IN | > |  | A |  |  | #
# pos 3
field IN | raw value | < | NTCW | A |  |  | #
# pos 4
field CHAN_NUM | calibration pair index, template range 0 to 150 | < | NTCW | I |  |  | #
# pos 5
field M | gain | > |  | A |  |  | #
# pos 6
field B | offset | > |  | A |  |  | #
# pos 7
field ERR |  | > |  | B |  |  | #
# pos 8
field LOW | at the low point | < | NTCW | B |  |  | #
# pos 9
field HIGH | at the high point | < | NTCW | B |  |  | #
# pos 10
field CAL | compute and store | < | NTCW | B |  |  | #
# pos 11
field RESET | reset M to 1 and B to 0 | < | NTCW | B |  |  | #
# pos 12
field LOW_PT | expected value at the low point | < | NTCW | A |  |  | #
# pos 13
field HIGH_PT | expected value at the high point | < | NTCW | A |  |  | #
# pos 14
field HIGH_X | raw value at the high point | = |  | A |  |  | #
# pos 15
field LOW_X | raw value at the low point | = |  | A |  |  | #
# pos 16
field LOW_READ | low point captured | = |  | B |  |  | #
# pos 17
field HIGH_READ | high point captured | = |  | B |  |  | #
end

template MESSAGEOUT COMM
description Character String Output
generator gen_messageout both
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field PORT_SEL | boolean input: selects T_PORT when TRUE; no enable input on this block | < | NTCW | B | FALSE |  | #
# pos 2
field P_TEMP | computed copy of PORT_SEL for the task | = |  | B |  |  | #
# pos 3
field F_PORT | as for DATA_OUT: "False Port Name", device number of a port block | < | NTCW | I |  |  | #
# pos 4
field T_PORT | as for DATA_OUT: "True Port Name" | < | NTCW | I |  |  | #
# pos 5
group RPT |  | | | | | | | 1 | 9999
  field STR_ |  | : |  | C |  |  | #
  field CTRL_ |  | < | NTCW | B |  |  | #
  field RST_ |  | < | NTCW | B |  |  | #
  field OK_RST_ |  | = |  | B |  |  | #
  field RST_T_ |  | = |  | B |  |  | #
  field CTRL_D_ |  | = |  | I |  |  | #
  field RST_D_ |  | = |  | I |  |  | #
endgroup
end

template MOD232PORT PORT
description Modbus RS232 Serial Port
generator blk_sio::gen_mod232port both
# pos 0
field MOD232PORT | main output named like the template: port number; start-up sets it to the device number n | > |  | I |  |  | #
# pos 1
field P_STATUS | port status output; set to 1 at start-up; devtab dvstatus = its address | > |  | I |  |  | #
# pos 2
field FAULT | fault output; devtab dvfault = its address | > |  | B |  |  | #
# pos 3
field BAUD | parameter input ; codes 1=110, 2=300, 3=600, 4=1200, 5=1800, 6=2400, 7=4800, 8=9600, 9=19200, 10=384 | < | NTCW | I |  |  | #
# pos 4
field STOP | parameter input ; codes 1=1, 2=2, 3=1.5 | < | NTCW | I |  |  | #
# pos 5
field PARITY | parameter input ; codes 1=off, 2=odd, 3=even | < | NTCW | I |  |  | #
# pos 6
field RAW | computed; value text overwritten by the generator with the device number in decimal | = |  | C |  |  | #
# pos 7
field STATUS | holds as decimal text the device type code written at registration by the CPU board generator | = |  | C |  |  | #
end

template MODBUS_M COMM
description Modbus Master
generator gen_modbus_m both
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field SCAN_RATE | "Scan Rate in Sec": table cycle time | : |  | A |  |  | #
# pos 2
field USE_PORT_2 | "TRUE to use 2 ports" | : |  | B | FALSE |  | #
# pos 3
field PORT_1 | first port: connected to a port block output | < | NTCW | I |  |  | #
# pos 4
field PORT_2 | second port, required when USE_PORT_2 is TRUE; must differ from PORT_1 | < | NTCW | I |  |  | !
# pos 5
field ASCII_RTU | protocol: 1 = ASCII, 2 = RTU | < | NTCW | I |  |  | #
# pos 6
field RXTX_DLY | min. delay in ms between receive and next transmit ; connected gives a warning | < | NTCW | I | 0 |  | #
# pos 7
field RXTX_DLY_T | computed | = |  | I |  |  | #
# pos 8
field M_RST | "Master Except Reset": clears the exception outputs of every slave | < | NTCW | B | FALSE |  | #
# pos 9
group RPT |  | | | | | | | 1 | 32767
  field S_ADD_ |  | < | NTCW | I |  |  | #
  field S_IP_1_ |  | < | NTCW | I | 0 |  | #
  field S_IP_2_ |  | < | NTCW | I | 0 |  | #
  field S_IP_3_ |  | < | NTCW | I | 0 |  | #
  field S_IP_4_ |  | < | NTCW | I | 0 |  | #
  field S_PORT_ |  | < | NTCW | I | 0 |  | #
  field S_ADD_T_ |  | = |  | I |  |  | #
  field I_MOD_ |  | < | NTCW | B |  |  | #
  field E_RST_ |  | < | NTCW | B |  |  | #
  field TIMEOUT_ |  | : |  | A | 1.5 |  | #
  field TO_TEMP_ |  | = |  | I |  |  | #
  field E_NUM_1_ |  | > |  | I |  |  | #
  field E_ERR_1_ |  | > |  | B |  |  | #
  field L_ERR_1_ |  | > |  | B |  |  | #
  field E_NUM_2_ |  | > |  | I |  |  | #
  field E_ERR_2_ |  | > |  | B |  |  | #
  field L_ERR_2_ |  | > |  | B |  |  | #
  field BW_ADD_ | range used when given | : |  | I |  |  | #
  group RPTbw |  | | | | | | | 1 | 9999
    field BW_C_ | nested member 0 : comment | : |  | C |  |  | #
    field BW_V_ | nested member 1: boolean input written to the slave coil | < | NTCW | B |  |  | #
  endgroup
  field BR_F_CODE_ |  | : |  | I | 2 |  | #
  field BR_ADD_ |  | : |  | I |  |  | #
  group RPTbr |  | | | | | | | 1 | 9999
    field BR_C_ | nested member 0 : comment | : |  | C |  |  | #
    field BR_V_ | nested member 1: boolean output | > |  | B |  |  | #
    field BR_D_ | nested member 2: default when link lost or I_MOD_ | < | NTCW | B | FALSE |  | #
    field BR_NA_ | nested member 3: computed | = |  | C |  |  | #
  endgroup
  field AR_F_CODE_ |  | : |  | I | 4 |  | #
  field AR_ADD_ |  | : |  | I |  |  | #
  group RPTar |  | | | | | | | 1 | 9999
    field AR_C_ | nested member 0 : comment | : |  | C |  |  | #
    field AR_V_ | nested member 1: real output | > |  | A |  |  | #
    field AR_M_ | nested member 2: multiplier | < | NTCW | A | 1.0 |  | #
    field AR_D_ | nested member 3: default | < | NTCW | A | 0.0 |  | #
  endgroup
  field AW_ADD_ |  | : |  | I |  |  | #
  group RPTaw |  | | | | | | | 1 | 9999
    field AW_C_ | nested member 0 : comment | : |  | C |  |  | #
    field AW_V_ | nested member 1: real input written to the slave register | < | NTCW | A |  |  | #
    field AW_M_ | nested member 2: multiplier | < | NTCW | A | 1.0 |  | #
    field AW_NA_ | nested member 3: computed | = |  | C |  |  | #
  endgroup
endgroup
# pos 10
field RG_TIME | ms since the current table cycle began; advanced every pass, reset by the polling task | = |  | I |  |  | #
# pos 11
field TAB_CYCLE | SCAN_RATE in ms: shortest duration of one pass through the table | = |  | I |  |  | #
# pos 12
field ERR_NUM_1 | per-slave scratch: error number of port 1 | = |  | I |  |  | #
# pos 13
field LINK_ERR_1 | per-slave scratch: link error of port 1 | = |  | B |  |  | #
# pos 14
field ERR_NUM_2 | per-slave scratch: error number of port 2 | = |  | I |  |  | #
# pos 15
field LINK_ERR_2 | per-slave scratch: link error of port 2 | = |  | B |  |  | #
state
end

template MODBUS_S COMM
description Modbus Slave
generator gen_modbus_s both
takes PORT_ storage mr_i dn_i up_i mw_i
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field RST | "Exception Reset": while TRUE clears E_CNT_, EX_ERR_, ERR_NUM_ of every port | < | NTCW | B |  |  | #
# pos 2
field INIT_MOD | "Init MODBUS Values": while TRUE the arrays are loaded with the default values | < | NTCW | B |  |  | #
# pos 3
group RPTp |  | | | | | | | 1 | 9
  field PORT_ | value text must start mr_i[/dn_i[/up_i[/mw_i[ | < | NTCW | I |  |  | #
  field TIME_OUT_ |  | : |  | A |  |  | #
  field ASC_RTU_ |  | < | NTCW | I |  |  | #
  field RXTX_DLY_ | connected gives a warning, not applied | < | NTCW | I | 0 |  | #
  field RXTX_T_ |  | = |  | I |  |  | #
  field NET_ADDR_ |  | < | NTCW | I |  |  | #
  field BW_EN_ |  | < | NTCW | B | TRUE |  | #
  field AW_EN_ |  | < | NTCW | B | TRUE |  | #
  field LNK_ERR_ |  | > |  | B |  |  | #
  field EX_ERR_ |  | > |  | B |  |  | #
  field ERR_PCT_ |  | > |  | A |  |  | #
  field ERR_NUM_ |  | > |  | I |  |  | #
  field NET_TEMP_ |  | = |  | I |  |  | #
  field E_CNT_ |  | = |  | I |  |  | #
  field T_CNT_ |  | = |  | I |  |  | #
  field E_SAV_ |  | = |  | I |  |  | #
  field T_SAV_ |  | = |  | I |  |  | #
  field RG_CNT_ |  | = |  | A |  |  | #
  field BWEN_TMP_ |  | = |  | B |  |  | #
  field AWEN_TMP_ |  | = |  | B |  |  | #
endgroup
# pos 4
field BW_ADD | start address of the coil range ; dout offset of the modbus call | : |  | I | 0 |  | #
# pos 5
group RPTbw | Boolean Writes/Reads | | | | | | | 1 | 9999
  field BW_C_ |  | : |  | C |  |  | #
  field BW_V_ | takes _BW_ element written by the master | > |  | B |  |  | #
  field BW_T_ | compared with its double quotes | : |  | "READ","DEFAULT" | "DEFAULT" |  | #
  field BW_DR_ |  | < | NTCW | B | FALSE |  | #
endgroup
# pos 6
field BR_ADD | start address of the discrete-input range | : |  | I | 0 |  | #
# pos 7
group RPTbr | Boolean Reads | | | | | | | 1 | 9999
  field BR_C_ |  | : |  | C |  |  | #
  field BR_V_ |  | < | NTCW | B |  |  | #
endgroup
# pos 8
field AR_ADD | start address of the input-register range | : |  | I | 0 |  | #
# pos 9
group RPTar | Analog Reads | | | | | | | 1 | 9999
  field AR_C_ |  | : |  | C |  |  | #
  field AR_M_ |  | < | NTCW | A | 1.0 |  | #
  field AR_V_ |  | < | NTCW | A |  |  | #
endgroup
# pos 10
field AW_ADD | start address of the holding-register range | : |  | I | 0 |  | #
# pos 11
group RPTaw | Analog Writes/Reads | | | | | | | 1 | 9999
  field AW_C_ |  | : |  | C |  |  | #
  field AW_V_ |  | > |  | A |  |  | #
  field AW_M_ |  | < | NTCW | A | 1.0 |  | #
  field AW_T_ |  | : |  | "READ","DEFAULT" | "DEFAULT" |  | #
  field AW_DR_ |  | < | NTCW | A | 0.0 |  | #
endgroup
state
end

template MOD_PORT PORT
description Modbus Serial Port
generator blk_sio::gen_mod_port both
# pos 0
field MOD_PORT | main output named like the template: port number; start-up sets it to the device number n | > |  | I |  |  | #
# pos 1
field P_STATUS | port status output; set to 1 at start-up; devtab dvstatus = its address | > |  | I |  |  | #
# pos 2
field FAULT | fault output; devtab dvfault = its address | > |  | B |  |  | #
# pos 3
field BAUD | parameter input ; codes 1=110, 2=300, 3=600, 4=1200, 5=1800, 6=2400, 7=4800, 8=9600, 9=19200, 10=384 | < | NTCW | I |  |  | #
# pos 4
field STOP | parameter input ; codes 1=1, 2=2, 3=1.5 | < | NTCW | I |  |  | #
# pos 5
field PARITY | parameter input ; codes 1=off, 2=odd, 3=even | < | NTCW | I |  |  | #
# pos 6
field DRIVER | parameter input ; codes 1=RS232, 2=RS422, 3=RS485 | < | NTCW | I |  |  | #
# pos 7
field RAW | computed; value text overwritten by the generator with the device number in decimal | = |  | C |  |  | #
# pos 8
field STATUS | holds as decimal text the device type code written at registration by the CPU board generator | = |  | C |  |  | #
end

template MOMNTARY_B COMM
description Momentary Boolean Inputs
generator gen_momntary_b
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field TIME_OUT | time-out in seconds | : |  | A | 1.0 | (0.1 32767) | #
# pos 2
field HMI_VAL | "HMI Connection", not referenced | > |  | B |  |  | #
# pos 3
group RPT |  | | | | | | | 1 | 9999
  field IN_C_ | text parameter, comment | : |  | C |  |  | #
  field OUT_ | output | > |  | B |  |  | #
  field IN_ | tunable parameter, required | : | TC | B |  |  | !
  field T_TIME | computed REAL | = |  | A |  |  | #
endgroup
state
end

template NV_LOG COMM
description Non-Volatile Data Log
generator gen_nv_log
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE | | #
# pos 2
field TRIGGER | input QXBOOLEAN: save request | < | NTCW | B | FALSE |  | #
# pos 3
field ALM | output QXBOOLEAN: more than 100000 saves | > |  | B |  |  | #
# pos 4
field ALM_TMP | computed QXBOOLEAN: result of last store call | = |  | B |  |  | #
# pos 5
field COUNT | output INTEGER: number of saves | > |  | I |  |  | #
# pos 6
field COUNT_TMP | computed INTEGER: process copy of the count under FTIO | = |  | I |  |  | #
# pos 7
field TRIG_EDGE | computed QXBOOLEAN: edge memory of TRIGGER | = |  | B |  |  | #
# pos 8
field TRIGGERED | computed QXBOOLEAN: a save is pending | = |  | B |  |  | #
# pos 9
field TRIG_UP | computed QXBOOLEAN: process has served the save | = |  | B |  |  | #
# pos 10
group RPT | N instances | | | | | | | 1 | 9999
  field IN_ | input REAL, required: value to keep | < | NTCW | A |  |  | !
  field OUT_ | output REAL: kept value | > |  | A |  |  | #
  field TEMP_ | computed REAL: value captured at the trigger, read by the process | = |  | A |  |  | #
  field TEMP1_ | computed REAL: value read back by the process | = |  | A |  |  | #
endgroup
state
end

template QL_INPUTS COMM
description Quillon Toggle Inputs With TimeOut
generator gen_ql_inputs
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field TIME_OUT | Default Time-out (Sec.) | < | NTCW | A | 1.0 |  | #
# pos 2
group RPT |  | | | | | | | 1 | 9999
  field COM_ | text parameter, a comment, no code | : |  | C |  |  | #
  field SEL_ | output | > |  | B |  |  | #
  field IN_ | tunable parameter, required; written by service tool | : | TC | B |  |  | !
  field DFLT_ | default after time-out | < | NTCW | B | FALSE |  | #
  field T_TIME | seconds since the last write | = |  | A |  |  | #
  field DUMMY1 | not referenced | = |  | A |  |  | #
  field DUMMY2 | not referenced | = |  | A |  |  | #
  field DUMMY3 | not referenced | = |  | A |  |  | #
endgroup
end

template QUILLON COMM
description Quillon configuration and status
generator gen_quillon_block
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field CONTROL_ID | string output; strncpy from ram_ControlID every pass | > |  | C |  |  | #
# pos 2
field CONFIG_ID | string output; strncpy from ram_ConfigID every pass | > |  | C |  |  | #
# pos 3
field APP_ID | string output; at start-up: application name, blank, _CdrDate | > |  | C |  |  | #
# pos 4
field PRODUCT_ID | string output; at start-up: sys_control_name | > |  | C |  |  | #
# pos 5
field PROTOCOL_ID | string output; at start-up: QUILLON_VERSION | > |  | C |  |  | #
# pos 6
field SYSTEM_ID | string output; at start-up: OSVersionNumber or OS version text | > |  | C |  |  | #
# pos 7
field SYSTEM_DATE | string output; string output; no generated assignment described | > |  | C |  |  | #
# pos 8
field LOCK_WRITE | parameter "Lock the write token for this Quillon session"; a writable handle of it defines QUILLON_L | : | T | B |  |  | #
# pos 9
group RPTser |  | | | | | | | 1 | 10
  field SER_PORT_ | input: the port block's device number; must be a local CPU serial port ; empty = unconnected entry | < | NTCW | I |  |  | #
  field SER_ADDR_ | slave address for multi-drop | < | NTCW | I | 0 |  | #
  field SER_STS_ | status: -1 port invalid, 0 not in use, 1 read, 2 read and write, 3 read and exclusive write | > |  | I |  |  | #
  field SER_LEV_ | authority level 0..15 | > |  | I |  | (0 15) | #
  field SER_TEMP_ | computed: holds the slave address; passed to QuillonInitSerialPort | = |  | I |  |  | #
endgroup
# pos 10
group RPTip |  | | | | | | | 1 | 9999
  field IP_ADDR_ | output: socket address of the TCP client | > |  | I |  |  | #
  field IP_STS_ | output: changeToken of the TCP port | > |  | I |  |  | #
  field IP_LEV_ | output: securityLevel of the TCP port | > |  | I |  |  | #
  field IP_ERR_ | output: lastError of the TCP port | > |  | I |  |  | #
endgroup
end

template READ_A DIST_IO1
description CAN Message Analog Consumer
generator none
# pos 0
field AOUT | 32-bit IEEE float value | > |  | A |  |  | #
# pos 1
field DEF_AOUT | value on time-out | < | NTCW | A | 0.0 |  | #
state
end

template READ_B DIST_IO1
description CAN Message Boolean Consumer
generator none
# pos 0
field BOUT | 2-bit state value | > |  | B |  |  | #
# pos 1
field DEF_BOUT | value on time-out | < | NTCW | B | FALSE |  | #
# pos 2
field ERROR | state 10 | > |  | B |  |  | #
# pos 3
field NOT_SUP | state 11 | > |  | B |  |  | #
state
end

template READ_BYTE DIST_IO1
description CAN Message Boolean Consumer
generator none
# pos 0
field BIT_7 | bit 7 of the byte | > |  | B |  |  | #
# pos 1
field DEF_BIT_7 | default of BIT_7 on time-out | < | NTCW | B | FALSE |  | #
# pos 2
field BIT_6 | bit 6 of the byte | > |  | B |  |  | #
# pos 3
field DEF_BIT_6 | default of BIT_6 on time-out | < | NTCW | B | FALSE |  | #
# pos 4
field BIT_5 | bit 5 of the byte | > |  | B |  |  | #
# pos 5
field DEF_BIT_5 | default of BIT_5 on time-out | < | NTCW | B | FALSE |  | #
# pos 6
field BIT_4 | bit 4 of the byte | > |  | B |  |  | #
# pos 7
field DEF_BIT_4 | default of BIT_4 on time-out | < | NTCW | B | FALSE |  | #
# pos 8
field BIT_3 | bit 3 of the byte | > |  | B |  |  | #
# pos 9
field DEF_BIT_3 | default of BIT_3 on time-out | < | NTCW | B | FALSE |  | #
# pos 10
field BIT_2 | bit 2 of the byte | > |  | B |  |  | #
# pos 11
field DEF_BIT_2 | default of BIT_2 on time-out | < | NTCW | B | FALSE |  | #
# pos 12
field BIT_1 | bit 1 of the byte | > |  | B |  |  | #
# pos 13
field DEF_BIT_1 | default of BIT_1 on time-out | < | NTCW | B | FALSE |  | #
# pos 14
field BIT_0 | bit 0 of the byte | > |  | B |  |  | #
# pos 15
field DEF_BIT_0 | default of BIT_0 on time-out | < | NTCW | B | FALSE |  | #
state
end

template READ_I DIST_IO1
description CAN Message Integer Consumer
generator none
# pos 0
field BITS | range 1..32; field width | : |  | I | 16 | (1 32) | #
# pos 1
field IOUT | unsigned field value | > |  | I |  |  | #
# pos 2
field DEF_IOUT | value on time-out | < | NTCW | I | 0 |  | #
# pos 3
field ERROR | error code received | > |  | B |  |  | #
# pos 4
field NOT_SUP | not-supported code received | > |  | B |  |  | #
state
end

template RT_CAN_NTW FENNIXRT
description Real Time Network Configuration
generator gen_rt_can_ntw
prepass assign_rt_can_ntw_rate_group rates 6
# pos 0
field RSV0 | unnamed position | : | | I | 0 | | #
# pos 1
field CAN_BAUD | limits , "Baud 3,2,1,0->1M,500,250,125K"; code 0=125,1=250,2=500,3=1000 kbit/s | : |  | I | 0 |  | #
# pos 2
field RSV2 | unnamed position | : | | I | 0 | | #
# pos 3
field INIT_PERM | permits network initialisation | < | NTCW | B | FALSE |  | #
# pos 4
field NTW_INIT | requests network initialisation | < | NTCW | B | FALSE |  | #
# pos 5
field INIT_TMP | edge memory of NTW_INIT | = |  | B |  |  | #
# pos 6
field RESET_OS | one-shot of the re-initialisation | = |  | B |  |  | #
# pos 7
field NODE_ID | required, range 1..127; controller own node id | < | NTCW | I |  | (1 127) | !
# pos 8
field RSV8 | unnamed position | : | | I | 0 | | #
# pos 9
field RSV9 | unnamed position | : | | I | 0 | | #
# pos 10
field HB_PDCR_RT | producer heartbeat time | = |  | I | 0 |  | #
# pos 11
field CAN_LOAD | bus load | = |  | A |  |  | #
# pos 12
field RXTXERRS | image error count | > |  | I |  |  | #
# pos 13
field BUS_OFF | bus-off | > |  | B |  |  | #
# pos 14
field TX_WARN |  | = |  | B |  |  | #
# pos 15
field TX_ERR |  | = |  | B |  |  | #
# pos 16
field RX_WARN |  | = |  | B |  |  | #
# pos 17
field RX_ERR |  | = |  | B |  |  | #
# pos 18
field RXOVRFLOW |  | > |  | I |  |  | #
# pos 19
field TXOVRFLOW |  | > |  | I |  |  | #
# pos 20
field STATE | 2 forced in simulation | = |  | I |  |  | #
# pos 21
field GRN_LED |  | = |  | B |  |  | #
# pos 22
field RED_LED |  | = |  | B |  |  | #
# pos 23
field RSV23 | unnamed position | : | | I | 0 | | #
# pos 24
group RPT_RT_DEV | the network nodes | | | | | | | 1 | 99
  field RT_DEV_ | node block name | : |  | C |  |  | #
endgroup
# pos 25
field RSV25 | unnamed position | : | | I | 0 | | #
# pos 26
field NMT_STATUS | NMT state | > |  | I |  |  | #
# pos 27
field RCV_MASK | port PDO receive mask ; set to -1 by the set-up code | = |  | I |  |  | #
# pos 28
field RSV28 | unnamed position | : | | I | 0 | | #
# pos 29
field RSV29 | unnamed position | : | | I | 0 | | #
# pos 30
field ACTIVE | image active | = |  | B |  |  | #
# pos 31
field NUM_INTRPS | set to 1 when the SYNC of the period has been sent | = |  | I |  |  | #
# pos 32
field G_LED_CNT | LED counter | = |  | I |  |  | #
# pos 33
field R_LED_CNT | go-operational counter | = |  | I |  |  | #
# pos 34
field AUTOGO2OP | this table lists it as computed | = |  | B | FALSE |  | #
# pos 35
field NODE_OP |  | = |  | B | TRUE |  | #
# pos 36
field GO_OP_TMP | edge memory of NODE_OP | = |  | B |  |  | #
# pos 37
field INIT_DONE | network opened | = |  | B |  |  | #
# pos 38
field SDO_IN_USE | SDO transfers in progress on the network; cleared on re-initialisation | = |  | I |  |  | #
# pos 39
field SDO_AVAIL | number of SDO transfers allowed at once | : |  | B |  |  | #
state
order can_network
end

template SIO232PORT PORT
description RS232 Serial Port
generator blk_sio::gen_sio232port both
# pos 0
field SIO232PORT | main output named like the template: port number; start-up sets it to the device number n | > |  | I |  |  | #
# pos 1
field P_STATUS | port status output; set to 1 at start-up; devtab dvstatus = its address | > |  | I |  |  | #
# pos 2
field FAULT | fault output; devtab dvfault = its address | > |  | B |  |  | #
# pos 3
field P_FLUSH | parameter input ; flush request: TCFLUSH sent when it changes to TRUE | < | NTCW | B |  |  | #
# pos 4
field T_FLUSH | computed shadow of P_FLUSH | = |  | B |  |  | #
# pos 5
field BAUD | parameter input ; codes 1=110, 2=300, 3=600, 4=1200, 5=1800, 6=2400, 7=4800, 8=9600, 9=19200, 10=384 | < | NTCW | I |  |  | #
# pos 6
field T_BAUD | computed shadow of BAUD | = |  | I |  |  | #
# pos 7
field BITS | parameter input ; codes 1=7, 2=8 | < | NTCW | I |  |  | #
# pos 8
field T_BITS | computed shadow of BITS | = |  | I |  |  | #
# pos 9
field STOP | parameter input ; codes 1=1, 2=2, 3=1.5 | < | NTCW | I |  |  | #
# pos 10
field T_STOP | computed shadow of STOP | = |  | I |  |  | #
# pos 11
field PARITY | parameter input ; codes 1=off, 2=odd, 3=even | < | NTCW | I |  |  | #
# pos 12
field T_PARITY | computed shadow of PARITY | = |  | I |  |  | #
# pos 13
field MODE | parameter input ; codes 1=line, 2=character | < | NTCW | I |  |  | #
# pos 14
field T_MODE | computed shadow of MODE | = |  | I |  |  | #
# pos 15
field FLOW | parameter input ; codes 1=off, 2=XON-XOFF, 3=CTS-RTS | < | NTCW | I |  |  | #
# pos 16
field T_FLOW | computed shadow of FLOW | = |  | I |  |  | #
# pos 17
field ECHO | parameter input ; codes 1=off, 2=on | < | NTCW | I |  |  | #
# pos 18
field T_ECHO | computed shadow of ECHO | = |  | I |  |  | #
# pos 19
field ENDLINE | parameter input ; codes 1=LF, 2=CR, 3=CRLF | < | NTCW | I |  |  | #
# pos 20
field T_ENDLINE | computed shadow of ENDLINE | = |  | I |  |  | #
# pos 21
field IGNCR | parameter input ; codes 1=off, 2=on | < | NTCW | I |  |  | #
# pos 22
field T_IGNCR | computed shadow of IGNCR | = |  | I |  |  | #
# pos 23
field RAW | computed; value text overwritten by the generator with the device number in decimal | = |  | C |  |  | #
# pos 24
field STATUS | holds as decimal text the device type code written at registration by the CPU board generator | = |  | C |  |  | #
state
end

template SIO_PORT PORT
description Serial Port
generator blk_sio::gen_sio_port both
# pos 0
field SIO_PORT | main output named like the template: port number; start-up sets it to the device number n | > |  | I |  |  | #
# pos 1
field P_STATUS | port status output; set to 1 at start-up; devtab dvstatus = its address | > |  | I |  |  | #
# pos 2
field FAULT | fault output; devtab dvfault = its address | > |  | B |  |  | #
# pos 3
field P_FLUSH | parameter input ; flush request: TCFLUSH sent when it changes to TRUE | < | NTCW | B |  |  | #
# pos 4
field T_FLUSH | computed shadow of P_FLUSH | = |  | B |  |  | #
# pos 5
field BAUD | parameter input ; codes 1=110, 2=300, 3=600, 4=1200, 5=1800, 6=2400, 7=4800, 8=9600, 9=19200, 10=384 | < | NTCW | I |  |  | #
# pos 6
field T_BAUD | computed shadow of BAUD | = |  | I |  |  | #
# pos 7
field BITS | parameter input ; codes 1=7, 2=8 | < | NTCW | I |  |  | #
# pos 8
field T_BITS | computed shadow of BITS | = |  | I |  |  | #
# pos 9
field STOP | parameter input ; codes 1=1, 2=2, 3=1.5 | < | NTCW | I |  |  | #
# pos 10
field T_STOP | computed shadow of STOP | = |  | I |  |  | #
# pos 11
field PARITY | parameter input ; codes 1=off, 2=odd, 3=even | < | NTCW | I |  |  | #
# pos 12
field T_PARITY | computed shadow of PARITY | = |  | I |  |  | #
# pos 13
field MODE | parameter input ; codes 1=line, 2=character | < | NTCW | I |  |  | #
# pos 14
field T_MODE | computed shadow of MODE | = |  | I |  |  | #
# pos 15
field FLOW | parameter input ; codes 1=off, 2=XON-XOFF, 3=CTS-RTS | < | NTCW | I |  |  | #
# pos 16
field T_FLOW | computed shadow of FLOW | = |  | I |  |  | #
# pos 17
field ECHO | parameter input ; codes 1=off, 2=on | < | NTCW | I |  |  | #
# pos 18
field T_ECHO | computed shadow of ECHO | = |  | I |  |  | #
# pos 19
field ENDLINE | parameter input ; codes 1=LF, 2=CR, 3=CRLF | < | NTCW | I |  |  | #
# pos 20
field T_ENDLINE | computed shadow of ENDLINE | = |  | I |  |  | #
# pos 21
field IGNCR | parameter input ; codes 1=off, 2=on | < | NTCW | I |  |  | #
# pos 22
field T_IGNCR | computed shadow of IGNCR | = |  | I |  |  | #
# pos 23
field DRIVER | parameter input ; codes 1=RS232, 2=RS422, 3=RS485 | < | NTCW | I |  |  | #
# pos 24
field T_DRIVER | computed shadow of DRIVER | = |  | I |  |  | #
# pos 25
field RAW | computed; value text overwritten by the generator with the device number in decimal | = |  | C |  |  | #
# pos 26
field STATUS | holds as decimal text the device type code written at registration by the CPU board generator | = |  | C |  |  | #
state
end

template TCP_P PORT
description TCP Port
generator blk_sio::gen_tcp_p both
# pos 0
field P_FLUSH | not described for TCP_P | < | NTCW | B |  |  | #
# pos 1
field T_FLUSH | computed shadow | = |  | B |  |  | #
# pos 2
field TCP_P | main output named like the template: set to the device number at start-up | > |  | I |  |  | #
# pos 3
field T_TCP | not described | = |  | I |  |  | #
# pos 4
field P_STATUS | status output ; devtab dvstatus | > |  | I |  |  | #
# pos 5
field FAULT | fault output ; devtab dvfault | > |  | B |  |  | #
# pos 6
field RMT_IP_1 | remote IPv4 address number 1 -> PentEthPortIP; "constant or tunable RMT_IP_x inputs": fed by another | < | NTCW | I |  |  | #
# pos 7
field RMT_IP_2 | remote IPv4 address number 2 -> PentEthPortIP; "constant or tunable RMT_IP_x inputs": fed by another | < | NTCW | I |  |  | #
# pos 8
field RMT_IP_3 | remote IPv4 address number 3 -> PentEthPortIP; "constant or tunable RMT_IP_x inputs": fed by another | < | NTCW | I |  |  | #
# pos 9
field RMT_IP_4 | remote IPv4 address number 4 -> PentEthPortIP; "constant or tunable RMT_IP_x inputs": fed by another | < | NTCW | I |  |  | #
state
end

template UDP_P PORT
description UDP Port
generator blk_sio::gen_udp_p both
# pos 0
field S_PORT | not described; presumably the source UDP port that the CPU board registers as the device channel | : |  | I |  |  | #
# pos 1
field P_FLUSH | not described for UDP_P | < | NTCW | B |  |  | #
# pos 2
field T_FLUSH | computed shadow | = |  | B |  |  | #
# pos 3
field UDP_P | main output named like the template: set to the device number at start-up | > |  | I |  |  | #
# pos 4
field T_UDP | not described | = |  | I |  |  | #
# pos 5
field P_STATUS | status output, set to 1 at start-up; devtab dvstatus | > |  | I |  |  | #
# pos 6
field FAULT | fault output; devtab dvfault | > |  | B |  |  | #
# pos 7
field RMT_IP_1 | remote IPv4 address number 1 -> PentEthPortIP; may be tunable | : |  | I |  |  | #
# pos 8
field RMT_IP_2 | remote IPv4 address number 2 -> PentEthPortIP; may be tunable | : |  | I |  |  | #
# pos 9
field RMT_IP_3 | remote IPv4 address number 3 -> PentEthPortIP; may be tunable | : |  | I |  |  | #
# pos 10
field RMT_IP_4 | remote IPv4 address number 4 -> PentEthPortIP; may be tunable | : |  | I |  |  | #
# pos 11
field RMT_PORT | remote UDP port -> PentEthPortNum; may be tunable | : |  | I |  |  | #
state
end

template WRITE_A DIST_IO1
description CAN Message Analog Producer
generator none
# pos 0
field AIN | required; 32-bit IEEE float sent | < | NTCW | A |  |  | !
state
end

template WRITE_B DIST_IO1
description CAN Message Boolean Producer
generator none
# pos 0
field BIN | value | < | NTCW | B | TRUE |  | #
# pos 1
field ERROR | send error state 10 | < | NTCW | B | FALSE |  | #
# pos 2
field NOT_SUP | send not-supported state 11 | < | NTCW | B | FALSE |  | #
state
end

template WRITE_I DIST_IO1
description CAN Message Integer Producer
generator none
# pos 0
field BITS | range 1..32; field width | : |  | I | 16 | (1 32) | #
# pos 1
field IIN | required; value sent | < | NTCW | I |  |  | !
# pos 2
field ERROR | send error value | < | NTCW | B | FALSE |  | #
# pos 3
field NOT_SUP | send not-supported value | < | NTCW | B | FALSE |  | #
state
end

template WR_BYTE DIST_IO1
description CAN Message Boolean Producer
generator none
# pos 0
field BIT_7 | bit 7 of the byte | < | NTCW | B | TRUE |  | #
# pos 1
field BIT_6 | bit 6 of the byte | < | NTCW | B | TRUE |  | #
# pos 2
field BIT_5 | bit 5 of the byte | < | NTCW | B | TRUE |  | #
# pos 3
field BIT_4 | bit 4 of the byte | < | NTCW | B | TRUE |  | #
# pos 4
field BIT_3 | bit 3 of the byte | < | NTCW | B | TRUE |  | #
# pos 5
field BIT_2 | bit 2 of the byte | < | NTCW | B | TRUE |  | #
# pos 6
field BIT_1 | bit 1 of the byte | < | NTCW | B | TRUE |  | #
# pos 7
field BIT_0 | bit 0 of the byte | < | NTCW | B | TRUE |  | #
state
end


