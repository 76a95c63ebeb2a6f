# TUNE templates (5). Sources and every inference: notes/tune.md.
# A tune block is the sub-block <block>.<field> that carries the limits of one
# tunable field; it has no rate group.

template A_TUNE TUNE
description Analog Tunable Limits
about Limits of an analog (REAL) tunable value: the sub-block, named like the tunable field (block.field), that the application file creates for it. A service tool's write outside the limits is refused; the limits are also the value's range in the service-interface description and HMI_PT.xls. It has no code of its own.
generator none unrated
# pos 0
field LO_LIM | Low limit | : |  | A |  |  | #
means Lowest value a service tool may set; shown as the value's minimum (−1E38 stands for the lowest REAL).
# pos 1
field HI_LIM | High limit | : |  | A |  |  | #
means Highest value a service tool may set; shown as the value's maximum (1E38 stands for the highest REAL).
tune limits
unnumbered
end

template B_TUNE TUNE
description Boolean Tunable Limits
about Tune sub-block of a boolean tunable value, named like the tunable field (block.field), that the application file creates for it: it records where the value's non-volatile copy lies and gives the value its service row. It has no code of its own; a boolean has no limits.
generator none unrated
# pos 0
field LO_LIM | Low limit | : |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 1
field HI_LIM | High limit | : |  | B |  |  | #
means Not used: the block's code neither reads nor writes it.
tune
unnumbered
end

template I_TUNE TUNE
description Integer Tunable Limits
about Limits of an integer tunable value: the sub-block, named like the tunable field (block.field), that the application file creates for it. A service tool's write outside the limits is refused; the limits are also the value's range in the service-interface description and HMI_PT.xls (and the range of an HMI_ENUM on it). It has no code of its own.
generator none unrated
# pos 0
field LO_LIM | Low limit | : |  | I |  |  | #
means Lowest value a service tool may set; shown as the value's minimum.
# pos 1
field HI_LIM | High limit | : |  | I |  |  | #
means Highest value a service tool may set; shown as the value's maximum.
tune limits
unnumbered
end

template S_TUNE TUNE
description String Tunable Limits
about Tune sub-block of a string tunable value, named like the tunable field (block.field), that the application file creates for it: it records where the value's non-volatile copy lies and gives the value its service row. It has no code of its own; a string has no limits.
generator none unrated
# pos 0
field LO_LIM | Low limit | : |  | C |  |  | #
means Not used: the block's code neither reads nor writes it.
# pos 1
field HI_LIM | High limit | : |  | C |  |  | #
means Not used: the block's code neither reads nor writes it.
tune
end

template T_TUNE TUNE
description Timer Tunable Limits
about Limits of a time tunable value: the sub-block, named like the tunable field (block.field), that the application file creates for it. A service tool's write outside the limits (whole seconds) is refused; the limits are also the value's range in the service-interface description and HMI_PT.xls. It has no code of its own.
generator none unrated
# pos 0
field LO_LIM | Low limit | : |  | T |  |  | #
means Lowest time a service tool may set, in milliseconds (taken in whole seconds).
# pos 1
field HI_LIM | High limit | : |  | T |  |  | #
means Highest time a service tool may set, in milliseconds (taken in whole seconds; at most 2147483647 s, else exit code 2).
tune
unnumbered
end
