#!/bin/sh
# Environment of the cross compiler. The stand-in tool chain of this host needs
# nothing beyond the environment coder runs in.
exit 0
