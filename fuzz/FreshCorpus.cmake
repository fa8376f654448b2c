# ctest runs this (cmake -P) before each fuzz target's short run: the folder CORPUS becomes a
# fresh copy of the seeds in SEEDS, whatever an earlier run added to it.
file(REMOVE_RECURSE "${CORPUS}")
file(COPY "${SEEDS}/" DESTINATION "${CORPUS}")
