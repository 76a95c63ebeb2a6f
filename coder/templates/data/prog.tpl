# PROG templates (3). Sources and every inference: notes/prog.md.
# Unless a row says otherwise: inputs are connectable and tunable (flags NT),
# unstated defaults are 0.0 / 0 / FALSE, marks are "#" (optional).

template C_FUNCTION PROG
description User C Function Block
about User C function: on every pass calls one C function of a user source or object file, passing the analog, integer and boolean inputs by value and the analog, integer and boolean outputs by address, in that order. The file is compiled (a C source) and linked into the application by the build.
generator gen_c_function_block
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the function is called only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code and its file out of the build.
# pos 2
field FILE | Source or object file name | : |  | F |  |  | !
means The user source (".c" or ".C", compiled by the build) or object file that holds the function: a plain file name of the application's directory, 1 to 60 characters without a path, else the run ends with exit code 2.
# pos 3
field FUNCT | Function name | : |  | C |  |  | !
means Name of the C function called, declared as returning nothing; it must be a C identifier, else the run ends with exit code 2.
# pos 4
group RPTain | Analog inputs | | | | | | | 1 | 9999
  means One instance per analog input; a single unconnected input of value 0 passes no analog argument.
  field A_IN_ | Analog input | < | NT | A | 0.0 |  | #
  means Analog input, passed by value as a double.
endgroup
# pos 5
group RPTiin | Integer inputs | | | | | | | 1 | 9999
  means One instance per integer input; a single unconnected input of value 0 passes no integer argument.
  field I_IN_ | Integer input | < | NT | I | 0 |  | #
  means Integer input, passed by value as an int.
endgroup
# pos 6
group RPTbin | Boolean inputs | | | | | | | 1 | 9999
  means One instance per boolean input; a single unconnected input of value 0 (FALSE) passes no boolean argument.
  field B_IN_ | Boolean input | < | NT | B | FALSE |  | #
  means Boolean input, passed by value.
endgroup
# pos 7
group RPTaout | Analog outputs | | | | | | | 1 | 9999
  means One instance per analog output.
  field A_OUT_ | Analog output | > |  | A |  |  | #
  means Analog output, passed by address: the value the function stores there.
  field COM_A_ | Comment | : |  | C |  |  | #
  means Comment text. Not used: the block's code neither reads nor writes it.
endgroup
# pos 8
group RPTiout | Integer outputs | | | | | | | 1 | 9999
  means One instance per integer output.
  field I_OUT_ | Integer output | > |  | I |  |  | #
  means Integer output, passed by address: the value the function stores there.
  field COM_I_ | Comment | : |  | C |  |  | #
  means Comment text. Not used: the block's code neither reads nor writes it.
endgroup
# pos 9
group RPTbout | Boolean outputs | | | | | | | 1 | 9999
  means One instance per boolean output (at least one, else the run ends with exit code 2); the last is the function's last argument.
  field B_OUT_ | Boolean output | > |  | B |  |  | #
  means Boolean output, passed by address: the value the function stores there.
  field COM_B_ | Comment | : |  | C |  |  | #
  means Comment text. Not used: the block's code neither reads nor writes it.
endgroup
state
end

template MATLAB PROG
description MATLAB Model Interface Block
about Interface to an externally built model library: on every pass it copies the inputs into the model's input record, lets the model advance its rate of this rate group (other groups run its other rates), and copies the model's outputs and chosen internal signals back, matched by order numbers. Only on the 5200-family CPU and in simulation (else exit code 2).
generator gen_matlab_block
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds; the model's rate of this period is advanced here. The model's rates must all be 5, 10, 20, 40, 80 or 160 ms.
# pos 1
field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #
means Block enable: connected, the model's block code runs only on passes where it is TRUE (outputs hold otherwise); a constant other than TRUE leaves the block without code and the model out of the build.
# pos 2
field MODEL | Model name | : |  | F |  |  | !
means Model name: its part before the first "." in lower case names the model's routines and records and its library (model.a, model.lib in simulation); letters, digits and "_", at most 60, else the run ends with exit code 2.
# pos 3
field FAULT | Model error (non-zero on an error) | > |  | I |  |  | #
means Model error: 0 while the model runs; set at start-up to the period in milliseconds of a model rate that is not one of the rate groups, and the block's code then does nothing.
# pos 4
field INTERNAL_NUM | Number of internal signals | : |  | I | 0 |  | #
means Number of internal signals read back: the outputs with the last this many order numbers take internal signals of the model (see `S_NUM_`) instead of model outputs.
# pos 5
group RPTain | Analog inputs | | | | | | | 1 | 9999
  means One instance per analog input; an order number 0 on the first instance leaves the group unused.
  field A_IN_ | Analog input | < | NT | A | 0.0 |  | #
  means Analog input, copied as a float into the model's input record on every pass.
  field AI_NUM_ | Order number | : |  | I | 0 |  | #
  means Order number of the input: order n fills model input n - 1. The order numbers of all inputs must run 1, 2, 3 ... without a gap, else the run ends with exit code 2.
