# SERV templates (3). Sources and every inference: notes/serv.md.

template QSERV_HDR SERV
description Quick Service Header
generator none unrated
# pos 0
field PROMPT | Header prompt | : |  | C |  |  | !
# pos 1
field ENBL | Header Enabled | < | NTCW | B | TRUE |  | #
# pos 2
group RPT | Prompts and values | | | | | | | 1 | 9999
  field PROMPT_ | Prompt of the value | : |  | C |  |  | #
  field VAR_ | Value to list | < | N | S |  |  | !
endgroup
end

template QUICKCONF SERV
description Quick Configure List
generator blk_serv::take_quickconf unrated
prepass set_using_quick_conf start 2
# pos 0
field RD_SEC | Read security level (empty: application default) | : |  | I |  |  | #
# pos 1
field WR_SEC | Write security level (empty: application default) | : |  | I |  |  | #
# pos 2
group RPT | Headers | | | | | | | 1 | 9999
  field HDR_ | Header: <name> QSERV_HDR | : |  | C |  |  | #
endgroup
end

template QUICKSERV SERV
description Quick Service List
generator blk_serv::take_quickserv unrated
prepass set_using_quick_serv start 1
# pos 0
field RD_SEC | Read security level (empty: application default) | : |  | I |  |  | #
# pos 1
field WR_SEC | Write security level (empty: application default) | : |  | I |  |  | #
# pos 2
group RPT | Headers | | | | | | | 1 | 9999
  field HDR_ | Header: <name> QSERV_HDR | : |  | C |  |  | #
endgroup
end
