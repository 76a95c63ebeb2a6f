# LOGIC templates (12). Sources and every inference: notes/logic.md.
# Unless a row says otherwise: inputs are connectable and tunable (flags NT),
# unstated defaults are FALSE / 0.0 / 0, marks are "#" (optional).

template ANALOGLIST LOGIC
description Analog Input List for DIALCRAFT blocks
about List of analog inputs for DIALCRAFT blocks: a constant table of up to 99 groups of 99 inputs, each with a database index by which a manager block picks it at run time, either as a measured value or as measured / nominal in percent. The block has no rate group and no code of its own; each input also gets a line in the operator-display database.
generator tolvane_manager::gen_analoglist unrated
# pos 0
field ENUM_NAME | Name of the enumeration in the service interface | : |  | C |  |  | #
means Name of the enumeration in the service-interface description. Not used: the block's code neither reads nor writes it.
# pos 1
group RPTGROUP | Groups of inputs | | | | | | | 1 | 99
  means One instance per group of inputs (1 to 99); the table is padded to 99 groups.
  field GROUP_ | Group name | : |  | C |  |  | #
  means Name of the group, written as a comment into the table.
  group RPTINDEF | Inputs of the group | | | | | | | 1 | 99
    means One instance per input of the group (1 to 99); the group is padded to 99 entries.
    field A_M_ | REAL measured value | < | NTCW | A |  |  | #
    means Analog measured value of the input; it must be connected (the table holds its address). Exactly one of `A_M_` and `I_M_` must be given, else the run ends with exit code 2.
    field A_N_ | REAL nominal value | < | NTCW | A |  |  | #
    means Analog nominal value: required (and connected) with `A_M_` when `T_` is 1, the value is then `A_M_` / `A_N_` x 100 (0.0 for a nominal of 0).
    field I_M_ | INTEGER measured value | < | NTCW | I |  |  | #
    means Integer measured value of the input, used in place of `A_M_`; it must be connected.
    field I_N_ | INTEGER nominal value | < | NTCW | I |  |  | #
    means Integer nominal value: required (and connected) with `I_M_` when `T_` is 1, the value is then `I_M_` / `I_N_` x 100 (0.0 for a nominal of 0).
    field T_ | Type: 0 normal, 1 reference (measured/nominal in percent) | : |  | I | 0 | (0 1) | #
    means Type of the input: 0 normal, the measured value is used directly; 1 reference, the measured / nominal ratio in percent is used.
    field ID_ | Database index. Use format #: 1234 | : |  | C |  |  | #
    means Database index of the input, written "#: 1234"; a quoted 0 or an empty text gives an empty entry. An index that does not read as 1 or more becomes 0 (an entry no manager block can pick).
  endgroup
endgroup
end

template AND LOGIC
description AND Block
about Logical AND of two or more boolean inputs (up to 600), on every pass.
generator blk_math::gen_and
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field AND | Output: all inputs TRUE | > |  | B |  |  | #
means TRUE while every input is TRUE, else FALSE.
# pos 2
group RPT | Inputs | | | | | | | 2 | 600
  means One instance per input (2 to 600).
  field IN_ | Input | < | NT | B | FALSE |  | #
  means A boolean input of the AND.
endgroup
end

