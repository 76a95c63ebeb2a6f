# SERV templates (3). Sources and every inference: notes/serv.md.

template QSERV_HDR SERV
description Quick Service Header
about One header of a quick-service or quick-configure list (named in a QUICKSERV or QUICKCONF block's `HDR_` field): a prompt, an enable and a list of prompted values. Its values become service-interface items under "Service: " (or "Configure: ") and its prompt, and rows of the quick header tables (with FLASH_OPT 4, in simulation or with a DATA_LOG_M block). No code of its own.
generator none unrated
# pos 0
field PROMPT | Header prompt | : |  | C |  |  | !
means The header's prompt (quoted): the name of its namespace in the service-interface description ("Service: " or "Configure: " before it) and the prompt of its header row.
# pos 1
field ENBL | Header Enabled | < | NTCW | B | TRUE |  | #
means Header enable: connected or TRUE, the values get their service-interface items (unless FLASH_OPT is 1 or 3); the header row points at it, so a service tool shows the header only while it is TRUE. A value listed here cannot also be aliased by an HMI point (exit code 2) while the header is enabled.
# pos 2
group RPT | Prompts and values | | | | | | | 1 | 9999
  means The header's values, one prompt and value per instance, listed in order.
  field PROMPT_ | Prompt of the value | : |  | C |  |  | #
  means The prompt shown for the value (quoted).
  field VAR_ | Value to list | < | N | S |  |  | !
  means The value listed: connect it to the field shown: an output, a tunable value, or an input named like its block's type (anything else is not listed); in a quick-configure list a special-case tunable ends the run with exit code 2.
endgroup
end

template QUICKCONF SERV
description Quick Configure List
about The quick-configure list of the service tool: names the QSERV_HDR header blocks whose values form a short hand-made list, shown in the service-interface description under "Configure: <prompt>" and in the controller's quick-configure header table; the list's read and write security levels apply to those items. The last QUICKCONF block of the application counts; it has no code of its own.
generator blk_serv::take_quickconf unrated
prepass set_using_quick_conf start 2
# pos 0
field RD_SEC | Read security level (empty: application default) | : |  | I |  |  | #
means Read security level of the list's items: a service connection must be at this level or higher to read them. Empty: the application's default read level (SYS_INFO RD_SEC).
# pos 1
field WR_SEC | Write security level (empty: application default) | : |  | I |  |  | #
means Write security level of the list's items: a connection must be at this level or higher to change them. Empty: the application's default write level (SYS_INFO WR_SEC).
# pos 2
group RPT | Headers | | | | | | | 1 | 9999
  means The list's headers, one QSERV_HDR block per instance, in order.
  field HDR_ | Header: <name> QSERV_HDR | : |  | C |  |  | #
  means Name of a QSERV_HDR block; a name that is no block is skipped.
endgroup
end

template QUICKSERV SERV
description Quick Service List
about The quick-service list of the service tool: names the QSERV_HDR header blocks whose values form a short hand-made list, shown in the service-interface description under "Service: <prompt>" and in the controller's quick-service header table; the list's read and write security levels apply to those items. The last QUICKSERV block of the application counts; it has no code of its own.
generator blk_serv::take_quickserv unrated
prepass set_using_quick_serv start 1
# pos 0
field RD_SEC | Read security level (empty: application default) | : |  | I |  |  | #
means Read security level of the list's items: a service connection must be at this level or higher to read them. Empty: the application's default read level (SYS_INFO RD_SEC).
# pos 1
field WR_SEC | Write security level (empty: application default) | : |  | I |  |  | #
means Write security level of the list's items: a connection must be at this level or higher to change them. Empty: the application's default write level (SYS_INFO WR_SEC).
# pos 2
group RPT | Headers | | | | | | | 1 | 9999
  means The list's headers, one QSERV_HDR block per instance, in order.
  field HDR_ | Header: <name> QSERV_HDR | : |  | C |  |  | #
  means Name of a QSERV_HDR block; a name that is no block is skipped.
endgroup
end
