# Run by the build (Version.cmake): writes the version header from its template with the commit
# of SOURCE_DIR ("unknown" outside a git checkout), leaving the file untouched when it is the
# same, so that nothing is rebuilt for nothing.
execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                OUTPUT_VARIABLE MAC_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR MAC_COMMIT STREQUAL "")
  set(MAC_COMMIT unknown)
endif()
execute_process(COMMAND git -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                OUTPUT_VARIABLE changes ERROR_QUIET)
if(NOT changes STREQUAL "")
  string(APPEND MAC_COMMIT "+changes")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
