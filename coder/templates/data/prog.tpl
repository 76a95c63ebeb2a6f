# PROG templates (3). Sources and every inference: notes/prog.md.
# Unless a row says otherwise: inputs are connectable and tunable (flags NT),
# unstated defaults are 0.0 / 0 / FALSE, marks are "#" (optional).

template C_FUNCTION PROG
description User C Function Block
generator gen_c_function_block
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field FILE | Source or object file name | : |  | F |  |  | !
# pos 3
field FUNCT | Function name | : |  | C |  |  | !
# pos 4
group RPTain | Analog inputs | | | | | | | 1 | 9999
  field A_IN_ | Analog input | < | NT | A | 0.0 |  | #
endgroup
# pos 5
group RPTiin | Integer inputs | | | | | | | 1 | 9999
  field I_IN_ | Integer input | < | NT | I | 0 |  | #
endgroup
# pos 6
group RPTbin | Boolean inputs | | | | | | | 1 | 9999
  field B_IN_ | Boolean input | < | NT | B | FALSE |  | #
endgroup
# pos 7
group RPTaout | Analog outputs | | | | | | | 1 | 9999
  field A_OUT_ | Analog output | > |  | A |  |  | #
  field COM_A_ | Comment | : |  | C |  |  | #
endgroup
# pos 8
group RPTiout | Integer outputs | | | | | | | 1 | 9999
  field I_OUT_ | Integer output | > |  | I |  |  | #
  field COM_I_ | Comment | : |  | C |  |  | #
endgroup
# pos 9
group RPTbout | Boolean outputs | | | | | | | 1 | 9999
  field B_OUT_ | Boolean output | > |  | B |  |  | #
  field COM_B_ | Comment | : |  | C |  |  | #
endgroup
state
end

template MATLAB PROG
description MATLAB Model Interface Block
generator gen_matlab_block
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
# pos 2
field MODEL | Model name | : |  | F |  |  | !
# pos 3
field FAULT | Model error (non-zero on an error) | > |  | I |  |  | #
# pos 4
field INTERNAL_NUM | Number of internal signals | : |  | I | 0 |  | #
# pos 5
group RPTain | Analog inputs | | | | | | | 1 | 9999
  field A_IN_ | Analog input | < | NT | A | 0.0 |  | #
  field AI_NUM_ | Order number | : |  | I | 0 |  | #
endgroup
# pos 6
group RPTbin | Boolean inputs | | | | | | | 1 | 9999
  field B_IN_ | Boolean input | < | NT | B | FALSE |  | #
  field BI_NUM_ | Order number | : |  | I | 0 |  | #
endgroup
# pos 7
group RPTiin | Integer inputs | | | | | | | 1 | 9999
  field I_IN_ | Integer input | < | NT | I | 0 |  | #
  field II_NUM_ | Order number | : |  | I | 0 |  | #
endgroup
# pos 8
group RPTsin | Internal signal types | | | | | | | 1 | 9999
  field SIGNAL_ | Type of the internal signal, or None | : |  | C | "None" |  | #
endgroup
# pos 9
group RPTsnum | Internal signal numbers | | | | | | | 1 | 9999
  field S_NUM_ | Signal number | : |  | I | 0 |  | #
endgroup
# pos 10
group RPTaout | Analog outputs | | | | | | | 1 | 9999
  field A_OUT_ | Analog output | > |  | A |  |  | #
  field AO_NUM_ | Order number | : |  | I | 0 |  | #
endgroup
# pos 11
group RPTbout | Boolean outputs | | | | | | | 1 | 9999
  field B_OUT_ | Boolean output | > |  | B |  |  | #
  field BO_NUM_ | Order number | : |  | I | 0 |  | #
endgroup
# pos 12
group RPTiout | Integer outputs | | | | | | | 1 | 9999
  field I_OUT_ | Integer output | > |  | I |  |  | #
  field IO_NUM_ | Order number | : |  | I | 0 |  | #
endgroup
end

template QXSPL PROG
description QXSPL Interface
generator none unrated
prepass qxspl_block_callback programs 2
# pos 0
group RPT | QXSPL source files | | | | | | | 0 | 9999
  field FILE_ | Source file name | : |  | C |  |  | !
endgroup
binding
end
