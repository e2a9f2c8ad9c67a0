# Fails when a text of the program has no English: lupdate is run over the
# program's sources into a copy of its .ts (the copy in the source tree stays
# as it is), and every entry of the copy must carry a finished translation.
# A text added to the sources without its English, one whose English was
# left unfinished, or an entry whose text has left the sources, all fail.
#
#   cmake -DLUPDATE=<lupdate> -DTS=<program_en.ts> -DSOURCES=<list file>
#         -DWORK=<folder> -P check_translation.cmake
cmake_minimum_required(VERSION 3.22)

foreach(variable LUPDATE TS SOURCES WORK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_translation.cmake needs -D${variable}=...")
  endif()
endforeach()

get_filename_component(name "${TS}" NAME)
file(MAKE_DIRECTORY "${WORK}")
set(copy "${WORK}/${name}")
file(COPY_FILE "${TS}" "${copy}")
execute_process(
  COMMAND "${LUPDATE}" -silent -locations none "@${SOURCES}" -ts "${copy}"
  RESULT_VARIABLE status
  ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${status}): ${errors}")
endif()

file(READ "${copy}" ts)

# Each message in turn: the text between <source> and </source>, and the
# attributes of its <translation>.
set(problems "")
set(count 0)
set(rest "${ts}")
while(TRUE)
  string(FIND "${rest}" "<source>" at)
  if(at EQUAL -1)
    break()
  endif()
  math(EXPR count "${count} + 1")
  math(EXPR start "${at} + 8")
  string(SUBSTRING "${rest}" ${start} -1 rest)
  string(FIND "${rest}" "</source>" end)
  string(SUBSTRING "${rest}" 0 ${end} text)
  string(FIND "${rest}" "<translation" translation)
  string(SUBSTRING "${rest}" ${translation} -1 rest)
  string(FIND "${rest}" ">" close)
  string(SUBSTRING "${rest}" 0 ${close} tag)
  string(FIND "${tag}" "type=" marked)
  if(NOT marked EQUAL -1)
    string(REGEX MATCH "type=\"[a-z]*\"" kind "${tag}")
    string(APPEND problems "  ${kind}: ${text}\n")
  elseif("${tag}" MATCHES "/$")
    string(APPEND problems "  empty: ${text}\n")
  endif()
endwhile()

if(count EQUAL 0)
  message(FATAL_ERROR "${name} holds no text at all: is the program's source list right?")
endif()
if(NOT problems STREQUAL "")
  message(FATAL_ERROR
    "${name}: texts without their finished English:\n${problems}"
    "Bring the .ts up to date with `cmake --build <build> --target update_translations`, "
    "then write the English of each entry (Qt Linguist, or by hand) and drop its type attribute.")
endif()
message(STATUS "${name}: all ${count} texts have their English")
