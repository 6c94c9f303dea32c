# Converts the workbook template sources (flat OpenDocument spreadsheets) into
# the files the program ships, with LibreOffice headless. Run by the build as
#   cmake -DSOFFICE=... -DSRC=<dir of .fods> -DOUT=<dir> -DPROFILE=<dir>
#         -DXLS=<names> -DXLSX=<names> -P BuildWorkbooks.cmake
# (names separated by ","). One soffice run per output format, with a private
# profile so that an office already running is not disturbed. soffice reports a
# file it could not convert only on its output, so every expected file is checked.
foreach(var SOFFICE SRC OUT PROFILE XLS XLSX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "BuildWorkbooks.cmake: ${var} is not set")
  endif()
endforeach()

file(MAKE_DIRECTORY "${OUT}")

function(convert names filter ext)
  string(REPLACE "," ";" names "${names}")
  set(sources)
  foreach(name ${names})
    file(REMOVE "${OUT}/${name}.${ext}") # a stale file must not pass for a fresh one
    list(APPEND sources "${SRC}/${name}.fods")
  endforeach()
  execute_process(
    COMMAND "${SOFFICE}" --headless --invisible --norestore --nologo --nodefault --nolockcheck
            "-env:UserInstallation=file://${PROFILE}" --convert-to "${ext}:${filter}" --outdir "${OUT}" ${sources}
    RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log TIMEOUT 600)
  foreach(name ${names})
    if(NOT rc EQUAL 0 OR NOT EXISTS "${OUT}/${name}.${ext}")
      message(FATAL_ERROR "LibreOffice did not make ${name}.${ext} from ${SRC}/${name}.fods (exit ${rc}):\n${log}")
    endif()
  endforeach()
endfunction()

convert("${XLS}" "MS Excel 97" xls)
convert("${XLSX}" "Calc MS Excel 2007 XML" xlsx)