template DIALCRAFT LOGIC
description DIALCRAFT Configurable Analog Function Block
about Configurable analog function block of the Tolvane controllers: picks two analog inputs (ANALOGLIST) and two boolean inputs (LOGICLIST) by the database indexes in its configuration and applies a configured function (scale, sum, difference, product, min, max, select, comparator, integrator). Service tools can change the configuration at run time.
generator none
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10" |  |  | !
means The rate group the block runs in, in milliseconds (also the time step of the integrator function). All RULEKEEP and DIALCRAFT blocks must share one rate group and run after every other block of it, ordered by their names Mxx.LMyy or Mxx.AMyy (xx, yy 01 to 99; order xx x 100 + yy). Another name, a shared order number or a second rate group ends the run with exit code 2.
# pos 1
field ANALOGLIST1 | Name of the ANALOGLIST block of analog input 1 | : |  | C |  |  | !
means Name of the ANALOGLIST block in which analog input 1 is looked up by its database index.
# pos 2
field ANALOGLIST2 | Name of the ANALOGLIST block of analog input 2 | : |  | C |  |  | !
means Name of the ANALOGLIST block in which analog input 2 is looked up by its database index.
# pos 3
field LOGICLIST1 | Name of the LOGICLIST block of boolean input 1 | : |  | C |  |  | !
means Name of the LOGICLIST block in which boolean input 1 is looked up by its database index.
# pos 4
field LOGICLIST2 | Name of the LOGICLIST block of boolean input 2 | : |  | C |  |  | !
means Name of the LOGICLIST block in which boolean input 2 is looked up by its database index.
# pos 5
field CONFIGURATION | Configuration D1:D2:D3:D4:D5:D6:D7:D8 | : |  | C |  |  | #
means Configuration "D1:...:D8", packed at generation time into the block's 14-byte structure that service tools read and write: D1, D2 the database indexes of analog inputs A1, A2; D3, D4 those of boolean inputs L1, L2; D5 the factor (a real); D6, D7 the negation of L1, L2 (0 none, 1 NOT, 2 TRUE, 3 FALSE); D8 the function: 0 A1 x factor, 1 A1 + A2, 2 A1 - A2, 3 A1 x A2 x factor, 4 the smaller, 5 the larger, 6 A2 while L1 else A1, 7 comparator, 8 integrator.
# pos 6
field ANALOG_OUTPUT | Analog output | > |  | A |  |  | #
means Result of the function on this pass (0.0 for an unknown function or a non-finite result). Function 7 gives A1 - A2; function 8 the integral of A1 x factor per second, held at 0 while L1 is TRUE and restarted when the function changes.
# pos 7
field BOOLEAN_OUTPUT | Boolean output | > |  | B |  |  | #
means Boolean result: L1 AND L2 (after their negations) for functions 0 to 6 and 8; for function 7 TRUE once A1 - A2 exceeds +factor and FALSE once it falls below -factor; FALSE for an unknown function.
# pos 8
field ANALOG1_VAL | Value picked for analog input 1 | > |  | A |  |  | #
means Value picked for analog input 1 on this pass from the `ANALOGLIST1` entry with database index D1 (its measured value, or measured / nominal in percent for a reference entry); 0.0 when no entry has it.
# pos 9
field ANALOG2_VAL | Value picked for analog input 2 | > |  | A |  |  | #
means Value picked for analog input 2 on this pass from the `ANALOGLIST2` entry with database index D2, as for `ANALOG1_VAL`.
# pos 10
field LOGIC1_VAL | Value picked for boolean input 1 | > |  | B |  |  | #
means Value picked for boolean input 1 on this pass: the input of the `LOGICLIST1` entry with database index D3 (before negation); FALSE when no entry has it.
# pos 11
field LOGIC2_VAL | Value picked for boolean input 2 | > |  | B |  |  | #
means Value picked for boolean input 2 on this pass: the input of the `LOGICLIST2` entry with database index D4 (before negation); FALSE when no entry has it.
# pos 12
field HMI_VAL | HMI Connection | > |  | B |  |  | #
means Not written by the block's code. Wired to the VAR of an HMI_PT block it gives an operator-display item, numbered by its ORDER among the array points (apart from the ordinary points) and without a row in HMI_PT.xls.
# pos 13
field M1 |  | = |  | A |  |  | #
means -
# pos 14
field M2 |  | = |  | A |  |  | #
means -
# pos 15
field P |  | = |  | A |  |  | #
means -
manager_ee
end

template LOGICLIST LOGIC
description Logic Input List for RULEKEEP and DIALCRAFT blocks
about List of boolean inputs for RULEKEEP and DIALCRAFT blocks: a constant table of up to 99 groups of 99 inputs, each with a database index by which a manager block picks it at run time. The block has no rate group and no code of its own; each input also gets a line in the operator-display database.
generator tolvane_manager::gen_logiclist unrated
# pos 0
field ENUM_NAME | Name of the enumeration in the service interface | : |  | C |  |  | #
means Name of the enumeration in the service-interface description. Not used: the block's code neither reads nor writes it.
# pos 1
group RPTGROUP | Groups of inputs | | | | | | | 1 | 99
  means One instance per group of inputs (1 to 99); the table is padded to 99 groups.
  field GROUP_ | Group name | : |  | C |  |  | #
  means Name of the group, written as a comment into the table.
  group RPTINDEF | Inputs of the group | | | | | | | 1 | 99
    means One instance per input of the group (1 to 99); the group is padded to 99 entries.
    field IN_ | Boolean input | < | NTCW | B |  |  | #
    means The boolean value that a manager block gets when it picks this entry's database index; an input that is not connected gives an empty entry.
    field ID_ | Database index. Use format #: 1234 | : |  | C |  |  | #
    means Database index of the input, written "#: 1234"; a quoted 0 or an empty text gives an empty entry. An index that does not read as 1 or more becomes 0 (an entry no manager block can pick).
  endgroup
