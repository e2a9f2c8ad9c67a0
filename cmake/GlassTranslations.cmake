# The English of the window programs. Their texts are written in Chinese;
# translations/<program>_en.ts holds each text with its English.
#
#   cmake --build build --target update_translations
#
# runs lupdate over the programs' sources: a new text becomes an entry whose
# translation is unfinished, a removed one is dropped. lrelease compiles each
# .ts at build time, and the .qm is embedded into the program's window
# library as the resource :/i18n/<program>_en.qm (see glass_ui/translation.h).
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

set(GLASS_TRANSLATIONS_DIR ${PROJECT_SOURCE_DIR}/translations)

# glass_translations(<target> <program>): every .cpp and .h beside the
# calling CMakeLists.txt is a source of <program>'s texts; the .qm goes
# into <target>.
function(glass_translations target program)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(ts ${GLASS_TRANSLATIONS_DIR}/${program}_en.ts)
  qt_add_translations(${target}
    TS_FILES ${ts}
    SOURCES ${sources}
    RESOURCE_PREFIX /i18n
    LUPDATE_OPTIONS -locations none -no-obsolete -source-language zh_CN)
  # The sources again, one a line, for the check that every text has its
  # English (tests/translations).
  list(JOIN sources "\n" lines)
  file(WRITE ${PROJECT_BINARY_DIR}/translations/${program}_sources.lst "${lines}\n")
  set_property(GLOBAL APPEND PROPERTY GLASS_TRANSLATED_PROGRAMS ${program})
endfunction()
