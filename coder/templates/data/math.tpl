# MATH templates. Sources and every inference: notes/math.md.

template ABSOLUTE MATH
description Absolute Value Block
field RATEGRP  | Rate Group (Millisec) | : | R | "160","80","40","20","10","5" | "160" | | !
field IN       | Input                 | < | N | A                             | 0.0   | | !
field ABSOLUTE | Output                | > |   | A                             | 0.0   | |
end
