# Makes the manual page: help2man reads --help and --version and adds tervanok.h2m around them;
# the exit statuses that --help lists under "Exit status:" become a section of their own, as a
# manual page has them. Then a copy compressed for installation, without a time stamp.
# Called as: cmake -DHELP2MAN=... -DPROGRAM=... -DINCLUDE=... -DOUTPUT=... -DDATE_EPOCH=... -P
set(ENV{SOURCE_DATE_EPOCH} ${DATE_EPOCH})
execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 --source=tervanok
          "--name=heat conduction through a plane wall, keyed in and plotted"
          --include=${INCLUDE} ${PROGRAM}
  OUTPUT_VARIABLE page
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man could not make the manual page")
endif()
string(REPLACE ".SS \"Exit status:\"" ".SH \"EXIT STATUS\"" page "${page}")
file(WRITE ${OUTPUT} "${page}")
execute_process(COMMAND gzip -9 -n -c ${OUTPUT} OUTPUT_FILE ${OUTPUT}.gz RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress the manual page")
endif()
