# Runs `orvanta-sim <COMMAND> <INPUT>` and compares what it prints with EXPECTED byte for byte.
# -DSIM=program -DCOMMAND=trick|review -DINPUT=file -DEXPECTED=file -DOUTPUT=file (kept for a look)
foreach(v SIM COMMAND INPUT EXPECTED OUTPUT)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "CompareSimOutput: -D${v}=... missing")
  endif()
endforeach()
execute_process(COMMAND ${SIM} ${COMMAND} ${INPUT} OUTPUT_FILE ${OUTPUT} ERROR_VARIABLE err
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "orvanta-sim ${COMMAND} ${INPUT} exited with ${rc}: ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "orvanta-sim ${COMMAND} printed ${OUTPUT}, which differs from ${EXPECTED}; when "
    "the change of play is intended, rewrite it with: orvanta-sim ${COMMAND} ${INPUT} > ${EXPECTED}")
endif()
