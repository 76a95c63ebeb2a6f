# TUNE templates (5). Sources and every inference: notes/tune.md.
# A tune block is the sub-block <block>.<field> that carries the limits of one
# tunable field; it has no rate group.

template A_TUNE TUNE
description Analog Tunable Limits
generator none unrated
# pos 0
field LO_LIM | Low limit | : |  | A |  |  | #
# pos 1
field HI_LIM | High limit | : |  | A |  |  | #
tune limits
unnumbered
end

template B_TUNE TUNE
description Boolean Tunable Limits
generator none unrated
# pos 0
field LO_LIM | Low limit | : |  | B |  |  | #
# pos 1
field HI_LIM | High limit | : |  | B |  |  | #
tune
unnumbered
end

template I_TUNE TUNE
description Integer Tunable Limits
generator none unrated
# pos 0
field LO_LIM | Low limit | : |  | I |  |  | #
# pos 1
field HI_LIM | High limit | : |  | I |  |  | #
tune limits
unnumbered
end

template S_TUNE TUNE
description String Tunable Limits
generator none unrated
# pos 0
field LO_LIM | Low limit | : |  | C |  |  | #
# pos 1
field HI_LIM | High limit | : |  | C |  |  | #
tune
end

template T_TUNE TUNE
description Timer Tunable Limits
generator none unrated
# pos 0
field LO_LIM | Low limit | : |  | T |  |  | #
# pos 1
field HI_LIM | High limit | : |  | T |  |  | #
tune
unnumbered
end
