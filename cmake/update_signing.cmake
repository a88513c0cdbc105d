# The public key the web agent checks every update download against, built into
# vm_webagent as update_public_key.h (in the build tree).
#
# A release names its key with VM_UPDATE_PUBLIC_KEY (a PEM public key). Any other
# build carries a throw-away test key, made here once in VM_SIGNING_DIR and kept
# there: the native and the Windows tree share it, so that a file signed for the
# tests of one verifies in the other, and the stand-in update server's files
# signed earlier stay valid across builds. Private keys live only there, under
# build/, which git ignores.
#
# Included by src/CMakeLists.txt right after vm_webagent is defined.

set(VM_UPDATE_PUBLIC_KEY "" CACHE FILEPATH
    "PEM public key of the release's update signatures; empty: the throw-away test key")
set(VM_SIGNING_DIR "${CMAKE_BINARY_DIR}/update-signing" CACHE PATH
    "Folder of the throw-away update signing test key, shared by the build trees")

find_program(VM_OPENSSL openssl REQUIRED)
find_program(VM_SIGN_PYTHON python3 REQUIRED)
set(VM_SIGN_TOOL ${PROJECT_SOURCE_DIR}/tools/sign_update.py)
set(VM_KEY_HEADER_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/update_public_key.cmake)

# The test key: made under a lock and moved into place whole, so that two trees
# configured at once still end up with one key.
set(VM_UPDATE_TEST_KEY ${VM_SIGNING_DIR}/test-key.pem)
file(MAKE_DIRECTORY ${VM_SIGNING_DIR})
file(LOCK ${VM_SIGNING_DIR}/.lock GUARD FILE TIMEOUT 120)
if(NOT EXISTS ${VM_UPDATE_TEST_KEY})
  execute_process(COMMAND ${VM_OPENSSL} ecparam -name prime256v1 -genkey -out test-key.pem.new
                  WORKING_DIRECTORY ${VM_SIGNING_DIR} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "openssl could not make the update signing test key: ${err}")
  endif()
  file(CHMOD ${VM_SIGNING_DIR}/test-key.pem.new FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
  file(RENAME ${VM_SIGNING_DIR}/test-key.pem.new ${VM_UPDATE_TEST_KEY})
  message(STATUS "Made the throw-away update signing test key ${VM_UPDATE_TEST_KEY}")
endif()
file(LOCK ${VM_SIGNING_DIR}/.lock RELEASE)

if(VM_UPDATE_PUBLIC_KEY)
  get_filename_component(vm_update_key "${VM_UPDATE_PUBLIC_KEY}" ABSOLUTE BASE_DIR ${PROJECT_SOURCE_DIR})
  if(NOT EXISTS ${vm_update_key})
    message(FATAL_ERROR "VM_UPDATE_PUBLIC_KEY: there is no file ${vm_update_key}")
  endif()
  set(vm_update_key_is_test_key 0)
  message(STATUS "Update signatures: the release key ${vm_update_key}")
else()
  set(vm_update_key ${VM_UPDATE_TEST_KEY})
  set(vm_update_key_is_test_key 1)
  message(STATUS "Update signatures: the throw-away test key ${vm_update_key} (not for a release)")
endif()
set_property(GLOBAL PROPERTY VM_UPDATE_KEY_IS_TEST_KEY ${vm_update_key_is_test_key})

# The header, made now (a key that is no P-256 key stops the configuration here,
# not halfway through the build) and again whenever the key file changes.
set(vm_key_gen ${CMAKE_BINARY_DIR}/update-signing-gen)
set(vm_key_header ${vm_key_gen}/update_public_key.h)
set(vm_key_header_args
    -DPYTHON=${VM_SIGN_PYTHON} -DSIGN_TOOL=${VM_SIGN_TOOL} -DKEY=${vm_update_key}
    -DOUT=${vm_key_header} -DNAME=kBuiltInUpdateKey -P ${VM_KEY_HEADER_SCRIPT})
file(MAKE_DIRECTORY ${vm_key_gen})
execute_process(COMMAND ${CMAKE_COMMAND} ${vm_key_header_args} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The update signing key ${vm_update_key} cannot be built in (see above)")
endif()
add_custom_command(OUTPUT ${vm_key_header}
                   COMMAND ${CMAKE_COMMAND} -DTOUCH=1 ${vm_key_header_args}
                   DEPENDS ${vm_update_key} ${VM_KEY_HEADER_SCRIPT} ${VM_SIGN_TOOL}
                   COMMENT "Building in the update signing key ${vm_update_key}"
                   VERBATIM)
target_sources(vm_webagent PRIVATE ${vm_key_header})
target_include_directories(vm_webagent PRIVATE ${vm_key_gen})

# Natively the signatures are checked with OpenSSL's libcrypto; on Windows with CNG
# (bcrypt, linked with the module).
if(NOT WIN32)
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
  target_link_libraries(vm_webagent PRIVATE OpenSSL::Crypto)
endif()

# ---- What the signature tests check against ----
#
# A fixture signed with the test key, and again with a second throw-away key of
# this tree only, made at build time by the signing tool itself; the public
# halves of both keys as headers. The test program gets the paths as compile
# definitions; it is defined later (tests/), so that part waits for the end of
# the top directory.
set(VM_SIGNATURE_TEST_DIR ${CMAKE_BINARY_DIR}/signature-tests)
set(vm_sig_fixture ${PROJECT_SOURCE_DIR}/tests/fixtures/signed_update.txt)
set(vm_other_key ${VM_SIGNATURE_TEST_DIR}/other-key.pem)
file(MAKE_DIRECTORY ${VM_SIGNATURE_TEST_DIR})

add_custom_command(OUTPUT ${vm_other_key}
                   COMMAND ${VM_OPENSSL} ecparam -name prime256v1 -genkey -out ${vm_other_key}
                   COMMENT "Making a second throw-away signing key for the signature tests"
                   VERBATIM)
add_custom_command(OUTPUT ${VM_SIGNATURE_TEST_DIR}/signed_update.txt.sig
                   COMMAND ${VM_SIGN_PYTHON} ${VM_SIGN_TOOL} --out ${VM_SIGNATURE_TEST_DIR}/signed_update.txt.sig
                           ${VM_UPDATE_TEST_KEY} ${vm_sig_fixture}
                   DEPENDS ${VM_SIGN_TOOL} ${VM_UPDATE_TEST_KEY} ${vm_sig_fixture}
                   VERBATIM)
add_custom_command(OUTPUT ${VM_SIGNATURE_TEST_DIR}/signed_update.txt.other.sig
                   COMMAND ${VM_SIGN_PYTHON} ${VM_SIGN_TOOL} --out ${VM_SIGNATURE_TEST_DIR}/signed_update.txt.other.sig
                           ${vm_other_key} ${vm_sig_fixture}
                   DEPENDS ${VM_SIGN_TOOL} ${vm_other_key} ${vm_sig_fixture}
                   VERBATIM)
# Empty content has a hash like any other, and a signature of its own.
if(NOT EXISTS ${VM_SIGNATURE_TEST_DIR}/empty.txt)
  file(TOUCH ${VM_SIGNATURE_TEST_DIR}/empty.txt)
endif()
add_custom_command(OUTPUT ${VM_SIGNATURE_TEST_DIR}/empty.txt.sig
                   COMMAND ${VM_SIGN_PYTHON} ${VM_SIGN_TOOL} ${VM_UPDATE_TEST_KEY} ${VM_SIGNATURE_TEST_DIR}/empty.txt
                   DEPENDS ${VM_SIGN_TOOL} ${VM_UPDATE_TEST_KEY} ${VM_SIGNATURE_TEST_DIR}/empty.txt
                   VERBATIM)
foreach(pair "test-key.pem;test_key.h;kSigningTestKey" "other-key.pem;other_key.h;kOtherTestKey")
  list(GET pair 0 key)
  list(GET pair 1 header)
  list(GET pair 2 name)
  if(key STREQUAL "test-key.pem")
    set(key ${VM_UPDATE_TEST_KEY})
  else()
    set(key ${VM_SIGNATURE_TEST_DIR}/${key})
  endif()
  add_custom_command(OUTPUT ${VM_SIGNATURE_TEST_DIR}/${header}
                     COMMAND ${CMAKE_COMMAND} -DPYTHON=${VM_SIGN_PYTHON} -DSIGN_TOOL=${VM_SIGN_TOOL} -DKEY=${key}
                             -DOUT=${VM_SIGNATURE_TEST_DIR}/${header} -DNAME=${name} -P ${VM_KEY_HEADER_SCRIPT}
                     DEPENDS ${key} ${VM_KEY_HEADER_SCRIPT} ${VM_SIGN_TOOL}
                     VERBATIM)
endforeach()
add_custom_target(vm_signature_test_files
                  DEPENDS ${VM_SIGNATURE_TEST_DIR}/signed_update.txt.sig
                          ${VM_SIGNATURE_TEST_DIR}/signed_update.txt.other.sig ${VM_SIGNATURE_TEST_DIR}/empty.txt.sig
                          ${VM_SIGNATURE_TEST_DIR}/test_key.h ${VM_SIGNATURE_TEST_DIR}/other_key.h)

function(vm_wire_signature_tests)
  if(NOT TARGET webagent_tests)
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/signature-tests)
  get_property(is_test_key GLOBAL PROPERTY VM_UPDATE_KEY_IS_TEST_KEY)
  add_dependencies(webagent_tests vm_signature_test_files)
  target_include_directories(webagent_tests PRIVATE ${dir})
  target_compile_definitions(webagent_tests PRIVATE VM_SIGNED_SAMPLE_SIG="${dir}/signed_update.txt.sig"
                                                    VM_OTHER_KEY_SIG="${dir}/signed_update.txt.other.sig"
                                                    VM_EMPTY_SIG="${dir}/empty.txt.sig"
                                                    VM_UPDATE_KEY_IS_TEST_KEY=${is_test_key})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vm_wire_signature_tests)

# The signing tool's DER conversion against an independent encoder and openssl's
# own verification; plain Python, so once, in the native tree.
if(NOT WIN32)
  add_test(NAME native.sign_update.reference
           COMMAND ${VM_SIGN_PYTHON} ${PROJECT_SOURCE_DIR}/tests/reference/check_sign_update.py
                   --tool ${VM_SIGN_TOOL} --fixture ${vm_sig_fixture})
endif()
