# Libraries found on the system beyond zlib and Boost; each later subsystem
# appends what it needs to FOLVANE_DEPS.
