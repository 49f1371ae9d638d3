#!/bin/sh
# Strips a program as Debian's own packaging does: no symbols and none of the
# sections that only say which compiler made it.
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
