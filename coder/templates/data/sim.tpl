# SIM templates (4). Sources and every inference: notes/sim.md.

template ASIM_IN SIM
description Simulation Analog Input
about Simulation analog input: in a simulation build it reads, on every pass, one analog value that the simulator host supplies through an input point of the simulation library (its own simulated bus register pair, numbered with the other simulation inputs in block-name order). In any other build its output is 0.0.
generator gen_QXIO_vmeRdReal
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field ASIM_IN | Value read from the simulator | > |  | A |  |  | #
means The value read from the simulator host on this pass; 0.0 on every pass outside a simulation build.
end

template ASIM_OUT SIM
description Simulation Analog Output
about Simulation analog output: in a simulation build it writes, on every pass, one analog value to the simulator host through an output point of the simulation library (its own simulated bus register pair, numbered with the other simulation outputs in block-name order). In any other build the block does nothing.
generator gen_QXIO_vmeWrReal
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field IN | Value written to the simulator | < | NT | A | 0.0 |  | #
means The value sent to the simulator host on every pass of a simulation build.
# pos 2
field DISPLAY | Copy of IN | > |  | A |  |  | #
means Copy of `IN`, made after the write on every pass of a simulation build; not written in other builds.
end

template BSIM_IN SIM
description Simulation Boolean Input
about Simulation boolean input: in a simulation build it reads, on every pass, one boolean value that the simulator host supplies through an input point of the simulation library (its own simulated bus register, numbered with the other simulation inputs in block-name order). In any other build its output is FALSE.
generator gen_QXIO_vmeRdUint16
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field BSIM_IN | Value read from the simulator | > |  | B |  |  | #
means The value read from the simulator host on this pass (a host value other than 0 is TRUE); FALSE on every pass outside a simulation build.
end

template BSIM_OUT SIM
description Simulation Boolean Output
about Simulation boolean output: in a simulation build it writes, on every pass, one boolean value to the simulator host through an output point of the simulation library (its own simulated bus register, numbered with the other simulation outputs in block-name order). In any other build the block does nothing.
generator gen_QXIO_vmeWrUint16
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
means The rate group the block runs in: the period of its task, in milliseconds.
# pos 1
field IN | Value written to the simulator | < | NT | B | FALSE |  | #
means The value sent to the simulator host on every pass of a simulation build (as 1.0 or 0.0).
# pos 2
field DISPLAY | Copy of IN | > |  | B |  |  | #
means Copy of `IN`, made after the write on every pass of a simulation build; not written in other builds.
end
