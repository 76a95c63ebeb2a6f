# SIM templates (4). Sources and every inference: notes/sim.md.

template ASIM_IN SIM
description Simulation Analog Input
generator gen_QXIO_vmeRdReal
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field ASIM_IN | Value read from the simulator | > |  | A |  |  | #
end

template ASIM_OUT SIM
description Simulation Analog Output
generator gen_QXIO_vmeWrReal
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field IN | Value written to the simulator | < | NT | A | 0.0 |  | #
# pos 2
field DISPLAY | Copy of IN | > |  | A |  |  | #
end

template BSIM_IN SIM
description Simulation Boolean Input
generator gen_QXIO_vmeRdUint16
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field BSIM_IN | Value read from the simulator | > |  | B |  |  | #
end

template BSIM_OUT SIM
description Simulation Boolean Output
generator gen_QXIO_vmeWrUint16
# pos 0
field RATEGRP | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" |  |  | !
# pos 1
field IN | Value written to the simulator | < | NT | B | FALSE |  | #
# pos 2
field DISPLAY | Copy of IN | > |  | B |  |  | #
end
