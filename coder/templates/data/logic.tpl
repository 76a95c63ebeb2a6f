# LOGIC templates (12). Sources and every inference: notes/logic.md.
# Unless a row says otherwise: inputs are connectable and tunable (flags NT),
# unstated defaults are FALSE / 0.0 / 0, marks are "#" (optional).

template ANALOGLIST LOGIC
description Analog Input List for DIALCRAFT blocks
generator tolvane_manager::gen_analoglist unrated
# pos 0
field ENUM_NAME | Name of the enumeration in the service interface | : |  | C |  |  | #
# pos 1
group RPTGROUP | Groups of inputs | | | | | | | 1 | 99
  field GROUP_ | Group name | : |  | C |  |  | #
  group RPTINDEF | Inputs of the group | | | | | | | 1 | 99
    field A_M_ | REAL measured value | < | NTCW | A |  |  | #
    field A_N_ | REAL nominal value | < | NTCW | A |  |  | #
    field I_M_ | INTEGER measured value | < | NTCW | I |  |  | #
    field I_N_ | INTEGER nominal value | < | NTCW | I |  |  | #
    field T_ | Type: 0 normal, 1 reference (measured/nominal in percent) | : |  | I | 0 | (0 1) | #
    field ID_ | Database index. Use format #: 1234 | : |  | C |  |  | #
  endgroup
endgroup
end

template AND LOGIC
description AND Block
generator blk_math::gen_and
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field AND | Output: all inputs TRUE | > |  | B |  |  | #
# pos 2
group RPT | Inputs | | | | | | | 2 | 600
  field IN_ | Input | < | NT | B | FALSE |  | #
endgroup
end

template DIALCRAFT LOGIC
description DIALCRAFT Configurable Analog Function Block
generator none
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10" |  |  | !
# pos 1
field ANALOGLIST1 | Name of the ANALOGLIST block of analog input 1 | : |  | C |  |  | !
# pos 2
field ANALOGLIST2 | Name of the ANALOGLIST block of analog input 2 | : |  | C |  |  | !
# pos 3
field LOGICLIST1 | Name of the LOGICLIST block of boolean input 1 | : |  | C |  |  | !
# pos 4
field LOGICLIST2 | Name of the LOGICLIST block of boolean input 2 | : |  | C |  |  | !
# pos 5
field CONFIGURATION | Configuration D1:D2:D3:D4:D5:D6:D7:D8 | : |  | C |  |  | #
# pos 6
field ANALOG_OUTPUT | Analog output | > |  | A |  |  | #
# pos 7
field BOOLEAN_OUTPUT | Boolean output | > |  | B |  |  | #
# pos 8
field ANALOG1_VAL | Value picked for analog input 1 | > |  | A |  |  | #
# pos 9
field ANALOG2_VAL | Value picked for analog input 2 | > |  | A |  |  | #
# pos 10
field LOGIC1_VAL | Value picked for boolean input 1 | > |  | B |  |  | #
# pos 11
field LOGIC2_VAL | Value picked for boolean input 2 | > |  | B |  |  | #
# pos 12
field HMI_VAL | HMI Connection | > |  | B |  |  | #
# pos 13
field M1 |  | = |  | A |  |  | #
# pos 14
field M2 |  | = |  | A |  |  | #
# pos 15
field P |  | = |  | A |  |  | #
manager_ee
end

template LOGICLIST LOGIC
description Logic Input List for RULEKEEP and DIALCRAFT blocks
generator tolvane_manager::gen_logiclist unrated
# pos 0
field ENUM_NAME | Name of the enumeration in the service interface | : |  | C |  |  | #
# pos 1
group RPTGROUP | Groups of inputs | | | | | | | 1 | 99
  field GROUP_ | Group name | : |  | C |  |  | #
  group RPTINDEF | Inputs of the group | | | | | | | 1 | 99
    field IN_ | Boolean input | < | NTCW | B |  |  | #
    field ID_ | Database index. Use format #: 1234 | : |  | C |  |  | #
  endgroup
endgroup
end

