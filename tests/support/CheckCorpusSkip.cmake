# Runs a corpus test program with the corpus setting pointed at an empty folder: every corpus
# test must be skipped with the reason that names the setting, and the program must pass.
#   cmake -DTEST_PROGRAM=... -DFILTER=... -DEMPTY_FOLDER=... -P CheckCorpusSkip.cmake
file(REMOVE_RECURSE "${EMPTY_FOLDER}")
file(MAKE_DIRECTORY "${EMPTY_FOLDER}")
set(ENV{TANDOREL_CORPUS_DIR} "${EMPTY_FOLDER}")
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${TEST_PROGRAM}" "--gtest_filter=${FILTER}"
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "without the corpus the program failed (${status}):\n${output}")
endif()
string(REGEX MATCHALL "\\[  SKIPPED \\] [^\n]+" skipped "${output}")
list(LENGTH skipped count)
if(count EQUAL 0)
    message(FATAL_ERROR "nothing was skipped:\n${output}")
endif()
if(NOT output MATCHES "no real-file corpus at TANDOREL_CORPUS_DIR=")
    message(FATAL_ERROR "the skip does not name the setting:\n${output}")
endif()
if(output MATCHES "\\[       OK \\]")
    message(FATAL_ERROR "a corpus test passed without the corpus:\n${output}")
endif()