endgroup
end

template NAND LOGIC
description NAND Block
about Logical NAND of two or more boolean inputs (up to 600), on every pass: the inverse of their AND.
generator blk_math::gen_nand
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field NAND | Output: not all inputs TRUE | > |  | B |  |  | #
means FALSE while every input is TRUE, else TRUE.
# pos 2
group RPT | Inputs | | | | | | | 2 | 600
  means One instance per input (2 to 600).
  field IN_ | Input | < | NT | B | FALSE |  | #
  means A boolean input of the NAND.
endgroup
end

template NOR LOGIC
description NOR Block
about Logical NOR of two or more boolean inputs (up to 600), on every pass: the inverse of their OR.
generator blk_math::gen_nor
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field NOR | Output: no input TRUE | > |  | B |  |  | #
means TRUE while no input is TRUE, else FALSE.
# pos 2
group RPT | Inputs | | | | | | | 2 | 600
  means One instance per input (2 to 600).
  field IN_ | Input | < | NT | B | FALSE |  | #
  means A boolean input of the NOR.
endgroup
end

template NOT LOGIC
description NOT Block
about Logical inverter: the output is the inverse of the boolean input, on every pass.
generator blk_math::gen_not
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field IN | Input | < | NT | B | FALSE |  | #
means The boolean input.
# pos 2
field NOT | Output: inverted input | > |  | B |  |  | #
means The inverse of `IN`: TRUE while `IN` is FALSE.
end

template OR LOGIC
description OR Block
about Logical OR of two or more boolean inputs (up to 600), on every pass.
generator blk_math::gen_or
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field OR | Output: any input TRUE | > |  | B |  |  | #
means TRUE while at least one input is TRUE, else FALSE.
# pos 2
group RPT | Inputs | | | | | | | 2 | 600
  means One instance per input (2 to 600).
  field IN_ | Input | < | NT | B | FALSE |  | #
  means A boolean input of the OR.
endgroup
end

template RULEKEEP LOGIC
description RULEKEEP Configurable Logic Block
about Configurable logic block of the Tolvane controllers: picks three boolean inputs from LOGICLIST tables by the database indexes in its configuration, combines them with two configured operators and negations, and switches its output after an on or off delay. Service tools can change the configuration at run time; it is kept in non-volatile storage.
generator none
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10" |  |  | !
means The rate group the block runs in, in milliseconds; the delays count its period. All RULEKEEP and DIALCRAFT blocks must share one rate group and run after every other block of it, ordered by their names Mxx.LMyy or Mxx.AMyy (xx, yy 01 to 99; order xx x 100 + yy). Another name, a shared order number or a second rate group ends the run with exit code 2.
# pos 1
field LOGICLIST1 | Name of the LOGICLIST block of input 1 | : |  | C |  |  | !
means Name of the LOGICLIST block in which input 1 is looked up by its database index.
# pos 2
field LOGICLIST2 | Name of the LOGICLIST block of input 2 | : |  | C |  |  | !
means Name of the LOGICLIST block in which input 2 is looked up by its database index.
# pos 3
field LOGICLIST3 | Name of the LOGICLIST block of input 3 | : |  | C |  |  | !
means Name of the LOGICLIST block in which input 3 is looked up by its database index.
# pos 4
field CONFIGURATION | Configuration R1:R2:R3:R4:R5:R6:R7:R8:R9:R10 | : |  | C | "0:0:3:0:2:0:2:0:0:0" |  | #
means Configuration "R1:...:R10", packed at generation time into the block's 14-byte structure that service tools read and write: R1 on delay and R2 off delay (units of 10 ms, 0 none); R3, R5, R7 the negation of inputs 1, 2, 3 (0 NOT, 1 none, 2 TRUE, 3 FALSE); R4, R6 operators 1 and 2 (0 AND, 1 NAND, 2 OR, 3 NOR, 4 XOR, 5 XNOR), giving (in1 op1 in2) op2 in3; R8 to R10 the database indexes of the inputs (101 to 9999).
# pos 5
field DELAY_ON_TEXT | Text of the on delay for the service tool | : |  | C |  |  | #
means Text of the on delay for the service tool. Not used: the block's code neither reads nor writes it.
# pos 6
field DELAY_OFF_TEXT | Text of the off delay for the service tool | : |  | C |  |  | #
means Text of the off delay for the service tool. Not used: the block's code neither reads nor writes it.
# pos 7
field DELAY_UNITS | Units of the delays for the service tool | : |  | C |  |  | #
means Units of the delays for the service tool. Not used: the block's code neither reads nor writes it.
# pos 8
field INPUT1_VAL | Value picked for input 1 | > |  | B |  |  | #
means Value picked for input 1 on this pass: the input of the `LOGICLIST1` entry with database index R8; FALSE when no entry has it.
# pos 9
field INPUT2_VAL | Value picked for input 2 | > |  | B |  |  | #
means Value picked for input 2 on this pass: the input of the `LOGICLIST2` entry with database index R9; FALSE when no entry has it.
# pos 10
field INPUT3_VAL | Value picked for input 3 | > |  | B |  |  | #
means Value picked for input 3 on this pass: the input of the `LOGICLIST3` entry with database index R10; FALSE when no entry has it.
# pos 11
field OUTPUT | Output | > |  | B |  |  | #
means The result: turns TRUE once the logic result has been TRUE for the on delay, and FALSE once it has been FALSE for the off delay; a delay of 0 switches at once.
# pos 12
field HMI_VAL | HMI Connection | > |  | B |  |  | #
means Not written by the block's code. Wired to the VAR of an HMI_PT block it gives an operator-display item, numbered by its ORDER among the array points (apart from the ordinary points) and without a row in HMI_PT.xls.
# pos 13
field U1 |  | = |  | I |  |  | #
means -
# pos 14
field U2 |  | = |  | I |  |  | #
means -
# pos 15
field U3 |  | = |  | I |  |  | #
means -
# pos 16
field B1 |  | = |  | B |  |  | #
means -
manager_ee
end