template NAND LOGIC
description NAND Block
generator blk_math::gen_nand
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field NAND | Output: not all inputs TRUE | > |  | B |  |  | #
# pos 2
group RPT | Inputs | | | | | | | 2 | 600
  field IN_ | Input | < | NT | B | FALSE |  | #
endgroup
end

template NOR LOGIC
description NOR Block
generator blk_math::gen_nor
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field NOR | Output: no input TRUE | > |  | B |  |  | #
# pos 2
group RPT | Inputs | | | | | | | 2 | 600
  field IN_ | Input | < | NT | B | FALSE |  | #
endgroup
end

template NOT LOGIC
description NOT Block
generator blk_math::gen_not
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field IN | Input | < | NT | B | FALSE |  | #
# pos 2
field NOT | Output: inverted input | > |  | B |  |  | #
end

template OR LOGIC
description OR Block
generator blk_math::gen_or
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field OR | Output: any input TRUE | > |  | B |  |  | #
# pos 2
group RPT | Inputs | | | | | | | 2 | 600
  field IN_ | Input | < | NT | B | FALSE |  | #
endgroup
end

template RULEKEEP LOGIC
description RULEKEEP Configurable Logic Block
generator none
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10" |  |  | !
# pos 1
field LOGICLIST1 | Name of the LOGICLIST block of input 1 | : |  | C |  |  | !
# pos 2
field LOGICLIST2 | Name of the LOGICLIST block of input 2 | : |  | C |  |  | !
# pos 3
field LOGICLIST3 | Name of the LOGICLIST block of input 3 | : |  | C |  |  | !
# pos 4
field CONFIGURATION | Configuration R1:R2:R3:R4:R5:R6:R7:R8:R9:R10 | : |  | C | "0:0:3:0:2:0:2:0:0:0" |  | #
# pos 5
field DELAY_ON_TEXT | Text of the on delay for the service tool | : |  | C |  |  | #
# pos 6
field DELAY_OFF_TEXT | Text of the off delay for the service tool | : |  | C |  |  | #
# pos 7
field DELAY_UNITS | Units of the delays for the service tool | : |  | C |  |  | #
# pos 8
field INPUT1_VAL | Value picked for input 1 | > |  | B |  |  | #
# pos 9
field INPUT2_VAL | Value picked for input 2 | > |  | B |  |  | #
# pos 10
field INPUT3_VAL | Value picked for input 3 | > |  | B |  |  | #
# pos 11
field OUTPUT | Output | > |  | B |  |  | #
# pos 12
field HMI_VAL | HMI Connection | > |  | B |  |  | #
# pos 13
field U1 |  | = |  | I |  |  | #
# pos 14
field U2 |  | = |  | I |  |  | #
# pos 15
field U3 |  | = |  | I |  |  | #
# pos 16
field B1 |  | = |  | B |  |  | #
manager_ee
end

template T_FLIPFLOP LOGIC
description T Flip Flop Block
generator gen_t_flipflop
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field IN_1 | Toggle input 1 | < | NT | B |  |  | !
# pos 3
field IN_2 | Toggle input 2 | < | NT | B | FALSE |  | #
# pos 4
field RST | Reset | < | NT | B | FALSE |  | #
# pos 5
field T_FLIPFLOP | Output | > |  | B |  |  | #
# pos 6
field LAST_1 | Previous IN_1 | = |  | B |  |  | #
# pos 7
field LAST_2 | Previous IN_2 | = |  | B |  |  | #
end

template XNOR LOGIC
description XNOR Block
generator blk_math::gen_xnor
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field IN_1 | Input 1 | < | NT | B | FALSE |  | #
# pos 2
field IN_2 | Input 2 | < | NT | B | FALSE |  | #
# pos 3
field XNOR | Output: inputs equal | > |  | B |  |  | #
end

template XOR LOGIC
description XOR Block
generator blk_math::gen_xor
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field IN_1 | Input 1 | < | NT | B | FALSE |  | #
# pos 2
field IN_2 | Input 2 | < | NT | B | FALSE |  | #
# pos 3
field XOR | Output: inputs differ | > |  | B |  |  | #
end
