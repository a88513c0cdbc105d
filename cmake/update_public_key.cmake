# Writes a C++ header holding the public half of a P-256 key as the 64 bytes X||Y
# that the web agent's signature check imports:
#
#   cmake -DPYTHON=python3 -DSIGN_TOOL=tools/sign_update.py -DKEY=key.pem
#         -DOUT=header.h -DNAME=kSomeKey -P cmake/update_public_key.cmake
#
# KEY may be a private or a public PEM key; the reading of it (and the refusal of
# any other curve) is sign_update.py's, so that the build and the signing tool
# can never disagree about what a key's public half is.
foreach(var PYTHON SIGN_TOOL KEY OUT NAME)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "update_public_key.cmake: ${var} is not given")
  endif()
endforeach()

execute_process(COMMAND "${PYTHON}" "${SIGN_TOOL}" --public "${KEY}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE hex ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Cannot read the update signing key ${KEY}: ${err}")
endif()
string(LENGTH "${hex}" len)
if(NOT len EQUAL 128 OR NOT hex MATCHES "^[0-9a-f]+$")
  message(FATAL_ERROR "The public key of ${KEY} came out as '${hex}', not 64 bytes in hex")
endif()

set(bytes "")
foreach(i RANGE 0 126 2)
  string(SUBSTRING "${hex}" ${i} 2 byte)
  math(EXPR col "${i} % 24")
  if(col EQUAL 0)
    string(APPEND bytes "\n   ")
  endif()
  string(APPEND bytes " 0x${byte},")
endforeach()

# Written through a temporary name so that a failed run never leaves half a header.
file(WRITE "${OUT}.tmp"
     "// Made by the build from ${KEY}: its public key X||Y (P-256).\n"
     "#pragma once\n\n"
     "static constexpr unsigned char ${NAME}[64] = {${bytes}\n};\n")
# An unchanged header keeps its time, so that configuring again rebuilds nothing;
# the build's own run (TOUCH) marks it made all the same.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old_text)
  file(READ "${OUT}.tmp" new_text)
  if(old_text STREQUAL new_text)
    file(REMOVE "${OUT}.tmp")
    if(TOUCH)
      file(TOUCH "${OUT}")
    endif()
    return()
  endif()
endif()
file(RENAME "${OUT}.tmp" "${OUT}")