template T_FLIPFLOP LOGIC
description T Flip Flop Block
about Toggle flip-flop: every rising edge of `IN_1`, or of a connected `IN_2`, inverts the boolean output; a reset clears it.
generator gen_t_flipflop
enable
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the block's code runs only on passes where it is TRUE (the output holds otherwise); a constant other than TRUE leaves the block without code.
# pos 2
field IN_1 | Toggle input 1 | < | NT | B |  |  | !
means Toggle input: each rising edge (FALSE on the previous pass, TRUE now) inverts the output.
# pos 3
field IN_2 | Toggle input 2 | < | NT | B | FALSE |  | #
means Second toggle input, used only when connected: each rising edge inverts the output; a constant never toggles.
# pos 4
field RST | Reset | < | NT | B | FALSE |  | #
means Reset: while TRUE the output is FALSE and the present inputs count as already seen, so no toggle follows on their edges; a constant TRUE holds the output FALSE and leaves out the toggle code.
# pos 5
field T_FLIPFLOP | Output | > |  | B |  |  | #
means The toggled output; FALSE at start-up.
# pos 6
field LAST_1 | Previous IN_1 | = |  | B |  |  | #
means `IN_1` as seen on the previous pass (edge memory).
# pos 7
field LAST_2 | Previous IN_2 | = |  | B |  |  | #
means `IN_2` as seen on the previous pass (edge memory).
end

template XNOR LOGIC
description XNOR Block
about Logical equivalence of two boolean inputs: the output is TRUE while both inputs are equal, on every pass.
generator blk_math::gen_xnor
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field IN_1 | Input 1 | < | NT | B | FALSE |  | #
means First boolean input.
# pos 2
field IN_2 | Input 2 | < | NT | B | FALSE |  | #
means Second boolean input.
# pos 3
field XNOR | Output: inputs equal | > |  | B |  |  | #
means TRUE while `IN_1` and `IN_2` are equal (both TRUE or both FALSE), else FALSE.
end

template XOR LOGIC
description XOR Block
about Logical exclusive OR of two boolean inputs: the output is TRUE while exactly one of them is TRUE, on every pass.
generator blk_math::gen_xor
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field IN_1 | Input 1 | < | NT | B | FALSE |  | #
means First boolean input.
# pos 2
field IN_2 | Input 2 | < | NT | B | FALSE |  | #
means Second boolean input.
# pos 3
field XOR | Output: inputs differ | > |  | B |  |  | #
means TRUE while `IN_1` and `IN_2` differ, else FALSE.
end
