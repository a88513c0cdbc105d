# Renders the guide: cmake -DWEASYPRINT=... -DINPUT=guide.html -DOUTPUT=Readme.pdf -P render.cmake
# weasyprint only warns when a drawing or an icon cannot be loaded, or a style
# is not understood, and writes a PDF all the same; such a guide must not be
# built. It is written beside its place first, so a failed run leaves no file
# that looks up to date.
foreach(var WEASYPRINT INPUT OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "render.cmake needs -D${var}=...")
  endif()
endforeach()

get_filename_component(dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
set(partial "${OUTPUT}.partial")
file(REMOVE "${partial}")
execute_process(COMMAND "${WEASYPRINT}" "${INPUT}" "${partial}"
                RESULT_VARIABLE rc
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  file(REMOVE "${partial}")
  message(FATAL_ERROR "weasyprint (exit ${rc}) on ${INPUT}:\n${out}${err}")
endif()
file(RENAME "${partial}" "${OUTPUT}")
