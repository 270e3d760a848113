# CPack pre-build script of zelvar-plasma: adds the Debian changelog,
# compressed as Debian's tools do (gzip -9n: no name, no time stamp), to the
# package's documentation folder.
file(GLOB_RECURSE staged_doc_dirs LIST_DIRECTORIES true
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/${CPACK_ZELVAR_DOC_NAME}")
list(FILTER staged_doc_dirs INCLUDE REGEX "/share/doc/${CPACK_ZELVAR_DOC_NAME}$")
if(NOT staged_doc_dirs)
  message(FATAL_ERROR "no share/doc/${CPACK_ZELVAR_DOC_NAME} under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(doc_dir ${staged_doc_dirs})
  file(COPY_FILE ${CPACK_ZELVAR_CHANGELOG} ${doc_dir}/changelog)
  execute_process(COMMAND gzip -9nf ${doc_dir}/changelog COMMAND_ERROR_IS_FATAL ANY)
endforeach()