endgroup
# pos 6
group RPTbin | Boolean inputs | | | | | | | 1 | 9999
  means One instance per boolean input; an order number 0 on the first instance leaves the group unused.
  field B_IN_ | Boolean input | < | NT | B | FALSE |  | #
  means Boolean input, copied as an unsigned char into the model's input record on every pass.
  field BI_NUM_ | Order number | : |  | I | 0 |  | #
  means Order number of the input, counted with those of the analog and integer inputs (see `AI_NUM_`).
endgroup
# pos 7
group RPTiin | Integer inputs | | | | | | | 1 | 9999
  means One instance per integer input; an order number 0 on the first instance leaves the group unused.
  field I_IN_ | Integer input | < | NT | I | 0 |  | #
  means Integer input, copied as an int into the model's input record on every pass.
  field II_NUM_ | Order number | : |  | I | 0 |  | #
  means Order number of the input, counted with those of the analog and boolean inputs (see `AI_NUM_`).
endgroup
# pos 8
group RPTsin | Internal signal types | | | | | | | 1 | 9999
  means One instance per internal signal of the model's signal record; a single instance "None" declares none.
  field SIGNAL_ | Type of the internal signal, or None | : |  | C | "None" |  | #
  means C type of the internal signal (member SIGNAL_n of the model's signal record, n from 0), or "None"; a text that is no type name ends the run with exit code 2.
endgroup
# pos 9
group RPTsnum | Internal signal numbers | | | | | | | 1 | 9999
  means One instance per internal signal read back, in the order of the outputs that take them.
  field S_NUM_ | Signal number | : |  | I | 0 |  | #
  means Number n of the internal signal SIGNAL_n that the matching output takes.
endgroup
# pos 10
group RPTaout | Analog outputs | | | | | | | 1 | 9999
  means One instance per analog output; an order number 0 on the first instance leaves the group unused.
  field A_OUT_ | Analog output | > |  | A |  |  | #
  means Analog output: the model output (or internal signal) of its order number, copied back on every pass.
  field AO_NUM_ | Order number | : |  | I | 0 |  | #
  means Order number of the output: order n takes model output n - 1; the order numbers of all outputs must run 2, 3, 4 ... without a gap (else the run ends with exit code 2), the last `INTERNAL_NUM` of them taking internal signals.
endgroup
# pos 11
group RPTbout | Boolean outputs | | | | | | | 1 | 9999
  means One instance per boolean output; an order number 0 on the first instance leaves the group unused.
  field B_OUT_ | Boolean output | > |  | B |  |  | #
  means Boolean output: the model output (or internal signal) of its order number, copied back on every pass.
  field BO_NUM_ | Order number | : |  | I | 0 |  | #
  means Order number of the output, counted with those of the analog and integer outputs (see `AO_NUM_`).
endgroup
# pos 12
group RPTiout | Integer outputs | | | | | | | 1 | 9999
  means One instance per integer output; an order number 0 on the first instance leaves the group unused.
  field I_OUT_ | Integer output | > |  | I |  |  | #
  means Integer output: the model output (or internal signal) of its order number, copied back on every pass.
  field IO_NUM_ | Order number | : |  | I | 0 |  | #
  means Order number of the output, counted with those of the analog and boolean outputs (see `AO_NUM_`).
endgroup
end

template QXSPL PROG
description QXSPL Interface
about Programs in the process language QXSPL: the block names the source files, which are compiled into C while the application is generated and run on the controller as processes started from the program's MAIN process. All QXSPL blocks and files of an application form one program with one global name scope; a compile error ends the run. The block has no rate group.
generator none unrated
prepass qxspl_block_callback programs 2
# pos 0
group RPT | QXSPL source files | | | | | | | 0 | 9999
  means One instance per source file, compiled in this order (0 or more).
  field FILE_ | Source file name | : |  | C |  |  | !
  means Name of a QXSPL source file; a file that cannot be opened ends the run with exit code 2.
endgroup
binding
end
